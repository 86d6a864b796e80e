/*
 * Builds the acceptance report form: a task bar with five buttons on top, the limit profile choice
 * below it, then a horizontal splitter with the measurement point table on the left and the report
 * header fields on the right. setupUi creates the widgets and stores them in the members.
 * fieldEdits returns those member pointers paired with their ReportSession fields, so it gives
 * usable edits only after setupUi has run.
 */
#include "report/AbnahmeberichtUi.h"

#include "limits/ProfileChoice.h"
#include "ui/NamedWidgets.h"
#include "ui/WindowTaskBar.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

void AbnahmeberichtUi::setupUi(QWidget *form)
{
    auto *layout = new QVBoxLayout(form);
    const WindowTaskBar::TaskBar bar = WindowTaskBar::taskBar(
        form, QStringLiteral("Messwerte"),
        {{"btnOeffnen", QStringLiteral("Öffnen")},
         {"btnEntfernen", QStringLiteral("Entfernen")},
         {"btnVorschau", QStringLiteral("Vorschau")},
         {"btnPdf", QStringLiteral("Speichern als PDF - Datei")},
         {"btnDrucken", QStringLiteral("Drucken")}});
    // The buttons are taken by index, so these lines must follow the order of the list passed to
    // taskBar; reordering one without the other swaps buttons.
    btnOeffnen = bar.buttons[0];
    btnEntfernen = bar.buttons[1];
    btnVorschau = bar.buttons[2];
    btnPdf = bar.buttons[3];
    btnDrucken = bar.buttons[4];
    layout->addWidget(bar.bar);

    const ProfileChoice choice = ProfileChoice::add(form, layout);
    cbGrenzwerte = choice.cbGrenzwerte;
    lblGesamt = choice.lblGesamt;
    // The total label wraps long texts and uses a bold copy of its own font.
    lblGesamt->setWordWrap(true);
    QFont bold = lblGesamt->font();
    bold.setBold(true);
    lblGesamt->setFont(bold);

    auto *split = new QSplitter(Qt::Horizontal, form);
    lvPunkte = named<QTableWidget>("lvPunkte", split);
    lvPunkte->setColumnCount(Columns);
    lvPunkte->setHorizontalHeaderLabels({QStringLiteral("Messpunkt"), QStringLiteral("Anschrift"),
                                         QStringLiteral("Datum"), QStringLiteral("Ergebnis"), QStringLiteral("Datei")});
    // Whole rows are selected, several at once if wanted, and cells cannot be edited in place.
    lvPunkte->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPunkte->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvPunkte->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPunkte->verticalHeader()->setVisible(false);
    lvPunkte->horizontalHeader()->setStretchLastSection(true);
    split->addWidget(lvPunkte);

    auto *fields = new QWidget(split);
    auto *form_ = new QFormLayout(fields);
    // Each call creates a named line edit on the fields panel and adds it as a labelled row, so
    // the rows appear in call order.
    const auto edit = [&](const char *name, const QString &label) {
        auto *e = named<QLineEdit>(name, fields);
        form_->addRow(label, e);
        return e;
    };
    edAuftraggeber = edit("edAuftraggeber", QStringLiteral("Auftraggeber:"));
    edAnlage = edit("edAnlage", QStringLiteral("Anlage / Objekt:"));
    edAnschrift = edit("edAnschrift", QStringLiteral("Anschrift:"));
    edBearbeiter = edit("edBearbeiter", QStringLiteral("Bearbeiter:"));
    edOrtDatum = edit("edOrtDatum", QStringLiteral("Ort, Datum:"));
    meBemerkungen = named<QPlainTextEdit>("meBemerkungen", fields);
    // Tab moves the focus on instead of inserting a tab character into the remarks.
    meBemerkungen->setTabChangesFocus(true);
    form_->addRow(QStringLiteral("Bemerkungen:"), meBemerkungen);
    split->addWidget(fields);
    // Extra width is shared 3 to 2 between table and fields; 500 spare pixels give 300 and 200.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    // Stretch 1 gives the splitter all spare height below the bar and the profile choice.
    layout->addWidget(split, 1);
}

QVector<std::pair<QLineEdit *, ReportSession::Field>> AbnahmeberichtUi::fieldEdits() const
{
    // Each edit is paired with the ReportSession field it holds, in the order of the form rows.
    return {{edAuftraggeber, ReportSession::Field::Client},
            {edAnlage, ReportSession::Field::Installation},
            {edAnschrift, ReportSession::Field::Address},
            {edBearbeiter, ReportSession::Field::Technician},
            {edOrtDatum, ReportSession::Field::PlaceDate}};
}
