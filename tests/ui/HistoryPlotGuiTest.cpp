// The history plot with five channels whose allowed windows lie on each
// other: the legend stands beside the data, the newest points are drawn
// where nothing covers them, and the bands stay told apart.
#include "ui/HistoryPlot.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

double day(int year, int month, int dayOfMonth)
{
    return double(QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch());
}

} // namespace

TEST(HistoryPlot, TheLegendStandsBesideTheDataAndTheBandsStayApart)
{
    HistoryPlot plot;
    plot.resize(1000, 560);
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    QVector<HistoryPlotSeries> series;
    const QStringList names{"E3", "E4", "K21", "K22", "UKW"};
    for (int n = 0; n < names.size(); ++n) {
        HistoryPlotSeries s;
        s.name = names[n];
        s.msecs = {day(2022, 3, 14), day(2023, 5, 2), day(2024, 4, 8), day(2025, 10, 30)};
        // The newest level high up in the right corner, where a legend
        // inside the plot stands; the third channel's newest one fails.
        s.levels = {63.0 + n, 65.0 + n, 66.0 + n, n == 2 ? 78.5 : 75.0 + n * 0.3};
        s.window = std::pair{60.0, 77.0};
        series << s;
    }
    plot.setSeries(series, QStringLiteral("dbµV"));
    EXPECT_EQ(plot.lineCount(), 5);
    EXPECT_EQ(plot.bandCount(), 5);

    // Beside the data, not over it.
    const QRect legend = plot.legendRect();
    const QRect data = plot.dataRect();
    EXPECT_FALSE(legend.isEmpty());
    EXPECT_FALSE(legend.intersects(data)) << "legend " << legend.x() << "," << legend.y() << " " << legend.width()
                                          << "x" << legend.height() << " over the data at " << data.x() << ","
                                          << data.y() << " " << data.width() << "x" << data.height();
    EXPECT_GE(data.width(), plot.width() / 2) << "the data keep most of the room";

    // Light fills, and each band's edges a kind of line of its own in its
    // channel's colour: five bands on each other do not darken into one.
    const QVector<HistoryPlot::BandLook> bands = plot.bandLooks();
    ASSERT_EQ(bands.size(), 5);
    QSet<int> edgeStyles;
    QSet<QRgb> edgeColours;
    for (const auto &b : bands) {
        EXPECT_LE(b.fill.alpha(), 20);
        EXPECT_GE(b.edgeWidth, 1.5);
        edgeColours.insert(b.edge.rgb());
        edgeStyles.insert(int(b.edgeStyle));
    }
    EXPECT_EQ(edgeColours.size(), 5);
    EXPECT_GE(edgeStyles.size(), 4);
    // Where all five overlap (inside the window, below every line) the plot
    // is still light.
    const QImage picture = plot.renderPicture();
    const QPoint inside(data.center().x(), data.top() + data.height() * 8 / 10);
    EXPECT_GT(qGray(picture.pixel(inside)), 190) << "five fills on each other darken the band";
}
