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
#include "ui/CursorLine.h"
#include "ui/Frame.h"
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

namespace {

// A total scan 4..2150 MHz grouped against the installed plan, levels made up
// from the frequency so that the spectrum has some shape.
QString writeTotalScan(const TestFolder &folder)
{
    TextGrid grid(12, 1);
    GridTextFile::load(folder.file(QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat")), grid);
    QVector<QStringList> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        rows << grid.rowCells(r);
    }
    QVector<TMeasValue> values = *OrderBuilder::BandScanValues(80, 43000, &rows);
    for (TMeasValue &v : values) {
        v.level = static_cast<std::uint16_t>(250 + (v.frequency * 37 % 401) + (v.channelRow ? 150 : 0));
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
    h.setFirstFrequency(80);
    h.setLastFrequency(43000);
    h.setRaster(1);
    h.setValueCount(std::uint32_t(values.size()));
    const QString path = folder.file(QStringLiteral("Messdaten/gesamt.mwd"));
    EXPECT_TRUE(MFFM::WriteMeasFile(path, h, values));
    return path;
}

void moveTo(TFormGraph *g, double mhz)
{
    SpectrumPlot *plot = g->plot();
    const QPoint pos(int(std::lround(plot->pixelOfFrequency(mhz))), plot->plotArea().center().y());
    for (const QPoint &p : {pos + QPoint(0, 9), pos}) {
        QWidget *target = plot->childAt(p) ? plot->childAt(p) : plot;
        QTest::mouseMove(target, target->mapFrom(plot, p));
        QApplication::processEvents();
    }
}

TEST(GraphShots, TotalScanWithEnvelopeReadoutAndZoom)
{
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
    frame.resize(1400, 1000);
    frame.show();
    auto *g = qobject_cast<TFormGraph *>(MainWindow::services(frame).openNewWindow(Frame::WindowKind::Graph));
    ASSERT_NE(g, nullptr);
    MainWindow::mdiArea(frame)->activeSubWindow()->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.grab().save(dir + QStringLiteral("/graph-start.png"));

    prompter.chooseFile(writeTotalScan(folder));
    g->findChild<QToolButton *>(QStringLiteral("RxSpeedButton1"))->click();
    ASSERT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    g->findChild<QCheckBox *>(QStringLiteral("sgaCBalleNamen"))->setChecked(true);
    g->findChild<QCheckBox *>(QStringLiteral("sgaCBgesKanal"))->setChecked(true);
    g->findChild<QPushButton *>(QStringLiteral("sgaStartGrapik"))->click();
    g->findChild<QToolButton *>(QStringLiteral("sgaBtnHuell"))->click();
    QApplication::processEvents();
    moveTo(g, 474.0);
    QApplication::processEvents();
    frame.grab().save(dir + QStringLiteral("/graph-totalscan.png"));

    // Zoomed to channel 21 with labels.
    g->plot()->setFrequencyRange(466, 490);
    g->findChild<QToolButton *>(QStringLiteral("sgaBtnLabel"))->click();
    g->findChild<QToolButton *>(QStringLiteral("sgaBtnHuell"))->click();
    QApplication::processEvents();
    moveTo(g, 474.0);
    QApplication::processEvents();
    frame.grab().save(dir + QStringLiteral("/graph-zoomed.png"));
    g->plot()->renderPicture().save(dir + QStringLiteral("/graph-picture.png"));
}

} // namespace
