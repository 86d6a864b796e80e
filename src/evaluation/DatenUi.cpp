#include "evaluation/DatenUi.h"

#include "evaluation/EvalFormParts.h"
#include "evaluation/EvalSelectionPage.h"
#include "evaluation/core/TableSheet.h"
#include "ui/NamedWidgets.h"
#include "ui/RadioGroup.h"
#include "ui/StringGrid.h"

#include <QHeaderView>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kColumnWidth = 100;
constexpr int kRowHeight = 18;

} // namespace

void DatenUi::setupUi(QWidget *form, TableSession &session)
{
    auto *layout = new QVBoxLayout(form);
    const EvalFormParts::TaskBar bar = EvalFormParts::taskBar(
        form, QStringLiteral("Messwerte"),
        {{"Dateioeffnen1", QStringLiteral("Öffnen")},
         {"Speichern1", QStringLiteral("Speichern als Excel - Datei")},
         {"Drucken1", QStringLiteral("Drucken")}},
        "FD_DateiName");
    Dateioeffnen1 = bar.buttons[0];
    Speichern1 = bar.buttons[1];
    Drucken1 = bar.buttons[2];
    FD_DateiName = bar.fileName;
    btnZurueckReload = bar.back;
    layout->addWidget(bar.bar);

    // The selection page (or the start page) beside the table, so that the
    // channel list keeps its height.
    auto *split = new QSplitter(Qt::Horizontal, form);
    pages = new QStackedWidget(split);
    SeiteStart = EvalFormParts::startPage(pages);
    sgaSeiteLVX = new EvalSelectionPage(session.choice(), QStringLiteral("ges. Kanal mit "), pages);
    rgMasseinheit1 = named<RadioGroup>("rgMasseinheit1", QStringLiteral("Masseinheit"), 2, sgaSeiteLVX);
    sgaSeiteLVX->extraArea()->addWidget(rgMasseinheit1);
    pages->addWidget(SeiteStart);
    pages->addWidget(sgaSeiteLVX);
    // Wide enough for every caption of the selection page, so none is cut.
    const int pagesWidth = std::max(280, pages->minimumSizeHint().width());
    pages->setMinimumWidth(pagesWidth);
    split->addWidget(pages);
    split->addWidget(buildGrid(split, &session.table()));
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({pagesWidth, 700});
    layout->addWidget(split, 1);
}

StringGrid *DatenUi::buildGrid(QWidget *parent, TextGrid *table)
{
    // The table: 5 columns, no fixed rows or columns; columns and rows are
    // resized through the headers and never moved, so what is saved is what
    // is shown.
    SortGrid = named<StringGrid>("SortGrid", table, parent);
    SortGrid->setColumnWidths(QList<int>(TableSheet::kColumns, kColumnWidth));
    SortGrid->setDefaultRowHeight(kRowHeight);
    SortGrid->setShowGrid(true);
    SortGrid->setSortingEnabled(false);
    SortGrid->setAnsiOnly(true);
    // A text wider than its column runs on into empty cells; never elided.
    SortGrid->setTextElideMode(Qt::ElideNone);
    for (QHeaderView *h : {SortGrid->horizontalHeader(), SortGrid->verticalHeader()}) {
        h->show();
        h->setSectionResizeMode(QHeaderView::Interactive);
        h->setSectionsMovable(false);
        h->setSectionsClickable(false);
    }
    return SortGrid;
}
