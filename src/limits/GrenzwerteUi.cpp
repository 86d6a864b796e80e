#include "limits/GrenzwerteUi.h"

#include "limits/ProfileChoice.h"
#include "ui/NamedWidgets.h"
#include "ui/StringGrid.h"
#include "ui/WindowTaskBar.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Wide enough for the texts of a value's row, so that nothing is cut.
const QList<int> kColumnWidths{110, 120, 110, 100, 55, 55, 280};
constexpr int kRowHeight = 18;

} // namespace

void GrenzwerteUi::setupUi(QWidget *form, LimitCheckSession &session)
{
    auto *layout = new QVBoxLayout(form);
    const WindowTaskBar::TaskBar bar = WindowTaskBar::taskBar(
        form, QStringLiteral("Messwerte"),
        {{"btnOeffnen", QStringLiteral("Öffnen")},
         {"btnSpeichern", QStringLiteral("Speichern als Excel - Datei")},
         {"btnPdf", QStringLiteral("Speichern als PDF - Datei")},
         {"btnDrucken", QStringLiteral("Drucken")},
         {"btnBericht", QStringLiteral("Bericht erstellen ...")}});
    btnOeffnen = bar.buttons[0];
    btnSpeichern = bar.buttons[1];
    btnPdf = bar.buttons[2];
    btnDrucken = bar.buttons[3];
    btnBericht = bar.buttons[4];
    layout->addWidget(bar.bar);

    const ProfileChoice choice = ProfileChoice::add(form, layout);
    cbGrenzwerte = choice.cbGrenzwerte;
    lblGesamt = choice.lblGesamt;

    sgPruefung = named<StringGrid>("sgPruefung", &session.table(), form);
    sgPruefung->setColumnWidths(kColumnWidths);
    sgPruefung->setDefaultRowHeight(kRowHeight);
    sgPruefung->setShowGrid(true);
    sgPruefung->setSortingEnabled(false);
    sgPruefung->setTextElideMode(Qt::ElideNone);
    sgPruefung->setWordWrap(false);
    // A read-only report: its column titles stand in its rows, and no
    // selection covers a text that runs on across a row.
    sgPruefung->horizontalHeader()->hide();
    sgPruefung->verticalHeader()->hide();
    sgPruefung->setSelectionMode(QAbstractItemView::NoSelection);
    sgPruefung->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(sgPruefung, 1);
}
