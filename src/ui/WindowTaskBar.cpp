/*
 * Builds the button row of an evaluation window and runs the open dialog for measurement files.
 * taskBar uses a margin-less plain widget when the title is empty, otherwise a titled group box.
 * It places one SpeedButton per entry in the given order. With a label name it adds a hidden
 * "Zurück" button and a file-name label; otherwise a trailing stretch keeps the buttons to the
 * left.
 */
#include "ui/WindowTaskBar.h"

#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/Prompter.h"
#include "ui/NamedWidgets.h"
#include "ui/SpeedButton.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace WindowTaskBar {

TaskBar taskBar(QWidget *parent, const QString &title, std::initializer_list<BarButton> buttons,
                const char *fileNameLabel)
{
    TaskBar t;
    QHBoxLayout *row = nullptr;
    if (title.isEmpty()) {
        t.bar = new QWidget(parent);
        row = new QHBoxLayout(t.bar);
        row->setContentsMargins(0, 0, 0, 0);
    } else {
        t.bar = new QGroupBox(title, parent);
        row = new QHBoxLayout(t.bar);
    }
    for (const BarButton &b : buttons) {
        t.buttons.append(SpeedButton::make(QLatin1String(b.name), b.caption, t.bar));
        row->addWidget(t.buttons.last());
    }
    if (fileNameLabel) {
        t.back = named<QPushButton>("btnZurueckReload", QStringLiteral("Zurück"), t.bar);
        t.back->hide();
        row->addWidget(t.back);
        // The file's whole name where the bar has room for it; a name wider
        // than the window is cut at its end, never the window widened.
        t.fileName = named<QLabel>(fileNameLabel, t.bar);
        t.fileName->setMinimumWidth(170);
        t.fileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // The label takes the stretch factor, so the early return skips the trailing stretch.
        row->addWidget(t.fileName, 1);
        return t;
    }
    row->addStretch(1);
    return t;
}

QStringList chooseMeasFiles(FileDialog &dialog, const QString &filter, bool several)
{
    dialog.fileName.clear();
    dialog.filter = filter;
    dialog.initialDir = AppPaths::folder(AppPaths::kMeasData);
    dialog.filterIndex = 1;
    dialog.mustExist = true;
    dialog.multiSelect = several;
    const bool chosen = Prompter::instance().runFileDialog(dialog);
    // Resetting keeps later uses of the same shared dialog single-select.
    dialog.multiSelect = false;
    if (!chosen) {
        return {};
    }
    // Single-select, or a dialog that filled only fileName, yields that one name as a one-entry
    // list.
    return dialog.fileNames.isEmpty() || !several ? QStringList{dialog.fileName} : dialog.fileNames;
}

} // namespace WindowTaskBar
