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

void ImpMPUi::setupUi(QWidget *dialog)
{
    using namespace WorkbookDialogParts;
    makeCommon(dialog, QStringLiteral("impMP"), impMPfilename, impMPTabelle, fieldMapping, impMPanzahlCP);
    impMPanzahlSpin = hinted(named<QSpinBox>("impMPanzahlSpin", dialog),
                             QStringLiteral("Anzahl der Messpunkte, die importiert werden sollen"));
    impMPanzahlSpin->setRange(1, 100000);
    impMPanzahlSpin->setValue(1);
    makeFoot(dialog, QStringLiteral("impMP"),
             QStringLiteral("Hinweis: Die Spalte und Zeile angeben, in der der\n"
                            "erste Messpunktname bzw. Infos stehen, welche\n"
                            "importiert werden sollen!!"),
             QStringLiteral("    IMPORT"), impMPHinweis, impMPbtnImport, impMPbtnClose);

    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(fileAndSheetRows(dialog, impMPfilename, impMPTabelle));
    layout->addWidget(fieldMapping);
    layout->addLayout(rowOf({impMPanzahlCP, impMPanzahlSpin}, true));
    layout->addWidget(impMPHinweis);
    layout->addLayout(buttonRow(impMPbtnImport, impMPbtnClose));
}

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
        const Status imported = PointExchange::Import(
            *spreadsheet(), m_list, fieldMapping->mapping(), impMPTabelle->currentIndex() + 1, impMPanzahlCP->isChecked(),
            impMPanzahlSpin->value(), [this](const QString &text) { return m_query.ask(text); }, &replaced);
        if (!imported) {
            Prompter::instance().showFailure(imported.failure());
        }
        if (replaced > 0) {
            Prompter::instance().showMessage(PointExchange::replacedMessage(replaced));
        }
    });
}
