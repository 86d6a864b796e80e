#include "orders/TPageLoadMessWerte.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/GermanFormat.h"
#include "common/GridTextFile.h"
#include "common/Prompter.h"
#include "common/TextGrid.h"
#include "orders/core/OrderLists.h"
#include "orders/core/Unit_Laufwerke.h"
#include "points/core/TLMRS232.h"
#include "points/core/Unit_Messpunktverwaltung.h"
#include "ui/Frame.h"
#include "ui/CheckListBox.h"
#include "ui/DriveCombo.h"
#include "ui/FrameRegistry.h"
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
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kUnits[] = {QStringLiteral("dbµV"), QStringLiteral("dbmV"), QStringLiteral("dbµV/m")};

class OrderWorker : public QThread
{
public:
    OrderWorker(OrderSnapshot order, const std::atomic<bool> *cancel, OrderBuilder::Result *result,
                QObject *parent)
        : QThread(parent), m_order(std::move(order)), m_cancel(cancel), m_result(result)
    {
        setObjectName(QStringLiteral("threadErstellMWD"));
    }

protected:
    // threadErstellMWDExecute
    void run() override { *m_result = OrderBuilder::BuildOrder(m_order, m_cancel); }

private:
    OrderSnapshot m_order;
    const std::atomic<bool> *m_cancel;
    OrderBuilder::Result *m_result;
};

QPushButton *button(const char *name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) {
        b->setToolTip(hint);
    }
    return b;
}

QCheckBox *checkBox(const char *name, const QString &text, bool checked, QWidget *parent)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(checked);
    return c;
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        out << list->item(i)->text();
    }
    return out;
}

[[maybe_unused]] const bool registered = FrameRegistry::addPage(
    QStringLiteral("tbLoadMessWerte"), [](Frame &frame) { return new TPageLoadMessWerte(frame); });

} // namespace

TPageLoadMessWerte::TPageLoadMessWerte(Frame &frame, QWidget *parent)
    : PageBase(QStringLiteral("tbLoadMessWerte"), QStringLiteral("Messwerte mit LVX 22 MMC aufnehmen"), parent),
      m_services(frame)
{
    m_gridMP = new TextGrid(10, 1, this);
    m_gridKE = new TextGrid(TKE::PlanColumns, 1, this);
    m_unlockTimer = new QTimer(this);
    m_unlockTimer->setSingleShot(true);

    // Top to bottom: the measurement points beside the measurement type area,
    // then the run group across the page.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    rows->addLayout(top, 1);
    scroll->setWidget(content);
    body()->addWidget(scroll);

    buildPointGroup(content);
    buildTypeArea(content);
    buildRunGroup(content);
    top->addWidget(slwGroupMV, 2);
    top->addWidget(findChild<QTabWidget *>(QStringLiteral("PC_MessTyp")), 3);
    rows->addWidget(findChild<QGroupBox *>(QStringLiteral("slwGroupMessvorgang")));
}

TPageLoadMessWerte::~TPageLoadMessWerte()
{
    terminateWorker();
}

void TPageLoadMessWerte::buildPointGroup(QWidget *parent)
{
    slwGroupMV = new QGroupBox(QStringLiteral("Messpunktauswahl"), parent);
    slwGroupMV->setObjectName(QStringLiteral("slwGroupMV"));
    auto *v = new QVBoxLayout(slwGroupMV);

    auto *top = new QHBoxLayout;
    auto *open = button("RxSpeedButton10", QStringLiteral("Öffnen"), QStringLiteral("Messpunkt auswählen "), slwGroupMV);
    slwMessDateiName = new QLabel(QStringLiteral("Datei Name"), slwGroupMV);
    slwMessDateiName->setObjectName(QStringLiteral("slwMessDateiName"));
    top->addWidget(open);
    top->addWidget(slwMessDateiName, 1);
    v->addLayout(top);

    slwCListMP = new CheckListBox(slwGroupMV);
    slwCListMP->setObjectName(QStringLiteral("slwCListMP"));
    slwCListMP->setMinimumHeight(120);
    slwCBallMP = checkBox("slwCBallMP", QStringLiteral("Alle wählen"), false, slwGroupMV);
    slwGridMP = new StringGrid(m_gridMP, slwGroupMV);
    slwGridMP->setObjectName(QStringLiteral("slwGridMP"));
    slwGridMP->hide();
    v->addWidget(slwCListMP, 1);
    v->addWidget(slwCBallMP);

    slwPopMesspoint = new QMenu(this);
    slwPopMesspoint->setObjectName(QStringLiteral("slwPopMesspoint"));
    QAction *check = slwPopMesspoint->addAction(QStringLiteral("Markierte Messpunkte auswählen"));
    check->setObjectName(QStringLiteral("MarkierteKanleauswhlen3"));
    QAction *uncheck = slwPopMesspoint->addAction(QStringLiteral("Markierte Messpunkte NICHT auswählen"));
    uncheck->setObjectName(QStringLiteral("MarkierteKanleNICHTauswhlen3"));

    // The detail edits of one point, with their labels and lengths.
    slwLMEdit.resize(10);
    const struct { int field; const char *label; int length; } edits[] = {
        {1, "Messpunktname", 20}, {8, "Bearbeiter:  Vorname", 30}, {9, "Nachname", 30},
        {2, "Strasse", 30},       {3, "Nr.", 5},                   {4, "Wohng. Nr.:", 5},
        {5, "PLZ:", 5},           {6, "Ort", 30},                  {7, "Bemerkungen", 60},
    };
    auto *form = new QFormLayout;
    for (const auto &e : edits) {
        auto *edit = new QLineEdit(slwGroupMV);
        edit->setObjectName(QStringLiteral("slwLMEdit%1").arg(e.field));
        edit->setMaxLength(e.length);
        slwLMEdit[e.field] = edit;
        form->addRow(QString::fromUtf8(e.label), edit);
    }
    slwLMEdit[1]->setToolTip(QStringLiteral("Hinweis:Es werden nur 13 Zeichen auf dem Display angezeigt!!"));
    slwLMEdit[0] = new QLineEdit(slwGroupMV);
    slwLMEdit[0]->setObjectName(QStringLiteral("slwLMEdit0"));
    slwLMEdit[0]->hide();
    slwDatum = new QLineEdit(slwGroupMV);
    slwDatum->setObjectName(QStringLiteral("slwDatum"));
    slwDatum->setEnabled(false);
    form->addRow(QStringLiteral("Datum:"), slwDatum);
    v->addLayout(form);

    connect(open, &QPushButton::clicked, this, &TPageLoadMessWerte::RxSpeedButton10Click);
    connect(slwGridMP, &StringGrid::cellSelected, this, &TPageLoadMessWerte::slwGridMPSelectCell);
    connect(slwCListMP, &QListWidget::itemClicked, this, [this] { slwCListMPClick(); });
    connect(slwCBallMP, &QCheckBox::toggled, this, &TPageLoadMessWerte::slwCBallMPChange);
    connect(check, &QAction::triggered, this, &TPageLoadMessWerte::MarkierteKanleauswhlen3Click);
    connect(uncheck, &QAction::triggered, this, &TPageLoadMessWerte::MarkierteKanleNICHTauswhlen3Click);
    connect(slwCListMP, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { slwPopMesspoint->popup(slwCListMP->viewport()->mapToGlobal(p)); });
}

void TPageLoadMessWerte::buildTypeArea(QWidget *parent)
{
    auto *area = new QTabWidget(parent);
    area->setObjectName(QStringLiteral("PC_MessTyp"));
    auto *tv = new QWidget(area);
    tv->setObjectName(QStringLiteral("tbMT_Fernseh"));
    area->addTab(tv, QStringLiteral("Fernsehen / Rundfunk"));
    auto *v = new QVBoxLayout(tv);

    rgMasseinheitBox = new QGroupBox(QStringLiteral("Masseinheit"), tv);
    rgMasseinheitBox->setObjectName(QStringLiteral("rgMasseinheit"));
    rgMasseinheit = new QButtonGroup(this);
    auto *units = new QHBoxLayout(rgMasseinheitBox);
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(kUnits[i], rgMasseinheitBox);
        r->setObjectName(QStringLiteral("rgMasseinheit%1").arg(i));
        rgMasseinheit->addButton(r, i);
        units->addWidget(r);
    }
    rgMasseinheit->button(0)->setChecked(true);
    v->addWidget(rgMasseinheitBox);

    slwGroupKE = new QGroupBox(QStringLiteral("Name der aktuellen geladenen Kanaleinteilung"), tv);
    slwGroupKE->setObjectName(QStringLiteral("slwGroupKE"));
    auto *ke = new QHBoxLayout(slwGroupKE);
    slwName_KE = new QLabel(QStringLiteral("Datei Name"), slwGroupKE);
    slwName_KE->setObjectName(QStringLiteral("slwName_KE"));
    auto *openPlan = button("RxSpeedButton12", QStringLiteral("Öffnen"),
                            QStringLiteral("Kanaleinteilung für die Messwertaufnahme laden"), slwGroupKE);
    auto *slwGridKE = new StringGrid(m_gridKE, slwGroupKE);
    slwGridKE->setObjectName(QStringLiteral("slwGridKE"));
    slwGridKE->hide();
    ke->addWidget(slwName_KE, 1);
    ke->addWidget(openPlan);
    v->addWidget(slwGroupKE);

    auto *freqGroup = new QGroupBox(QStringLiteral("Frequenz - Auswahl"), tv);
    auto *fv = new QVBoxLayout(freqGroup);
    slwFreqControl = new QTabWidget(freqGroup);
    slwFreqControl->setObjectName(QStringLiteral("slwFreqControl"));
    slwSeiteKanal = buildChannelPage();
    slwSeiteScanFreq = buildScanPage();
    slwSeiteBestFreq = buildFrequencyListPage();
    slwFreqControl->addTab(slwSeiteKanal, QStringLiteral("Kanäle (Namen) auswählen"));
    slwFreqControl->addTab(slwSeiteScanFreq, QStringLiteral("Frequenzbereich scannen"));
    slwFreqControl->addTab(slwSeiteBestFreq, QStringLiteral("Bestimmte Frequenzen wählen"));
    fv->addWidget(slwFreqControl);
    v->addWidget(freqGroup, 1);

    connect(openPlan, &QPushButton::clicked, this, &TPageLoadMessWerte::RxSpeedButton12Click);
}

QWidget *TPageLoadMessWerte::buildChannelPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("slwSeiteKanal"));
    auto *g = new QGridLayout(page);

    slwCLkanalNamen = new CheckListBox(page);
    slwCLkanalNamen->setObjectName(QStringLiteral("slwCLkanalNamen"));
    slwCLkanalNamen->setMinimumWidth(200);
    // slwCLkanalNamenDrawItem: analog light blue with black text, digital
    // light red with white text, other kinds as the list draws them.
    slwCLkanalNamen->setColourRule([this](int item) -> std::optional<CheckListBox::ItemColours> {
        const QString kind = m_gridKE->cell(TKE::ColKind, item + 1);
        if (kind == QLatin1String("A")) {
            return CheckListBox::ItemColours{QColor::fromRgb(TKE::kAnalogColour), Qt::black};
        }
        if (kind == QLatin1String("D")) {
            return CheckListBox::ItemColours{QColor::fromRgb(TKE::kDigitalColour), Qt::white};
        }
        return std::nullopt;
    });
    slwCBalleNamen = checkBox("slwCBalleNamen", QStringLiteral("Alle"), false, page);
    g->addWidget(slwCLkanalNamen, 0, 0, 4, 1);
    g->addWidget(slwCBalleNamen, 4, 0);

    slwGBkanalSpFreq = new QGroupBox(page);
    slwGBkanalSpFreq->setObjectName(QStringLiteral("slwGBkanalSpFreq"));
    auto *carriers = new QVBoxLayout(slwGBkanalSpFreq);
    slwCBbildMitte = checkBox("slwCBbildMitte", QStringLiteral("Bildträger (Analog) Mittenfrequenz (Digital)"), false,
                              slwGBkanalSpFreq);
    slwCBtontraeger = checkBox("slwCBtontraeger",
                               QStringLiteral("Tonträger 1 zuschalten (nur bei Analog - Kanal wird er gemesen )"),
                               false, slwGBkanalSpFreq);
    slwCBton2 = checkBox("slwCBton2", QStringLiteral("Tonträger 2 zuschalten (nur bei Analog - Kanal wird er gemesen )"),
                         false, slwGBkanalSpFreq);
    carriers->addWidget(slwCBbildMitte);
    carriers->addWidget(slwCBtontraeger);
    carriers->addWidget(slwCBton2);
    g->addWidget(slwGBkanalSpFreq, 0, 1);

    slwCBgesKanal = checkBox("slwCBgesKanal", QStringLiteral("gesamten Kanal mit  50 kHz Auflösung"), false, page);
    auto *note = new QLabel(QStringLiteral("Achtung: Es wird stets durchgehend vom ersten bis \n"
                                           "zum letzten ausgewählten Kanal gescannt."),
                            page);
    g->addWidget(slwCBgesKanal, 1, 1);
    g->addWidget(note, 2, 1);

    slwCBaufloesung = new QComboBox(page);
    slwCBaufloesung->setObjectName(QStringLiteral("slwCBaufloesung"));
    slwCBaufloesung->addItems({QStringLiteral("Feiner Auflösung (50 kHz)"), QStringLiteral("Mittlere Auflösung (100 kHz)"),
                               QStringLiteral("Grobe Auflösung  (200 kHz)")});
    slwCBaufloesung->setCurrentIndex(-1);
    slwCBaufloesung->hide();

    auto *lists = new QGroupBox(QStringLiteral("Kanalliste"), page);
    auto *lh = new QHBoxLayout(lists);
    auto *save = button("RxSpeedButton13", QStringLiteral("Speichern"),
                        QStringLiteral("Einstellungen werden abgespeichert"), lists);
    auto *load = button("RxSpeedButton17", QStringLiteral("Laden"), QStringLiteral("Kanaleinstellungen aufrufen"), lists);
    slwNameKL = new QLabel(lists);
    slwNameKL->setObjectName(QStringLiteral("slwNameKL"));
    lh->addWidget(save);
    lh->addWidget(load);
    lh->addWidget(slwNameKL, 1);
    g->addWidget(lists, 3, 1);
    g->setColumnStretch(0, 1);
    // Spare height goes below the note, not into the groups.
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    g->setRowStretch(2, 1);

    slwPopUp = new QMenu(this);
    slwPopUp->setObjectName(QStringLiteral("slwPopUp"));
    QAction *check = slwPopUp->addAction(QStringLiteral("Markierte Kanäle  Auswählen"));
    check->setObjectName(QStringLiteral("MarkierteKanleAuswhlen1"));
    QAction *uncheck = slwPopUp->addAction(QStringLiteral("Markierte Kanäle NICHT auswählen"));
    uncheck->setObjectName(QStringLiteral("MarkierteKanleNICHTauswhlen1"));

    connect(slwCBalleNamen, &QCheckBox::toggled, this, &TPageLoadMessWerte::slwCBalleNamenChange);
    connect(slwCLkanalNamen, &QListWidget::itemChanged, this, [this] { slwCLkanalNamenClickCheck(); });
    connect(check, &QAction::triggered, this, &TPageLoadMessWerte::MarkierteKanleAuswhlen1Click);
    connect(uncheck, &QAction::triggered, this, &TPageLoadMessWerte::MarkierteKanleNICHTauswhlen1Click);
    connect(slwCLkanalNamen, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { slwPopUp->popup(slwCLkanalNamen->viewport()->mapToGlobal(p)); });
    connect(slwCBgesKanal, &QCheckBox::toggled, this, &TPageLoadMessWerte::slwCBgesKanalChange);
    connect(save, &QPushButton::clicked, this, &TPageLoadMessWerte::RxSpeedButton13Click);
    connect(load, &QPushButton::clicked, this, &TPageLoadMessWerte::RxSpeedButton17Click);
    return page;
}

QWidget *TPageLoadMessWerte::buildFrequencyListPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("slwSeiteBestFreq"));
    auto *g = new QGridLayout(page);
    slwSEfreq = new SpinEdit(4, 2150, 0.05, 2, page);
    slwSEfreq->setObjectName(QStringLiteral("slwSEfreq"));
    auto *add = button("slwBtnHinzu", QStringLiteral("Hinzufügen      "), QString(), page);
    auto *del = button("slwBtnDelete", QStringLiteral("   Löschen"), QString(), page);
    slwFreqList = new QListWidget(page);
    slwFreqList->setObjectName(QStringLiteral("slwFreqList"));
    slwFreqList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *load = button("slwLoadFL", QStringLiteral("Frequenzliste laden"), QString(), page);
    auto *save = button("slwSaveFL", QStringLiteral("Frequenzliste speichern"), QString(), page);
    slwNameFQL = new QLabel(page);
    slwNameFQL->setObjectName(QStringLiteral("slwNameFQL"));
    slwKanalAbgleich = checkBox("slwKanalAbgleich",
                                QStringLiteral("Frequenzen mit aktueller geladener Kanaleinteilung abgleichen"), true, page);
    g->addWidget(new QLabel(QStringLiteral("Frequenz [MHz]:"), page), 0, 0);
    g->addWidget(slwSEfreq, 0, 1);
    g->addWidget(add, 0, 2);
    g->addWidget(del, 1, 2);
    g->addWidget(slwFreqList, 1, 0, 4, 2);
    g->addWidget(load, 2, 2);
    g->addWidget(save, 3, 2);
    g->addWidget(slwNameFQL, 4, 2);
    g->addWidget(slwKanalAbgleich, 5, 0, 1, 3);
    connect(add, &QPushButton::clicked, this, &TPageLoadMessWerte::slwBtnHinzuClick);
    connect(del, &QPushButton::clicked, this, &TPageLoadMessWerte::slwBtnDeleteClick);
    connect(load, &QPushButton::clicked, this, &TPageLoadMessWerte::slwLoadFLClick);
    connect(save, &QPushButton::clicked, this, &TPageLoadMessWerte::slwSaveFLClick);
    return page;
}

QWidget *TPageLoadMessWerte::buildScanPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("slwSeiteScanFreq"));
    auto *g = new QGridLayout(page);
    slwScanStart = new SpinEdit(4, 2150, 0.05, 2, page);
    slwScanStart->setObjectName(QStringLiteral("slwScanStart"));
    slwScanEnde = new SpinEdit(4.05, 2150, 0.05, 2, page);
    slwScanEnde->setObjectName(QStringLiteral("slwScanEnde"));
    slwScanRaster = new SpinEdit(0.05, 12, 0.05, 2, page);
    slwScanRaster->setObjectName(QStringLiteral("slwScanRaster"));
    slwKanalAbgleichScan = checkBox("slwKanalAbgleichScan",
                                    QStringLiteral("Frequenzen mit aktueller geladener Kanaleinteilung abgleichen"), true,
                                    page);
    // "Frequenzbereich von [start] bis [end] MHz / im Abstand von [raster] MHz scannen"
    const auto label = [page](const QString &text) { return new QLabel(text, page); };
    g->addWidget(label(QStringLiteral("Frequenzbereich von")), 0, 0);
    g->addWidget(slwScanStart, 0, 1);
    g->addWidget(label(QStringLiteral("bis")), 0, 2);
    g->addWidget(slwScanEnde, 0, 3);
    g->addWidget(label(QStringLiteral(" MHz")), 0, 4);
    g->addWidget(label(QStringLiteral("im Abstand von ")), 1, 0);
    g->addWidget(slwScanRaster, 1, 1);
    auto *rasterUnit = new QHBoxLayout;
    rasterUnit->addWidget(label(QStringLiteral(" MHz")));
    rasterUnit->addWidget(label(QStringLiteral("scannen")));
    rasterUnit->addStretch(1);
    g->addLayout(rasterUnit, 1, 2, 1, 3);
    g->addWidget(slwKanalAbgleichScan, 2, 0, 1, 5);
    for (SpinEdit *e : {slwScanStart, slwScanEnde, slwScanRaster}) {
        e->setMinimumWidth(110);
    }
    g->setColumnStretch(5, 1);
    g->setRowStretch(3, 1);
    connect(slwScanStart, &QAbstractSpinBox::editingFinished, this, &TPageLoadMessWerte::slwScanStartExit);
    connect(slwScanEnde, &QAbstractSpinBox::editingFinished, this, &TPageLoadMessWerte::slwScanEndeExit);
    connect(slwScanRaster, &QAbstractSpinBox::editingFinished, this, &TPageLoadMessWerte::slwScanRasterExit);
    connect(slwKanalAbgleichScan, &QCheckBox::toggled, this, &TPageLoadMessWerte::slwCBgesKanalChange);
    return page;
}

void TPageLoadMessWerte::buildRunGroup(QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("Messvorgang"), parent);
    group->setObjectName(QStringLiteral("slwGroupMessvorgang"));
    auto *h = new QHBoxLayout(group);
    auto *v = new QVBoxLayout;
    h->addLayout(v, 1);
    slwBtnStartMess = button("slwBtnStartMess", QStringLiteral("Start Messauftrag"), QString(), group);
    QFont f = slwBtnStartMess->font();
    f.setBold(true);
    slwBtnStartMess->setFont(f);
    slwBtnStartMess->setMinimumHeight(32);
    auto *driveRow = new QHBoxLayout;
    slwDriveCombo = new DriveCombo(group);
    slwDriveCombo->setObjectName(QStringLiteral("slwDriveCombo"));
    driveRow->addWidget(new QLabel(QStringLiteral("MMC-Card Laufwerk auswählen:"), group));
    driveRow->addWidget(slwDriveCombo, 1);
    VrScanner1 = new ScannerLights(15, 20, group);
    VrScanner1->setObjectName(QStringLiteral("VrScanner1"));
    VrScanner1->setFixedHeight(18);
    slwLabelProgress = new QLabel(group);
    slwLabelProgress->setObjectName(QStringLiteral("slwLabelProgress"));
    v->addWidget(slwBtnStartMess);
    v->addLayout(driveRow);
    v->addWidget(VrScanner1);
    v->addWidget(slwLabelProgress);
    v->addStretch(1);

    auto *extra = new QGroupBox(QStringLiteral("Zusätzliche Messwertdateien anlegen"), group);
    auto *eg = new QGridLayout(extra);
    const struct { QSpinBox **spin; const char *name; const char *label; } scans[] = {
        {&slwSpin_SAT, "slwSpin_SAT", "SAT-Scans (950 MHz -2150 MHz) mit 50 kHz Raster"},
        {&slwSpin_BK, "slwSpin_BK", "BK - Scans (4 MHz - 862MHz) mit 50 kHz Raster"},
        {&slwSpin_Alles, "slwSpin_Alles", "Ges. - Scans (4 MHz -2150 MHz) mit 50 kHz Raster"},
    };
    int row = 0;
    for (const auto &s : scans) {
        auto *spin = new QSpinBox(extra);
        spin->setObjectName(QLatin1String(s.name));
        spin->setRange(0, 9999);
        *s.spin = spin;
        eg->addWidget(spin, row, 0);
        eg->addWidget(new QLabel(QStringLiteral("x"), extra), row, 1);
        eg->addWidget(new QLabel(QString::fromUtf8(s.label), extra), row, 2);
        ++row;
    }
    slwAbgleichSonderScan = checkBox("slwAbgleichSonderScan",
                                     QStringLiteral("Scans mit aktueller geladener Kanaleinteilung abgleichen"), true, extra);
    eg->addWidget(slwAbgleichSonderScan, row, 0, 1, 3);
    slwSonderFiles = new QListWidget(extra);
    slwSonderFiles->setObjectName(QStringLiteral("slwSonderFiles"));
    slwSonderFiles->setFixedWidth(1);
    eg->addWidget(slwSonderFiles, 0, 3, row + 1, 1);
    eg->setColumnStretch(2, 1);
    h->addWidget(extra, 1);

    connect(slwBtnStartMess, &QPushButton::clicked, this, &TPageLoadMessWerte::slwBtnStartMessClick);
    connect(slwAbgleichSonderScan, &QCheckBox::toggled, this, &TPageLoadMessWerte::slwCBgesKanalChange);
    connect(slwKanalAbgleich, &QCheckBox::toggled, this, &TPageLoadMessWerte::slwCBgesKanalChange);
    connect(m_unlockTimer, &QTimer::timeout, this, [this] {
        unlock(m_result == OrderBuilder::Result::Finished ? QStringLiteral("Neuer Auftrag: Fertig")
                                                          : QStringLiteral("Neuer Auftrag: Abbruch"));
    });
}

void TPageLoadMessWerte::frameCreated()
{
    TMV::NewList(*m_gridMP);
    m_pointListPath.clear();
    slwCLkanalNamen->clear();
    setLabelProgress(QStringLiteral("Neuer Auftrag: Warte"));
    slwFreqControl->setCurrentWidget(slwSeiteKanal);
    connect(&m_services, &Frame::pointListSaved, this, &TPageLoadMessWerte::reloadPointList,
            Qt::UniqueConnection);
}

void TPageLoadMessWerte::pageShown()
{
    slwDriveCombo->refresh();
}

void TPageLoadMessWerte::setOrderDate(const QDate &date)
{
    slwDatum->setText(GermanFormat::shortDate(date));
}

void TPageLoadMessWerte::setLabelProgress(const QString &text)
{
    slwLabelProgress->setText(text);
    slwLabelProgress->setFixedWidth(250);
}

// ---- Measurement points ----

void TPageLoadMessWerte::fillPointItems()
{
    const QSignalBlocker block(slwCBallMP);
    QStringList names;
    for (int r = 1; r < m_gridMP->rowCount(); ++r) {
        names << m_gridMP->cell(1, r);
    }
    slwCListMP->setItems(names);
    slwCBallMP->setChecked(false);
}

void TPageLoadMessWerte::RxSpeedButton10Click()
{
    QString label = slwMessDateiName->text();
    if (TMV::OpenList(m_services.openDialog(), AppPaths::programFolder(), label, *m_gridMP)) {
        slwMessDateiName->setText(label);
        fillPointItems();
        // Only a list that was loaded is the page's list: after a cancel or a
        // missing file the page still shows the old one, and saving that one
        // on the list page must still reload it here.
        m_pointListPath = m_services.openDialog().fileName;
    }
    slwMessDateiName->setFont(QFont(QStringLiteral("Papyrus"), 10));
}

void TPageLoadMessWerte::reloadPointList(const QString &path)
{
    if (path.isEmpty() || path != m_pointListPath) {
        return;
    }
    TextGrid loaded(10, 1);
    if (!GridTextFile::load(path, loaded)) {
        return;
    }
    QVector<QStringList> rows;
    for (int r = 0; r < loaded.rowCount(); ++r) {
        rows << loaded.rowCells(r);
    }
    m_gridMP->assign(rows, loaded.colCount());
    m_gridMP->setFixedRows(m_gridMP->rowCount() > 1 ? 1 : 0);
    fillPointItems();
}

void TPageLoadMessWerte::showPointEntry(int row)
{
    QStringList edits;
    for (QLineEdit *e : slwLMEdit) {
        edits << e->text();
    }
    if (TLMRS232::ShowOrderEntry(*m_gridMP, row, edits)) {
        for (int i = 0; i < 10; ++i) {
            slwLMEdit[i]->setText(edits.value(i));
        }
    }
}

void TPageLoadMessWerte::slwGridMPSelectCell(int, int row)
{
    showPointEntry(row);
}

void TPageLoadMessWerte::slwCListMPClick()
{
    for (int i = 0; i < slwCListMP->count(); ++i) {
        if (slwCListMP->item(i)->isSelected()) {
            showPointEntry(i + 1);
            return;
        }
    }
}

void TPageLoadMessWerte::slwCBallMPChange()
{
    slwCListMP->setAllChecked(slwCBallMP->isChecked());
}

void TPageLoadMessWerte::MarkierteKanleauswhlen3Click()
{
    slwCListMP->setHighlightedChecked(true);
}

void TPageLoadMessWerte::MarkierteKanleNICHTauswhlen3Click()
{
    slwCListMP->setHighlightedChecked(false);
}

// ---- Channels ----

void TPageLoadMessWerte::fillChannelItems(const QStringList &names, const QVector<bool> &checked)
{
    const QSignalBlocker blockAll(slwCBalleNamen);
    slwCLkanalNamen->setItems(names, checked);
    slwCBalleNamen->setChecked(false);
}

void TPageLoadMessWerte::slwCBalleNamenChange()
{
    slwCLkanalNamen->setAllChecked(slwCBalleNamen->isChecked(), QStringLiteral("S1"));
}

void TPageLoadMessWerte::slwCLkanalNamenClickCheck()
{
    for (int i = 0; i < slwCLkanalNamen->count(); ++i) {
        if (slwCLkanalNamen->item(i)->text() != QLatin1String("UKW")) {
            continue;
        }
        QListWidgetItem *next = slwCLkanalNamen->item(i + 1);
        if (slwCLkanalNamen->item(i)->checkState() == Qt::Checked && next && next->checkState() == Qt::Checked) {
            {
                const QSignalBlocker block(slwCLkanalNamen);
                next->setCheckState(Qt::Unchecked);
            }
            Prompter::instance().showMessage(
                QStringLiteral("S1 und UKW können nicht gleichzeitig gescannt werden, da sonst Fehler in der "
                               "graphischen Auswertung geschehen würden !!"));
        }
        return;
    }
}

void TPageLoadMessWerte::MarkierteKanleAuswhlen1Click()
{
    slwCLkanalNamen->setHighlightedChecked(true);
    // Marking "UKW" and "S1" together is a check by the user like any other.
    slwCLkanalNamenClickCheck();
}

void TPageLoadMessWerte::MarkierteKanleNICHTauswhlen1Click()
{
    slwCLkanalNamen->setHighlightedChecked(false);
}

void TPageLoadMessWerte::slwCBgesKanalChange()
{
    const bool enable = !slwCBgesKanal->isChecked();
    slwGBkanalSpFreq->setEnabled(enable);
    for (QCheckBox *c : {slwCBbildMitte, slwCBtontraeger, slwCBton2}) {
        c->setEnabled(enable);
    }
}

void TPageLoadMessWerte::RxSpeedButton12Click()
{
    QString label;
    QStringList items;
    OrderLists::OpenOrderPlan(m_services.openDialog(), AppPaths::programFolder(), m_services.settings(), *m_gridKE,
                              m_planPath, label, items);
    slwName_KE->setText(label);
    fillChannelItems(items);
}

int TPageLoadMessWerte::selectedUnitIndex() const
{
    return std::max(0, rgMasseinheit->checkedId());
}

QString TPageLoadMessWerte::selectedUnit() const
{
    return kUnits[selectedUnitIndex()];
}

void TPageLoadMessWerte::RxSpeedButton13Click()
{
    OrderLists::ChannelListSettings s;
    s.unitIndex = selectedUnitIndex();
    s.pictureOrCentre = slwCBbildMitte->isChecked();
    s.sound1 = slwCBtontraeger->isChecked();
    s.sound2 = slwCBton2->isChecked();
    s.wholeChannels = slwCBgesKanal->isChecked();
    s.resolutionIndex = slwCBaufloesung->currentIndex();
    QString name = slwNameKL->text();
    if (OrderLists::SaveChannelList(m_services.saveDialog(), AppPaths::programFolder(), m_planPath, s,
                                    slwCLkanalNamen->itemTexts(), slwCLkanalNamen->checkMarks(), name)) {
        slwNameKL->setText(name);
    }
}

void TPageLoadMessWerte::RxSpeedButton17Click()
{
    const auto loaded = OrderLists::LoadChannelList(m_services.openDialog(), AppPaths::programFolder(),
                                                    m_services.settings(), *m_gridKE);
    if (!loaded) {
        return;
    }
    slwNameKL->setText(loaded->fileName);
    for (QCheckBox *c : {slwCBbildMitte, slwCBtontraeger, slwCBton2}) {
        c->setEnabled(true);
    }
    if (!loaded->planLoaded) {
        return;
    }
    m_planPath = loaded->planPath;
    slwName_KE->setText(loaded->planLabel);
    fillChannelItems(loaded->planItems);
    if (loaded->unitIndex) {
        if (QAbstractButton *b = rgMasseinheit->button(*loaded->unitIndex)) {
            b->setChecked(true);
        }
    }
    if (loaded->pictureOrCentre) {
        slwCBbildMitte->setChecked(*loaded->pictureOrCentre);
        slwCBtontraeger->setChecked(*loaded->sound1);
        slwCBton2->setChecked(*loaded->sound2);
        slwCBgesKanal->setChecked(*loaded->wholeChannels);
        slwCBgesKanalChange();
    }
    if (loaded->resolutionIndex) {
        slwCBaufloesung->setCurrentIndex(*loaded->resolutionIndex >= slwCBaufloesung->count() ? -1
                                                                                               : *loaded->resolutionIndex);
    }
    if (loaded->items) {
        fillChannelItems(*loaded->items, *loaded->checked);
    }
}

// ---- Frequency list and scan range ----

void TPageLoadMessWerte::slwBtnHinzuClick()
{
    QStringList list = itemTexts(slwFreqList);
    if (!slwSEfreq->hasValue()) {
        Prompter::instance().showMessage(
            QStringLiteral("Fehler: die 2. Stelle nach dem Komma muss 0 oder 5 sein!! z.B. 20,85"));
        return;
    }
    if (OrderLists::AddFrequency(list, slwSEfreq->text(), slwSEfreq->value())) {
        slwFreqList->clear();
        slwFreqList->addItems(list);
    }
}

void TPageLoadMessWerte::slwBtnDeleteClick()
{
    if (slwFreqList->count() == 0) {
        Prompter::instance().showMessage(QStringLiteral("keine Frequenz vorhanden !!"));
        return;
    }
    qDeleteAll(slwFreqList->selectedItems());
}

void TPageLoadMessWerte::slwLoadFLClick()
{
    QStringList list;
    QString name = slwNameFQL->text();
    if (OrderLists::LoadFrequencyList(m_services.openDialog(), AppPaths::programFolder(), list, name)) {
        slwFreqList->clear();
        slwFreqList->addItems(list);
        slwNameFQL->setText(name);
    }
}

void TPageLoadMessWerte::slwSaveFLClick()
{
    OrderLists::SaveFrequencyList(m_services.saveDialog(), AppPaths::programFolder(), itemTexts(slwFreqList),
                                  slwNameFQL->text());
}

void TPageLoadMessWerte::slwScanStartExit()
{
    if (!slwScanStart->hasValue()) {
        return;
    }
    const auto r = OrderLists::ScanStartLeft({slwScanStart->value(), slwScanEnde->value(), slwScanRaster->value()});
    slwScanEnde->setValue(r.end);
}

void TPageLoadMessWerte::slwScanEndeExit()
{
    if (!slwScanEnde->hasValue()) {
        return;
    }
    const auto r = OrderLists::ScanEndLeft({slwScanStart->value(), slwScanEnde->value(), slwScanRaster->value()});
    slwScanStart->setValue(r.start);
}

void TPageLoadMessWerte::slwScanRasterExit()
{
    const auto r = OrderLists::ScanRasterLeft({slwScanStart->value(), slwScanEnde->value(), slwScanRaster->value()});
    slwScanEnde->setValue(r.end);
}

// ---- The order ----

OrderSnapshot TPageLoadMessWerte::takeSnapshot() const
{
    OrderSnapshot s;
    s.driveText = slwDriveCombo->currentText();
    s.pointItems = slwCListMP->itemTexts();
    s.pointChecked = slwCListMP->checkMarks();
    for (int r = 0; r < m_gridMP->rowCount(); ++r) {
        s.pointRows << m_gridMP->rowCells(r);
    }
    for (QLineEdit *e : slwLMEdit) {
        s.manualPoint << e->text();
    }
    s.date = slwDatum->text();
    s.unit = selectedUnit();
    s.planName = slwName_KE->text();
    for (int r = 0; r < m_gridKE->rowCount(); ++r) {
        s.planRows << m_gridKE->rowCells(r);
    }
    s.channelItems = slwCLkanalNamen->itemTexts();
    s.channelChecked = slwCLkanalNamen->checkMarks();
    QWidget *page = slwFreqControl->currentWidget();
    s.page = page == slwSeiteBestFreq   ? OrderSnapshot::FrequencyPage::FrequencyList
             : page == slwSeiteScanFreq ? OrderSnapshot::FrequencyPage::Scan
                                        : OrderSnapshot::FrequencyPage::Channels;
    s.pictureOrCentre = slwCBbildMitte->isChecked();
    s.sound1 = slwCBtontraeger->isChecked();
    s.sound2 = slwCBton2->isChecked();
    s.wholeChannels = slwCBgesKanal->isChecked();
    s.frequencyList = itemTexts(slwFreqList);
    s.matchFrequencyList = slwKanalAbgleich->isChecked();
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

void TPageLoadMessWerte::setUnlockDelays(int abortMs, int finishMs)
{
    m_abortDelay = abortMs;
    m_finishDelay = finishMs;
}

bool TPageLoadMessWerte::orderRunning() const
{
    return m_running;
}

void TPageLoadMessWerte::LockOrderPage()
{
    for (QWidget *w : std::initializer_list<QWidget *>{slwBtnStartMess, slwFreqControl, rgMasseinheitBox, slwGroupKE,
                                                       slwGroupMV, slwDriveCombo}) {
        w->setEnabled(false);
    }
    setLabelProgress(QStringLiteral("Neuer Auftrag: Start"));
    VrScanner1->start();
}

void TPageLoadMessWerte::unlock(const QString &label)
{
    for (QWidget *w : std::initializer_list<QWidget *>{slwBtnStartMess, slwFreqControl, rgMasseinheitBox, slwGroupKE,
                                                       slwGroupMV, slwDriveCombo}) {
        w->setEnabled(true);
    }
    VrScanner1->stop();
    setLabelProgress(label);
    m_running = false;
    emit orderEnded(m_result);
}

void TPageLoadMessWerte::AbortOrder()
{
    m_unlockTimer->start(m_abortDelay);
}

void TPageLoadMessWerte::FinishOrder()
{
    m_unlockTimer->start(m_finishDelay);
}

void TPageLoadMessWerte::slwBtnStartMessClick()
{
    if (m_running) {
        return;
    }
    m_running = true;
    LockOrderPage();
    m_services.setOrderWorkerStarted(true);
    m_cancel = false;
    m_result = OrderBuilder::Result::Aborted;
    m_worker = new OrderWorker(takeSnapshot(), &m_cancel, &m_result, this);
    connect(m_worker, &QThread::finished, this, &TPageLoadMessWerte::workerDone);
    m_worker->start();
}

void TPageLoadMessWerte::workerDone()
{
    if (m_worker) {
        m_worker->deleteLater();
        m_worker = nullptr;
    }
    if (m_result == OrderBuilder::Result::Finished) {
        FinishOrder();
    } else {
        AbortOrder();
    }
}

void TPageLoadMessWerte::terminateWorker()
{
    if (!m_worker) {
        return;
    }
    m_cancel = true;
    if (!m_worker->wait(3000)) {
        // Still blocked (a question no one can answer any more): end it by force.
        m_worker->terminate();
        m_worker->wait();
    }
    m_worker->disconnect(this);
    delete m_worker;
    m_worker = nullptr;
    m_running = false;
}
