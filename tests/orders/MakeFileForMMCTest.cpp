// Writing and reading card files: sizes, free-space limits, failures and
// their messages, and the slot names that must never leave the card's root
// folder. The readers and writers are called as they are; the operations
// under the card formats' own names are checked for what they show.
#include "orders/core/Unit_MakeFileForMMC.h"

#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Replaces the free-space source for one test.
struct FreeSpaceIs
{
    // Every free-space query during this object's life is answered with `bytes`. If `asked` is
    // given, each folder queried is appended to it, to show which folder a writer checks.
    explicit FreeSpaceIs(qint64 bytes, QStringList *asked = nullptr)
        : source([bytes, asked](const QString &folder) {
            if (asked) {
                asked->append(folder);
            }
            return bytes;
        })
    {
    }
    MFFM::ScopedFreeSpaceSource source;
};

class CardFiles : public ::testing::Test
{
protected:
    QString file(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray get(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Value i has frequency 9400 + i, level offset −30 × i and channel row i + 1, so neighbouring
    // records differ in every field that is set.
    static QVector<TMeasValue> values(int n)
    {
        QVector<TMeasValue> out(n);
        for (int i = 0; i < n; ++i) {
            out[i].frequency = static_cast<quint16>(9400 + i);
            out[i].levelOffset = static_cast<qint16>(-30 * i);
            out[i].channelRow = static_cast<quint8>(i + 1);
        }
        return out;
    }
    // Starts from the reset header and sets only the version and the count, so a header built here
    // equals one read back from a file written with it.
    static TMeasHeader headerFor(quint32 n, quint8 version = 1)
    {
        TMeasHeader h = MFFM::ResetMeasHeader();
        h.setVersion(version);
        h.setValueCount(n);
        return h;
    }

    QTemporaryDir dir;
};

TEST_F(CardFiles, MeasFileSizesAndCounts)
{
    // Three values give 512 header bytes plus 3 × 8 record bytes, which is 536.
    ASSERT_TRUE(MFFM::WriteCardMeasFile(file("a.mwd"), headerFor(3), values(3)).ok());
    const QByteArray bytes = get("a.mwd");
    ASSERT_EQ(bytes.size(), 536);
    EXPECT_EQ(bytes.left(512), headerFor(3).bytes());
    // Bytes 520 to 527 are the second record, values(3)[1]: frequency 9401 and offset −30 as
    // little-endian 16-bit numbers, then row 2 in the last byte.
    EXPECT_EQ(bytes.mid(512 + 8, 8), QByteArray::fromHex("b924" "0000" "e2ff" "00" "02"));
    EXPECT_EQ(MFFM::CountMeasValues(file("a.mwd")), 3);

    // The count comes from the whole 8-byte records after the 512-byte header, not from the
    // header's count field. Three stray bytes change nothing; a bare header gives 0 although its
    // field says 3; a file shorter than a header, or a missing file, gives 0.
    put("b.mwd", bytes + "xyz");
    EXPECT_EQ(MFFM::CountMeasValues(file("b.mwd")), 3);
    put("c.mwd", bytes.left(512));
    EXPECT_EQ(MFFM::CountMeasValues(file("c.mwd")), 0);
    put("d.mwd", bytes.left(100));
    EXPECT_EQ(MFFM::CountMeasValues(file("d.mwd")), 0);
    EXPECT_EQ(MFFM::CountMeasValues(file("missing.mwd")), 0);
}

TEST_F(CardFiles, WriteReplacesAnExistingFile)
{
    put("a.mwd", QByteArray(5000, 'x'));
    // The header says 0 but one value is given. The writer writes the values it gets, 512 + 8 =
    // 520 bytes, replacing the 5000-byte file rather than writing over its start.
    ASSERT_TRUE(MFFM::WriteCardMeasFile(file("a.mwd"), headerFor(0), values(1)).ok());
    EXPECT_EQ(get("a.mwd").size(), 520);
}

TEST_F(CardFiles, FreshOrderFileIs32256BytesAndReadsBack)
{
    // The reset order has 2015 empty slots, and the file is always 16 header bytes plus 2015 slots
    // of 16 bytes, which is 32256.
    TOrderFile order = MFFM::ResetOrderFile();
    order.header.setCount(2);
    order.records[0] = TOrderFileRecord::forCardFile(QStringLiteral("skmw0001"));
    order.records[1] = TOrderFileRecord::forCardFile(QStringLiteral("skmw0002"));
    ASSERT_TRUE(MFFM::writeOrderFile(file("startmmc.txt"), order).ok());
    const QByteArray bytes = get("startmmc.txt");
    ASSERT_EQ(bytes.size(), 32256);
    // The header holds the count in its first two bytes and ends in 0A 0D. The first slot holds
    // the upper-cased 8.3 name followed by 02 02 0A 0D.
    EXPECT_EQ(bytes.left(32), QByteArray::fromHex("0200000000000000000000000000" "0a0d") + "SKMW0001.MWD"
                                  + QByteArray::fromHex("02020a0d"));

    const Outcome<TOrderFile> back = MFFM::readOrderFile(file("startmmc.txt"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->header.count(), 2);
    // A full-size file reads back with all 2015 slots, used or not.
    EXPECT_EQ(back->records.size(), 2015);
    EXPECT_EQ(back->records, order.records);
}

TEST_F(CardFiles, OrderFileSlotsComeFromTheSizeAndForeignBytesSurvive)
{
    // Count 5 but only two slots (and a torn third) in the file; the meter's
    // bytes 12 and 13 are kept as they are.
    QByteArray raw = QByteArray::fromHex("0500" "000000000000000000000000" "0a0d");
    // The first slot is used: a name followed by foreign bytes in place of the usual pair.
    raw += QByteArray("SKMW0001.MWD") + QByteArray::fromHex("07080a0d");
    // The second slot is all zeros; the six bytes after it are a torn third slot.
    raw += QByteArray(16, '\0');
    raw += QByteArray("SKMW00");
    put("startmmc.txt", raw);
    const Outcome<TOrderFile> order = MFFM::readOrderFile(file("startmmc.txt"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->header.count(), 5);
    // Slots are the whole 16-byte blocks after the header, so the torn bytes are dropped. The
    // count 5 is kept as read, even though only two slots follow.
    ASSERT_EQ(order->records.size(), 2);
    // listedSlots is the smaller of the count and the number of slots present.
    EXPECT_EQ(order->listedSlots(), 2) << "the count names no slot beyond the file";
    ASSERT_TRUE(MFFM::writeOrderFile(file("copy.txt"), *order).ok());
    // Writing back gives 16 + 2 × 16 = 48 bytes. The slot count read is kept rather than padded to
    // 2015, and the foreign bytes of the first slot come back unchanged.
    EXPECT_EQ(get("copy.txt"), raw.left(48));

    // A bare 16-byte header reads as an order without slots, not as a failure.
    put("empty.txt", raw.left(16));
    const Outcome<TOrderFile> none = MFFM::readOrderFile(file("empty.txt"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->records.isEmpty());
    EXPECT_EQ(none->listedSlots(), 0);

    // A count below the slots present names only its own.
    TOrderFile fresh = MFFM::ResetOrderFile();
    // A reset order holds 2015 slots, so here the count is the smaller value.
    fresh.header.setCount(3);
    EXPECT_EQ(fresh.listedSlots(), 3);
}

TEST_F(CardFiles, ReadErrorsCarryTheirMessages)
{
    put("short.txt", QByteArray(15, '\0'));
    put("short.mwd", headerFor(0).bytes().left(511));
    put("v2.mwd", headerFor(0, 2).bytes() + QByteArray(8, '\0'));
    put("v1.mwd", headerFor(0).bytes());

    using K = Failure::Kind;
    // Reader 0 reads an order file, reader 1 a measurement header, and reader 2 a header that must
    // also be version 1. A 15-byte order file is shorter than its 16-byte header, and a 511-byte
    // measurement file is shorter than its header.
    const struct { const char *name; int reader; K kind; const char *message; } cases[] = {
        {"short.txt", 0, K::Malformed, "Die Messdaten - Datei %1 konnte nicht geladen werden"},
        {"none.txt", 0, K::Missing, "Die Messdaten - Datei %1 konnte nicht geladen werden"},
        {"short.mwd", 1, K::Malformed, "Die Messdaten - Datei %1 konnte nicht geladen werden"},
        {"none.mwd", 1, K::Missing, "Die Messdaten - Datei %1 konnte nicht geladen werden"},
        {"short.mwd", 2, K::Malformed, "Die Messdaten - Datei %1 konnte nicht geladen werden"},
        {"v2.mwd", 2, K::Malformed,
         "Fehler: Diese Fileversion kann nicht mit diesem Programm ausgewertet werden!! --> Abbruch"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QString::fromLatin1(c.name));
        const std::optional<Failure> failure = [&]() -> std::optional<Failure> {
            switch (c.reader) {
            case 0: if (auto r = MFFM::readOrderFile(path); !r) return r.failure(); break;
            case 1: if (auto r = MFFM::readMeasHeader(path); !r) return r.failure(); break;
            case 2: if (auto r = MFFM::readCheckedMeasHeader(path); !r) return r.failure(); break;
            }
            return std::nullopt;
        }();
        ASSERT_TRUE(failure);
        QString expected = QString::fromUtf8(c.message);
        // Only the load message names its file; the version message is the same for every file.
        if (expected.contains(QLatin1String("%1"))) {
            expected = expected.arg(path);
        }
        EXPECT_EQ(failure->text, expected);
        EXPECT_EQ(failure->kind, c.kind);
        EXPECT_EQ(failure->path, path);
        EXPECT_TRUE(failure->caption.isEmpty());
    }

    // The plain header reader accepts version 2; only the checked reader refuses it.
    EXPECT_TRUE(MFFM::readMeasHeader(file("v2.mwd")));
    const Outcome<TMeasHeader> v1 = MFFM::readCheckedMeasHeader(file("v1.mwd"));
    ASSERT_TRUE(v1);
    EXPECT_EQ(*v1, headerFor(0));
}

TEST_F(CardFiles, WholeMeasFileTakesTheFirstNOfTheRecordsPresent)
{
    // Five records encoded by TMeasValue itself, cut in each case to the number present.
    const QByteArray five = [] {
        QByteArray b(8 * 5, '\0');
        const QVector<TMeasValue> v = values(5);
        for (int i = 0; i < 5; ++i) {
            v[i].encode(b, 8 * i);
        }
        return b;
    }();
    // Header count, records in the file, values read.
    const struct { quint32 n; int present; int read; } cases[] = {
        {3, 3, 3}, {2, 5, 2}, {5, 3, 3}, {0xFFFFFFFF, 1, 1}, {0, 1, 0},
    };
    for (const auto &c : cases) {
        // The trailing "t" is a torn record that must never be read. A count of 0xFFFFFFFF with
        // one record reads that one value; a count of 0 reads nothing although a record is there.
        put("f.mwd", headerFor(c.n).bytes() + five.left(8 * c.present) + "t");
        const Outcome<TMeasFile> f = MFFM::readMeasFile(file("f.mwd"));
        ASSERT_TRUE(f) << c.n;
        EXPECT_EQ(f->header.valueCount(), c.n);
        EXPECT_EQ(f->values, values(5).mid(0, c.read)) << c.n;
    }
}

TEST_F(CardFiles, WholeMeasFileFailures)
{
    // A header without a single record counts as a file that cannot be opened, with kind
    // Malformed. A missing file gives kind Missing with the same text.
    put("header-only.mwd", headerFor(0).bytes());
    put("v2.mwd", headerFor(1, 2).bytes() + QByteArray(8, '\0'));
    using K = Failure::Kind;
    const struct { const char *name; MFFM::ReadResult result; K kind; const char *message; } cases[] = {
        {"header-only.mwd", MFFM::ReadResult::CannotOpen, K::Malformed, "Die Messwertdatei konnte nicht geöffnet werden"},
        {"missing.mwd", MFFM::ReadResult::CannotOpen, K::Missing, "Die Messwertdatei konnte nicht geöffnet werden"},
        {"v2.mwd", MFFM::ReadResult::WrongVersion, K::Malformed,
         "Fehler: Diese Fileversion kann nicht mit diesem Programm ausgewertet werden!! --> Abbruch"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QString::fromLatin1(c.name));
        const Outcome<TMeasFile> read = MFFM::readMeasFile(path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.failure().text, QString::fromUtf8(c.message));
        EXPECT_EQ(read.failure().kind, c.kind);

        // The code of the failure, said by nobody.
        TMeasFile f;
        f.values.resize(2);
        ScriptedPrompter quiet;
        // The older entry point returns only a ReadResult code. The ScriptedPrompter in scope
        // would catch any message box, and none may appear.
        EXPECT_EQ(MFFM::ReadWholeMeasFile(path, f), c.result);
        EXPECT_EQ(f.values.size(), 2) << "the caller's buffer stays as it was";
        EXPECT_TRUE(quiet.messages().isEmpty());
    }
}

TEST_F(CardFiles, FreeSpaceBoundaries)
{
    const int n = 3;
    // Three values make a 536-byte file, so the writer needs more than 536 + 80000 bytes free. The
    // order file is 32256 bytes and needs more than 32256 + 512, which is 32768. Exactly the limit
    // is refused; one byte more is enough.
    const qint64 measLimit = 512 + 8 * n + 80000;
    const qint64 orderLimit = 16 + 16 * 2015 + 512;
    const TOrderFile order = MFFM::ResetOrderFile();
    put("a.mwd", "old");
    put("startmmc.txt", "old");
    {
        // Records each folder the source is asked about; the writer asks about the file's folder
        // with its trailing slash, not about the file itself.
        QStringList asked;
        FreeSpaceIs free(measLimit, &asked);
        const Status written = MFFM::WriteCardMeasFile(file("a.mwd"), headerFor(n), values(n));
        ASSERT_FALSE(written);
        EXPECT_EQ(written.failure().kind, Failure::Kind::NoSpace);
        EXPECT_EQ(written.failure().text, MFFM::NoSpaceMessage(file("a.mwd"), measLimit, measLimit));
        EXPECT_EQ(asked, QStringList{dir.path() + QLatin1Char('/')}) << "the drive of the path is asked";
    }
    {
        FreeSpaceIs free(orderLimit);
        const Status written = MFFM::writeOrderFile(file("startmmc.txt"), order);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.failure().kind, Failure::Kind::NoSpace);
        EXPECT_EQ(written.failure().path, file("startmmc.txt"));
    }
    // A refused write leaves the earlier files with their old contents.
    EXPECT_EQ(get("a.mwd"), "old");
    EXPECT_EQ(get("startmmc.txt"), "old");
    {
        // The writers refuse a full card without a word: the caller reports it.
        ScriptedPrompter prompter;
        // 32768 bytes is the order file's exact limit and far below the measurement file's 80536,
        // so both writers refuse. They leave the report to the caller.
        FreeSpaceIs free(orderLimit);
        EXPECT_FALSE(MFFM::WriteCardMeasFile(file("a.mwd"), headerFor(n), values(n)).ok());
        EXPECT_FALSE(MFFM::writeOrderFile(file("startmmc.txt"), order).ok());
        EXPECT_TRUE(prompter.messages().isEmpty()) << "a full card is the caller's to report";
    }
    {
        FreeSpaceIs free(measLimit + 1);
        EXPECT_TRUE(MFFM::WriteCardMeasFile(file("a.mwd"), headerFor(n), values(n)).ok());
    }
    {
        FreeSpaceIs free(orderLimit + 1);
        EXPECT_TRUE(MFFM::writeOrderFile(file("startmmc.txt"), order).ok());
    }
    EXPECT_EQ(get("a.mwd").size(), 536);
    EXPECT_EQ(get("startmmc.txt").size(), 32256);
    {
        // An unknown free space, given as −1, refuses the write as a full card would.
        FreeSpaceIs unknown(-1);
        const Status written = MFFM::WriteCardMeasFile(file("b.mwd"), headerFor(0), values(1));
        ASSERT_FALSE(written);
        EXPECT_EQ(written.failure().kind, Failure::Kind::NoSpace);
    }
}

TEST_F(CardFiles, FailedCreationNamesThePath)
{
    // With 2^40 bytes free, the only failure left is creating a file in a folder that does not
    // exist.
    FreeSpaceIs plenty(qint64(1) << 40);
    const QString meas = file("no-such-folder/skmw0001.mwd");
    const QString order = file("no-such-folder/startmmc.txt");
    const QString text[] = {QStringLiteral("Datei ") + meas + QStringLiteral(" konnte nicht angelegt werden"),
                            QStringLiteral("Datei ") + order + QStringLiteral(" konnte nicht angelegt werden")};
    const Status failed[] = {MFFM::WriteCardMeasFile(meas, headerFor(1), values(1)),
                             MFFM::writeOrderFile(order, MFFM::ResetOrderFile())};
    for (int i = 0; i < 2; ++i) {
        ASSERT_FALSE(failed[i]);
        EXPECT_EQ(failed[i].failure().kind, Failure::Kind::NotWritable);
        EXPECT_EQ(failed[i].failure().text, text[i]);
    }
}

TOrderFileRecord slotOf(const QByteArray &twelve)
{
    // Twelve name bytes plus the trailing bytes of a used slot make a whole 16-byte slot.
    return *TOrderFileRecord::fromBytes(twelve + QByteArray::fromHex("02020a0d"));
}

TEST_F(CardFiles, SlotNamesBecomeCardPathsOnlyInsideTheRoot)
{
    // Trailing blanks are dropped from the base and the extension, and the dot goes when the
    // extension is empty. A name with a path separator, "..", a drive colon, a wildcard, a control
    // or NUL byte, or a blank base maps to no name.
    const struct { QByteArray bytes; const char *name; } cases[] = {
        {"SKMW0001.MWD", "SKMW0001.MWD"},
        {"ABC     .MWD", "ABC.MWD"},
        {"SATV0003    ", "SATV0003"},
        {"..\\..\\AB.MWD", ""},
        {"../etc/.MWD ", ""},
        {"..      .MWD", ""},
        {"AB/CD   .MWD", ""},
        {"ABCDEFGH./..", ""},
        {".       .   ", ""},
        {"        .MWD", ""},
        {"            ", ""},
        {QByteArray("AB\0CD   .MWD", 12), ""},
        {QByteArray("SKMW0001\0\0\0\0", 12), ""},
        {"AB\x01" "CD   .MWD", ""},
        {"AB\x7F" "CD   .MWD", ""},
        {"C:SKMW01.MWD", ""},
        {"SKMW*   .MWD", ""},
    };
    for (const auto &c : cases) {
        const TOrderFileRecord slot = slotOf(c.bytes);
        EXPECT_EQ(MFFM::CardFileName(slot), QString::fromLatin1(c.name)) << c.bytes.toHex().constData();
        const QString path = MFFM::CardFilePath(dir.path() + QLatin1Char('/'), slot);
        // An empty name must also give an empty path, so such a slot never yields a path outside
        // the root.
        if (*c.name == '\0') {
            EXPECT_TRUE(path.isEmpty()) << path.toStdString();
        } else {
            EXPECT_EQ(path, dir.path() + QLatin1Char('/') + QString::fromLatin1(c.name));
        }
    }
}

TEST_F(CardFiles, SlotFindsTheCardFileInAnyCase)
{
    put("skmw0001.mwd", "x");
    const QString root = dir.path() + QLatin1Char('/');
    const TOrderFileRecord slot = TOrderFileRecord::forCardFile(QStringLiteral("skmw0001"));
    // The existing lower-case file is found from a slot holding the upper-case name.
    EXPECT_EQ(MFFM::CardFilePath(root, slot), root + QStringLiteral("skmw0001.mwd"));
    // The root may be given without its trailing slash.
    EXPECT_EQ(MFFM::CardFilePath(dir.path(), slot), root + QStringLiteral("skmw0001.mwd"));
    const TOrderFileRecord other = TOrderFileRecord::forCardFile(QStringLiteral("skmw0002"));
    // When no file matches, the path is the root plus the slot's upper-case name.
    EXPECT_EQ(MFFM::CardFilePath(root, other), root + QStringLiteral("SKMW0002.MWD"));
}

} // namespace
