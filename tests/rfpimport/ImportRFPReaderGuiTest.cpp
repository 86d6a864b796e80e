/*
 * Checks the RFP import: splitting a channel header into grid rows 0 to 4, stepping spreadsheet
 * column names, setting up the title grid, and reading a generated workbook through an office
 * process. The fixture writes the workbook once per suite into a temporary directory. Each test
 * installs a factory that makes WatchedOffice objects; these record every office process id and
 * can kill the process after a set number of cell reads. TearDown then checks that no recorded
 * process remains. readWorkbook records the path and lists the sheets, after which readTable reads
 * the sheet chosen by tables.current. A ScriptedPrompter stands in for every dialog and message.
 */
#include "common/SpreadsheetApp.h"
#include "common/TStringAlignGrid.h"
#include "common/FileDialog.h"
#include "office/OfficeSpreadsheetApp.h"
#include "rfpimport/WorkbookDialogs.h"
#include "rfpimport/core/Unit_ImportRFP.h"
#include "support/OfficeWorkbooks.h"
#include "support/FailureTexts.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <memory>
#include <optional>

namespace {

// Empty cells give empty segments, so a header yielding only a name reads "K21||||".
QString columnOf(const TStringAlignGrid &grid, int col)
{
    QStringList rows;
    for (int row = 0; row < 5; ++row) {
        rows << grid.cell(col, row);
    }
    return rows.join(QLatin1Char('|'));
}

struct HeaderCase
{
    const char *header;
    const char *rows; // rows 0 to 4 joined by "|"
};

// Rows hold the text before "F:", the frequency with a decimal comma, the type up to "R:" with its
// trailing blank, the reduction, and the unit inside "(in …)"; without "MHz" only the name is
// taken, and without "F:" nothing is.
const HeaderCase kHeaders[] = {
    {"K21 F:471.25 MHz PAL BG R:12.5 dB (in dBµV)", "K21|471,25|PAL BG |12,5|dBµV"},
    {"K5 F:175.25 MHz DVB-T R:0 dB (in dBµV/m)", "K5|175,25|DVB-T |0|dBµV/m"},
    {"K21 F:471.25 PAL BG", "K21||||"},           // no "MHz": the name only
    {"F:471.25 MHz PAL R:1.5 dB (in dbmV)", "|471,25|PAL |1,5|dbmV"}, // "F:" at 1
    {"xF:471.25 MHz PAL R:1 dB (in x)", "|471,25|PAL |1|x"},           // "F:" at 2
    {"K21 F:MHz", "K21||||"},                     // "MHz" right after "F:": empty
    {"K21 F:471.25 MHz PAL", "K21|471,25|||"},   // no "R:"
    {"K21 F:471.25 MHz PAL R:3 dB (in dBµV", "K21|471,25|PAL |3|"}, // no ")"
    {"K21 471.25 MHz", "||||"},                   // no "F:": nothing
    {"", "||||"},
};

TEST(ImportRFPHeader, SplitsTheHeaderIntoRowsZeroToFour)
{
    for (const HeaderCase &c : kHeaders) {
        TStringAlignGrid grid;
        TIRFP::InitImportGrid(grid);
        grid.setColCount(3);
        // The header goes into column 2; column 1 must keep the titles from InitImportGrid.
        TIRFP::ParseColumnHeader(QString::fromUtf8(c.header), grid);
        EXPECT_EQ(columnOf(grid, 2), QString::fromUtf8(c.rows)) << c.header;
        EXPECT_EQ(grid.cell(1, 0), QStringLiteral("Kanalname")) << "title column untouched";
    }
}

TEST(ImportRFPHeader, NextColumnName)
{
    // Letters count up in base 26, and lower case is accepted but answered in upper case. "ZZ"
    // still steps to "AAA", but a three-letter or longer input, an empty one, or a digit gives an
    // empty name.
    const std::pair<const char *, const char *> cases[] = {
        {"A", "B"}, {"Y", "Z"}, {"Z", "AA"}, {"AB", "AC"}, {"AZ", "BA"}, {"ZZ", "AAA"},
        {"z", "AA"}, {"az", "BA"}, {"IV", "IW"}, {"AAA", ""}, {"ABCD", ""}, {"", ""}, {"1", ""},
    };
    for (const auto &[from, to] : cases) {
        EXPECT_EQ(TIRFP::NextColumnName(QString::fromLatin1(from)), QString::fromLatin1(to)) << from;
    }
}

TEST(ImportRFPHeader, InitImportGridGivesTheTitles)
{
    // A larger grid with a stale cell shows that InitImportGrid shrinks it to the title layout.
    TStringAlignGrid grid(9, 12);
    grid.setCell(5, 8, QStringLiteral("alt"));
    TIRFP::InitImportGrid(grid);
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_EQ(grid.colCount(), 2);
    EXPECT_EQ(grid.colWidth(1), 110);
    const char *titles[] = {"Kanalname", "Frequenz in MHz", "Typ", "Reduktion", "Einheit", "Messpunktname"};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(grid.cell(1, row), QString::fromUtf8(titles[row]));
        EXPECT_TRUE(grid.shownFont(1, row).style & TFontRecord::kBold) << row;
    }
    EXPECT_EQ(grid.cell(0, 5), QStringLiteral("Index"));
    EXPECT_TRUE(grid.shownFont(0, 5).style & TFontRecord::kBold);
    // Only the "Index" cell in column 0 is bold; the cell above it is not.
    EXPECT_FALSE(grid.shownFont(0, 4).style & TFontRecord::kBold);
}

// Office objects that remember their process and can be killed after a
// number of cell reads (one read per round trip then).
struct OfficeLog
{
    // One entry per Start call, appended even when the start fails.
    QVector<qint64> pids;
    // Zero means no process is ever killed.
    int killAfterReads = 0;
};

class WatchedOffice : public OfficeSpreadsheetApp
{
public:
    explicit WatchedOffice(OfficeLog &log) : m_log(log)
    {
        if (m_log.killAfterReads > 0) {
            setBlockReads(false);
        }
    }
    bool Start() override
    {
        const bool ok = OfficeSpreadsheetApp::Start();
        m_log.pids << officePid();
        return ok;
    }
    bool ReadCell(const QString &address, QString &text) override
    {
        // The SIGKILL is sent once, exactly on the numbered read and before it is passed on, so
        // that read and every later one meet a dead process.
        if (m_log.killAfterReads > 0 && ++m_reads == m_log.killAfterReads) {
            signalOffice(SIGKILL);
        }
        return OfficeSpreadsheetApp::ReadCell(address, text);
    }

private:
    // Refers to the fixture's log, which must outlive every office made during the test.
    OfficeLog &m_log;
    int m_reads = 0;
};

QString header(const char *channel, double mhz)
{
    // QString::arg(double) prints whole numbers without decimals, so 470 gives "K F:470 MHz PAL BG
    // R:12.5 dB (in dBµV)".
    return QStringLiteral("%1 F:%2 MHz PAL BG R:12.5 dB (in dBµV)").arg(QString::fromLatin1(channel)).arg(mhz);
}

// One workbook: a first sheet without a table, then the three header
// layouts. "B4" has 26 value columns C to AB.
FlatWorkbook readerBook()
{
    FlatWorkbook book;
    book.sheet(QStringLiteral("Deckblatt")).text(QStringLiteral("B5"), QStringLiteral("Name"));
    book.sheet(QStringLiteral("B4"))
        .text(QStringLiteral("B4"), QStringLiteral("Name"))
        .text(QStringLiteral("B6"), QStringLiteral("MP 1"))
        .text(QStringLiteral("B7"), QStringLiteral("MP 2"));
    // Columns 3 to 28 are C to AB, with frequencies 470 to 495 in row 4, values 60,25 to 85,25 in
    // row 6 and −0,5 to −25,5 in row 7.
    for (int i = 0; i < 26; ++i) {
        const QString col = SpreadsheetApp::columnLetters(3 + i);
        book.text(col + QStringLiteral("4"), header("K", 470 + i));
        book.number(col + QStringLiteral("6"), 60 + i + 0.25);
        book.number(col + QStringLiteral("7"), -(i + 0.5));
    }
    book.text(QStringLiteral("AD4"), header("K", 999)); // after the empty AC4: not read
    // "Name" appears in both B4 and B6; points sit in rows 8 and 9, and C9 holds text instead of a
    // number.
    book.sheet(QStringLiteral("B4 und B6"))
        .text(QStringLiteral("B4"), QStringLiteral("Name"))
        .text(QStringLiteral("C4"), QStringLiteral("alt"))
        .text(QStringLiteral("B6"), QStringLiteral("Name"))
        .text(QStringLiteral("C6"), QStringLiteral("K21 F:471.25 MHz PAL BG R:12.5 dB (in dbµV/m)"))
        .text(QStringLiteral("B8"), QStringLiteral("Köln"))
        .number(QStringLiteral("C8"), 65.75)
        .text(QStringLiteral("B9"), QStringLiteral("Bonn"))
        .text(QStringLiteral("C9"), QStringLiteral("abc"));
    // Three points; C8 stays empty, and the division by zero in D10 is expected to show as
    // "#FEHLER".
    book.sheet(QStringLiteral("B6"))
        .text(QStringLiteral("B6"), QStringLiteral("Name"))
        .text(QStringLiteral("C6"), QStringLiteral("K21 F:471.25 PAL"))
        .text(QStringLiteral("D6"), QStringLiteral("F:600 MHz DVB R:0 dB (in dbmV)"))
        .text(QStringLiteral("B8"), QStringLiteral("P1"))
        .text(QStringLiteral("B9"), QStringLiteral("P2"))
        .text(QStringLiteral("B10"), QStringLiteral("P3"))
        .number(QStringLiteral("C9"), 1.5)
        .formula(QStringLiteral("D10"), QStringLiteral("=1/0"));
    return book;
}

class ImportRFPReader : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_book = s_dir->filePath(QStringLiteral("rfp.xls"));
        // Holds an error text, empty on success; every SetUp asserts it, so a failed build fails
        // each test with the reason.
        s_made = makeWorkbooks({{s_book, readerBook()}});
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the directory and the workbook in it.
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_made.isEmpty()) << s_made.toStdString();
        // Every office created during the test goes through this factory and so lands in this
        // test's log.
        office.emplace([this] { return std::make_unique<WatchedOffice>(log); });
    }
    void TearDown() override
    {
        // The factory scope ends before the check that every recorded office process has exited.
        office.reset();
        for (qint64 pid : log.pids) {
            EXPECT_FALSE(processExists(pid)) << "office " << pid << " left behind";
        }
    }
    QStringList points(const TStringAlignGrid &grid)
    {
        QStringList out;
        // Rows from 6 on are points, shown as "index:name", e.g. "1:MP 1".
        for (int row = 6; row < grid.rowCount(); ++row) {
            out << grid.cell(0, row) + QLatin1Char(':') + grid.cell(1, row);
        }
        return out;
    }

    static QTemporaryDir *s_dir;
    static QString s_book;
    static QString s_made;
    OfficeLog log;
    std::optional<SpreadsheetApp::ScopedFactory> office;
    // The workbook opened last is the program's: put back after each test.
    TIRFP::ScopedWorkbookPath keepWorkbook{TIRFP::workbookPath()};
    // Nobody is asked but where a test says so.
    ScriptedPrompter prompter;
};

QTemporaryDir *ImportRFPReader::s_dir = nullptr;
QString ImportRFPReader::s_book;
QString ImportRFPReader::s_made;

TEST_F(ImportRFPReader, ReadsEachHeaderLayoutOfTheWorkbook)
{
    TStringAlignGrid grid;
    TIRFP::TableList tables;

    // The first sheet has no table: failure, but every sheet is listed.
    const Status first = TIRFP::readWorkbook(s_book, grid, tables);
    ASSERT_FALSE(first);
    EXPECT_EQ(first.failure().kind, Failure::Kind::Malformed);
    EXPECT_EQ(first.failure().text, TIRFP::noTableMessage());
    EXPECT_EQ(tables.names, (QStringList{QStringLiteral("Deckblatt"), QStringLiteral("B4"),
                                         QStringLiteral("B4 und B6"), QStringLiteral("B6")}));
    EXPECT_EQ(tables.current, 0);
    // The path is recorded even though reading failed, and the grid is left in its 6 × 2 title
    // layout.
    EXPECT_EQ(TIRFP::workbookPath(), s_book);
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_EQ(grid.colCount(), 2);

    // "Name" in B4 only: points from row 6, value columns C to AB.
    tables.current = 1;
    const Status b4 = TIRFP::readTable(grid, tables);
    ASSERT_TRUE(b4) << b4.failure().text.toStdString();
    EXPECT_EQ(points(grid), (QStringList{QStringLiteral("1:MP 1"), QStringLiteral("2:MP 2")}));
    // Two title columns plus 26 value columns; AD4 is skipped because the empty AC4 ends the
    // headers.
    ASSERT_EQ(grid.colCount(), 28);
    EXPECT_EQ(grid.cell(2, 1), QStringLiteral("470"));
    EXPECT_EQ(grid.cell(27, 1), QStringLiteral("495")); // column AB
    EXPECT_EQ(grid.cell(27, 0), QStringLiteral("K"));
    EXPECT_EQ(grid.cell(27, 4), QStringLiteral("dBµV"));
    EXPECT_EQ(grid.cell(2, 6), QStringLiteral("60,25"));
    EXPECT_EQ(grid.cell(27, 6), QStringLiteral("85,25"));
    EXPECT_EQ(grid.cell(26, 7), QStringLiteral("-24,5")); // column AA
    EXPECT_TRUE(grid.shownFont(1, 7).style & TFontRecord::kBold);

    // "Name" in B4 and B6: B6 wins, points from row 8.
    tables.current = 2;
    ASSERT_TRUE(TIRFP::readTable(grid, tables));
    EXPECT_EQ(points(grid), (QStringList{QStringLiteral("1:Köln"), QStringLiteral("2:Bonn")}));
    ASSERT_EQ(grid.colCount(), 3);
    EXPECT_EQ(columnOf(grid, 2), QStringLiteral("K21|471,25|PAL BG |12,5|dbµV/m"));
    EXPECT_EQ(grid.cell(2, 6), QStringLiteral("65,75"));
    EXPECT_EQ(grid.cell(2, 7), QStringLiteral("abc"));

    // "Name" in B6 only, three points; a header without "MHz" and one
    // starting with "F:".
    tables.current = 3;
    ASSERT_TRUE(TIRFP::readTable(grid, tables));
    EXPECT_EQ(points(grid), (QStringList{QStringLiteral("1:P1"), QStringLiteral("2:P2"), QStringLiteral("3:P3")}));
    ASSERT_EQ(grid.colCount(), 4);
    EXPECT_EQ(columnOf(grid, 2), QStringLiteral("K21||||"));
    EXPECT_EQ(columnOf(grid, 3), QStringLiteral("|600|DVB |0|dbmV"));
    EXPECT_EQ(grid.cell(2, 7), QStringLiteral("1,5"));
    EXPECT_EQ(grid.cell(3, 8), QStringLiteral("#FEHLER"));
    // One office for readWorkbook and one for each of the three readTable calls.
    EXPECT_EQ(log.pids.size(), 4) << "one office per reading";

    // The workbook gone: the message with its path, no office.
    const QString moved = s_book + QStringLiteral(".weg");
    // The file is moved away and put back before the checks that follow, so later tests find it.
    ASSERT_TRUE(QFile::rename(s_book, moved));
    const Status gone = TIRFP::readTable(grid, tables);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.failure().kind, Failure::Kind::Missing);
    EXPECT_EQ(gone.failure().text, QStringLiteral("Fehler: die ausgewählte Datei ") + s_book +
                                       QStringLiteral(" ist nicht mehr vorhanden!!"));
    // The page's reading shows it.
    EXPECT_FALSE(WorkbookDialogs::ReadTable(grid, tables));
    ASSERT_TRUE(QFile::rename(moved, s_book));
    EXPECT_EQ(prompter.texts(), QStringList{gone.failure().text});
    // A missing file starts no office.
    EXPECT_EQ(log.pids.size(), 4);
}

TEST_F(ImportRFPReader, AnOfficeKilledWhileReadingIsReportedAndGone)
{
    TStringAlignGrid grid;
    const TIRFP::ScopedWorkbookPath book(s_book);
    // The path comes from the scoped setter instead of readWorkbook; index 1 selects the sheet
    // named "B4".
    TIRFP::TableList tables{{QStringLiteral("a"), QStringLiteral("B4")}, 1};
    log.killAfterReads = 6; // among the value cells
    const Status read = TIRFP::readTable(grid, tables);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.failure().kind, Failure::Kind::Unreadable);
    // Only the died message is reported, and readTable itself prompts nobody.
    EXPECT_EQ(failureTexts(read), QStringList{SpreadsheetApp::diedMessage()});
    EXPECT_TRUE(prompter.texts().isEmpty());
    // No second office is started after the kill.
    ASSERT_EQ(log.pids.size(), 1);
}

TEST_F(ImportRFPReader, AFileThatIsNotAWorkbookHasNoTable)
{
    const QString path = s_dir->filePath(QStringLiteral("kaputt.xls"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Plain text under an .xls name: reading fails as Malformed with no sheet names.
    f.write("kein Arbeitsblatt\n");
    f.close();
    TStringAlignGrid grid;
    TIRFP::TableList tables;
    const Status read = TIRFP::readWorkbook(path, grid, tables);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.failure().kind, Failure::Kind::Malformed);
    EXPECT_EQ(read.failure().text, TIRFP::noTableMessage());
    EXPECT_TRUE(tables.names.isEmpty());
}

// The page's opening: the dialog preset for workbooks; a workbook without a
// table is for the page to say, a cancelled dialog says nothing.
TEST_F(ImportRFPReader, ChooseWorkbookAsksForTheFileAndLeavesTheNoTableMessageToThePage)
{
    TStringAlignGrid grid;
    FileDialog dialog;
    TIRFP::TableList tables;
    // The prompter answers the next file dialog with the test workbook.
    prompter.chooseFile(s_book);
    const QString chosen = WorkbookDialogs::ChooseWorkbook(dialog, QStringLiteral("/x/Messdaten"));
    ASSERT_EQ(chosen, s_book);
    const Status opened = TIRFP::readWorkbook(chosen, grid, tables);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.failure().kind, Failure::Kind::Malformed);
    EXPECT_EQ(tables.names.size(), 4);
    ASSERT_EQ(prompter.dialogs().size(), 1);
    EXPECT_EQ(prompter.dialogs()[0].filter, QStringLiteral("RFP Excel-Datei(*.xls) | *.xls"));
    EXPECT_EQ(prompter.dialogs()[0].initialDir, QStringLiteral("/x/Messdaten"));
    // The failed read of a sheet without a table asks nothing; showing that message is left to the
    // page.
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('\n')).toStdString();

    // A cancelled dialog yields an empty path and no message.
    prompter.cancelFileDialog();
    EXPECT_TRUE(WorkbookDialogs::ChooseWorkbook(dialog, QString()).isEmpty());
    EXPECT_TRUE(prompter.texts().isEmpty());
}

} // namespace
