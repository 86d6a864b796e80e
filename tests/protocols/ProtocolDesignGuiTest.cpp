/*
 * Tests the design files of the protocol page. Records of 128 bytes are built here by hand and
 * compared byte for byte with TGA::writeDesign's output, then read back through TGA::readDesign
 * and TProtocolDesign::fromBytes and applied to a TStringAlignGrid. The DesignFiles fixture pairs
 * a TestFolder with a ScriptedPrompter, which answers the file dialogs that
 * DesignDialogs::OpenDesign and SaveDesign show and records those dialogs and the messages. Each
 * test must therefore queue an answer with chooseFile or cancelFileDialog before calling either
 * function. Further tests cover refusal and clamping of outside input, and TStringAlignGrid's row
 * moves.
 */
#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/TStringAlignGrid.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "protocols/DesignDialogs.h"
#include "protocols/core/TProtocolDesign.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Little-endian fields written by hand, so that the expected bytes do not come
// from the code under test.
void put32(QByteArray &buf, int off, quint32 v)
{
    // Writes v least significant byte first: 0x0000FF gives FF 00 00 00, and a negative int passed
    // as quint32, such as -13, gives F3 FF FF FF.
    for (int i = 0; i < 4; ++i) {
        buf[off + i] = char((v >> (8 * i)) & 0xFF);
    }
}

void putStr(QByteArray &buf, int off, const QByteArray &s)
{
    // A length byte at off, then the bytes of s from off + 1; keeping s within its field is up to
    // the caller: 40 bytes for the font name and 50 for the text, as the reading tests show.
    buf[off] = char(s.size());
    for (int i = 0; i < s.size(); ++i) {
        buf[off + 1 + i] = s[i];
    }
}

// One record: a and b at 0 and 4 (columns and rows in the first record, the cell's column and row
// in the others), width and height at 8 and 12, font name at 16, size at 60, style byte at 64,
// height at 68, colour at 72, flag byte at 76 and text at 77.
QByteArray record(int a, int b, int w, int h, const QByteArray &font, int size, int style, int height,
                  quint32 colour, int flag, const QByteArray &text)
{
    // Zero-filled, so any byte no field covers, and the tail of each string field, reads as zero.
    QByteArray r(128, '\0');
    put32(r, 0, quint32(a));
    put32(r, 4, quint32(b));
    put32(r, 8, quint32(w));
    put32(r, 12, quint32(h));
    putStr(r, 16, font);
    put32(r, 60, quint32(size));
    r[64] = char(style);
    put32(r, 68, quint32(height));
    put32(r, 72, colour);
    r[76] = char(flag);
    putStr(r, 77, text);
    return r;
}

// A font with the given name, size, style bits and colour, used both to set grid fonts and to
// compare them.
TFontRecord font(const QString &name, int size, std::uint8_t style, std::uint32_t colour)
{
    TFontRecord f;
    f.name = name;
    f.setSize(size);
    f.style = style;
    f.colour = colour;
    return f;
}

// The design page's start: 10 × 5 cells, width 50, height 15.
void resetGrid(TStringAlignGrid &grid)
{
    grid.setColCount(10);
    grid.setRowCount(5);
    grid.setDefaultColWidth(50);
    grid.setDefaultRowHeight(15);
}

// ScriptedPrompter answers the dialogs DesignDialogs opens and records them; open and save are the
// two FileDialogs that both dialog functions take.
struct DesignFiles : ::testing::Test
{
    TestFolder folder;
    ScriptedPrompter prompter;
    FileDialog open{FileDialog::Kind::Open};
    FileDialog save{FileDialog::Kind::Save};

    // Designs live under DesignProtokoll in the test folder.
    QString designPath(const QString &name) const { return folder.file(QStringLiteral("DesignProtokoll/") + name); }

    // The writer alone.
    Outcome<QString> writeAs(const QString &name, const TStringAlignGrid &grid,
                             const QString &plan = QStringLiteral("LVXRS232_Kanaele.dat"))
    {
        // Returns the path actually written, whose extension may differ from the name asked for.
        return TGA::writeDesign(designPath(name), plan, grid);
    }
    // The page's save, the name chosen in the dialog.
    bool saveAs(const QString &name, const TStringAlignGrid &grid, QString &label,
                const QString &plan = QStringLiteral("LVXRS232_Kanaele.dat"))
    {
        // Queues the file the next dialog returns; SaveDesign changes label to the written file's
        // name only when it succeeds.
        prompter.chooseFile(designPath(name));
        return DesignDialogs::SaveDesign(open, save, label, plan, grid, folder.path());
    }
};

} // namespace

TEST_F(DesignFiles, TwoCellsGiveThreeRecordsByteForByte)
{
    TStringAlignGrid grid;
    resetGrid(grid);
    grid.setGridFont(font(QStringLiteral("Arial"), 10, TFontRecord::kBold, 0x0000FF));
    grid.setCell(1, 1, QStringLiteral("Kanal"));
    grid.setCell(2, 1, QStringLiteral("@D_1_0_2"));
    const Outcome<QString> path = writeAs(QStringLiteral("Zwei.dpd"), grid);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, designPath(QStringLiteral("Zwei.dpd")));

    // The first record is the header: grid size 10 × 5, default width 50 and height 15, the grid
    // font, and the plan file name as its text. Height -13 for size 10 matches -size × 96 / 72 =
    // -13.3, truncated.
    QByteArray expected = record(10, 5, 50, 15, "Arial", 10, 1, -13, 0x0000FF, 0, "LVXRS232_Kanaele.dat");
    expected += record(1, 1, 50, 15, "Arial", 10, 1, -13, 0x0000FF, 0, "Kanal");
    // Flag 1 on the cell whose text starts with '@', 0 on the plain text.
    expected += record(2, 1, 50, 15, "Arial", 10, 1, -13, 0x0000FF, 1, "@D_1_0_2");
    const QByteArray written = folder.read(QStringLiteral("DesignProtokoll/Zwei.dpd"));
    // Header plus one record per filled cell: 3 × 128 = 384 bytes.
    ASSERT_EQ(written.size(), 384);
    EXPECT_EQ(written.toHex(), expected.toHex());
    // A write that works shows no message.
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(DesignFiles, LongTextsAreCutToTheirFields)
{
    TStringAlignGrid grid;
    resetGrid(grid);
    // 45 characters for a 40-byte field, and 60 for a 50-byte one.
    const QString name45 = QString(45, QLatin1Char('F'));
    const QString text60 = QStringLiteral("Ä") + QString(59, QLatin1Char('x'));
    grid.setGridFont(font(name45, 8, 0, 0));
    grid.setCell(3, 2, text60);
    ASSERT_TRUE(writeAs(QStringLiteral("Lang.dpd"), grid, QString(60, QLatin1Char('p'))));
    const QByteArray bytes = folder.read(QStringLiteral("DesignProtokoll/Lang.dpd"));
    ASSERT_EQ(bytes.size(), 256);
    // Header and cell record both carry the grid font, cut to 40 bytes with the three bytes up to
    // offset 60 left zero; both texts are cut to 50.
    for (int rec : {0, 1}) {
        const QByteArray r = bytes.mid(rec * 128, 128);
        EXPECT_EQ(quint8(r[16]), 40);
        EXPECT_EQ(r.mid(17, 40), QByteArray(40, 'F'));
        EXPECT_EQ(r.mid(57, 3), QByteArray(3, '\0'));
        EXPECT_EQ(quint8(r[77]), 50);
    }
    // The text starts at 78; 'Ä' is stored as the single Latin-1 byte 0xC4, so 50 characters take
    // 50 bytes.
    EXPECT_EQ(bytes.mid(128 + 78, 50), QByteArray("\xC4") + QByteArray(49, 'x'));
    // The header's text is the plan name, also cut to 50.
    EXPECT_EQ(bytes.mid(78, 50), QByteArray(50, 'p'));
}

TEST_F(DesignFiles, ExtensionIsForcedAndFailedSaveKeepsFileAndLabel)
{
    TStringAlignGrid grid;
    resetGrid(grid);
    grid.setCell(1, 1, QStringLiteral("A"));
    struct Case
    {
        const char *chosen;
        const char *written;
    };
    // No extension, an upper-case .DPD and another extension all end in lower-case .dpd.
    for (const Case &c : {Case{"Protokoll", "Protokoll.dpd"}, Case{"Protokoll.DPD", "Protokoll.dpd"},
                          Case{"P.txt", "P.dpd"}}) {
        SCOPED_TRACE(c.chosen);
        const Outcome<QString> written = writeAs(QLatin1String(c.chosen), grid);
        ASSERT_TRUE(written);
        EXPECT_EQ(*written, designPath(QLatin1String(c.written)));
        const Outcome<TProtocolDesign> back = TGA::readDesign(*written);
        ASSERT_TRUE(back);
        // The header and the one cell holding "A".
        EXPECT_EQ(back->records.size(), 2);
    }
    // The name without an extension is never created beside the forced one.
    EXPECT_FALSE(QFileInfo::exists(designPath(QStringLiteral("Protokoll"))));
    // The page's save shows the written file's name.
    QString saved;
    ASSERT_TRUE(saveAs(QStringLiteral("P.txt"), grid, saved));
    EXPECT_EQ(saved, QStringLiteral("P.dpd"));

    // A folder where the file should be: nothing written.
    QDir().mkpath(designPath(QStringLiteral("Ordner.dpd")));
    // The expected message, character for character.
    const QString notSaved = QStringLiteral("Die Design Messprotokoll - Datei ") + designPath(QStringLiteral("Ordner.dpd"))
                             + QStringLiteral(" konnte nicht  gespeichert werden");
    const Outcome<QString> refused = writeAs(QStringLiteral("Ordner.dpd"), grid);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().kind, Failure::Kind::NotWritable);
    EXPECT_EQ(refused.failure().text, notSaved);
    EXPECT_TRUE(QFileInfo(designPath(QStringLiteral("Ordner.dpd"))).isDir());

    // The page's save: message, label kept.
    QString label = QStringLiteral("Protokoll.dpd");
    // SaveDesign shows the failure once through the prompter and leaves label as it was.
    EXPECT_FALSE(saveAs(QStringLiteral("Ordner.dpd"), grid, label));
    EXPECT_EQ(label, QStringLiteral("Protokoll.dpd"));
    EXPECT_EQ(prompter.texts(), QStringList{notSaved});

    // Cancelled: nothing written, label kept.
    prompter.cancelFileDialog();
    EXPECT_FALSE(DesignDialogs::SaveDesign(open, save, label, QString(), grid, folder.path()));
    EXPECT_EQ(label, QStringLiteral("Protokoll.dpd"));
}

TEST_F(DesignFiles, SaveDialogStartsBesideTheDesignOpenedLast)
{
    TStringAlignGrid grid;
    resetGrid(grid);
    QString label = QStringLiteral("DateiName");
    ASSERT_TRUE(saveAs(QStringLiteral("Erst.dpd"), grid, label));
    ASSERT_EQ(prompter.dialogs().size(), 1);
    // The first save dialog starts in the design folder with no proposed name and the *.dpd
    // filter; the expected path is folder.path() with DesignProtokoll appended directly.
    EXPECT_EQ(prompter.dialogs()[0].initialDir, folder.path() + QStringLiteral("DesignProtokoll"));
    EXPECT_EQ(prompter.dialogs()[0].fileName, QString());
    EXPECT_EQ(prompter.dialogs()[0].filter, QStringLiteral("Design Messprotolldatei(*.dpd)|*.dpd"));

    // After opening a design elsewhere, saving proposes its name in its folder.
    QDir().mkpath(folder.file(QStringLiteral("anders")));
    QFile::copy(designPath(QStringLiteral("Erst.dpd")), folder.file(QStringLiteral("anders/Erst.dpd")));
    TProtocolDesign design;
    QString plan;
    // OpenDesign's dialog is the second one recorded. The save after it, the third, starts in the
    // folder of the opened file and proposes its name, while label takes the name actually saved.
    prompter.chooseFile(folder.file(QStringLiteral("anders/Erst.dpd")));
    ASSERT_TRUE(DesignDialogs::OpenDesign(open, folder.path(), label, plan, grid, design));
    prompter.chooseFile(folder.file(QStringLiteral("anders/Zweit.dpd")));
    ASSERT_TRUE(DesignDialogs::SaveDesign(open, save, label, plan, grid, folder.path()));
    ASSERT_EQ(prompter.dialogs().size(), 3);
    EXPECT_EQ(prompter.dialogs()[2].initialDir, folder.file(QStringLiteral("anders/")));
    EXPECT_EQ(prompter.dialogs()[2].fileName, QStringLiteral("Erst.dpd"));
    EXPECT_EQ(label, QStringLiteral("Zweit.dpd"));
}

TEST_F(DesignFiles, SaveOpenApplyKeepsTextsSizesAndFonts)
{
    TStringAlignGrid grid;
    resetGrid(grid);
    // A 7 × 9 grid with three filled cells, one of which has its own width, height and font.
    grid.setColCount(7);
    grid.setRowCount(9);
    grid.setGridFont(font(QStringLiteral("DejaVu Sans"), 9, 0, 0x112233));
    grid.setCell(0, 0, QStringLiteral("Ecke"));
    grid.setCell(2, 3, QStringLiteral("Messpunkt: ä ö ü ß µ °"));
    grid.setCell(6, 8, QStringLiteral("@I_2_0"));
    grid.setColWidth(2, 140);
    grid.setRowHeight(3, 33);
    grid.setCellFont(2, 3, font(QStringLiteral("Courier"), 14, TFontRecord::kItalic | TFontRecord::kUnderline, 0x00FF00));
    ASSERT_TRUE(writeAs(QStringLiteral("Rund.dpd"), grid, QStringLiteral("Plan.dat")));
    const Outcome<TProtocolDesign> read = TGA::readDesign(designPath(QStringLiteral("Rund.dpd")));
    ASSERT_TRUE(read);
    // The header plus the three filled cells.
    EXPECT_EQ(read->records.size(), 4);

    TStringAlignGrid other;
    resetGrid(other);
    // Content in the target grid that the design does not hold, to check that it is removed.
    other.setCell(4, 4, QStringLiteral("alt"));
    other.setCellFont(4, 4, font(QStringLiteral("Alt"), 20, 0, 0));
    TProtocolDesign design;
    QString name, plan;
    prompter.chooseFile(designPath(QStringLiteral("Rund.dpd")));
    // Opening sets name to the file's name and plan to the header's text, and applies the design
    // to other.
    ASSERT_TRUE(DesignDialogs::OpenDesign(open, folder.path(), name, plan, other, design));
    EXPECT_EQ(name, QStringLiteral("Rund.dpd"));
    EXPECT_EQ(plan, QStringLiteral("Plan.dat"));
    EXPECT_EQ(design.records.size(), 4);

    EXPECT_EQ(other.colCount(), 7);
    EXPECT_EQ(other.rowCount(), 9);
    // The defaults stay 50 and 15 here, the same in both grids.
    EXPECT_EQ(other.defaultColWidth(), 50);
    EXPECT_EQ(other.defaultRowHeight(), 15);
    EXPECT_EQ(other.gridFont(), grid.gridFont());
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 7; ++c) {
            EXPECT_EQ(other.cell(c, r), grid.cell(c, r)) << c << "," << r;
            // shownFont is the font a cell is drawn with, whether its own or the grid's.
            EXPECT_EQ(other.shownFont(c, r), grid.shownFont(c, r)) << c << "," << r;
        }
    }
    EXPECT_FALSE(other.hasCellFont(4, 4)) << "an earlier cell font must not survive";
    // Width and height come back from the cell record of (2, 3); other columns and rows keep the
    // defaults.
    EXPECT_EQ(other.colWidth(2), 140);
    EXPECT_EQ(other.rowHeight(3), 33);
    EXPECT_EQ(other.colWidth(1), 50);
    EXPECT_EQ(other.rowHeight(4), 15);
}

TEST(ProtocolDesignRecord, OlderFileFontsAndShortBlocks)
{
    // A system colour and a height without a size: black, size from the height.
    const TFontRecord old = TProtocolDesignRecord::fromBytes(
                                record(1, 1, 64, 24, "MS Sans Serif", 0, 0, -11, 0x80000008, 0, "x"))
                                .font();
    // The font name is read from its field. With size 0 the size follows from the height: 11 × 72
    // / 96 = 8.25, truncated to 8. The colour with its high bit set gives 0.
    EXPECT_EQ(old.name, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(old.size, 8);
    EXPECT_EQ(old.height, -11);
    EXPECT_EQ(old.colour, 0u);
    // With a size the size decides.
    const TFontRecord sized = TProtocolDesignRecord::fromBytes(
                                  record(1, 1, 64, 24, "Arial", 12, 0x0F, -50, 0x00C0FFEE, 0, "x"))
                                  .font();
    // With size 12 the stored height -50 is replaced by -16 = -12 × 96 / 72; style bits and an
    // ordinary colour pass through.
    EXPECT_EQ(sized.size, 12);
    EXPECT_EQ(sized.height, -16);
    EXPECT_EQ(sized.style, 0x0F);
    EXPECT_EQ(sized.colour, 0x00C0FFEEu);

    // 200 bytes: two records, the second completed with 56 zero bytes.
    QByteArray bytes = record(10, 5, 50, 15, "Arial", 8, 0, -11, 0, 0, "");
    bytes += record(3, 2, 70, 20, "Arial", 8, 0, -11, 0, 1, "@I_0_0").left(72);
    const std::optional<TProtocolDesign> design = TProtocolDesign::fromBytes(bytes);
    ASSERT_TRUE(design);
    ASSERT_EQ(design->records.size(), 2);
    const QByteArray second = design->records[1].toBytes();
    // toBytes gives the full 128 bytes: the 72 bytes read, then 56 zeros.
    EXPECT_EQ(second.left(72), bytes.mid(128, 72));
    EXPECT_EQ(second.right(56), QByteArray(56, '\0'));
    EXPECT_EQ(design->records[1].col, 3);
    EXPECT_EQ(design->records[1].text, QString());
}

TEST(ProtocolDesign, OutsideInputIsRefusedOrKeptInBounds)
{
    const QByteArray okHeader = record(4, 3, 50, 15, "Arial", 8, 0, -11, 0, 0, "p.dat");
    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool accepted;
    };
    // Header limits: columns and rows must be at least 1 and 65536 columns is too many. 65535 rows
    // with 2 columns passes, but 65535 × 65535 cells does not. An empty file or a header of 3
    // bytes is refused.
    const Case cases[] = {
        {"empty file", QByteArray(), false},
        {"zero columns", record(0, 3, 50, 15, "Arial", 8, 0, -11, 0, 0, ""), false},
        {"negative rows", record(3, -1, 50, 15, "Arial", 8, 0, -11, 0, 0, ""), false},
        {"65536 columns", record(65536, 2, 50, 15, "Arial", 8, 0, -11, 0, 0, ""), false},
        {"65535 × 65535 cells", record(65535, 65535, 50, 15, "Arial", 8, 0, -11, 0, 0, ""), false},
        {"65535 rows", record(2, 65535, 50, 15, "Arial", 8, 0, -11, 0, 0, ""), true},
        {"1 × 1", record(1, 1, 50, 15, "Arial", 8, 0, -11, 0, 0, ""), true},
        {"a few bytes", okHeader.left(3), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TProtocolDesign::fromBytes(c.bytes).has_value(), c.accepted) << c.what;
    }

    // Cells outside the grid are skipped; sizes are clamped; length bytes cut.
    QByteArray bytes = okHeader;
    bytes += record(9, 1, 50, 15, "Arial", 8, 0, -11, 0, 0, "weit rechts");
    bytes += record(1, -2, 50, 15, "Arial", 8, 0, -11, 0, 0, "oben");
    bytes += record(2, 2, 2000000000, -7, "Arial", 100000, 0, 0, 0, 0, "gross");
    QByteArray longLength = record(1, 1, 50, 15, "Arial", 8, 0, -11, 0, 0, "kurz");
    // Length bytes of 255 and 200 are read as 50 and 40, the field sizes.
    longLength[77] = char(255);
    longLength[16] = char(200);
    bytes += longLength;
    // fromBytes keeps records outside the grid, so records[4] is the fifth record; ApplyDesign is
    // what skips them.
    const std::optional<TProtocolDesign> design = TProtocolDesign::fromBytes(bytes);
    ASSERT_TRUE(design);
    EXPECT_EQ(design->records[4].text.size(), 50);
    EXPECT_EQ(design->records[4].fontName.size(), 40);

    TStringAlignGrid grid(2, 2);
    TGA::ApplyDesign(*design, grid);
    // The grid takes the header's 4 × 3.
    EXPECT_EQ(grid.colCount(), 4);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.cell(2, 2), QStringLiteral("gross"));
    // Width 2000000000 is clamped to kMaxSize, height -7 to 0, and font size 100000 to
    // TFontRecord::kMaxSize.
    EXPECT_EQ(grid.colWidth(2), TStringAlignGrid::kMaxSize);
    EXPECT_EQ(grid.rowHeight(2), 0);
    EXPECT_EQ(grid.shownFont(2, 2).size, TFontRecord::kMaxSize);
    // The text is the whole 50-byte field, so it starts with "kurz" and the field's remaining
    // bytes follow.
    EXPECT_TRUE(grid.cell(1, 1).startsWith(QStringLiteral("kurz")));
}

TEST_F(DesignFiles, FailedOrCancelledOpenChangesNothing)
{
    TStringAlignGrid grid;
    resetGrid(grid);
    grid.setCell(1, 1, QStringLiteral("bleibt"));
    TProtocolDesign design;
    design.records.append(TProtocolDesignRecord::fromBytes(record(10, 5, 50, 15, "Arial", 8, 0, -11, 0, 0, "")));
    const TProtocolDesign before = design;
    QString name = QStringLiteral("Alt.dpd");
    QString plan = QStringLiteral("Alt.dat");

    // 100 bytes of 0xFF, less than one record.
    folder.write(QStringLiteral("DesignProtokoll/Kaputt.dpd"), QByteArray(100, '\xFF'));
    // A broken file, a missing file and an empty path all fail with the path and the not-opened
    // message.
    for (const QString &path : {designPath(QStringLiteral("Kaputt.dpd")), designPath(QStringLiteral("Fehlt.dpd")),
                                designPath(QString())}) {
        SCOPED_TRACE(path.toStdString());
        const Outcome<TProtocolDesign> read = TGA::readDesign(path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.failure().path, path);
        EXPECT_EQ(read.failure().text, TGA::DesignNotOpenedMessage(path));
    }
    EXPECT_EQ(TGA::DesignNotOpenedMessage(QStringLiteral("/x.dpd")),
              QStringLiteral("Die Design Messprotokoll - Datei /x.dpd konnte nicht geöffnet werden"));

    struct Case
    {
        QString chosen;
        bool message;
    };
    // A broken or missing choice shows the message once, and a cancelled dialog (empty choice)
    // shows none; in every case name, plan, grid and design keep their values.
    for (const Case &c : {Case{designPath(QStringLiteral("Kaputt.dpd")), true},
                          Case{designPath(QStringLiteral("Fehlt.dpd")), true}, Case{QString(), false}}) {
        prompter.clear();
        prompter.chooseFile(c.chosen);
        EXPECT_FALSE(DesignDialogs::OpenDesign(open, folder.path(), name, plan, grid, design));
        EXPECT_EQ(prompter.texts().size(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(prompter.lastText(), QStringLiteral("Die Design Messprotokoll - Datei ") + c.chosen
                                               + QStringLiteral(" konnte nicht geöffnet werden"));
        }
        EXPECT_EQ(name, QStringLiteral("Alt.dpd"));
        EXPECT_EQ(plan, QStringLiteral("Alt.dat"));
        EXPECT_EQ(grid.cell(1, 1), QStringLiteral("bleibt"));
        EXPECT_EQ(design.records, before.records);
    }
    // The open dialog starts in the design folder with the *.dpd filter.
    ASSERT_EQ(prompter.dialogs().size(), 1);
    EXPECT_EQ(prompter.dialogs()[0].initialDir, folder.path() + QStringLiteral("DesignProtokoll"));
    EXPECT_EQ(prompter.dialogs()[0].filter, QStringLiteral("Design Messprotolldatei(*.dpd)|*.dpd"));
}

TEST(TStringAlignGrid, RowsMoveWithHeightsAndFonts)
{
    // 3 columns and 5 rows; row r holds "r" in column 1 and has height 10 + r.
    TStringAlignGrid grid(3, 5);
    grid.setDefaultRowHeight(15);
    for (int r = 0; r < 5; ++r) {
        grid.setCell(1, r, QString::number(r));
        grid.setRowHeight(r, 10 + r);
    }
    // cellFont gives cell (1, 3) its own copy of the grid font, which is then enlarged.
    TFontRecord big = grid.cellFont(1, 3);
    big.setSize(20);
    grid.setCellFont(1, 3, big);

    // Inserting at 2 shifts rows 2..4 down by one with their heights and fonts: row 3 (height 13,
    // size 20) becomes row 4, and the new row 2 is empty at the default 15.
    grid.insertRow(2);
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_EQ(grid.cell(1, 2), QString());
    EXPECT_EQ(grid.rowHeight(2), 15);
    EXPECT_EQ(grid.cell(1, 4), QStringLiteral("3"));
    EXPECT_EQ(grid.rowHeight(4), 13);
    EXPECT_EQ(grid.shownFont(1, 4).size, 20);
    EXPECT_FALSE(grid.hasCellFont(1, 3));

    // The rows are now "0", "1", "", "2", "3", "4"; removing rows 1 and 2 leaves "0", "2", "3",
    // "4", so the "3" row moves to 2 with its height and font.
    grid.deleteRows(1, 2);
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.cell(1, 2), QStringLiteral("3"));
    EXPECT_EQ(grid.rowHeight(2), 13);
    EXPECT_TRUE(grid.hasCellFont(1, 2));

    // Shrinking drops what lies outside; growing again starts from the defaults.
    grid.setColCount(1);
    grid.setColCount(3);
    EXPECT_FALSE(grid.hasCellFont(1, 2));
    EXPECT_EQ(grid.cell(1, 2), QString());
    grid.setRowCount(2);
    // Growing the text grid directly also grows rowHeights, with the new rows at the default 15.
    grid.text().setRowCount(4);
    EXPECT_EQ(grid.rowHeights().size(), 4);
    EXPECT_EQ(grid.rowHeight(3), 15);

    // Asking for a cell's font gives it its own copy of the grid's font.
    EXPECT_FALSE(grid.hasCellFont(2, 1));
    // cellFont both returns the grid font and stores it as the cell's own font.
    EXPECT_EQ(grid.cellFont(2, 1), grid.gridFont());
    EXPECT_TRUE(grid.hasCellFont(2, 1));
}
