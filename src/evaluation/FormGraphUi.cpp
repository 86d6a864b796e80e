/*
 * Builds the graph window's controls from top to bottom: a task bar, then a stacked start page and
 * selection page beside a SpectrumPanel, then a bottom bar with read-outs, unit, zoom groups and
 * on/off buttons. The selection page is bound to the session's SelectionChoice and the panel to
 * its PlotNavigation, so the session must outlive the form. The plot series are added to the
 * panel's plot right after the panel is made. buildBottomBar runs last because it takes the zoom
 * groups from the panel.
 */
#include "evaluation/FormGraphUi.h"

#include "evaluation/EvalFormParts.h"
#include "evaluation/EvalSelectionPage.h"
#include "evaluation/SpectrumPanel.h"
#include "ui/MainWindowServices.h"
#include "ui/NamedWidgets.h"
#include "ui/RadioGroup.h"
#include "ui/SpeedButton.h"
#include "ui/SpectrumPlot.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

void FormGraphUi::setupUi(QWidget *form, MainWindowServices &frame, GraphSession &session)
{
    auto *layout = new QVBoxLayout(form);
    const EvalFormParts::TaskBar bar = EvalFormParts::taskBar(
        form, QStringLiteral("Messwerte"),
        {{"RxSpeedButton1", QStringLiteral("Öffnen")},
         {"RxSpeedButton2", QStringLiteral(" Speichern als Bild")},
         {"RxSpeedButton3", QStringLiteral("Graph ausdrucken")}},
        "FG_DateiName");
    // The bar returns its buttons in the order they were listed: index 0 is open, 1 is picture and
    // 2 is print.
    RxSpeedButton1 = bar.buttons[0];
    RxSpeedButton2 = bar.buttons[1];
    RxSpeedButton3 = bar.buttons[2];
    FG_DateiName = bar.fileName;
    btnZurueckReload = bar.back;
    layout->addWidget(bar.bar);

    // Selection page (or start page) beside the plot.
    auto *middle = new QHBoxLayout;
    // The start page is the stack's first page and the selection page its second.
    pages = new QStackedWidget(form);
    SeiteStart = EvalFormParts::startPage(pages);
    // The page holds a reference to the session's choice.
    sgaSeiteLVX = new EvalSelectionPage(session.choice(), QStringLiteral("ges. Kanal "), pages);
    pages->addWidget(SeiteStart);
    pages->addWidget(sgaSeiteLVX);
    // Wide enough for every caption of the selection page, so none is cut.
    pages->setFixedWidth(std::max(260, pages->minimumSizeHint().width()));
    middle->addWidget(pages);
    panel = new SpectrumPanel(frame, session.navigation(), QStringLiteral("XYPlot"),
                              QStringLiteral("sgaCursorImage"), form);
    // Stretch factor 1 gives the panel all the width that the fixed-width pages leave.
    middle->addWidget(panel, 1);
    layout->addLayout(middle, 1);

    XYPlot = panel->plot();
    // The series are created on the plot in this order, and each pointer is kept so the series can
    // be reached later.
    sp_AnaLines = XYPlot->addSpectralLines(QColor(0, 0, 255));
    sp_DigiLines = XYPlot->addSpectralLines(QColor(255, 0, 0));
    sp_XYLine = XYPlot->addLineSeries(QColor(0, 128, 0), 2, PlotSeries::Mark::Square, QColor(0, 255, 0));
    // The XY line starts with its square marks hidden.
    XYPlot->setMarksVisible(sp_XYLine, false);
    sp_OkLines = XYPlot->addSpectralLines(QColor(0, 170, 0), 3);
    sp_FailLines = XYPlot->addSpectralLines(QColor(255, 0, 0), 3);
    sp_LimitMarks = XYPlot->addDashMarks(QColor(0, 0, 0));
    // This must come after the panel is created, since the bottom bar takes its zoom groups from
    // it.
    layout->addLayout(buildBottomBar(form));
}

QHBoxLayout *FormGraphUi::buildBottomBar(QWidget *form)
{
    auto *bottom = new QHBoxLayout;
    auto *cursorBox = new QGroupBox(QStringLiteral("Cursor - Messwertanzeige"), form);
    // Captions sit in row 0 with the read-outs beneath them in row 1; the frequency's MHz label
    // takes column 2 and the level unit column 4, each beside its edit.
    auto *cb = new QGridLayout(cursorBox);
    sgaEditCHname = EvalFormParts::readoutEdit("sgaEditCHname", cursorBox);
    sgaEditFreqWert = EvalFormParts::readoutEdit("sgaEditFreqWert", cursorBox);
    sgaEditPegelWert = EvalFormParts::readoutEdit("sgaEditPegelWert", cursorBox);
    sgaLabelEinheit = named<QLabel>("sgaLabelEinheit", cursorBox);
    cb->addWidget(new QLabel(QStringLiteral("Kanal"), cursorBox), 0, 0);
    cb->addWidget(new QLabel(QStringLiteral("Frequenz"), cursorBox), 0, 1);
    cb->addWidget(new QLabel(QStringLiteral("Pegel"), cursorBox), 0, 3);
    cb->addWidget(sgaEditCHname, 1, 0);
    cb->addWidget(sgaEditFreqWert, 1, 1);
    cb->addWidget(new QLabel(QStringLiteral("MHz"), cursorBox), 1, 2);
    cb->addWidget(sgaEditPegelWert, 1, 3);
    cb->addWidget(sgaLabelEinheit, 1, 4);
    sgaEditGrenzwert = named<QLineEdit>("sgaEditGrenzwert", cursorBox);
    sgaEditGrenzwert->setReadOnly(true);
    // Wide enough for a failing level's result with its level; a longer
    // reason shows its beginning and, in its tip, the whole text.
    sgaEditGrenzwert->setMinimumWidth(
        sgaEditGrenzwert->fontMetrics().horizontalAdvance(QStringLiteral("zu niedrig um 99,9 dB (99,9 dBµV)")) + 16);
    cb->addWidget(new QLabel(QStringLiteral("Grenzwerte"), cursorBox), 0, 5);
    cb->addWidget(sgaEditGrenzwert, 1, 5);
    // Stretch 2 gives the read-out box the bar's spare width, while the other widgets keep their
    // size hints.
    bottom->addWidget(cursorBox, 2);

    rgMasseinheit1 = named<RadioGroup>("rgMasseinheit1", QStringLiteral("Masseinheit"), 1, form);
    bottom->addWidget(rgMasseinheit1);
    bottom->addWidget(panel->zoomXGroup());
    bottom->addWidget(panel->zoomYGroup());
    // The four on/off buttons are made without text and stack in the group in the listed order.
    sgaBtnLabel = SpeedButton::make(QStringLiteral("sgaBtnLabel"), QString(), form);
    sgaBtnHuell = SpeedButton::make(QStringLiteral("sgaBtnHuell"), QString(), form);
    sgaBtnSpektr = SpeedButton::make(QStringLiteral("sgaBtnSpektr"), QString(), form);
    sgaBtnGrenzwerte = SpeedButton::make(QStringLiteral("sgaBtnGrenzwerte"), QString(), form);
    bottom->addWidget(EvalFormParts::switchGroup(form, {sgaBtnLabel, sgaBtnHuell, sgaBtnSpektr, sgaBtnGrenzwerte}));
    return bottom;
}
