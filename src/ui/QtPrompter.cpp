#include "ui/QtPrompter.h"

#include "ui/FolderChoiceDialog.h"
#include "ui/FontRecords.h"
#include "ui/GermanFileColumns.h"

#include "common/FileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTreeView>
#include <QWaitCondition>

#include <memory>
#include <utility>

namespace {

bool onGuiThread()
{
    return QThread::currentThread() == qApp->thread();
}

// The answer a waiting thread receives: from the dialog, or "Abbrechen"
// when the program closes first; the first one counts.
template <typename R>
class Answer
{
public:
    void give(R value)
    {
        QMutexLocker lock(&m_mutex);
        if (m_given) {
            return;
        }
        m_value = std::move(value);
        m_given = true;
        m_ready.wakeAll();
    }
    bool given()
    {
        QMutexLocker lock(&m_mutex);
        return m_given;
    }
    R wait()
    {
        QMutexLocker lock(&m_mutex);
        while (!m_given) {
            m_ready.wait(&m_mutex);
        }
        return m_value;
    }

private:
    QMutex m_mutex;
    QWaitCondition m_ready;
    bool m_given = false;
    R m_value{};
};

} // namespace

QtPrompter::~QtPrompter()
{
    cancelAll();
}

// Runs `show` on the user interface thread; a caller on another thread waits
// for its answer or for cancelAll(). `show` holds copies of what it needs: it
// may run after the caller has gone on.
template <typename R>
R QtPrompter::onGui(std::function<R()> show, R cancelled)
{
    if (onGuiThread()) {
        return m_closing ? cancelled : show();
    }
    auto answer = std::make_shared<Answer<R>>();
    quint64 id = 0;
    {
        QMutexLocker lock(&m_waitingMutex);
        if (m_closing) {
            return cancelled;
        }
        id = m_nextWaiting++;
        m_waiting.append({id, [answer, cancelled] { answer->give(cancelled); }});
    }
    QMetaObject::invokeMethod(
        qApp,
        [answer, show] {
            if (!answer->given()) {
                answer->give(show());
            }
        },
        Qt::QueuedConnection);
    const R result = answer->wait();
    QMutexLocker lock(&m_waitingMutex);
    for (int i = 0; i < m_waiting.size(); ++i) {
        if (m_waiting[i].first == id) {
            m_waiting.removeAt(i);
            break;
        }
    }
    return result;
}

void QtPrompter::cancelAll()
{
    {
        QMutexLocker lock(&m_waitingMutex);
        m_closing = true;
        for (const auto &w : std::as_const(m_waiting)) {
            w.second();
        }
    }
    if (!qApp || !onGuiThread()) {
        return;
    }
    const auto shown = m_shown;
    for (const QPointer<QDialog> &d : shown) {
        if (d) {
            d->done(QDialog::Rejected);
        }
    }
}

int QtPrompter::execShown(QDialog &dialog)
{
    m_shown.append(&dialog);
    const int result = dialog.exec();
    m_shown.removeAll(&dialog);
    return result;
}

Prompter::Button QtPrompter::message(const QString &text, const QString &caption, Buttons buttons, Icon icon)
{
    return ask(text, caption, buttons, icon, NoButton);
}

Prompter::Button QtPrompter::ask(const QString &text, const QString &caption, Buttons buttons, Icon icon,
                                 Button defaultButton)
{
    return onGui<Button>([this, text, caption, buttons, icon,
                          defaultButton] { return messageHere(text, caption, buttons, icon, defaultButton); },
                         cancelledAnswer(buttons == NoButton ? Buttons(Ok) : buttons));
}

bool QtPrompter::runFileDialog(FileDialog &dialog)
{
    using Result = std::pair<bool, FileDialog>;
    const Result answer = onGui<Result>(
        [this, copy = dialog]() mutable {
            const bool ok = fileDialogHere(copy);
            return Result(ok, copy);
        },
        Result(false, dialog));
    dialog = answer.second;
    return answer.first;
}

QString QtPrompter::chooseFolder(const QString &caption, const QString &startDir)
{
    return onGui<QString>(
        [this, caption, startDir] {
            // A folder name that does not exist yet is returned as well: the
            // callers that write files offer to create it.
            FolderChoiceDialog dialog(m_owner, caption, startDir);
            if (execShown(dialog) != QDialog::Accepted) {
                return QString();
            }
            return dialog.chosenFolder();
        },
        QString());
}

Prompter::Button QtPrompter::messageHere(const QString &text, const QString &caption, Buttons buttons, Icon icon,
                                         Button defaultButton)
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
            QPushButton *b = box.addButton(m.qt);
            b->setText(QString::fromUtf8(m.text));
            if (m.ours == defaultButton) {
                box.setDefaultButton(b);
            }
        }
    }
    const int answer = execShown(box);
    for (const Map &m : map) {
        if (answer == m.qt) {
            return m.ours;
        }
    }
    return cancelledAnswer(buttons);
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
    // Sizes and dates in German, whatever the machine's locale, in columns
    // wide enough for them.
    fd.setProxyModel(new GermanFileColumns(&fd));
    fd.resize(fd.sizeHint().expandedTo(QSize(780, 460)));
    if (auto *details = fd.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        GermanFileColumns::fitColumns(*details->header());
    }
    // Card files show in upper case ("SKMW0001.MWD"): the patterns match
    // whatever the case, as on the card's own file system.
    QDir::Filters entries = fd.filter();
    entries.setFlag(QDir::CaseSensitive, false);
    fd.setFilter(entries);
    // The filters list the files of their patterns and show their
    // descriptions as they stand ("Messwert - Datei (.mwd)").
    fd.setOption(QFileDialog::HideNameFilterDetails, true);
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
    if (execShown(fd) != QDialog::Accepted || fd.selectedFiles().isEmpty()) {
        return false;
    }
    dialog.fileName = fd.selectedFiles().first();
    dialog.fileNames = fd.selectedFiles();
    // Qt names the chosen filter by what it shows, the description.
    const QString chosen = fd.selectedNameFilter();
    const int shown = dialog.filterDescriptions().indexOf(chosen);
    dialog.filterIndex = (shown >= 0 ? shown : int(filters.indexOf(chosen))) + 1;
    return true;
}

bool QtPrompter::chooseFont(TFontRecord &font)
{
    QFontDialog fd(FontRecords::toQFont(font), m_owner);
    fd.setOption(QFontDialog::DontUseNativeDialog, true);
    if (execShown(fd) != QDialog::Accepted) {
        return false;
    }
    // The dialog has no colour of its own: the font keeps its colour.
    font = FontRecords::fromQFont(fd.selectedFont(), FontRecords::colour(font));
    return true;
}
