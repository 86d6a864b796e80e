/*
 * Maps the mounts in /proc/self/mounts to drive letters, and answers letter queries, card file
 * listings and deletions from that table. Every letter lookup goes through Drives(). Drives()
 * returns the installed table g_table (set through exchangeDriveTable and ScopedDriveTable) when
 * there is one, and otherwise parses the mount table afresh on each call. Parsing runs in
 * DrivesFromMounts: it filters out pseudo and system mounts, classifies each remaining mount
 * through a MountProbe, and takes letters from the LetterBook g_book, so letters given on an
 * earlier call carry over to later ones. Two mutexes guard the two shared globals separately.
 */
#include "orders/core/Unit_Laufwerke.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <optional>

#include <sys/statvfs.h>

namespace {

// Guards g_table; it is held only while the table is checked, copied or swapped, never during
// parsing.
QMutex g_tableMutex;
// An installed drive table; nullopt means Drives() reads the system mounts.
std::optional<QVector<TLW::Drive>> g_table;
// The letters of this run's mounts (guarded by g_bookMutex).
QMutex g_bookMutex;
// Lives across Drives() calls, so a mount point keeps the letter it first got. It loses it only
// when that letter is handed to another mount after all 23 are taken.
TLW::LetterBook g_book;

// File systems that are no drives: kernel interfaces and container plumbing.
const QSet<QString> &pseudoFileSystems()
{
    // Built once on first use and compared exactly against the third field of a mount line.
    static const QSet<QString> names = {
        QStringLiteral("proc"),       QStringLiteral("sysfs"),      QStringLiteral("cgroup"),
        QStringLiteral("cgroup2"),    QStringLiteral("devpts"),     QStringLiteral("devtmpfs"),
        QStringLiteral("mqueue"),     QStringLiteral("debugfs"),    QStringLiteral("tracefs"),
        QStringLiteral("securityfs"), QStringLiteral("pstore"),     QStringLiteral("bpf"),
        QStringLiteral("configfs"),   QStringLiteral("fusectl"),    QStringLiteral("hugetlbfs"),
        QStringLiteral("autofs"),     QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),
        QStringLiteral("rpc_pipefs"), QStringLiteral("nsfs"),       QStringLiteral("squashfs"),
        QStringLiteral("selinuxfs"),  QStringLiteral("nfsd"),       QStringLiteral("overlay"),
        QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("fuse.portal"), QStringLiteral("shm"),
    };
    return names;
}

bool isBelow(const QString &path, const QString &folder)
{
    // The added slash keeps "/mediax" from counting as below "/media".
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

bool isMediaMount(const QString &mountPoint)
{
    return isBelow(mountPoint, QStringLiteral("/media")) || isBelow(mountPoint, QStringLiteral("/run/media"));
}

// Mount points that belong to the system or to a container runtime.
bool isSystemMountPoint(const QString &mountPoint)
{
    // Checked first because "/run" is listed below as a system folder, and removable media under
    // /run/media must stay drives.
    if (isBelow(mountPoint, QStringLiteral("/run/media"))) {
        return false;
    }
    for (const char *folder : {"/proc", "/sys", "/dev", "/run", "/snap", "/var/lib/docker", "/var/lib/containers"}) {
        if (isBelow(mountPoint, QLatin1String(folder))) {
            return true;
        }
    }
    return false;
}

int driveTypeOf(const QString &device, const QString &mountPoint, const QString &fsType,
                const TLW::MountProbe &probe)
{
    // The order of the tests decides ties: an optical or network file system wins over a /media
    // mount point, and a tmpfs under /media counts as removable.
    if (fsType == QLatin1String("iso9660") || fsType == QLatin1String("udf")) {
        return TLW::TypeCdRom;
    }
    static const QSet<QString> remote = {QStringLiteral("nfs"),  QStringLiteral("nfs4"), QStringLiteral("cifs"),
                                         QStringLiteral("smb3"), QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs")};
    if (remote.contains(fsType)) {
        return TLW::TypeRemote;
    }
    // A probe without isRemovableDevice leaves only the mount point to decide.
    if (isMediaMount(mountPoint) || (probe.isRemovableDevice && probe.isRemovableDevice(device))) {
        return TLW::TypeRemovable;
    }
    if (fsType == QLatin1String("tmpfs") || fsType == QLatin1String("ramfs")) {
        return TLW::TypeRamDisk;
    }
    return TLW::TypeFixed;
}

// The octal escapes of the mount table (\040 for a blank, ...).
QString unescapeMountField(const QString &field)
{
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Needs three characters after the backslash: "\040" becomes code 32, a blank. A backslash
        // followed by non-octal characters is copied as it stands.
        if (field[i] == QLatin1Char('\\') && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// A card pattern ("satv*.mwd") as an expression, made once per listing: a
// folder of a few thousand files must not compile it for every name.
QRegularExpression cardPattern(const QString &pattern)
{
    // wildcardToRegularExpression anchors the whole name, so "satv*.mwd" matches "SATV0001.MWD"
    // but not "old_satv1.mwd".
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                              QRegularExpression::CaseInsensitiveOption);
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

std::optional<TLW::Drive> findDrive(QChar letter)
{
    const QChar upper = letter.toUpper();
    for (const TLW::Drive &d : TLW::Drives()) {
        if (d.letter == upper) {
            return d;
        }
    }
    return std::nullopt;
}

QString blockDeviceName(const QString &device)
{
    // Resolves links such as those under /dev/disk to the real node, e.g. "sda1". A device that
    // cannot be resolved keeps its own last path part.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return QFileInfo(canonical.isEmpty() ? device : canonical).fileName();
}

bool systemRemovable(const QString &device)
{
    if (!device.startsWith(QLatin1String("/dev/"))) {
        return false;
    }
    const QString name = blockDeviceName(device);
    if (name.isEmpty()) {
        return false;
    }
    // Memory cards in a built-in slot.
    if (name.startsWith(QLatin1String("mmcblk"))) {
        return true;
    }
    // /sys/class/block/<name> is a link; for a partition, its canonical form lies inside the
    // disk's folder, e.g. .../block/sda/sda1.
    const QString sysPath = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (sysPath.isEmpty()) {
        return false;
    }
    // A partition has no "removable" of its own; its disk is the folder above.
    for (const QString &candidate : {sysPath + QStringLiteral("/removable"),
                                     QFileInfo(sysPath).path() + QStringLiteral("/removable")}) {
        // The first file that opens decides: "1" means removable, anything else not.
        QFile f(candidate);
        if (f.open(QIODevice::ReadOnly)) {
            return f.readAll().trimmed() == "1";
        }
    }
    return false;
}

QString systemLabel(const QString &device)
{
    if (!device.startsWith(QLatin1String("/dev/"))) {
        return QString();
    }
    const QString target = QFileInfo(device).canonicalFilePath();
    const QDir byLabel(QStringLiteral("/dev/disk/by-label"));
    for (const QFileInfo &link : byLabel.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        // Each by-label link is resolved and compared with the device's real node; a device that
        // cannot be resolved matches none.
        if (!target.isEmpty() && link.canonicalFilePath() == target) {
            // udev writes blanks and other odd characters as \xNN.
            QString label = link.fileName();
            static const QRegularExpression hex(QStringLiteral("\\\\x([0-9a-fA-F]{2})"));
            QRegularExpressionMatch m;
            // Example: "MY\x20CARD" becomes "MY CARD"; each pass replaces the first remaining
            // escape.
            while ((m = hex.match(label)).hasMatch()) {
                label.replace(m.capturedStart(), m.capturedLength(), QChar(m.captured(1).toInt(nullptr, 16)));
            }
            return label;
        }
    }
    return QString();
}

} // namespace

QString TLW::DriveTypeNameOf(int type)
{
    switch (type) {
    case TypeUnknown: return QStringLiteral("unbekannt");
    case TypeNoRootDir: return QStringLiteral("Laufwerk existiert nicht");
    case TypeRemovable: return QStringLiteral("Wechselmedium");
    case TypeFixed: return QStringLiteral("Festplatte");
    case TypeRemote: return QStringLiteral("Netzwerk");
    case TypeCdRom: return QStringLiteral("CD-ROM/DVD");
    case TypeRamDisk: return QStringLiteral("RAM Disk");
    default: return QStringLiteral("anderer Laufwerkstyp");
    }
}

QString TLW::DriveTypeName(QChar letter)
{
    const std::optional<Drive> drive = findDrive(letter);
    // A letter with no drive gets TypeNoRootDir, hence "Laufwerk existiert nicht".
    return DriveTypeNameOf(drive ? drive->type : TypeNoRootDir);
}

bool TLW::MediumPresent(QChar letter)
{
    const std::optional<Drive> drive = findDrive(letter);
    // A root that no longer exists as a folder counts as no medium.
    if (!drive || drive->root.isEmpty() || !QFileInfo(drive->root).isDir()) {
        return false;
    }
    // statvfs directly: QStorageInfo reads the whole mount table for it.
    struct statvfs info;
    if (::statvfs(QFile::encodeName(drive->root).constData(), &info) != 0) {
        return false;
    }
    // A medium is reported only when statvfs gives both a positive block count and a positive
    // block size.
    return info.f_blocks > 0 && info.f_frsize > 0;
}

void TLW::DeleteCardFiles(const QString &folder, const QString &pattern)
{
    const QRegularExpression re = cardPattern(pattern);
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // Only names matching the anchored, case-insensitive pattern are removed; directories are
        // skipped even if they match.
        if (entry.isDir() || !re.match(entry.fileName()).hasMatch()) {
            continue;
        }
        const QString path = entry.filePath();
        if (!QFile::remove(path)) {
            // A file that could not be removed gets write permission for its owner, then one more
            // removal attempt, whose result is ignored.
            QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::WriteUser);
            QFile::remove(path);
        }
    }
}

QString TLW::RootFolder(QChar letter)
{
    const std::optional<Drive> drive = findDrive(letter);
    return drive ? drive->root : QString();
}

QChar TLW::LetterOf(const QString &entryText)
{
    return entryText.isEmpty() ? QChar() : entryText.front();
}

QStringList TLW::DriveEntries()
{
    QStringList entries;
    for (const Drive &d : Drives()) {
        QString shown = d.label;
        if (shown.isEmpty()) {
            // Without a label, the mount point is shown without its trailing slash, except "/",
            // which stays as it is. Example: "/media/card/" shows as "E: [/media/card]".
            shown = d.root.size() > 1 && d.root.endsWith(QLatin1Char('/')) ? d.root.chopped(1) : d.root;
        }
        entries << QString(d.letter) + QStringLiteral(": [") + shown + QLatin1Char(']');
    }
    return entries;
}

QString TLW::FindCardFile(const QString &folder, const QString &name)
{
    // Anything that is not a single path component is refused, so the name cannot lead out of the
    // folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String("..")) {
        return QString();
    }
    const QString base = withSlash(folder);
    // The exact name is tried first with one stat call; only otherwise is the folder listed.
    if (QFileInfo(base + name).isFile()) {
        return base + name;
    }
    const QDir dir(base);
    // When several names differ only by case, the first case-insensitive match in the listing's
    // sorted order wins.
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return base + entry;
        }
    }
    return QString();
}

int TLW::CountCardFiles(const QString &folder, const QString &pattern)
{
    const QRegularExpression re = cardPattern(pattern);
    int n = 0;
    const QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!entry.isDir() && re.match(entry.fileName()).hasMatch()) {
            ++n;
        }
    }
    return n;
}

bool TLW::MatchesPattern(const QString &fileName, const QString &pattern)
{
    return cardPattern(pattern).match(fileName).hasMatch();
}

QVector<TLW::Drive> TLW::Drives()
{
    {
        // The lock covers only the check and the copy; it is released before the mount table is
        // read.
        QMutexLocker lock(&g_tableMutex);
        if (g_table) {
            return *g_table;
        }
    }
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly)) {
        // An unreadable mount table gives an empty list, so every letter lookup then finds no
        // drive.
        return {};
    }
    const QString text = QString::fromUtf8(mounts.readAll());
    // g_book is changed during parsing, so two parses must not run here at once.
    QMutexLocker lock(&g_bookMutex);
    return DrivesFromMounts(text, systemProbe(), &g_book);
}

std::optional<QVector<TLW::Drive>> TLW::exchangeDriveTable(std::optional<QVector<Drive>> drives)
{
    QMutexLocker lock(&g_tableMutex);
    // The swap hands the old table back to the caller; a ScopedDriveTable keeps it to restore
    // later.
    std::swap(g_table, drives);
    return drives;
}

TLW::ScopedDriveTable::ScopedDriveTable(QVector<Drive> drives)
    : m_previous(exchangeDriveTable(std::move(drives)))
{
}

TLW::ScopedDriveTable::ScopedDriveTable(std::nullopt_t)
    : m_previous(exchangeDriveTable(std::nullopt))
{
}

TLW::ScopedDriveTable::~ScopedDriveTable()
{
    // Restores the table in place at construction, so nested scopes unwind in reverse order.
    exchangeDriveTable(std::move(m_previous));
}

TLW::MountProbe TLW::systemProbe()
{
    MountProbe probe;
    probe.isRemovableDevice = systemRemovable;
    probe.isFolder = [](const QString &path) { return QFileInfo(path).isDir(); };
    probe.labelOf = systemLabel;
    return probe;
}

namespace {

struct Mount
{
    QString device;
    QString fsType;
};

// The mounts by their folder. Later lines win: of two mounts on one folder
// the last one is visible.
QMap<QString, Mount> mountsByPoint(const QString &mountsText)
{
    QMap<QString, Mount> byPoint;
    for (const QString &line : mountsText.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A line needs a device, a mount point and a type; shorter lines are skipped. Fields are
        // split on blanks, which is why the mount table escapes blanks inside fields.
        if (f.size() < 3) {
            continue;
        }
        // One folder is one key however the line writes it ("/mnt/a/").
        byPoint.insert(QDir::cleanPath(unescapeMountField(f[1])), {unescapeMountField(f[0]), f[2]});
    }
    return byPoint;
}

// The letter a new mount takes: one never given in this run; only when all
// are taken, the letter of a mount that has gone (none: all are present).
QChar freeLetter(const QMap<QString, QChar> &given, const QStringList &points)
{
    QSet<QChar> used;
    QSet<QChar> present;
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        used.insert(it.value());
        // "/" counts as present whenever it is in the book; other points count only when they are
        // mounted now.
        if (it.key() == QLatin1String("/") || points.contains(it.key())) {
            present.insert(it.value());
        }
    }
    // Pass one looks for a letter never given; pass two looks for one whose mount has gone.
    // Example: with D and E given and only E mounted, pass one yields F. When D to Z are all
    // given, pass two yields the first letter whose point is not mounted.
    for (const QSet<QChar> *taken : {&used, &present}) {
        for (char c = 'D'; c <= 'Z'; ++c) {
            if (!taken->contains(QLatin1Char(c))) {
                return QLatin1Char(c);
            }
        }
    }
    // Null only when all 23 letters D to Z belong to current mounts.
    return QChar();
}

} // namespace

QVector<TLW::Drive> TLW::DrivesFromMounts(const QString &mountsText, const MountProbe &probe, LetterBook *book)
{
    const QMap<QString, Mount> byPoint = mountsByPoint(mountsText);

    // The mounts that are drives, in the order of their mount points.
    QStringList points;
    for (auto it = byPoint.cbegin(); it != byPoint.cend(); ++it) {
        const QString &point = it.key();
        // The root is handled separately as C. Relative points, pseudo file systems, system
        // folders and points the probe does not see as folders are left out.
        if (point == QLatin1String("/") || !point.startsWith(QLatin1Char('/'))
            || pseudoFileSystems().contains(it->fsType) || isSystemMountPoint(point)
            || (probe.isFolder && !probe.isFolder(point))) {
            continue;
        }
        points << point;
    }

    LetterBook fresh;
    // Without a book, a local one is used and discarded, so letters follow only the current order
    // of mount points.
    QMap<QString, QChar> &given = (book ? book : &fresh)->letters;
    if (byPoint.contains(QStringLiteral("/"))) {
        // C stays with "/" in the book; freeLetter only hands out D to Z.
        given.insert(QStringLiteral("/"), QLatin1Char('C'));
    }

    QVector<Drive> drives;
    const auto addDrive = [&](QChar letter, const QString &point, const Mount &m) {
        Drive d;
        d.letter = letter;
        d.root = withSlash(point);
        // A probe without labelOf leaves every label empty, so DriveEntries shows mount points.
        d.label = probe.labelOf ? probe.labelOf(m.device) : QString();
        d.type = driveTypeOf(m.device, point, m.fsType, probe);
        drives << d;
    };
    if (byPoint.contains(QStringLiteral("/"))) {
        addDrive(QLatin1Char('C'), QStringLiteral("/"), byPoint.value(QStringLiteral("/")));
    }
    for (const QString &point : points) {
        // A point already in the book keeps its letter; QMap::value gives a null QChar for an
        // unknown point.
        QChar letter = given.value(point);
        if (letter.isNull()) {
            letter = freeLetter(given, points);
            if (letter.isNull()) {
                continue; // more than 23 drives
            }
            for (auto it = given.begin(); it != given.end();) {
                // A reused letter is first removed from its old, unmounted point, so the book
                // never maps two points to one letter.
                it = it.value() == letter ? given.erase(it) : std::next(it);
            }
            given.insert(point, letter);
        }
        addDrive(letter, point, byPoint.value(point));
    }
    // Card drives first: they are what the card pages look for.
    std::stable_sort(drives.begin(), drives.end(), [](const Drive &a, const Drive &b) {
        const bool ra = a.type == TypeRemovable;
        const bool rb = b.type == TypeRemovable;
        // Removable drives sort before all others, and each group is ordered by letter. Example: C
        // fixed, D removable and E removable give D, E, C.
        return ra != rb ? ra : a.letter < b.letter;
    });
    return drives;
}
