/*
 * Checks TXLSfile's byte output record by record. Cells added with AddStrCell, or written from a
 * TextGrid by WriteGridAsXls, become label records placed in added order between two leading
 * records and one closing record. The helpers split a file into records, each a 16-bit id, a
 * 16-bit little-endian body length and a body, and read label bodies back. Further tests cover
 * text encoding and cutting, attribute bytes, repeated saves starting from scratch, the save
 * dialog in DesignDialogs::SaveGridAsXls, and failures on a missing folder, a folder in the way
 * and a full disk.
 */
#include "protocols/core/XLSfile.h"

#include "common/FileDialog.h"
#include "common/LeBytes.h"
#include "common/TextGrid.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "protocols/DesignDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// One record: its id and its body, without the four header bytes.
struct Record
{
    std::uint16_t id;
    QByteArray body;
};

// Splits a written file into its records; fails the test on a record that
// runs past the end of the file.
QVector<Record> records(const QByteArray &file)
{
    QVector<Record> out;
    qsizetype at = 0;
    // Each record moves at forward by 4 + len, so the file must end exactly on a record boundary
    // or a fits check fails.
    while (at < file.size()) {
        if (!LeBytes::fits(file, at, 4)) {
            ADD_FAILURE() << "truncated record header at " << at;
            break;
        }
        // The length is the second 16-bit word of the header and counts only the body.
        const std::uint16_t len = LeBytes::u16(file, at + 2);
        if (!LeBytes::fits(file, at + 4, len)) {
            ADD_FAILURE() << "record body runs past the end at " << at;
            break;
        }
        out.append({LeBytes::u16(file, at), file.mid(at + 4, len)});
        at += 4 + len;
    }
    return out;
}

struct Label
{
    int row;
    int col;
    QByteArray attributes;
    QByteArray text;
};

// Reads a label body: row and column as 16-bit words at 0 and 2, three attribute bytes at 4, the
// text length in byte 7 and the text from byte 8 on. A body whose length byte doesn't match its
// size fails the test.
Label label(const Record &rec)
{
    EXPECT_EQ(rec.id, 0x0004);
    EXPECT_GE(rec.body.size(), 8);
    const int n = LeBytes::u8(rec.body, 7);
    EXPECT_EQ(rec.body.size(), 8 + n) << "length field must count the text bytes";
    return {LeBytes::u16(rec.body, 0), LeBytes::u16(rec.body, 2), rec.body.mid(4, 3), rec.body.mid(8)};
}

TextGrid *makeGrid(int cols, int rows, const QVector<QStringList> &content)
{
    // Returns a heap grid that the caller owns; each test wraps it in a unique_ptr.
    auto *grid = new TextGrid(cols, rows);
    grid->assign(content, cols);
    return grid;
}

} // namespace

TEST(XLSfile, OneCellGivesTheWorkedExampleBytes)
{
    // The 39 bytes are 10 + 12 bytes for the two leading records, a 13-byte label (4 header bytes,
    // 8 fixed body bytes and 1 text byte) and the 4-byte closing record.
    const QByteArray expected = QByteArray::fromHex("0908060000001000 0000"
                                                    "000008000000E803 00006400"
                                                    "0400090000000000 0000010141"
                                                    "0A000000");
    ASSERT_EQ(expected.size(), 39);

    TestFolder folder;
    TXLSfile xls;
    xls.AddStrCell(1, 1, QStringLiteral("A"), caAlignLeft);
    xls.SetFileName(folder.file(QStringLiteral("Messdaten/a.xls")));
    ASSERT_TRUE(xls.save());
    // Compared as spaced hex, so a failure shows which byte differs.
    EXPECT_EQ(folder.read(QStringLiteral("Messdaten/a.xls")).toHex(' '), expected.toHex(' '));

    // The same through the grid path.
    std::unique_ptr<TextGrid> grid(makeGrid(1, 1, {{QStringLiteral("A")}}));
    // xls still holds the "A" added above, yet the grid write gives the same 39 bytes, so
    // WriteGridAsXls starts from no cells rather than adding to them.
    ASSERT_TRUE(WriteGridAsXls(*grid, folder.file(QStringLiteral("Messdaten/b.xls")), xls));
    EXPECT_EQ(folder.read(QStringLiteral("Messdaten/b.xls")), expected);
}

TEST(XLSfile, NewComponentHoldsBofAndDimensionsOnly)
{
    TXLSfile xls;
    const QVector<Record> recs = records(xls.Bytes());
    // A new component with no cell added still yields three records, the last with an empty body.
    ASSERT_EQ(recs.size(), 3);
    EXPECT_EQ(recs[0].id, 0x0809);
    EXPECT_EQ(recs[1].id, 0x0000);
    EXPECT_EQ(recs[2].id, 0x000A);
    EXPECT_TRUE(recs[2].body.isEmpty());
}

TEST(XLSfile, GridIsWrittenRowByRowWithFixedCellsAndEmptyCells)
{
    TestFolder folder;
    // Fixed row 0 and fixed column 0 are cells like any other; (2,1) is empty.
    std::unique_ptr<TextGrid> grid(makeGrid(3, 2, {{QStringLiteral("Nr."), QStringLiteral("Kanal"),
                                                    QStringLiteral("Pegel")},
                                                   {QStringLiteral("1"), QStringLiteral("E21"), QString()}}));
    TXLSfile xls;
    const QString path = folder.file(QStringLiteral("Messdaten/grid.xls"));
    ASSERT_TRUE(WriteGridAsXls(*grid, path, xls));

    const QVector<Record> recs = records(folder.read(QStringLiteral("Messdaten/grid.xls")));
    // Two leading records, one label per cell including the fixed and the empty ones, and one
    // closing record.
    ASSERT_EQ(recs.size(), 2 + 6 + 1);
    EXPECT_EQ(recs[0].id, 0x0809);
    EXPECT_EQ(recs[0].body, QByteArray::fromHex("000010000000"));
    EXPECT_EQ(recs[1].id, 0x0000);
    EXPECT_EQ(recs[1].body, QByteArray::fromHex("0000E80300006400")) << "dimensions are fixed";

    const char *texts[] = {"Nr.", "Kanal", "Pegel", "1", "E21", ""};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Label cell = label(recs[2 + i]);
        // Cells go row by row: i = 4 is row 1, column 1, "E21".
        EXPECT_EQ(cell.row, i / 3);
        EXPECT_EQ(cell.col, i % 3);
        // The grid path writes the same attribute bytes as caAlignLeft does in
        // AttributeSetsGiveTheirBytes.
        EXPECT_EQ(cell.attributes, QByteArray::fromHex("000001"));
        EXPECT_EQ(cell.text, QByteArray(texts[i]));
    }
    // Index 7 is i = 5, the empty cell at row 1, column 2.
    EXPECT_EQ(recs[7].body.size(), 8) << "an empty cell is a record of length 8";
    EXPECT_EQ(recs[8].id, 0x000A);
    EXPECT_TRUE(recs[8].body.isEmpty());
}

TEST(XLSfile, TextsAreWindows1252BytesAndLongTextsAreCut)
{
    TXLSfile xls;
    const QString german = QStringLiteral("Pegel in dBµV/m bei 20 °C: Ä Ö Ü ä ö ü ß");
    xls.AddStrCell(1, 1, german, caAlignLeft);
    const QString longText = QString(300, QLatin1Char('x'));
    xls.AddStrCell(2, 1, longText, caAlignLeft);
    xls.AddStrCell(3, 1, QString(254, QLatin1Char('y')) + QStringLiteral("äö"), caAlignLeft);

    const QVector<Record> recs = records(xls.Bytes());
    // Three fixed records plus one label for each of the three added cells.
    ASSERT_EQ(recs.size(), 6);
    const Label umlauts = label(recs[2]);
    EXPECT_EQ(umlauts.text, QByteArray("Pegel in dB\xB5V/m bei 20 \xB0" "C: \xC4 \xD6 \xDC \xE4 \xF6 \xFC \xDF"));
    // Every character, ß and the degree sign included, becomes one byte, so the text length and
    // the character count agree.
    EXPECT_EQ(umlauts.text.size(), german.size()) << "one byte per character";

    const Label cut = label(recs[3]);
    // The 300 characters are cut to 255 bytes, the most the one-byte length field can hold, which
    // makes a body of 8 + 255 = 263 bytes.
    EXPECT_EQ(cut.text, QByteArray(255, 'x'));
    EXPECT_EQ(recs[3].body.size(), 8 + 255);

    // The cut counts bytes: the 255th byte is the "ä", the "ö" is dropped.
    EXPECT_EQ(label(recs[4]).text, QByteArray(254, 'y') + "\xE4");
    EXPECT_EQ(recs[5].id, 0x000A);
}

TEST(XLSfile, AttributeSetsGiveTheirBytes)
{
    const struct
    {
        TCellAttributes set;
        const char *hex;
    } cases[] = {
        {{}, "000000"},
        {caAlignLeft, "000001"},
        {caHidden | caLocked, "c00000"},
        {caShaded | caBottomBorder | caTopBorder | caRightBorder | caLeftBorder, "0000f8"},
        {caAlignCenter, "000002"},
        {caAlignRight, "000003"},
        {caAlignFill, "000004"},
        {caAlignLeft | caAlignCenter | caAlignRight, "000001"},
        {caAlignCenter | caAlignRight, "000002"},
        {caAlignRight | caAlignFill, "000007"},
        {caHidden | caLeftBorder | caAlignLeft | caAlignFill, "80000d"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex);
        TXLSfile xls;
        // AddStrCell takes column then row, both counted from 1, and stores them counted from 0:
        // (4, 7) gives Col 3 and Row 6.
        TStrCell *cell = xls.AddStrCell(4, 7, QString(), c.set);
        EXPECT_EQ(cell->Col, 3);
        EXPECT_EQ(cell->Row, 6);
        const QVector<Record> recs = records(xls.Bytes());
        ASSERT_EQ(recs.size(), 4);
        // The body is row 6 and column 3 as little-endian words, the case's three attribute bytes,
        // then a zero length byte for the empty text.
        EXPECT_EQ(recs[2].body.toHex(), QByteArray("0600" "0300") + c.hex + "00");
    }
}

TEST(XLSfile, CellsAreWrittenInAddedOrderAndDuplicatesStay)
{
    TXLSfile xls;
    xls.AddStrCell(2, 3, QStringLiteral("b"), caAlignLeft);
    xls.AddStrCell(1, 1, QStringLiteral("a"), caAlignLeft);
    xls.AddStrCell(2, 3, QStringLiteral("b"), caAlignLeft);
    const QVector<Record> recs = records(xls.Bytes());
    ASSERT_EQ(recs.size(), 6);
    // The first added cell, row 3 counted from 1, comes first even though (1, 1) would sort before
    // it. The repeated cell is written a second time with an identical body.
    EXPECT_EQ(label(recs[2]).row, 2);
    EXPECT_EQ(label(recs[3]).row, 0);
    EXPECT_EQ(recs[2].body, recs[4].body);
}

TEST(XLSfile, SavingAgainReplacesTheFileAndStartsFromScratch)
{
    TestFolder folder;
    std::unique_ptr<TextGrid> big(makeGrid(3, 2, {{"a", "b", "c"}, {"d", "e", "f"}}));
    std::unique_ptr<TextGrid> small(makeGrid(1, 1, {{"A"}}));
    TXLSfile xls;
    const QString path = folder.file(QStringLiteral("Messdaten/Protokoll.xls"));

    ASSERT_TRUE(WriteGridAsXls(*big, path, xls));
    const QByteArray first = folder.read(QStringLiteral("Messdaten/Protokoll.xls"));
    ASSERT_TRUE(WriteGridAsXls(*big, path, xls));
    EXPECT_EQ(folder.read(QStringLiteral("Messdaten/Protokoll.xls")), first) << "two saves, two equal files";
    // 26 bytes of fixed records plus six labels of 4 + 8 + 1 = 13 bytes each gives 104.
    EXPECT_EQ(first.size(), 26 + 6 * 13);

    // Writing the records again without a new save gives the same file too.
    ASSERT_TRUE(xls.save());
    EXPECT_EQ(folder.read(QStringLiteral("Messdaten/Protokoll.xls")), first);

    // A smaller grid over the same name: nothing of the first save remains.
    ASSERT_TRUE(WriteGridAsXls(*small, path, xls));
    // 39 bytes is the one-cell file, so none of the first file's labels or its larger size remain.
    EXPECT_EQ(folder.read(QStringLiteral("Messdaten/Protokoll.xls")).size(), 39);
}

TEST(XLSfile, SaveDialogIsPresetAndTheExtensionForced)
{
    TestFolder folder;
    std::unique_ptr<TextGrid> grid(makeGrid(1, 1, {{"A"}}));
    const QString dir = folder.file(QStringLiteral("Messdaten/"));
    const char *chosen[] = {"Protokoll", "Protokoll.XLS", "Protokoll.txt", "Protokoll.xls", "Protokoll."};
    for (const char *name : chosen) {
        SCOPED_TRACE(name);
        // Removed each round so the checks below see only this round's file.
        QFile::remove(dir + QStringLiteral("Protokoll.xls"));
        ScriptedPrompter prompter;
        FileDialog dialog(FileDialog::Kind::Save);
        // Preset values that the call must replace with its own name, filter and folder.
        dialog.fileName = QStringLiteral("alt.dat");
        dialog.filter = QStringLiteral("Kanaleinteilung(*.dat)|*.dat");
        TXLSfile xls;
        prompter.chooseFile(dir + QLatin1String(name));
        // Every chosen name, whatever its extension or case, ends up as Protokoll.xls, and only
        // that one file appears in the folder.
        ASSERT_TRUE(DesignDialogs::SaveGridAsXls(dialog, *grid, QStringLiteral("Messung 01.dat"), xls));

        ASSERT_EQ(prompter.dialogs().size(), 1);
        const ScriptedPrompter::DialogRun run = prompter.dialogs().first();
        EXPECT_EQ(run.fileName, QStringLiteral("Messung 01.dat"));
        EXPECT_EQ(run.filter, QStringLiteral("Excel-Datei(*.xls) | *.xls"));
        // The dialog opens in the Messdaten folder given without a trailing slash, although dir
        // has one.
        EXPECT_EQ(run.initialDir, folder.path() + QStringLiteral("Messdaten"));
        EXPECT_EQ(xls.FileName(), dir + QStringLiteral("Protokoll.xls"));
        EXPECT_EQ(folder.read(QStringLiteral("Messdaten/Protokoll.xls")).size(), 39);
        EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("Protokoll.xls")});
    }
}

TEST(XLSfile, CancelledDialogWritesNothing)
{
    TestFolder folder;
    ScriptedPrompter prompter;
    std::unique_ptr<TextGrid> grid(makeGrid(1, 1, {{"A"}}));
    FileDialog dialog(FileDialog::Kind::Save);
    TXLSfile xls;
    xls.AddStrCell(1, 1, QStringLiteral("vorher"), caAlignLeft);
    prompter.cancelFileDialog();
    // A cancelled dialog returns false, writes no file and shows no message.
    EXPECT_FALSE(DesignDialogs::SaveGridAsXls(dialog, *grid, QString(), xls));
    EXPECT_TRUE(QDir(folder.file(QStringLiteral("Messdaten"))).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(xls.Dispatcher().Count(), 3) << "the component keeps what it held";
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST(XLSfile, FileThatCannotBeCreatedGivesTheMessageAndNoFile)
{
    TestFolder folder;
    ScriptedPrompter prompter;
    std::unique_ptr<TextGrid> grid(makeGrid(2, 2, {{"a", "b"}, {"c", "d"}}));
    FileDialog dialog(FileDialog::Kind::Save);
    TXLSfile xls;
    const QString missing = folder.file(QStringLiteral("Messdaten/fehlt/Protokoll"));
    // Writing straight into a folder that doesn't exist fails with NotWritable, carrying the path
    // and the German message, and shows nothing by itself.
    const Status written = WriteGridAsXls(*grid, missing + ".xls", xls);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().kind, Failure::Kind::NotWritable);
    EXPECT_EQ(written.failure().path, missing + ".xls");
    EXPECT_EQ(written.failure().text, QStringLiteral("Datei ") + missing + QStringLiteral(".xls konnte nicht angelegt werden"));

    // The save with the dialog shows it.
    prompter.chooseFile(missing);
    EXPECT_FALSE(DesignDialogs::SaveGridAsXls(dialog, *grid, QString(), xls));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Datei ") + missing
                                            + QStringLiteral(".xls konnte nicht angelegt werden")});
    EXPECT_FALSE(QFileInfo::exists(missing + ".xls"));
    // The missing folder is not created either.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("Messdaten/fehlt"))));
}

TEST(XLSfile, NameTakenByAFolderGivesTheMessage)
{
    // A folder in the way of the file: nothing can be written under that name.
    TestFolder folder;
    ScriptedPrompter prompter;
    const QString path = folder.file(QStringLiteral("Messdaten/belegt.xls"));
    ASSERT_TRUE(QDir().mkpath(path));
    TXLSfile xls;
    xls.SetFileName(path);
    // save() only returns the failure; the prompter stays empty because nothing here shows
    // messages.
    const Status saved = xls.save();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.failure().text, MFFM::NotCreatedMessage(path));
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(QDir(folder.file(QStringLiteral("Messdaten"))).entryList(QDir::Files), QStringList());
}

namespace {

// A small tmpfs standing in for a full disk; needs the right to mount.
class SmallDisk
{
public:
    // Mounts a 64 kB tmpfs on dir. m_mounted is true only when mount exits with 0, and only then
    // does the destructor unmount.
    explicit SmallDisk(const QString &dir) : m_dir(dir)
    {
        QDir().mkpath(dir);
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=64k"), QStringLiteral("tmpfs"), dir})
                    == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted) {
            QProcess::execute(QStringLiteral("umount"), {m_dir});
        }
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_dir;
    bool m_mounted = false;
};

} // namespace

TEST(XLSfile, FullDiskKeepsTheOldFileAndLeavesNoHalfFile)
{
    TestFolder folder;
    const QString dir = folder.file(QStringLiteral("Messdaten/karte"));
    SmallDisk disk(dir);
    // Without the mount the test is skipped rather than failed.
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    }
    const QString path = dir + QStringLiteral("/Protokoll.xls");
    TXLSfile xls;
    std::unique_ptr<TextGrid> small(makeGrid(1, 1, {{"A"}}));
    // The first write succeeds and leaves a 39-byte file on the small disk.
    ASSERT_TRUE(WriteGridAsXls(*small, path, xls));

    // About 130 kB of records on a 64 kB disk.
    TextGrid big(20, 200);
    for (int r = 0; r < big.rowCount(); ++r) {
        for (int c = 0; c < big.colCount(); ++c) {
            big.setCell(c, r, QStringLiteral("Zelle %1/%2 mit Text").arg(c).arg(r));
        }
    }
    // The larger write must fail on the full disk with the same message as any file that couldn't
    // be created.
    const Status full = WriteGridAsXls(big, path, xls);
    ASSERT_FALSE(full);
    EXPECT_EQ(full.failure().text, MFFM::NotCreatedMessage(path));
    // The old 39-byte file is still whole, and no other file is left beside it.
    EXPECT_EQ(folder.read(QStringLiteral("Messdaten/karte/Protokoll.xls")).size(), 39);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("Protokoll.xls")});
}
