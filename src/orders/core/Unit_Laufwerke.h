#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

// Drives as the card tools see them: mounted volumes with drive letters, their
// types, the medium test and the deletion of card files. Stateless, apart from
// a drive table that may be installed in place of the system's (ScopedDriveTable).
//
// Letters: "C" is "/", then the other real mounts (no pseudo file systems, no
// container internals) get "D", "E", ... in the order of their mount points.
// A letter once given to a mount point stays with it for the whole run: a
// card taken out leaves a gap, and a volume mounted later gets a letter that
// was never given, so a chosen letter never comes to mean another drive.
// Removable drives come first in the list, then the others, each by letter.
// Card file names are matched case-insensitively, as on the card's own FAT
// file system: skmw0001.mwd is SKMW0001.MWD.
class TLW
{
public:
    // The system's drive types (the codes of the Windows drive type service).
    enum DriveType {
        TypeUnknown = 0,
        TypeNoRootDir = 1,
        TypeRemovable = 2,
        TypeFixed = 3,
        TypeRemote = 4,
        TypeCdRom = 5,
        TypeRamDisk = 6,
    };

    struct Drive
    {
        QChar letter;    // upper case
        QString root;    // the mount point, ending in "/"
        QString label;   // volume label, may be empty
        int type = TypeUnknown;
        bool operator==(const Drive &) const = default;
    };

    // "unbekannt", "Laufwerk existiert nicht", "Wechselmedium", "Festplatte",
    // "Netzwerk", "CD-ROM/DVD", "RAM Disk"; "anderer Laufwerkstyp" otherwise.
    static QString DriveTypeNameOf(int type);
    // The type name of a drive letter (either case); a letter without a drive
    // is "Laufwerk existiert nicht". Callers compare with "Wechselmedium".
    static QString DriveTypeName(QChar letter);
    // True when the drive holds a readable medium (its size can be read).
    // Never asks anything.
    static bool MediumPresent(QChar letter);
    // Deletes every file of `folder` whose name matches `pattern` ("*.mwd",
    // "startmmc.txt"; * and ?, case-insensitive). A file that cannot be
    // deleted is made writable and deleted once more; failures are silent.
    // Folders are not entered.
    static void DeleteCardFiles(const QString &folder, const QString &pattern);

    // The root folder of a drive letter (either case), ending in "/"; empty
    // when there is no such drive.
    static QString RootFolder(QChar letter);
    // The drive letter of a drive choice box entry: its first character.
    static QChar LetterOf(const QString &entryText);
    // The entries of the drive choice boxes: "E: [label or mount point]".
    static QStringList DriveEntries();

    // The path of the file `name` in `folder`, found case-insensitively; empty
    // when there is none (or the name is no plain file name).
    static QString FindCardFile(const QString &folder, const QString &name);
    // The number of files in `folder` whose names match `pattern`
    // ("satv*.mwd"), case-insensitively.
    static int CountCardFiles(const QString &folder, const QString &pattern);
    // True when a file name matches a card pattern (* and ?, any case).
    static bool MatchesPattern(const QString &fileName, const QString &pattern);

    // The drive table: the installed one, else the system's mounts.
    static QVector<Drive> Drives();

    // Installs a drive table for its own lifetime and then puts back the one
    // it replaced: tests use it over temporary folders, the command line for
    // the card folder it is given; std::nullopt stands for the system's mounts.
    class ScopedDriveTable
    {
    public:
        explicit ScopedDriveTable(QVector<Drive> drives);
        explicit ScopedDriveTable(std::nullopt_t);
        ~ScopedDriveTable();
        ScopedDriveTable(const ScopedDriveTable &) = delete;
        ScopedDriveTable &operator=(const ScopedDriveTable &) = delete;

    private:
        std::optional<QVector<Drive>> m_previous;
    };

    // What the mount table parser asks the system; replaceable for tests.
    struct MountProbe
    {
        std::function<bool(const QString &device)> isRemovableDevice;
        std::function<bool(const QString &path)> isFolder;
        std::function<QString(const QString &device)> labelOf;
    };
    static MountProbe systemProbe();
    // The letters given so far, by mount point.
    struct LetterBook
    {
        QMap<QString, QChar> letters;
    };
    // Drives from the text of /proc/self/mounts. Letters come from `book` and
    // new ones are written into it; without a book they are given afresh.
    static QVector<Drive> DrivesFromMounts(const QString &mountsText, const MountProbe &probe,
                                           LetterBook *book = nullptr);

private:
    // Installs `drives` (nothing: the system's mounts); returns the table before.
    static std::optional<QVector<Drive>> exchangeDriveTable(std::optional<QVector<Drive>> drives);
};
