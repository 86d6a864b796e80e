/*
 * Builds the widgets of the protocol design page into the caller's page and body layout, storing
 * them in the struct's public pointers for the page code to wire up. setupUi adds the size and
 * file bar with the design grid first, then the grid's context menu, then the variables group, and
 * finally the hidden plan grid. The order in which widgets go into body is their top-to-bottom
 * order on the page. The struct keeps no other state.
 */
#include "protocols/CreateProtokollUi.h"

#include "protocols/core/ProtocolDesignEdit.h"
#include "protocols/core/ProtocolVariables.h"
#include "ui/AlignGrid.h"
#include "ui/NamedWidgets.h"
#include "ui/RadioGroup.h"
#include "ui/SpinEdit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using PV = ProtocolVariables;

void CreateProtokollUi::setupUi(QWidget *page, QVBoxLayout *body, TStringAlignGrid *design, TextGrid *plan)
{
    buildDesignBar(page, body, design);

    // The menu is not attached to any widget here; AliGrid's CustomContextMenu policy leaves
    // opening it to the page on customContextMenuRequested.
    cpPopUp = named<QMenu>("cpPopUp", page);
    cpNewRow = namedItem(cpPopUp, "cpNewRow", QStringLiteral("Neue Zeile"));
    cpDeleteRows = namedItem(cpPopUp, "cpDeleteRows", QStringLiteral("Markierte Zeile löschen"));

    buildVariables(page, body);

    // Holds the channel plan for the page's code; it belongs to no layout and stays hidden.
    cpGrid_KE = named<StringGrid>("cpGrid_KE", plan, page);
    cpGrid_KE->hide();
}

void CreateProtokollUi::buildDesignBar(QWidget *page, QVBoxLayout *body, TStringAlignGrid *design)
{
    AliGrid = named<AlignGrid>("AliGrid", design, page);
    // Cells are edited in place, and their text is capped at ProtocolDesignEdit::kMaxCellText.
    AliGrid->setCellsEditable(true);
    AliGrid->setMaxTextLength(ProtocolDesignEdit::kMaxCellText);
    AliGrid->setContextMenuPolicy(Qt::CustomContextMenu);

    cpCountCol = named<SpinEdit>("cpCountCol", 2, 1000, 1, 0, page);
    cpRowCount = named<SpinEdit>("cpRowCount", 2, 1000, 1, 0, page);
    for (SpinEdit *spin : {cpCountCol, cpRowCount}) {
        // Wide enough for five digit characters plus 30 pixels, so 1000 fits.
        spin->setMinimumWidth(spin->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 30);
    }
    cpClearAll = named<QPushButton>("cpClearAll", QStringLiteral("Alles Löschen"), page);
    cpOpenDesign = named<QPushButton>("cpOpenDesign", QStringLiteral("Öffnen"), page);
    cpSaveDesign = named<QPushButton>("cpSaveDesign", QStringLiteral("Speichern"), page);
    cpDateiName = named<QLabel>("cpDateiName", QStringLiteral("DateiName"), page);
    cpTextFont = named<QPushButton>("cpTextFont", QStringLiteral("Text - Font"), page);
    LabelTextTest = named<QLabel>("LabelTextTest", page);
    // Hidden and in no layout.
    LabelTextTest->hide();

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Anzahl der Spalten:"), page));
    bar->addWidget(cpCountCol);
    bar->addWidget(new QLabel(QStringLiteral("Anzahl derZeilen:"), page));
    bar->addWidget(cpRowCount);
    bar->addSpacing(12);
    bar->addWidget(cpClearAll);
    bar->addSpacing(12);
    bar->addWidget(cpOpenDesign);
    bar->addWidget(cpSaveDesign);
    // The stretch of 1 gives the file-name label all spare width, pushing the font button to the
    // right end.
    bar->addWidget(cpDateiName, 1);
    bar->addWidget(cpTextFont);
    body->addLayout(bar);
    // With stretch 1, the design grid takes the height left over by the bar and the variables
    // group.
    body->addWidget(AliGrid, 1);
}

void CreateProtokollUi::buildVariables(QWidget *page, QVBoxLayout *body)
{
    auto *cpVariables = new QGroupBox(QStringLiteral("Variablen"), page);
    auto *varLayout = new QVBoxLayout(cpVariables);
    cpLaufVariable = named<RadioGroup>("cpLaufVariable", QString(), 3, cpVariables);
    // cpLaufVariable starts at PV::Fixed, while cpVarFreq below is given -1.
    cpLaufVariable->setItems(PV::RunningModeNames(), PV::Fixed);
    varLayout->addWidget(cpLaufVariable);

    auto *sources = new QHBoxLayout;
    auto *pointBox = new QVBoxLayout;
    pointBox->addWidget(new QLabel(QStringLiteral("Variablen aus der Messpunktverwaltung"), cpVariables));
    cpVarMPV = named<QListWidget>("cpVarMPV", cpVariables);
    cpVarMPV->addItems(PV::PointFieldNames());
    pointBox->addWidget(cpVarMPV, 1);
    cpInsertPointVariable = named<QPushButton>("cpInsertPointVariable",
                                               QStringLiteral("In die ausgewählte Zelle setzen"), cpVariables);
    pointBox->addWidget(cpInsertPointVariable);
    // Each of the three sources gets stretch 1, so they share the row's width equally.
    sources->addLayout(pointBox, 1);

    cpVarFreq = named<RadioGroup>("cpVarFreq", QStringLiteral("Variablen aus der Kanaleinteilung"), 1, cpVariables);
    cpVarFreq->setItems(PV::FrequencyNames(), -1);
    sources->addWidget(cpVarFreq, 1);

    auto *channelBox = new QVBoxLayout;
    channelBox->addWidget(new QLabel(QStringLiteral("Messwert von"), cpVariables));
    // Starts empty; unlike cpVarMPV, no items are added here.
    cpVar_Kanal = named<QListWidget>("cpVar_Kanal", cpVariables);
    channelBox->addWidget(cpVar_Kanal, 1);
    auto *planBar = new QHBoxLayout;
    // Gets no text here.
    cpName_KE = named<QLabel>("cpName_KE", cpVariables);
    planBar->addWidget(cpName_KE, 1);
    cpOpenPlan = named<QPushButton>("cpOpenPlan", QStringLiteral("Öffnen"), cpVariables);
    planBar->addWidget(cpOpenPlan);
    channelBox->addLayout(planBar);
    cpInsertChannelVariable = named<QPushButton>("cpInsertChannelVariable", QStringLiteral("Übernehmen"), cpVariables);
    channelBox->addWidget(cpInsertChannelVariable);
    // The limit check's result of the same channel value.
    cpInsertResultVariable = named<QPushButton>(
        "cpInsertResultVariable", QStringLiteral("Ergebnis der Grenzwertprüfung übernehmen"), cpVariables);
    channelBox->addWidget(cpInsertResultVariable);
    sources->addLayout(channelBox, 1);
    varLayout->addLayout(sources);
    body->addWidget(cpVariables);
}
