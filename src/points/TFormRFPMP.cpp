#include "points/TFormRFPMP.h"

#include "points/core/PointExchange.h"
#include "ui/CheckListBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

TFormRFPMP::TFormRFPMP(TextGrid &list, QWidget *mainWindow) : SpreadsheetDialog(mainWindow), m_list(list)
{
    setObjectName(QStringLiteral("TFormRFPMP"));
    setWindowTitle(QStringLiteral("RFP Messpunkte"));

    rfpmpTabelle = new QComboBox(this);
    rfpmpTabelle->setObjectName(QStringLiteral("rfpmpTabelle"));
    rfpmpTabelle->setMinimumWidth(200);
    rfpmpList = new CheckListBox(this);
    rfpmpList->setObjectName(QStringLiteral("rfpmpList"));
    rfpmpList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    rfpmpList->setMinimumSize(220, 260);

    rfpmpPopMesspoint = new QMenu(this);
    rfpmpPopMesspoint->setObjectName(QStringLiteral("rfpmpPopMesspoint"));
    QAction *tick = rfpmpPopMesspoint->addAction(QStringLiteral("Markierte Messpunkte auswählen"));
    tick->setObjectName(QStringLiteral("MarkierteMesspunkteauswaehlen"));
    QAction *untick = rfpmpPopMesspoint->addAction(QStringLiteral("Markierte Messpunkte NICHT auswählen"));
    untick->setObjectName(QStringLiteral("MarkierteMesspunkteNICHTauswaehlen"));
    connect(tick, &QAction::triggered, this, &TFormRFPMP::MarkierteMesspunkteauswaehlen);
    connect(untick, &QAction::triggered, this, &TFormRFPMP::MarkierteMesspunkteNICHTauswaehlen);
    rfpmpList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rfpmpList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { rfpmpPopMesspoint->popup(rfpmpList->viewport()->mapToGlobal(at)); });

    RxSpeedButton2 = new QPushButton(QStringLiteral("Übernehemen"), this);
    RxSpeedButton2->setObjectName(QStringLiteral("RxSpeedButton2"));
    RxSpeedButton2->setAutoDefault(false);
    RxSpeedButton2->setToolTip(QStringLiteral("Die ausgewählten Messpunkte in die Messpunktliste übernehmen"));
    connect(RxSpeedButton2, &QPushButton::clicked, this, &TFormRFPMP::RxSpeedButton2Click);
    connect(rfpmpTabelle, &QComboBox::activated, this, [this] { rfpmpTabelleChange(); });

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Tabelle wählen"), this), 0, 0);
    layout->addWidget(rfpmpTabelle, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Messpunkte wählen:"), this), 2, 0);
    layout->addWidget(rfpmpList, 3, 0);
    layout->addWidget(RxSpeedButton2, 4, 0, Qt::AlignLeft);
}

void TFormRFPMP::showForFile(const QString &path)
{
    rfpmpList->clear();
    rfpmpTabelle->clear();
    if (!beginShowing()) {
        return;
    }
    if (!spreadsheet()->Open(path, SpreadsheetApp::OpenMode::ReadOnly)) {
        failShowing(spreadsheet()->errorText());
        return;
    }
    if (!fillSheets(rfpmpTabelle)) {
        return;
    }
    rfpmpTabelleChange();
}

void TFormRFPMP::rfpmpTabelleChange()
{
    rfpmpList->clear();
    if (!spreadsheet() || rfpmpTabelle->currentIndex() < 0) {
        return;
    }
    runDisabled([this] {
        QStringList names;
        if (PointExchange::ReadRfpNames(*spreadsheet(), rfpmpTabelle->currentIndex() + 1, names)) {
            rfpmpList->setItems(names);
        }
    });
}

void TFormRFPMP::MarkierteMesspunkteauswaehlen()
{
    rfpmpList->setHighlightedChecked(true);
}

void TFormRFPMP::MarkierteMesspunkteNICHTauswaehlen()
{
    rfpmpList->setHighlightedChecked(false);
}

void TFormRFPMP::RxSpeedButton2Click()
{
    PointExchange::TakeOverNames(rfpmpList->checkedTexts(), m_list);
}
