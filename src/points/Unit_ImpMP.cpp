#include "points/Unit_ImpMP.h"

#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "points/FieldMappingPanel.h"
#include "points/Unit_FormAbfrage.h"
#include "ui/BusyScope.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFormImpMP::TFormImpMP(TextGrid &list, TFormAbfrage &query, QWidget *mainWindow)
    : SpreadsheetDialog(mainWindow), m_list(list), m_query(query)
{
    setObjectName(QStringLiteral("TFormImpMP"));
    setWindowTitle(QStringLiteral("Messpunkte importieren"));

    impMPfilename = new QLabel(this);
    impMPfilename->setObjectName(QStringLiteral("impMPfilename"));
    QFont bold = impMPfilename->font();
    bold.setBold(true);
    impMPfilename->setFont(bold);

    auto *sheetLabel = new QLabel(QStringLiteral("Tabelle wählen"), this);
    impMPTabelle = new QComboBox(this);
    impMPTabelle->setObjectName(QStringLiteral("impMPTabelle"));
    impMPTabelle->setMinimumWidth(180);

    m_mapping = new FieldMappingPanel(QStringLiteral("impMP"), this);

    impMPanzahlCP = new QCheckBox(QStringLiteral("Alle Messpunkte"), this);
    impMPanzahlCP->setObjectName(QStringLiteral("impMPanzahlCP"));
    impMPanzahlSpin = new QSpinBox(this);
    impMPanzahlSpin->setObjectName(QStringLiteral("impMPanzahlSpin"));
    impMPanzahlSpin->setRange(1, 100000);
    impMPanzahlSpin->setValue(1);
    impMPanzahlSpin->setToolTip(QStringLiteral("Anzahl der Messpunkte, die importiert werden sollen"));

    auto *hint = new QLabel(QStringLiteral("Hinweis: Die Spalte und Zeile angeben, in der der\n"
                                           "erste Messpunktname bzw. Infos stehen, welche\n"
                                           "importiert werden sollen!!"),
                            this);
    hint->setObjectName(QStringLiteral("impMPHinweis"));

    impMPbtnImport = new QPushButton(QStringLiteral("    IMPORT"), this);
    impMPbtnImport->setObjectName(QStringLiteral("impMPbtnImport"));
    impMPbtnImport->setAutoDefault(false);
    impMPbtnClose = new QPushButton(QStringLiteral("   Schließen"), this);
    impMPbtnClose->setObjectName(QStringLiteral("impMPbtnClose"));
    impMPbtnClose->setAutoDefault(false);
    connect(impMPbtnImport, &QPushButton::clicked, this, &TFormImpMP::impMPbtnImportClick);
    connect(impMPbtnClose, &QPushButton::clicked, this, &QDialog::close);

    auto *top = new QGridLayout;
    top->addWidget(impMPfilename, 0, 0, 1, 2);
    top->addWidget(sheetLabel, 1, 0);
    top->addWidget(impMPTabelle, 1, 1);
    auto *count = new QHBoxLayout;
    count->addWidget(impMPanzahlCP);
    count->addWidget(impMPanzahlSpin);
    count->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(impMPbtnImport);
    buttons->addStretch(1);
    buttons->addWidget(impMPbtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_mapping);
    layout->addLayout(count);
    layout->addWidget(hint);
    layout->addLayout(buttons);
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
    m_mapping->writeHeader();
}

void TFormImpMP::impMPbtnImportClick()
{
    if (!spreadsheet()) {
        return;
    }
    runDisabled([this] {
        int replaced = 0;
        const Status imported = PointExchange::Import(
            *spreadsheet(), m_list, m_mapping->mapping(), impMPTabelle->currentIndex() + 1, impMPanzahlCP->isChecked(),
            impMPanzahlSpin->value(), [this](const QString &text) { return m_query.ask(text); }, &replaced);
        if (!imported) {
            Prompter::instance().showFailure(imported.failure());
        }
        if (replaced > 0) {
            Prompter::instance().showMessage(PointExchange::replacedMessage(replaced));
        }
    });
}
