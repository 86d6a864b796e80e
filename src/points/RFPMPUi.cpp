/*
 * Builds the RFP point dialog in one grid column: the sheet combo, the check list of point names,
 * and the take-over button, plus a pop-up menu whose two items tick or untick the highlighted
 * names.
 */
#include "points/RFPMPUi.h"

#include "ui/CheckListBox.h"
#include "ui/NamedWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

void RFPMPUi::setupUi(QWidget *dialog)
{
    rfpmpTabelle = named<QComboBox>("rfpmpTabelle", dialog);
    rfpmpTabelle->setMinimumWidth(200);
    rfpmpList = named<CheckListBox>("rfpmpList", dialog);
    // Extended selection lets several names be highlighted, so one pop-up item can tick or untick
    // all of them.
    rfpmpList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    rfpmpList->setMinimumSize(220, 260);
    // With the custom policy the list emits customContextMenuRequested, which the dialog answers
    // by showing rfpmpPopMesspoint.
    rfpmpList->setContextMenuPolicy(Qt::CustomContextMenu);

    rfpmpPopMesspoint = named<QMenu>("rfpmpPopMesspoint", dialog);
    tickItem =
        namedItem(rfpmpPopMesspoint, "MarkierteMesspunkteauswaehlen", QStringLiteral("Markierte Messpunkte auswählen"));
    untickItem = namedItem(rfpmpPopMesspoint, "MarkierteMesspunkteNICHTauswaehlen",
                           QStringLiteral("Markierte Messpunkte NICHT auswählen"));

    RxSpeedButton2 = hinted(named<QPushButton>("RxSpeedButton2", QStringLiteral("Übernehemen"), dialog),
                            QStringLiteral("Die ausgewählten Messpunkte in die Messpunktliste übernehmen"));
    // Not auto-default, so Enter does not take names over.
    RxSpeedButton2->setAutoDefault(false);

    auto *layout = new QGridLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Tabelle wählen"), dialog), 0, 0);
    layout->addWidget(rfpmpTabelle, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Messpunkte wählen:"), dialog), 2, 0);
    layout->addWidget(rfpmpList, 3, 0);
    layout->addWidget(RxSpeedButton2, 4, 0, Qt::AlignLeft);
}
