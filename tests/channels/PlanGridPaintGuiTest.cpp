// The plan grid as it is drawn: marked rows and the current cell stay visible
// over the channel colours, and texts sit in the row's vertical centre.
#include "channels/TPageFreqEinteilung.h"
#include "common/TextGrid.h"
#include "support/MainWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "ui/StringGrid.h"

#include <QDir>
#include <QImage>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QByteArray kPlan =
    "Nr.*Kanal*A/D*Norm*Mitte*Bild*T1*T2*U*O*Off*Prog\r\n"
    "1*E21*A*PAL*474,00*471,25*476,75*477,00*470,00*478,00*0*\r\n"
    "2*E22*A*PAL*482,00*479,25*484,75*485,00*478,00*486,00*0*\r\n"
    "3*K23*D*DVB-T*490,00****486,00*494,00*10*\r\n"
    "4*K24*D*DVB-T*498,00****494,00*502,00*0*\r\n"
    "5*E25*A*PAL*506,00*503,25*508,75*509,00*502,00*510,00*0*\r\n"
    "6*E26*A*PAL*514,00*511,25*516,75*517,00*510,00*518,00*0*\r\n";

struct PlanGrid : ::testing::Test
{
    TestFolder folder;
    ScriptedPrompter prompter;
    std::unique_ptr<QMainWindow> frame;
    StringGrid *grid = nullptr;

    void SetUp() override
    {
        folder.write(QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat"), kPlan);
        frame = MainWindow::create();
        frame->resize(1100, 700);
        MainWindow::menu(*frame, "FrequenzEinteilung1");
        grid = frame->findChild<StringGrid *>(QStringLiteral("PieSG"));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->grid()->rowCount(), 7);
    }

    // Marks rows top..bottom as a drag over them does; the current cell is
    // the first one.
    void markRows(int top, int bottom)
    {
        grid->selectCell(1, top);
        const QItemSelection rows(grid->model()->index(top, 1), grid->model()->index(bottom, 11));
        grid->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    }

    QRect cell(int col, int row) const { return grid->visualRect(grid->model()->index(row, col)); }
};

// Where a cell shows no text: near its right edge, half way down.
QPoint blankPoint(const QRect &r)
{
    return {r.right() - 4, r.center().y()};
}

// The rows of the cell that hold ink darker than the fill.
std::pair<int, int> inkRows(const QImage &image, const QRect &r)
{
    int top = -1;
    int bottom = -1;
    for (int y = r.top() + 3; y <= r.bottom() - 3; ++y) {
        for (int x = r.left() + 3; x <= r.right() - 3; ++x) {
            if (qGray(image.pixel(x, y)) < 80) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    return {top, bottom};
}

TEST_F(PlanGrid, MarkedRowsAndTheCurrentCellShowOverTheChannelColours)
{
    markRows(1, 3);
    const QImage image = grid->viewport()->grab().toImage();
    if (const QByteArray dir = qgetenv("LVX_SHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        frame->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/plan-marked-rows.png"));
    }

    // Same channel kind, same column: marked and unmarked rows differ.
    const struct { const char *what; int marked; int plain; } pairs[] = {
        {"analog", 2, 5},
        {"digital", 3, 4},
    };
    for (const auto &p : pairs) {
        for (int col : {1, 4, 11}) {
            const QRgb marked = image.pixel(blankPoint(cell(col, p.marked)));
            const QRgb plain = image.pixel(blankPoint(cell(col, p.plain)));
            EXPECT_NE(marked, plain) << p.what << " column " << col;
            EXPECT_LT(qGray(marked), qGray(plain)) << p.what << " column " << col << ": a darker shade";
        }
        // Unmarked rows of one kind look alike.
        EXPECT_EQ(image.pixel(blankPoint(cell(11, p.plain))), image.pixel(blankPoint(cell(11, p.plain == 5 ? 6 : 4))));
    }

    // The current cell has a frame the other marked cells have not.
    const QRect current = cell(1, 1);
    const QRect other = cell(1, 2);
    EXPECT_NE(image.pixel(current.left() + 1, current.center().y()), image.pixel(other.left() + 1, other.center().y()));
    EXPECT_LT(qGray(image.pixel(current.left() + 1, current.center().y())), 60);
}

TEST_F(PlanGrid, TextsSitInTheRowsVerticalCentre)
{
    const QImage image = grid->viewport()->grab().toImage();
    for (int row : {2, 4}) {
        const QRect r = cell(1, row);
        const auto [top, bottom] = inkRows(image, r);
        ASSERT_GE(top, 0) << "row " << row << " shows its channel name";
        const int above = top - r.top();
        const int below = r.bottom() - bottom;
        EXPECT_LE(std::abs(above - below), 3) << "row " << row << ": " << above << " px above, " << below << " below";
    }
}

} // namespace
