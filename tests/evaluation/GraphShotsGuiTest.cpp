// Pictures of the graph window for people to look at: run by
// scripts/screens under Xvfb with LVX_SHOT_DIR set; skipped
// otherwise.
#include "common/GridTextFile.h"
#include "common/TextGrid.h"
#include "evaluation/SpectrumPanel.h"
#include "evaluation/Unit_FormGraph.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/OrderBuilder.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "support/EvalFixtures.h"
#include "support/MainWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "support/WidgetFinders.h"
#include "ui/CursorLine.h"
#include "ui/MainWindowServices.h"
#include "ui/SpectrumPlot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A made-up but plausible spectrum in dBµV at `mhz`: a noise floor, analog
// channels as a picture and a sound carrier, DVB-T channels as flat blocks,
// FM stations in the radio band and wide satellite transponders.
double spectrumLevel(double mhz, std::uint16_t code)
{
    // A noise floor between 16 and 22 dB that changes from raster point to raster point with the
    // code.
    const double noise = 16 + code * 37 % 7;
    // A carrier seen on the 50 kHz raster: its line and the two beside it.
    const auto carrier = [](double f, double at, double top) {
        const double d = std::abs(f - at);
        return d < 0.01 ? top : d < 0.06 ? top - 14 : d < 0.11 ? top - 26 : 0.0;
    };
    // Picture carrier 1.25 MHz and sound carrier 6.75 MHz above the channel start, with heights
    // varying by channel number.
    const auto analog = [&](double f, double start, int n) {
        return std::max({noise, carrier(f, start + 1.25, 68 + n * 7 % 9), carrier(f, start + 6.75, 58 + n * 5 % 7)});
    };
    // Checked before the VHF table, so 104..108 MHz counts as FM band, not as the band that starts
    // at 104.
    if (mhz >= 87.5 && mhz < 108) {
        const int n = int((mhz - 87.5) / 0.9);
        return std::max(noise, carrier(mhz, 87.9 + n * 0.9, 50 + n * 11 % 17));
    }
    const struct
    {
        double lo, hi, width;
    } vhf[] = {{47, 68, 7}, {104, 174, 7}, {174, 230, 7}, {230, 302, 7}, {302, 470, 8}};
    for (const auto &b : vhf) {
        if (mhz >= b.lo && mhz < b.hi) {
            const int n = int((mhz - b.lo) / b.width);
            // Every fourth channel slot is left empty at the noise floor.
            return n % 4 == 3 ? noise : analog(mhz, b.lo + n * b.width, n);
        }
    }
    // 8 MHz channels: every third one from 470 is a flat block 0.2 MHz inside its edges, the next
    // one analog, the third empty; 474 MHz falls in the block from 470 to 478.
    if (mhz >= 470 && mhz < 862) {
        const int n = int((mhz - 470) / 8);
        const double start = 470 + n * 8;
        if (n % 3 == 0 && mhz > start + 0.2 && mhz < start + 7.8) {
            return 52 + n % 5 + code % 3 * 0.5;
        }
        return n % 3 == 1 ? analog(mhz, start, n) : noise;
    }
    // 40 MHz transponders with 2 MHz edges, every fifth one missing; 2150 itself falls outside.
    if (mhz >= 950 && mhz < 2150) {
        const int n = int((mhz - 950) / 40);
        const double start = 950 + n * 40;
        if (n % 5 != 4 && mhz > start + 2 && mhz < start + 38) {
            return 40 + n * 7 % 6 + code % 4 * 0.5;
        }
    }
    return noise;
}

// A total scan 4..2150 MHz grouped against the installed plan, levels as the
// meter would find them in a cable network with a satellite feed.
QString writeTotalScan(const TestFolder &folder)
{
    TextGrid grid(12, 1);
    GridTextFile::load(folder.file(QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat")), grid);
    QVector<QStringList> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        rows << grid.rowCells(r);
    }
    // Frequencies count in twentieths of a MHz, so 80..43000 is 4..2150 MHz.
    QVector<TMeasValue> values = *OrderBuilder::BandScanValues(80, 43000, &rows);
    for (TMeasValue &v : values) {
        // Levels are stored in tenths of a dB, rounded to the nearest; the frequency also serves
        // as the code that varies the noise.
        v.level = static_cast<std::uint16_t>(std::lround(spectrumLevel(v.frequency / 20.0, v.frequency) * 10));
    }
    TMeasHeader h = MFFM::ResetMeasHeader();
    h.setText(TMeasHeader::Text::Name, QStringLiteral("GESAMT-SCAN 1"));
    h.setText(TMeasHeader::Text::Street, QStringLiteral("Hauptstraße"));
    h.setText(TMeasHeader::Text::HouseNo, QStringLiteral("12"));
    h.setText(TMeasHeader::Text::PostCode, QStringLiteral("12345"));
    h.setText(TMeasHeader::Text::Town, QStringLiteral("Musterstadt"));
    h.setText(TMeasHeader::Text::FirstName, QStringLiteral("Max"));
    h.setText(TMeasHeader::Text::LastName, QStringLiteral("Muster"));
    h.setText(TMeasHeader::Text::Date, QStringLiteral("01.02.2024"));
    h.setText(TMeasHeader::Text::PlanName, QStringLiteral("LVXRS232_Kanaele.dat"));
    h.setDeviceCode(1);
    h.setFrequencyUnit(MeasCodes::kUnitMHz);
    h.setStoredLevelUnit(1);
    h.setOrderedLevelUnit(1);
    h.setMode(MeasCodes::kModeScan);
    // First and last frequency in the same twentieths of a MHz as the values.
    h.setFirstFrequency(80);
    h.setLastFrequency(43000);
    h.setRaster(1);
    h.setValueCount(std::uint32_t(values.size()));
    const QString path = folder.file(QStringLiteral("Messdaten/gesamt.mwd"));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void and
    // this one returns the path.
    EXPECT_TRUE(MFFM::WriteCardMeasFile(path, h, values).ok());
    return path;
}

// Places the mouse over the plot at `mhz`, so the read-out and the cursor line appear in the
// picture.
void moveTo(TFormGraph *g, double mhz)
{
    WidgetFinders::moveTo(g->plot(), mhz);
}

TEST(GraphShots, TotalScanWithEnvelopeReadoutAndZoom)
{
    // Without the variable the whole test is skipped, so normal runs produce no pictures.
    const QString dir = qEnvironmentVariable("LVX_SHOT_DIR");
    if (dir.isEmpty()) {
        GTEST_SKIP() << "LVX_SHOT_DIR not set";
    }
    QDir().mkpath(dir);
    TestFolder folder;
    folder.installDefaultPlan();
    ScriptedPrompter prompter;
    const std::unique_ptr<QMainWindow> frameWindow = MainWindow::create();
    QMainWindow &frame = *frameWindow;
    frame.resize(1280, 1000);
    frame.show();
    // The cast gives null if the window opened is not a graph window, which the next assertion
    // catches.
    auto *g = qobject_cast<TFormGraph *>(MainWindow::services(frame).openNewWindow(MainWindowServices::WindowKind::Graph));
    ASSERT_NE(g, nullptr);
    MainWindow::mdiArea(frame)->activeSubWindow()->showMaximized();
    // Grabbing before the window is exposed would save an empty picture.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.grab().save(dir + QStringLiteral("/graph-start.png"));

    // The prompter answers the next file dialog with the scan path, so the click on "Öffnen" loads
    // it without user input.
    prompter.chooseFile(writeTotalScan(folder));
    g->findChild<QToolButton *>(QStringLiteral("RxSpeedButton1"))->click();
    // Any text the prompter was shown means the load went wrong; it is printed with the failure.
    ASSERT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    g->findChild<QCheckBox *>(QStringLiteral("sgaCBalleNamen"))->setChecked(true);
    g->findChild<QCheckBox *>(QStringLiteral("sgaCBgesKanal"))->setChecked(true);
    g->findChild<QPushButton *>(QStringLiteral("sgaStartGrapik"))->click();
    g->findChild<QToolButton *>(QStringLiteral("sgaBtnHuell"))->click();
    // Lets the plot repaint before the mouse move and the grab.
    QApplication::processEvents();
    moveTo(g, 474.0);
    QApplication::processEvents();
    frame.grab().save(dir + QStringLiteral("/graph-totalscan.png"));

    // Zoomed to channel 21 with labels.
    g->panel()->panTo(466, 490);
    g->findChild<QToolButton *>(QStringLiteral("sgaBtnLabel"))->click();
    // A second click toggles the envelope off, so the zoomed picture shows the lines with labels
    // only.
    g->findChild<QToolButton *>(QStringLiteral("sgaBtnHuell"))->click();
    QApplication::processEvents();
    moveTo(g, 474.0);
    QApplication::processEvents();
    frame.grab().save(dir + QStringLiteral("/graph-zoomed.png"));
    // The plot alone, without the window around it.
    g->plot()->renderPicture().save(dir + QStringLiteral("/graph-picture.png"));
}

} // namespace
