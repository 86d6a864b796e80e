#include "common/GridTextFile.h"
#include "common/TextGrid.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(GridTextFile, RoundTripKeepsEveryCellAndWritesCrLfWithSeparatorsOnly)
{
    TestFolder folder;
    TextGrid grid(3, 3);
    grid.setCell(0, 0, QStringLiteral("Nr."));
    grid.setCell(1, 0, QStringLiteral("Kanal"));
    grid.setCell(2, 0, QStringLiteral("Bildträger"));
    grid.setCell(0, 1, QStringLiteral("1"));
    grid.setCell(1, 1, QStringLiteral("E21"));
    grid.setCell(0, 2, QStringLiteral("2"));
    grid.setCell(2, 2, QStringLiteral("µ°"));
    const QString path = folder.file(QStringLiteral("plan.dat"));
    ASSERT_TRUE(GridTextFile::save(path, grid));

    EXPECT_EQ(folder.read(QStringLiteral("plan.dat")),
              QByteArray("Nr.*Kanal*Bildtr\xE4ger\r\n1*E21*\r\n2**\xB5\xB0\r\n"));

    TextGrid back(12, 2);
    ASSERT_TRUE(GridTextFile::load(path, back));
    ASSERT_EQ(back.rowCount(), 3);
    ASSERT_EQ(back.colCount(), 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(back.cell(c, r), grid.cell(c, r)) << c << "," << r;
        }
    }
}

TEST(GridTextFile, LineEndsAndFieldCounts)
{
    const struct {
        const char *content;
        QVector<QStringList> lines;
    } cases[] = {
        {"a*b\r\nc\r\n", {{"a", "b"}, {"c"}}},
        {"a\rb\nc", {{"a"}, {"b"}, {"c"}}},              // lone CR, lone LF, no end at the end
        {"a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}},         // an empty line stays a line
        {"**\r\n", {{"", "", ""}}},                       // k separators give k + 1 fields
        {"", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GridTextFile::parse(QByteArray(c.content)), c.lines) << c.content;
    }
}

TEST(GridTextFile, ShortLinesLeaveCellsEmptyAndLongLinesWidenTheGrid)
{
    TestFolder folder;
    QByteArray content = "T*1*2*3*4*5*6*7*8*9*10*11\r\n1*E2\r\n2*a*b*c*d*e*f*g*h*i*j*k*EXTRA\r\n";
    folder.write(QStringLiteral("p.dat"), content);
    TextGrid grid(12, 2);
    grid.setCell(5, 1, QStringLiteral("old"));
    ASSERT_TRUE(GridTextFile::load(folder.file(QStringLiteral("p.dat")), grid));
    EXPECT_EQ(grid.colCount(), 13);
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("E2"));
    EXPECT_EQ(grid.cell(5, 1), QString());
    EXPECT_EQ(grid.cell(12, 2), QStringLiteral("EXTRA"));

    ASSERT_TRUE(GridTextFile::save(folder.file(QStringLiteral("q.dat")), grid));
    const QList<QByteArray> lines = folder.read(QStringLiteral("q.dat")).split('\n');
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].count('*'), 12) << lines[i].constData();
    }
}

TEST(GridTextFile, MissingFileFailsAndLeavesGridAlone)
{
    TestFolder folder;
    TextGrid grid(12, 2);
    grid.setCell(1, 1, QStringLiteral("E5"));
    EXPECT_FALSE(GridTextFile::load(folder.file(QStringLiteral("fehlt.dat")), grid));
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("E5"));
}

TEST(GridTextFile, FailedSaveKeepsTheOldFile)
{
    TestFolder folder;
    folder.write(QStringLiteral("p.dat"), "alt\r\n");
    TextGrid grid(2, 1);
    EXPECT_FALSE(GridTextFile::save(folder.file(QStringLiteral("nichtda/p.dat")), grid));
    EXPECT_EQ(folder.read(QStringLiteral("p.dat")), QByteArray("alt\r\n"));
}

} // namespace
