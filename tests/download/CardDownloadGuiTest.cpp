// Listing, storing, deleting and re-dating on card folders installed as drives.
// The work is called as it is, with the answers given by the test; the
// listing under its own name (ListCardFiles) is checked for what it shows.
#include "download/core/CardDownload.h"

#include "common/DiskSync.h"
#include "common/LeBytes.h"
#include "download/CardListDialogs.h"
#include "orders/core/Unit_Laufwerke.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "support/ScriptedPrompter.h"
#include "support/StoreAnswers.h"
#include "support/TestCard.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace {

using Items = StoreFileName::Items;

QString notLoaded(const QString &path)
{
    // The message used for an unreadable card file: the order file, a point file at listing time
    // or a header read while storing. Its wording differs from the list-file message.
    return QStringLiteral("Die Messdaten - Datei ") + path + QStringLiteral(" konnte nicht geladen werden");
}

// The end message of a run that left files out: how many, then each card
// file with its point and reason ("skmw0002.mwd (Punkt 2): reason").
QString endMessage(int ticked, const QStringList &lines)
{
    // StoreFailedMessage takes the number of files left out and the number ticked. The reasons
    // follow after a blank line, one per line.
    return CardDownload::StoreFailedMessage(int(lines.size()), ticked) + QStringLiteral(":\n\n")
           + lines.join(QLatin1Char('\n'));
}

// The fixture uses three temporary folders: two act as card roots and one as a fixed disk. A drive
// table is installed for each test so that drive letters reach these folders.
class Download : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folders are checked before the drive table is installed, so no table points at
        // folders that failed to be made.
        ASSERT_TRUE(cardDir.isValid() && otherDir.isValid() && diskDir.isValid());
        // C is the root folder, M and N are the two cards, R is a removable drive on a folder that
        // is not made here (so no card), and F is the fixed disk. The guard sits in an optional,
        // so it is built only here.
        driveTable.emplace(QVector<TLW::Drive>{
            {QLatin1Char('C'), QStringLiteral("/"), QString(), TLW::TypeFixed},
            {QLatin1Char('M'), card.root(), QStringLiteral("MMC"), TLW::TypeRemovable},
            {QLatin1Char('N'), other.root(), QStringLiteral("MMC2"), TLW::TypeRemovable},
            {QLatin1Char('R'), cardDir.path() + QStringLiteral("/empty-reader/"), QString(), TLW::TypeRemovable},
            {QLatin1Char('F'), disk(), QString(), TLW::TypeFixed},
        });
    }

    // The disk path gets a trailing slash, so file names can be appended to it directly.
    QString disk() const { return diskDir.path() + QLatin1Char('/'); }
    // The card in drive `letter` as read now.
    static Outcome<CardListing> read(QChar letter = QLatin1Char('M'))
    {
        // Every listing goes through two steps, findCard and then readCard. A findCard failure is
        // passed on unchanged.
        const Outcome<CardDownload::CardPlace> place = CardDownload::findCard(letter);
        if (!place) {
            return place.failure();
        }
        return CardDownload::readCard(*place);
    }
    CardListing listed(int points, QChar letter = QLatin1Char('M'))
    {
        // The card is filled with `points` points and then listed, and the listing is expected to
        // be complete. On failure an empty listing comes back, so the test goes on with the
        // failure already logged.
        card.fill(points);
        Outcome<CardListing> listing = read(letter);
        EXPECT_TRUE(listing);
        EXPECT_TRUE(listing && listing->leftOut.isEmpty());
        return listing ? std::move(listing).value() : CardListing();
    }
    static void tick(CardListing &l, std::initializer_list<int> positions)
    {
        // Positions are indices into entries, not slot numbers; after a skipped slot the two
        // differ.
        for (int p : positions) {
            l.entries[p].ticked = true;
        }
    }
    CardDownload::StoreRequest request(Items items) const
    {
        // The request stores into the fixed disk, and items chooses which parts make up each
        // stored file's name.
        CardDownload::StoreRequest r;
        r.items = items;
        r.folder = disk();
        return r;
    }
    CardDownload::StoreResult store(const CardListing &listing, const CardDownload::StoreRequest &r)
    {
        // StoreAnswers supplies the scripted overwrite replies and records every message and
        // progress step, which the tests then compare.
        return answers.store(listing, r);
    }
    // Success gives an empty string, so a passing check can be compared against QString().
    static QString failureText(const Status &s) { return s ? QString() : s.failure().text; }
    static Items nameItem()
    {
        // Items{} value-initialises every flag to false, so only the point name is used. Files are
        // then named after the point, for example "Punkt 1.mwd".
        Items i{};
        i[StoreFileName::MeasPointName] = true;
        return i;
    }
    QByteArray readDisk(const QString &name) const
    {
        QFile f(disk() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList diskFiles() const
    {
        // Hidden files are listed too, so a temporary file left behind by a store would show up.
        return QDir(diskDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Members are built in declaration order, so the folders exist before the cards take their
    // paths. driveTable is last and so destroyed first: the drive table is put back before the
    // folders are removed.
    QTemporaryDir cardDir, otherDir, diskDir;
    TestCard card{cardDir.path() + QLatin1Char('/')};
    TestCard other{otherDir.path() + QLatin1Char('/')};
    StoreAnswers answers;
    std::optional<TLW::ScopedDriveTable> driveTable;
};

// ---- listing -----------------------------------------------------------------

TEST_F(Download, ListsInSlotOrderAndReportsAMissingFile)
{
    card.fill(5);
    // The test expects the headers with 0x80 and 0xC1 to be listed as measured, and those with
    // 0x7F and 0x00 as not measured. Each name is shown padded to 20 characters.
    card.writePoint(1, TestCard::header(QStringLiteral("Eins      "), 0x80));
    card.writePoint(2, TestCard::header(QStringLiteral("Zwei"), 0xC1));
    card.writePoint(4, TestCard::header(QStringLiteral("Vier"), 0x7F));
    card.writePoint(5, TestCard::header(QStringLiteral("Fünf"), 0x00));
    // With slot 3's file removed, the listing keeps four entries and puts one Missing failure into
    // leftOut. That failure names the file in the order file's own upper-case spelling.
    ASSERT_TRUE(QFile::remove(card.path(3)));

    // A lower-case letter is accepted, and the listing stores it in upper case.
    const Outcome<CardListing> read = Download::read(QLatin1Char('m'));
    ASSERT_TRUE(read);
    const CardListing &listing = *read;
    ASSERT_EQ(listing.leftOut.size(), 1);
    EXPECT_EQ(listing.leftOut[0].text, notLoaded(card.root() + QStringLiteral("SKMW0003.MWD")));
    EXPECT_EQ(listing.leftOut[0].kind, Failure::Kind::Missing);
    ASSERT_EQ(listing.entries.size(), 4);
    // Slots are numbered from 0 while card files are numbered from 1, so slot 2, which is file 3,
    // is the gap.
    const int slotOf[] = {0, 1, 3, 4};
    const bool measured[] = {true, true, false, false};
    const QString texts[] = {QStringLiteral("Eins") + QString(16, QLatin1Char(' ')),
                             QStringLiteral("Zwei") + QString(16, QLatin1Char(' ')),
                             QStringLiteral("Vier") + QString(16, QLatin1Char(' ')),
                             QStringLiteral("Fünf") + QString(16, QLatin1Char(' '))};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(listing.entries[i].slot, slotOf[i]);
        EXPECT_EQ(listing.entries[i].measured, measured[i]) << i;
        EXPECT_EQ(listing.entries[i].text, texts[i]) << i;
        EXPECT_FALSE(listing.entries[i].ticked);
    }
    EXPECT_EQ(listing.entries[2].path, card.path(4)) << "the card's own spelling";
    EXPECT_EQ(listing.letter, QLatin1Char('M'));

    // Choosing the drive on the page says it.
    ScriptedPrompter prompter;
    CardListing shown;
    // Left-out files are shown as messages, but the page still lists the rest and returns Listed.
    EXPECT_EQ(CardListDialogs::ListCardFiles(QLatin1Char('m'), shown), CardDownload::ListResult::Listed);
    EXPECT_EQ(prompter.texts(), QStringList{notLoaded(card.root() + QStringLiteral("SKMW0003.MWD"))});
    EXPECT_EQ(shown.entries.size(), 4);
}

TEST_F(Download, CountBeyondTheSlotsPresentAndAnUpperCaseOrderFile)
{
    card.fill(3);
    QFile::remove(card.root() + QStringLiteral("startmmc.txt"));
    // The order file is removed and written again under an upper-case name, with a count beyond
    // the three files present. The listing takes the name as found and reports nothing missing.
    card.writeOrder(3, 5, 3, QStringLiteral("STARTMMC.TXT"));
    const Outcome<CardListing> listing = read();
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->entries.size(), 3);
    EXPECT_TRUE(listing->leftOut.isEmpty());
    EXPECT_EQ(listing->orderFilePath, card.root() + QStringLiteral("STARTMMC.TXT"));
}

TEST_F(Download, StopsWithoutCardOrOrderFileAndEmptiesTheList)
{
    CardListing listing = listed(2);
    struct Case
    {
        QChar letter;
        QString message;
        Failure::Kind kind;
    } cases[] = {
        {QLatin1Char('R'), CardDownload::kNoCardInDrive, Failure::Kind::NoCard},
        {QLatin1Char('F'), CardDownload::kNoOrderFile, Failure::Kind::Missing},
        {QLatin1Char('X'), CardDownload::kNoOrderFile, Failure::Kind::Missing},
    };
    ScriptedPrompter prompter;
    for (const Case &c : cases) {
        const Outcome<CardDownload::CardPlace> place = CardDownload::findCard(c.letter);
        ASSERT_FALSE(place);
        EXPECT_EQ(place.failure().text, c.message);
        EXPECT_EQ(place.failure().kind, c.kind);

        // The message stands beside an empty list of the drive chosen, not
        // beside the list of the card before.
        listing = listed(2);
        prompter.clear();
        EXPECT_EQ(CardListDialogs::ListCardFiles(c.letter, listing), CardDownload::ListResult::Emptied);
        EXPECT_EQ(prompter.texts(), QStringList{c.message});
        EXPECT_TRUE(listing.isEmpty());
        // The emptied listing takes on the letter of the drive chosen, not the letter of the card
        // listed before.
        EXPECT_EQ(listing.letter, c.letter);
    }
}

// The page starts on the drive of the last order while it is there, else on
// the one removable drive that holds an order file; with two such cards, or
// none, it leaves the choice to the user.
TEST_F(Download, StartDriveIsTheOrdersElseTheOneCardWithAnOrder)
{
    const QVector<TLW::Drive> drives = TLW::Drives();
    TestCard onDisk(disk());
    // An order file on a fixed disk does not make that disk a start drive.
    onDisk.fill(1); // a fixed disk with an order file is no card
    EXPECT_EQ(CardDownload::StartRoot(drives, QString()), QString());
    card.fill(1);
    EXPECT_EQ(CardDownload::StartRoot(drives, QString()), card.root());
    // A present order drive wins even without an order file, while a vanished one, as in the next
    // check, is ignored.
    EXPECT_EQ(CardDownload::StartRoot(drives, other.root()), other.root()) << "the order's drive, even empty";
    EXPECT_EQ(CardDownload::StartRoot(drives, QStringLiteral("/media/gone/")), card.root());
    other.fill(1);
    // With order files on both M and N and no order drive, no drive is chosen.
    EXPECT_EQ(CardDownload::StartRoot(drives, QString()), QString());
    EXPECT_EQ(CardDownload::StartRoot(drives, card.root()), card.root());
}

TEST_F(Download, AFixedDiskWithAnOrderFileListsLikeACard)
{
    TestCard onDisk(disk());
    onDisk.fill(2);
    const Outcome<CardListing> listing = read(QLatin1Char('F'));
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->entries.size(), 2);
}

TEST_F(Download, AShortOrderFileEmptiesTheListWithTwoMessages)
{
    CardListing listing = listed(2);
    // Ten zero bytes are too short for an order file. The reader returns Malformed, and the page
    // adds kNoCardAccess after the load message.
    card.write(QStringLiteral("startmmc.txt"), QByteArray(10, '\0'));
    const Outcome<CardListing> again = read();
    ASSERT_FALSE(again);
    EXPECT_EQ(again.failure().text, notLoaded(card.root() + QStringLiteral("startmmc.txt")));
    EXPECT_EQ(again.failure().kind, Failure::Kind::Malformed);

    ScriptedPrompter prompter;
    EXPECT_EQ(CardListDialogs::ListCardFiles(QLatin1Char('M'), listing), CardDownload::ListResult::Emptied);
    EXPECT_EQ(prompter.texts(),
              (QStringList{notLoaded(card.root() + QStringLiteral("startmmc.txt")), CardDownload::kNoCardAccess}));
    EXPECT_TRUE(listing.isEmpty());
}

TEST_F(Download, AFailedListingOfAnotherDriveEmptiesTheListForThatDrive)
{
    CardListing listing = listed(2);
    other.write(QStringLiteral("startmmc.txt"), QByteArray(10, '\0'));
    ScriptedPrompter prompter;
    EXPECT_EQ(CardListDialogs::ListCardFiles(QLatin1Char('N'), listing), CardDownload::ListResult::Emptied);
    EXPECT_EQ(prompter.texts(),
              (QStringList{notLoaded(other.root() + QStringLiteral("startmmc.txt")), CardDownload::kNoCardAccess}));
    EXPECT_TRUE(listing.isEmpty());
    // Root and letter both switch to N although the listing is emptied.
    EXPECT_EQ(listing.root, other.root());
    EXPECT_EQ(listing.letter, QLatin1Char('N'));
}

TEST_F(Download, ShownFieldsAndPreviewChecks)
{
    CardListing listing = listed(3);
    TMeasHeader h = TestCard::header(QStringLiteral("Vovazo"));
    h.setText(TMeasHeader::Text::Street, QStringLiteral("Hauptstr."));
    h.setText(TMeasHeader::Text::Remarks, QStringLiteral("Keller"));
    h.setText(TMeasHeader::Text::FirstName, QStringLiteral("Eva"));
    card.writePoint(1, h);
    // The header is written after listing, yet the fields show it, so shownFields reads the file
    // at call time. Index 0 is entry 0, which is file 1.
    const auto fields = CardDownload::shownFields(listing, 0);
    ASSERT_TRUE(fields);
    // Shown without the fill of the fixed-width fields.
    EXPECT_EQ((*fields)[0], QStringLiteral("Vovazo"));
    EXPECT_EQ((*fields)[1], QStringLiteral("15.03.2004"));
    EXPECT_EQ((*fields)[2], QStringLiteral("Eva"));
    EXPECT_EQ((*fields)[4], QStringLiteral("Hauptstr."));
    EXPECT_EQ((*fields)[9], QStringLiteral("Keller"));
    // 100 bytes are too short for a header, so entry 1 fails with the load message for file 2.
    card.write(TestCard::fileName(2), QByteArray(100, 'x'));
    const auto unreadable = CardDownload::shownFields(listing, 1);
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.failure().text, notLoaded(card.path(2)));

    using K = CardDownload::PreviewKind;
    // previewPath takes the entry index as text. An empty index gives a Refused failure with a
    // separate message for the graph and the table.
    const auto noEntry = [&](K kind) { return CardDownload::previewPath(listing, QString(), kind).failure(); };
    EXPECT_EQ(noEntry(K::Graph).text, CardDownload::kGraphNoEntry);
    EXPECT_EQ(noEntry(K::Table).text, CardDownload::kTableNoEntry);
    EXPECT_EQ(noEntry(K::Table).kind, Failure::Kind::Refused);
    // Index "0" leads to file 1, because slots start at 0 and card files at 1.
    EXPECT_EQ(*CardDownload::previewPath(listing, QStringLiteral("0"), K::Graph), card.path(1));

    TMeasHeader wrongDevice = TestCard::header(QStringLiteral("QDR"));
    wrongDevice.setDeviceCode(2);
    card.writePoint(2, wrongDevice);
    TMeasHeader wrongVersion = TestCard::header(QStringLiteral("V2"));
    wrongVersion.setVersion(2);
    card.writePoint(3, wrongVersion);
    // A wrong device code and a wrong version both give this one Malformed message, whichever
    // preview is asked for.
    const QString refused =
        QStringLiteral("Fehler: Diese Fileversion kann nicht mit diesem Programm ausgewertet werden!! --> Abbruch");
    EXPECT_EQ(CardDownload::previewPath(listing, QStringLiteral("1"), K::Table).failure().text, refused);
    EXPECT_EQ(CardDownload::previewPath(listing, QStringLiteral("2"), K::Graph).failure().text, refused);
    EXPECT_EQ(CardDownload::previewPath(listing, QStringLiteral("2"), K::Graph).failure().kind,
              Failure::Kind::Malformed);
}

// ---- storing -------------------------------------------------------------------

TEST_F(Download, StoresByteIdenticalCopiesKeepingTheirTime)
{
    CardListing listing = listed(3);
    const QByteArray one = card.writePoint(1, TestCard::header(QStringLiteral("Vovazo")), 500);
    const QDateTime old = QDateTime::fromString(QStringLiteral("2004-03-15T10:20:30"), Qt::ISODate);
    {
        QFile f(card.path(1));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The card file is given an old modification time, which the stored copy must keep.
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // Entries 0 and 2 are ticked, which are points 1 and 3.
    tick(listing, {0, 2});
    Items items = nameItem();
    items[StoreFileName::MeasDate] = true;
    // ScopedCount counts DiskSync calls only inside this scope. Exactly two are expected.
    const DiskSync::ScopedCount count;
    const auto result = store(listing, request(items));
    EXPECT_EQ(count.syncs(), 2) << "the copies once, the folder once";
    EXPECT_EQ(result.stored, 2);
    // Progress starts at 0 and then rises by one per stored file, so two files give 0, 1, 2 with a
    // total of 2.
    EXPECT_EQ(answers.progressDone, (QVector<int>{0, 1, 2}));
    EXPECT_EQ(answers.progressTotal, 2);
    EXPECT_EQ(answers.said, QStringList{CardDownload::kStored});
    // Names are the point name, "_", then the date. Point 3 has no name of its own and is stored
    // as "Punkt 3". The list is sorted by name.
    EXPECT_EQ(diskFiles(), (QStringList{QStringLiteral("Punkt 3_15.03.2004.mwd"), QStringLiteral("Vovazo_15.03.2004.mwd")}));
    EXPECT_EQ(readDisk(QStringLiteral("Vovazo_15.03.2004.mwd")), one);
    EXPECT_EQ(readDisk(QStringLiteral("Punkt 3_15.03.2004.mwd")), card.read(TestCard::fileName(3)));
    EXPECT_EQ(QFileInfo(disk() + QStringLiteral("Vovazo_15.03.2004.mwd")).lastModified(), old);
    // Storing only reads the card: its file stays byte for byte as written.
    EXPECT_EQ(card.read(TestCard::fileName(1)), one) << "the card is only read";
    EXPECT_EQ(QDir(disk()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
}

TEST_F(Download, ChecksBeforeAnythingIsStored)
{
    CardListing empty;
    CardListing listing = listed(2);
    CardListing ticked = listing;
    ticked.entries[0].ticked = true;
    // The checks run in this order: empty listing, then no name item, then nothing ticked. The
    // last case passes and gives an empty text.
    const struct { const CardListing *listing; Items items; QString text; } cases[] = {
        {&empty, nameItem(), CardDownload::kNoEntries},
        {&listing, Items{}, CardDownload::kNoNameItem},
        {&listing, nameItem(), CardDownload::kNothingTicked},
        {&ticked, nameItem(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(failureText(CardDownload::checkStore(*c.listing, c.items)), c.text);
        if (!c.text.isEmpty()) {
            // storeFiles is called only for refused cases. It must refuse before any message,
            // progress step or file.
            const auto run = CardDownload::storeFiles(*c.listing, request(c.items), answers);
            ASSERT_FALSE(run);
            EXPECT_EQ(run.failure().text, c.text);
            EXPECT_EQ(run.failure().kind, Failure::Kind::Refused);
        }
    }
    EXPECT_TRUE(answers.said.isEmpty());
    EXPECT_TRUE(answers.progressDone.isEmpty());
    EXPECT_TRUE(diskFiles().isEmpty());
}

TEST_F(Download, NoKeepsTheExistingFileAndYesReplacesIt)
{
    CardListing listing = listed(2);
    tick(listing, {0, 1});
    // Only "Punkt 1.mwd" exists beforehand, so the first run asks exactly one overwrite question.
    QFile f(disk() + QStringLiteral("Punkt 1.mwd"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    // Owner-only read and write permissions are set, so the replace below can be checked to keep
    // them as 0600.
    QFile::setPermissions(f.fileName(), QFile::ReadOwner | QFile::WriteOwner);

    // Each stored answer is used by one question in turn. false keeps the old file and counts it
    // as skipped and kept.
    answers.replace = {false};
    auto result = store(listing, request(nameItem()));
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(result.stored, 1);
    EXPECT_EQ(result.keptPaths, QStringList{disk() + QStringLiteral("Punkt 1.mwd")});
    EXPECT_EQ(readDisk(QStringLiteral("Punkt 1.mwd")), QByteArray("old"));
    EXPECT_EQ(answers.said,
              (QStringList{StoreFileName::OverwriteQuestion(disk() + QStringLiteral("Punkt 1.mwd")),
                           CardDownload::kStored}));

    answers.said.clear();
    // The second run asks twice, because "Punkt 2.mwd" was stored by the first run.
    answers.replace = {true, true};
    result = store(listing, request(nameItem()));
    EXPECT_EQ(result.stored, 2);
    EXPECT_EQ(readDisk(QStringLiteral("Punkt 1.mwd")), card.read(TestCard::fileName(1)));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(disk() + QStringLiteral("Punkt 1.mwd")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "a replaced file keeps its permissions";
    EXPECT_EQ(answers.said.last(), CardDownload::kStored);
    EXPECT_EQ(diskFiles().size(), 2) << "no temporary file left";
}

TEST_F(Download, TheSameNameTwiceInOneRunIsStoredOnce)
{
    CardListing listing = listed(3);
    tick(listing, {0, 1, 2});
    Items dateOnly{};
    dateOnly[StoreFileName::MeasDate] = true;
    // With only the date in the name, all three points map to "15.03.2004.mwd". The first is
    // stored, the other two each give a duplicate message and appear in the end message.
    const auto result = store(listing, request(dateOnly));
    EXPECT_EQ(result.stored, 1);
    const QString target = disk() + QStringLiteral("15.03.2004.mwd");
    EXPECT_EQ(result.storedPaths, QStringList{target});
    EXPECT_EQ(answers.said,
              (QStringList{CardDownload::DuplicateNameMessage(target), CardDownload::DuplicateNameMessage(target),
                           endMessage(3, {"skmw0002.mwd (Punkt 2): " + CardDownload::kReasonDuplicate,
                                          "skmw0003.mwd (Punkt 3): " + CardDownload::kReasonDuplicate})}));
    // The file kept is the first ticked point's file.
    EXPECT_EQ(readDisk(QStringLiteral("15.03.2004.mwd")), card.read(TestCard::fileName(1)));
}

TEST_F(Download, UnreadableHeaderAndRefusedNamesAreReportedAndSkipped)
{
    CardListing listing = listed(3);
    // A 100-byte file cannot be read as a header. A point named "../../etc" makes a name that is
    // refused and shown as a copy failure. Only point 3 is stored.
    card.write(TestCard::fileName(1), QByteArray(100, 'x'));
    card.writePoint(2, TestCard::header(QStringLiteral("../../etc")));
    tick(listing, {0, 1, 2});
    const auto result = store(listing, request(nameItem()));
    EXPECT_EQ(result.stored, 1);
    EXPECT_EQ(answers.said, (QStringList{notLoaded(card.path(1)), CardDownload::CopyFailedMessage(card.path(2)),
                                             endMessage(3, {"skmw0001.mwd (Punkt 1): " + CardDownload::kReasonUnreadable,
                                                            "skmw0002.mwd (Punkt 2): "
                                                                + CardDownload::kReasonNameRefused})}));
    EXPECT_EQ(diskFiles(), QStringList{QStringLiteral("Punkt 3.mwd")});
    EXPECT_EQ(CardDownload::CopyFailedMessage(QStringLiteral("/m/a.mwd")),
              QStringLiteral("Datei \"/m/a.mwd\" konnte nicht kopiert werden!"));
}

TEST_F(Download, AFolderInTheWayIsACopyFailure)
{
    CardListing listing = listed(1);
    tick(listing, {0});
    // A folder at the target name makes the copy fail, with its own reason in the end message.
    ASSERT_TRUE(QDir().mkpath(disk() + QStringLiteral("Punkt 1.mwd")));
    store(listing, request(nameItem()));
    EXPECT_EQ(answers.said,
              (QStringList{CardDownload::CopyFailedMessage(card.path(1)),
                           endMessage(1, {"skmw0001.mwd (Punkt 1): " + CardDownload::kReasonFolderInTheWay})}));
}

TEST_F(Download, StoringOverTheCardFileItselfKeepsIt)
{
    CardListing listing = listed(1);
    // A point named like its card file, stored into the card folder (without a trailing slash),
    // targets the card file itself. Answering yes leaves the file byte for byte as it was.
    TMeasHeader h = TestCard::header(QStringLiteral("skmw0001"));
    const QByteArray named = card.writePoint(1, h);
    tick(listing, {0});
    CardDownload::StoreRequest r = request(nameItem());
    r.folder = cardDir.path();
    answers.replace = {true};
    const auto result = store(listing, r);
    EXPECT_EQ(result.stored, 1);
    EXPECT_EQ(card.read(TestCard::fileName(1)), named);
    EXPECT_EQ(answers.said,
              (QStringList{StoreFileName::OverwriteQuestion(card.path(1)), CardDownload::kStored}));
}

// ---- deleting --------------------------------------------------------------------

TEST_F(Download, DeletingTwoOfFiveRewritesTheOrderFileByteForByte)
{
    CardListing listing = listed(5);
    const QByteArray order = card.read(QStringLiteral("startmmc.txt"));
    tick(listing, {1, 3});
    const auto result = CardDownload::deleteFiles(listing);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->rewritten);
    EXPECT_EQ(result->deleted, 2);
    EXPECT_FALSE(result->orderFileNotWritten || result->notDeleted || result->stop);
    EXPECT_FALSE(QFileInfo::exists(card.path(2)));
    EXPECT_FALSE(QFileInfo::exists(card.path(4)));

    const QByteArray now = card.read(QStringLiteral("startmmc.txt"));
    // The order file is 32256 bytes: a 16-byte head starting with a 16-bit little-endian count,
    // then 2015 records of 16 bytes. Deleting slots 1 and 3 of 5 sets the count to 3, moves the
    // records of slots 0, 2 and 4 up, and fills the other 2012 records with zeros.
    ASSERT_EQ(now.size(), 32256);
    QByteArray expected = order.left(16);
    LeBytes::putU16(expected, 0, 3);
    for (int slot : {0, 2, 4}) {
        expected += order.mid(16 + 16 * slot, 16);
    }
    expected += QByteArray(2012 * 16, '\0');
    EXPECT_EQ(now, expected);
    // Four files remain: the order file and the three point files that were not deleted.
    EXPECT_EQ(QDir(cardDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4) << "no temporary file left";
}

// Nothing to delete is said before the question; the question counts the
// files it deletes.
TEST_F(Download, DeleteChecksAndTheQuestionsCount)
{
    CardListing empty;
    // Each check refuses before anything is asked or deleted: an empty listing first, then one
    // with nothing ticked.
    EXPECT_EQ(failureText(CardDownload::checkTicked(empty)), CardDownload::kNoEntries);
    EXPECT_EQ(CardDownload::deleteFiles(empty).failure().text, CardDownload::kNoEntries);
    CardListing listing = listed(3);
    EXPECT_EQ(failureText(CardDownload::checkTicked(listing)), CardDownload::kNothingTicked) << "nothing ticked";
    EXPECT_EQ(CardDownload::deleteFiles(listing).failure().text, CardDownload::kNothingTicked);
    tick(listing, {0});
    EXPECT_TRUE(CardDownload::checkTicked(listing));

    // DeleteQuestion(ticked, total) uses the singular verb for one file and the plural for more.
    EXPECT_EQ(CardDownload::DeleteQuestion(1, 3), QStringLiteral("Sind Sie sicher, dass Sie die Dateien löschen möchten?\n\n"
                                                                 "Es wird 1 von 3 Dateien auf der MMC-Card gelöscht."));
    EXPECT_EQ(CardDownload::DeleteQuestion(2, 3), QStringLiteral("Sind Sie sicher, dass Sie die Dateien löschen möchten?\n\n"
                                                                 "Es werden 2 von 3 Dateien auf der MMC-Card gelöscht."));
    EXPECT_TRUE(QFileInfo::exists(card.path(1)));
}

TEST_F(Download, KeepsUnreadableSlotsAndFilesThatCouldNotBeDeleted)
{
    card.fill(5);
    // File 2 is only 20 bytes, so it is left out at listing. Entries then hold slots 0, 2, 3 and
    // 4, and ticking positions 0, 2 and 3 means slots 0, 3 and 4.
    card.write(TestCard::fileName(2), QByteArray(20, 'x')); // unreadable at listing
    CardListing listing = *read();
    ASSERT_EQ(listing.entries.size(), 4);
    const QByteArray order = card.read(QStringLiteral("startmmc.txt"));
    tick(listing, {0, 2, 3}); // slots 0, 3, 4
    // Slot 3's file becomes a folder that cannot be removed.
    ASSERT_TRUE(QFile::remove(card.path(4)));
    // Slot 3's file is replaced by a folder with contents, so deleting it fails. Slots 0 and 4 go,
    // and the rewritten order keeps slots 1, 2 and 3, with the unreadable one included.
    ASSERT_TRUE(QDir().mkpath(card.path(4) + QStringLiteral("/inside")));
    const auto result = CardDownload::deleteFiles(listing);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->deleted, 2);
    EXPECT_EQ(result->failed, 1);
    EXPECT_TRUE(result->rewritten);
    ASSERT_TRUE(result->notDeleted);
    EXPECT_EQ(result->notDeleted->text, QStringLiteral("Fehler: 1 Dateien konnten nicht von der MMC-Card gelöscht werden"));
    const QByteArray now = card.read(QStringLiteral("startmmc.txt"));
    EXPECT_EQ(LeBytes::u16(now, 0), 3);
    for (int i = 0; i < 3; ++i) {
        const int slot = QVector<int>{1, 2, 3}[i];
        EXPECT_EQ(now.mid(16 + 16 * i, 16), order.mid(16 + 16 * slot, 16)) << i;
    }
    // The record after the three kept ones is zero, so no old record stays behind.
    EXPECT_EQ(now.mid(16 + 16 * 3, 16), QByteArray(16, '\0'));
}

TEST_F(Download, NothingDeletedLeavesTheOrderFileAsItWas)
{
    CardListing listing = listed(2);
    tick(listing, {0});
    ASSERT_TRUE(QFile::remove(card.path(1)));
    ASSERT_TRUE(QDir().mkpath(card.path(1) + QStringLiteral("/inside")));
    const QByteArray order = card.read(QStringLiteral("startmmc.txt"));
    const QDateTime before = QFileInfo(card.root() + QStringLiteral("startmmc.txt")).lastModified();
    const auto result = CardDownload::deleteFiles(listing);
    ASSERT_TRUE(result);
    // When no file was deleted, the order file is not written at all; both its bytes and its
    // modification time stay the same.
    EXPECT_FALSE(result->rewritten);
    EXPECT_EQ(card.read(QStringLiteral("startmmc.txt")), order);
    EXPECT_EQ(QFileInfo(card.root() + QStringLiteral("startmmc.txt")).lastModified(), before);
    ASSERT_TRUE(result->notDeleted);
    EXPECT_EQ(result->notDeleted->text, CardDownload::DeleteFailedMessage(1));
    EXPECT_FALSE(result->orderFileNotWritten);
}

TEST_F(Download, AChangedCardIsRefusedForDeleteAndDateChange)
{
    struct Change
    {
        const char *what;
        std::function<void()> apply;
    };
    // Each change happens after listing: another order file, or a ticked point's file rewritten
    // with another header. Both must make delete and re-date refuse before touching anything.
    const Change changes[] = {
        {"another order file", [&] { card.writeOrder(4, 3); }},
        {"another file under a ticked name", [&] { card.writePoint(1, TestCard::header(QStringLiteral("Fremd"))); }},
    };
    for (const Change &c : changes) {
        CardListing listing = listed(4);
        tick(listing, {0, 2});
        c.apply();
        const QByteArray one = card.read(TestCard::fileName(1));
        const auto deleted = CardDownload::deleteFiles(listing);
        const auto dated = CardDownload::changeDate(listing, QStringLiteral("01.01.2020"));
        ASSERT_FALSE(deleted) << c.what;
        ASSERT_FALSE(dated) << c.what;
        EXPECT_EQ(deleted.failure().text, CardDownload::kCardChanged) << c.what;
        EXPECT_EQ(dated.failure().text, CardDownload::kCardChanged) << c.what;
        EXPECT_EQ(failureText(CardDownload::cardUnchanged(listing)), CardDownload::kCardChanged) << c.what;
        EXPECT_EQ(card.read(TestCard::fileName(1)), one) << c.what;
        // File 3 is ticked and still exists, which shows that nothing was deleted.
        EXPECT_TRUE(QFileInfo::exists(card.path(3))) << c.what;
    }
}

// ---- re-dating -------------------------------------------------------------------

TEST_F(Download, DateChangeWritesExactlyTenBytes)
{
    CardListing listing = listed(3);
    const QByteArray one = card.read(TestCard::fileName(1));
    const QByteArray two = card.read(TestCard::fileName(2));
    tick(listing, {0});
    const auto result = CardDownload::changeDate(listing, QStringLiteral("01.02.2025"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->changed, 1);
    EXPECT_FALSE(result->notChanged || result->stop);
    QByteArray expected = one;
    // Only the ten bytes of the date field, starting at byte 450, change; the untouched file 2
    // stays as it was.
    expected.replace(450, 10, "01.02.2025");
    EXPECT_EQ(card.read(TestCard::fileName(1)), expected);
    EXPECT_EQ(card.read(TestCard::fileName(2)), two);

    // DateBytes pads the text with spaces to ten bytes or cuts it to ten, for example "1.2.25"
    // becomes "1.2.25" and four spaces.
    EXPECT_EQ(CardDownload::DateBytes(QStringLiteral("1.2.25")), QByteArray("1.2.25    "));
    EXPECT_EQ(CardDownload::DateBytes(QStringLiteral("01.02.2025 und mehr")), QByteArray("01.02.2025"));
}

TEST_F(Download, DateChangeFailuresAreCountedInOneMessage)
{
    CardListing listing = listed(3);
    tick(listing, {0, 1, 2});
    CardListing empty;
    EXPECT_EQ(CardDownload::changeDate(empty, QStringLiteral("01.02.2025")).failure().text, CardDownload::kNoEntries);
    // Shorter than a header after listing: not written, and the file is not grown.
    card.write(TestCard::fileName(2), QByteArray(300, 'x'));
    // Entry 1 is pointed at a file that does not exist, so the two failures (gone and short) are
    // counted into one message. Writing the date must not create the missing file.
    listing.entries[1].path = card.root() + QStringLiteral("gone.mwd"); // and one that is gone
    card.write(TestCard::fileName(3), QByteArray(300, 'y'));
    const auto result = CardDownload::changeDate(listing, QStringLiteral("01.02.2025"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->changed, 1);
    EXPECT_EQ(result->failed, 2);
    ASSERT_TRUE(result->notChanged);
    EXPECT_EQ(result->notChanged->text, QStringLiteral("Fehler: Bei 2 Dateien konnte das Datum nicht geändert werden"));
    EXPECT_EQ(card.read(TestCard::fileName(3)), QByteArray(300, 'y'));
    EXPECT_FALSE(QFileInfo::exists(card.root() + QStringLiteral("gone.mwd")));
}

// ---- the folder choice --------------------------------------------------------------

TEST_F(Download, TheTargetFolderChoiceCreatesANewFolderAfterAsking)
{
    ScriptedPrompter prompter;
    const QString fresh = disk() + QStringLiteral("neu/unten");
    // Each call takes the scripted folder and then, if the folder does not exist, the scripted
    // answer to the create question. No leaves the folder uncreated and returns an empty path.
    prompter.chooseFolderAnswer(fresh);
    prompter.answer(Prompter::No);
    EXPECT_TRUE(Prompter::instance().chooseTargetFolder(QString(), disk()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fresh));

    prompter.chooseFolderAnswer(fresh);
    prompter.answer(Prompter::Yes);
    // Yes creates the whole path, including the missing parent folder "neu".
    EXPECT_EQ(Prompter::instance().chooseTargetFolder(QString(), disk()), fresh);
    EXPECT_TRUE(QFileInfo(fresh).isDir());

    QFile blocker(disk() + QStringLiteral("datei"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A plain file in the path makes folder creation fail. That gives an error message and an
    // empty result after the question.
    const QString impossible = disk() + QStringLiteral("datei/unter");
    prompter.chooseFolderAnswer(impossible);
    prompter.answer(Prompter::Yes);
    EXPECT_TRUE(Prompter::instance().chooseTargetFolder(QString(), disk()).isEmpty());

    prompter.chooseFolderAnswer(disk());
    EXPECT_EQ(Prompter::instance().chooseTargetFolder(QString(), disk()), disk()) << "an existing folder as it is";
    // Three questions and one error are shown. No question is asked for the existing disk folder.
    EXPECT_EQ(prompter.texts(),
              (QStringList{Prompter::CreateFolderQuestion(fresh), Prompter::CreateFolderQuestion(fresh),
                           Prompter::CreateFolderQuestion(impossible),
                           QStringLiteral("Fehler: Der Ordner ") + impossible
                               + QStringLiteral(" konnte nicht angelegt werden")}));
    EXPECT_EQ(Prompter::CreateFolderQuestion(QStringLiteral("/x")),
              QStringLiteral("Der Ordner /x existiert nicht. Soll er angelegt werden?"));
}

} // namespace
