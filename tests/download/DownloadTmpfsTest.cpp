// The download against real file systems: a target disk that fills up, a card
// that goes away while storing, a card that is write-protected, and what has
// reached a real device (a loop device read past the page cache) when a run
// is done. Needs root to mount; skipped, saying why, otherwise.
#include "download/core/CardDownload.h"

#include "orders/core/Unit_Laufwerke.h"
#include "support/LoopCard.h"
#include "support/StoreAnswers.h"
#include "support/TestCard.h"
#include "support/TmpfsCard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/mount.h>
#include <unistd.h>

namespace {

class RealMounts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both temporary folders must exist; drive M: starts as the plain card folder, and the
        // tests that mount tmpfs or a loop device repoint it.
        ASSERT_TRUE(cardDir.isValid() && diskDir.isValid());
        useCardDrive(card.root());
    }

    // The card folder and the target disk: plain temporary folders, or
    // tmpfs mounts where a test needs a real file system's limits.
    QString disk() const { return diskMount.mounted() ? diskMount.root() : diskDir.path() + QLatin1Char('/'); }
    void useCardMount()
    {
        // Call this only after cardMount.mount succeeded, since both the test card and drive M:
        // move to the mount's root.
        card = TestCard(cardMount.root());
        useCardDrive(cardMount.root());
    }
    // The card folder as drive M:.
    void useCardDrive(const QString &root)
    {
        driveTable.reset();
        // The single drive is M:, removable, labelled "MMC" and rooted at the given folder, which
        // is how findCard('M') in listM reaches it.
        driveTable.emplace(QVector<TLW::Drive>{{QLatin1Char('M'), root, QStringLiteral("MMC"), TLW::TypeRemovable}});
    }
    CardDownload::StoreRequest request() const
    {
        CardDownload::StoreRequest r;
        // Only the measuring-point name is asked for, so stored copies are named "Punkt N.mwd".
        r.items[StoreFileName::MeasPointName] = true;
        r.folder = disk();
        return r;
    }
    // The card in drive M: as read now.
    static CardListing listM()
    {
        // A failure here is recorded as a non-fatal expectation and yields an empty listing, so
        // the caller's size assertion reports it rather than this helper aborting.
        const Outcome<CardDownload::CardPlace> place = CardDownload::findCard(QLatin1Char('M'));
        EXPECT_TRUE(place);
        Outcome<CardListing> listing = place ? CardDownload::readCard(*place) : Outcome<CardListing>(place.failure());
        EXPECT_TRUE(listing);
        return listing ? std::move(listing).value() : CardListing();
    }
    CardDownload::StoreResult store(const CardListing &listing, const CardDownload::StoreRequest &r)
    {
        // StoreAnswers gives the scripted replies (replace, hook) and records every message shown
        // in said.
        return answers.store(listing, r);
    }
    QByteArray readFile(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList diskFiles() const
    {
        // Hidden files are included so that a leftover temporary copy would appear in the listing.
        return QDir(disk()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir cardDir, diskDir;
    TmpfsCard cardMount, diskMount;
    // This is declared after cardDir, so cardDir is already constructed when its path is read
    // here.
    TestCard card{cardDir.path() + QLatin1Char('/')};
    // This receives the reason a mount was refused, and GTEST_SKIP prints it.
    QString why;
    StoreAnswers answers;
    // Held in an optional so useCardDrive can drop the current table and install another one.
    std::optional<TLW::ScopedDriveTable> driveTable;
};

TEST_F(RealMounts, ATargetDiskThatFillsUpStopsTheRunCleanly)
{
    if (!diskMount.mount("256k", &why)) {
        GTEST_SKIP() << why.toStdString();
    }
    const int values = 2000; // 16 512 bytes: five pages of the tmpfs
    for (int i = 1; i <= 5; ++i) {
        card.writePoint(i, TestCard::header(QStringLiteral("Punkt %1").arg(i), 0x80, values), values);
    }
    // Five measuring points of 2000 values each are written, plus an order file.
    card.writeOrder(5);
    CardListing listing = listM();
    ASSERT_EQ(listing.entries.size(), 5);
    for (TCardFileEntry &e : listing.entries) {
        e.ticked = true;
    }
    // A "Punkt 3.mwd" already on the disk makes the third copy ask about overwriting.
    const QString old = disk() + QStringLiteral("Punkt 3.mwd");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Fill the disk, then free room for two copies and a little more.
    {
        QFile filler(disk() + QStringLiteral("filler"));
        // Unbuffered makes each page reach tmpfs at once, so the loop ends on the first short
        // write, when the disk is full.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size()) {
        }
        filler.close();
        // Freeing 12 pages (49152 bytes) leaves room for two five-page copies (40960 bytes) plus
        // two pages, so the third, replacing copy fails; qMax guards a filler smaller than 12
        // pages.
        ASSERT_TRUE(filler.resize(qMax<qint64>(0, filler.size() - 12 * 4096)));
    }

    answers.replace = {true}; // replace "Punkt 3.mwd": that copy runs out of room
    const auto result = store(listing, request());
    // Points 1 and 2 are stored, and point 3 stops the run as out of space, not as a hard stop;
    // the summary lists 3 as no space and 4 and 5 as not tried.
    EXPECT_EQ(result.stored, 2);
    EXPECT_TRUE(result.stoppedNoSpace);
    EXPECT_FALSE(result.stop);
    EXPECT_EQ(answers.said,
              (QStringList{StoreFileName::OverwriteQuestion(old), CardDownload::CopyFailedMessage(card.path(3)),
                           CardDownload::StoreFailedMessage(3, 5) + QStringLiteral(":\n\nskmw0003.mwd (Punkt 3): ")
                               + CardDownload::kReasonNoSpace + QStringLiteral("\nskmw0004.mwd (Punkt 4): ")
                               + CardDownload::kReasonNotTried + QStringLiteral("\nskmw0005.mwd (Punkt 5): ")
                               + CardDownload::kReasonNotTried}));
    EXPECT_EQ(readFile(disk() + QStringLiteral("Punkt 1.mwd")), card.read(TestCard::fileName(1)));
    EXPECT_EQ(readFile(disk() + QStringLiteral("Punkt 2.mwd")), card.read(TestCard::fileName(2)));
    EXPECT_EQ(readFile(old), QByteArray("old")) << "a failed replacement keeps the old file";
    EXPECT_EQ(diskFiles(), (QStringList{QStringLiteral("Punkt 1.mwd"), QStringLiteral("Punkt 2.mwd"),
                                  QStringLiteral("Punkt 3.mwd"), QStringLiteral("filler")}))
        << "no partial or temporary file";
}

TEST_F(RealMounts, ACardRemovedWhileStoringStopsWithOneMessage)
{
    if (!cardMount.mount("1m", &why)) {
        GTEST_SKIP() << why.toStdString();
    }
    useCardMount();
    // Four points are on the tmpfs card.
    card.fill(4);
    CardListing listing = listM();
    ASSERT_EQ(listing.entries.size(), 4);
    for (TCardFileEntry &e : listing.entries) {
        e.ticked = true;
    }
    const QString existing = disk() + QStringLiteral("Punkt 2.mwd");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // The card is pulled while the question about "Punkt 2.mwd" is open.
    answers.hook = [&] { EXPECT_TRUE(cardMount.unmount()); };
    // "No" keeps the old "Punkt 2.mwd", and the next copy then finds the card gone.
    answers.replace = {false};
    const auto result = store(listing, request());
    ASSERT_TRUE(result.stop);
    EXPECT_EQ(result.stop->kind, Failure::Kind::NoCard);
    // Only point 1 was copied before the unmount, so the disk holds that copy and the old point 2
    // file.
    EXPECT_EQ(result.stored, 1);
    // Losing the card gives one message after the question, not one per remaining file.
    EXPECT_EQ(answers.said, (QStringList{StoreFileName::OverwriteQuestion(existing), CardDownload::kNoCardAccess}));
    EXPECT_EQ(readFile(existing), QByteArray("old"));
    EXPECT_EQ(diskFiles().size(), 2);
}

TEST_F(RealMounts, AWriteProtectedCardKeepsItsFiles)
{
    if (!cardMount.mount("1m", &why)) {
        GTEST_SKIP() << why.toStdString();
    }
    useCardMount();
    card.fill(3);
    CardListing listing = listM();
    ASSERT_EQ(listing.entries.size(), 3);
    // The first and third files are ticked; both should fail on a read-only card.
    listing.entries[0].ticked = true;
    listing.entries[2].ticked = true;
    QVector<QByteArray> before;
    // Snapshot every card file's bytes so any change made despite write protection shows up.
    for (const QString &name : QDir(cardMount.path()).entryList(QDir::Files, QDir::Name)) {
        before << card.read(name);
    }
    // This remounts the tmpfs read-only in place through mount(2); if that is refused, the test is
    // skipped instead of failing.
    if (::mount(nullptr, QFile::encodeName(cardMount.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr)
        != 0) {
        GTEST_SKIP() << "remounting read-only refused: " << std::strerror(errno);
    }

    // Both ticked deletions fail and the order file is not rewritten, yet the call succeeds and
    // gives a single message counting two failures.
    const auto deleted = CardDownload::deleteFiles(listing);
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->deleted, 0);
    EXPECT_EQ(deleted->failed, 2);
    EXPECT_FALSE(deleted->rewritten);
    ASSERT_TRUE(deleted->notDeleted);
    EXPECT_EQ(deleted->notDeleted->text, CardDownload::DeleteFailedMessage(2));
    EXPECT_FALSE(deleted->orderFileNotWritten || deleted->stop);
    // Re-dating fails for the same two files, again with one message counting them.
    const auto dated = CardDownload::changeDate(listing, QStringLiteral("01.01.2030"));
    ASSERT_TRUE(dated);
    EXPECT_EQ(dated->failed, 2);
    ASSERT_TRUE(dated->notChanged);
    EXPECT_EQ(dated->notChanged->text, CardDownload::DateFailedMessage(2));
    QVector<QByteArray> after;
    for (const QString &name : QDir(cardMount.path()).entryList(QDir::Files, QDir::Name)) {
        after << card.read(name);
    }
    EXPECT_EQ(after, before);
}

// Stored copies are on the disk's device when the run is done: the card's
// files may be deleted next.
TEST_F(RealMounts, StoredCopiesAreOnTheDeviceWhenTheRunIsDone)
{
    LoopCard target;
    if (!target.mount(2048, &why)) {
        GTEST_SKIP() << why.toStdString();
    }
    card.fill(3);
    CardListing listing = listM();
    for (TCardFileEntry &e : listing.entries) {
        e.ticked = true;
    }
    CardDownload::StoreRequest r = request();
    // The copies go to the loop-mounted folder rather than to disk().
    r.folder = target.path();
    ASSERT_EQ(store(listing, r).stored, 3);
    EXPECT_EQ(answers.said, QStringList{CardDownload::kStored});
    for (int i = 1; i <= 3; ++i) {
        const QString name = QStringLiteral("Punkt %1.mwd").arg(i);
        // onDevice reads the device past the page cache, so this shows the copy really reached the
        // device and did not sit only in memory.
        EXPECT_EQ(target.onDevice(name), std::optional<QByteArray>(card.read(TestCard::fileName(i)))) << i;
    }
}

// Deleting and re-dating on the card are on its device when they are done.
TEST_F(RealMounts, DeleteAndDateChangeAreOnTheCardsDevice)
{
    LoopCard loop;
    if (!loop.mount(2048, &why)) {
        GTEST_SKIP() << why.toStdString();
    }
    card = TestCard(loop.root());
    // The card itself now lives on the loop device, and drive M: points there.
    useCardDrive(loop.root());
    card.fill(3);
    ::sync(); // the card as the meter left it
    CardListing listing = listM();
    listing.entries[0].ticked = true;
    const auto deleted = CardDownload::deleteFiles(listing);
    ASSERT_TRUE(deleted && deleted->rewritten);
    // Only files 2 and 3 and startmmc.txt remain on the device after deleting file 1.
    EXPECT_EQ(loop.filesOnDevice().keys(),
              (QStringList{TestCard::fileName(2), TestCard::fileName(3), QStringLiteral("startmmc.txt")}));
    // The rewritten startmmc.txt on the device matches what the mount shows, so the rewrite has
    // been flushed.
    EXPECT_EQ(loop.onDevice(QStringLiteral("startmmc.txt")), loop.mounted(QStringLiteral("startmmc.txt")));

    listing = listM();
    listing.entries[1].ticked = true;
    const auto redated = CardDownload::changeDate(listing, QStringLiteral("01.02.2025"));
    ASSERT_TRUE(redated);
    ASSERT_EQ(redated->changed, 1);
    const std::optional<QByteArray> dated = loop.onDevice(TestCard::fileName(3));
    ASSERT_TRUE(dated);
    // The ten bytes at offset 450 of the re-dated file must hold the new date text on the device.
    EXPECT_EQ(dated->mid(450, 10), QByteArray("01.02.2025"));
    EXPECT_EQ(*dated, loop.mounted(TestCard::fileName(3)));
}

} // namespace
