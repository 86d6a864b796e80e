/*
 * Exports points of the shared list into a workbook sheet. showForFile opens the target for
 * writing, or starts a new workbook when the file does not exist, then fills the sheet list and
 * writes the mapping header. The export button hands list, mapping, sheet and selection to
 * PointExchange::Export, which saves to m_target. The selection memo is filtered so that only
 * numbers and ranges can be typed.
 */
#include "points/Unit_ExpMP.h"

#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "points/FieldMappingPanel.h"
#include "points/WorkbookDialogParts.h"
#include "points/core/PointExchange.h"
#include "ui/BusyScope.h"
#include "ui/NamedWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormExpMP::TFormExpMP(TextGrid &list, QWidget *mainWindow) : SpreadsheetDialog(mainWindow), m_list(list)
{
    setObjectName(QStringLiteral("TFormExpMP"));
    setWindowTitle(QStringLiteral("Messpunkte exportieren"));

    setupUi(this);
    expAuswahl->installEventFilter(this);
    connect(expMPbtnImport, &QPushButton::clicked, this, &TFormExpMP::expMPbtnImportClick);
    connect(expMPbtnClose, &QPushButton::clicked, this, &QDialog::close);
}

// The selection memo takes only digits, "-", Backspace and Enter (and the
// keys that move the cursor).
bool TFormExpMP::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == expAuswahl && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys without printable text (Backspace, Enter, arrows) pass; any printable text other
        // than one digit or "-" is swallowed.
        const bool typing = !text.isEmpty() && text.at(0).isPrint();
        if (typing && !(text.size() == 1 && ((text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))
                                             || text.at(0) == QLatin1Char('-')))) {
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            // Pasting is refused because it would bypass the key filter.
            return true;
        }
    }
    return SpreadsheetDialog::eventFilter(watched, event);
}

void TFormExpMP::showForFile(const QString &path)
{
    BusyScope busy(this);
    // Kept absolute, since Export saves there and the success message names it.
    m_target = QFileInfo(path).absoluteFilePath();
    expMPfilename->setText(AppPaths::fileNamePart(path));
    if (!beginShowing()) {
        return;
    }
    const bool opened = QFileInfo::exists(path) ? spreadsheet()->Open(path, SpreadsheetApp::OpenMode::ForWriting)
                                                : spreadsheet()->New();
    if (!opened) {
        failShowing(spreadsheet()->errorText());
        return;
    }
    if (!fillSheets(expMPTabelle)) {
        return;
    }
    fieldMapping->writeHeader();
}

void TFormExpMP::expMPbtnImportClick()
{
    // No workbook is open when showing failed, so the button does nothing.
    if (!spreadsheet()) {
        return;
    }
    runDisabled([this] {
        // Sheets are counted from 1, so the combo's index is shifted; each memo line is one number
        // or range for SelectedEntries.
        const Outcome<int> exported = PointExchange::Export(
            *spreadsheet(), m_list, fieldMapping->mapping(), expMPTabelle->currentIndex() + 1, expMPanzahlCP->isChecked(),
            expAuswahl->toPlainText().split(QLatin1Char('\n')), m_target);
        if (!exported) {
            Prompter::instance().showFailure(exported.failure());
            return;
        }
        Prompter::instance().showMessage(PointExchange::exportedMessage(*exported, m_target));
    });
}
