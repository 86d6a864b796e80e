/*
 * Builds the limits settings page into the page's body. From top to bottom it holds a file row
 * with its label and the open and save buttons, a row with the active-profile label and its
 * button, and a row with the row buttons and a hint listing the known standards. Below them comes
 * the editable limits grid, built on the TextGrid passed in. setupUi must run before any of the
 * pointer fields are used, since they stay null until then.
 */
#include "limits/GrenzwertePageUi.h"

#include "common/TextGrid.h"
#include "limits/core/LimitProfile.h"
#include "ui/NamedWidgets.h"
#include "ui/StringGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

void GrenzwertePageUi::setupUi(PageBase *page, TextGrid *grid)
{
    auto *files = new QHBoxLayout;
    files->addWidget(new QLabel(QStringLiteral("Grenzwert - Datei:"), page));
    lblDatei = named<QLabel>("lblDatei", page);
    // Stretch 1 lets the file name take the spare width, keeping the buttons at their own size.
    files->addWidget(lblDatei, 1);
    btnOeffnen = named<QPushButton>("btnOeffnen", QStringLiteral("Öffnen"), page);
    btnSpeichern = named<QPushButton>("btnSpeichern", QStringLiteral("Speichern"), page);
    btnSpeichernUnter = named<QPushButton>("btnSpeichernUnter", QStringLiteral("Speichern unter"), page);
    for (QPushButton *b : {btnOeffnen, btnSpeichern, btnSpeichernUnter}) {
        files->addWidget(b);
    }
    page->body()->addLayout(files);

    auto *active = new QHBoxLayout;
    lblAktiv = named<QLabel>("lblAktiv", page);
    active->addWidget(lblAktiv, 1);
    btnAktiv = named<QPushButton>("btnAktiv", QStringLiteral("Für die Prüfungen verwenden"), page);
    active->addWidget(btnAktiv);
    page->body()->addLayout(active);

    auto *rows = new QHBoxLayout;
    btnZeileNeu = named<QPushButton>("btnZeileNeu", QStringLiteral("Neue Zeile"), page);
    btnZeileLoeschen = named<QPushButton>("btnZeileLoeschen", QStringLiteral("Zeile löschen"), page);
    rows->addWidget(btnZeileNeu);
    rows->addWidget(btnZeileLoeschen);
    // The standards list is read from LimitProfile at setup time, so the hint shows the types
    // known at that moment.
    rows->addWidget(new QLabel(QStringLiteral("Normen: ") + LimitProfile::Types().join(QStringLiteral(", "))
                                   + QStringLiteral(" - Pegel in dBµV an der Anschlussdose, eine Nachkommastelle"),
                               page),
                    1);
    page->body()->addLayout(rows);

    // The widget shows `grid`, which holds the page's data.
    sgGrenzwerte = named<StringGrid>("sgGrenzwerte", grid, page);
    sgGrenzwerte->setColumnWidths({160, 80, 80, 420});
    sgGrenzwerte->setCellsEditable(true);
    sgGrenzwerte->setAnsiOnly(true);
    // A row's type is one the checks know (or the signal margin of scans):
    // chosen from them, not typed.
    sgGrenzwerte->setColumnChoices(LimitProfile::ColNorm, LimitProfile::RowNames());
    // Sorting stays off, so the rows are shown in the grid's own order.
    sgGrenzwerte->setSortingEnabled(false);
    sgGrenzwerte->verticalHeader()->hide();
    page->body()->addWidget(sgGrenzwerte, 1);
}
