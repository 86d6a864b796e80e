#include "common/GridTextFile.h"
#include "common/TextGrid.h"
#include "common/Win1252.h"
#include "support/Sanitizers.h"
#include "support/TestFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>


namespace {

// One wide line, then many short ones: the shape that made every loader pad
// all rows to the widest line.
QByteArray wideThenShort(int separators, int lineBreaks)
{
    return QByteArray(separators, '*') + QByteArray(lineBreaks, '\n');
}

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

TEST(GridTextFile, TextFilesFromLinuxEditorsReadAsUtf8AndAreWrittenInWindows1252)
{
    TestFolder folder;
    const struct {
        const char *what;
        QByteArray bytes;
        QStringList cells;
    } cases[] = {
        {"Windows-1252", "Bildtr\xE4ger*\xB5V\r\n", {"Bildträger", "µV"}},
        {"UTF-8", "Bildtr\xC3\xA4ger*\xC2\xB5V\r\n", {"Bildträger", "µV"}},
        {"UTF-8 with byte order mark", "\xEF\xBB\xBF" "Bildtr\xC3\xA4ger*\xC2\xB5V\r\n", {"Bildträger", "µV"}},
        {"UTF-8 lookalike bytes in Windows-1252", "\xC3\xA4*\xE4\r\n", {"Ã¤", "ä"}},
        {"ASCII", "Index*Messpunkt - Name\r\n", {"Index", "Messpunkt - Name"}},
    };
    // A byte order mark alone is an empty UTF-8 file: no line at all.
    EXPECT_EQ(GridTextFile::measure("\xEF\xBB\xBF").rows, 0);
    EXPECT_TRUE(GridTextFile::parse("\xEF\xBB\xBF").isEmpty());
    for (const auto &c : cases) {
        folder.write(QStringLiteral("p.dat"), c.bytes);
        TextGrid grid(2, 1);
        ASSERT_TRUE(GridTextFile::load(folder.file(QStringLiteral("p.dat")), grid)) << c.what;
        EXPECT_EQ(grid.rowCells(0), c.cells) << c.what;
        EXPECT_EQ(GridTextFile::lines(c.bytes), QStringList{c.cells.join(QLatin1Char('*'))}) << c.what;

        ASSERT_TRUE(GridTextFile::save(folder.file(QStringLiteral("q.dat")), grid));
        EXPECT_EQ(folder.read(QStringLiteral("q.dat")), Win1252::encode(c.cells.join(QLatin1Char('*'))) + "\r\n")
            << c.what;
    }
}

TEST(GridTextFile, FilesBeyondTheLargestGridAreRefusedAndChangeNothing)
{
    TestFolder folder;
    const struct {
        const char *what;
        QByteArray bytes;
        bool loads;
    } cases[] = {
        // 40 KB that once asked for gigabytes: 20 001 columns.
        {"20 000 separators on one line, 20 000 line breaks", wideThenShort(20000, 20000), false},
        {"1 001 columns", wideThenShort(1000, 3), false},
        {"1 000 columns", wideThenShort(999, 3), true},
        {"1 000 001 rows", QByteArray(1000001, '\n'), false},
        {"1 000 001 rows, the last without a line end", QByteArray(1000000, '\n') + "x", false},
    };
    for (const auto &c : cases) {
        folder.write(QStringLiteral("big.dat"), c.bytes);
        TextGrid grid(12, 2);
        grid.setCell(1, 1, QStringLiteral("E5"));
        EXPECT_EQ(GridTextFile::load(folder.file(QStringLiteral("big.dat")), grid), c.loads) << c.what;
        if (c.loads) {
            EXPECT_EQ(grid.colCount(), 1000) << c.what;
            EXPECT_EQ(grid.rowCount(), 3) << c.what;
            EXPECT_EQ(grid.cell(999, 0), QString()) << c.what;
        } else {
            EXPECT_EQ(grid.rowCount(), 2) << c.what;
            EXPECT_EQ(grid.colCount(), 12) << c.what;
            EXPECT_EQ(grid.cell(1, 1), QStringLiteral("E5")) << c.what;
        }
    }
}

// The peak resident memory of this process in KB.
long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// What loading a file in a child process cost: whether it loaded, and the
// growth of the peak memory while it ran. The child starts afresh (its peak
// reset), and an address space limit makes a loader that pads every row fail
// there quickly instead of filling the machine. growthKb is -1 when the
// child failed or threw.
struct LoadCost
{
    bool loaded = false;
    long growthKb = -1;
};

LoadCost costOfLoading(const QString &path)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly)) {
            clear.write("5"); // resets VmHWM to the present size
            clear.close();
        }
        struct rlimit limit {};
        if (::getrlimit(RLIMIT_AS, &limit) == 0) {
            limit.rlim_cur = rlim_t(4) << 30;
            ::setrlimit(RLIMIT_AS, &limit);
        }
        const long before = peakKb();
        long result[2] = {0, -1};
        try {
            TextGrid grid(12, 1);
            result[0] = GridTextFile::load(path, grid) && grid.rowCount() > 1;
            result[1] = peakKb() - before;
        } catch (...) {
        }
        const ssize_t written = ::write(fds[1], result, sizeof result);
        ::_exit(written == sizeof result ? 0 : 1);
    }
    ::close(fds[1]);
    long result[2] = {0, -1};
    if (pid < 0 || ::read(fds[0], result, sizeof result) != sizeof result) {
        result[0] = 0;
        result[1] = -1;
    }
    ::close(fds[0]);
    if (pid > 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    return {result[0] != 0, result[1]};
}

TEST(GridTextFile, MemoryGrowsWithTheFileNotWithRowsTimesTheWidestLine)
{
    if (kAddressSanitizer) {
        GTEST_SKIP() << kNoMemoryFiguresUnderAsan;
    }
    TestFolder folder;
    const struct {
        const char *what;
        QByteArray bytes;
        bool loads;
    } cases[] = {
        // 1 000 columns on the first line and 200 000 empty lines: 200 KB
        // that a padding loader would spread over 200 million cells.
        {"1 000 columns, 200 000 rows", wideThenShort(999, 200000), true},
        // The 40 KB file that once ended the program with bad_alloc: refused
        // without building it first.
        {"20 000 separators on one line, 20 000 line breaks", wideThenShort(20000, 20000), false},
    };
    for (const auto &c : cases) {
        folder.write(QStringLiteral("wide.dat"), c.bytes);
        const LoadCost cost = costOfLoading(folder.file(QStringLiteral("wide.dat")));
        ASSERT_GE(cost.growthKb, 0) << c.what << ": the child failed";
        EXPECT_EQ(cost.loaded, c.loads) << c.what;
        // A row costs some tens of bytes of bookkeeping, whatever the widest line.
        EXPECT_LT(cost.growthKb, 200 * c.bytes.size() / 1024 + 8 * 1024)
            << c.what << ": " << cost.growthKb << " KB for " << c.bytes.size() / 1024 << " KB";
    }
}

} // namespace

namespace {

// Zero bytes mark no text of ours, and files beyond the largest text file are
// refused unread: a 300 MB file of zero bytes costs next to nothing.
TEST(GridTextFile, ZeroBytesAndFilesBeyondTheLargestAreRefusedUnread)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("plan.dat"));
    const auto refusedUnchanged = [&](const char *what) {
        TextGrid grid(12, 2);
        grid.setCell(1, 1, QStringLiteral("E5"));
        EXPECT_FALSE(GridTextFile::load(path, grid)) << what;
        EXPECT_EQ(grid.rowCount(), 2) << what;
        EXPECT_EQ(grid.cell(1, 1), QStringLiteral("E5")) << what;
        const Outcome<QByteArray> read = GridTextFile::readText(path);
        ASSERT_FALSE(read) << what;
        EXPECT_EQ(read.failure().kind, Failure::Kind::Malformed) << what;
        EXPECT_EQ(read.failure().text,
                  QStringLiteral("Fehler: Die Datei ") + path + QStringLiteral(" konnte nicht geladen werden!!"));
    };

    folder.write(QStringLiteral("plan.dat"), QByteArray("1*E2*A\r\n2*E3") + '\0' + QByteArray("*A\r\n"));
    refusedUnchanged("one zero byte in a short plan");

    QByteArray text;
    while (text.size() <= GridTextFile::kMaxBytes) {
        text += QByteArray(1023, 'x') + '\n';
    }
    folder.write(QStringLiteral("plan.dat"), text);
    refusedUnchanged("text one line beyond the largest file");
    text.truncate(GridTextFile::kMaxBytes);
    folder.write(QStringLiteral("plan.dat"), text);
    {
        TextGrid grid(12, 2);
        EXPECT_TRUE(GridTextFile::load(path, grid)) << "a file of the largest size";
        EXPECT_EQ(grid.rowCount(), GridTextFile::kMaxBytes / 1024);
    }

    // 300 MB of zero bytes (a sparse file: no disk space used).
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(f.resize(qint64(300) << 20));
    }
    refusedUnchanged("300 MB of zero bytes");
    if (kAddressSanitizer) {
        GTEST_SKIP() << kNoMemoryFiguresUnderAsan;
    }
    const LoadCost cost = costOfLoading(path);
    ASSERT_GE(cost.growthKb, 0) << "the child failed";
    EXPECT_FALSE(cost.loaded);
    EXPECT_LT(cost.growthKb, 8 * 1024) << cost.growthKb << " KB";
}

} // namespace
