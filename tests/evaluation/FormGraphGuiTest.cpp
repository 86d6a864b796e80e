// The graph window as a user meets it: from the menu, through "Öffnen" and
// "Start Anzeige", with real mouse moves over the plot, zoom, unit switch,
// preview and picture saving.
#include "evaluation/SpectrumPanel.h"
#include "evaluation/Unit_FormGraph.h"
#include "common/GermanFormat.h"
#include "protocols/core/PrintLayout.h"
#include "support/EvalFixtures.h"
#include "support/MainWindow.h"
#include "support/PdfCheck.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "support/WidgetFinders.h"
#include "ui/CheckListBox.h"
#include "ui/CursorLine.h"
#include "ui/MainWindowServices.h"
#include "ui/PrintPainter.h"
#include "ui/RadioGroup.h"
#include "ui/SpectrumPlot.h"
#include "ui/SpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

using namespace EvalFixtures;

namespace {

using WidgetFinders::child;
using WidgetFinders::text;

// Fixture shared by every test: a scratch folder holding the default plan and a small plan file, a
// scripted prompter that answers dialogs and records messages, and a shown main window large
// enough for the plot to have usable pixel widths.
class FormGraph : public ::testing::Test
{
protected:
    FormGraph()
    {
        // Runs in the constructor body, so after every member, the frame included, has been built;
        // tests reach this plan only by naming "klein.dat" in Head::plan.
        writePlan(folder.file(QStringLiteral("Kanaleinteilung/klein.dat")), smallPlan());
        // A fixed size keeps the mapping from mouse pixels to frequencies the same from run to
        // run.
        frame.resize(1400, 1000);
        frame.show();
    }

    // Opens a graph child through the main window's services and returns it, or nullptr after a
    // failed expectation, which is why each test follows the call with ASSERT_NE.
    TFormGraph *newWindow()
    {
        QWidget *w = MainWindow::services(frame).openNewWindow(MainWindowServices::WindowKind::Graph);
        auto *graph = qobject_cast<TFormGraph *>(w);
        EXPECT_NE(graph, nullptr);
        if (graph) {
            // The sub-window is enlarged so the plot has room; with 400..600 MHz shown, the zoom
            // test counts on about 0,2 MHz per pixel.
            if (auto *sub = MainWindow::mdiArea(frame)->activeSubWindow()) {
                sub->resize(1300, 900);
            }
            // Mouse and key events sent by QTest only reach a widget that is exposed on screen.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(graph->window()));
        }
        return graph;
    }

    QString writeFile(const Head &h, const QVector<Value> &vals)
    {
        // The pre-incremented counter names the files g1.mwd, g2.mwd and so on, so every call
        // writes a new file and a later load never reuses an earlier path.
        const QString path = folder.file(QStringLiteral("Messdaten/g%1.mwd").arg(++files));
        write(path, h, vals);
        return path;
    }

    // "Öffnen" with `path`; `planChoice` answers a plan dialog that follows
    // (empty: cancelled).
    void open(TFormGraph *g, const QString &path, std::optional<QString> planChoice = std::nullopt)
    {
        // The answers are queued before the click because the button asks for them while it runs:
        // first the measurement file, then the plan file if the load needs one.
        prompter.chooseFile(path);
        if (planChoice) {
            prompter.chooseFile(*planChoice);
        }
        // The load runs inside this click, so its effects are visible as soon as it returns.
        g->findChild<QToolButton *>(QStringLiteral("RxSpeedButton1"))->click();
    }

    static QString caption(QWidget *w, const char *name) { return child<QToolButton>(w, name)->text(); }
    static QColor colour(QWidget *w, const char *name)
    {
        // The on/off state of the plot buttons is read from their text colour in the ButtonText
        // role.
        return child<QToolButton>(w, name)->palette().color(QPalette::ButtonText);
    }
    static void start(TFormGraph *g) { child<QPushButton>(g, "sgaStartGrapik")->click(); }
    static void check(QWidget *w, const char *list, int item)
    {
        // Sets the state on the list item directly, without a mouse click on the list.
        child<CheckListBox>(w, list)->item(item)->setCheckState(Qt::Checked);
    }

    // A real mouse move over the plot at frequency `mhz`, halfway up.
    static void moveTo(TFormGraph *g, double mhz) { WidgetFinders::moveTo(g->plot(), mhz); }

    // Installs the default plan in its constructor; `folder` is declared before `frameWindow`, so
    // the plan is in place before MainWindow::create runs.
    struct WithDefaultPlan : TestFolder
    {
        WithDefaultPlan() { installDefaultPlan(); }
    };
    WithDefaultPlan folder; // before the frame, which loads the default plan
    ScriptedPrompter prompter;
    // Declared after `folder` and `prompter`, so it is built after them; the reference `frame`
    // below is bound to it and needs this order as well.
    const std::unique_ptr<QMainWindow> frameWindow = MainWindow::create();
    QMainWindow &frame = *frameWindow;
    // Only writeFile advances this counter.
    int files = 0;
};

// Three values in ascending frequency; the levels 60 and 62 lead to the top of the level axis
// checked in StartAnzeigeOnEachPage.
const QVector<Value> kThree = {{470.0, 60.0, 0, 0}, {474.0, 62.0, 0, 0}, {478.0, 55.5, 0, 0}};

TEST_F(FormGraph, MenuOpensAChildOnItsStartPage)
{
    // Counted first, so the check holds whatever windows the frame already has open.
    const int before = int(MainWindow::mdiArea(frame)->subWindowList().size());
    frame.findChild<QAction *>(QStringLiteral("NeuesFenster1"))->trigger();
    ASSERT_EQ(MainWindow::mdiArea(frame)->subWindowList().size(), before + 1);
    // The child just opened is the last in the sub-window list.
    auto *g = qobject_cast<TFormGraph *>(MainWindow::mdiArea(frame)->subWindowList().last()->widget());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->windowTitle(), QStringLiteral("Graphische Auswertung"));
    EXPECT_TRUE(child<QWidget>(g, "SeiteStart")->isVisible());
    EXPECT_FALSE(child<QWidget>(g, "sgaSeiteLVX")->isVisible());
    EXPECT_FALSE(child<QPushButton>(g, "btnZurueckReload")->isVisible());
    EXPECT_TRUE(child<QToolButton>(g, "RxSpeedButton3")->isEnabled());
    EXPECT_EQ(caption(g, "RxSpeedButton3"), QStringLiteral("Graph ausdrucken"));
    EXPECT_EQ(caption(g, "RxSpeedButton2"), QStringLiteral(" Speichern als Bild"));
    EXPECT_EQ(caption(g, "sgaBtnLabel"), QStringLiteral("Label An"));
    EXPECT_EQ(caption(g, "sgaBtnHuell"), QStringLiteral("Hüllkurve Ein"));
    EXPECT_EQ(caption(g, "sgaBtnSpektr"), QStringLiteral("Spektrallinien Aus"));
    // Before anything is loaded, the three read-outs show "##" and cannot be typed into.
    for (const char *e : {"sgaEditCHname", "sgaEditFreqWert", "sgaEditPegelWert"}) {
        EXPECT_EQ(text(g, e), QStringLiteral("##"));
        EXPECT_TRUE(child<QLineEdit>(g, e)->isReadOnly());
    }
    auto *factor = child<QComboBox>(g, "sgaZoomFaktor");
    EXPECT_EQ(factor->count(), 4);
    EXPECT_EQ(factor->currentText(), QStringLiteral("2"));
    EXPECT_FALSE(factor->isEditable());
    EXPECT_NE(g->findChild<SpectrumPlot *>(QStringLiteral("XYPlot")), nullptr);
    EXPECT_NE(g->findChild<CursorLine *>(QStringLiteral("sgaCursorImage")), nullptr);
    // Opening a window raises no message at all.
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// Every message that stops a load leaves the window as it was: file name,
// page, lists and plot.
TEST_F(FormGraph, LoadThatStopsChangesNothing)
{
    TFormGraph *g = newWindow();
    ASSERT_NE(g, nullptr);
    // This good load sets the baseline that each failing load below must leave untouched.
    const QString good = writeFile(Head{}, kThree);
    open(g, good);
    ASSERT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    // Only the second entry, 474, is checked, which is why exactly one point is plotted.
    check(g, "sgaBFclFreq", 1);
    start(g);
    ASSERT_EQ(SpectrumPlot::pointCount(g->anaLines()), 1);
    const QString name = child<QLabel>(g, "FG_DateiName")->text();
    EXPECT_EQ(name, QFileInfo(good).fileName());

    const QString tooShort = folder.file(QStringLiteral("Messdaten/kurz.mwd"));
    // 512 zero bytes, which the loader turns down with the open-error message.
    folder.write(QStringLiteral("Messdaten/kurz.mwd"), QByteArray(512, '\0'));
    Head missingPlan;
    missingPlan.plan = QStringLiteral("fehlt.dat");
    struct Case
    {
        QString path;
        QString message;
        bool planDialog;
    };
    // Each reason a load stops is the loader's and the session's to test;
    // here the window's part: a message, and what it shows stays.
    const Case cases[] = {
        {tooShort, QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden"), false},
        {writeFile(missingPlan, kThree),
         QStringLiteral("Die Messwertdatei konnte nicht weiter ausgelesen werden, weil die Kanaleinteilung fehlt"),
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        prompter.clear();
        // In the missing-plan case an empty answer cancels the plan dialog, so the load stops with
        // the second message.
        open(g, c.path, c.planDialog ? std::optional<QString>(QString()) : std::nullopt);
        ASSERT_FALSE(prompter.texts().isEmpty());
        EXPECT_EQ(prompter.lastText(), c.message);
        // The label, the page, the three list entries, the single point and the one selected entry
        // all stay as the good load left them.
        EXPECT_EQ(child<QLabel>(g, "FG_DateiName")->text(), name);
        EXPECT_TRUE(child<QWidget>(g, "GCseiteBF")->isVisible());
        EXPECT_EQ(child<CheckListBox>(g, "sgaBFclFreq")->count(), 3);
        EXPECT_EQ(SpectrumPlot::pointCount(g->anaLines()), 1);
        EXPECT_EQ(g->selection().size(), 1);
    }
    // A cancelled "Öffnen" changes nothing either.
    prompter.clear();
    // With the file dialog cancelled, no message appears and the file name stays.
    prompter.cancelFileDialog();
    child<QToolButton>(g, "RxSpeedButton1")->click();
    EXPECT_EQ(child<QLabel>(g, "FG_DateiName")->text(), name);
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(FormGraph, MissingPlanIsChosenInTheDialogAndItsPathShown)
{
    TFormGraph *g = newWindow();
    ASSERT_NE(g, nullptr);
    // The plan is stored outside the folder the loader searches, so only the dialog can supply it.
    const QString other = folder.file(QStringLiteral("anderswo.dat"));
    writePlan(other, smallPlan());
    Head h;
    h.plan = QStringLiteral("fehlt.dat");
    const QString path = writeFile(h, {{471.25, 60, 0, 1}, {474.0, 50, 0, 2}});
    // The file names "fehlt.dat", and the prompter answers the plan dialog that follows with
    // `other`.
    open(g, path, other);
    // Exactly one message, the notice that the plan does not exist in the default path; after the
    // dialog the load goes on.
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts()[0].endsWith(QStringLiteral("fehlt.dat existiert nicht im Standardpfad!")));
    // The label shows the full path of the chosen plan, and the channel list holds that plan's two
    // names.
    EXPECT_EQ(child<QLabel>(g, "slwName_KE")->text(), other);
    EXPECT_TRUE(child<QWidget>(g, "sgaGroupKE")->isVisible());
    EXPECT_TRUE(child<QWidget>(g, "GCseiteKS")->isVisible());
    EXPECT_EQ(child<CheckListBox>(g, "sgaCLkanalNamen")->itemTexts(),
              QStringList({QStringLiteral("E21"), QStringLiteral("DVB-T K21")}));
}

// "Start Anzeige" on each page: points per series and the axes.
TEST_F(FormGraph, StartAnzeigeOnEachPage)
{
    TFormGraph *g = newWindow();
    ASSERT_NE(g, nullptr);
    SpectrumPlot *plot = g->plot();

    // Frequencies: 470, 474, 478 checked.
    open(g, writeFile(Head{}, kThree));
    // The all-frequencies box checks all three entries, so the plot gets all three points.
    child<QCheckBox>(g, "sgaBFcbAllFreq")->click();
    start(g);
    EXPECT_EQ(SpectrumPlot::pointCount(g->anaLines()), 3);
    EXPECT_EQ(SpectrumPlot::pointCount(g->digiLines()), 0);
    // The expected axis adds a twentieth of the span on each side: 470..478 spans 8 MHz, so 0,4 is
    // added, giving 469,6..478,4; the scan at the end checks 472..474 with 0,1.
    EXPECT_NEAR(plot->frequencyRange().lower, 469.6, 1e-9);
    EXPECT_NEAR(plot->frequencyRange().upper, 478.4, 1e-9);
    EXPECT_DOUBLE_EQ(plot->levelRange().lower, 10);
    EXPECT_DOUBLE_EQ(plot->levelRange().upper, 69); // 60, 62 → T = 64
    // The slider holds the lower frequency bound as an integer, 469 here.
    EXPECT_EQ(child<QSlider>(g, "sgaSliderX")->value(), 469);

    // Channels with carriers: E21 picture carrier and sound 1, DVB-T K21 centre (red).
    Head h;
    h.plan = QStringLiteral("klein.dat");
    // Four values tagged with the plan's channels: 471,25, 476,75 and 477,0 for E21, and 474,0 for
    // DVB-T K21.
    open(g, writeFile(h, {{471.25, 60, 0, 1}, {476.75, 50, 0, 1}, {477.0, 45, 0, 1}, {474.0, 40, 0, 2}}));
    ASSERT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    // A new load empties both the plot and the selection before anything is started.
    EXPECT_EQ(SpectrumPlot::pointCount(g->anaLines()), 0); // the load emptied the plot
    EXPECT_TRUE(g->selection().isEmpty());
    // "All names" checks both channels in the list.
    child<QCheckBox>(g, "sgaCBalleNamen")->click();
    EXPECT_EQ(child<CheckListBox>(g, "sgaCLkanalNamen")->checkMarks(), (QVector<bool>{true, true}));
    child<QCheckBox>(g, "sgaCBbildMitte")->click();
    child<QCheckBox>(g, "sgaCBtontraeger")->click();
    // With the centre and sound-carrier boxes, E21 gives two analogue points and DVB-T K21 its one
    // digital point at 474,0; one of the four values stays out until the whole channel is shown.
    start(g);
    EXPECT_EQ(SpectrumPlot::pointCount(g->anaLines()), 2);
    EXPECT_EQ(SpectrumPlot::pointCount(g->digiLines()), 1);
    EXPECT_EQ(SpectrumPlot::point(g->digiLines(), 0), QPointF(474.0, 40));
    // The whole channel: all four values.
    child<QCheckBox>(g, "sgaCBgesKanal")->click();
    // Whole-channel mode disables the picture-centre box, and then all three E21 values become
    // analogue points.
    EXPECT_FALSE(child<QCheckBox>(g, "sgaCBbildMitte")->isEnabled());
    start(g);
    EXPECT_EQ(SpectrumPlot::pointCount(g->anaLines()), 3);
    EXPECT_EQ(SpectrumPlot::pointCount(g->digiLines()), 1);

    // "Öffnen" unchecks the whole-channel box and the carrier boxes.
    open(g, writeFile(h, {{471.25, 60, 0, 1}}));
    // Each load resets these boxes, so options chosen for one file do not carry into the next.
    EXPECT_FALSE(child<QCheckBox>(g, "sgaCBgesKanal")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(g, "sgaCBbildMitte")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(g, "sgaCBbildMitte")->isChecked());

    // Scan 470..480 in 0,5 steps, shown from 472 to 474.
    const QString scanPath = folder.file(QStringLiteral("Messdaten/scan.mwd"));
    writeScan(scanPath, 9400, 9600, 10);
    open(g, scanPath);
    // The labels show the scan's range and step as the loader found them, in German number format.
    EXPECT_EQ(child<QLabel>(g, "sgaLabelMinFreq")->text(), QStringLiteral("470,00"));
    EXPECT_EQ(child<QLabel>(g, "sgaLabelMaxFreq")->text(), QStringLiteral("480,00"));
    EXPECT_EQ(child<QLabel>(g, "sgaSFraster")->text(), QStringLiteral("0,50"));
    // 470,03 breaks the rule that the second decimal is 0 or 5, so start only shows the error.
    child<SpinEdit>(g, "sgaSFminFreq")->setText(QStringLiteral("470,03"));
    start(g);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Fehler bei Start - Frequenz: die 2. Stelle nach dem Komma muss "
                                                  "0 oder 5 sein!! z.B. 20,85"));
    child<SpinEdit>(g, "sgaSFminFreq")->setText(QStringLiteral("472,00"));
    child<SpinEdit>(g, "sgaSFmaxFreq")->setText(QStringLiteral("474,00"));
    // 472..474 in 0,5 steps gives 472, 472,5, 473, 473,5 and 474, five points; the axis margin is
    // 0,1, a twentieth of the 2 MHz span.
    start(g);
    EXPECT_EQ(SpectrumPlot::pointCount(g->anaLines()), 5);
    EXPECT_NEAR(plot->frequencyRange().lower, 471.9, 1e-9);
    EXPECT_NEAR(plot->frequencyRange().upper, 474.1, 1e-9);
}

TEST_F(FormGraph, ButtonsSwitchEnvelopeLinesAndLabels)
{
    TFormGraph *g = newWindow();
    ASSERT_NE(g, nullptr);
    // The envelope without a selection.
    child<QToolButton>(g, "sgaBtnHuell")->click();
    // Before any start, the envelope button refuses with this message.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Fehler: Erst muss der Button \"Start Anzeige\" gedrückt werden!!"));

    // The file lists its values out of frequency order; the envelope checks below expect them
    // sorted.
    open(g, writeFile(Head{}, {{478.0, 50, 0, 0}, {470.0, 60, 0, 0}, {474.0, 55, 0, 0}}));
    child<QCheckBox>(g, "sgaBFcbAllFreq")->click();
    start(g);
    const QColor teal(0, 128, 128), red(255, 0, 0), green(0, 128, 0);
    // In their starting state the three buttons show teal, red and green.
    EXPECT_EQ(colour(g, "sgaBtnHuell"), teal);
    EXPECT_EQ(colour(g, "sgaBtnSpektr"), red);
    EXPECT_EQ(colour(g, "sgaBtnLabel"), green);

    // Each caption names what the next click does; turning the envelope on switches the caption to
    // "Aus" and the colour to red.
    child<QToolButton>(g, "sgaBtnHuell")->click();
    EXPECT_EQ(caption(g, "sgaBtnHuell"), QStringLiteral("Hüllkurve Aus"));
    EXPECT_EQ(colour(g, "sgaBtnHuell"), red);
    ASSERT_EQ(SpectrumPlot::pointCount(g->envelope()), 3);
    // The first point is 470 and the last is 478, so the envelope is ordered by frequency, not by
    // the order in the file.
    EXPECT_EQ(SpectrumPlot::point(g->envelope(), 0), QPointF(470.0, 60));
    EXPECT_EQ(SpectrumPlot::point(g->envelope(), 2), QPointF(478.0, 50));
    EXPECT_FALSE(g->plot()->marksVisible(g->envelope()));
    child<QToolButton>(g, "sgaBtnHuell")->click();
    EXPECT_EQ(caption(g, "sgaBtnHuell"), QStringLiteral("Hüllkurve Ein"));
    // Turning the envelope off again empties its series.
    EXPECT_EQ(SpectrumPlot::pointCount(g->envelope()), 0);

    // The spectral-line button hides the analogue lines, and its second click brings all three
    // back.
    child<QToolButton>(g, "sgaBtnSpektr")->click();
    EXPECT_EQ(caption(g, "sgaBtnSpektr"), QStringLiteral("Spektrallinien Ein"));
    EXPECT_EQ(colour(g, "sgaBtnSpektr"), green);
    EXPECT_EQ(SpectrumPlot::pointCount(g->anaLines()), 0);
    child<QToolButton>(g, "sgaBtnSpektr")->click();
    EXPECT_EQ(SpectrumPlot::pointCount(g->anaLines()), 3);

    // The label button switches the line labels on and off, with the same caption and colour rule
    // as the other buttons.
    child<QToolButton>(g, "sgaBtnLabel")->click();
    EXPECT_EQ(caption(g, "sgaBtnLabel"), QStringLiteral("Label Aus"));
    EXPECT_EQ(colour(g, "sgaBtnLabel"), red);
    EXPECT_TRUE(g->plot()->lineLabelsVisible());
    child<QToolButton>(g, "sgaBtnLabel")->click();
    EXPECT_EQ(caption(g, "sgaBtnLabel"), QStringLiteral("Label An"));
    EXPECT_FALSE(g->plot()->lineLabelsVisible());
}

// Mouse moves on and beside a line fill the read-outs; E21 and DVB-T K21
// share 474,00 and the cursor reads the first in selection order.
TEST_F(FormGraph, MouseMovesFillTheReadouts)
{
    TFormGraph *g = newWindow();
    ASSERT_NE(g, nullptr);
    Head h;
    h.plan = QStringLiteral("klein.dat");
    open(g, writeFile(h, {{471.25, 60, 0, 1}, {474.0, 40, 0, 2}, {481.0, 30, 0, 3}}));
    child<QCheckBox>(g, "sgaCBalleNamen")->click();
    child<QCheckBox>(g, "sgaCBgesKanal")->click();
    start(g);
    // Pans to a fixed range and redraws, so the pixel positions moveTo computes match the drawn
    // axis.
    g->panel()->panTo(470, 484);
    g->plot()->redraw();

    // Both channels have a value at 474,00; the expected name is the DVB-T one, with level 40.
    moveTo(g, 474.0);
    EXPECT_EQ(text(g, "sgaEditFreqWert"), QStringLiteral("474,00"));
    EXPECT_EQ(text(g, "sgaEditPegelWert"), QStringLiteral("40"));
    EXPECT_EQ(text(g, "sgaEditCHname"), QStringLiteral("DVB-T K21"));
    EXPECT_TRUE(g->findChild<CursorLine *>(QStringLiteral("sgaCursorImage"))->isVisible());

    moveTo(g, 471.2); // snaps to 471,20: the value at 471,25 lies 1 code above
    EXPECT_EQ(text(g, "sgaEditFreqWert"), QStringLiteral("471,25"));
    EXPECT_EQ(text(g, "sgaEditCHname"), QStringLiteral("E21"));
    EXPECT_EQ(text(g, "sgaEditPegelWert"), QStringLiteral("60"));

    moveTo(g, 477.5); // nothing within 1 MHz above
    EXPECT_EQ(text(g, "sgaEditFreqWert"), QStringLiteral("477,50"));
    EXPECT_EQ(text(g, "sgaEditCHname"), QStringLiteral("##"));
    EXPECT_EQ(text(g, "sgaEditPegelWert"), QStringLiteral("##"));

    // Shift gives the mouse to the plot.
    QTest::keyPress(g, Qt::Key_Shift);
    // While Shift is held the cursor line hides, so the mouse goes to the plot; releasing Shift
    // shows it again.
    EXPECT_FALSE(g->findChild<CursorLine *>(QStringLiteral("sgaCursorImage"))->isVisible());
    QTest::keyRelease(g, Qt::Key_Shift);
    EXPECT_TRUE(g->findChild<CursorLine *>(QStringLiteral("sgaCursorImage"))->isVisible());
}

TEST_F(FormGraph, ZoomByClickingTheCursorLine)
{
    TFormGraph *g = newWindow();
    ASSERT_NE(g, nullptr);
    // Values 100 MHz apart, so the 400..600 range shown below holds all three.
    open(g, writeFile(Head{}, {{400.0, 60, 0, 0}, {500.0, 50, 0, 0}, {600.0, 40, 0, 0}}));
    child<QCheckBox>(g, "sgaBFcbAllFreq")->click();
    start(g);
    SpectrumPlot *plot = g->plot();
    g->panel()->panTo(400, 600);
    plot->redraw();
    auto *cursor = g->findChild<CursorLine *>(QStringLiteral("sgaCursorImage"));

    // The zoom centres on the frequency read-out (the snapped frequency
    // under the mouse, one pixel is 0,2 MHz here).
    const auto centre = [&] {
        double c = 0;
        // The read-out uses a comma as decimal separator, so GermanFormat converts it back to a
        // number.
        EXPECT_TRUE(GermanFormat::toDouble(text(g, "sgaEditFreqWert"), &c));
        return c;
    };
    // Neither button: the view keeps its width and centres on the read-out.
    moveTo(g, 500.0);
    // The read-out can differ from 500 by the snap, hence the 0,15 tolerance; the zooms below
    // centre on c, not on 500.
    double c = centre();
    EXPECT_NEAR(c, 500, 0.15);
    // A click on the cursor line itself; with neither zoom button checked, the 200 MHz width stays
    // and only the centre moves to c.
    QTest::mouseClick(cursor, Qt::LeftButton, {}, QPoint(0, 5));
    EXPECT_NEAR(plot->frequencyRange().lower, c - 100, 1e-9);
    EXPECT_NEAR(plot->frequencyRange().upper, c + 100, 1e-9);
    // The range is restored before each step, so every zoom starts from a known axis.
    g->panel()->panTo(400, 600);
    plot->redraw();

    // Zoom-plus stays checked and sets an application override cursor.
    child<QToolButton>(g, "sgaZoomPlus")->click();
    EXPECT_TRUE(child<QToolButton>(g, "sgaZoomPlus")->isChecked());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    moveTo(g, 500.0);
    c = centre();
    // With zoom-plus the width halves, from 200 to 100 MHz around c, while the factor box shows 2.
    QTest::mouseClick(cursor, Qt::LeftButton, {}, QPoint(0, 5));
    EXPECT_NEAR(plot->frequencyRange().lower, c - 50, 1e-9);
    EXPECT_NEAR(plot->frequencyRange().upper, c + 50, 1e-9);
    // The slider follows the new lower bound, rounded half up by adding 0,5 before truncation.
    EXPECT_EQ(child<QSlider>(g, "sgaSliderX")->value(), int(c - 50 + 0.5));
    g->panel()->panTo(450, 550);
    plot->redraw();

    // Checking zoom-minus unchecks zoom-plus.
    child<QToolButton>(g, "sgaZoomMinus")->click();
    EXPECT_FALSE(child<QToolButton>(g, "sgaZoomPlus")->isChecked());
    moveTo(g, 500.0);
    QTest::mouseClick(cursor, Qt::LeftButton, {}, QPoint(0, 5));
    // From 450..550 the click widens the view to 425..575, which is 150 MHz centred on 500.
    EXPECT_NEAR(plot->frequencyRange().lower, 425, 1e-9);
    EXPECT_NEAR(plot->frequencyRange().upper, 575, 1e-9);

    // The right button ends zooming and gives back the cursor.
    QTest::mouseClick(plot, Qt::RightButton, {}, plot->plotArea().center());
    EXPECT_FALSE(child<QToolButton>(g, "sgaZoomMinus")->isChecked());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Closing a window while zooming gives the cursor back too.
    child<QToolButton>(g, "sgaZoomPlus")->click();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    // Closes the sub-window while zoom-plus is still active.
    MainWindow::mdiArea(frame)->activeSubWindow()->close();
    QApplication::processEvents();
    // Deferred deletions are sent explicitly, so the window is destroyed before the cursor is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FormGraph, SpinnerAndSliders)
{
    TFormGraph *g = newWindow();
    ASSERT_NE(g, nullptr);
    open(g, writeFile(Head{}, kThree));
    child<QCheckBox>(g, "sgaBFcbAllFreq")->click();
    start(g);
    SpectrumPlot *plot = g->plot();
    // One up step raises the top of the level axis from 69 to 70; the bottom stays at 10.
    child<QToolButton>(g, "VrSpinner1Up")->click();
    EXPECT_DOUBLE_EQ(plot->levelRange().upper, 70);
    EXPECT_DOUBLE_EQ(plot->levelRange().lower, 10);
    // 59 down steps would bring 70 to 11, but the top stops at 12, a span of 2 above the bottom.
    for (int i = 0; i < 59; ++i) {
        child<QToolButton>(g, "VrSpinner1Down")->click();
    }
    EXPECT_DOUBLE_EQ(plot->levelRange().upper, 12); // a span of exactly 2 stays
    EXPECT_DOUBLE_EQ(plot->levelRange().lower, 10);

    auto *sliderX = child<QSlider>(g, "sgaSliderX");
    // Setting the slider moves the lower bound to 500 and keeps the 8,8 MHz width, giving
    // 500..508,8.
    sliderX->setValue(500);
    EXPECT_DOUBLE_EQ(plot->frequencyRange().lower, 500);
    EXPECT_NEAR(plot->frequencyRange().upper, 508.8, 1e-9);
    // Dragging the plot moves the frequency axis and the slider along.
    QWidget *canvas = plot->childAt(plot->plotArea().center());
    ASSERT_NE(canvas, nullptr);
    const QPoint from = plot->plotArea().center();
    // The target lies left of the centre by the pixel distance of 4 MHz, so the drag pushes the
    // axis 4 MHz higher.
    const QPoint to = from - QPoint(int(std::lround(plot->pixelOfFrequency(504) - plot->pixelOfFrequency(500))), 0);
    // Shift is held throughout, which, as the mouse test shows, hands the mouse to the plot
    // instead of the cursor line.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::ShiftModifier, from);
    QTest::mouseMove(canvas, from - QPoint(3, 0));
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ShiftModifier, to);
    // 500 plus 4 gives 504; the 0,2 tolerance allows for rounding to whole pixels.
    EXPECT_NEAR(plot->frequencyRange().lower, 504, 0.2);
    EXPECT_EQ(sliderX->value(), int(std::lround(plot->frequencyRange().lower)));
    // The zoom starts from where the drag left the axis.
    EXPECT_EQ(g->session().navigation().frequency().lower, plot->frequencyRange().lower);
}

TEST_F(FormGraph, UnitSwitchChangesTheLabelAndTheReadoutAtOnce)
{
    TFormGraph *g = newWindow();
    ASSERT_NE(g, nullptr);
    // One value at 474 with level 70 and a third field of -3; the read-out below expects 67.
    open(g, writeFile(Head{}, {{474.0, 70.0, -3.0, 0}}));
    auto *units = child<RadioGroup>(g, "rgMasseinheit1");
    // The first item, dbµV, is selected at the start.
    EXPECT_EQ(units->items(), QStringList({QStringLiteral("dbµV"), QStringLiteral("dbmV")}));
    EXPECT_EQ(units->itemIndex(), 0);
    EXPECT_EQ(child<QLabel>(g, "sgaLabelEinheit")->text(), QStringLiteral("dbµV"));
    child<QCheckBox>(g, "sgaBFcbAllFreq")->click();
    start(g);
    moveTo(g, 474.0);
    // On failure, the extra output prints the read-out frequency and the axis bounds to show where
    // the move landed.
    EXPECT_EQ(text(g, "sgaEditPegelWert"), QStringLiteral("67")) << text(g, "sgaEditFreqWert").toStdString() << " " << g->plot()->frequencyRange().lower << " " << g->plot()->frequencyRange().upper;

    // The second radio button selects dbmV; the label and the plot's unit text change at once.
    g->findChildren<QRadioButton *>().at(1)->click();
    EXPECT_EQ(child<QLabel>(g, "sgaLabelEinheit")->text(), QStringLiteral("dbmV"));
    EXPECT_EQ(g->plot()->unitText(), QStringLiteral("dbmV"));
    // The stored point still reads 67 until "Start Anzeige" is pressed again.
    EXPECT_EQ(SpectrumPlot::point(g->anaLines(), 0).y(), 67.0); // the plot waits for "Start Anzeige"
    moveTo(g, 474.0);
    // The read-out converts at once: 67 dbµV is 7 dbmV, 60 dB less, since 1 mV is 1000 µV.
    EXPECT_EQ(text(g, "sgaEditPegelWert"), QStringLiteral("7"));
    start(g);
    EXPECT_EQ(SpectrumPlot::point(g->anaLines(), 0).y(), 7.0);
    // Start redraws the point in dbmV and rebuilds the level axis, whose bottom is now -70.
    EXPECT_DOUBLE_EQ(g->plot()->levelRange().lower, -70);
}

TEST_F(FormGraph, PreviewLoadsAtOnceAndZurueckGoesBack)
{
    const QString path = writeFile(Head{}, kThree);
    // After this menu action the current page's name is recorded, so the return from the preview
    // can be checked against it.
    frame.findChild<QAction *>(QStringLiteral("EledigteAuftrgevonMMCherunterladen1"))->trigger();
    const QString page = MainWindow::pageControl(frame)->currentWidget()->objectName();
    // The preview loads the file at once, hides the main window's pages and shows the back button.
    QWidget *w = MainWindow::services(frame).openPreview(MainWindowServices::WindowKind::Graph, path, page);
    auto *g = qobject_cast<TFormGraph *>(w);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(MainWindow::pagesVisible(frame));
    auto *back = child<QPushButton>(g, "btnZurueckReload");
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(child<QLabel>(g, "FG_DateiName")->text(), QFileInfo(path).fileName());
    EXPECT_EQ(child<CheckListBox>(g, "sgaBFclFreq")->count(), 3);
    // "Zurück" brings the pages back on the recorded page and hides itself, leaving the preview
    // open as the only sub-window.
    back->click();
    EXPECT_TRUE(MainWindow::pagesVisible(frame));
    EXPECT_EQ(MainWindow::pageControl(frame)->currentWidget()->objectName(), page);
    EXPECT_FALSE(back->isVisible());
    EXPECT_EQ(MainWindow::mdiArea(frame)->subWindowList().size(), 1); // the window stays open
}

TEST_F(FormGraph, SavesThePictureAsBmpOrJpegAndReportsAFailure)
{
    TFormGraph *g = newWindow();
    ASSERT_NE(g, nullptr);
    open(g, writeFile(Head{}, kThree));
    child<QCheckBox>(g, "sgaBFcbAllFreq")->click();
    start(g);

    // Filter 1 with a .png name writes bild.bmp, so the extension follows the chosen filter.
    prompter.chooseFile(folder.file(QStringLiteral("Messdaten/bild.png")), 1);
    child<QToolButton>(g, "RxSpeedButton2")->click();
    const QString bmp = folder.file(QStringLiteral("Messdaten/bild.bmp"));
    ASSERT_TRUE(QFile::exists(bmp));
    const QImage saved(bmp, "BMP");
    // The saved image has the plot's size and matches the clipboard image once both are converted
    // to RGB32.
    EXPECT_EQ(saved.size(), g->plot()->size());
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              saved.convertToFormat(QImage::Format_RGB32));
    // The dialog receives this filter string and no preset file name.
    EXPECT_EQ(prompter.dialogs().last().filter, QStringLiteral("Bitmap(*.bmp)|*.bmp | JPEG - File(*.jpg) | *.jpg"));
    EXPECT_TRUE(prompter.dialogs().last().fileName.isEmpty());

    // Filter 2 and a name without an extension give bild.jpg.
    prompter.chooseFile(folder.file(QStringLiteral("Messdaten/bild")), 2);
    child<QToolButton>(g, "RxSpeedButton2")->click();
    const QString jpg = folder.file(QStringLiteral("Messdaten/bild.jpg"));
    ASSERT_TRUE(QFile::exists(jpg));
    QFile f(jpg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A JPEG file begins with the bytes FF D8, the start-of-image marker.
    EXPECT_TRUE(f.read(2) == QByteArray("\xFF\xD8"));

    prompter.clear();
    // The folder "fehlt" does not exist, so the file cannot be created.
    const QString bad = folder.file(QStringLiteral("fehlt/bild.jpg"));
    prompter.chooseFile(bad, 2);
    child<QToolButton>(g, "RxSpeedButton2")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Datei ") + bad + QStringLiteral(" konnte nicht angelegt werden"));
    EXPECT_FALSE(QFile::exists(bad));
}

TEST_F(FormGraph, GraphAusdruckenPrintsThePlotOnOnePage)
{
    TFormGraph *g = newWindow();
    ASSERT_NE(g, nullptr);
    QToolButton *print = child<QToolButton>(g, "RxSpeedButton3");
    // Holds the PDFs and removes them when the test ends.
    QTemporaryDir dir;
    // Before a file is loaded the empty plot prints as it is shown.
    const QString empty = dir.filePath(QStringLiteral("leer.pdf"));
    // Scripts a confirmed print dialog that writes to this PDF.
    prompter.confirmPrint(empty);
    print->click();
    EXPECT_EQ(PdfCheck::info(empty, QStringLiteral("Pages")), QStringLiteral("1"));

    open(g, writeFile(Head{}, kThree));
    child<QCheckBox>(g, "sgaBFcbAllFreq")->click();
    start(g);

    // Cancelled: nothing printed, the clipboard keeps what it held.
    const QString pdf = dir.filePath(QStringLiteral("graph.pdf"));
    QApplication::clipboard()->setText(QStringLiteral("vorher"));
    prompter.cancelPrint();
    print->click();
    // Two runs are recorded, the empty plot's print and this cancelled one, which offered no page
    // ranges.
    ASSERT_EQ(prompter.printRuns().size(), 2);
    EXPECT_EQ(prompter.printRuns()[1].kind, QStringLiteral("print"));
    EXPECT_FALSE(prompter.printRuns()[1].pageRanges);
    EXPECT_FALSE(QFile::exists(pdf));
    // Cancelling leaves the clipboard with the text placed there just before.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("vorher"));

    // Confirmed: the plot's picture at its size on the screen goes to the
    // clipboard and onto one page, proportions kept.
    prompter.confirmPrint(pdf);
    print->click();
    // Taken after the print, at the plot's current size on screen.
    const QSize picture = g->plot()->size();
    EXPECT_EQ(QApplication::clipboard()->image().size(), picture);
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Title")), QStringLiteral("Spectrum ausdrucken"));
    QPrinter same(QPrinter::HighResolution);
    same.setOutputFormat(QPrinter::PdfFormat);
    // A high-resolution PDF printer set up like the one used gives the page geometry the layout
    // check needs.
    const PrintLayout::Printer page = PrintPainter::geometry(same);
    // Recomputes the chart rectangle for the picture's size, in printer dots, to compare against
    // the rendered page.
    const auto rect = PrintLayout::PrintChartRect(picture.width(), picture.height(), page);
    ASSERT_TRUE(rect.has_value());
    // 40 dots inside the paper's 10 mm border.
    EXPECT_EQ(rect->left, page.offsetX + 40);
    EXPECT_EQ(rect->right, page.pageWidth - page.offsetRight - 40);

    constexpr int kRender = 50;
    const QVector<QImage> pages = PdfCheck::render(pdf, kRender);
    ASSERT_EQ(pages.size(), 1);
    const QRect inside = PdfCheck::scaled(rect->left, rect->top, rect->right, rect->bottom, page.dpiX, kRender);
    // More than 500 inked pixels inside the rectangle, one pixel in from its edge, show that the
    // chart was drawn there.
    EXPECT_GT(PdfCheck::ink(pages[0], inside.adjusted(1, 1, -1, -1)), 500);
    // The rectangle plus a 2-pixel margin is painted white; finding no ink left shows that nothing
    // was printed outside it.
    const QRect around = inside.adjusted(-2, -2, 2, 2);
    QImage blanked = pages[0].convertToFormat(QImage::Format_RGB32);
    for (int y = std::max(0, around.top()); y <= std::min(blanked.height() - 1, around.bottom()); ++y) {
        for (int x = std::max(0, around.left()); x <= std::min(blanked.width() - 1, around.right()); ++x) {
            blanked.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    EXPECT_EQ(PdfCheck::ink(blanked, blanked.rect()), 0) << "ink outside the chart's rectangle";
    pages[0].save(QStringLiteral("/tmp/print-graph-window.png"));

    // A file that cannot be written says so.
    const QString bad = folder.file(QStringLiteral("fehlt/graph.pdf"));
    prompter.confirmPrint(bad);
    print->click();
    // Exactly one message, since the prompter was not cleared in this test: the earlier prints
    // raised none.
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Datei ") + bad + QStringLiteral(" konnte nicht angelegt werden")});
    EXPECT_FALSE(QFile::exists(bad));
}

} // namespace
