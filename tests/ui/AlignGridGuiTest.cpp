// The grid of the protocol and design pages as a person sees it: a text wider
// than its column runs on into the empty cells right of it, as a spreadsheet
// and the printout show it; a cell with a text of its own stops it.
#include "common/TFontRecord.h"
#include "common/TStringAlignGrid.h"
#include "ui/AlignGrid.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Dark pixels of the cell (col, row) as the grid shows it, inside its borders.
int inkIn(AlignGrid &view, int col, int row)
{
    const QImage image = view.viewport()->grab().toImage();
    const QRect cell = view.visualRect(view.model()->index(row, col)).adjusted(1, 1, -1, -1);
    int ink = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return ink;
}

TEST(AlignGrid, ATextWiderThanItsColumnRunsOnIntoTheEmptyCellsBesideIt)
{
    const QString name = QStringLiteral("Sportplatz Wiesenweg");
    TStringAlignGrid grid(6, 4);
    TFontRecord font;
    font.setSize(9);
    grid.setGridFont(font);
    grid.setDefaultColWidth(40);
    grid.setDefaultRowHeight(20);
    grid.setCell(1, 1, name); // the cells right of it are empty
    grid.setCell(1, 2, name);
    grid.setCell(2, 2, QStringLiteral("X")); // a text of its own
    AlignGrid view(&grid);
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_GT(view.fontMetrics().horizontalAdvance(name), 2 * 40);

    EXPECT_GT(inkIn(view, 2, 1), 0) << "the name is cut at its column";
    EXPECT_GT(inkIn(view, 3, 1), 0) << "the name is cut at the next column";

    // "X" stands as it would without the name before it; nothing runs past it.
    const int x = inkIn(view, 2, 2);
    EXPECT_EQ(inkIn(view, 3, 2), 0);
    grid.setCell(1, 2, QString());
    QApplication::processEvents();
    EXPECT_EQ(inkIn(view, 2, 2), x);
}

} // namespace
