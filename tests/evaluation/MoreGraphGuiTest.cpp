// The comparison window as a user meets it: from the menu, "Öffnen" with
// several files, "Start Anzeige" and its messages, the difference, the point
// marks, real mouse moves over the plot, the information dialog, picture and
// print.
#include "evaluation/SpectrumPanel.h"
#include "evaluation/UnitForm_MesspunktInfos.h"
#include "evaluation/Unit_MoreGraph.h"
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
#include "ui/SpeedButton.h"
#include "ui/SpectrumPlot.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace EvalFixtures;

namespace {

using WidgetFinders::child;
using WidgetFinders::text;

// Caption colours of the toggle buttons: green while a button offers "Ein", red while it offers
// "Aus".
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

// Members are built in declaration order: folder (with the default plan), then the prompter, then
// the main window. The constructor body then sizes and shows the frame.
class MoreGraph : public ::testing::Test
{
protected:
    MoreGraph()
    {
        frame.resize(1400, 1000);
        frame.show();
    }

    // Triggers the menu action and takes the newest MDI subwindow. The result is null if that is
    // not a comparison window. The subwindow is enlarged so the plot has room for the mouse moves
    // and the legend box.
    TFormMoreGraph *newWindow()
    {
        frame.findChild<QAction *>(QStringLiteral("NeuesFenster3"))->trigger();
        auto *w = qobject_cast<TFormMoreGraph *>(MainWindow::mdiArea(frame)->subWindowList().last()->widget());
        EXPECT_NE(w, nullptr);
        if (w) {
            MainWindow::mdiArea(frame)->subWindowList().last()->resize(1300, 900);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w->window()));
        }
        return w;
    }

    QString writeFile(const Head &h, const QVector<Value> &vals)
    {
        // The counter numbers the files m1.mwd, m2.mwd and so on, so no call overwrites an earlier
        // file of the same test.
        const QString path = folder.file(QStringLiteral("Messdaten/m%1.mwd").arg(++files));
        write(path, h, vals);
        return path;
    }

    // "Öffnen" with several files chosen.
    void add(TFormMoreGraph *w, const QStringList &paths)
    {
        // The answer is queued before the click, because the click asks the prompter for the
        // files.
        prompter.chooseFiles(paths);
        child<QToolButton>(w, "RxSpeedButton25")->click();
    }
    // Checks exactly the items `rows`.
    static void checkOnly(TFormMoreGraph *w, const QVector<int> &rows)
    {
        // Rows that are not in `rows` are unchecked, so leftovers from earlier checks never count.
        auto *list = child<CheckListBox>(w, "fmgListMP");
        for (int i = 0; i < list->count(); ++i) {
            list->item(i)->setCheckState(rows.contains(i) ? Qt::Checked : Qt::Unchecked);
        }
    }
    static void start(TFormMoreGraph *w) { child<QPushButton>(w, "sgaStartGrapik")->click(); }

    static QString label(QWidget *w, const char *name) { return child<QLabel>(w, name)->text(); }
    static QString caption(QWidget *w, const char *name) { return child<QToolButton>(w, name)->text(); }
    static QColor colour(QWidget *w, const char *name)
    {
        return SpeedButton::captionColour(child<QToolButton>(w, name));
    }
    static QVector<QPointF> points(const PlotSeries *g)
    {
        QVector<QPointF> out;
        for (int i = 0; i < SpectrumPlot::pointCount(g); ++i) {
            out << SpectrumPlot::point(g, i);
        }
        return out;
    }

    // A real mouse move over the plot at frequency `mhz`, halfway up.
    static void moveTo(TFormMoreGraph *w, double mhz) { WidgetFinders::moveTo(w->plot(), mhz); }

    // Two files of the same place: 474 and 478 MHz in both, 470 only in A,
    // 476 only in B.
    QStringList pair(TFormMoreGraph *w)
    {
        // pair checks rows 0 and 1, so it expects to be called on a window whose list is still
        // empty.
        const QString a = writeFile(named(QStringLiteral("Vorher")), {{470, 50}, {474, 61.5}, {478, 60}});
        const QString b = writeFile(named(QStringLiteral("Nachher")), {{474, 60}, {476, 55}, {478, 62}});
        add(w, {a, b});
        checkOnly(w, {0, 1});
        return {a, b};
    }

    // Installing the plan in a base-class constructor runs it while the folder member is built,
    // which comes before the frame member.
    struct WithDefaultPlan : TestFolder
    {
        WithDefaultPlan() { installDefaultPlan(); }
    };
    WithDefaultPlan folder; // before the frame, which loads the default plan
    ScriptedPrompter prompter;
    const std::unique_ptr<QMainWindow> frameWindow = MainWindow::create();
    QMainWindow &frame = *frameWindow;
    int files = 0;
};

TEST_F(MoreGraph, MenuOpensTheWindowWithItsControls)
{
    const int before = int(MainWindow::mdiArea(frame)->subWindowList().size());
    TFormMoreGraph *w = newWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(MainWindow::mdiArea(frame)->subWindowList().size(), before + 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Grapischer Vergleich von Messpunkten"));
    bool note = false;
    for (QLabel *l : w->findChildren<QLabel *>()) {
        // The note's line breaks are "\r\n", so the text must match with them included.
        note |= l->text() == QStringLiteral("ACHTUNG: Es können stets \r\nnur 2 Messpunkte miteinander \r\nverglichen werden!!");
    }
    EXPECT_TRUE(note);
    EXPECT_EQ(caption(w, "RxSpeedButton25"), QStringLiteral("Öffnen"));
    EXPECT_EQ(child<QPushButton>(w, "sgaStartGrapik")->text(), QStringLiteral("Start Anzeige"));
    EXPECT_EQ(caption(w, "RxSpeedButton2"), QStringLiteral(" Speichern als Bild"));
    EXPECT_EQ(caption(w, "RxSpeedButton3"), QStringLiteral("Graphik ausdrucken"));
    EXPECT_TRUE(child<QToolButton>(w, "RxSpeedButton3")->isEnabled());
    EXPECT_EQ(caption(w, "fmgBtnDiff"), QStringLiteral("Differenz Ein"));
    EXPECT_EQ(colour(w, "fmgBtnDiff"), kGreen);
    // Before any start the caption is the form's own text; a start sets "Frequenzpunkte Aus", as
    // the test of the buttons shows.
    EXPECT_EQ(caption(w, "fmgBtnPoints"), QStringLiteral("Frequnzpunkte Aus"));
    EXPECT_EQ(child<CheckListBox>(w, "fmgListMP")->palette().color(QPalette::Base), QColor(255, 255, 0));
    // The hidden directory list holds the full paths, one per entry of the visible list and in the
    // same order.
    EXPECT_FALSE(child<QWidget>(w, "fmgDirList")->isVisible());
    EXPECT_TRUE(child<QWidget>(w, "fmgCursorImage") != nullptr);
    for (const char *e : {"fmgEditFreqWert", "fmgEditPegelWertL1", "fmgEditPegelWertL2", "fmgEditPegelWertDiff"}) {
        EXPECT_EQ(text(w, e), QStringLiteral("##")) << e;
        EXPECT_TRUE(child<QLineEdit>(w, e)->isReadOnly()) << e;
    }
    for (const char *name : {"sgaSliderX", "sgaSlider"}) {
        EXPECT_NE(w->findChild<QSlider *>(QLatin1String(name)), nullptr) << name;
    }
    for (const char *name : {"sgaZoomPlus", "sgaZoomMinus", "VrSpinner1Up", "VrSpinner1Down"}) {
        EXPECT_NE(w->findChild<QToolButton *>(QLatin1String(name)), nullptr) << name;
    }
    SpectrumPlot *plot = w->findChild<SpectrumPlot *>(QStringLiteral("fmgXYPlot"));
    ASSERT_EQ(plot, w->plot());
    EXPECT_EQ(plot->headerBandHeight(), 20);
    const struct {
        PlotSeries *graph;
        QColor colour;
        PlotSeries::Mark mark;
        QString legend;
    } series[] = {
        {w->line1(), QColor(128, 0, 0), PlotSeries::Mark::Square, QString()},
        {w->line2(), QColor(0, 0, 128), PlotSeries::Mark::Triangle, QString()},
        {w->lineDiff(), QColor(255, 0, 0), PlotSeries::Mark::Diamond, QStringLiteral("Differenz")},
        {w->zeroLine(), QColor(0, 0, 0), PlotSeries::Mark::None, QStringLiteral("Null - Linie")},
    };
    // Before a start every series is empty. The difference and zero line already carry legend
    // names; the two curves carry none.
    for (const auto &s : series) {
        EXPECT_EQ(s.graph->colour(), s.colour);
        EXPECT_EQ(s.graph->mark(), s.mark);
        EXPECT_EQ(s.graph->name(), s.legend);
        EXPECT_EQ(SpectrumPlot::pointCount(s.graph), 0);
    }
    EXPECT_EQ(label(w, "fmgNameMWertDiff"), QStringLiteral("Pegel: Differenz"));
    // Building the window must show no message.
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(MoreGraph, OeffnenAddsEachReadableFileOnce)
{
    TFormMoreGraph *w = newWindow();
    ASSERT_NE(w, nullptr);
    const QString a = writeFile(named(QStringLiteral("Rathaus")), {{474, 60}});
    const QString b = writeFile(named(QStringLiteral("Schule")), {{474, 60}});
    const QString c = writeFile(named(QStringLiteral("Kirche")), {{474, 60}});
    folder.write(QStringLiteral("Messdaten/leer.mwd"), QByteArray(512, '\0'));
    const QString empty = folder.file(QStringLiteral("Messdaten/leer.mwd"));

    // a is chosen twice and the 512 zero bytes cannot be read. Only the unreadable file gives a
    // message, and the repeated a is dropped without one.
    add(w, {a, b, a, empty});
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden")});
    const auto dialog = prompter.dialogs().last();
    // The filter is the description and the pattern joined by '|', and the dialog starts in the
    // Messdaten folder.
    EXPECT_EQ(dialog.filter, QStringLiteral("Messwert - Datei (.mwd)|*.mwd"));
    EXPECT_EQ(dialog.initialDir, folder.file(QStringLiteral("Messdaten")));
    add(w, {b, c});
    auto *list = child<CheckListBox>(w, "fmgListMP");
    // b, chosen a second time, is not added again, so three entries stay in first-added order, and
    // none of them is checked.
    EXPECT_EQ(list->itemTexts(), (QStringList{QStringLiteral("Rathaus"),
                                              QStringLiteral("Schule"),
                                              QStringLiteral("Kirche")}));
    EXPECT_EQ(list->checkMarks(), (QVector<bool>{false, false, false}));
    auto *dirs = child<QListWidget>(w, "fmgDirList");
    ASSERT_EQ(dirs->count(), 3);
    EXPECT_EQ(dirs->item(0)->text(), a);
    EXPECT_EQ(dirs->item(1)->text(), b);
    EXPECT_EQ(dirs->item(2)->text(), c);

    // A cancelled dialog adds nothing.
    prompter.chooseFiles({});
    // An empty choice stands for a cancelled dialog.
    child<QToolButton>(w, "RxSpeedButton25")->click();
    EXPECT_EQ(dirs->count(), 3);
}

// Every message of "Start Anzeige" stops it before anything is cleared.
TEST_F(MoreGraph, StartMessagesLeaveThePlotAsItWas)
{
    TFormMoreGraph *w = newWindow();
    ASSERT_NE(w, nullptr);
    // With nothing loaded, the start stops at the count check.
    start(w);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Es müssen mindestens 2 Messwertdateien geladen sein!!")});

    const QStringList ab = pair(w);
    const QString gone = writeFile(named(QStringLiteral("Gelöscht")), {{474, 60}});
    // This head differs from A in its last argument; the "devices" case shows it as a different
    // device type.
    const QString device2 = writeFile(named(QStringLiteral("QDR"), 1, 1, 2), {{474, 60}});
    add(w, {gone, device2});
    // The file is removed after it was added, so its entry remains but points to a missing file.
    QFile::remove(gone);
    // Rows are now 0 Vorher, 1 Nachher, 2 Gelöscht and 3 QDR.
    checkOnly(w, {0, 1});
    prompter.clear();
    start(w);
    ASSERT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('\n').toStdString();
    const QVector<QPointF> shown1 = points(w->line1());
    const QVector<QPointF> shown2 = points(w->line2());
    // A has three values, yet its curve holds two: 474 and 478, as the test of the buttons lists.
    ASSERT_EQ(shown1.size(), 2);
    const SpectrumPlot::Range axis = w->plot()->frequencyRange();

    // Every message of the start is the session's to test; here the
    // window's part: the messages shown, the plot as it was.
    const struct {
        const char *what;
        QVector<int> checked;
        QStringList messages;
    } cases[] = {
        {"one checked", {1}, {QStringLiteral("Es müssen 2 Messpunkte ausgewählt sein!!")}},
        {"B deleted", {0, 2},
         {QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden"),
          QStringLiteral("Die Messwertdatei ") + gone + QStringLiteral(" konnte nicht ausgelesen werden!!")}},
        {"devices", {0, 3},
         {QStringLiteral("Die Messgerät - Typen der beiden ausgewählten Messpunkte stimmen nicht überein! Kein "
                         "Vergleich möglich!!")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        prompter.clear();
        checkOnly(w, c.checked);
        start(w);
        EXPECT_EQ(prompter.texts(), c.messages);
        EXPECT_EQ(points(w->line1()), shown1);
        EXPECT_EQ(points(w->line2()), shown2);
        EXPECT_EQ(w->line1()->name(), QStringLiteral("Vorher"));
        // A refused start must leave both curves, A's legend name and the frequency axis
        // untouched.
        EXPECT_EQ(w->plot()->frequencyRange(), axis);
    }
    // pair is needed only for its rows; its paths are not used.
    Q_UNUSED(ab);
}

TEST_F(MoreGraph, RadioGroupComesFromTheFirstFile)
{
    TFormMoreGraph *w = newWindow();
    ASSERT_NE(w, nullptr);
    // stored and ordered go into the first file's head. The case gives the units offered, the one
    // selected, and the lowest level of the axis.
    const struct {
        int stored, ordered;
        QStringList items;
        QString selected;
        double bottom;
    } cases[] = {
        {1, 3, {QStringLiteral("dbµV"), QStringLiteral("dbmV")}, QStringLiteral("dbmV"), -65},
        {2, 2, {QStringLiteral("dbµV/m")}, QStringLiteral("dbµV/m"), 0},
        {1, 1, {QStringLiteral("dbµV")}, QStringLiteral("dbµV"), 0},
    };
    // Each round adds two more files, so the pair to check starts two rows further on.
    int first = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << "/" << c.ordered);
        // B always uses ordered 1, so only the first file decides the radio group.
        add(w, {writeFile(named(QStringLiteral("A"), c.stored, c.ordered), {{474, 61}, {478, 60}}),
                writeFile(named(QStringLiteral("B"), c.stored, 1), {{474, 60}, {478, 62}})});
        checkOnly(w, {first, first + 1});
        first += 2;
        start(w);
        auto *rg = child<RadioGroup>(w, "rgMasseinheit1");
        EXPECT_EQ(rg->items(), c.items);
        EXPECT_EQ(rg->selectedText(), c.selected);
        for (const char *l : {"fmgLabelEinheitL1", "fmgLabelEinheitL2", "fmgLabelEinheitDiff"}) {
            EXPECT_EQ(label(w, l), c.selected) << l;
        }
        EXPECT_EQ(w->plot()->levelRange().lower, c.bottom);
        EXPECT_EQ(w->plot()->unitText(), c.selected);
    }
    // dbmV levels are 60 lower.
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(MoreGraph, ButtonsThroughCurvesDifferenceAndBack)
{
    TFormMoreGraph *w = newWindow();
    ASSERT_NE(w, nullptr);
    // Before any start both buttons refuse.
    for (const char *b : {"fmgBtnDiff", "fmgBtnPoints"}) {
        prompter.clear();
        child<QToolButton>(w, b)->click();
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Es befinden sich keine Messwerte in der Graphik")});
    }
    EXPECT_EQ(caption(w, "fmgBtnPoints"), QStringLiteral("Frequnzpunkte Aus"));
    prompter.clear();

    pair(w);
    start(w);
    // A's 470 is missing, while B's 476, found only in B, is drawn.
    EXPECT_EQ(points(w->line1()), (QVector<QPointF>{{474, 61.5}, {478, 60}}));
    EXPECT_EQ(points(w->line2()), (QVector<QPointF>{{474, 60}, {476, 55}, {478, 62}}));
    EXPECT_EQ(caption(w, "fmgBtnPoints"), QStringLiteral("Frequenzpunkte Aus"));
    EXPECT_EQ(colour(w, "fmgBtnPoints"), kRed);
    EXPECT_EQ(label(w, "fmgNameMWertL1"), QStringLiteral("Pegel: ") + QStringLiteral("Vorher"));
    EXPECT_EQ(label(w, "fmgNameMWertL2"), QStringLiteral("Pegel: ") + QStringLiteral("Nachher"));

    const struct {
        Prompter::Button answer;
        QVector<QPointF> difference;
    } bases[] = {
        {Prompter::Yes, {{474, 2}, {478, -2}}}, // 62 − 60, 60 − 62
    };
    for (const auto &base : bases) {
        // With Yes the first file, Vorher, is the base and the difference is A minus B.
        SCOPED_TRACE(base.answer);
        prompter.clear();
        prompter.answer(base.answer);
        child<QToolButton>(w, "fmgBtnDiff")->click();
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text,
                  QStringLiteral("Soll Messpunkt %1 die Basis sein? (Wenn Nein, dann %2 )")
                      .arg(QStringLiteral("Vorher"), QStringLiteral("Nachher")));
        EXPECT_EQ(prompter.messages()[0].caption, QStringLiteral("Abfrage"));
        EXPECT_EQ(prompter.messages()[0].buttons, Prompter::Yes | Prompter::No);
        EXPECT_EQ(caption(w, "fmgBtnDiff"), QStringLiteral("Differenz Aus"));
        EXPECT_EQ(colour(w, "fmgBtnDiff"), kRed);
        EXPECT_EQ(points(w->lineDiff()), base.difference);
        // The zero line runs from 0 to 2400 through each frequency of the difference.
        EXPECT_EQ(points(w->zeroLine()), (QVector<QPointF>{{0, 0}, {474, 0}, {478, 0}, {2400, 0}}));
        EXPECT_EQ(SpectrumPlot::pointCount(w->line1()), 0);
        EXPECT_EQ(SpectrumPlot::pointCount(w->line2()), 0);
        EXPECT_EQ(label(w, "fmgLabelEinheitDiff"), QStringLiteral("dB"));
        EXPECT_EQ(w->plot()->unitText(), QStringLiteral("dB"));
        // The level axis is -5..5 around the differences of ±2, and the frequency axis spans just
        // 474..478.
        EXPECT_EQ(w->plot()->levelRange(), (SpectrumPlot::Range{-5, 5}));
        EXPECT_EQ(w->plot()->frequencyRange(), (SpectrumPlot::Range{474, 478}));

        // Off: the curves of a new start, the difference gone.
        child<QToolButton>(w, "fmgBtnDiff")->click();
        EXPECT_EQ(caption(w, "fmgBtnDiff"), QStringLiteral("Differenz Ein"));
        EXPECT_EQ(colour(w, "fmgBtnDiff"), kGreen);
        EXPECT_EQ(SpectrumPlot::pointCount(w->lineDiff()), 0);
        EXPECT_EQ(SpectrumPlot::pointCount(w->zeroLine()), 0);
        // Switching the difference off redraws A's curve with its two points.
        EXPECT_EQ(SpectrumPlot::pointCount(w->line1()), 2);
        EXPECT_EQ(w->plot()->unitText(), QStringLiteral("dbµV"));
        EXPECT_EQ(label(w, "fmgLabelEinheitDiff"), QStringLiteral("dbµV"));
    }

    // Point marks off and on again.
    child<QToolButton>(w, "fmgBtnPoints")->click();
    EXPECT_EQ(caption(w, "fmgBtnPoints"), QStringLiteral("Frequenzpunkte Ein"));
    EXPECT_EQ(colour(w, "fmgBtnPoints"), kGreen);
    for (PlotSeries *g : {w->line1(), w->line2(), w->lineDiff()}) {
        // Switching marks off hides them on all three series.
        EXPECT_FALSE(w->plot()->marksVisible(g));
    }
    child<QToolButton>(w, "fmgBtnPoints")->click();
    EXPECT_EQ(caption(w, "fmgBtnPoints"), QStringLiteral("Frequenzpunkte Aus"));
    EXPECT_EQ(colour(w, "fmgBtnPoints"), kRed);
    // Switching them on again shows the marks on B's curve.
    EXPECT_TRUE(w->plot()->marksVisible(w->line2()));
    // A start shows the marks again.
    child<QToolButton>(w, "fmgBtnPoints")->click();
    // The marks were off before this start, and the start turns them back on.
    start(w);
    EXPECT_TRUE(w->plot()->marksVisible(w->lineDiff()));
    EXPECT_EQ(caption(w, "fmgBtnPoints"), QStringLiteral("Frequenzpunkte Aus"));
}

// The unit chosen while the difference is shown replaces "dB" in the unit
// labels; the plot keeps "dB" until the difference is switched off.
TEST_F(MoreGraph, UnitChosenDuringTheDifferenceGoesToTheLabels)
{
    TFormMoreGraph *w = newWindow();
    ASSERT_NE(w, nullptr);
    // A with stored 1 and ordered 3 selects dbmV, as in the first case of the radio group test.
    add(w, {writeFile(named(QStringLiteral("A"), 1, 3), {{474, 61}, {478, 60}}),
            writeFile(named(QStringLiteral("B"), 1, 1), {{474, 60}, {478, 62}})});
    checkOnly(w, {0, 1});
    start(w);
    auto *rg = child<RadioGroup>(w, "rgMasseinheit1");
    ASSERT_EQ(rg->selectedText(), QStringLiteral("dbmV"));
    prompter.answer(Prompter::Yes);
    child<QToolButton>(w, "fmgBtnDiff")->click();
    ASSERT_EQ(label(w, "fmgLabelEinheitDiff"), QStringLiteral("dB"));

    QRadioButton *uv = nullptr;
    for (QRadioButton *b : rg->findChildren<QRadioButton *>()) {
        if (b->text() == QStringLiteral("dbµV")) {
            uv = b;
        }
    }
    ASSERT_NE(uv, nullptr);
    // The click lands 5 pixels from the left, on the button's indicator.
    QTest::mouseClick(uv, Qt::LeftButton, {}, QPoint(5, uv->height() / 2));
    EXPECT_EQ(rg->selectedText(), QStringLiteral("dbµV"));
    for (const char *l : {"fmgLabelEinheitL1", "fmgLabelEinheitL2", "fmgLabelEinheitDiff"}) {
        EXPECT_EQ(label(w, l), QStringLiteral("dbµV")) << l;
    }
    EXPECT_EQ(w->plot()->unitText(), QStringLiteral("dB"));
    // The difference keeps its values after the unit change: 61 − 60 = 1 and 60 − 62 = -2.
    EXPECT_EQ(points(w->lineDiff()), (QVector<QPointF>{{474, 1}, {478, -2}}));

    // The next start draws the curves in the chosen unit.
    child<QToolButton>(w, "fmgBtnDiff")->click();
    // After the difference is switched off, the curves come back in dbµV with their raw levels,
    // and the axis starts at 0.
    EXPECT_EQ(w->plot()->unitText(), QStringLiteral("dbµV"));
    EXPECT_EQ(points(w->line1()), (QVector<QPointF>{{474, 61}, {478, 60}}));
    EXPECT_EQ(w->plot()->levelRange().lower, 0);
    // The only message was the question about the base.
    EXPECT_EQ(prompter.messages().size(), 1);
}

// Clicking the cursor line zooms around the frequency in the read-out.
TEST_F(MoreGraph, ZoomCentresOnTheFrequencyReadout)
{
    TFormMoreGraph *w = newWindow();
    ASSERT_NE(w, nullptr);
    pair(w);
    start(w);
    SpectrumPlot *plot = w->plot();
    // Worked zoom in: the span 470..482 is 12 wide; centred on the 476 in the read-out and halved,
    // it becomes 476 ± 3, which is 473..479.
    w->panel()->panTo(470, 482);
    plot->redraw();
    auto *cursor = w->findChild<CursorLine *>(QStringLiteral("fmgCursorImage"));
    ASSERT_NE(cursor, nullptr);

    child<QToolButton>(w, "sgaZoomPlus")->click();
    moveTo(w, 476.0);
    // The read-out uses a decimal comma and two places.
    ASSERT_EQ(text(w, "fmgEditFreqWert"), QStringLiteral("476,00"));
    QTest::mouseClick(cursor, Qt::LeftButton, {}, QPoint(0, 5));
    EXPECT_NEAR(plot->frequencyRange().lower, 473, 1e-9);
    EXPECT_NEAR(plot->frequencyRange().upper, 479, 1e-9);
    // The horizontal slider follows the lower end of the frequency range.
    EXPECT_EQ(child<QSlider>(w, "sgaSliderX")->value(), 473);

    // Zooming out widens both ends by a quarter of the span.
    child<QToolButton>(w, "sgaZoomMinus")->click();
    moveTo(w, 478.0);
    ASSERT_EQ(text(w, "fmgEditFreqWert"), QStringLiteral("478,00"));
    QTest::mouseClick(cursor, Qt::LeftButton, {}, QPoint(0, 5));
    // Worked zoom out: the span 6 gives a quarter of 1.5, so the range becomes 473 − 1.5 and 479 +
    // 1.5; the 478 in the read-out does not move the centre.
    EXPECT_NEAR(plot->frequencyRange().lower, 471.5, 1e-9);
    EXPECT_NEAR(plot->frequencyRange().upper, 480.5, 1e-9);

    // The right mouse button ends zooming.
    QTest::mouseClick(plot, Qt::RightButton, {}, plot->plotArea().center());
    EXPECT_FALSE(child<QToolButton>(w, "sgaZoomMinus")->isChecked());
    // Ending the zoom also removes the override cursor.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(MoreGraph, MouseMovesFillTheReadouts)
{
    TFormMoreGraph *w = newWindow();
    ASSERT_NE(w, nullptr);
    pair(w);
    start(w);
    w->panel()->panTo(472, 480);
    w->plot()->redraw();

    moveTo(w, 474.0);
    EXPECT_EQ(text(w, "fmgEditFreqWert"), QStringLiteral("474,00"));
    EXPECT_EQ(text(w, "fmgEditPegelWertL1"), QStringLiteral("62")); // 61,5: "%.0f" away from zero
    EXPECT_EQ(text(w, "fmgEditPegelWertL2"), QStringLiteral("60"));
    // Without a difference, its read-out stays "##".
    EXPECT_EQ(text(w, "fmgEditPegelWertDiff"), QStringLiteral("##"));
    EXPECT_TRUE(w->findChild<CursorLine *>(QStringLiteral("fmgCursorImage"))->isVisible());

    moveTo(w, 476.0); // only B: A keeps its text
    EXPECT_EQ(text(w, "fmgEditFreqWert"), QStringLiteral("476,00"));
    EXPECT_EQ(text(w, "fmgEditPegelWertL1"), QStringLiteral("62"));
    EXPECT_EQ(text(w, "fmgEditPegelWertL2"), QStringLiteral("55"));

    prompter.answer(Prompter::Yes);
    child<QToolButton>(w, "fmgBtnDiff")->click();
    prompter.clear();
    // The difference sets its own frequency range (474..478), so the pan is repeated before the
    // mouse moves.
    w->panel()->panTo(472, 480);
    w->plot()->redraw();
    moveTo(w, 478.0);
    EXPECT_EQ(text(w, "fmgEditFreqWert"), QStringLiteral("478,00"));
    // While the difference is shown, the two curve read-outs show "##" and only the difference is
    // read.
    EXPECT_EQ(text(w, "fmgEditPegelWertL1"), QStringLiteral("##"));
    EXPECT_EQ(text(w, "fmgEditPegelWertL2"), QStringLiteral("##"));
    EXPECT_EQ(text(w, "fmgEditPegelWertDiff"), QStringLiteral("-2"));

    // Shift gives the mouse to the plot.
    QTest::keyPress(w, Qt::Key_Shift);
    EXPECT_FALSE(w->findChild<CursorLine *>(QStringLiteral("fmgCursorImage"))->isVisible());
    QTest::keyRelease(w, Qt::Key_Shift);
    EXPECT_TRUE(w->findChild<CursorLine *>(QStringLiteral("fmgCursorImage"))->isVisible());
}

TEST_F(MoreGraph, SpinnerMovesBothEndsAndTheSliderNeedsNoHeight)
{
    TFormMoreGraph *w = newWindow();
    ASSERT_NE(w, nullptr);
    pair(w);
    start(w);
    SpectrumPlot *plot = w->plot();
    // B's 60 at 474 comes first in the walk: T = 64, the level axis 0..69.
    ASSERT_EQ(plot->levelRange(), (SpectrumPlot::Range{0, 69}));
    child<QToolButton>(w, "VrSpinner1Up")->click();
    // Up widens the axis by 1 at each end; two Downs then narrow 70..-1 to 1..68.
    EXPECT_EQ(plot->levelRange(), (SpectrumPlot::Range{-1, 70}));
    child<QToolButton>(w, "VrSpinner1Down")->click();
    child<QToolButton>(w, "VrSpinner1Down")->click();
    EXPECT_EQ(plot->levelRange(), (SpectrumPlot::Range{1, 68}));

    auto *box = child<QGroupBox>(w, "LMDGroupBox3");
    // The group box is squeezed to 8 pixels to show that the slider's range does not depend on its
    // height.
    box->setFixedHeight(8);
    QApplication::processEvents();
    auto *slider = child<QSlider>(w, "sgaSlider");
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 69);
    slider->setValue(59); // minimum = 69 + 0 − 59
    // The span after the spinner is 68 − 1 = 67, so the upper end becomes 10 + 67 = 77.
    EXPECT_DOUBLE_EQ(plot->levelRange().lower, 10);
    EXPECT_DOUBLE_EQ(plot->levelRange().upper, 77);
}

TEST_F(MoreGraph, DoubleClickShowsTheInformationDialog)
{
    TFormMoreGraph *w = newWindow();
    ASSERT_NE(w, nullptr);
    // The main window has already made the form, so the test uses that one form.
    TTFormMPinfo *info = TTFormMPinfo::instance();
    ASSERT_NE(info, nullptr);
    Head h = named(QStringLiteral("Rathaus Süd"));
    h.remarks = QStringLiteral("Zugang über den Hof");
    h.date = QStringLiteral("24.12.2025");
    const QString a = writeFile(named(QStringLiteral("Erster")), {{474, 60}});
    const QString b = writeFile(h, {{474, 60}});
    add(w, {a, b});
    auto *list = child<CheckListBox>(w, "fmgListMP");

    // Nothing highlighted: nothing happens.
    list->clearSelection();
    // The slot is called directly with no row highlighted; it must not show the form.
    w->fmgListMPDblClick();
    EXPECT_FALSE(info->isVisible());

    // A user's double click: a click, then the second press.
    const QPoint at = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(info->isVisible());
    // Edit 0 holds 1, the row that was double-clicked.
    EXPECT_EQ(info->edit(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(info->edit(1)->text(), QStringLiteral("Rathaus Süd"));
    EXPECT_EQ(info->edit(2)->text(), QStringLiteral("24.12.2025"));
    EXPECT_EQ(info->edit(10)->text(), QStringLiteral("Zugang über den Hof"));
    info->hide();

    // A file that went away: the messages, and no dialog with old data.
    QFile::remove(a);
    list->clearSelection();
    list->item(0)->setSelected(true);
    // Row 0's file is gone, so the slot reads a missing file.
    w->fmgListMPDblClick();
    EXPECT_EQ(prompter.texts(),
              (QStringList{QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden"),
                           QStringLiteral("Abbruch: Ein Lese - Fehler ist bei der Datei ") + a
                               + QStringLiteral(" aufgetreten!!")}));
    // After the read error the form stays hidden.
    EXPECT_FALSE(info->isVisible());
}

// The JPEG's frames: baseline (SOF0), no progressive frame, and the first
// luminance quantiser of quality 90 (16 × 20 % = 3).
void expectBaselineQuality90(const QByteArray &jpeg)
{
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    EXPECT_TRUE(jpeg.contains(QByteArray("\xFF\xC0", 2)));
    EXPECT_FALSE(jpeg.contains(QByteArray("\xFF\xC2", 2)));
    // The first DQT marker leads to the first quantisation table.
    const qsizetype dqt = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
    ASSERT_GE(dqt, 0);
    // After the 2-byte marker and the 2-byte length comes one byte of precision and table number,
    // so dqt + 5 is the first quantiser value.
    EXPECT_EQ(int(quint8(jpeg[dqt + 5])), 3);
}

TEST_F(MoreGraph, PictureWithLegendBoxSavedAndPrinted)
{
    TFormMoreGraph *w = newWindow();
    ASSERT_NE(w, nullptr);
    pair(w);
    start(w);
    QApplication::processEvents();
    ASSERT_TRUE(w->legendBox().has_value());
    const QRect box = w->legendBox()->box;

    // Filter index 1 saves a BMP and adds ".bmp" to the name chosen without an extension.
    prompter.chooseFile(folder.file(QStringLiteral("Messdaten/vergleich")), 1);
    child<QToolButton>(w, "RxSpeedButton2")->click();
    const QImage bmp(folder.file(QStringLiteral("Messdaten/vergleich.bmp")), "BMP");
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(bmp.size(), w->plot()->size());
    // The legend box is in the picture: black frame, white inside, the
    // maroon sample of A on its first line.
    EXPECT_EQ(bmp.pixelColor(box.topLeft()), QColor(Qt::black));
    EXPECT_EQ(bmp.pixelColor(box.bottomRight()), QColor(Qt::black));
    EXPECT_EQ(bmp.pixelColor(box.right() - 2, box.bottom() - 2), QColor(Qt::white));
    const int h = w->legendBox()->lineHeight;
    // Half a line down from the box top, the first sample is A's maroon; one line lower, the
    // second is B's navy.
    EXPECT_EQ(bmp.pixelColor(w->legendBox()->sampleLeft + 1, box.top() + h / 2), QColor(128, 0, 0));
    EXPECT_EQ(bmp.pixelColor(w->legendBox()->sampleLeft + 1, box.top() + h + h / 2), QColor(0, 0, 128));

    // Filter index 2 writes vergleich.jpg even though the chosen name ends in ".bmp".
    prompter.chooseFile(folder.file(QStringLiteral("Messdaten/vergleich.bmp")), 2);
    child<QToolButton>(w, "RxSpeedButton2")->click();
    QFile jpg(folder.file(QStringLiteral("Messdaten/vergleich.jpg")));
    ASSERT_TRUE(jpg.open(QIODevice::ReadOnly));
    expectBaselineQuality90(jpg.readAll());

    // Printing: cancelled prints nothing, confirmed one page.
    const QString pdf = folder.file(QStringLiteral("vergleich.pdf"));
    // A cancelled print writes no PDF, but it is still recorded as a run; that is why two runs are
    // counted below.
    prompter.cancelPrint();
    child<QToolButton>(w, "RxSpeedButton3")->click();
    EXPECT_FALSE(QFile::exists(pdf));
    prompter.confirmPrint(pdf);
    child<QToolButton>(w, "RxSpeedButton3")->click();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Title")), QStringLiteral("Spectrum ausdrucken"));
    const auto runs = prompter.printRuns();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[1].kind, QStringLiteral("print"));
    const QVector<QImage> pages = PdfCheck::render(pdf, 50);
    ASSERT_EQ(pages.size(), 1);
    // Over 200 inked pixels in the upper half of the page show that the graph was printed there.
    EXPECT_GT(PdfCheck::ink(pages[0], QRect(0, 0, pages[0].width(), pages[0].height() / 2)), 200);
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(MoreGraph, LegendBoxLeftOutWhenThePlotIsTooSmall)
{
    TFormMoreGraph *w = newWindow();
    ASSERT_NE(w, nullptr);
    pair(w);
    start(w);
    QApplication::processEvents();
    ASSERT_TRUE(w->legendBox().has_value());
    // At 120 by 140 pixels there is no room for the legend box, so the redraw leaves it out.
    w->plot()->setFixedSize(120, 140);
    w->plot()->redrawNow();
    EXPECT_FALSE(w->legendBox().has_value());
}

} // namespace
