/*
 * Builds the channel plan page: a button bar with "Öffnen", "Speichern" and the file-name label
 * above the plan table, which shows the given TextGrid, plus the table's two-entry pop-up menu.
 */
#include "channels/FreqEinteilungUi.h"

#include "ui/NamedWidgets.h"
#include "ui/StringGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

void FreqEinteilungUi::setupUi(QWidget *page, QVBoxLayout *body, TextGrid *plan)
{
    PieSG = named<StringGrid>("PieSG", plan, page);
    PieSG->setColumnWidths({64, 102, 104, 104, 91, 102, 81, 80, 85, 112, 64, 64});
    // The programme names ("UKW-Hörfunk") and their title take the room
    // left of the page's width instead of being cut.
    PieSG->horizontalHeader()->setStretchLastSection(true);
    // The page itself opens fePopUp_KE from customContextMenuRequested.
    PieSG->setContextMenuPolicy(Qt::CustomContextMenu);

    RxSpeedButton7 = named<QPushButton>("RxSpeedButton7", QStringLiteral("Öffnen"), page);
    feBtnSaveFreq = named<QPushButton>("feBtnSaveFreq", QStringLiteral("Speichern"), page);
    feDateiName = named<QLabel>("feDateiName", page);
    feDateiName->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *bar = new QHBoxLayout;
    bar->addWidget(RxSpeedButton7);
    bar->addWidget(feBtnSaveFreq);
    bar->addSpacing(12);
    // Stretch 1 gives the label all the width the buttons leave.
    bar->addWidget(feDateiName, 1);
    body->addLayout(bar);
    // Stretch 1 lets the table take the page's spare height.
    body->addWidget(PieSG, 1);

    fePopUp_KE = named<QMenu>("fePopUp_KE", page);
    NeuerZeileEinfgen1 = namedItem(fePopUp_KE, "NeuerZeileEinfgen1", QStringLiteral("Neue Zeile Einfügen"));
    MarkierteZeilenlschen1 =
        namedItem(fePopUp_KE, "MarkierteZeilenlschen1", QStringLiteral("Markierte Zeilen löschen"));
}
