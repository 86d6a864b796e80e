/*
 * Builds the order page's controls into a scrolling area and reads their current state back as
 * lists, settings and a whole-order snapshot. setupUi must run before any non-static getter: it
 * stores the page and both grids, then the build methods create every control that the getters
 * later dereference. The point group and the type area share the top row, stretched 2 to 3, and
 * the run group lies below them across the page. Popup menus and the unit button group are
 * parented to the page itself rather than to the scroll content. The getters only read widget
 * state and change nothing.
 */
#include "orders/LoadMessWerteUi.h"

#include "common/TextGrid.h"
#include "ui/CheckListBox.h"
#include "ui/DriveCombo.h"
#include "ui/NamedWidgets.h"
#include "ui/ScannerLights.h"
#include "ui/SpinEdit.h"
#include "ui/StringGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The unit texts in the order of rgMasseinheit's button ids 0 to 2; buildTypeArea labels the
// buttons from this array and unitText indexes it.
const QString kUnits[] = {QStringLiteral("dbµV"), QStringLiteral("dbmV"), QStringLiteral("dbµV/m")};

// At the frame's smallest size the page scrolls rather than squeeze an edit
// below `chars` characters.
void keepReadable(QLineEdit *edit, int chars)
{
    // Pixels allowed for the edit's frame and inner margins on top of the width of the text
    // itself.
    const int frameAndMargins = 16;
    // The width of `chars` zeros in the edit's own font plus the allowance; for example 11
    // characters give eleven digit advances plus 16 pixels.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0'))) + frameAndMargins);
}

} // namespace

const QString &LoadMessWerteUi::unitText(int index)
{
    // The index is clamped to 0..2, so an out-of-range index never reads past the array: -1 gives
    // "dbµV" and 7 gives "dbµV/m".
    return kUnits[qBound(0, index, 2)];
}

void LoadMessWerteUi::setupUi(QWidget *page, QVBoxLayout *body, TextGrid *pointGrid, TextGrid *planGrid)
{
    // These must be stored before the build methods run: they parent the popup menus and the
    // button group to m_page and build the hidden grids over the two TextGrids.
    m_page = page;
    m_pointGrid = pointGrid;
    m_planGrid = planGrid;

    // Top to bottom: the measurement points beside the measurement type area,
    // then the run group across the page.
    auto *scroll = new QScrollArea(page);
    // A resizable widget follows the viewport's width, so the scroll bars only appear once the
    // content's minimum sizes no longer fit.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    // Stretch 1 gives the top row all spare height; the run group added later without stretch
    // keeps its own height.
    rows->addLayout(top, 1);
    scroll->setWidget(content);
    body->addWidget(scroll);

    // The build calls create the members that are laid out next, so they must come before the
    // addWidget calls, which would otherwise add null pointers.
    buildPointGroup(content);
    buildTypeArea(content);
    buildRunGroup(content);
    // The point group and the type area share the row's width 2 to 3.
    top->addWidget(slwGroupMV, 2);
    top->addWidget(m_typeArea, 3);
    rows->addWidget(m_runGroup);
}

void LoadMessWerteUi::buildPointGroup(QWidget *parent)
{
    slwGroupMV = named<QGroupBox>("slwGroupMV", QStringLiteral("Messpunktauswahl"), parent);
    auto *v = new QVBoxLayout(slwGroupMV);

    auto *top = new QHBoxLayout;
    RxSpeedButton10 = hinted(named<QPushButton>("RxSpeedButton10", QStringLiteral("Öffnen"), slwGroupMV),
                             QStringLiteral("Messpunkt auswählen "));
    slwMessDateiName = named<QLabel>("slwMessDateiName", QStringLiteral("Datei Name"), slwGroupMV);
    top->addWidget(RxSpeedButton10);
    top->addWidget(slwMessDateiName, 1);
    v->addLayout(top);

    // A minimum height keeps a few points visible in the check list even when the page is short.
    slwCListMP = named<CheckListBox>("slwCListMP", slwGroupMV);
    slwCListMP->setMinimumHeight(120);
    slwCBallMP = named<QCheckBox>("slwCBallMP", QStringLiteral("Alle wählen"), slwGroupMV);
    // The grid is built over m_pointGrid and hidden; it is never added to a layout, so only the
    // check list shows the points.
    slwGridMP = named<StringGrid>("slwGridMP", m_pointGrid, slwGroupMV);
    slwGridMP->hide();
    v->addWidget(slwCListMP, 1);
    v->addWidget(slwCBallMP);

    // The popup menu belongs to the page, not to the group, and is not placed in any layout.
    slwPopMesspoint = named<QMenu>("slwPopMesspoint", m_page);
    MarkierteKanleauswhlen3 =
        namedItem(slwPopMesspoint, "MarkierteKanleauswhlen3", QStringLiteral("Markierte Messpunkte auswählen"));
    MarkierteKanleNICHTauswhlen3 = namedItem(slwPopMesspoint, "MarkierteKanleNICHTauswhlen3",
                                             QStringLiteral("Markierte Messpunkte NICHT auswählen"));

    // The detail edits of one point, with their labels and lengths.
    slwLMEdit.resize(10);
    // slwLMEdit has ten slots indexed by field number; this table fills fields 1 to 9 in the
    // form's display order, not index order, so for example "Vorname" (field 8) is shown right
    // after "Messpunktname" (field 1).
    const struct { int field; const char *label; int length; } edits[] = {
        {1, "Messpunktname", 20}, {8, "Bearbeiter:  Vorname", 30}, {9, "Nachname", 30},
        {2, "Strasse", 30},       {3, "Nr.", 5},                   {4, "Wohng. Nr.:", 5},
        {5, "PLZ:", 5},           {6, "Ort", 30},                  {7, "Bemerkungen", 60},
    };
    auto *form = new QFormLayout;
    for (const auto &e : edits) {
        auto *edit = new QLineEdit(slwGroupMV);
        edit->setObjectName(QStringLiteral("slwLMEdit%1").arg(e.field));
        // Input is capped at the field's length, for example 5 characters for the house number.
        edit->setMaxLength(e.length);
        // Width is capped at 25 characters: "Bemerkungen" (60) is sized for 25 and "PLZ:" (5) for
        // 6, so long fields do not force a very wide page.
        keepReadable(edit, std::min(e.length, 24) + 1);
        // Stored by field number, so pointEdits returns the texts in field order whatever the
        // display order.
        slwLMEdit[e.field] = edit;
        form->addRow(QString::fromUtf8(e.label), edit);
    }
    slwLMEdit[1]->setToolTip(QStringLiteral("Hinweis:Es werden nur 13 Zeichen auf dem Display angezeigt!!"));
    // Slot 0 gets its own hidden edit outside the form, so all ten slots are filled before
    // pointEdits dereferences each of them.
    slwLMEdit[0] = named<QLineEdit>("slwLMEdit0", slwGroupMV);
    slwLMEdit[0]->hide();
    slwDatum = named<QLineEdit>("slwDatum", slwGroupMV);
    // Disabled, so the date is shown but cannot be typed in; it is sized for 11 characters.
    slwDatum->setEnabled(false);
    keepReadable(slwDatum, 11);
    form->addRow(QStringLiteral("Datum:"), slwDatum);
    v->addLayout(form);

}

void LoadMessWerteUi::buildTypeArea(QWidget *parent)
{
    auto *area = new QTabWidget(parent);
    // Kept so that setupUi can place the tab widget in the top row after this method returns.
    m_typeArea = area;
    area->setObjectName(QStringLiteral("PC_MessTyp"));
    auto *tv = new QWidget(area);
    tv->setObjectName(QStringLiteral("tbMT_Fernseh"));
    area->addTab(tv, QStringLiteral("Fernsehen / Rundfunk"));
    auto *v = new QVBoxLayout(tv);

    rgMasseinheitBox = named<QGroupBox>("rgMasseinheit", QStringLiteral("Masseinheit"), tv);
    // A QButtonGroup is no widget, so it is owned by the page rather than by the box holding its
    // buttons.
    rgMasseinheit = new QButtonGroup(m_page);
    auto *units = new QHBoxLayout(rgMasseinheitBox);
    // Each button's id equals its kUnits index, which selectedUnitIndex and unitText rely on to
    // turn the checked button back into its text.
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(kUnits[i], rgMasseinheitBox);
        r->setObjectName(QStringLiteral("rgMasseinheit%1").arg(i));
        rgMasseinheit->addButton(r, i);
        units->addWidget(r);
    }
    // Starting with the first unit checked means checkedId normally reports 0 to 2 rather than -1.
    rgMasseinheit->button(0)->setChecked(true);
    v->addWidget(rgMasseinheitBox);

    slwGroupKE = named<QGroupBox>("slwGroupKE", QStringLiteral("Name der aktuellen geladenen Kanaleinteilung"), tv);
    auto *ke = new QHBoxLayout(slwGroupKE);
    slwName_KE = named<QLabel>("slwName_KE", QStringLiteral("Datei Name"), slwGroupKE);
    RxSpeedButton12 = hinted(named<QPushButton>("RxSpeedButton12", QStringLiteral("Öffnen"), slwGroupKE),
                             QStringLiteral("Kanaleinteilung für die Messwertaufnahme laden"));
    // Built over m_planGrid and hidden like the point grid; only the plan's file name label is
    // shown.
    slwGridKE = named<StringGrid>("slwGridKE", m_planGrid, slwGroupKE);
    slwGridKE->hide();
    ke->addWidget(slwName_KE, 1);
    ke->addWidget(RxSpeedButton12);
    v->addWidget(slwGroupKE);

    auto *freqGroup = new QGroupBox(QStringLiteral("Frequenz - Auswahl"), tv);
    auto *fv = new QVBoxLayout(freqGroup);
    slwFreqControl = named<QTabWidget>("slwFreqControl", freqGroup);
    // The pages are built without a parent and reparented by addTab; snapshot tells them apart by
    // these stored pointers, not by tab index.
    slwSeiteKanal = buildChannelPage();
    slwSeiteScanFreq = buildScanPage();
    slwSeiteBestFreq = buildFrequencyListPage();
    slwFreqControl->addTab(slwSeiteKanal, QStringLiteral("Kanäle (Namen) auswählen"));
    slwFreqControl->addTab(slwSeiteScanFreq, QStringLiteral("Frequenzbereich scannen"));
    slwFreqControl->addTab(slwSeiteBestFreq, QStringLiteral("Bestimmte Frequenzen wählen"));
    fv->addWidget(slwFreqControl);
    // Stretch 1 lets the frequency group take the tab's spare height below the unit and plan
    // groups.
    v->addWidget(freqGroup, 1);

}

QWidget *LoadMessWerteUi::buildChannelPage()
{
    // No parent here: the caller's addTab takes ownership of the page.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("slwSeiteKanal"));
    auto *g = new QGridLayout(page);

    slwCLkanalNamen = named<CheckListBox>("slwCLkanalNamen", page);
    slwCLkanalNamen->setMinimumWidth(200);
    slwCBalleNamen = named<QCheckBox>("slwCBalleNamen", QStringLiteral("Alle"), page);
    // The channel check list spans rows 0 to 3 of column 0, with its "Alle" box alone in row 4.
    g->addWidget(slwCLkanalNamen, 0, 0, 4, 1);
    g->addWidget(slwCBalleNamen, 4, 0);

    slwGBkanalSpFreq = named<QGroupBox>("slwGBkanalSpFreq", page);
    auto *carriers = new QVBoxLayout(slwGBkanalSpFreq);
    slwCBbildMitte = named<QCheckBox>("slwCBbildMitte", QStringLiteral("Bildträger (Analog) Mittenfrequenz (Digital)"),
                                      slwGBkanalSpFreq);
    slwCBtontraeger = named<QCheckBox>(
        "slwCBtontraeger", QStringLiteral("Tonträger 1 zuschalten (nur bei Analog - Kanal wird er gemesen )"),
        slwGBkanalSpFreq);
    slwCBton2 = named<QCheckBox>("slwCBton2",
                                 QStringLiteral("Tonträger 2 zuschalten (nur bei Analog - Kanal wird er gemesen )"),
                                 slwGBkanalSpFreq);
    carriers->addWidget(slwCBbildMitte);
    carriers->addWidget(slwCBtontraeger);
    carriers->addWidget(slwCBton2);
    g->addWidget(slwGBkanalSpFreq, 0, 1);

    slwCBgesKanal = named<QCheckBox>("slwCBgesKanal", QStringLiteral("gesamten Kanal mit  50 kHz Auflösung"), page);
    auto *note = new QLabel(QStringLiteral("Achtung: Es wird stets durchgehend vom ersten bis \n"
                                           "zum letzten ausgewählten Kanal gescannt."),
                            page);
    g->addWidget(slwCBgesKanal, 1, 1);
    g->addWidget(note, 2, 1);

    slwCBaufloesung = named<QComboBox>("slwCBaufloesung", page);
    slwCBaufloesung->addItems({QStringLiteral("Feiner Auflösung (50 kHz)"),
                               QStringLiteral("Mittlere Auflösung (100 kHz)"),
                               QStringLiteral("Grobe Auflösung  (200 kHz)")});
    // Index -1 leaves no resolution chosen, and the combo is hidden, so channelListSettings
    // reports resolutionIndex -1 unless something else sets it.
    slwCBaufloesung->setCurrentIndex(-1);
    slwCBaufloesung->hide();

    auto *lists = new QGroupBox(QStringLiteral("Kanalliste"), page);
    auto *lh = new QHBoxLayout(lists);
    RxSpeedButton13 = hinted(named<QPushButton>("RxSpeedButton13", QStringLiteral("Speichern"), lists),
                             QStringLiteral("Einstellungen werden abgespeichert"));
    RxSpeedButton17 = hinted(named<QPushButton>("RxSpeedButton17", QStringLiteral("Laden"), lists),
                             QStringLiteral("Kanaleinstellungen aufrufen"));
    slwNameKL = named<QLabel>("slwNameKL", lists);
    lh->addWidget(RxSpeedButton13);
    lh->addWidget(RxSpeedButton17);
    lh->addWidget(slwNameKL, 1);
    g->addWidget(lists, 3, 1);
    // Column 0, the channel list, takes all spare width.
    g->setColumnStretch(0, 1);
    // Spare height goes below the note, not into the groups.
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only row 2 stretches, so together with the top alignment the extra height appears below the
    // note text.
    g->setRowStretch(2, 1);

    // The channel list's popup menu, owned by the page like the point menu.
    slwPopUp = named<QMenu>("slwPopUp", m_page);
    MarkierteKanleAuswhlen1 =
        namedItem(slwPopUp, "MarkierteKanleAuswhlen1", QStringLiteral("Markierte Kanäle  Auswählen"));
    MarkierteKanleNICHTauswhlen1 =
        namedItem(slwPopUp, "MarkierteKanleNICHTauswhlen1", QStringLiteral("Markierte Kanäle NICHT auswählen"));

    return page;
}

QWidget *LoadMessWerteUi::buildFrequencyListPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("slwSeiteBestFreq"));
    auto *g = new QGridLayout(page);
    slwSEfreq = named<SpinEdit>("slwSEfreq", 4, 2150, 0.05, 2, page);
    slwBtnHinzu = named<QPushButton>("slwBtnHinzu", QStringLiteral("Hinzufügen      "), page);
    slwBtnDelete = named<QPushButton>("slwBtnDelete", QStringLiteral("   Löschen"), page);
    slwFreqList = named<QListWidget>("slwFreqList", page);
    // Extended selection lets several frequencies be selected at once with Shift or Ctrl.
    slwFreqList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    slwLoadFL = named<QPushButton>("slwLoadFL", QStringLiteral("Frequenzliste laden"), page);
    slwSaveFL = named<QPushButton>("slwSaveFL", QStringLiteral("Frequenzliste speichern"), page);
    slwNameFQL = named<QLabel>("slwNameFQL", page);
    slwKanalAbgleich = named<QCheckBox>(
        "slwKanalAbgleich", QStringLiteral("Frequenzen mit aktueller geladener Kanaleinteilung abgleichen"), page);
    // Matching against the loaded plan starts switched on, as do the scan page's and the extra
    // scans' matching boxes.
    slwKanalAbgleich->setChecked(true);
    g->addWidget(new QLabel(QStringLiteral("Frequenz [MHz]:"), page), 0, 0);
    g->addWidget(slwSEfreq, 0, 1);
    g->addWidget(slwBtnHinzu, 0, 2);
    g->addWidget(slwBtnDelete, 1, 2);
    // The list spans rows 1 to 4 across columns 0 and 1; the buttons and the file name label stack
    // beside it in column 2.
    g->addWidget(slwFreqList, 1, 0, 4, 2);
    g->addWidget(slwLoadFL, 2, 2);
    g->addWidget(slwSaveFL, 3, 2);
    g->addWidget(slwNameFQL, 4, 2);
    g->addWidget(slwKanalAbgleich, 5, 0, 1, 3);
    return page;
}

QWidget *LoadMessWerteUi::buildScanPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("slwSeiteScanFreq"));
    auto *g = new QGridLayout(page);
    slwScanStart = named<SpinEdit>("slwScanStart", 4, 2150, 0.05, 2, page);
    slwScanEnde = named<SpinEdit>("slwScanEnde", 4.05, 2150, 0.05, 2, page);
    slwScanRaster = named<SpinEdit>("slwScanRaster", 0.05, 12, 0.05, 2, page);
    slwKanalAbgleichScan = named<QCheckBox>(
        "slwKanalAbgleichScan", QStringLiteral("Frequenzen mit aktueller geladener Kanaleinteilung abgleichen"), page);
    // Checked by default like slwKanalAbgleich, so a new order matches scan frequencies with the
    // loaded plan.
    slwKanalAbgleichScan->setChecked(true);
    // "Frequenzbereich von [start] bis [end] MHz / im Abstand von [raster] MHz scannen"
    const auto label = [page](const QString &text) { return new QLabel(text, page); };
    g->addWidget(label(QStringLiteral("Frequenzbereich von")), 0, 0);
    g->addWidget(slwScanStart, 0, 1);
    g->addWidget(label(QStringLiteral("bis")), 0, 2);
    g->addWidget(slwScanEnde, 0, 3);
    g->addWidget(label(QStringLiteral(" MHz")), 0, 4);
    g->addWidget(label(QStringLiteral("im Abstand von ")), 1, 0);
    g->addWidget(slwScanRaster, 1, 1);
    // The raster's unit and "scannen" share one row spanning columns 2 to 4, so they sit right
    // after the raster edit.
    auto *rasterUnit = new QHBoxLayout;
    rasterUnit->addWidget(label(QStringLiteral(" MHz")));
    rasterUnit->addWidget(label(QStringLiteral("scannen")));
    rasterUnit->addStretch(1);
    g->addLayout(rasterUnit, 1, 2, 1, 3);
    g->addWidget(slwKanalAbgleichScan, 2, 0, 1, 5);
    // A common minimum width keeps the three number edits the same size.
    for (SpinEdit *e : {slwScanStart, slwScanEnde, slwScanRaster}) {
        e->setMinimumWidth(110);
    }
    // The empty column 5 and row 3 take all spare space, keeping the controls packed at the top
    // left.
    g->setColumnStretch(5, 1);
    g->setRowStretch(3, 1);
    return page;
}

void LoadMessWerteUi::buildRunGroup(QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("Messvorgang"), parent);
    m_runGroup = group;
    group->setObjectName(QStringLiteral("slwGroupMessvorgang"));
    auto *h = new QHBoxLayout(group);
    auto *v = new QVBoxLayout;
    h->addLayout(v, 1);
    slwBtnStartMess = named<QPushButton>("slwBtnStartMess", QStringLiteral("Start Messauftrag"), group);
    // The start button is made to stand out with a bold font and a taller minimum height.
    QFont f = slwBtnStartMess->font();
    f.setBold(true);
    slwBtnStartMess->setFont(f);
    slwBtnStartMess->setMinimumHeight(32);
    auto *driveRow = new QHBoxLayout;
    slwDriveCombo = named<DriveCombo>("slwDriveCombo", group);
    driveRow->addWidget(new QLabel(QStringLiteral("MMC-Card Laufwerk auswählen:"), group));
    driveRow->addWidget(slwDriveCombo, 1);
    VrScanner1 = named<ScannerLights>("VrScanner1", 15, 20, group);
    VrScanner1->setFixedHeight(18);
    slwLabelProgress = named<QLabel>("slwLabelProgress", group);
    // A fixed width keeps the layout from shifting as the progress text changes.
    slwLabelProgress->setFixedWidth(250);
    v->addWidget(slwBtnStartMess);
    v->addLayout(driveRow);
    v->addWidget(VrScanner1);
    v->addWidget(slwLabelProgress);
    v->addStretch(1);

    auto *extra = new QGroupBox(QStringLiteral("Zusätzliche Messwertdateien anlegen"), group);
    auto *eg = new QGridLayout(extra);
    // Each entry points at the member it fills, so the loop below creates the three spin boxes and
    // stores each into slwSpin_SAT, slwSpin_BK or slwSpin_Alles.
    const struct { QSpinBox **spin; const char *name; const char *label; } scans[] = {
        {&slwSpin_SAT, "slwSpin_SAT", "SAT-Scans (950 MHz -2150 MHz) mit 50 kHz Raster"},
        {&slwSpin_BK, "slwSpin_BK", "BK - Scans (4 MHz - 862MHz) mit 50 kHz Raster"},
        {&slwSpin_Alles, "slwSpin_Alles", "Ges. - Scans (4 MHz -2150 MHz) mit 50 kHz Raster"},
    };
    int row = 0;
    for (const auto &s : scans) {
        auto *spin = new QSpinBox(extra);
        spin->setObjectName(QLatin1String(s.name));
        // Each count of extra scan files can be 0 to 9999.
        spin->setRange(0, 9999);
        *s.spin = spin;
        eg->addWidget(spin, row, 0);
        eg->addWidget(new QLabel(QStringLiteral("x"), extra), row, 1);
        eg->addWidget(new QLabel(QString::fromUtf8(s.label), extra), row, 2);
        ++row;
    }
    slwAbgleichSonderScan = named<QCheckBox>(
        "slwAbgleichSonderScan", QStringLiteral("Scans mit aktueller geladener Kanaleinteilung abgleichen"), extra);
    slwAbgleichSonderScan->setChecked(true);
    eg->addWidget(slwAbgleichSonderScan, row, 0, 1, 3);
    slwSonderFiles = named<QListWidget>("slwSonderFiles", extra);
    slwSonderFiles->setFixedWidth(1);
    // After the loop `row` is 3, so the list spans rows 0 to 3: the three scan rows and the
    // matching box.
    eg->addWidget(slwSonderFiles, 0, 3, row + 1, 1);
    // Column 2, the scan descriptions, takes spare width.
    eg->setColumnStretch(2, 1);
    h->addWidget(extra, 1);

}

int LoadMessWerteUi::selectedUnitIndex() const
{
    // checkedId is -1 when no button is checked; std::max maps that to 0, the first unit.
    return std::max(0, rgMasseinheit->checkedId());
}

QStringList LoadMessWerteUi::pointEdits() const
{
    QStringList out;
    // All ten slots in index order, so the hidden field 0 comes first and the list always has ten
    // entries.
    for (const QLineEdit *e : slwLMEdit) {
        out << e->text();
    }
    return out;
}

QStringList LoadMessWerteUi::frequencies() const
{
    QStringList out;
    // The texts in the list's current order, whatever the selection.
    for (int i = 0; i < slwFreqList->count(); ++i) {
        out << slwFreqList->item(i)->text();
    }
    return out;
}

OrderLists::ChannelListSettings LoadMessWerteUi::channelListSettings() const
{
    OrderLists::ChannelListSettings s;
    s.unitIndex = selectedUnitIndex();
    s.pictureOrCentre = slwCBbildMitte->isChecked();
    s.sound1 = slwCBtontraeger->isChecked();
    s.sound2 = slwCBton2->isChecked();
    s.wholeChannels = slwCBgesKanal->isChecked();
    // May be -1, since setup leaves the hidden combo with nothing chosen.
    s.resolutionIndex = slwCBaufloesung->currentIndex();
    return s;
}

OrderLists::ScanRange LoadMessWerteUi::scanRange() const
{
    // Numeric values in start, end, raster order; snapshot takes the same edits' texts instead.
    return {slwScanStart->value(), slwScanEnde->value(), slwScanRaster->value()};
}

OrderSnapshot LoadMessWerteUi::snapshot() const
{
    OrderSnapshot s;
    s.driveText = slwDriveCombo->currentText();
    // The point texts and their check marks are read separately; both come from the same check
    // list.
    s.pointItems = slwCListMP->itemTexts();
    s.pointChecked = slwCListMP->checkMarks();
    // The grid rows are read from the TextGrid itself rather than through the hidden StringGrid.
    s.pointRows = m_pointGrid->rows();
    s.manualPoint = pointEdits();
    s.date = slwDatum->text();
    // Stored as the unit's text, not its index, via the clamped lookup.
    s.unit = unitText(selectedUnitIndex());
    s.planName = slwName_KE->text();
    s.planRows = m_planGrid->rows();
    s.channelItems = slwCLkanalNamen->itemTexts();
    s.channelChecked = slwCLkanalNamen->checkMarks();
    QWidget *page = slwFreqControl->currentWidget();
    // Compared by page pointer; any other current widget, null included, counts as the channel
    // page.
    s.page = page == slwSeiteBestFreq   ? OrderSnapshot::FrequencyPage::FrequencyList
             : page == slwSeiteScanFreq ? OrderSnapshot::FrequencyPage::Scan
                                        : OrderSnapshot::FrequencyPage::Channels;
    s.pictureOrCentre = slwCBbildMitte->isChecked();
    s.sound1 = slwCBtontraeger->isChecked();
    s.sound2 = slwCBton2->isChecked();
    s.wholeChannels = slwCBgesKanal->isChecked();
    s.frequencyList = frequencies();
    s.matchFrequencyList = slwKanalAbgleich->isChecked();
    // The scan values are stored as the edits show them, not as the numbers scanRange returns.
    s.scanStart = slwScanStart->text();
    s.scanEnd = slwScanEnde->text();
    s.scanRaster = slwScanRaster->text();
    s.matchScan = slwKanalAbgleichScan->isChecked();
    s.satScans = slwSpin_SAT->value();
    s.cableScans = slwSpin_BK->value();
    s.totalScans = slwSpin_Alles->value();
    s.matchExtraScans = slwAbgleichSonderScan->isChecked();
    return s;
}
