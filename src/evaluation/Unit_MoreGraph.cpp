/*
 * Shows the comparison window: the list of measurement files, two level curves, their difference
 * and a zero line. Each action goes to the CompareSession together with the list's ticks or
 * highlight, and showUpdate draws the flagged parts back with at most one plot redraw, then shows
 * the messages and finally the info dialog. Files also arrive from other windows through the
 * registered file taker, which calls compareFiles. After each plot draw, the level captions are
 * read again from the session.
 */
#include "evaluation/Unit_MoreGraph.h"

#include "common/Prompter.h"
#include "evaluation/EvalFormParts.h"
#include "evaluation/SpectrumPanel.h"
#include "evaluation/UnitForm_MesspunktInfos.h"
#include "ui/CheckListBox.h"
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
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

[[maybe_unused]] const bool registered = MainWindowRegistry::addWindow(
    MainWindowServices::WindowKind::Comparison, [](MainWindowServices &frame) -> QWidget * { return new TFormMoreGraph(frame); });
// The taker casts the window it is given; a window of any other type is skipped without notice.
[[maybe_unused]] const bool takesFiles = MainWindowRegistry::addFileTaker(
    MainWindowServices::WindowKind::Comparison, [](QWidget *window, const MainWindowServices::WindowFiles &files) {
        if (auto *comparison = qobject_cast<TFormMoreGraph *>(window)) {
            comparison->compareFiles(files.paths, files.names);
        }
    });

} // namespace

TFormMoreGraph::TFormMoreGraph(MainWindowServices &frame, QWidget *parent)
    : QWidget(parent), m_frame(frame), m_session(EvalFormParts::programFiles(frame.openDialog(), frame.settings()))
{
    setObjectName(QStringLiteral("FormMoreGraph"));
    setWindowTitle(QStringLiteral("Grapischer Vergleich von Messpunkten"));
    setAttribute(Qt::WA_DeleteOnClose);
    ui.setupUi(this, frame, m_session);
    ui.panel->watchKeys(this);
    connectControls();
    resize(1000, 700);
    // Everything except Info, so the info dialog is not filled or opened while the window is being
    // built.
    showUpdate(SessionUpdate::Everything & ~unsigned(SessionUpdate::Info));
}

void TFormMoreGraph::connectControls()
{
    connect(ui.RxSpeedButton25, &QToolButton::clicked, this, &TFormMoreGraph::RxSpeedButton25Click);
    connect(ui.RxSpeedButton2, &QToolButton::clicked, this, &TFormMoreGraph::RxSpeedButton2Click);
    connect(ui.RxSpeedButton3, &QToolButton::clicked, this, &TFormMoreGraph::RxSpeedButton3Click);
    connect(ui.sgaStartGrapik, &QPushButton::clicked, this, &TFormMoreGraph::sgaStartGrapikClick);
    connect(ui.fmgBtnDiff, &QToolButton::clicked, this, &TFormMoreGraph::fmgBtnDiffClick);
    connect(ui.fmgBtnPoints, &QToolButton::clicked, this, &TFormMoreGraph::fmgBtnPointsClick);
    connect(ui.fmgListMP, &QListWidget::itemDoubleClicked, this, &TFormMoreGraph::fmgListMPDblClick);
    connect(ui.rgMasseinheit1, &RadioGroup::changed, this, &TFormMoreGraph::rgMasseinheit1Change);
    connect(ui.fmgXYPlot, &SpectrumPlot::cursorMoved, this, &TFormMoreGraph::fmgXYPlotMouseMove);
    // Captions are refreshed through drawEnd after each draw, not inside showUpdate.
    connect(ui.fmgXYPlot, &SpectrumPlot::drawEnd, this, &TFormMoreGraph::fmgXYPlotDrawEnd);
}

const std::optional<LegendBoxLayout> &TFormMoreGraph::legendBox() const
{
    return ui.fmgXYPlot->legendBox();
}

void TFormMoreGraph::showSeries()
{
    const std::pair<PlotSeries *, const CompareSeries *> series[] = {
        {ui.fmg_XYLine1, &m_session.line1()},
        {ui.fmg_XYLine2, &m_session.line2()},
        {ui.fmg_XYLineDiff, &m_session.difference()},
        {ui.fmg_Nulllinie, &m_session.zeroLine()},
    };
    // The four series are filled by one loop; afterwards only the two curves get legend names.
    for (const auto &[shown, points] : series) {
        shown->setSortedPoints(points->x(), points->y());
    }
    ui.fmg_XYLine1->setName(m_session.legend1());
    ui.fmg_XYLine2->setName(m_session.legend2());
}

void TFormMoreGraph::showInfo()
{
    // When the dialog was never made or is already destroyed, instance() is null and no info is
    // shown.
    if (TTFormMPinfo *info = TTFormMPinfo::instance()) {
        // infoRow gives the file's place in the list, which goes into the dialog's hidden edit.
        info->FillFromHeader(m_session.infoSlot().header, m_session.infoRow());
        info->show();
        info->raise();
    }
}

void TFormMoreGraph::showUpdate(const SessionUpdate &update)
{
    using P = SessionUpdate;
    if (update.has(P::Files)) {
        // Files are only ever added: the list keeps its highlight and marks.
        for (int i = ui.fmgListMP->count(); i < m_session.files().size(); ++i) {
            ui.fmgListMP->addCheckItem(m_session.files()[i].name, false);
            // fmgDirList keeps each path at the same index as its name in fmgListMP.
            ui.fmgDirList->addItem(m_session.files()[i].path);
        }
    }
    if (update.has(P::Units)) {
        EvalFormParts::showUnits(ui.rgMasseinheit1, m_session.unitItems(), m_session.unitIndex());
        const QVector<MoreGraphUi::LevelReadout> readouts = ui.levelReadouts();
        // Exactly three level readouts are used, so levelReadouts must return at least three.
        for (int i = 0; i < 3; ++i) {
            readouts[i].unit->setText(m_session.unitLabel(i));
        }
    }
    if (update.has(P::Switches)) {
        EvalFormParts::showSwitch(ui.fmgBtnDiff, m_session.diffButton());
        EvalFormParts::showSwitch(ui.fmgBtnPoints, m_session.pointsButton());
        // Point marks are switched on the two curves and the difference only, never on the zero
        // line.
        for (PlotSeries *s : {ui.fmg_XYLine1, ui.fmg_XYLine2, ui.fmg_XYLineDiff}) {
            ui.fmgXYPlot->setMarksVisible(s, m_session.pointsShown());
        }
    }
    if (update.has(P::Series)) {
        showSeries();
    }
    if (update.has(P::Axes)) {
        ui.panel->showNavigation();
    }
    if (update.has(P::Readout)) {
        // Readout 0 is the frequency; readouts 1 to 3 go to the three level edits.
        ui.fmgEditFreqWert->setText(m_session.readout(0));
        const QVector<MoreGraphUi::LevelReadout> readouts = ui.levelReadouts();
        for (int i = 0; i < 3; ++i) {
            readouts[i].edit->setText(m_session.readout(i + 1));
        }
    }
    if (update.parts & (P::Series | P::Axes | P::Switches | P::Units)) {
        // The unit text is set before every redraw, so the plot never draws with the previous
        // unit.
        ui.fmgXYPlot->setUnitText(m_session.plotUnitText());
        ui.fmgXYPlot->redraw();
    }
    for (const QString &message : update.messages) {
        Prompter::instance().showMessage(message);
    }
    // Info comes after the messages, so the dialog is filled only once the window shows its new
    // state.
    if (update.has(P::Info)) {
        showInfo();
    }
}

void TFormMoreGraph::RxSpeedButton25Click()
{
    const QStringList chosen =
        EvalFormParts::chooseMeasFiles(m_frame.openDialog(), QStringLiteral("Messwert - Datei (.mwd)|*.mwd"), true);
    if (!chosen.isEmpty()) {
        showUpdate(m_session.RxSpeedButton25Click(chosen));
    }
}

void TFormMoreGraph::compareFiles(const QStringList &paths, const QStringList &names)
{
    // first is the list count before adding; with 2 listed and 3 new files, marks 2 to 4 are set
    // while 0 and 1 keep their ticks.
    const int first = ui.fmgListMP->count();
    showUpdate(m_session.addNamedFiles(paths, names));
    QVector<bool> marks = ui.fmgListMP->checkMarks();
    for (int i = first; i < marks.size(); ++i) {
        marks[i] = true;
    }
    // The ticks are set before sgaStartGrapikClick reads them, so the new files are part of the
    // comparison shown.
    ui.fmgListMP->setCheckMarks(marks);
    sgaStartGrapikClick();
}

void TFormMoreGraph::fmgListMPDblClick()
{
    // Only the first highlighted row is passed on to the session.
    showUpdate(m_session.fmgListMPDblClick(ui.fmgListMP->firstHighlighted()));
}

void TFormMoreGraph::sgaStartGrapikClick()
{
    showUpdate(m_session.sgaStartGrapikClick(ui.fmgListMP->checkMarks()));
}

void TFormMoreGraph::fmgBtnDiffClick()
{
    // The session asks its question through this callback, which returns true only for a Yes
    // answer; the current ticks are passed along with it.
    showUpdate(m_session.fmgBtnDiffClick([](const QString &question) {
        return Prompter::instance().message(question, QStringLiteral("Abfrage"), Prompter::Yes | Prompter::No,
                                            Prompter::Icon::Question)
               == Prompter::Yes;
    }, ui.fmgListMP->checkMarks()));
}

void TFormMoreGraph::fmgBtnPointsClick()
{
    showUpdate(m_session.fmgBtnPointsClick());
}

void TFormMoreGraph::rgMasseinheit1Change(int index)
{
    showUpdate(m_session.rgMasseinheit1Change(index));
}

void TFormMoreGraph::fmgXYPlotMouseMove(const QPoint &, bool inPlotArea, double mhz)
{
    // The cursor position is not used here; the session needs only the plot-area flag and the
    // frequency.
    showUpdate(m_session.fmgXYPlotMouseMove(inPlotArea, mhz));
}

void TFormMoreGraph::fmgXYPlotDrawEnd()
{
    // Runs after each plot draw; the captions come from the session's current state rather than
    // from any update.
    const QVector<MoreGraphUi::LevelReadout> readouts = ui.levelReadouts();
    for (int i = 0; i < 3; ++i) {
        readouts[i].caption->setText(m_session.levelCaption(i));
    }
}

void TFormMoreGraph::RxSpeedButton2Click()
{
    ui.panel->savePicture();
}

void TFormMoreGraph::RxSpeedButton3Click()
{
    ui.panel->printChart();
}
