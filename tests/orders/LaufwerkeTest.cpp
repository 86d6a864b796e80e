// Drive letters, drive types, the medium test and deleting card files.
#include "orders/core/Unit_Laufwerke.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// Installs a drive table over temporary folders for one test.
class Drives : public ::testing::Test
{
protected:
    // SetUp returns at the first failed ASSERT_TRUE, so the drive table is only built once both
    // temporary folders exist. E stands for a reader holding a card: its root exists and its label
    // is KARTE. F stands for a reader without a card, because its root folder is never created. G
    // stands for a fixed disk.
    void SetUp() override
    {
        ASSERT_TRUE(card.isValid() && disk.isValid());
        drives.emplace(QVector<TLW::Drive>{
            {QLatin1Char('C'), QStringLiteral("/"), QString(), TLW::TypeFixed},
            {QLatin1Char('E'), cardRoot(), QStringLiteral("KARTE"), TLW::TypeRemovable},
            {QLatin1Char('F'), card.path() + QStringLiteral("/no-card-in-reader/"), QString(), TLW::TypeRemovable},
            {QLatin1Char('G'), disk.path() + QLatin1Char('/'), QString(), TLW::TypeFixed},
        });
    }

    // Every root in the table ends in '/', so a card path is this root followed by a bare file
    // name.
    QString cardRoot() const { return card.path() + QLatin1Char('/'); }
    // Creates or overwrites a one-byte file in the card root; the QFile closes, and so writes,
    // when it leaves scope.
    void put(const QString &name) const
    {
        QFile f(cardRoot() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Lists hidden files too, so a dot-file that should have gone still shows up. The names are
    // sorted so comparisons do not depend on directory order. Folders are left out.
    QStringList cardFiles() const
    {
        QStringList names = QDir(card.path()).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }

    QTemporaryDir card;
    QTemporaryDir disk;
    // This is declared after both folders, so it is destroyed first and the previous drive table
    // is restored before the temporary folders are removed. The optional lets the table be built
    // in SetUp, once the folder paths are known.
    std::optional<TLW::ScopedDriveTable> drives;
};

// Type codes 0 to 7 map to these names by index; a code outside that range, such as -1, gets the
// last one.
TEST(DriveTypeNames, AllEightNames)
{
    const char *names[] = {"unbekannt",  "Laufwerk existiert nicht", "Wechselmedium", "Festplatte",
                           "Netzwerk",   "CD-ROM/DVD",               "RAM Disk",      "anderer Laufwerkstyp"};
    for (int type = 0; type < 8; ++type) {
        EXPECT_EQ(TLW::DriveTypeNameOf(type), QString::fromUtf8(names[type])) << type;
    }
    EXPECT_EQ(TLW::DriveTypeNameOf(-1), QStringLiteral("anderer Laufwerkstyp"));
}

// Each query takes the letter in either case and must give the same drive.
TEST_F(Drives, LettersInEitherCase)
{
    for (QChar letter : {QLatin1Char('e'), QLatin1Char('E')}) {
        EXPECT_EQ(TLW::DriveTypeName(letter), QStringLiteral("Wechselmedium"));
        EXPECT_TRUE(TLW::MediumPresent(letter));
        EXPECT_EQ(TLW::RootFolder(letter), cardRoot());
    }
    // LetterOf returns the first character of a choice-box entry as it stands, so a lower-case
    // entry gives a lower-case letter.
    EXPECT_EQ(TLW::LetterOf(QStringLiteral("e: [KARTE]")), QLatin1Char('e'));
    EXPECT_EQ(TLW::DriveTypeName(QLatin1Char('g')), QStringLiteral("Festplatte"));
    // A fixed drive whose root folder exists counts as holding a medium.
    EXPECT_TRUE(TLW::MediumPresent(QLatin1Char('g')));
}

TEST_F(Drives, ReaderWithoutCardAndMissingDrives)
{
    // F is in the table, so its type name is found even though its root folder does not exist.
    EXPECT_EQ(TLW::DriveTypeName(QLatin1Char('F')), QStringLiteral("Wechselmedium"));
    EXPECT_FALSE(TLW::MediumPresent(QLatin1Char('f')));
    // A letter missing from the table, a digit and the null character all read as a drive that
    // does not exist, with no root folder.
    for (QChar letter : {QChar(u'Q'), QChar(u'q'), QChar(u'1'), QChar()}) {
        EXPECT_EQ(TLW::DriveTypeName(letter), QStringLiteral("Laufwerk existiert nicht"));
        EXPECT_FALSE(TLW::MediumPresent(letter));
        EXPECT_TRUE(TLW::RootFolder(letter).isEmpty());
    }
    // An empty entry gives the null character, which the loop above shows is no drive.
    EXPECT_EQ(TLW::LetterOf(QString()), QChar());
}

TEST_F(Drives, ChoiceBoxEntriesStartWithTheLetter)
{
    // Each entry is the letter, a colon and, in brackets, the label. Without a label the bracket
    // holds the root with its trailing slash dropped, while "/" stays whole. Entries keep the
    // table's order.
    EXPECT_EQ(TLW::DriveEntries(), (QStringList{QStringLiteral("C: [/]"), QStringLiteral("E: [KARTE]"),
                                                QStringLiteral("F: [") + card.path() + QStringLiteral("/no-card-in-reader]"),
                                                QStringLiteral("G: [") + disk.path() + QLatin1Char(']')}));
}

TEST_F(Drives, DeletingMwdFilesLeavesTheRest)
{
    // The pattern is matched against the whole name in any case. So "SKMW0002.MWD", "satv0001.Mwd"
    // and the hidden ".hidden.mwd" go, while "skmw0003.mwd.bak" stays.
    for (const char *name : {"skmw0001.mwd", "SKMW0002.MWD", "satv0001.Mwd", "startmmc.txt", "notes.txt",
                             "skmw0003.mwd.bak", ".hidden.mwd"}) {
        put(QString::fromLatin1(name));
    }
    put(QStringLiteral("readonly.mwd"));
    // The read-only file must go as well; it is absent from the list checked below.
    QFile::setPermissions(cardRoot() + QStringLiteral("readonly.mwd"), QFile::ReadOwner | QFile::ReadUser);
    // A folder whose name matches the pattern is neither removed nor searched, so its inner file
    // stays.
    ASSERT_TRUE(QDir(card.path()).mkpath(QStringLiteral("folder.mwd")));
    QFile inner(cardRoot() + QStringLiteral("folder.mwd/inner.mwd"));
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.close();

    TLW::DeleteCardFiles(cardRoot(), QStringLiteral("*.mwd"));
    EXPECT_EQ(cardFiles(), (QStringList{QStringLiteral("notes.txt"), QStringLiteral("skmw0003.mwd.bak"),
                                        QStringLiteral("startmmc.txt")}));
    EXPECT_TRUE(QFile::exists(cardRoot() + QStringLiteral("folder.mwd/inner.mwd"))) << "folders are not entered";

    // A pattern without wildcards removes just that one name, again matched in any case.
    TLW::DeleteCardFiles(cardRoot(), QStringLiteral("STARTMMC.TXT"));
    EXPECT_EQ(cardFiles(), (QStringList{QStringLiteral("notes.txt"), QStringLiteral("skmw0003.mwd.bak")}));
    // A folder that does not exist is passed over without a failure.
    TLW::DeleteCardFiles(cardRoot() + QStringLiteral("missing/"), QStringLiteral("*.mwd")); // silent
}

TEST_F(Drives, CardNamesAreFoundInAnyCase)
{
    for (const char *name : {"SATV0003.MWD", "satv0007.mwd", "satv.txt", "catv0001.mwd", "SKMW0001.MWD"}) {
        put(QString::fromLatin1(name));
    }
    ASSERT_TRUE(QDir(card.path()).mkpath(QStringLiteral("satv0009.mwd")));
    // "satv*.mwd" counts SATV0003.MWD and satv0007.mwd, giving 2; the folder satv0009.mwd and
    // satv.txt do not count. "*.mwd" adds catv0001.mwd and SKMW0001.MWD, giving 4.
    EXPECT_EQ(TLW::CountCardFiles(cardRoot(), QStringLiteral("satv*.mwd")), 2);
    EXPECT_EQ(TLW::CountCardFiles(cardRoot(), QStringLiteral("*.mwd")), 4);
    // The path returned uses the name as it is on disk, whatever case was asked for. The folder
    // may be given with or without its trailing slash.
    EXPECT_EQ(TLW::FindCardFile(cardRoot(), QStringLiteral("skmw0001.mwd")), cardRoot() + QStringLiteral("SKMW0001.MWD"));
    EXPECT_EQ(TLW::FindCardFile(card.path(), QStringLiteral("satv0007.mwd")), cardRoot() + QStringLiteral("satv0007.mwd"));
    EXPECT_TRUE(TLW::FindCardFile(cardRoot(), QStringLiteral("skmw0002.mwd")).isEmpty());
    EXPECT_TRUE(TLW::FindCardFile(cardRoot(), QStringLiteral("satv0009.mwd")).isEmpty()) << "a folder is no file";
    // A name that steps out of the folder finds nothing.
    EXPECT_TRUE(TLW::FindCardFile(cardRoot(), QStringLiteral("../x")).isEmpty());
}

TEST(DriveTable, MountsGetLettersAndTypes)
{
    // Lines in the mount-table form: device, mount point, type, options. The pseudo file systems,
    // the tmpfs mounts of /dev/shm and /run, and the container overlay get no drive. The repeated
    // /home line yields one drive. The escaped "\040" becomes a blank in "/mnt/my disk".
    const QString mounts = QStringLiteral(
        "overlay / overlay rw,relatime 0 0\n"
        "proc /proc proc rw 0 0\n"
        "sysfs /sys sysfs ro 0 0\n"
        "cgroup /sys/fs/cgroup cgroup2 ro 0 0\n"
        "tmpfs /dev/shm tmpfs rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/sdc1 /mnt/stick vfat rw 0 0\n"
        "/dev/sdb1 /media/user/CARD vfat rw 0 0\n"
        "server:/export /mnt/net nfs4 rw 0 0\n"
        "/dev/sr0 /mnt/cd iso9660 ro 0 0\n"
        "tmpfs /mnt/ram tmpfs rw 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n"
        "/dev/sda3 /mnt/my\\040disk ext4 rw 0 0\n"
        "overlay /var/lib/docker/overlay2/abc/merged overlay rw 0 0\n"
        "/dev/sda1 /etc/hosts ext4 rw 0 0\n"
        "/dev/sdd1 /run/media/user/STICK exfat rw 0 0\n"
        "/dev/sda4 /home ext4 rw 0 0\n");
    TLW::MountProbe probe;
    // /dev/sdc1 is the only device the probe marks removable; the card and the stick under /media
    // and /run/media are removable in the result as well.
    probe.isRemovableDevice = [](const QString &dev) { return dev == QLatin1String("/dev/sdc1"); };
    // /etc/hosts is a mounted file, not a folder, so it gets no drive.
    probe.isFolder = [](const QString &path) { return path != QLatin1String("/etc/hosts"); };
    // Only /dev/sdb1 has a label, and it becomes the label of drive E.
    probe.labelOf = [](const QString &dev) { return dev == QLatin1String("/dev/sdb1") ? QStringLiteral("CARD") : QString(); };

    // Letters by mount point; the removable drives lead the list.
    const QVector<TLW::Drive> expected = {
        {QLatin1Char('E'), QStringLiteral("/media/user/CARD/"), QStringLiteral("CARD"), TLW::TypeRemovable},
        {QLatin1Char('J'), QStringLiteral("/mnt/stick/"), QString(), TLW::TypeRemovable},
        {QLatin1Char('K'), QStringLiteral("/run/media/user/STICK/"), QString(), TLW::TypeRemovable},
        {QLatin1Char('C'), QStringLiteral("/"), QString(), TLW::TypeFixed},
        {QLatin1Char('D'), QStringLiteral("/home/"), QString(), TLW::TypeFixed},
        {QLatin1Char('F'), QStringLiteral("/mnt/cd/"), QString(), TLW::TypeCdRom},
        {QLatin1Char('G'), QStringLiteral("/mnt/my disk/"), QString(), TLW::TypeFixed},
        {QLatin1Char('H'), QStringLiteral("/mnt/net/"), QString(), TLW::TypeRemote},
        {QLatin1Char('I'), QStringLiteral("/mnt/ram/"), QString(), TLW::TypeRamDisk},
    };
    // Sorted by mount point, "/", "/home", "/media/user/CARD", "/mnt/cd", "/mnt/my disk",
    // "/mnt/net", "/mnt/ram", "/mnt/stick" and "/run/media/user/STICK" take C to K in turn. The
    // types come from the file system: nfs4 is remote, iso9660 is a CD, and tmpfs on /mnt/ram is a
    // RAM disk.
    EXPECT_EQ(TLW::DrivesFromMounts(mounts, probe), expected);
}

// The letters of one run, as a list of "letter root" texts in list order.
QStringList lettersOf(const QVector<TLW::Drive> &drives)
{
    QStringList out;
    for (const TLW::Drive &d : drives) {
        // One text per drive, so a wrong letter and a wrong order both show in the comparison.
        out << QString(d.letter) + QLatin1Char(' ') + d.root;
    }
    return out;
}

// A folder written two ways in the table is one folder: one drive, the later
// line's mount, as for any folder mounted twice.
TEST(DriveTable, OneFolderWrittenTwoWaysIsOneDrive)
{
    // "/mnt/a" and "/mnt/a/" are one folder, so the later line's removable device wins and its
    // drive moves to the front. "//mnt//b/./" is cleaned to "/mnt/b/". The sorted folders "/",
    // "/mnt/a" and "/mnt/b" take C, D and E.
    const QString mounts = QStringLiteral("/dev/sda1 / ext4 rw 0 0\n"
                                          "/dev/sdb1 /mnt/a ext4 rw 0 0\n"
                                          "/dev/sdc1 /mnt/a/ vfat rw 0 0\n"
                                          "/dev/sdd1 //mnt//b/./ ext4 rw 0 0\n");
    TLW::MountProbe probe;
    probe.isRemovableDevice = [](const QString &dev) { return dev == QLatin1String("/dev/sdc1"); };
    probe.isFolder = [](const QString &) { return true; };
    EXPECT_EQ(lettersOf(TLW::DrivesFromMounts(mounts, probe)),
              (QStringList{QStringLiteral("D /mnt/a/"), QStringLiteral("C /"), QStringLiteral("E /mnt/b/")}));
}

TEST(DriveTable, LettersStayWithTheirMountsForTheWholeRun)
{
    TLW::MountProbe probe;
    probe.isFolder = [](const QString &) { return true; };
    const QString root = QStringLiteral("/dev/sda1 / ext4 rw 0 0\n");
    const QString home = QStringLiteral("/dev/sda2 /home ext4 rw 0 0\n");
    const QString card = QStringLiteral("/dev/sdb1 /media/user/CARD vfat rw 0 0\n");
    const QString stick = QStringLiteral("/dev/sdc1 /media/user/STICK vfat rw 0 0\n");
    const QString backup = QStringLiteral("/dev/sdd1 /mnt/backup ext4 rw 0 0\n");
    const QString archive = QStringLiteral("/dev/sde1 /mnt/archive ext4 rw 0 0\n");

    // The book carries letters from one call to the next, and every step below reads its mounts
    // with the same book. Without one, as in the last check, the same five mounts sort to "/",
    // "/home", "/media/user/STICK", "/mnt/archive" and "/mnt/backup", giving C to G afresh.
    TLW::LetterBook book;
    const struct {
        const char *what;
        QString mounts;
        QStringList drives;
    } steps[] = {
        {"at start, by mount point", root + home + card + backup,
         {"E /media/user/CARD/", "C /", "D /home/", "F /mnt/backup/"}},
        {"the card is taken out: a gap, no letter moves", root + home + backup,
         {"C /", "D /home/", "F /mnt/backup/"}},
        {"a stick comes: a letter never given", root + home + backup + stick,
         {"G /media/user/STICK/", "C /", "D /home/", "F /mnt/backup/"}},
        {"a disk sorting before the others comes: a letter never given", root + home + backup + stick + archive,
         {"G /media/user/STICK/", "C /", "D /home/", "F /mnt/backup/", "H /mnt/archive/"}},
        {"the card comes back under its old letter", root + home + backup + stick + archive + card,
         {"E /media/user/CARD/", "G /media/user/STICK/", "C /", "D /home/", "F /mnt/backup/", "H /mnt/archive/"}},
    };
    // Step one sorts "/", "/home", "/media/user/CARD" and "/mnt/backup" to C, D, E and F. The
    // stick then gets G. The archive sorts before the backup but still gets H, because F stays
    // with the backup. E stays free for the card while it is away.
    for (const auto &step : steps) {
        EXPECT_EQ(lettersOf(TLW::DrivesFromMounts(step.mounts, probe, &book)), step.drives) << step.what;
    }
    // Without a book the letters are given afresh.
    EXPECT_EQ(lettersOf(TLW::DrivesFromMounts(root + home + backup + stick + archive, probe)),
              (QStringList{"E /media/user/STICK/", "C /", "D /home/", "F /mnt/archive/", "G /mnt/backup/"}));
}

TEST(DriveTable, WhenAllLettersWereGivenGoneMountsGiveTheirsUp)
{
    TLW::MountProbe probe;
    probe.isFolder = [](const QString &) { return true; };
    QString mounts = QStringLiteral("/dev/sda1 / ext4 rw 0 0\n");
    // Root plus 23 mounts, /mnt/d00 to /mnt/d22. The two-digit numbers keep the sort order equal
    // to the number order.
    for (int i = 0; i < 23; ++i) {
        mounts += QStringLiteral("/dev/x%1 /mnt/d%2 ext4 rw 0 0\n").arg(i).arg(i, 2, 10, QLatin1Char('0'));
    }
    TLW::LetterBook book;
    // Adding /mnt/zz makes 25 folders for the 24 letters C to Z. "/" is C, d00 to d22 are D to Z,
    // and zz, last in sort order, gets none.
    QVector<TLW::Drive> drives = TLW::DrivesFromMounts(mounts + QStringLiteral("/dev/y /mnt/zz ext4 rw 0 0\n"),
                                                       probe, &book);
    ASSERT_EQ(drives.size(), 24) << "C to Z, the 25th mount has no letter";
    EXPECT_EQ(drives.last().letter, QLatin1Char('Z'));
    EXPECT_EQ(drives.last().root, QStringLiteral("/mnt/d22/"));

    // /mnt/d05 (letter I) goes; /mnt/zz finally gets a letter: the free one.
    mounts.remove(QStringLiteral("/dev/x5 /mnt/d05 ext4 rw 0 0\n"));
    // d05 held I (D plus five). With it gone, the book has a free letter, and zz takes it even
    // though zz sorts last.
    drives = TLW::DrivesFromMounts(mounts + QStringLiteral("/dev/y /mnt/zz ext4 rw 0 0\n"), probe, &book);
    ASSERT_EQ(drives.size(), 24);
    const auto zz = std::find_if(drives.cbegin(), drives.cend(),
                                 [](const TLW::Drive &d) { return d.root == QLatin1String("/mnt/zz/"); });
    ASSERT_NE(zz, drives.cend());
    EXPECT_EQ(zz->letter, QLatin1Char('I'));
}

TEST(DriveTable, TheSystemsRootIsDriveC)
{
    // nullopt installs the table read from the system's own mounts for the life of this object.
    const TLW::ScopedDriveTable system(std::nullopt);
    const QVector<TLW::Drive> drives = TLW::Drives();
    ASSERT_FALSE(drives.isEmpty());
    EXPECT_EQ(TLW::RootFolder(QLatin1Char('C')), QStringLiteral("/"));
    // Reading the same mounts twice must give equal tables.
    EXPECT_EQ(TLW::Drives(), drives) << "the same mounts give the same letters";
    EXPECT_TRUE(TLW::MediumPresent(QLatin1Char('c')));
    EXPECT_NE(TLW::DriveTypeName(QLatin1Char('C')), QStringLiteral("Laufwerk existiert nicht"));
}

} // namespace
