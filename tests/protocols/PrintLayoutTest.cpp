#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "protocols/core/PrintLayout.h"

#include <QMap>

#include <gtest/gtest.h>

#include <memory>

namespace {

using PrintLayout::Page;
using PrintLayout::Printer;
using PrintLayout::Rect;

// A4 at 600 dpi as the layouts see it: 4960 × 7016 dots.
Printer a4At600(int margin = 0)
{
    Printer p;
    p.dpiX = p.dpiY = 600;
    p.pageWidth = 4960;
    p.pageHeight = 7016;
    p.marginLeft = p.marginTop = margin;
    return p;
}

// Every font's text is 100 dots high; the fonts seen are kept.
struct FixedHeight
{
    QVector<TFontRecord> seen;
    PrintLayout::TextHeight fn()
    {
        return [this](const TFontRecord &f) {
            seen.append(f);
            return 100;
        };
    }
};

// A protocol grid: `cols` × `rows` cells of width 64 and height 25 (the
// fixed row and column included), every cell named "c,r".
void fillProtocol(TStringAlignGrid &grid, int cols, int rows, int width = 64, int height = 25)
{
    grid.setColCount(cols);
    grid.setRowCount(rows);
    for (int c = 0; c < cols; ++c) {
        grid.setColWidth(c, width);
    }
    for (int r = 0; r < rows; ++r) {
        grid.setRowHeight(r, height);
        for (int c = 0; c < cols; ++c) {
            grid.setCell(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
        }
    }
}

QStringList pageTexts(const Page &page)
{
    QStringList out;
    for (const auto &t : page.texts) {
        out << t.text;
    }
    return out;
}

const PrintLayout::Box *boxAt(const Page &page, int left, int top)
{
    for (const auto &b : page.boxes) {
        if (b.rect.left == left && b.rect.top == top) {
            return &b;
        }
    }
    return nullptr;
}

TEST(PrintLayout, SizesAndFontsScaleInWholeNumbersWithHalvesToEven)
{
    struct Case { int v, dpi, scale, out; };
    const Case sizes[] = {
        {65, 600, 75, 406}, // 406,25
        {65, 600, 60, 325},
        {3, 600, 75, 19},   // 18,75
        {3, 600, 60, 15},
        {26, 600, 75, 162}, // 162,5: even
        {27, 600, 75, 169}, // 168,75
        {23, 600, 75, 144}, // 143,75
        {1, 96, 75, 1},     // 1,0
        {65, 1200, 75, 812}, // 812,5: even
        {0, 600, 75, 0},
    };
    for (const Case &c : sizes) {
        EXPECT_EQ(PrintLayout::dots(c.v, c.dpi, c.scale), c.out) << c.v << " at " << c.dpi << " × " << c.scale;
    }
    struct FontCase { int size, scale, out; };
    const FontCase fonts[] = {
        {12, 75, 12}, // 12,5
        {15, 60, 12}, // 12,5
        {9, 60, 8},   // 7,5
        {8, 75, 8},   // 8,33
        {10, 75, 10}, // 10,42
        {14, 75, 15}, // 14,58
        {1, 60, 1},
    };
    for (const FontCase &c : fonts) {
        EXPECT_EQ(PrintLayout::printedFontSize(c.size, c.scale), c.out) << c.size << " × " << c.scale;
    }
}

// Rows 1–60 of 3 columns at 600 dpi: columns at 1, 407, 813 (right edge
// 1219), rows 162 dots apart; rows 1–41 on page 1, 42–60 on page 2.
TEST(PrintLayout, ProtocolBreaksRowsOntoPagesWithAllColumns)
{
    struct Case { int margin; int page1Last; };
    for (const Case c : {Case{0, 41}, Case{100, 40}}) {
        SCOPED_TRACE(c.margin);
        TStringAlignGrid grid;
        fillProtocol(grid, 4, 61);
        FixedHeight h;
        const auto pages = PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(grid), a4At600(c.margin), h.fn());
        ASSERT_EQ(pages.size(), 2);
        EXPECT_EQ(pages[0].firstRow, 1);
        EXPECT_EQ(pages[0].lastRow, c.page1Last);
        EXPECT_EQ(pages[1].firstRow, c.page1Last + 1);
        EXPECT_EQ(pages[1].lastRow, 60);
        const int m = c.margin;
        for (const Page &page : pages) {
            EXPECT_EQ(page.columns, (QVector<int>{1, 2, 3}));
            const int rows = page.lastRow - page.firstRow + 1;
            ASSERT_EQ(page.boxes.size(), 3 * rows);
            // Column by column, each from the page's first row at the top.
            const int lefts[] = {1 + m, 407 + m, 813 + m, 1219 + m};
            for (int col = 0; col < 3; ++col) {
                for (int k = 0; k < rows; ++k) {
                    const auto &b = page.boxes[col * rows + k];
                    EXPECT_EQ(b.rect, (Rect{lefts[col], 1 + m + 162 * k, lefts[col + 1], 1 + m + 162 * (k + 1)}))
                        << "column " << col + 1 << " row " << page.firstRow + k;
                }
            }
            // Texts in row order within each column, never row 0 or column 0.
            QStringList expected;
            for (int col = 1; col <= 3; ++col) {
                for (int r = page.firstRow; r <= page.lastRow; ++r) {
                    expected << QStringLiteral("%1,%2").arg(col).arg(r);
                }
            }
            EXPECT_EQ(pageTexts(page), expected);
        }
        // The first cell's text: inset d(3) = 19, centred on the line height
        // (162 − 100) div 2 = 31, clipped inside the cell.
        const auto &t = pages[0].texts[0];
        EXPECT_EQ(t.x, 1 + m + 19);
        EXPECT_EQ(t.y, 1 + m + 31);
        EXPECT_EQ(t.clip, (Rect{1 + m + 19, 2 + m, 407 + m - 19, 162 + m}));
        // The white strips below the last cell of every column, on each page.
        const int lastBottom = 1 + m + 162 * (c.page1Last);
        EXPECT_EQ(pages[0].strips,
                  (QVector<Rect>{{1 + m, lastBottom + 1, 407 + m, lastBottom + 100},
                                 {407 + m, lastBottom + 1, 813 + m, lastBottom + 100},
                                 {813 + m, lastBottom + 1, 1219 + m, lastBottom + 100}}));
        EXPECT_EQ(pages[1].strips.size(), 3);
    }
}

TEST(PrintLayout, ProtocolStartsAtThePrintersOffsetOnEveryPage)
{
    TStringAlignGrid grid;
    fillProtocol(grid, 3, 100);
    Printer p = a4At600();
    p.offsetX = 70;
    p.offsetY = 50;
    FixedHeight h;
    const auto pages = PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(grid), p, h.fn());
    ASSERT_GE(pages.size(), 2);
    for (const Page &page : pages) {
        EXPECT_EQ(page.boxes.front().rect.left, 71);
        EXPECT_EQ(page.boxes.front().rect.top, 51);
    }
    // The bottom reserve counts from the page height, whatever the offset:
    // rows end where bottom + 300 < 7016.
    EXPECT_EQ(pages[0].lastRow, 41);
}

TEST(PrintLayout, ProtocolCellsTakeTheirFontColourAndOutline)
{
    TStringAlignGrid grid;
    fillProtocol(grid, 3, 3);
    TFontRecord big;
    big.name = QStringLiteral("DejaVu Sans");
    big.setSize(14);
    big.style = TFontRecord::kBold;
    big.colour = 0x000000FF; // red
    grid.setCellFont(2, 1, big);
    TFontRecord plain = grid.gridFont();
    plain.setSize(12);
    grid.setGridFont(plain);

    PrintLayout::Grid g = PrintLayout::protocolGrid(grid);
    g.cellColour = [](int col, int row) -> std::optional<std::uint32_t> {
        if (col == 1 && row == 2) {
            return 0x0000FFFF;
        }
        return std::nullopt;
    };
    FixedHeight h;
    auto pages = PrintLayout::PrintProtocolGrid(g, a4At600(), h.fn());
    ASSERT_EQ(pages.size(), 1);
    const Page &page = pages[0];
    ASSERT_EQ(page.texts.size(), 4);
    // Column 1 rows 1, 2, then column 2 rows 1, 2.
    EXPECT_EQ(page.texts[0].font.size, 12); // 12,5 → 12
    EXPECT_EQ(page.texts[2].text, QStringLiteral("2,1"));
    EXPECT_EQ(page.texts[2].font.size, 15); // 14,58 → 15
    EXPECT_EQ(page.texts[2].font.name, QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(page.texts[2].font.bold());
    EXPECT_EQ(page.texts[2].font.colour, 0x000000FFu);
    // Each font is measured once, at its printed size.
    ASSERT_EQ(h.seen.size(), 2);
    EXPECT_EQ(h.seen[1].size, 15);
    // The outline takes the cell font's colour; own colours fill, others white.
    EXPECT_EQ(*boxAt(page, 407, 1)->pen, 0x000000FFu);
    EXPECT_EQ(*boxAt(page, 1, 1)->pen, 0u);
    EXPECT_EQ(boxAt(page, 1, 163)->fill, 0x0000FFFFu);
    EXPECT_EQ(boxAt(page, 1, 1)->fill, PrintLayout::kWhite);

    // Without grid lines no cell has an outline.
    g.gridLines = false;
    pages = PrintLayout::PrintProtocolGrid(g, a4At600(), h.fn());
    for (const auto &b : pages[0].boxes) {
        EXPECT_FALSE(b.pen.has_value());
    }
}

// 30 columns of 406 dots (12180) and 60 rows on a 4960-dot page: columns
// 1–12 fit (to 4873), the next pages repeat column 1 and take 13–23 and
// 24–30; each band of columns goes down its two pages of rows before the next
// band starts. Every cell is on exactly one page, column 1 on all.
TEST(PrintLayout, ProtocolWiderThanThePageContinuesOnColumnPages)
{
    TStringAlignGrid grid;
    fillProtocol(grid, 31, 61);
    FixedHeight h;
    const auto pages = PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(grid), a4At600(), h.fn());
    ASSERT_EQ(pages.size(), 6);
    QVector<int> band1, band2, band3;
    for (int c = 1; c <= 12; ++c) {
        band1 << c;
    }
    band2 << 1;
    for (int c = 13; c <= 23; ++c) {
        band2 << c;
    }
    band3 << 1;
    for (int c = 24; c <= 30; ++c) {
        band3 << c;
    }
    const QVector<int> expectedColumns[] = {band1, band1, band2, band2, band3, band3};
    QMap<QString, int> seen;
    for (int p = 0; p < 6; ++p) {
        SCOPED_TRACE(p);
        const Page &page = pages[p];
        EXPECT_EQ(page.columns, expectedColumns[p]);
        EXPECT_EQ(page.firstRow, p % 2 == 0 ? 1 : 42);
        EXPECT_EQ(page.lastRow, p % 2 == 0 ? 41 : 60);
        for (const auto &b : page.boxes) {
            EXPECT_LE(b.rect.right, 4960);
        }
        // The columns lie side by side from the left margin.
        EXPECT_EQ(page.boxes.front().rect.left, 1);
        EXPECT_EQ(page.boxes.back().rect.right, 1 + 406 * int(page.columns.size()));
        EXPECT_EQ(page.strips.size(), page.columns.size());
        for (const QString &t : pageTexts(page)) {
            ++seen[t];
        }
    }
    for (int c = 1; c <= 30; ++c) {
        for (int r = 1; r <= 60; ++r) {
            EXPECT_EQ(seen.value(QStringLiteral("%1,%2").arg(c).arg(r)), c == 1 ? 3 : 1) << c << "," << r;
        }
    }
    EXPECT_FALSE(seen.contains(QStringLiteral("0,5")));
}

// The empty cells a design keeps right of and below its texts print where
// they share a page with texts, but make no page of their own.
TEST(PrintLayout, PagesOfOnlyEmptyCellsAreLeftOut)
{
    TStringAlignGrid grid;
    fillProtocol(grid, 31, 61);
    for (int c = 1; c <= 30; ++c) {
        for (int r = 1; r <= 60; ++r) {
            if (c > 14 || r > 41) {
                grid.setCell(c, r, QString());
            }
        }
    }
    FixedHeight h;
    auto pages = PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(grid), a4At600(), h.fn());
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].columns.size(), 12);
    EXPECT_EQ(pages[1].columns.front(), 1);
    EXPECT_EQ(pages[1].columns.back(), 23); // its empty columns 15–23 come along
    EXPECT_EQ(pages[1].lastRow, 41);

    // A text in the last row and the last column brings their pages back.
    grid.setCell(30, 60, QStringLiteral("Ende"));
    pages = PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(grid), a4At600(), h.fn());
    EXPECT_EQ(pages.size(), 6);
}

// A page that leaves no room for the first column beside the next one, and a
// column wider than the page: each stands alone, the wide one cut at the edge
// the printer reaches. The page setup's right margin and the printer's reach
// at the right both count.
TEST(PrintLayout, ColumnsEndWhereThePrinterReaches)
{
    TStringAlignGrid grid;
    fillProtocol(grid, 5, 3);
    grid.setColWidth(1, 300); // 1881 dots
    grid.setColWidth(2, 700); // 4381 dots: with column 1 more than the page
    grid.setColWidth(3, 900); // 5631 dots: more than any page
    FixedHeight h;
    Printer p = a4At600();
    p.offsetRight = 60;
    p.marginRight = 100;
    const auto pages = PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(grid), p, h.fn());
    ASSERT_EQ(pages.size(), 4);
    EXPECT_EQ(pages[0].columns, QVector<int>{1});
    EXPECT_EQ(pages[1].columns, QVector<int>{2});
    EXPECT_EQ(pages[2].columns, QVector<int>{3});
    EXPECT_EQ(pages[3].columns, (QVector<int>{1, 4}));
    EXPECT_EQ(pages[2].boxes.front().rect.right, 1 + 5631); // cut by the paper

    // 12 columns of 406 dots end at 4873: with 88 dots less reach the 12th
    // moves to the next page.
    TStringAlignGrid wide;
    fillProtocol(wide, 14, 3);
    EXPECT_EQ(PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(wide), a4At600(), h.fn())[0].columns.size(), 12);
    Printer narrower = a4At600();
    narrower.offsetRight = 88;
    EXPECT_EQ(PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(wide), narrower, h.fn())[0].columns.size(), 11);
}

TEST(PrintLayout, ProtocolRowTooHighForAPageStandsAloneCutAtTheBottom)
{
    TStringAlignGrid grid;
    fillProtocol(grid, 3, 7);
    grid.setRowHeight(4, 2000); // d(2001) = 12506 dots, more than the page
    FixedHeight h;
    const auto pages = PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(grid), a4At600(), h.fn());
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].firstRow, 1);
    EXPECT_EQ(pages[0].lastRow, 3);
    EXPECT_EQ(pages[1].firstRow, 4);
    EXPECT_EQ(pages[1].lastRow, 4);
    EXPECT_EQ(pages[2].firstRow, 5);
    EXPECT_EQ(pages[2].lastRow, 6);
    ASSERT_EQ(pages[1].boxes.size(), 2);
    EXPECT_EQ(pages[1].boxes[0].rect, (Rect{1, 1, 407, 7016}));
    EXPECT_TRUE(pages[1].strips.isEmpty());

    // Every row too high: one page each, never endless.
    for (int r = 1; r < 7; ++r) {
        grid.setRowHeight(r, 4000);
    }
    EXPECT_EQ(PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(grid), a4At600(), h.fn()).size(), 6);
}

TEST(PrintLayout, EmptyProtocolIsOneEmptyPage)
{
    TStringAlignGrid grid;
    grid.setColCount(2);
    grid.setRowCount(1);
    FixedHeight h;
    const auto pages = PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(grid), a4At600(), h.fn());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].boxes.isEmpty());
    EXPECT_TRUE(pages[0].strips.isEmpty());
}

// A table of 200 rows of 24 pixels at 0.6: rows 125 dots apart from y 1; a
// page holds the rows that end on its 7016 dots, 56 of them: rows 0–55,
// 56–111, 112–167 and 168–199 on four pages, each with every column.
TEST(PrintLayout, TableContinuesOnFurtherPages)
{
    TextGrid texts(3, 200);
    for (int r = 0; r < 200; ++r) {
        for (int c = 0; c < 3; ++c) {
            texts.setCell(c, r, QStringLiteral("%1/%2").arg(c).arg(r));
        }
    }
    PrintLayout::Grid g;
    g.texts = &texts;
    g.colWidths = {64, 100, 64};
    g.rowHeights = QVector<int>(200, 24);
    TFontRecord font;
    font.setSize(9);
    font.colour = 0x00112233;
    FixedHeight h;
    const auto pages = PrintLayout::PrintTableGrid(g, font, a4At600(), h.fn());
    ASSERT_EQ(pages.size(), 4);
    const int firsts[] = {0, 56, 112, 168};
    const int lasts[] = {55, 111, 167, 199};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(pages[p].firstRow, firsts[p]);
        EXPECT_EQ(pages[p].lastRow, lasts[p]);
        EXPECT_EQ(pages[p].columns, (QVector<int>{0, 1, 2}));
        const int rows = lasts[p] - firsts[p] + 1;
        ASSERT_EQ(pages[p].boxes.size(), 3 * rows);
        // Every page starts at the top; its last row ends on the paper.
        EXPECT_EQ(pages[p].boxes[0].rect.top, 1);
        EXPECT_EQ(pages[p].boxes[rows - 1].rect.bottom, 1 + rows * 125);
        EXPECT_LE(pages[p].boxes[rows - 1].rect.bottom, 7016);
        EXPECT_EQ(pages[p].texts.front().text, QStringLiteral("0/%1").arg(firsts[p]));
        EXPECT_EQ(pages[p].texts.back().text, QStringLiteral("2/%1").arg(lasts[p]));
        EXPECT_EQ(pages[p].strips.size(), 3);
    }
    const Page &page = pages[0];
    // Column 0 from x 1 to 1 + d(65) = 326, column 1 to 326 + d(101) = 831.
    EXPECT_EQ(page.boxes[0].rect, (Rect{1, 1, 326, 126}));
    EXPECT_EQ(page.boxes[56].rect, (Rect{326, 1, 831, 126}));
    EXPECT_EQ(page.boxes[55].rect.top, 1 + 55 * 125);
    // Fixed row and column in the fixed colour, the rest in the grid's.
    EXPECT_EQ(page.boxes[0].fill, PrintLayout::kFixedColour);
    EXPECT_EQ(page.boxes[1].fill, PrintLayout::kFixedColour);
    EXPECT_EQ(page.boxes[56].fill, PrintLayout::kFixedColour);
    EXPECT_EQ(page.boxes[57].fill, PrintLayout::kWhite);
    EXPECT_EQ(pages[1].boxes[0].fill, PrintLayout::kFixedColour);
    EXPECT_EQ(pages[1].boxes[56].fill, PrintLayout::kWhite);
    for (const auto &b : page.boxes) {
        ASSERT_TRUE(b.pen.has_value());
        EXPECT_EQ(*b.pen, PrintLayout::kTableOutline);
    }
    // One font for all: the grid's, 9 → 8 points, in its colour, inset d(3) = 15.
    EXPECT_EQ(page.texts.size(), 3 * 56);
    EXPECT_EQ(page.texts[0].font.size, 8);
    EXPECT_EQ(page.texts[0].font.colour, 0x00112233u);
    EXPECT_EQ(page.texts[0].x, 16);
    EXPECT_EQ(page.texts[0].y, 1 + (125 - 100) / 2);
    EXPECT_EQ(h.seen.size(), 1);

    // A short table gets its strips, and no outline without grid lines.
    texts.setRowCount(3);
    g.gridLines = false;
    const auto small = PrintLayout::PrintTableGrid(g, font, a4At600(), h.fn());
    ASSERT_EQ(small.size(), 1);
    EXPECT_EQ(small[0].lastRow, 2);
    EXPECT_EQ(small[0].strips, (QVector<Rect>{{1, 377, 326, 476}, {326, 377, 831, 476}, {831, 377, 1156, 476}}));
    for (const auto &b : small[0].boxes) {
        EXPECT_FALSE(b.pen.has_value());
    }

    // Wider than the page: the next page repeats column 0. At 600 dpi a
    // column of 800 pixels is d(801) = 4005 dots.
    g.colWidths = {64, 800, 800};
    const auto wide = PrintLayout::PrintTableGrid(g, font, a4At600(), h.fn());
    ASSERT_EQ(wide.size(), 2);
    EXPECT_EQ(wide[0].columns, (QVector<int>{0, 1}));
    EXPECT_EQ(wide[1].columns, (QVector<int>{0, 2}));
    EXPECT_EQ(wide[1].texts[3].text, QStringLiteral("2/0"));
    EXPECT_EQ(wide[1].texts[3].x, 326 + 15);
}

// Every character 100 dots wide.
int hundredEach(const TFontRecord &, const QString &text)
{
    return int(text.size()) * 100;
}

// Nothing printed is cut: every text lies wholly inside its clip, and every
// clip where the printer reaches.
void expectNothingCut(const QVector<Page> &pages, const Printer &printer, const PrintLayout::TextWidth &width)
{
    for (int i = 0; i < pages.size(); ++i) {
        for (const auto &t : pages[i].texts) {
            EXPECT_EQ(t.clip.left, t.x) << t.text.toStdString();
            EXPECT_LE(t.x + width(t.font, t.text), t.clip.right) << "page " << i << ": " << t.text.toStdString();
            EXPECT_LE(t.clip.right, printer.pageWidth - printer.offsetRight - printer.marginRight) << t.text.toStdString();
            EXPECT_GE(t.y, t.clip.top - 1) << t.text.toStdString();
            EXPECT_LE(t.y + 100, t.clip.bottom + 1) << t.text.toStdString();
        }
    }
}

const PrintLayout::Text *textOf(const Page &page, const QString &text)
{
    for (const auto &t : page.texts) {
        if (t.text == text) {
            return &t;
        }
    }
    return nullptr;
}

// The width of the box that starts at `left` in the first printed row.
int boxWidthAt(const Page &page, int left)
{
    const auto *box = boxAt(page, left, 1);
    return box ? box->rect.right - box->rect.left : -1;
}

// A text wider than its cell runs on into the empty cells right of it, as far
// as it needs, as the screen shows it. Where it cannot (the next cell holds a
// text, the page ends) its column is printed wider; a text wider than a page
// is printed in lines inside its cell, the row as high as they need. Nothing
// printed is ever cut. (Columns of 64 pixels are 406 dots, the text inset 19
// dots; twelve columns fill an A4 page.)
TEST(PrintLayout, LongTextsRunOnOrWidenTheirColumnAndAreNeverCut)
{
    const Printer a4 = a4At600();
    const PrintLayout::TextWidth width = hundredEach;
    FixedHeight h;
    const auto print = [&](const TStringAlignGrid &grid) {
        const auto pages = PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(grid), a4, h.fn(), width);
        expectNothingCut(pages, a4, width);
        return pages;
    };
    const auto grid = [](int cols, const QVector<QStringList> &rows) {
        auto g = std::make_unique<TStringAlignGrid>();
        fillProtocol(*g, cols, int(rows.size()) + 1);
        for (int r = 0; r <= rows.size(); ++r) {
            for (int c = 1; c < cols; ++c) {
                g->setCell(c, r, r == 0 ? QString() : rows[r - 1].value(c - 1));
            }
        }
        return g;
    };

    {
        SCOPED_TRACE("into empty neighbours: the columns stay as designed");
        const auto g = grid(6, {{"Empfangspegel"}, {"ok", "", "", "", "z"}});
        const auto pages = print(*g);
        ASSERT_EQ(pages.size(), 1);
        // 1300 dots from 20: through columns 2 and 3 into column 4 (to 1625 − 19).
        EXPECT_EQ(textOf(pages[0], QStringLiteral("Empfangspegel"))->clip.right, 1625 - 19);
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(boxWidthAt(pages[0], 1 + 406 * c), 406) << c;
        }
        // The lines between the cells it runs over are covered, as on the
        // screen; "ok" runs over nothing.
        ASSERT_EQ(pages[0].seams.size(), 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(pages[0].seams[k].rect, (Rect{406 * (k + 1), 2, 406 * (k + 1) + 2, 162}));
            EXPECT_FALSE(pages[0].seams[k].pen.has_value());
        }
    }
    {
        SCOPED_TRACE("the next cell holds a text: the column widens");
        const auto g = grid(4, {{"zu niedrig um 0,1 dB", "x"}, {"1", "2", "3"}});
        const auto pages = print(*g);
        ASSERT_EQ(pages.size(), 1);
        // 2000 dots and the inset on both sides.
        EXPECT_EQ(boxWidthAt(pages[0], 1), 2038);
        EXPECT_EQ(textOf(pages[0], QStringLiteral("zu niedrig um 0,1 dB"))->clip.right, 1 + 2038 - 19);
        EXPECT_EQ(textOf(pages[0], QStringLiteral("x"))->x, 1 + 2038 + 19);
    }
    {
        SCOPED_TRACE("the page's last column: widened, it continues on the next page");
        QStringList row(12);
        row[11] = QStringLiteral("Messprotokoll Ende");
        QStringList other(13);
        other[12] = QStringLiteral("z");
        const auto g = grid(14, {row, other});
        const auto pages = print(*g);
        ASSERT_EQ(pages.size(), 2);
        EXPECT_FALSE(pages[0].columns.contains(12));
        EXPECT_TRUE(pages[1].columns.contains(12));
        EXPECT_NE(textOf(pages[1], QStringLiteral("Messprotokoll Ende")), nullptr);
    }
    {
        SCOPED_TRACE("wider than a page: in lines, at blanks where it can");
        const QString words = QStringLiteral("Dieser Hinweis ist länger als eine ganze Seite breit ist und wird "
                                             "daher in Zeilen gedruckt");
        const QString oneWord(60, QLatin1Char('W'));
        const auto g = grid(3, {{words, "x"}, {oneWord, "y"}});
        const auto pages = print(*g);
        ASSERT_GE(pages.size(), 1);
        // The column as wide as the page (4959 dots, 4921 for the text: 49 characters).
        EXPECT_EQ(boxWidthAt(pages[0], 1), 4959);
        QStringList printed;
        for (const auto &t : pages[0].texts) {
            printed << t.text;
        }
        EXPECT_TRUE(printed.contains(QStringLiteral("Dieser Hinweis ist länger als eine ganze Seite")));
        EXPECT_TRUE(printed.contains(QStringLiteral("breit ist und wird daher in Zeilen gedruckt")));
        EXPECT_TRUE(printed.contains(QString(49, QLatin1Char('W'))));
        EXPECT_TRUE(printed.contains(QString(11, QLatin1Char('W'))));
        // Two lines of 100 dots: the rows grow from 162 dots to 202.
        const auto *second = textOf(pages[0], QString(11, QLatin1Char('W')));
        const auto *first = textOf(pages[0], QString(49, QLatin1Char('W')));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(second->y - first->y, 100);
        EXPECT_EQ(first->clip.bottom - first->clip.top + 2, 202);
    }
    {
        SCOPED_TRACE("a repeated first column whose cells between are not empty");
        QStringList row(13);
        row[0] = QStringLiteral("Langer Kopf der Tabelle");
        row[4] = QStringLiteral("x");
        row[12] = QStringLiteral("z");
        const auto g = grid(14, {row});
        const auto pages = print(*g);
        ASSERT_EQ(pages.size(), 2);
        ASSERT_NE(textOf(pages[1], QStringLiteral("Langer Kopf der Tabelle")), nullptr);
    }
    {
        SCOPED_TRACE("without a width every text keeps its own cell, as designed");
        const auto g = grid(4, {{"zu niedrig um 0,1 dB", "x"}});
        const auto plain = PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(*g), a4, h.fn());
        for (const auto &t : plain[0].texts) {
            EXPECT_EQ((t.clip.right + 19 - 1) % 406, 0) << t.text.toStdString();
        }
    }
}

// The table printout widens its columns the same way: "13.12.2026" and the
// longest result whole in the PDF of a table.
TEST(PrintLayout, TableColumnsWidenForTheirTexts)
{
    TextGrid texts(3, 3);
    texts.setFixedRows(1);
    texts.setCell(0, 0, QStringLiteral("Datum"));
    texts.setCell(1, 0, QStringLiteral("Ergebnis"));
    texts.setCell(2, 0, QStringLiteral("Pegel"));
    texts.setCell(0, 1, QStringLiteral("13.12.2026"));
    texts.setCell(1, 1, QStringLiteral("zu hoch um 0,1 dB (77,1 dBµV)"));
    texts.setCell(2, 1, QStringLiteral("77,1"));
    PrintLayout::Grid grid;
    grid.texts = &texts;
    grid.colWidths = {64, 64, 64};
    grid.rowHeights = {20, 20, 20};
    TFontRecord font;
    FixedHeight h;
    const Printer a4 = a4At600();
    const PrintLayout::TextWidth width = hundredEach;
    const auto pages = PrintLayout::PrintTableGrid(grid, font, a4, h.fn(), width);
    ASSERT_EQ(pages.size(), 1);
    expectNothingCut(pages, a4, width);
    // At 60 %: 64 pixels are 325 dots, the inset 15.
    const int date = 1000 + 2 * 15;
    EXPECT_EQ(boxWidthAt(pages[0], 1), date);
    EXPECT_EQ(boxWidthAt(pages[0], 1 + date), 2900 + 2 * 15);
}

TEST(PrintLayout, ChartKeepsThePicturesProportions)
{
    struct Case { int w, h, pw, ph; std::optional<Rect> out; };
    const Case cases[] = {
        {800, 400, 4800, 6800, Rect{40, 40, 4760, 2400}},
        // Tall: 1600 high would need 18880 dots; the height is fitted to 6720
        // and the width follows, 400 × 6720 / 1600 = 1680.
        {400, 1600, 4800, 6800, Rect{40, 40, 1720, 6760}},
        // 333 × 4720 / 1000 = 1571,76 → 1572; then a half, 1 × 4721 / 2, away from zero.
        {1000, 333, 4800, 6800, Rect{40, 40, 4760, 1612}},
        {2, 1, 4801, 6800, Rect{40, 40, 4761, 40 + 2361}},
        {0, 400, 4800, 6800, std::nullopt},
        {800, 0, 4800, 6800, std::nullopt},
        {800, 400, 80, 6800, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PrintLayout::PrintChartRect(c.w, c.h, c.pw, c.ph), c.out) << c.w << "×" << c.h;
    }
}

TEST(PrintLayout, ChartStaysWhereThePrinterReaches)
{
    PrintLayout::Printer printer;
    printer.pageWidth = 4800;
    printer.pageHeight = 6800;
    // No unprintable edges (a PDF file): as on the paper.
    EXPECT_EQ(PrintLayout::PrintChartRect(800, 400, printer), (Rect{40, 40, 4760, 2400}));
    // 100 dots left and top, 60 right, 200 bottom: 40 dots inside the reach,
    // 4640 wide, 4560 inside; the tall picture is fitted to 6800 − 300 − 80 = 6420 high.
    printer.offsetX = 100;
    printer.offsetY = 100;
    printer.offsetRight = 60;
    printer.offsetBottom = 200;
    EXPECT_EQ(PrintLayout::PrintChartRect(800, 400, printer), (Rect{140, 140, 4700, 2420}));
    EXPECT_EQ(PrintLayout::PrintChartRect(400, 1600, printer), (Rect{140, 140, 140 + 1605, 6560}));
    printer.offsetRight = 4700;
    EXPECT_EQ(PrintLayout::PrintChartRect(800, 400, printer), std::nullopt);
}

} // namespace
