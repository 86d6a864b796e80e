/*
 * Imports points from a workbook opened read-only. showForFile loads the file and its sheets. The
 * import button hands the mapping, the chosen sheet and the count to PointExchange::Import, with
 * the shared TFormAbfrage answering for each name already in the list.
 */
#include "points/Unit_ImpMP.h"

#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "points/FieldMappingPanel.h"
#include "points/Unit_FormAbfrage.h"
#include "points/WorkbookDialogParts.h"
#include "ui/BusyScope.h"
#include "ui/LayoutRows.h"
#include "ui/NamedWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFormImpMP::TFormImpMP(TextGrid &list, TFormAbfrage &query, QWidget *mainWindow)
    : SpreadsheetDialog(mainWindow), m_list(list), m_query(query)
{
    setObjectName(QStringLiteral("TFormImpMP"));
    setWindowTitle(QStringLiteral("Messpunkte importieren"));

    setupUi(this);
    connect(impMPbtnImport, &QPushButton::clicked, this, &TFormImpMP::impMPbtnImportClick);
    connect(impMPbtnClose, &QPushButton::clicked, this, &QDialog::close);
}

void TFormImpMP::showForFile(const QString &path)
{
    BusyScope busy(this);
    impMPfilename->setText(AppPaths::fileNamePart(path));
    if (!beginShowing()) {
        return;
    }
    if (!spreadsheet()->Open(path, SpreadsheetApp::OpenMode::ReadOnly)) {
        failShowing(spreadsheet()->errorText());
        return;
    }
    if (!fillSheets(impMPTabelle)) {
        return;
    }
    fieldMapping->writeHeader();
}

void TFormImpMP::impMPbtnImportClick()
{
    if (!spreadsheet()) {
        return;
    }
    runDisabled([this] {
        int replaced = 0;
        // The sheet index is shifted to 1-based; with "Alle Messpunkte" unticked only as many
        // sheet rows as impMPanzahlSpin gives are read.
        const Status imported = PointExchange::Import(
            *spreadsheet(), m_list, fieldMapping->mapping(), impMPTabelle->currentIndex() + 1, impMPanzahlCP->isChecked(),
            impMPanzahlSpin->value(), [this](const QString &text) { return m_query.ask(text); }, &replaced);
        if (!imported) {
            Prompter::instance().showFailure(imported.failure());
        }
        // The replaced-characters note is shown even after a failure, since fields written before
        // it may still have had characters replaced.
        if (replaced > 0) {
            Prompter::instance().showMessage(PointExchange::replacedMessage(replaced));
        }
    });
}
