#include "ui/QtPrompter.h"

#include "ui/FontRecords.h"

#include "common/FileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <memory>
#include <utility>

namespace {

bool onGuiThread()
{
    return QThread::currentThread() == qApp->thread();
}

// Runs `f` on the user interface thread and waits for its result. `f` must
// hold copies of what it needs: if the waiting thread is ended by force while
// the call is still queued, nothing it leaves behind is touched afterwards.
template <typename F>
auto onGui(F f)
{
    using R = decltype(f());
    if (onGuiThread()) {
        return f();
    }
    auto result = std::make_shared<R>();
    QMetaObject::invokeMethod(qApp, [f, result]() mutable { *result = f(); }, Qt::BlockingQueuedConnection);
    return *result;
}

} // namespace

Prompter::Button QtPrompter::message(const QString &text, const QString &caption, Buttons buttons,
                                     Icon icon)
{
    return onGui([this, text, caption, buttons, icon] { return messageHere(text, caption, buttons, icon); });
}

bool QtPrompter::runFileDialog(FileDialog &dialog)
{
    const auto answer = onGui([this, copy = dialog]() mutable {
        const bool ok = fileDialogHere(copy);
        return std::make_pair(ok, copy);
    });
    dialog = answer.second;
    return answer.first;
}

QString QtPrompter::chooseFolder(const QString &caption, const QString &startDir)
{
    return onGui([this, caption, startDir] {
        // A folder name that does not exist yet is accepted too: the callers
        // that write files offer to create it.
        QFileDialog dialog(m_owner, caption, startDir);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return QString();
        }
        return dialog.selectedFiles().front();
    });
}

Prompter::Button QtPrompter::messageHere(const QString &text, const QString &caption,
                                         Buttons buttons, Icon icon)
{
    QMessageBox box(m_owner);
    // A box without a caption of its own is titled with the meter's name.
    box.setWindowTitle(caption.isEmpty() ? QStringLiteral("LVX 22 MMC") : caption);
    box.setText(text);
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: break;
    }
    struct Map { Button ours; QMessageBox::StandardButton qt; const char *text; };
    const Map map[] = {{Yes, QMessageBox::Yes, "&Ja"},
                       {No, QMessageBox::No, "&Nein"},
                       {Ok, QMessageBox::Ok, "OK"},
                       {Cancel, QMessageBox::Cancel, "Abbrechen"}};
    if (buttons == NoButton) {
        buttons = Ok;
    }
    for (const Map &m : map) {
        if (buttons & m.ours) {
            box.addButton(m.qt)->setText(QString::fromUtf8(m.text));
        }
    }
    const int answer = box.exec();
    for (const Map &m : map) {
        if (answer == m.qt) {
            return m.ours;
        }
    }
    return (buttons & Cancel) ? Cancel : Ok;
}

bool QtPrompter::fileDialogHere(FileDialog &dialog)
{
    QFileDialog fd(m_owner, dialog.title);
    fd.setAcceptMode(dialog.kind == FileDialog::Kind::Save ? QFileDialog::AcceptSave
                                                           : QFileDialog::AcceptOpen);
    fd.setFileMode(dialog.kind == FileDialog::Kind::Save || !dialog.mustExist
                       ? QFileDialog::AnyFile
                       : QFileDialog::ExistingFile);
    if (dialog.kind == FileDialog::Kind::Open) {
        fd.setFileMode(dialog.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    // The pages replace existing files without asking, as the tool always did.
    fd.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Qt's own dialog speaks the German texts loaded at start; a desktop's
    // native one would follow the machine's language instead.
    fd.setOption(QFileDialog::DontUseNativeDialog, true);
    const QStringList filters = dialog.qtFilters();
    if (!filters.isEmpty()) {
        fd.setNameFilters(filters);
        const int idx = qBound(1, dialog.filterIndex, int(filters.size())) - 1;
        fd.selectNameFilter(filters[idx]);
    }
    if (!dialog.initialDir.isEmpty()) {
        fd.setDirectory(dialog.initialDir);
    }
    if (!dialog.fileName.isEmpty()) {
        fd.selectFile(dialog.fileName);
    }
    if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty()) {
        return false;
    }
    dialog.fileName = fd.selectedFiles().first();
    dialog.fileNames = fd.selectedFiles();
    dialog.filterIndex = filters.indexOf(fd.selectedNameFilter()) + 1;
    return true;
}

bool QtPrompter::chooseFont(TFontRecord &font)
{
    QFontDialog fd(FontRecords::toQFont(font), m_owner);
    fd.setOption(QFontDialog::DontUseNativeDialog, true);
    if (fd.exec() != QDialog::Accepted) {
        return false;
    }
    // The dialog has no colour of its own: the font keeps its colour.
    font = FontRecords::fromQFont(fd.selectedFont(), FontRecords::colour(font));
    return true;
}
