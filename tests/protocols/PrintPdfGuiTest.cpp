/*
 * Prints a protocol grid, a plain table and a chart picture into A4 PDF files through
 * PrintPainter, then checks the files with PdfCheck. Each test first gets the page split from
 * PrintLayout or PrintPainter's layout helper for the printer's geometry. It then prints and
 * compares the PDF's page count, title, per-page text and rendered ink against that split. Layout
 * rectangles are in printer pixels at kDpi and are scaled to the kRenderDpi images before ink is
 * counted, so both constants must stay in step with pdfPrinter's resolution.
 */
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "protocols/core/PrintLayout.h"
#include "support/PdfCheck.h"
#include "ui/PrintPainter.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Printer resolution; PrintLayout's coordinates, such as the 472 px border, are in these pixels.
constexpr int kDpi = 1200;
// At 50 dpi a millimetre is about 2 px, which is the scale of the strips and the 2 px slack
// checked below.
constexpr int kRenderDpi = 50;

// Sets up a PDF printer for A4 portrait at kDpi in full-page mode with zero margins, so the border
// seen in the geometry comes from PrintPainter::geometry rather than from the page layout.
void pdfPrinter(QPrinter &printer, const QString &path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(kDpi);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QString rowText(int row)
{
    // Two digits, zero-padded: row 5 gives "Zeile 05 Größe", which puts an umlaut and ß into every
    // row's text.
    return QStringLiteral("Zeile %1 Größe").arg(row, 2, 10, QLatin1Char('0'));
}

// A protocol of 60 rows in three columns, with umlauts and "µ"; the last
// column's texts are too long for it.
void fillProtocol(TStringAlignGrid &grid)
{
    // Column 0 and row 0 hold only "X0" markers; the first test requires that no page shows "X0",
    // so neither may be printed.
    grid.setColCount(4);
    grid.setRowCount(61);
    TFontRecord font;
    font.name = QStringLiteral("DejaVu Sans");
    font.setSize(10);
    grid.setGridFont(font);
    grid.setColWidth(1, 120);
    grid.setColWidth(2, 90);
    grid.setColWidth(3, 70);
    // Every row gets height 25; rows 1..60 carry texts, and row r's last column carries 40 + r, so
    // row 60 gives "100 dBµV gemessen auf dem Dach".
    for (int r = 0; r < 61; ++r) {
        grid.setRowHeight(r, 25);
        grid.setCell(0, r, QStringLiteral("X0"));
        if (r > 0) {
            grid.setCell(1, r, rowText(r));
            grid.setCell(2, r, QStringLiteral("Übersee %1").arg(r));
            // Longer than its column, whose neighbour is empty only in row 0:
            // the column is printed wider.
            grid.setCell(3, r, QStringLiteral("%1 dBµV gemessen auf dem Dach").arg(40 + r));
        }
    }
    grid.setCell(1, 0, QStringLiteral("X0"));
}

TEST(PrintPdf, ProtocolReachesThePdfPageByPageAsLaidOut)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("protokoll.pdf"));
    TStringAlignGrid grid;
    fillProtocol(grid);

    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, pdf);
    const PrintLayout::Printer geometry = PrintPainter::geometry(printer);
    EXPECT_EQ(geometry.dpiX, kDpi);
    // The paper keeps a 10 mm border, as far as a printer would not reach.
    EXPECT_EQ(geometry.offsetX, 472);
    // 10 mm at 1200 dpi is 10 / 25.4 × 1200 ≈ 472.4, truncated to 472; 297 mm likewise gives about
    // 14031.5, hence the tolerance below.
    EXPECT_EQ(geometry.offsetBottom, 472);
    EXPECT_EQ(geometry.marginTop, 0);
    EXPECT_NEAR(geometry.pageHeight, 14031, 3); // 297 mm
    // The expected pagination, computed with the same text metrics PrintPainter uses, so the PDF
    // can be checked page by page against it.
    const auto layout = PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(grid), geometry,
                                                       PrintPainter::textHeight(&printer), PrintPainter::textWidth(&printer));
    // At least two pages, so the page split itself is exercised.
    ASSERT_GE(layout.size(), 2);

    // printProtocol's outcome holds the number of pages it printed, which must match the layout
    // computed beforehand.
    ASSERT_EQ(PrintPainter::printProtocol(printer, grid).value(), layout.size());

    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Pages")).toInt(), layout.size());
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Title")), QStringLiteral("Messprotokoll"));

    const QStringList texts = PdfCheck::pageTexts(pdf);
    ASSERT_EQ(texts.size(), layout.size());
    for (int p = 0; p < layout.size(); ++p) {
        QVector<int> expected;
        // Rows firstRow..lastRow, both inclusive, are what the layout put on page p.
        for (int r = layout[p].firstRow; r <= layout[p].lastRow; ++r) {
            expected.append(r);
        }
        EXPECT_EQ(PdfCheck::rowsOnPage(texts[p]), expected) << "page " << p + 1;
        EXPECT_TRUE(texts[p].contains(QStringLiteral("Übersee %1").arg(layout[p].firstRow))) << texts[p].toStdString();
        EXPECT_TRUE(texts[p].contains(QStringLiteral("%1 dBµV").arg(40 + layout[p].lastRow)));
        EXPECT_FALSE(texts[p].contains(QStringLiteral("X0"))) << "row 0 or column 0 printed";
    }

    const QVector<QImage> pages = PdfCheck::render(pdf, kRenderDpi);
    ASSERT_EQ(pages.size(), layout.size());
    for (int p = 0; p < layout.size(); ++p) {
        // First and last cell boxes of the page, in printer pixels at kDpi.
        const auto &first = layout[p].boxes.front().rect;
        const auto &last = layout[p].boxes.back().rect;
        // More than 20 dark pixels inside the first box, scaled to 50 dpi, show that its text was
        // drawn where the layout placed it.
        EXPECT_GT(PdfCheck::ink(pages[p], PdfCheck::scaled(first.left, first.top, first.right, first.bottom, kDpi,
                                                           kRenderDpi)),
                  20)
            << "page " << p + 1;
        // Right edge of the last box in render pixels, multiplied in 64 bits before dividing, plus
        // 2 px slack: 9000 × 50 / 1200 = 375 gives 377. No ink may appear to its right, so the
        // overlong last column stays inside its box.
        const int right = int(qint64(last.right) * kRenderDpi / kDpi) + 2;
        EXPECT_EQ(PdfCheck::ink(pages[p], QRect(right, 0, pages[p].width() - right, pages[p].height())), 0)
            << "page " << p + 1;
        // Keeps each rendered page as an image file for looking at by eye.
        pages[p].save(QStringLiteral("/tmp/print-protocol-%1.png").arg(p + 1));
    }
}

// A table of 200 rows, more than a page holds: every row on the page the
// layout gives it, in order, each with its texts.
TEST(PrintPdf, TableReachesThePdfOnAsManyPagesAsItNeeds)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tabelle.pdf"));
    // Three columns by 200 rows of texts, addressed (column, row) as in setCell.
    TextGrid texts(3, 200);
    for (int r = 0; r < 200; ++r) {
        texts.setCell(0, r, rowText(r));
        texts.setCell(1, r, QStringLiteral("%1,00 MHz").arg(470 + r));
        texts.setCell(2, r, QStringLiteral("%1 dBµV").arg(r));
    }
    // A bare PrintLayout::Grid pointing at the texts, with fixed column widths and height 24 for
    // every row.
    PrintLayout::Grid grid;
    grid.texts = &texts;
    grid.colWidths = {120, 100, 80};
    grid.rowHeights = QVector<int>(200, 24);
    TFontRecord font;
    font.name = QStringLiteral("DejaVu Sans");
    font.setSize(10);

    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, pdf);
    // tableLayout returns a callable that computes the pages for a geometry and a printer; 200
    // rows of 24 need four pages here.
    const auto layout = PrintPainter::tableLayout(grid, font)(PrintPainter::geometry(printer), &printer);
    ASSERT_EQ(layout.size(), 4);
    ASSERT_EQ(PrintPainter::printTable(printer, grid, font).value(), 4);

    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Pages")), QStringLiteral("4"));
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Title")), QStringLiteral("Messprotokoll"));
    const QStringList pageTexts = PdfCheck::pageTexts(pdf);
    ASSERT_EQ(pageTexts.size(), 4);
    const QVector<QImage> pages = PdfCheck::render(pdf, kRenderDpi);
    ASSERT_EQ(pages.size(), 4);
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        QVector<int> expected;
        for (int r = layout[p].firstRow; r <= layout[p].lastRow; ++r) {
            expected.append(r);
            EXPECT_TRUE(pageTexts[p].contains(QStringLiteral("%1,00 MHz").arg(470 + r))) << r;
            EXPECT_TRUE(pageTexts[p].contains(QStringLiteral("%1 dBµV").arg(r))) << r;
        }
        EXPECT_EQ(PdfCheck::rowsOnPage(pageTexts[p]), expected);
        // Everything within the paper's border.
        const int border = 10 * kRenderDpi * 10 / 254;
        const QImage &page = pages[p];
        // The top, left and bottom strips must be blank; the right side is not checked.
        EXPECT_EQ(PdfCheck::ink(page, QRect(0, 0, page.width(), border)), 0);
        EXPECT_EQ(PdfCheck::ink(page, QRect(0, 0, border, page.height())), 0);
        EXPECT_EQ(PdfCheck::ink(page, QRect(0, page.height() - border, page.width(), border)), 0);
        // The top-left quarter inside the border must hold ink, so the table starts right at the
        // border.
        EXPECT_GT(PdfCheck::ink(page, QRect(border, border, page.width() / 2, page.height() / 4)), 100);
    }
    // Together the pages span rows 0 to 199.
    EXPECT_EQ(layout.front().firstRow, 0);
    EXPECT_EQ(layout.back().lastRow, 199);
    pages[0].save(QStringLiteral("/tmp/print-table.png"));
}

TEST(PrintPdf, ChartIsStretchedIntoItsRectangle)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    // A plot-like picture: white with a dark frame and a few lines.
    QImage picture(800, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        p.setPen(QPen(Qt::black, 3));
        p.drawRect(2, 2, 795, 395);
        p.setPen(QPen(Qt::blue, 4));
        for (int x = 50; x < 800; x += 50) {
            // Bar heights are x mod 300: x = 50 gives 50, x = 300 gives 0, x = 350 gives 50 again.
            p.drawLine(x, 380, x, 380 - (x % 300));
        }
    }
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, pdf);
    const PrintLayout::Printer geometry = PrintPainter::geometry(printer);
    // The target rectangle in printer pixels for an 800 × 400 picture, needed to compare the
    // rendering against.
    const auto rect = PrintLayout::PrintChartRect(800, 400, geometry);
    ASSERT_TRUE(rect.has_value());
    // The chart takes exactly one page.
    ASSERT_EQ(PrintPainter::printChart(printer, picture).value(), 1);

    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    // The chart print carries its own document title, unlike the two table prints.
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Title")), QStringLiteral("Spectrum ausdrucken"));
    const QVector<QImage> pages = PdfCheck::render(pdf, kRenderDpi);
    ASSERT_EQ(pages.size(), 1);
    // The target rectangle scaled to the 50 dpi rendering.
    const QRect inside = PdfCheck::scaled(rect->left, rect->top, rect->right, rect->bottom, kDpi, kRenderDpi);
    EXPECT_GT(PdfCheck::ink(pages[0], inside), 200);
    // Nothing below the picture, nothing beside it.
    EXPECT_EQ(PdfCheck::ink(pages[0], QRect(0, inside.bottom() + 2, pages[0].width(), pages[0].height())), 0);
    EXPECT_EQ(PdfCheck::ink(pages[0], QRect(inside.right() + 2, 0, pages[0].width(), pages[0].height())), 0);
    pages[0].save(QStringLiteral("/tmp/print-chart.png"));

    // No picture, nothing printed.
    QPrinter other(QPrinter::HighResolution);
    pdfPrinter(other, dir.filePath(QStringLiteral("leer.pdf")));
    // An empty image prints zero pages, and the printer's file is never created.
    EXPECT_EQ(PrintPainter::printChart(other, QImage()).value(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("leer.pdf"))));
}

} // namespace
