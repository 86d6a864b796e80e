/*
 * Shows one measurement file's spectrum in a window that the main window creates by its Graph
 * kind. Every button, radio change and plot cursor move goes to the GraphSession, which returns a
 * SessionUpdate. showUpdate then reads back from the session only the parts flagged there, redraws
 * the plot at most once, and shows the update's messages last. Saving, printing, zoom and panning
 * go through the SpectrumPanel instead.
 */
#include "evaluation/Unit_FormGraph.h"

#include "common/Prompter.h"
#include "evaluation/EvalFormParts.h"
#include "evaluation/EvalSelectionPage.h"
#include "evaluation/SpectrumPanel.h"
#include "ui/MainWindowServices.h"
#include "ui/MainWindowRegistry.h"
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

namespace {

// Static initialization registers the factory before the main window runs, so it can create this
// window from its kind alone.
[[maybe_unused]] const bool registered = MainWindowRegistry::addWindow(
    MainWindowServices::WindowKind::Graph, [](MainWindowServices &frame) -> QWidget * { return new TFormGraph(frame); });

} // namespace

// m_session is declared before ui, so it is built before ui.setupUi receives it below; reordering
// those members would hand setupUi an unbuilt session.
TFormGraph::TFormGraph(MainWindowServices &frame, QWidget *parent)
    : QWidget(parent), m_frame(frame), m_session(EvalFormParts::programFiles(frame.openDialog(), frame.settings()))
{
    setObjectName(QStringLiteral("FormGraph"));
    setWindowTitle(QStringLiteral("Graphische Auswertung"));
    setAttribute(Qt::WA_DeleteOnClose);
    ui.setupUi(this, frame, m_session);
    ui.panel->watchKeys(this);
    connectControls();

    // FormCreate.
    showUpdate(SessionUpdate::Everything);
    resize(1000, 700);
    // In a preview the back button is shown and the preview file is loaded at once; the load's
    // result is ignored, so a load that stops leaves the start state on screen.
    if (frame.previewFlag()) {
        ui.btnZurueckReload->show();
        LoadMeasFile(frame.previewPath());
    }
}

void TFormGraph::connectControls()
{
    connect(ui.RxSpeedButton1, &QToolButton::clicked, this, &TFormGraph::RxSpeedButton1Click);
    connect(ui.RxSpeedButton2, &QToolButton::clicked, this, &TFormGraph::RxSpeedButton2Click);
    connect(ui.RxSpeedButton3, &QToolButton::clicked, this, &TFormGraph::RxSpeedButton3Click);
    connect(ui.btnZurueckReload, &QPushButton::clicked, this, &TFormGraph::btnZurueckReloadClick);
    // The start button belongs to the selection page widget rather than to the form's own
    // controls.
    connect(ui.sgaSeiteLVX->startButton(), &QPushButton::clicked, this, &TFormGraph::sgaStartGrapikClick);
    connect(ui.sgaBtnHuell, &QToolButton::clicked, this, &TFormGraph::sgaBtnHuellClick);
    connect(ui.sgaBtnSpektr, &QToolButton::clicked, this, &TFormGraph::sgaBtnSpektrClick);
    connect(ui.sgaBtnLabel, &QToolButton::clicked, this, &TFormGraph::sgaBtnLabelClick);
    connect(ui.sgaBtnGrenzwerte, &QToolButton::clicked, this, &TFormGraph::sgaBtnGrenzwerteClick);
    connect(ui.rgMasseinheit1, &RadioGroup::changed, this, &TFormGraph::rgMasseinheit1Change);
    connect(ui.XYPlot, &SpectrumPlot::cursorMoved, this, &TFormGraph::XYPlotMouseMove);
}

// Only copies the session's point lists into the six series; nothing appears until the caller
// redraws the plot.
void TFormGraph::showSeries()
{
    const PlotPoints &lines = m_session.lines();
    ui.sp_AnaLines->setPoints(lines.anaX, lines.anaY);
    ui.sp_DigiLines->setPoints(lines.digiX, lines.digiY);
    ui.sp_XYLine->setPoints(m_session.envelope().x, m_session.envelope().y);
    const LimitMarks &marks = m_session.limitMarks();
    ui.sp_OkLines->setPoints(marks.okX, marks.okY);
    ui.sp_FailLines->setPoints(marks.failX, marks.failY);
    // The limit marks form one series built by concatenation: x followed by itself pairs with the
    // low values followed by the high values, so a mark at x 100 with low 30 and high 60 gives the
    // points (100,30) and (100,60).
    ui.sp_LimitMarks->setPoints(marks.x + marks.x, marks.low + marks.high);
}

void TFormGraph::showUpdate(const SessionUpdate &update)
{
    using P = SessionUpdate;
    // Page and Choice are exclusive here: when both are set, only the page is shown.
    if (update.has(P::Page)) {
        EvalFormParts::showPage(ui.pages, m_session.page(), ui.sgaSeiteLVX, ui.FG_DateiName, m_session.fileName());
    } else if (update.has(P::Choice)) {
        ui.sgaSeiteLVX->showChoice();
    }
    if (update.has(P::Series)) {
        showSeries();
    }
    if (update.has(P::Axes)) {
        ui.panel->showNavigation();
    }
    if (update.has(P::Readout)) {
        const CursorReadout &r = m_session.readout();
        ui.sgaEditCHname->setText(r.channel);
        ui.sgaEditFreqWert->setText(r.frequency);
        ui.sgaEditPegelWert->setText(r.level);
        ui.sgaEditGrenzwert->setText(r.limit);
        // The limit text can be wider than the edit; the cursor at 0 keeps its start in view, and
        // the tooltip holds the whole text.
        ui.sgaEditGrenzwert->setCursorPosition(0);
        ui.sgaEditGrenzwert->setToolTip(r.limit);
    }
    if (update.has(P::Switches)) {
        EvalFormParts::showSwitch(ui.sgaBtnHuell, m_session.huellButton());
        EvalFormParts::showSwitch(ui.sgaBtnSpektr, m_session.spektrButton());
        EvalFormParts::showSwitch(ui.sgaBtnLabel, m_session.labelButton());
        EvalFormParts::showSwitch(ui.sgaBtnGrenzwerte, m_session.limitButton());
        ui.sgaEditGrenzwert->setEnabled(m_session.limitsShown());
        ui.XYPlot->setLineLabelsVisible(m_session.labelsShown());
    }
    if (update.has(P::Units)) {
        EvalFormParts::showUnits(ui.rgMasseinheit1, m_session.unitItems(), m_session.unitIndex());
        ui.sgaLabelEinheit->setText(m_session.unitName());
        ui.XYPlot->setUnitText(m_session.unitName());
    }
    if (update.has(P::Header)) {
        const HeaderTexts h = m_session.header();
        // Each entry is x, y, text and a flag that is true for the six captions and false for the
        // six values; each value sits to the right of its caption at the same y, e.g. the name at
        // 95,43 after its caption at 5,43.
        ui.XYPlot->setHeaderTexts({
            {5, 43, QStringLiteral("Messp.-Name: "), true},
            {200, 43, QStringLiteral("Datum: "), true},
            {5, 30, QStringLiteral("Bearbeiter: "), true},
            {5, 17, QStringLiteral("Strasse: "), true},
            {250, 17, QStringLiteral("PLZ: "), true},
            {330, 17, QStringLiteral("Ort: "), true},
            {95, 43, h.name, false},
            {250, 43, h.date, false},
            {95, 30, h.person, false},
            {95, 17, h.street, false},
            {285, 17, h.postCode, false},
            {355, 17, h.town, false},
        });
    }
    // One redraw covers all drawn parts; an update carrying only Page, Choice or Readout changes
    // no plot content and skips it.
    if (update.parts & (P::Series | P::Axes | P::Switches | P::Units | P::Header)) {
        ui.XYPlot->redraw();
    }
    // Messages are shown only after every flagged part has been drawn.
    for (const QString &message : update.messages) {
        Prompter::instance().showMessage(message);
    }
}

bool TFormGraph::LoadMeasFile(const QString &path)
{
    const SessionUpdate update = m_session.LoadMeasFile(path);
    showUpdate(update);
    // Nothing marks a load that stopped; an update with any part set counts as completed.
    return update.parts != SessionUpdate::Nothing;
}

void TFormGraph::RxSpeedButton1Click()
{
    // Only the first chosen file is used, and an empty choice changes nothing.
    const QStringList chosen =
        EvalFormParts::chooseMeasFiles(m_frame.openDialog(), QStringLiteral("Messwert - Datei (.mwd)|*.mwd"));
    if (!chosen.isEmpty()) {
        showUpdate(m_session.RxSpeedButton1Click(chosen.first()));
    }
}

void TFormGraph::RxSpeedButton2Click()
{
    ui.panel->savePicture();
}

void TFormGraph::RxSpeedButton3Click()
{
    ui.panel->printChart();
}

void TFormGraph::sgaStartGrapikClick()
{
    showUpdate(m_session.sgaStartGrapikClick());
}

void TFormGraph::sgaBtnHuellClick()
{
    showUpdate(m_session.sgaBtnHuellClick());
}

void TFormGraph::sgaBtnSpektrClick()
{
    showUpdate(m_session.sgaBtnSpektrClick());
}

void TFormGraph::sgaBtnLabelClick()
{
    showUpdate(m_session.sgaBtnLabelClick());
}

void TFormGraph::sgaBtnGrenzwerteClick()
{
    showUpdate(m_session.sgaBtnGrenzwerteClick());
}

void TFormGraph::XYPlotMouseMove(const QPoint &pos, bool inPlotArea, double mhz)
{
    showUpdate(m_session.XYPlotMouseMove(pos, inPlotArea, mhz));
}

void TFormGraph::rgMasseinheit1Change(int index)
{
    showUpdate(m_session.rgMasseinheit1Change(index));
}

void TFormGraph::btnZurueckReloadClick()
{
    // The frame is told to leave the preview before the back button is hidden; only the
    // constructor shows that button.
    m_frame.returnFromPreview(MainWindowServices::WindowKind::Graph);
    ui.btnZurueckReload->hide();
}
