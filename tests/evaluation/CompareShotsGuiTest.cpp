// Pictures of the comparison window for people to look at: run by
// scripts/screens under Xvfb with LVX_SHOT_DIR set; skipped
// otherwise. The two files come from the order builder (one point, before and
// after a repair), their levels filled in as the meter fills them.
#include "common/GermanFormat.h"
#include "evaluation/Unit_MoreGraph.h"
#include "support/EvalFixtures.h"
#include "support/MainWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "ui/CheckListBox.h"
#include "ui/MainWindowServices.h"
#include "ui/SpectrumPlot.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

using namespace EvalFixtures;

namespace {

// The order of one point over channels E21..E40 and DVB-T K21..K40 (picture
// carrier, centre, sound carrier 1), measured with levels from `levelOf`;
// the point named `name`.
QString measuredOrder(const QString &card, const QString &name, const std::function<std::uint16_t(std::uint16_t)> &levelOf)
{
    const QVector<QStringList> plan = installedPlan();
    OrderSnapshot order = orderFor(plan);
    order.manualPoint[1] = name;
    for (int r = 1; r < plan.size(); ++r) {
        const QString ch = plan[r].value(1);
        const QString number = ch.startsWith(QLatin1String("DVB-T K")) ? ch.mid(7)
                               : ch.startsWith(QLatin1Char('E'))      ? ch.mid(1)
                                                                       : QString();
        bool ok = false;
        const int n = number.toInt(&ok);
        order.channelChecked[r - 1] = ok && n >= 21 && n <= 40;
    }
    order.pictureOrCentre = true;
    order.sound1 = true;
    const QStringList paths = orderAndMeasure(card, order, levelOf);
    EXPECT_FALSE(paths.isEmpty());
    return paths.value(0);
}

TEST(CompareShots, CurvesAndDifference)
{
    const QString dir = qEnvironmentVariable("LVX_SHOT_DIR");
    if (dir.isEmpty()) {
        GTEST_SKIP() << "LVX_SHOT_DIR not set";
    }
    QDir().mkpath(dir);
    TestFolder folder;
    folder.installDefaultPlan();
    QDir().mkpath(folder.file(QStringLiteral("vorher")));
    QDir().mkpath(folder.file(QStringLiteral("nachher")));
    const QString before = measuredOrder(folder.file(QStringLiteral("vorher")), QStringLiteral("Haus 12 vorher"),
                                         [](std::uint16_t code) { return std::uint16_t(520 + code * 37 % 170); });
    const QString after = measuredOrder(folder.file(QStringLiteral("nachher")), QStringLiteral("Haus 12 nachher"),
                                        [](std::uint16_t code) { return std::uint16_t(600 + code * 37 % 150); });
    ScriptedPrompter prompter;
    const std::unique_ptr<QMainWindow> frameWindow = MainWindow::create();
    QMainWindow &frame = *frameWindow;
    frame.resize(1280, 1000);
    frame.show();
    auto *w = qobject_cast<TFormMoreGraph *>(MainWindow::services(frame).openNewWindow(MainWindowServices::WindowKind::Comparison));
    ASSERT_NE(w, nullptr);
    MainWindow::mdiArea(frame)->activeSubWindow()->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    prompter.chooseFiles({before, after});
    w->findChild<QToolButton *>(QStringLiteral("RxSpeedButton25"))->click();
    ASSERT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    auto *list = w->findChild<CheckListBox *>(QStringLiteral("fmgListMP"));
    ASSERT_EQ(list->count(), 2);
    list->setAllChecked(true);
    w->findChild<QPushButton *>(QStringLiteral("sgaStartGrapik"))->click();
    ASSERT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    QApplication::processEvents();
    // The read-outs take the level of a point only when the frequency under
    // the mouse, snapped to 50 kHz, is the point's frequency exactly; at this
    // scale one pixel is about 0,17 MHz, so not every point can be met. The
    // cursor goes to the first point of `series` a pixel meets, from 480 MHz.
    const auto cursorOnAPoint = [&](PlotSeries *series) -> QString {
        SpectrumPlot *plot = w->plot();
        QApplication::processEvents();
        plot->redrawNow(); // the axes as they are drawn now
        for (int i = 0; i < SpectrumPlot::pointCount(series); ++i) {
            const double mhz = SpectrumPlot::point(series, i).x();
            if (mhz < 480) {
                continue;
            }
            const int x = int(std::lround(plot->pixelOfFrequency(mhz)));
            for (int dx : {0, -1, 1}) {
                if (std::lround(plot->frequencyAt(x + dx) * 20) == std::lround(mhz * 20)) {
                    const QPoint pos(x + dx, plot->plotArea().center().y());
                    QTest::mouseMove(plot, pos + QPoint(0, 9));
                    QTest::mouseMove(plot, pos);
                    QApplication::processEvents();
                    return GermanFormat::fixed(mhz, 2);
                }
            }
        }
        return QString();
    };
    const QString at = cursorOnAPoint(w->line1());
    ASSERT_FALSE(at.isEmpty());
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("fmgEditFreqWert"))->text(), at);
    EXPECT_NE(w->findChild<QLineEdit *>(QStringLiteral("fmgEditPegelWertL1"))->text(), QStringLiteral("##"));
    EXPECT_NE(w->findChild<QLineEdit *>(QStringLiteral("fmgEditPegelWertL2"))->text(), QStringLiteral("##"));
    frame.grab().save(dir + QStringLiteral("/compare-curves.png"));

    prompter.answer(Prompter::No);
    w->findChild<QToolButton *>(QStringLiteral("fmgBtnDiff"))->click();
    QApplication::processEvents();
    const QString atDiff = cursorOnAPoint(w->lineDiff());
    ASSERT_FALSE(atDiff.isEmpty());
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("fmgEditFreqWert"))->text(), atDiff);
    EXPECT_NE(w->findChild<QLineEdit *>(QStringLiteral("fmgEditPegelWertDiff"))->text(), QStringLiteral("##"));
    frame.grab().save(dir + QStringLiteral("/compare-difference.png"));
    w->plot()->renderPicture().save(dir + QStringLiteral("/compare-picture.png"));
    prompter.clear();
}

} // namespace
