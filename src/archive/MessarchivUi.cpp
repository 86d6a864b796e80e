/*
 * Builds the Messarchiv page's controls on a PageBase in five parts, which go into the page body
 * in the order setupUi calls them. Each stored control lives in the MessarchivUi member named like
 * its object name. Search edits and buttons are made from small tables walked in a loop, so a
 * control is added with one table row plus its member. The two accessors return fixed groups of
 * members for callers that treat them alike; these hold nulls until setupUi has run. Several
 * controls start hidden, and nothing here shows them.
 */
#include "archive/MessarchivUi.h"

#include "archive/core/ArchiveBrowser.h"
#include "ui/NamedWidgets.h"
#include "ui/PageBase.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Returns the seven search edits in grid order, row by row; the check box maSucheNurGemessene is
// not among them.
QVector<QLineEdit *> MessarchivUi::searchFields() const
{
    return {maSuchePunkt, maSucheStrasse, maSucheOrt, maSucheBearbeiter, maSucheVon, maSucheBis, maSucheKanal};
}

// Returns the six buttons that act on chosen measurements; maBtnOrdner, built in the same row, is
// left out.
QVector<QPushButton *> MessarchivUi::resultButtons() const
{
    return {maBtnGraph, maBtnTabelle, maBtnVergleich, maBtnVerlauf, maBtnExport, maBtnBericht};
}

void MessarchivUi::setupUi(PageBase *page)
{
    // In this order, which is the order of the tab key.
    buildSearch(page);
    buildTrouble(page);
    buildList(page);
    buildButtons(page);
    buildProgress(page);
}

void MessarchivUi::buildSearch(PageBase *page)
{
    auto *search = new QGridLayout;
    // Each entry gives the label's grid cell, and the edit goes one column to its right, so labels
    // sit in columns 0, 2 and 4 and edits in columns 1, 3 and 5.
    const struct
    {
        QLineEdit **edit;
        const char *name;
        const char *label;
        int row, col;
    } fields[] = {
        {&maSuchePunkt, "maSuchePunkt", "Messpunkt:", 0, 0},
        {&maSucheStrasse, "maSucheStrasse", "Straße:", 0, 2},
        {&maSucheOrt, "maSucheOrt", "Ort:", 0, 4},
        {&maSucheBearbeiter, "maSucheBearbeiter", "Bearbeiter:", 1, 0},
        {&maSucheVon, "maSucheVon", "Datum von:", 1, 2},
        {&maSucheBis, "maSucheBis", "bis:", 1, 4},
        {&maSucheKanal, "maSucheKanal", "Kanal:", 2, 0},
    };
    for (const auto &f : fields) {
        *f.edit = named<QLineEdit>(f.name, page);
        auto *label = new QLabel(QString::fromUtf8(f.label), page);
        label->setBuddy(*f.edit);
        search->addWidget(label, f.row, f.col);
        search->addWidget(*f.edit, f.row, f.col + 1);
    }
    maSucheNurGemessene = named<QCheckBox>("maSucheNurGemessene", page);
    maSucheNurGemessene->setText(QStringLiteral("nur gemessene"));
    maSucheNurGemessene->setToolTip(QStringLiteral("Aufträge, die das Messgerät noch nicht gemessen hat, weglassen"));
    // Row 3, column 1 puts the check box under the first column of edits.
    search->addWidget(maSucheNurGemessene, 3, 1);
    maSucheVon->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    maSucheBis->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    maLabelStatus = named<QLabel>("maLabelStatus", page);
    QFont bold = maLabelStatus->font();
    bold.setBold(true);
    maLabelStatus->setFont(bold);
    // The status label spans row 2 from column 2 across four columns, the cells beside
    // maSucheKanal that no edit uses.
    search->addWidget(maLabelStatus, 2, 2, 1, 4);
    maLabelArchiv = named<QLabel>("maLabelArchiv", page);
    maLabelArchiv->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // It is added to the body before the grid, so it sits above the search fields; its text can be
    // selected with the mouse.
    page->body()->addWidget(maLabelArchiv);
    page->body()->addLayout(search);
}

void MessarchivUi::buildTrouble(PageBase *page)
{
    maLabelFehler = named<QLabel>("maLabelFehler", page);
    maLabelFehler->setWordWrap(true);
    maLabelFehler->setStyleSheet(QStringLiteral("color: #a00000;"));
    // The error line starts hidden, as do both buttons beside it; its stretch factor of 1 lets the
    // text take the row's free width once shown.
    maLabelFehler->hide();
    auto *trouble = new QHBoxLayout;
    trouble->addWidget(maLabelFehler, 1);
    maBtnVerbinden = named<QPushButton>("maBtnVerbinden", QStringLiteral("Erneut verbinden"), page);
    maBtnVerbinden->hide();
    maBtnNeuAufbau = named<QPushButton>("maBtnNeuAufbau", QStringLiteral("Archiv neu aufbauen"), page);
    maBtnNeuAufbau->hide();
    trouble->addWidget(maBtnVerbinden);
    trouble->addWidget(maBtnNeuAufbau);
    page->body()->addLayout(trouble);
}

void MessarchivUi::buildList(PageBase *page)
{
    maListe = named<QTableWidget>("maListe", page);
    // The column count, titles and column indices all come from ArchiveBrowser, so a change there
    // reshapes the table without touching this code.
    maListe->setColumnCount(ArchiveBrowser::Columns);
    maListe->setHorizontalHeaderLabels(ArchiveBrowser::columnTitles());
    maListe->setSelectionBehavior(QAbstractItemView::SelectRows);
    maListe->setSelectionMode(QAbstractItemView::ExtendedSelection);
    maListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    maListe->verticalHeader()->setVisible(false);
    // Only the address column stretches; it takes whatever width the others leave.
    maListe->horizontalHeader()->setSectionResizeMode(ArchiveBrowser::ColAddress, QHeaderView::Stretch);
    // The archive sorts, not the list: a click on a title asks it again.
    maListe->setSortingEnabled(false);
    maListe->horizontalHeader()->setSectionsClickable(true);
    maListe->horizontalHeader()->setSortIndicatorShown(true);
    // The date column set to descending is only the indicator shown at start: with sorting off,
    // the table is never reordered by it.
    maListe->horizontalHeader()->setSortIndicator(ArchiveBrowser::ColDate, Qt::DescendingOrder);
    page->body()->addWidget(maListe, 1);
}

void MessarchivUi::buildButtons(PageBase *page)
{
    auto *buttons = new QHBoxLayout;
    const struct
    {
        QPushButton **button;
        const char *name;
        const char *text;
    } made[] = {
        {&maBtnGraph, "maBtnGraph", "Graphisch anzeigen"},
        {&maBtnTabelle, "maBtnTabelle", "Als Tabelle anzeigen"},
        {&maBtnVergleich, "maBtnVergleich", "Zwei vergleichen"},
        {&maBtnVerlauf, "maBtnVerlauf", "Verlauf"},
        {&maBtnExport, "maBtnExport", "Exportieren ..."},
        {&maBtnBericht, "maBtnBericht", "Bericht erstellen ..."},
        {&maBtnOrdner, "maBtnOrdner", "Ordner aufnehmen ..."},
    };
    for (const auto &m : made) {
        *m.button = named<QPushButton>(m.name, QString::fromUtf8(m.text), page);
        buttons->addWidget(*m.button);
        // The stretch after maBtnBericht pushes maBtnOrdner to the right end of the row, apart
        // from the six buttons on chosen measurements.
        if (m.button == &maBtnBericht) {
            buttons->addStretch(1);
        }
    }
    page->body()->addLayout(buttons);
}

void MessarchivUi::buildProgress(PageBase *page)
{
    auto *progress = new QHBoxLayout;
    maProgress = named<QProgressBar>("maProgress", page);
    // The progress bar and the cancel button start hidden; the two labels are visible but empty.
    maProgress->setVisible(false);
    maLabelProgress = named<QLabel>("maLabelProgress", page);
    maBtnAbbrechen = named<QPushButton>("maBtnAbbrechen", QStringLiteral("Abbrechen"), page);
    maBtnAbbrechen->setVisible(false);
    maLabelAusstehend = named<QLabel>("maLabelAusstehend", page);
    progress->addWidget(maProgress, 1);
    progress->addWidget(maLabelProgress);
    progress->addWidget(maBtnAbbrechen);
    // The stretch keeps maLabelAusstehend at the right edge, away from the progress controls.
    progress->addStretch();
    progress->addWidget(maLabelAusstehend);
    page->body()->addLayout(progress);
}
