/*
 * Builds and arranges the controls of the RFP value import page. setupUi runs makeControls before
 * layOut, because layOut places the widgets that makeControls stores in the struct's pointers. The
 * grid models come from the caller and are only handed to the grid widgets. The layout puts the
 * workbook row above the table grid, with stretch 3. Below, with stretch 2, come the matching box,
 * the point and frequency choice columns and the naming column with progress and Import.
 * checkListColumn ties each choice list to its "Alle wählen" box and its pop-up menu.
 */
#include "rfpimport/ImportRFPWerteUi.h"

#include "ui/AlignGrid.h"
#include "ui/CheckListBox.h"
#include "ui/NamedWidgets.h"
#include "ui/StringGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The naming choices in list order; their check marks are copied by position into the snapshot's
// nameItems, so this order must match it.
const char *const kNameItems[] = {
    "Messpunktnamen", "Datum",        "Bearbeiter (Nachname)", "Strasse",
    "Hausnummer",     "Etagennummer", "Postleitzahl",          "Ortschaft",
};

// autoDefault is switched off so none of the page's buttons becomes the default button when it
// takes focus.
QPushButton *button(const char *name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *b = hinted(named<QPushButton>(name, text, parent), hint);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Shared by the workbook, point-list and plan labels until a file is loaded into each.
const QString ImportRFPWerteUi::kNothingLoaded = QStringLiteral("DateiName");

void ImportRFPWerteUi::setupUi(QWidget *page, QVBoxLayout *body, TStringAlignGrid *table, TextGrid *pointList,
                               TextGrid *plan)
{
    makeControls(page, table, pointList, plan);
    layOut(page, body);
}

void ImportRFPWerteUi::makeControls(QWidget *page, TStringAlignGrid *table, TextGrid *pointList, TextGrid *plan)
{
    // Workbook and table.
    RxSpeedButton6 = button("RxSpeedButton6", QStringLiteral("RFP - Excel - Datei öffnen"),
                            QStringLiteral("Ein exportiertes RFP - Excel - File öffnen"), page);
    rfpmwDateiName = named<QLabel>("rfpmwDateiName", kNothingLoaded, page);
    imprfpListTab = named<QComboBox>("imprfpListTab", page);
    imprfpListTab->setMinimumWidth(180);
    imprfpAliGrid = named<AlignGrid>("imprfpAliGrid", table, page);
    // The table is only shown, never edited, here.
    imprfpAliGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Point list and plan matching.
    imprfpOpenMesspunkt = button("imprfpOpenMesspunkt", QStringLiteral("Öffnen"),
                                 QStringLiteral("Messpunktverwaltungsdatei öffnen"), page);
    imprfpLabelMesspunkt = named<QLabel>("imprfpLabelMesspunkt", kNothingLoaded, page);
    imprfpOpenKanal =
        button("imprfpOpenKanal", QStringLiteral("Öffnen"), QStringLiteral("Kanaleinteilung öffnen"), page);
    imprfpLabelKanal = named<QLabel>("imprfpLabelKanal", kNothingLoaded, page);
    imprfpRGmesspunkt = named<QCheckBox>(
        "imprfpRGmesspunkt", QStringLiteral("RFP - Messpunkte mit einer Messpunktverwaltungsdatei abgleichen"), page);
    imprfpRGkanal =
        named<QCheckBox>("imprfpRGkanal", QStringLiteral("RFP - Kanäle mit einer Kanaleinteilung abgleichen"), page);
    // The point-list and plan grids stay hidden; they only carry the loaded data that the import
    // later reads.
    imprfpSortGrid = named<StringGrid>("imprfpSortGrid", pointList, page);
    imprfpSortGrid->hide();
    imprfpGridKE = named<StringGrid>("imprfpGridKE", plan, page);
    imprfpGridKE->hide();

    // Choices.
    imprfpListMP = named<CheckListBox>("imprfpListMP", page);
    imprfpCBallMP = named<QCheckBox>("imprfpCBallMP", QStringLiteral("Alle wählen"), page);
    imprfpPopMP = named<QMenu>("imprfpPopMP", page);
    imprfpListFreq = named<CheckListBox>("imprfpListFreq", page);
    imprfpCBallFreq = named<QCheckBox>("imprfpCBallFreq", QStringLiteral("Alle wählen"), page);
    imprfpPopFreq = named<QMenu>("imprfpPopFreq", page);
    imprfpCBdateiName = named<CheckListBox>("imprfpCBdateiName", page);
    QStringList items;
    for (const char *item : kNameItems) {
        items << QString::fromUtf8(item);
    }
    imprfpCBdateiName->setItems(items);
    imprfpProgress = named<QProgressBar>("imprfpProgress", page);
    imprfpProgress->setValue(0);
    VrShadowButton1 = button("VrShadowButton1", QStringLiteral("Import"),
                             QStringLiteral("Die gewählten Werte als Messdateien speichern"), page);
}

void ImportRFPWerteUi::layOut(QWidget *page, QVBoxLayout *body)
{
    // Workbook row, grid, then matching and the three choice lists.
    auto *top = new QHBoxLayout;
    top->addWidget(RxSpeedButton6);
    top->addWidget(rfpmwDateiName, 1);
    top->addWidget(new QLabel(QStringLiteral("Tabelle wählen"), page));
    top->addWidget(imprfpListTab);
    body->addLayout(top);
    body->addWidget(imprfpAliGrid, 3);

    auto *match = new QGroupBox(page);
    // Rows 0 to 3 hold each match box across all three columns, then its open button and file
    // label. Row 4 holds the hidden grids, and the stretch on row 5 keeps the rest packed at the
    // top.
    auto *matchLayout = new QGridLayout(match);
    matchLayout->addWidget(imprfpRGmesspunkt, 0, 0, 1, 3);
    matchLayout->addWidget(imprfpOpenMesspunkt, 1, 0);
    matchLayout->addWidget(imprfpLabelMesspunkt, 1, 1, 1, 2);
    matchLayout->addWidget(imprfpRGkanal, 2, 0, 1, 3);
    matchLayout->addWidget(imprfpOpenKanal, 3, 0);
    matchLayout->addWidget(imprfpLabelKanal, 3, 1, 1, 2);
    matchLayout->addWidget(imprfpSortGrid, 4, 0);
    matchLayout->addWidget(imprfpGridKE, 4, 1);
    matchLayout->setRowStretch(5, 1);

    auto *names = new QWidget(page);
    auto *namesLayout = new QVBoxLayout(names);
    namesLayout->setContentsMargins(0, 0, 0, 0);
    namesLayout->addWidget(new QLabel(QStringLiteral("Dateinamen vergeben nach"), names));
    namesLayout->addWidget(imprfpCBdateiName);
    namesLayout->addWidget(imprfpProgress);
    namesLayout->addWidget(VrShadowButton1);

    // The matching box gets twice the width of each of the other three columns.
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(match, 2);
    bottom->addWidget(
        checkListColumn(page, QStringLiteral("Messpunkte wählen"), imprfpListMP, imprfpCBallMP, imprfpPopMP), 1);
    bottom->addWidget(checkListColumn(page, QStringLiteral("Frequenzen wählen\n(in MHz)"), imprfpListFreq,
                                      imprfpCBallFreq, imprfpPopFreq),
                      1);
    bottom->addWidget(names, 1);
    body->addLayout(bottom, 2);
}

QWidget *ImportRFPWerteUi::checkListColumn(QWidget *page, const QString &text, CheckListBox *list, QCheckBox *all,
                                           QMenu *popup)
{
    auto *column = new QWidget(page);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(text, column));
    layout->addWidget(list, 1);
    layout->addWidget(all);
    // Extended selection lets several entries be highlighted at once, for the menu to tick or
    // untick together.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QAction *tick = popup->addAction(QStringLiteral("Markierte Kanäle  Auswählen"));
    QAction *untick = popup->addAction(QStringLiteral("Markierte Kanäle NICHT auswählen"));
    QObject::connect(tick, &QAction::triggered, list, [list] { list->setHighlightedChecked(true); });
    QObject::connect(untick, &QAction::triggered, list, [list] { list->setHighlightedChecked(false); });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request's position is in the list viewport's coordinates, so it is mapped from the
    // viewport to place the menu under the pointer.
    QObject::connect(list, &QWidget::customContextMenuRequested, popup,
                     [list, popup](const QPoint &at) { popup->popup(list->viewport()->mapToGlobal(at)); });
    // Toggling the box ticks or unticks every entry; fillLists resets the box with its signals
    // blocked so that a new list is not unticked through this connection.
    QObject::connect(all, &QCheckBox::toggled, list, [list](bool on) { list->setAllChecked(on); });
    return column;
}
