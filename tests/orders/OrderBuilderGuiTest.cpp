// Orders written onto a card folder that the test installs as drive M:. The
// expected files are put together here byte by byte from the card formats,
// independent of the program's own header and record classes. The order runs
// as the core runs it, with the answer to its question given by the test;
// BuildOrder, the order as the page starts it, is checked for what it asks
// and shows.
#include "orders/OrderRunner.h"
#include "orders/core/OrderBuilder.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "orders/core/Unit_Laufwerke.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include "support/ScriptedPrompter.h"
#include "support/TmpfsCard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>

namespace {

using Page = OrderSnapshot::FrequencyPage;
using Result = OrderBuilder::Result;
using Answer = OrderBuilder::EarlierOrder;

// The answers to the question about an earlier order, in turn; a question
// nobody expected fails the test and is answered "Abbrechen". `hook` runs
// while the question is open (a card pulled meanwhile).
class Answers : public OrderBuilder::Decisions
{
public:
    // Answers handed out in turn; each question uses up one.
    QVector<Answer> queue;
    // Counts the questions across every build of one test, including a question that found the
    // queue empty.
    int asked = 0;
    // Runs inside earlierOrder() before the answer is taken, so it can change the card while the
    // question is open.
    std::function<void()> hook;

    Answer earlierOrder() override
    {
        ++asked;
        if (hook) {
            hook();
        }
        if (queue.isEmpty()) {
            ADD_FAILURE() << "a question about the earlier order nobody expected";
            // Cancel leaves the card as it was, so an unexpected question also changes nothing on
            // the card.
            return Answer::Cancel;
        }
        return queue.takeFirst();
    }
};

// Everything an order said, in order: its warnings, then its reason.
QStringList said(const Result &r)
{
    // Warnings come first and the reason last, so comparing with a list checks their order as
    // well.
    QStringList out;
    for (const Failure &f : r.warnings) {
        out << f.text;
    }
    if (r.reason) {
        out << r.reason->text;
    }
    return out;
}

} // namespace

// How an order ended, readable in a failed check.
void PrintTo(const OrderBuilder::Result &r, std::ostream *os)
{
    // This lives in the global namespace, where argument-dependent lookup for OrderBuilder::Result
    // finds it, so googletest prints results with it. The array is indexed by r.ending, so its
    // names must follow the order of Result::Ending.
    static const char *const endings[] = {"Finished", "Aborted", "Cancelled"};
    *os << endings[r.ending];
    for (const QString &t : said(r)) {
        *os << " \"" << t.toStdString() << "\"";
    }
}

namespace {

// ---- Expected bytes ----

void putText(QByteArray &b, int offset, int width, const QString &text)
{
    // Latin-1 as on the card, cut to the width and padded with blanks. For example, "Messpunkt mit
    // sehr langem Namen" in a 20-byte field becomes "Messpunkt mit sehr l".
    const QByteArray t = text.toLatin1().left(width);
    for (int i = 0; i < width; ++i) {
        b[offset + i] = i < t.size() ? t[i] : ' ';
    }
}

void putU16(QByteArray &b, int offset, unsigned v)
{
    // Little-endian: low byte first.
    b[offset] = char(v & 0xFF);
    b[offset + 1] = char((v >> 8) & 0xFF);
}

void putU32(QByteArray &b, int offset, quint32 v)
{
    // Little-endian over four bytes.
    for (int i = 0; i < 4; ++i) {
        b[offset + i] = char((v >> (8 * i)) & 0xFF);
    }
}

// Files compared byte for byte; a mismatch names its size and first offset.
::testing::AssertionResult sameBytes(const char *actualExpr, const char *expectedExpr, const QByteArray &actual,
                                     const QByteArray &expected)
{
    // A predicate formatter for EXPECT_PRED_FORMAT2; the first two arguments are the source texts
    // of the compared expressions.
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    // Walks the common prefix, so `at` ends at the first differing byte or at the shorter length.
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        ++at;
    }
    auto result = ::testing::AssertionFailure();
    result << actualExpr << " differs from " << expectedExpr << ": " << actual.size() << " bytes, expected "
           << expected.size() << "; first difference at offset " << at;
    // Byte values are shown only when both files reach that offset; otherwise the sizes already
    // tell the difference.
    if (at < actual.size() && at < expected.size()) {
        result << " (" << int(quint8(actual[at])) << " instead of " << int(quint8(expected[at])) << ")";
    }
    return result;
}

// The header fields that the orders here vary; the defaults are those of the two-point channel
// order in dBµV.
struct Head
{
    QStringList point; // name, street, house no, flat no, postcode, town, remarks, first name, last name
    QString plan;
    QString date;
    // The stored and ordered unit codes; dBmV gives 1 and 3, and dBµV/m gives 2 and 2.
    int stored = 1;
    int ordered = 1;
    // 2 in whole-channel, scan and extra-scan files.
    int mode = 1;
    // Frequency codes (MHz × 20) of the first and last value in order, not the lowest and highest.
    // The frequency list below has 51000 first and 200 last.
    unsigned first = 0;
    unsigned last = 0;
    // Scan step in codes: 0,05 MHz is 1 and 0,15 MHz is 3.
    unsigned raster = 1;
    quint32 count = 0;
};

QByteArray headerBytes(const Head &h)
{
    // Blank-filled, so every text field is padded with blanks; bytes 460 to 487 are zeroed below
    // before the fixed and numeric fields are set.
    QByteArray b(512, ' ');
    b[0] = 1;
    b[1] = 64;
    // Offset and width of the nine point fields, in the order of `point`. The flat number at 57 is
    // 5 wide, the town at 67 is 30 and the remarks at 137 are 40, the widths the cut-text question
    // names.
    const int fields[9][2] = {{2, 20}, {22, 30}, {52, 5}, {57, 5}, {62, 5}, {67, 30}, {97, 40}, {137, 30}, {167, 30}};
    for (int i = 0; i < 9; ++i) {
        putText(b, fields[i][0], fields[i][1], h.point.value(i));
    }
    putText(b, 281, 40, h.plan);
    putText(b, 450, 10, h.date);
    for (int i = 460; i < 488; ++i) {
        b[i] = 0;
    }
    // Fixed bytes that every header written by the program carries.
    b[461] = 1;
    b[464] = 13;
    b[465] = 13;
    b[466] = char(h.stored);
    b[467] = char(h.ordered);
    b[468] = char(h.mode);
    putU16(b, 470, h.first);
    putU16(b, 472, h.last);
    putU16(b, 474, h.raster);
    putU32(b, 476, h.count);
    return b;
}

struct Val
{
    // Frequency × 20; 471,25 MHz is 9425.
    unsigned code;
    int offset = 0; // tenths of dB
    int norm = 0;
    int row = 0;
};

QByteArray valueBytes(const QVector<Val> &values)
{
    QByteArray b(8 * values.size(), '\0');
    for (int i = 0; i < values.size(); ++i) {
        putU16(b, 8 * i, values[i].code);
        // Stores the 16-bit two's complement of the offset, so −30 becomes 0xFFE2. Bytes 2 and 3
        // of each record stay zero.
        putU16(b, 8 * i + 4, unsigned(values[i].offset) & 0xFFFF);
        b[8 * i + 6] = char(values[i].norm);
        b[8 * i + 7] = char(values[i].row);
    }
    return b;
}

QByteArray orderFileBytes(const QStringList &names, int slotCount)
{
    // Only bytes 0, 1, 14 and 15 of the header are set; the rest stay zero.
    QByteArray b(16, '\0');
    putU16(b, 0, unsigned(names.size()));
    b[14] = 0x0A;
    b[15] = 0x0D;
    // Fills `slotCount` slots in all: names first, blank slots after them. 2015 gives the full
    // 32256-byte file; names.size() gives a file cut to its used slots, as a full card leaves it.
    for (int i = 0; i < slotCount; ++i) {
        if (i < names.size()) {
            // Upper case with ".MWD" appended, so the twelve bytes fit only eight-character names.
            b += names[i].toUpper().toLatin1() + ".MWD" + QByteArray::fromHex("02020a0d");
        } else {
            b += QByteArray(12, ' ') + QByteArray::fromHex("00000a0d");
        }
    }
    return b;
}

// ---- Plans and points ----

QStringList titleRow()
{
    // Plan rows keep this title row at index 0, so channel n is plan row n.
    return {"Nr.", "Kanal", "A/D", "Norm", "Mitte", "Bildträger", "Tonträger 1", "Tonträger 2", "Untergrenze",
            "Obergrenze", "Offset", "Programm"};
}

QStringList channel(int no, const QString &name, const QString &kind, const QString &norm, const QString &centre,
                    const QString &picture, const QString &sound1, const QString &sound2, const QString &lower,
                    const QString &upper, const QString &offset)
{
    // The twelve columns in the title row's order, with an empty program column; frequencies use
    // decimal commas.
    return {QString::number(no), name, kind, norm, centre, picture, sound1, sound2, lower, upper, offset, ""};
}

// E21 and E22 as analog channels, a digital one, and the radio band.
QVector<QStringList> smallPlan()
{
    // E21 has picture carrier 471,25, sound 476,75 and 477,00 MHz (codes 9425, 9535 and 9540). E22
    // has no second sound carrier. K23 is digital with only a centre frequency. UKW is the radio
    // band from 87,5 to 108 MHz.
    return {titleRow(),
            channel(1, "E21", "A", "PAL", "474,00", "471,25", "476,75", "477,00", "470,00", "478,00", "-3"),
            channel(2, "E22", "A", "SECAM (L-Norm)", "482,00", "479,25", "484,75", "", "478,00", "486,00", "1,5"),
            channel(3, "K23", "D", "DVB-T", "490,00", "", "", "", "486,00", "494,00", "0"),
            channel(4, "UKW", "A", "FM", "97,80", "", "", "", "87,50", "108,00", "2")};
}

QStringList pointRow(int index, const QString &name, const QString &town)
{
    // The ten list columns: index, name, street, house number, flat number, postcode, town,
    // remarks, first name and last name.
    return {QString::number(index), name, "Hauptstraße", "12a", "3", "12345", town, "Bemerkung", "Erika",
            "Mustermann"};
}

QStringList headFields(const QStringList &row)
{
    // Drops the index column, leaving the nine header texts in header order.
    return row.mid(1, 9);
}

// Installs the card folder as drive M: (and restores the system's drives).
class OrderBuilderTest : public ::testing::Test
{
protected:
    QString root() const { return card.path() + QLatin1Char('/'); }
    QByteArray read(const QString &name) const
    {
        QFile f(root() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile f(root() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // File names only, sorted by name, so the lists compare without regard to directory order.
    QStringList files() const { return QDir(root()).entryList(QDir::Files, QDir::Name); }
    // Every file of the card with its bytes.
    std::map<QString, QByteArray> cardContents() const
    {
        // A sorted map, so two snapshots compare equal only when names and bytes all match.
        std::map<QString, QByteArray> out;
        for (const QString &f : files()) {
            out[f] = read(f);
        }
        return out;
    }

    // Two points and the channel page with E21 and E22, picture carrier and
    // sound carrier 1: four values.
    OrderSnapshot twoPoints() const
    {
        OrderSnapshot s;
        // The drive as the choice box shows it; the checks change only this text to pick other
        // drives.
        s.driveText = QStringLiteral("M: [MMC]");
        // Items match pointRows from index 1 on, since row 0 is the title row. The unticked second
        // point never reaches the card, so the two files belong to rows 1 and 3.
        s.pointItems = {"Punkt 1", "Unbenutzt", "Punkt 3"};
        s.pointChecked = {true, false, true};
        s.pointRows = {{"Nr.", "Name", "Strasse", "Nr", "Whg", "PLZ", "Ort", "Bem", "Vorname", "Nachname"},
                       pointRow(1, "Messpunkt mit sehr langem Namen", "Musterstadt an der langen Straße"),
                       pointRow(2, "Unbenutzt", "Nirgends"), pointRow(3, "Punkt 3", "Dorf")};
        // Ten empty fields, the same width as a list row.
        s.manualPoint = QStringList(10, QString());
        s.date = QStringLiteral("01.02.2024");
        s.unit = QStringLiteral("dbµV");
        s.planName = QStringLiteral("LVXRS232_Kanaele.dat");
        s.planRows = smallPlan();
        s.channelItems = {"E21", "E22", "K23", "UKW"};
        // E21 and E22 are ticked; K23 and UKW are not.
        s.channelChecked = {true, true, false, false};
        s.page = Page::Channels;
        s.pictureOrCentre = true;
        // Picture and sound 1 over two analog channels give four values.
        s.sound1 = true;
        s.satScans = 0;
        return s;
    }
    static QVector<Val> twoPointValues()
    {
        // E21 gives 471,25 → 9425 and 476,75 → 9535, with −3 dB as −30, norm 1 and row 1. E22
        // gives 479,25 → 9585 and 484,75 → 9695, with 1,5 dB as 15, norm 6 and row 2.
        return {{9425, -30, 1, 1}, {9535, -30, 1, 1}, {9585, 15, 6, 2}, {9695, 15, 6, 2}};
    }
    static Head twoPointHead(const QStringList &pointRow)
    {
        Head h;
        h.point = headFields(pointRow);
        h.plan = QStringLiteral("LVXRS232_Kanaele.dat");
        h.date = QStringLiteral("01.02.2024");
        // The first and last values' codes; four values.
        h.first = 9425;
        h.last = 9695;
        h.count = 4;
        return h;
    }
    QByteArray twoPointFile(int pointIndex) const
    {
        // pointIndex indexes pointRows, so 1 and 3 are the two ticked points.
        return headerBytes(twoPointHead(twoPoints().pointRows[pointIndex])) + valueBytes(twoPointValues());
    }

    // One point typed by hand, no list.
    static OrderSnapshot manual(OrderSnapshot s)
    {
        s.pointItems.clear();
        s.pointChecked.clear();
        s.pointRows.clear();
        // Index 0 stays empty as in the list; the rest are the nine header texts.
        s.manualPoint = QStringList{"", "Handpunkt", "Weg", "1", "", "99999", "Ort", "", "Max", "Muster"};
        return s;
    }

    // The order as the core runs it, the question answered from `answers`.
    Result build(const OrderSnapshot &s, const std::atomic<bool> *cancel = nullptr)
    {
        // `answers` is shared by every build in a test, so `asked` adds up across them.
        return OrderBuilder::buildOrder(s, answers, cancel);
    }

    QTemporaryDir card;
    Answers answers;
    // Declared after `card`, so root() already has its path when the table is built. M is the card
    // reader with label MMC; N is a reader whose root folder does not exist.
    const TLW::ScopedDriveTable drives{{{QLatin1Char('M'), root(), QStringLiteral("MMC"), TLW::TypeRemovable},
                                        {QLatin1Char('N'), card.path() + QStringLiteral("/nomedium/"), QString(),
                                         TLW::TypeRemovable}}};
};

TEST_F(OrderBuilderTest, TwoPointsTwoAnalogChannelsOnAFreshCard)
{
    const Result r = build(twoPoints());
    // A fresh card holds no order, so no question is asked.
    ASSERT_EQ(r, Result::Finished);
    EXPECT_TRUE(said(r).isEmpty());
    EXPECT_EQ(answers.asked, 0);
    // Files are named by slot number, starting with slot 1.
    EXPECT_EQ(files(), (QStringList{"skmw0001.mwd", "skmw0002.mwd", "startmmc.txt"}));

    // The header fields of each point are cut to their widths.
    EXPECT_PRED_FORMAT2(sameBytes, read("skmw0001.mwd"), twoPointFile(1));
    // The 31-character name is cut to its 20-byte field.
    EXPECT_EQ(read("skmw0001.mwd").mid(2, 20), QByteArray("Messpunkt mit sehr l"));
    EXPECT_PRED_FORMAT2(sameBytes, read("skmw0002.mwd"), twoPointFile(3));
    // 512 + 4 × 8 = 544.
    EXPECT_EQ(read("skmw0002.mwd").size(), 512 + 4 * 8);

    const QByteArray order = read("startmmc.txt");
    EXPECT_EQ(order.size(), 32256);
    // The order file is always written at full size, two slots used and 2013 blank.
    EXPECT_PRED_FORMAT2(sameBytes, order, orderFileBytes({"skmw0001", "skmw0002"}, 2015));
}

TEST_F(OrderBuilderTest, EarlierOrderOnTheCard)
{
    // Leaves an order on the card for the questions below.
    ASSERT_EQ(build(twoPoints()), Result::Finished);
    const auto before = cardContents();

    // "Abbrechen": nothing changes.
    answers.queue = {Answer::Cancel};
    // Cancel ends the order before any file is touched.
    Result r = build(twoPoints());
    EXPECT_EQ(r, Result::Aborted);
    EXPECT_EQ(answers.asked, 1);
    ASSERT_TRUE(r.reason);
    EXPECT_EQ(r.reason->text, QStringLiteral("Es wurden keine Messwert - Dateien erzeugt"));
    EXPECT_EQ(r.reason->caption, QStringLiteral("Abbruch durch Anwender"));
    EXPECT_EQ(r.reason->kind, Failure::Kind::Cancelled);
    EXPECT_TRUE(r.warnings.isEmpty());
    EXPECT_EQ(cardContents(), before);

    // "Nein": the new files follow those listed.
    answers.queue = {Answer::Keep};
    r = build(twoPoints());
    ASSERT_EQ(r, Result::Finished);
    EXPECT_EQ(answers.asked, 2);
    EXPECT_TRUE(said(r).isEmpty());
    EXPECT_PRED_FORMAT2(sameBytes, read("skmw0001.mwd"), before.at("skmw0001.mwd"));
    // The listed files stay; the two new points take slots 3 and 4.
    EXPECT_PRED_FORMAT2(sameBytes, read("skmw0003.mwd"), twoPointFile(1));
    EXPECT_PRED_FORMAT2(sameBytes, read("skmw0004.mwd"), twoPointFile(3));
    // The rewritten order file lists old and new files in slot order.
    EXPECT_PRED_FORMAT2(sameBytes, read("startmmc.txt"), orderFileBytes({"skmw0001", "skmw0002", "skmw0003", "skmw0004"}, 2015));

    // "Ja": every measurement file (in any case) and the order file go; other files stay.
    put("SATV0001.MWD", "old");
    // A file that is neither a measurement file nor the order file.
    put("notiz.txt", "bleibt");
    answers.queue = {Answer::Delete};
    ASSERT_EQ(build(twoPoints()), Result::Finished);
    // SATV0001.MWD goes although it is upper case and not listed. Numbering starts again at slot
    // 1.
    EXPECT_EQ(files(), (QStringList{"notiz.txt", "skmw0001.mwd", "skmw0002.mwd", "startmmc.txt"}));
    EXPECT_PRED_FORMAT2(sameBytes, read("skmw0001.mwd"), twoPointFile(1));
    EXPECT_PRED_FORMAT2(sameBytes, read("startmmc.txt"), orderFileBytes({"skmw0001", "skmw0002"}, 2015));
}

// The order as the page starts it: the question through the prompter, with
// "Abbrechen" as the default, and what ended the order in message boxes.
TEST_F(OrderBuilderTest, BuildOrderAsksAndShowsThroughThePrompter)
{
    // Texts that fit their fields on the card: no question about them.
    OrderSnapshot fitting = twoPoints();
    // Name and town fit their fields, so the only question is about the earlier order.
    fitting.pointRows[1] = pointRow(1, "Messpunkt kurz", "Musterstadt");
    ScriptedPrompter prompter;
    // The card is empty at this point, so there is no question and no message.
    ASSERT_EQ(OrderRunner::BuildOrder(fitting), Result::Finished);
    EXPECT_TRUE(prompter.messages().isEmpty());
    const QString question = QStringLiteral("Es befinden sich bereits Messpunkt - Dateien auf dieser MM - Karte. "
                                            "Sollen diese Messpunkt - Dateien gelöscht werden!");
    EXPECT_EQ(OrderBuilder::kEarlierOrderQuestion, question);

    // Each run finds the order left by the previous run, so the question comes every time; Cancel
    // adds the box that says the order was cancelled.
    const struct { Prompter::Button answer; Result::Ending ending; QStringList texts; } cases[] = {
        {Prompter::Cancel, Result::Aborted, {question, "Es wurden keine Messwert - Dateien erzeugt"}},
        {Prompter::No, Result::Finished, {question}},
        {Prompter::Yes, Result::Finished, {question}},
    };
    for (const auto &c : cases) {
        prompter.clear();
        prompter.answer(c.answer);
        EXPECT_EQ(OrderRunner::BuildOrder(fitting), c.ending);
        ASSERT_EQ(prompter.texts(), c.texts);
        const auto m = prompter.messages();
        EXPECT_EQ(m[0].caption, QStringLiteral("Achtung"));
        EXPECT_EQ(m[0].buttons, Prompter::Yes | Prompter::No | Prompter::Cancel);
        // Enter must not delete the earlier order.
        EXPECT_EQ(m[0].defaultButton, Prompter::Cancel);
        if (m.size() > 1) {
            EXPECT_EQ(m[1].caption, QStringLiteral("Abbruch durch Anwender"));
            EXPECT_EQ(m[1].buttons, Prompter::Buttons(Prompter::Ok));
            EXPECT_EQ(m[1].icon, Prompter::Icon::Error);
        }
    }
    // No and Yes both finish; the last run, Yes, leaves a fresh two-file order.
    EXPECT_EQ(files(), (QStringList{"skmw0001.mwd", "skmw0002.mwd", "startmmc.txt"}));

    // A write error, then the full card: the writer's warning, then the
    // card's message, each with its caption and icon.
    prompter.clear();
    prompter.answer(Prompter::Yes);
    ASSERT_TRUE(QFile::remove(root() + "skmw0002.mwd"));
    // A folder named like the second file makes its creation fail. Deleting by pattern leaves
    // folders alone, so it survives the Yes.
    ASSERT_TRUE(QDir().mkpath(root() + "skmw0002.mwd"));
    EXPECT_EQ(OrderRunner::BuildOrder(fitting), Result::Aborted);
    const auto m = prompter.messages();
    // Three boxes: the question, the writer's warning without a caption, then the full-card
    // message. A failed measurement file ends the order as a full card does.
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[1].text, QStringLiteral("Datei ") + root() + "skmw0002.mwd konnte nicht angelegt werden");
    EXPECT_EQ(m[1].caption, QString());
    EXPECT_EQ(m[1].icon, Prompter::Icon::Warning);
    EXPECT_EQ(m[2].text, QStringLiteral("Es können keine weiteren Messpunkte angelegt werden, da die MMC - Karte voll ist!! "));
    EXPECT_EQ(m[2].caption, QStringLiteral("ACHTUNG"));
    EXPECT_EQ(m[2].icon, Prompter::Icon::Warning);
    EXPECT_EQ(m[2].buttons, Prompter::Buttons(Prompter::Ok));
}

// Texts longer than their fields on the card are said before anything is
// written: which point, which field, the text and what the card keeps. "Nein"
// (the default) writes nothing; "Ja" writes the texts as the card holds them.
TEST_F(OrderBuilderTest, CutTextsAreAskedAboutBeforeTheOrderIsWritten)
{
    OrderSnapshot order = twoPoints();
    // Index 4 is the flat-number column.
    order.pointRows[3][4] = QStringLiteral("3. OG links"); // Wohnungsnr. of "Punkt 3"
    const QVector<CardTextCut> cuts = CardTextCuts::ofOrder(order);
    // Each cut holds the point's name, the field label, the width, the full text and the text the
    // card keeps. Cuts follow point order, then field order.
    const QVector<CardTextCut> expected = {
        {"Messpunkt mit sehr langem Namen", "Messpunktname", 20, "Messpunkt mit sehr langem Namen",
         "Messpunkt mit sehr l"},
        {"Messpunkt mit sehr langem Namen", "Ort", 30, "Musterstadt an der langen Straße",
         "Musterstadt an der langen Stra"},
        {"Punkt 3", "Wohnungsnr.", 5, "3. OG links", "3. OG"},
    };
    EXPECT_EQ(cuts, expected);
    // Blanks past the width cost nothing; the unticked point is not written.
    OrderSnapshot blanks = order;
    // "Punkt 1" with 18 blanks is 25 characters, over the 20 of the name field, but only blanks
    // would be cut, so it counts as fitting.
    blanks.pointRows[1] = pointRow(1, QStringLiteral("Punkt 1") + QString(18, QLatin1Char(' ')), "Dorf");
    blanks.pointRows[3][4] = QStringLiteral("3");
    // Point 2 is unticked, so its long flat number is not reported.
    blanks.pointRows[2][4] = QStringLiteral("3. OG links");
    EXPECT_TRUE(CardTextCuts::ofOrder(blanks).isEmpty());
    // The point typed by hand.
    OrderSnapshot byHand = manual(order);
    // Field 7 of the hand-typed point is the remarks, 40 wide; 41 characters lose one.
    byHand.manualPoint[7] = QString(41, QLatin1Char('b'));
    EXPECT_EQ(CardTextCuts::ofOrder(byHand),
              (QVector<CardTextCut>{{"Handpunkt", "Bemerkungen", 40, QString(41, QLatin1Char('b')), QString(40, QLatin1Char('b'))}}));

    ScriptedPrompter prompter;
    prompter.answer(Prompter::No);
    // No is the default answer and ends the order, followed by the cancel message, before even the
    // order file is written.
    EXPECT_EQ(OrderRunner::BuildOrder(order), Result::Aborted);
    const QString question = CardTextCuts::question(cuts);
    // Each entry names the point, the label with its width, then the full and the kept text on an
    // indented line.
    EXPECT_TRUE(question.contains(QStringLiteral("Messpunkt \"Punkt 3\", Wohnungsnr. (5 Zeichen):\n    \"3. OG links\" wird zu \"3. OG\"")))
        << question.toStdString();
    ASSERT_EQ(prompter.texts(), (QStringList{question, "Es wurden keine Messwert - Dateien erzeugt"}));
    const auto m = prompter.messages();
    EXPECT_EQ(m[0].caption, QStringLiteral("Achtung"));
    EXPECT_EQ(m[0].buttons, Prompter::Yes | Prompter::No);
    EXPECT_EQ(m[0].defaultButton, Prompter::No);
    EXPECT_EQ(m[1].caption, QStringLiteral("Abbruch durch Anwender"));
    EXPECT_TRUE(files().isEmpty());

    prompter.clear();
    prompter.answer(Prompter::Yes);
    // The card is still empty, so the question about cut texts is the only one.
    EXPECT_EQ(OrderRunner::BuildOrder(order), Result::Finished);
    EXPECT_EQ(prompter.texts(), QStringList{question});
    const auto header = MFFM::readMeasHeader(root() + "skmw0002.mwd");
    ASSERT_TRUE(header.ok());
    // The header of the second file, point 3, holds the flat number cut to 5 characters.
    EXPECT_EQ(header->shownText(TMeasHeader::Text::FlatNo), QStringLiteral("3. OG"));

    // A long list names twelve texts and counts the others.
    QVector<CardTextCut> many(15, expected[2]);
    // With 15 cuts, 12 are listed and the other 3 are counted.
    EXPECT_TRUE(CardTextCuts::question(many).contains(QStringLiteral("\n… und 3 weitere\n")));
    EXPECT_EQ(CardTextCuts::question(many).count(QStringLiteral("wird zu")), 12);
}

TEST_F(OrderBuilderTest, ContinuedOrderFileIsExtendedAndHoldsAtMost2015Files)
{
    // An order file left by a full card holds only its three used slots.
    put("STARTMMC.TXT", orderFileBytes({"skmw0001", "skmw0002", "skmw0003"}, 3));
    // The existing file holds 3 slots, 16 + 48 bytes. With Keep, the new points continue in slots
    // 4 and 5.
    answers.queue = {Answer::Keep};
    ASSERT_EQ(build(twoPoints()), Result::Finished);
    EXPECT_PRED_FORMAT2(sameBytes, read("STARTMMC.TXT"),
              orderFileBytes({"skmw0001", "skmw0002", "skmw0003", "skmw0004", "skmw0005"}, 2015));
    // The file keeps its upper-case name and is grown to 2015 slots in place; no second,
    // lower-case order file appears.
    EXPECT_FALSE(files().contains(QStringLiteral("startmmc.txt")));

    // 2014 files listed: one more fits, the second point stops the order like a full card.
    QStringList listed;
    // satv0001 to satv2014 fill 2014 of the 2015 slots.
    for (int i = 1; i <= 2014; ++i) {
        listed << QStringLiteral("satv%1").arg(i, 4, 10, QLatin1Char('0'));
    }
    put("STARTMMC.TXT", orderFileBytes(listed, 2015));
    answers.queue = {Answer::Keep};
    const Result r = build(twoPoints());
    EXPECT_EQ(r, Result::Aborted);
    // Counts the question of both builds in this test.
    EXPECT_EQ(answers.asked, 2);
    ASSERT_EQ(said(r).size(), 1);
    EXPECT_EQ(r.reason->text,
              QStringLiteral("Es können keine weiteren Messpunkte angelegt werden, da die MMC - Karte voll ist!! "));
    EXPECT_EQ(r.reason->caption, QStringLiteral("ACHTUNG"));
    EXPECT_EQ(r.reason->kind, Failure::Kind::NoSpace);
    // Point 1 gets slot 2015; point 3 would need a 2016th slot, which the order file cannot hold.
    EXPECT_PRED_FORMAT2(sameBytes, read("skmw2015.mwd"), twoPointFile(1));
    EXPECT_FALSE(QFile::exists(root() + "skmw2016.mwd"));
    // The file lists all 2015 files and stays full size.
    EXPECT_PRED_FORMAT2(sameBytes, read("STARTMMC.TXT"), orderFileBytes(listed + QStringList{"skmw2015"}, 2015));
}

TEST_F(OrderBuilderTest, OrderFileCountingMoreSlotsThanItHolds)
{
    // The count names more files than the file has slots: no slot is made up
    // in between, the new files follow the last slot present.
    const struct { const char *what; QStringList present; QStringList after; } cases[] = {
        {"three slots, count 10", {"skmw0001", "skmw0002", "skmw0003"},
         {"skmw0001", "skmw0002", "skmw0003", "skmw0004", "skmw0005"}},
        {"header only, count 10", {}, {"skmw0001", "skmw0002"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(root()).removeRecursively();
        QDir().mkpath(root());
        QByteArray order = orderFileBytes(c.present, int(c.present.size()));
        // Sets the low byte of the count to 10 while the slots present stay as they are.
        order[0] = 10;
        put("startmmc.txt", order);
        answers.asked = 0;
        answers.queue = {Answer::Keep};
        const Result r = build(twoPoints());
        ASSERT_EQ(r, Result::Finished);
        EXPECT_EQ(answers.asked, 1);
        EXPECT_TRUE(said(r).isEmpty());
        // New files follow the slots present: skmw0004 after three slots, skmw0001 after none.
        // Blank slots are added up to 2015, not inserted up to the count.
        EXPECT_PRED_FORMAT2(sameBytes, read("startmmc.txt"), orderFileBytes(c.after, 2015));
        // The second ticked point, point 3, is the last file.
        EXPECT_PRED_FORMAT2(sameBytes, read(c.after.last() + ".mwd"), twoPointFile(3));
    }
}

TEST_F(OrderBuilderTest, UnreadableOrderFileStopsTheContinuedOrder)
{
    // Four bytes, shorter than the 16-byte header.
    put("startmmc.txt", "kurz");
    put("skmw0001.mwd", "alt");
    const auto before = cardContents();
    // Keep must read the old order to continue it, and that read fails.
    answers.queue = {Answer::Keep};
    const Result r = build(twoPoints());
    EXPECT_EQ(r, Result::Aborted);
    EXPECT_EQ(said(r), QStringList{QStringLiteral("Die Messdaten - Datei ") + root()
                                   + QStringLiteral("startmmc.txt konnte nicht geladen werden")});
    EXPECT_EQ(r.reason->caption, QString()) << "the reader's own message";
    EXPECT_EQ(r.reason->kind, Failure::Kind::Malformed);
    // The card, including the unreadable file, stays as it was.
    EXPECT_EQ(cardContents(), before);
}

TEST_F(OrderBuilderTest, FailureWhileBuildingValuesNeverTouchesTheEarlierOrder)
{
    put("startmmc.txt", orderFileBytes({"skmw0001"}, 2015));
    put("skmw0001.mwd", "alt");
    const auto before = cardContents();
    OrderSnapshot s = twoPoints();
    // The values are built before the earlier-order question. A bad number in a carrier the order
    // needs ends it before the question and before any file is touched.
    s.planRows[2][TKE::ColPictureCarrier] = QStringLiteral("479,2x");
    // No question is asked (nobody expects one).
    Result r = build(s);
    EXPECT_EQ(r, Result::Aborted);
    EXPECT_EQ(said(r),
              QStringList{QStringLiteral("Die Kanaleinteilung enthält beim Kanal E22 keine gültige Zahl: '479,2x'")});
    EXPECT_EQ(r.reason->kind, Failure::Kind::Malformed);
    EXPECT_EQ(cardContents(), before);

    // The same for an offset cell that only the extra scans use.
    s = twoPoints();
    // UKW is unticked; its offset cell is read only because the cable scan is matched against the
    // plan.
    s.planRows[4][TKE::ColLevelOffset] = QStringLiteral("zwei");
    s.cableScans = 1;
    r = build(s);
    EXPECT_EQ(r, Result::Aborted);
    EXPECT_EQ(said(r),
              QStringList{QStringLiteral("Die Kanaleinteilung enthält beim Kanal UKW keine gültige Zahl: 'zwei'")});
    // No question in either build, since both fail while the values are built.
    EXPECT_EQ(answers.asked, 0);
    EXPECT_EQ(cardContents(), before);
}

TEST_F(OrderBuilderTest, WholeChannelsFromTheFirstToTheLastChecked)
{
    // 470-478 and 478-486, then what follows decides the 486 value.
    const struct { const char *what; QVector<QStringList> after; Val at486; } cases[] = {
        {"next channel starts at 486", {channel(3, "E23", "D", "DAB", "", "", "", "", "486,00", "494,00", "0")},
         {9720, 0, 4, 3}},
        {"next channel starts above 486", {channel(3, "E23", "D", "QAM", "", "", "", "", "486,05", "494,00", "0")},
         {9720, 0, 0, 6}},
        {"second channel is the last", {}, {9720, 0, 0, 0}},
    };
    // E21 (470–478 MHz) covers codes 9400 to 9559 and E22 covers 9560 to 9719. The code 9720 (486
    // MHz) depends on the next row. If it starts at 486, it takes row 3 with norm 4 (DAB). If it
    // starts at 486,05, the code is outside and gets marker 6: 4 plan rows + 2. If there is no
    // next row, the plan's last upper limit gets an all-zero record.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(root()).removeRecursively();
        QDir().mkpath(root());
        OrderSnapshot s = manual(twoPoints());
        // dBmV gives stored unit 1 and ordered unit 3, as in the header below.
        s.unit = QStringLiteral("dbmV");
        s.planRows = {titleRow(),
                      channel(1, "E21", "A", "PAL", "", "", "", "", "470,00", "478,00", "-3"),
                      channel(2, "E22", "D", "DVB-T", "", "", "", "", "478,00", "486,00", "")};
        s.planRows += c.after;
        s.channelItems = {"E21", "E22", "E23"};
        s.channelChecked = {true, true, false};
        s.pictureOrCentre = false;
        s.sound1 = false;
        s.wholeChannels = true;
        ASSERT_EQ(build(s), Result::Finished);

        QVector<Val> values;
        for (unsigned code = 9400; code < 9560; ++code) {
            values << Val{code, -30, 1, 1};
        }
        for (unsigned code = 9560; code < 9720; ++code) {
            values << Val{code, 0, 5, 2}; // 478 MHz belongs to the second channel
        }
        values << c.at486;
        Head h;
        h.point = s.manualPoint.mid(1);
        h.plan = s.planName;
        h.date = s.date;
        h.stored = 1;
        h.ordered = 3;
        h.mode = 2;
        h.first = 9400;
        h.last = 9720;
        // 9720 − 9400 + 1 = 321 values, every code of the range.
        h.count = 321;
        EXPECT_PRED_FORMAT2(sameBytes, read("skmw0001.mwd"), headerBytes(h) + valueBytes(values));
    }
}

TEST_F(OrderBuilderTest, CarriersOfAnalogDigitalAndRadioChannels)
{
    struct Case
    {
        const char *what;
        QVector<bool> checked; // E21, E22, K23, UKW
        bool picture, sound1, sound2;
        QVector<Val> values;
    };
    // E22's picture carrier comes first, then UKW's whole band, 87,5 to 108 MHz as codes 1750 to
    // 2160, with 2 dB as 20, norm 1 and row 4. Values follow the list order, not frequency order.
    QVector<Val> radio = {{9585, 15, 6, 2}};
    for (unsigned code = 1750; code <= 2160; ++code) {
        radio << Val{code, 20, 1, 4};
    }
    // Case one takes E22's picture and sound 1 carriers. Case two adds E21's second sound carrier
    // at 477,00 MHz → 9540. Case three takes K23's centre 490 MHz → 9800.
    const Case cases[] = {
        {"empty sound carrier 2 is skipped", {false, true, false, false}, true, true, true,
         {{9585, 15, 6, 2}, {9695, 15, 6, 2}}},
        {"all three carriers", {true, false, false, false}, true, true, true,
         {{9425, -30, 1, 1}, {9535, -30, 1, 1}, {9540, -30, 1, 1}}},
        {"digital: centre frequency only", {false, false, true, false}, true, true, true, {{9800, 0, 5, 3}}},
        {"digital with only sound boxes gives nothing", {false, false, true, false}, false, true, true, {}},
        {"the radio band whole, in list order", {false, true, false, true}, true, false, true, radio},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(root()).removeRecursively();
        QDir().mkpath(root());
        OrderSnapshot s = manual(twoPoints());
        s.channelChecked = c.checked;
        s.pictureOrCentre = c.picture;
        s.sound1 = c.sound1;
        s.sound2 = c.sound2;
        ASSERT_EQ(build(s), Result::Finished);
        Head h;
        h.point = s.manualPoint.mid(1);
        h.plan = s.planName;
        h.date = s.date;
        h.count = quint32(c.values.size());
        // Without values, the header's first and last stay 0.
        h.first = c.values.isEmpty() ? 0 : c.values.first().code;
        h.last = c.values.isEmpty() ? 0 : c.values.last().code;
        // An order without values writes one all-zero record.
        const QByteArray records = c.values.isEmpty() ? QByteArray(8, '\0') : valueBytes(c.values);
        EXPECT_PRED_FORMAT2(sameBytes, read("skmw0001.mwd"), headerBytes(h) + records);
        if (c.values.isEmpty()) {
            // 512 header bytes plus the one zero record.
            EXPECT_EQ(read("skmw0001.mwd").size(), 520);
        }
    }
}

TEST_F(OrderBuilderTest, ScanRanges)
{
    // Steps run from start to end in codes of MHz × 20. 4 to 4,05 by 0,05 gives 80 and 81. 4 to 5
    // by 0,15 (3 codes) gives 80, 83 up to 101, the last step passing the end code 100.
    const struct { const char *start, *end, *raster; bool match; QVector<Val> values; unsigned raster20; } cases[] = {
        {"4", "4,05", "0,05", false, {{80}, {81}}, 1},
        {"4", "5", "0,15", false, {{80}, {83}, {86}, {89}, {92}, {95}, {98}, {101}}, 3},
        // Matched: 87,5 to 108 is UKW (row 4); below it the outside row 5 + 2.
        {"87,45", "87,55", "0,05", true, {{1749, 0, 0, 7}, {1750, 20, 1, 4}, {1751, 20, 1, 4}}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start + std::string("-") + c.end);
        QDir(root()).removeRecursively();
        QDir().mkpath(root());
        OrderSnapshot s = manual(twoPoints());
        s.page = Page::Scan;
        s.scanStart = QString::fromUtf8(c.start);
        s.scanEnd = QString::fromUtf8(c.end);
        s.scanRaster = QString::fromUtf8(c.raster);
        s.matchScan = c.match;
        ASSERT_EQ(build(s), Result::Finished);
        Head h;
        h.point = s.manualPoint.mid(1);
        h.plan = c.match ? s.planName : QString(); // without matching the plan is not named
        h.date = s.date;
        h.mode = 2;
        h.first = c.values.first().code;
        // Unmatched, the header's last is the end typed in (81 or 100), even where the last value,
        // 101, passes it. Matched, it is the last value, 1751.
        h.last = c.match ? c.values.last().code : (c.values.size() == 2 ? 81 : 100);
        // The raster in codes: 0,05 MHz is 1 and 0,15 MHz is 3.
        h.raster = c.raster20;
        h.count = quint32(c.values.size());
        EXPECT_PRED_FORMAT2(sameBytes, read("skmw0001.mwd"), headerBytes(h) + valueBytes(c.values));
    }
}

TEST_F(OrderBuilderTest, FrequencyListMatchedWithAPlanOfMoreThan255Rows)
{
    OrderSnapshot s = manual(twoPoints());
    s.page = Page::FrequencyList;
    s.planRows = {titleRow()};
    for (int r = 1; r <= 300; ++r) {
        // Row r holds r × 10 MHz to r × 10 + 5 MHz.
        s.planRows << channel(r, QStringLiteral("K%1").arg(r), "A", "PAL", "", "", "", "", QString::number(r * 10),
                              QString::number(r * 10 + 5), "1");
    }
    s.channelItems = QStringList(300, QStringLiteral("K"));
    s.channelChecked = QVector<bool>(300, false);
    // Codes: 2550 → 51000, 2560 → 51200, 2557 → 51140, 3276,75 → 65535 (the largest 16-bit code),
    // 10 → 200.
    s.frequencyList = {"2550,00", "2560,00", "2557,00", "3276,75", "10"};
    s.matchFrequencyList = true;
    ASSERT_EQ(build(s), Result::Finished);
    // 301 grid rows + 2 = 303: the marker stops at 255, and rows from 255 on
    // are stored as the marker (row 255 must not read as a channel).
    const QVector<Val> values = {{51000, 0, 0, 255}, {51200, 0, 0, 255}, {51140, 0, 0, 255}, {65535, 0, 0, 255},
                                 {200, 10, 1, 1}};
    // First and last follow the list order: 51000 and 200.
    Head h;
    h.point = s.manualPoint.mid(1);
    h.plan = s.planName;
    h.date = s.date;
    h.first = 51000;
    h.last = 200;
    h.count = 5;
    // 10 MHz lies in K1 (10–15 MHz, 1 dB), giving offset 10, norm 1 and row 1. 2550 lies in K255
    // and 2560 in K256, rows of 255 or more, so both get the marker. 2557 falls between K255's
    // 2555 and K256's 2560, which is outside.
    EXPECT_PRED_FORMAT2(sameBytes, read("skmw0001.mwd"), headerBytes(h) + valueBytes(values));

    // Without matching: 0, 0, 0 and no plan name.
    s.matchFrequencyList = false;
    // The card now holds the first file's order, so the question comes, and Delete lets the file
    // be written again as skmw0001.
    answers.queue = {Answer::Delete};
    ASSERT_EQ(build(s), Result::Finished);
    h.plan.clear();
    // Unmatched, the records carry codes only, and the header names no plan.
    EXPECT_PRED_FORMAT2(sameBytes, read("skmw0001.mwd"), headerBytes(h) + valueBytes({{51000}, {51200}, {51140}, {65535}, {200}}));
}

// A plan of `channels` channels; channel r holds r × 10 MHz to r × 10 + 5 MHz.
QVector<QStringList> manyChannelPlan(int channels)
{
    // Row 0 is the title row, so channel r is plan row r.
    QVector<QStringList> plan = {titleRow()};
    for (int r = 1; r <= channels; ++r) {
        plan << channel(r, QStringLiteral("K%1").arg(r), "A", "PAL", "", "", "", "", QString::number(r * 10),
                        QString::number(r * 10 + 5), "1");
    }
    return plan;
}

TEST_F(OrderBuilderTest, PlansOfManyChannelsKeepTheOutsideMarkerInOneByte)
{
    // The marker is grid rows + 2, at most 255; a channel row of 255 or more
    // is stored as the marker. In channel: offset 1 dB, norm 1.
    const struct
    {
        int channels;
        int marker;
        // 251 channels make 252 plan rows, and 252 + 2 gives marker 254; beyond that the marker
        // stays 255. 2520 MHz is channel 252, so it lies outside a 251-channel plan. 2550 is
        // channel 255, stored as the marker.
        QVector<int> rows; // of 10, 2520, 2530, 2540, 2550, 2557 and 3276,75 MHz; 0: outside
    } cases[] = {
        {251, 254, {1, 0, 0, 0, 0, 0, 0}},
        {252, 255, {1, 252, 0, 0, 0, 0, 0}},
        {253, 255, {1, 252, 253, 0, 0, 0, 0}},
        {254, 255, {1, 252, 253, 254, 0, 0, 0}},
        {300, 255, {1, 252, 253, 254, 0, 0, 0}},
    };
    // List entries in MHz; 2557 lies in the gap between channel 255 and 256.
    const QStringList entries = {"10", "2520", "2530", "2540", "2550", "2557", "3276,75"};
    // Rows 1 to 254 are stored as in-channel values with 1 dB (10) and norm 1; any other row
    // becomes the marker with offset and norm 0.
    const auto inChannel = [](unsigned code, int row, int marker) {
        return row > 0 && row < 255 ? Val{code, 10, 1, row} : Val{code, 0, 0, marker};
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.channels);
        OrderSnapshot s = manual(twoPoints());
        s.planRows = manyChannelPlan(c.channels);
        s.channelItems.clear();
        for (int r = 1; r <= c.channels; ++r) {
            s.channelItems << QStringLiteral("K%1").arg(r);
        }
        s.channelChecked = QVector<bool>(c.channels, false);
        Head h;
        h.point = s.manualPoint.mid(1);
        h.plan = s.planName;
        h.date = s.date;

        // The frequency list, matched with the plan.
        QDir(root()).removeRecursively();
        QDir().mkpath(root());
        s.page = Page::FrequencyList;
        s.frequencyList = entries;
        ASSERT_EQ(build(s), Result::Finished);
        QVector<Val> values;
        for (int i = 0; i < entries.size(); ++i) {
            // "3276,75" is mapped to 65535 by hand because toInt does not read the decimal comma;
            // the other entries are whole MHz × 20.
            values << inChannel(unsigned(entries[i] == "3276,75" ? 65535 : entries[i].toInt() * 20), c.rows[i], c.marker);
        }
        h.first = 200;
        h.last = 65535;
        h.count = quint32(values.size());
        EXPECT_PRED_FORMAT2(sameBytes, read("skmw0001.mwd"), headerBytes(h) + valueBytes(values));

        // Whole channels over the last two: the gap between them is outside,
        // the last code (the plan's last upper limit) belongs to no channel.
        QDir(root()).removeRecursively();
        QDir().mkpath(root());
        s.page = Page::Channels;
        s.wholeChannels = true;
        s.channelChecked[c.channels - 2] = true;
        // Ticks the last two channels for a whole-channel order.
        s.channelChecked[c.channels - 1] = true;
        ASSERT_EQ(build(s), Result::Finished);
        // lo is the lower limit of channel (channels − 1), (channels − 1) × 10 MHz × 20; hi is the
        // last channel's upper limit, channels × 10 + 5 MHz × 20. For 252 channels, that is 50200
        // and 50500.
        const unsigned lo = unsigned(c.channels - 1) * 200;
        const unsigned hi = unsigned(c.channels) * 200 + 100;
        values.clear();
        for (unsigned code = lo; code < hi; ++code) {
            // The first 100 codes lie in channel (channels − 1). Its upper limit, lo + 100, begins
            // a gap of 100 outside codes. The last channel runs from lo + 200 up to hi.
            if (code < lo + 100) {
                values << inChannel(code, c.channels - 1, c.marker);
            } else if (code < lo + 200) {
                values << Val{code, 0, 0, c.marker};
            } else {
                values << inChannel(code, c.channels, c.marker);
            }
        }
        // hi, the plan's last upper limit, gets an all-zero record.
        values << Val{hi};
        // Copies the point, plan and date; the whole-channel file differs only in mode, range and
        // count.
        Head whole = h;
        whole.mode = 2;
        whole.first = lo;
        whole.last = hi;
        whole.count = quint32(values.size());
        EXPECT_PRED_FORMAT2(sameBytes, read("skmw0001.mwd"), headerBytes(whole) + valueBytes(values));
    }
}

TEST_F(OrderBuilderTest, SatelliteScanNumberedOnFromTheCard)
{
    put("satv0003.mwd", "x");
    // Existing satellite files, one in each case.
    put("SATV0007.MWD", "x");
    OrderSnapshot s = twoPoints();
    s.satScans = 1;
    s.matchExtraScans = false;
    const Result r = build(s);
    ASSERT_EQ(r, Result::Finished);
    EXPECT_TRUE(said(r).isEmpty());
    // Slot 3 would be satv0003, which exists: ten numbers on.
    EXPECT_PRED_FORMAT2(sameBytes, read("startmmc.txt"), orderFileBytes({"skmw0001", "skmw0002", "satv0013"}, 2015));
    QVector<Val> values;
    // 950 to 2150 MHz by single codes give 24001 values. The scan is not matched, so each record
    // carries only its code.
    for (unsigned code = 19000; code <= 43000; ++code) {
        values << Val{code};
    }
    Head h;
    // The header names the scan with its slot number, 3, and names no plan.
    h.point = QStringList{"SAT-SCAN 3"};
    h.date = s.date;
    h.mode = 2;
    h.first = 19000;
    h.last = 43000;
    h.count = 24001;
    EXPECT_PRED_FORMAT2(sameBytes, read("satv0013.mwd"), headerBytes(h) + valueBytes(values));
}

TEST_F(OrderBuilderTest, CableAndTotalScansMatchedWithThePlan)
{
    OrderSnapshot s = manual(twoPoints());
    // Two cable scans and one total scan follow the hand-typed point, named by kind and slot
    // number.
    s.cableScans = 2;
    s.totalScans = 1;
    // dBµV/m gives stored unit 2 and ordered unit 2.
    s.unit = QStringLiteral("dbµV/m");
    ASSERT_EQ(build(s), Result::Finished);
    EXPECT_PRED_FORMAT2(sameBytes, read("startmmc.txt"), orderFileBytes({"skmw0001", "catv0002", "catv0003", "scan0004"}, 2015));

    // Expected channels by the plan search rule: the first row holding the frequency.
    const auto expected = [&](unsigned first, unsigned last) {
        QVector<Val> out;
        const Val rows[] = {{0, -30, 1, 1}, {0, 15, 6, 2}, {0, 0, 5, 3}, {0, 20, 1, 4}};
        const double limits[][2] = {{470, 478}, {478, 486}, {486, 494}, {87.5, 108}};
        for (unsigned code = first; code <= last; ++code) {
            // Outside the plan the row is 7, smallPlan's 5 rows + 2, with offset and norm 0.
            Val v{code, 0, 0, 7};
            for (int r = 0; r < 4; ++r) {
                // Limits are inclusive and the first row wins, so 478 MHz (9560) goes to E21 here,
                // unlike in the whole-channel order.
                if (limits[r][0] <= code / 20.0 && code / 20.0 <= limits[r][1]) {
                    v = rows[r];
                    v.code = code;
                    break;
                }
            }
            out << v;
        }
        return out;
    };
    // Cable scans run from 4 to 862 MHz (codes 80 to 17240), giving 17161 values. The total scan
    // runs to 2150 MHz (code 43000), giving 42921 values.
    const struct { const char *file; const char *name; unsigned last; quint32 count; } scans[] = {
        {"catv0002.mwd", "CATV-SCAN 1", 17240, 17161},
        {"catv0003.mwd", "CATV-SCAN 2", 17240, 17161},
        {"scan0004.mwd", "GESAMT-SCAN 1", 43000, 42921},
    };
    for (const auto &c : scans) {
        SCOPED_TRACE(c.file);
        Head h;
        h.point = QStringList{QString::fromLatin1(c.name)};
        h.plan = s.planName;
        h.date = s.date;
        h.stored = 2;
        h.ordered = 2;
        h.mode = 2;
        h.first = 80;
        h.last = c.last;
        h.count = c.count;
        EXPECT_PRED_FORMAT2(sameBytes, read(QString::fromLatin1(c.file)), headerBytes(h) + valueBytes(expected(80, c.last)));
    }
}

TEST_F(OrderBuilderTest, UnitPairs)
{
    // An empty unit is written as dBµV.
    const struct { const char *unit; int stored, ordered; } cases[] = {
        {"dbµV", 1, 1}, {"dbmV", 1, 3}, {"dbµV/m", 2, 2}, {"", 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unit);
        QDir(root()).removeRecursively();
        QDir().mkpath(root());
        OrderSnapshot s = twoPoints();
        s.unit = QString::fromUtf8(c.unit);
        s.satScans = 1;
        s.matchExtraScans = false;
        ASSERT_EQ(build(s), Result::Finished);
        // The satellite scan carries the same unit pair as the point files.
        for (const char *file : {"skmw0001.mwd", "skmw0002.mwd", "satv0003.mwd"}) {
            const QByteArray b = read(QString::fromLatin1(file));
            ASSERT_GT(b.size(), 468) << file;
            EXPECT_EQ(int(b[466]), c.stored) << file;
            EXPECT_EQ(int(b[467]), c.ordered) << file;
        }
    }
}

TEST_F(OrderBuilderTest, CheckMessagesEndTheOrderBeforeTheCardIsTouched)
{
    put("startmmc.txt", orderFileBytes({"skmw0001"}, 2015));
    const auto before = cardContents();
    const QString noPlan = QStringLiteral("Es wurde keine Kanaleinteilung geladen");
    const QString fehler = QStringLiteral("FEHLER");
    const auto tooHigh = [](const char *what) { return QString::fromUtf8(what) + " ist groesser als 3276,75 MHz"; };
    const auto listEntry = [](const char *entry) {
        return QStringLiteral("Der Eintrag \"") + QString::fromUtf8(entry)
               + "\" der Frequenzliste ist keine gültige Frequenz. Erlaubt sind Frequenzen bis 3276,75 MHz.";
    };
    const auto scanRule = [](const char *what) {
        return QStringLiteral("Fehler bei der Scan - ") + what
               + " - Frequenz : die 2. Stelle nach dem Komma muss 0 oder 5 sein!! z.B. 20,85";
    };
    const auto scanPage = [](OrderSnapshot &s, const char *start, const char *end, const char *raster) {
        s.page = Page::Scan;
        s.scanStart = QString::fromUtf8(start);
        s.scanEnd = QString::fromUtf8(end);
        s.scanRaster = QString::fromUtf8(raster);
    };
    // Each case changes one input from the two-point order. For "last scan step beyond the largest
    // code", 3276 MHz is 65520 and 0,35 MHz is 7 codes. The steps run 65520, 65527, 65534, then
    // 65541, past 65535, so the end is refused although the end typed in is in range.
    const struct
    {
        const char *what;
        std::function<void(OrderSnapshot &)> change;
        QString text;
        QString caption;
        // Most check messages have kind Refused; only the missing card and the malformed number
        // differ.
        Failure::Kind kind = Failure::Kind::Refused;
    } cases[] = {
        {"card drive without a card", [](OrderSnapshot &s) { s.driveText = "N: [Karte]"; },
         "Es befindet sich keine MM - Karte in diesem Wechsel-Laufwerk", fehler, Failure::Kind::NoCard},
        {"letter without a drive", [](OrderSnapshot &s) { s.driveText = "q: []"; },
         "Das Laufwerk Q: existiert nicht. Bitte das Laufwerk der MMC-Card auswählen!", fehler},
        {"no drive chosen", [](OrderSnapshot &s) { s.driveText.clear(); },
         "Es wurde kein MMC-Card Laufwerk ausgewählt!", fehler},
        {"no point name and no list, before the channel checks",
         [](OrderSnapshot &s) { s = manual(s); s.manualPoint[1].clear(); s.channelItems.clear(); },
         "Es wurde kein Messpunktname eingegeben!", fehler},
        {"no point checked", [](OrderSnapshot &s) { s.pointChecked.fill(false); }, "Es wurde kein Messpunkt ausgewählt",
         fehler},
        {"channel page without plan", [](OrderSnapshot &s) { s.channelItems.clear(); s.channelChecked.clear(); },
         noPlan, fehler},
        {"no carrier box", [](OrderSnapshot &s) { s.pictureOrCentre = s.sound1 = false; },
         "keine Frequenz wurde ausgewählt", fehler},
        {"no channel checked", [](OrderSnapshot &s) { s.channelChecked.fill(false); }, "kein Kanal wurde ausgewählt",
         fehler},
        {"frequency list matched without plan",
         [](OrderSnapshot &s) { s.page = Page::FrequencyList; s.channelItems.clear(); s.frequencyList = {"474"}; },
         noPlan, fehler},
        {"empty frequency list", [](OrderSnapshot &s) { s.page = Page::FrequencyList; },
         "Es wurde keine Frequenz angegeben", fehler},
        {"frequency list entry above the limit",
         [](OrderSnapshot &s) { s.page = Page::FrequencyList; s.frequencyList = {"474,25", "3276,76"}; },
         listEntry("3276,76"), fehler},
        {"frequency list entry no number",
         [](OrderSnapshot &s) { s.page = Page::FrequencyList; s.frequencyList = {"474,25", "47a"}; }, listEntry("47a"),
         fehler},
        {"scan matched without plan",
         [&](OrderSnapshot &s) { scanPage(s, "4", "5", "0,05"); s.channelItems.clear(); }, noPlan, fehler},
        {"scan start off the raster", [&](OrderSnapshot &s) { scanPage(s, "20,07", "30", "0,07"); },
         scanRule("Start"), fehler},
        {"scan end off the raster", [&](OrderSnapshot &s) { scanPage(s, "20", "30,01", "0,05"); }, scanRule("Ende"),
         fehler},
        {"scan raster off the raster", [&](OrderSnapshot &s) { scanPage(s, "20", "30", "0,07"); }, scanRule("Raster"),
         fehler},
        {"scan raster 0 would never end", [&](OrderSnapshot &s) { scanPage(s, "20", "30", "0"); }, scanRule("Raster"),
         fehler},
        {"extra scans matched without plan",
         [&](OrderSnapshot &s) {
             // With matchScan off, the scan page itself needs no plan; the matched total scan
             // does, and it reports under its own caption.
             scanPage(s, "20", "30", "0,05");
             s.matchScan = false;
             s.channelItems.clear();
             s.totalScans = 1;
         },
         noPlan, QStringLiteral("FEHLER bei zusätzlichen Scans")},
        {"whole channels, lower limit too high",
         [](OrderSnapshot &s) { s.wholeChannels = true; s.planRows[1][8] = "3276,80"; }, tooHigh("Die Untergrenze bei Kanal E21"),
         fehler},
        {"whole channels, upper limit too high",
         [](OrderSnapshot &s) { s.wholeChannels = true; s.planRows[2][9] = "3300"; }, tooHigh("Die Obergrenze beim Kanal E22"),
         fehler},
        {"radio band too high",
         [](OrderSnapshot &s) { s.channelChecked = {false, false, false, true}; s.planRows[4][9] = "3276,80"; },
         tooHigh("Die Obergrenze beim Kanal UKW"), fehler},
        {"picture carrier too high", [](OrderSnapshot &s) { s.planRows[2][5] = "3277"; },
         tooHigh("Die Bildtraegerbei Kanal E22"), fehler},
        {"sound carrier 2 too high", [](OrderSnapshot &s) { s.sound2 = true; s.planRows[1][7] = "3277"; },
         tooHigh("Die Tontraeger 2bei Kanal E21"), fehler},
        {"centre frequency too high",
         [](OrderSnapshot &s) { s.channelChecked = {false, false, true, false}; s.planRows[3][4] = "3277"; },
         tooHigh("Die Mittenfrequnezbei Kanal K23"), fehler},
        {"negative carrier", [](OrderSnapshot &s) { s.planRows[1][6] = "-1"; },
         "Die Kanaleinteilung enthält beim Kanal E21 keine gültige Frequenz: '-1'", fehler, Failure::Kind::Malformed},
        {"scan start too high", [&](OrderSnapshot &s) { scanPage(s, "3300", "3300", "0,05"); },
         tooHigh("Die Scan - Start - Frequenz"), fehler},
        {"scan end too high", [&](OrderSnapshot &s) { scanPage(s, "3000", "3300", "0,05"); },
         tooHigh("Die Scan - Ende - Frequenz"), fehler},
        {"last scan step beyond the largest code", [&](OrderSnapshot &s) { scanPage(s, "3276", "3276,75", "0,35"); },
         tooHigh("Die Scan - Ende - Frequenz"), fehler},
    };
    // Every check ends the order with one message, before the earlier-order question and before
    // the card is touched. Where two checks would fail, the order shows which runs first: the
    // point name comes before the plan, and the scan start comes before the raster.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OrderSnapshot s = twoPoints();
        c.change(s);
        const Result r = build(s);
        EXPECT_EQ(r, Result::Aborted);
        ASSERT_EQ(said(r).size(), 1);
        EXPECT_EQ(r.reason->text, c.text);
        EXPECT_EQ(r.reason->caption, c.caption);
        EXPECT_EQ(r.reason->kind, c.kind);
        EXPECT_EQ(answers.asked, 0);
        EXPECT_EQ(cardContents(), before);
    }
}

// ---- A full card ----

// Free space as a card of `capacity` bytes would have it with the files it holds.
struct CardCapacity
{
    // Free space is the capacity minus the sizes of the files in the card root, whatever folder is
    // asked about, so each file written lowers the next answer.
    CardCapacity(const QString &root, qint64 capacity)
        : source([root, capacity](const QString &) {
            qint64 used = 0;
            for (const QFileInfo &f : QDir(root).entryInfoList(QDir::Files)) {
                used += f.size();
            }
            return capacity - used;
        })
    {
    }
    MFFM::ScopedFreeSpaceSource source;
};

OrderSnapshot fivePoints(OrderSnapshot s)
{
    // Row 0 is a blank title row, so P1 to P5 are rows 1 to 5.
    s.pointItems = {"P1", "P2", "P3", "P4", "P5"};
    s.pointChecked = QVector<bool>(5, true);
    s.pointRows = {QStringList(10, QString())};
    for (int i = 1; i <= 5; ++i) {
        s.pointRows << pointRow(i, QStringLiteral("P%1").arg(i), "Ort");
    }
    return s;
}

// Shared by the simulated and the real full card: three files written, then an order file cut to
// its three used slots.
void expectFullAfterThree(const Result &r, const QStringList &files, const QByteArray &order)
{
    EXPECT_EQ(r, Result::Aborted);
    ASSERT_EQ(said(r).size(), 1);
    EXPECT_EQ(r.reason->text,
              QStringLiteral("Es können keine weiteren Messpunkte angelegt werden, da die MMC - Karte voll ist!! "));
    EXPECT_EQ(r.reason->caption, QStringLiteral("ACHTUNG"));
    EXPECT_EQ(r.reason->kind, Failure::Kind::NoSpace);
    EXPECT_EQ(files, (QStringList{"skmw0001.mwd", "skmw0002.mwd", "skmw0003.mwd", "startmmc.txt"}));
    // The order file lists the three files, with exactly three slots.
    EXPECT_PRED_FORMAT2(sameBytes, order, orderFileBytes({"skmw0001", "skmw0002", "skmw0003"}, 3));
}

TEST_F(OrderBuilderTest, CardFullAfterThreeOfFivePoints)
{
    // Files of 512 + 4 × 8 bytes; room for three of them and the 80000 bytes kept free.
    const CardCapacity capacity(root(), 3 * 544 + 80000 + 100);
    // Each file is 544 bytes on a capacity of 3 × 544 + 80100. After two files, 544 + 80100 is
    // free, more than 544 + 80000, so the third fits. After three, 80100 is free and the fourth is
    // refused. The 64-byte order file needs only more than 576.
    const Result r = build(fivePoints(twoPoints()));
    expectFullAfterThree(r, files(), read("startmmc.txt"));
}

TEST_F(OrderBuilderTest, CardFullOnARealSizeLimitedCard)
{
    // Mounting may not be possible without rights; the test then skips and leaves the full card to
    // the simulated test.
    TmpfsCard mountPoint;
    // Files of 512 + 5000 × 8 = 40512 bytes (ten pages each) on a card of 55
    // pages: with the 80000 bytes kept free beside each file, three fit and
    // the fourth does not.
    QString why;
    // 225280 bytes is 55 pages of 4096.
    if (!mountPoint.mount("225280", &why)) {
        GTEST_SKIP() << "cannot mount a size-limited tmpfs (" << why.toStdString()
                     << "); the full card is tested with a free-space limit instead";
    }
    // Replaces the fixture's drive M with the tmpfs mount, as a RAM disk.
    const TLW::ScopedDriveTable ramDisk({{QLatin1Char('M'), mountPoint.path() + QLatin1Char('/'), QString(), TLW::TypeRamDisk}});

    OrderSnapshot s = fivePoints(twoPoints());
    s.page = Page::Scan;
    s.scanStart = QStringLiteral("4");
    // 4 to 253,95 MHz by 0,05 gives codes 80 to 5079: 5000 values, 512 + 40000 = 40512 bytes,
    // which fill ten pages, 40960 bytes.
    s.scanEnd = QStringLiteral("253,95");
    s.scanRaster = QStringLiteral("0,05");
    s.matchScan = false;
    // Free space is measured before writing; every file takes 40960 bytes of it.
    const qint64 free = MFFM::FreeSpace(mountPoint.path() + QStringLiteral("/x"));
    ASSERT_GT(free, 2 * 40960 + 40512 + 80000) << "room for three files";
    ASSERT_LE(free, 3 * 40960 + 40512 + 80000) << "no room for a fourth";
    const Result r = build(s);
    const QDir card(mountPoint.path());
    QFile order(card.filePath("startmmc.txt"));
    ASSERT_TRUE(order.open(QIODevice::ReadOnly));
    expectFullAfterThree(r, card.entryList(QDir::Files, QDir::Name), order.readAll());
    QFile third(card.filePath("skmw0003.mwd"));
    // The third file is complete.
    EXPECT_EQ(third.size(), 40512);
}

TEST_F(OrderBuilderTest, CardWithoutRoomEvenForTheOrderFile)
{
    // Nothing fits: the order file cannot be rewritten either.
    const struct { bool manualPoint; const char *text; } cases[] = {
        {true, "Es ist ein Schreibfehler auf der MMC - Karte aufgetreten!! Die Messpunkte konnten  nicht richtig "
               "angelegt werden!!"},
        {false, "Es ist ein Schreibfehler auf der MMC - Karte aufgetreten!! Die Messpunkte konnten nicht richtig "
                "angelegt werden!!"},
    };
    // The two messages differ only in the blanks before "nicht": two for the hand-typed point, one
    // for the list. Both are kept exactly.
    for (const auto &c : cases) {
        // 500 bytes are less than any file needs, so neither a measurement file nor the order file
        // is written.
        const MFFM::ScopedFreeSpaceSource noRoom([](const QString &) { return qint64(500); });
        const OrderSnapshot s = c.manualPoint ? manual(twoPoints()) : twoPoints();
        const Result r = build(s);
        EXPECT_EQ(r, Result::Aborted);
        ASSERT_EQ(said(r).size(), 1);
        EXPECT_EQ(r.reason->text, QString::fromUtf8(c.text));
        EXPECT_EQ(r.reason->caption, QStringLiteral("FEHLER"));
        EXPECT_EQ(r.reason->kind, Failure::Kind::NotWritable);
        // Nothing is left on the card.
        EXPECT_TRUE(files().isEmpty());
    }
}

TEST_F(OrderBuilderTest, FailedOrderFileWriteIsNoFinishedOrder)
{
    // The card fills up after the measurement files: reported as full.
    {
        int calls = 0;
        const MFFM::ScopedFreeSpaceSource fillsUp(
            [&calls](const QString &) { return ++calls <= 2 ? qint64(1) << 30 : qint64(1000); });
        const Result r = build(twoPoints());
        EXPECT_EQ(r, Result::Aborted);
        EXPECT_EQ(said(r),
                  QStringList{"Es können keine weiteren Messpunkte angelegt werden, da die MMC - Karte voll ist!! "});
        // The measurement files stay; no order file is written.
        EXPECT_EQ(files(), (QStringList{"skmw0001.mwd", "skmw0002.mwd"}));
    }

    // An input/output error: the writer's own warning.
    QDir(root()).removeRecursively();
    // A folder in place of the order file makes its creation fail.
    QDir().mkpath(root() + "startmmc.txt");
    const Result r = build(twoPoints());
    EXPECT_EQ(r, Result::Aborted);
    EXPECT_EQ(said(r),
              QStringList{QStringLiteral("Datei ") + root() + QStringLiteral("startmmc.txt konnte nicht angelegt werden")});
    EXPECT_EQ(r.reason->kind, Failure::Kind::NotWritable);
    EXPECT_EQ(r.reason->caption, QString()) << "the writer's own warning";
}

TEST_F(OrderBuilderTest, CancelKeepsTheFilesWrittenAndWritesNoOrderFile)
{
    std::atomic<bool> cancel{false};
    int written = 0;
    // The free-space test runs once per file: stop once the second is under way.
    const MFFM::ScopedFreeSpaceSource cancelOnSecond([&](const QString &) {
        // The second question sets the flag, yet that file is still written; the flag is seen
        // before the third file.
        if (++written == 2) {
            cancel = true;
        }
        return qint64(1) << 30;
    });
    const Result r = build(fivePoints(twoPoints()), &cancel);
    EXPECT_EQ(r, Result::Cancelled);
    // Cancelling writes no order file, so the card holds only the two measurement files.
    EXPECT_EQ(files(), (QStringList{"skmw0001.mwd", "skmw0002.mwd"}));
    EXPECT_TRUE(said(r).isEmpty());
}

// ---- A card pulled while the order runs ----

class CardPulledTest : public OrderBuilderTest
{
protected:
    static void expectCardGone(const Result &r, const QString &text)
    {
        EXPECT_EQ(r, Result::Aborted);
        ASSERT_EQ(said(r), QStringList{text});
        EXPECT_EQ(r.reason->caption, QStringLiteral("FEHLER"));
        EXPECT_EQ(r.reason->kind, Failure::Kind::NoCard);
    }
    static QStringList entries(const QString &folder)
    {
        // Lists everything, hidden and system entries too, so a bare mount folder must be truly
        // empty to compare equal.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

const QString kNoCard = QStringLiteral("Es befindet sich keine MM - Karte in diesem Wechsel-Laufwerk");
const QString kNoAccess = QStringLiteral("Fehler: Es ist kein Zugriff auf die MMC-Card möglich !");

TEST_F(CardPulledTest, UnmountedWhileTheQuestionIsOpen)
{
    // On a card reader a vanished card gives the no-card message; on a RAM disk it gives the
    // no-access message.
    const struct { const char *what; Answer answer; int type; QString text; } cases[] = {
        {"Ja, card reader", Answer::Delete, TLW::TypeRemovable, kNoCard},
        {"Nein, card reader", Answer::Keep, TLW::TypeRemovable, kNoCard},
        {"Ja, other drive", Answer::Delete, TLW::TypeRamDisk, kNoAccess},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tmpfs for each case, since the hook unmounts it.
        TmpfsCard tmpfs;
        QString why;
        if (!tmpfs.mount("1m", &why)) {
            GTEST_SKIP() << why.toStdString();
        }
        // Replaces the fixture's drive M for this case.
        const TLW::ScopedDriveTable drive({{QLatin1Char('M'), tmpfs.root(), QStringLiteral("MMC"), c.type}});
        answers.hook = nullptr;
        ASSERT_EQ(build(twoPoints()), Result::Finished); // the earlier order
        // Two measurement files and the order file.
        ASSERT_EQ(entries(tmpfs.path()).size(), 3);

        // The card is pulled while the question is open.
        answers.hook = [&tmpfs] { ASSERT_TRUE(tmpfs.unmount()); };
        // The hook from the case before is replaced, and the counter starts again.
        answers.asked = 0;
        answers.queue = {c.answer};
        expectCardGone(build(twoPoints()), c.text);
        EXPECT_EQ(answers.asked, 1);
        EXPECT_FALSE(tmpfs.mounted());
        // After unmounting, the path is the bare mount folder; nothing may be written there.
        EXPECT_EQ(entries(tmpfs.path()), QStringList()) << "written into the bare mount folder";
    }
}

TEST_F(CardPulledTest, CardFolderReplacedWhileTheQuestionIsOpen)
{
    // Without root: the folder the drive stands for is moved away and a new
    // empty one takes its place, as a bare mount folder would.
    ASSERT_EQ(build(twoPoints()), Result::Finished);
    // The earlier order, to be compared after it has moved.
    const auto before = cardContents();
    const QString moved = card.path() + QStringLiteral("-weg");
    // The drive's folder is renamed away and an empty folder takes its place while the question is
    // open.
    answers.hook = [&] { ASSERT_TRUE(QDir().rename(card.path(), moved) && QDir().mkdir(card.path())); };
    answers.queue = {Answer::Delete};
    expectCardGone(build(twoPoints()), kNoCard);
    EXPECT_EQ(entries(card.path()), QStringList());
    // The earlier order is untouched where it went.
    std::map<QString, QByteArray> after;
    for (const QString &name : entries(moved)) {
        QFile f(moved + QLatin1Char('/') + name);
        after[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    EXPECT_EQ(after, before);
    // QTemporaryDir removes only its own path, so the moved folder is removed here.
    QDir(moved).removeRecursively();
}

TEST_F(CardPulledTest, PulledWhileTheFilesAreWritten)
{
    // The card goes while the first file is under way, so that file is
    // refused; the shortened order file must not land beside the card, and
    // the message is not the one of a full card.
    TmpfsCard tmpfs;
    QString why;
    if (!tmpfs.mount("1m", &why)) {
        GTEST_SKIP() << why.toStdString();
    }
    const TLW::ScopedDriveTable drive({{QLatin1Char('M'), tmpfs.root(), QStringLiteral("MMC"), TLW::TypeRemovable}});
    std::optional<Result> r;
    {
        // The first free-space query unmounts the card and answers 0, so the first file is
        // refused. The order must report the missing card, not a full card, and put no cut order
        // file in the bare folder.
        const MFFM::ScopedFreeSpaceSource pulledWhileWriting([&tmpfs](const QString &) {
            EXPECT_TRUE(tmpfs.unmount());
            return qint64(0);
        });
        r = build(fivePoints(twoPoints()));
    }
    expectCardGone(*r, kNoCard);
    EXPECT_EQ(entries(tmpfs.path()), QStringList());
}

TEST(OrderBuilderBandScan, ValuesAloneAndTheirErrors)
{
    // Without a plan, 4 to 862 MHz gives 17161 values carrying only their codes.
    const std::optional<QVector<TMeasValue>> plain = OrderBuilder::BandScanValues(80, 17240, nullptr);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->size(), 17161);
    EXPECT_EQ(plain->first(), (TMeasValue{80, 0, 0, 0, 0}));
    EXPECT_EQ(plain->last(), (TMeasValue{17240, 0, 0, 0, 0}));

    QVector<QStringList> plan = smallPlan();
    const std::optional<QVector<TMeasValue>> matched = OrderBuilder::BandScanValues(1749, 1750, &plan);
    ASSERT_TRUE(matched);
    // 1749 lies below UKW's 87,5 MHz and gets the outside row 7. 1750 lies in UKW, with offset 20,
    // norm 1 and row 4.
    EXPECT_EQ(*matched, (QVector<TMeasValue>{{1749, 0, 0, 0, 7}, {1750, 0, 20, 1, 4}}));

    plan[4][TKE::ColLevelOffset] = QStringLiteral("x");
    QString error;
    // A bad offset in the UKW row fails the matched scan and sets the error text.
    EXPECT_FALSE(OrderBuilder::BandScanValues(1749, 1750, &plan, &error));
    EXPECT_EQ(error, QStringLiteral("Die Kanaleinteilung enthält beim Kanal UKW keine gültige Zahl: 'x'"));
    // A start above the end gives an empty list, not a failure.
    EXPECT_TRUE(OrderBuilder::BandScanValues(10, 9, nullptr)->isEmpty());
}

} // namespace
