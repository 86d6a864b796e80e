/*
 * Tests how SpectrumPlot renders and how PlotPicture saves the result. Each test builds a plot,
 * fixes its size, series and axis ranges, calls redraw and then renderPicture, and reads pixels
 * from the returned QImage. Plot coordinates come from pixelOfFrequency, pixelOfLevel and
 * plotArea, so the checks follow the layout rather than fixed pixel positions. Saved JPEG files
 * are decoded again with libjpeg to read their header facts, and BMP files are checked by their
 * byte layout and by reading them back.
 */
#include "ui/PlotPicture.h"
#include "ui/SpectrumPlot.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

// Loose thresholds let slightly mixed pixels count as blue, e.g. (30, 30, 230) passes and (70, 30,
// 230) fails.
bool isBlue(QRgb c)
{
    return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
}

// Only pure white or the exact grey 192 match, so any tinted or blended pixel fails.
bool isWhiteOrGrid(QRgb c)
{
    return (qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255) ||
           (qRed(c) == 192 && qGreen(c) == 192 && qBlue(c) == 192);
}

// The fixture is an 800x500 plot with one spectral line at 474 reaching the given level, already
// redrawn, so a test can render it at once.
struct Plot
{
    SpectrumPlot plot;
    PlotSeries *lines;

    Plot(double bottom, double top, double level)
    {
        plot.resize(800, 500);
        lines = plot.addSpectralLines(Qt::blue);
        SpectrumPlot::setPoints(lines, {{474.0, level}});
        plot.setFrequencyRange(470, 478.3);
        plot.setLevelRange(bottom, top);
        plot.redraw();
    }
};

// Decoded JPEG with the facts of its header.
struct DecodedJpeg
{
    int width = 0;
    int height = 0;
    int components = 0;
    // Defaults that a real baseline picture cannot have, so a header that was never read cannot
    // pass the checks.
    bool progressive = true;
    int luminanceQ0 = 0;
    QImage image;
};

// mgr must stay the first member: libjpeg stores only &fail.mgr in info.err, and jpegFail casts
// that pointer back to the whole struct to reach jump.
struct JpegFail
{
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Replaces libjpeg's error_exit, which by default ends the process, with a jump back into
// decodeJpeg.
[[noreturn]] void jpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegFail *>(info->err)->jump, 1);
}

bool decodeJpeg(const QByteArray &bytes, DecodedJpeg *out)
{
    jpeg_decompress_struct info{};
    JpegFail fail{};
    info.err = jpeg_std_error(&fail.mgr);
    fail.mgr.error_exit = jpegFail;
    // setjmp returns 0 on the first pass; after a libjpeg error the longjmp returns here with 1,
    // and the decoder is destroyed before returning false.
    if (setjmp(fail.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
    jpeg_read_header(&info, TRUE);
    out->width = int(info.image_width);
    out->height = int(info.image_height);
    out->components = info.num_components;
    out->progressive = info.progressive_mode;
    // The first entry of quantisation table 0, or -1 if there is none. With libjpeg's standard
    // scaling, quality 90 gives factor 20, so the base value 16 becomes (16*20+50)/100 = 3.
    out->luminanceQ0 = info.quant_tbl_ptrs[0] ? info.quant_tbl_ptrs[0]->quantval[0] : -1;
    // RGB output gives 3 bytes per pixel, which matches the rows of Format_RGB888 that the
    // scanlines are written into.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out->image = QImage(out->width, out->height, QImage::Format_RGB888);
    // Each call decodes one row straight into the image's row buffer and advances output_scanline
    // by one.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

// A spectral line is blue from the bottom of the level axis up to its level
// and white (or grid) above, whatever level 0 is: below the axis ("dbmV"),
// inside it, or scrolled away.
TEST(SpectrumPlotGuiTest, SpectralLineRisesFromTheBottomOfTheLevelAxis)
{
    struct Case
    {
        double bottom, top, level;
    };
    // Each case is bottom, top and the line's level, so level 0 falls above, inside or below the
    // plot.
    const Case cases[] = {
        {-70, 5, -20},  // dbmV: level 0 lies above the line's top
        {10, 69, 60},   // dbµV
        {30, 100, 60},  // scrolled up: level 0 below the plot
        {-20, 55, 40},  // level 0 inside the plot
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bottom << ".." << c.top << " level " << c.level);
        Plot p(c.bottom, c.top, c.level);
        const QImage image = p.plot.renderPicture();
        const int x = int(std::lround(p.plot.pixelOfFrequency(474.0)));
        const int yLevel = int(std::lround(p.plot.pixelOfLevel(c.level)));
        const QRect area = p.plot.plotArea();
        // Starts one row below the line's top and stops two rows above the area's bottom, so
        // pixels at the line's tip and at the frame are not checked.
        for (int y = yLevel + 1; y < area.bottom() - 1; ++y) {
            ASSERT_TRUE(isBlue(image.pixel(x, y))) << std::hex << image.pixel(x - 1, y) << " " << image.pixel(x, y) << " " << image.pixel(x + 1, y) << std::dec << " x " << p.plot.pixelOfFrequency(474.0) << " y " << y << " of " << yLevel << ".." << area.bottom();
        }
        // Two rows are left out at the top of the area and at the line's tip.
        for (int y = area.top() + 2; y < yLevel - 1; ++y) {
            ASSERT_TRUE(isWhiteOrGrid(image.pixel(x, y))) << std::hex << image.pixel(x, y) << std::dec << " y " << y;
        }
        // Beside the line the plot is white or grid, so the line is one pixel.
        EXPECT_FALSE(isBlue(image.pixel(x + 2, (yLevel + area.bottom()) / 2)));
    }
}

TEST(SpectrumPlotGuiTest, TickLabelsHaveAtMostTwoDecimalsWithComma)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {{470, "470"},     {470.5, "470,5"},   {470.25, "470,25"}, {0.125, "0,13"},
                 {-70, "-70"},     {2150, "2150"},     {-0.001, "0"},      {69.999, "70"},
                 {-12.5, "-12,5"}, {478.4, "478,4"}};
    // Values are rounded to two decimals, trailing zeros are dropped, and a comma is used: 0.125
    // gives "0,13", 69.999 gives "70", and -0.001 gives "0", not "-0".
    for (const auto &c : cases) {
        EXPECT_EQ(SpectrumPlot::formatValue(c.value), QString::fromUtf8(c.text)) << c.value;
    }
}

// The header band lies below the axis caption; its texts and the unit name
// are part of the rendered picture.
TEST(SpectrumPlotGuiTest, HeaderBandAndUnitTextAreInThePicture)
{
    Plot p(10, 69, 60);
    const QImage bare = p.plot.renderPicture();
    // Leaves at least 60 rows below the plot area, e.g. its bottom is at most 440 in a
    // 500-pixel-high plot.
    EXPECT_LE(p.plot.plotArea().bottom(), p.plot.height() - 50 - 10);
    EXPECT_EQ(p.plot.plotArea().top(), 20);

    p.plot.setHeaderTexts({{5, 43, QStringLiteral("Messp.-Name: "), true}});
    p.plot.setUnitText(QStringLiteral("dbµV"));
    p.plot.redraw();
    const QImage withTexts = p.plot.renderPicture();
    // Counts pixels with grey below 100, with both edges of the rectangle included.
    const auto darkIn = [](const QImage &img, const QRect &r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                n += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
            }
        }
        return n;
    };
    // A 120x14 strip whose top is 43 rows above the bottom edge, i.e. rows 457 to 470 of 500.
    const QRect header(0, p.plot.height() - 43, 120, 14);
    const QRect unit(0, 5, 60, 14);
    // Without texts both strips have no dark pixel, so any dark pixels found later come from the
    // texts.
    EXPECT_EQ(darkIn(bare, header), 0);
    EXPECT_EQ(darkIn(bare, unit), 0);
    EXPECT_GT(darkIn(withTexts, header), 10);
    EXPECT_GT(darkIn(withTexts, unit), 10);
}

// Labels are drawn for lines in view only, and not on top of each other.
TEST(SpectrumPlotGuiTest, LineLabelsOnlyForLinesInView)
{
    Plot p(10, 69, 60);
    QVector<QPointF> many;
    // 2000 points from 400 to 499.95 in steps of 0.05. Only about 200 of them fall in the 450..460
    // range shown below.
    for (int i = 0; i < 2000; ++i) {
        many.append({400.0 + i * 0.05, 50.0});
    }
    SpectrumPlot::setPoints(p.lines, many);
    p.plot.setFrequencyRange(450, 460);
    p.plot.redraw();
    const QImage off = p.plot.renderPicture();
    p.plot.setLineLabelsVisible(true);
    p.plot.redraw();
    const QImage on = p.plot.renderPicture();
    EXPECT_TRUE(p.plot.lineLabelsVisible());
    EXPECT_NE(off, on);
    // Just above the line tops there is text now, but never outside the plot area.
    const QRect area = p.plot.plotArea();
    int dark = 0;
    const int yTop = int(p.plot.pixelOfLevel(50.0));
    for (int x = area.left() + 1; x < area.right(); ++x) {
        // The band from 12 to 3 rows above the line tops, where the labels are expected.
        for (int y = yTop - 12; y < yTop - 2; ++y) {
            dark += qGray(on.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 50);
    // Labels must not change any row above the plot area. The first 40 columns after area.left are
    // not compared.
    for (int y = 0; y < area.top(); ++y) {
        for (int x = area.left() + 40; x < area.right(); ++x) {
            ASSERT_EQ(on.pixel(x, y), off.pixel(x, y));
        }
    }
}

TEST(SpectrumPlotGuiTest, LineSeriesKeepEqualFrequenciesInOrderAndToggleMarks)
{
    SpectrumPlot plot;
    PlotSeries *line = plot.addLineSeries(Qt::green, 2, PlotSeries::Mark::Square, QColor(0, 255, 0));
    // Points are given unsorted. They are read back sorted by frequency, and the two points at 470
    // keep their given order (2 before 4).
    SpectrumPlot::setPoints(line, {{478, 1}, {470, 2}, {474, 3}, {470, 4}});
    ASSERT_EQ(SpectrumPlot::pointCount(line), 4);
    EXPECT_EQ(SpectrumPlot::point(line, 0), QPointF(470, 2));
    EXPECT_EQ(SpectrumPlot::point(line, 1), QPointF(470, 4));
    EXPECT_EQ(SpectrumPlot::point(line, 3), QPointF(478, 1));
    // 472 ends up between the points at 470 and 474, at index 2, and 480 goes last, at index 5.
    line->appendPoint(472, 5);
    line->appendPoint(480, 6);
    EXPECT_EQ(SpectrumPlot::point(line, 2), QPointF(472, 5));
    EXPECT_EQ(SpectrumPlot::point(line, 5), QPointF(480, 6));
    // Marks are visible at first, and hiding and showing them again keeps the Square mark.
    EXPECT_TRUE(plot.marksVisible(line));
    plot.setMarksVisible(line, false);
    EXPECT_FALSE(plot.marksVisible(line));
    plot.setMarksVisible(line, true);
    EXPECT_EQ(line->mark(), PlotSeries::Mark::Square);
    EXPECT_TRUE(plot.marksVisible(line));
    EXPECT_FALSE(line->isSpectralLines());
}

TEST(SpectrumPlotGuiTest, PixelsMapToAxisValuesInsideThePlotArea)
{
    Plot p(10, 69, 60);
    const QRect area = p.plot.plotArea();
    // The edges of the area map to the range ends within 0.02, and a pixel-to-frequency round trip
    // is exact to 1e-9.
    EXPECT_NEAR(p.plot.frequencyAt(area.left()), 470.0, 0.02);
    EXPECT_NEAR(p.plot.frequencyAt(area.left() + area.width()), 478.3, 0.02);
    EXPECT_NEAR(p.plot.frequencyAt(p.plot.pixelOfFrequency(474.15)), 474.15, 1e-9);
    EXPECT_TRUE(p.plot.inPlotArea(area.center()));
    EXPECT_FALSE(p.plot.inPlotArea(QPoint(area.left() - 3, area.center().y())));
}

TEST(SpectrumPlotGuiTest, SavedJpegIsBaselineQuality90WithTheLineBlue)
{
    Plot p(-70, 5, -20);
    const QImage image = p.plot.renderPicture();
    PlotPicture::toClipboard(image);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), image.size());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plot.jpg"));
    ASSERT_TRUE(PlotPicture::writeJpeg(image, path, 90));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    DecodedJpeg jpeg;
    ASSERT_TRUE(decodeJpeg(file.readAll(), &jpeg));
    EXPECT_EQ(jpeg.width, 800);
    EXPECT_EQ(jpeg.height, 500);
    EXPECT_EQ(jpeg.components, 3);
    EXPECT_FALSE(jpeg.progressive);
    EXPECT_EQ(jpeg.luminanceQ0, 3);
    const int x = int(std::lround(p.plot.pixelOfFrequency(474.0)));
    // Halfway between the line's top (-20) and the bottom of the axis (-70), i.e. well inside the
    // blue line. The limits are looser than in isBlue because JPEG compression mixes colours.
    const int y = int(std::lround((p.plot.pixelOfLevel(-20) + p.plot.pixelOfLevel(-70)) / 2));
    const QRgb c = jpeg.image.pixel(x, y);
    EXPECT_GT(qBlue(c), 180) << qRed(c) << "," << qGreen(c) << "," << qBlue(c);
    EXPECT_LT(qRed(c), 110);
    EXPECT_LT(qGreen(c), 110);
}

TEST(SpectrumPlotGuiTest, SavedBmpReadsBackAsTheRenderedImage)
{
    Plot p(-70, 5, -20);
    // 803 pixels times 3 bytes is 2409 bytes per row, padded to 2412. The expected size is 54 +
    // 2412*411 = 991386.
    p.plot.resize(803, 411); // rows that need padding
    p.plot.redraw();
    const QImage image = p.plot.renderPicture();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plot.bmp"));
    ASSERT_TRUE(PlotPicture::writeBmp(image, path));
    const QByteArray bytes = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.mid(0, 2), QByteArray("BM"));
    // Byte 28 is the bits-per-pixel field: 14 bytes of file header plus offset 14 in the info
    // header.
    EXPECT_EQ(int(uchar(bytes[28])), 24);
    EXPECT_EQ(bytes.size(), 54 + ((803 * 3 + 3) & ~3) * 411);
    const QImage back(path, "BMP");
    ASSERT_FALSE(back.isNull());
    // Both images are converted to RGB32, so only the pixel values are compared, not the format.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
}

TEST(SpectrumPlotGuiTest, UnwritablePictureLeavesNoFile)
{
    Plot p(-70, 5, -20);
    const QImage image = p.plot.renderPicture();
    QTemporaryDir dir;
    // The subfolder is never created, so no file can be opened there.
    const QString missingFolder = dir.filePath(QStringLiteral("fehlt/plot.jpg"));
    EXPECT_FALSE(PlotPicture::writeJpeg(image, missingFolder));
    EXPECT_FALSE(PlotPicture::writeBmp(image, dir.filePath(QStringLiteral("fehlt/plot.bmp"))));
    EXPECT_FALSE(QFile::exists(missingFolder));
    // A null image fails too and leaves no file behind.
    EXPECT_FALSE(PlotPicture::writeBmp(QImage(), dir.filePath(QStringLiteral("leer.bmp"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("leer.bmp"))));
    EXPECT_EQ(PlotPicture::notCreatedMessage(QStringLiteral("/x/a.jpg")),
              QStringLiteral("Datei /x/a.jpg konnte nicht angelegt werden"));
}
