// The files an office leaves around, as the program meets them: the lock
// file beside a workbook (its last field names the office's profile), and in
// a profile folder of this program the note of the office's process and pipe
// and the list of its pipes. The input is the lock file, the note and the
// pipe list, split by lines "----"; "%F%" stands for a folder of bystander
// files. A profile that is no clean absolute path, a workbook taken over from
// an office that may still hold it, or anything removed but the lock, the
// profile folder and the office's pipes are findings.
#include "FuzzSupport.h"

#include "office/OfficeLock.h"

#include <QDirIterator>

#include <unistd.h>

namespace {

// Every file below `folder` with its content.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        QFile f(path);
        files.insert(path, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return files;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzFolder folder;
    // A folder beside the office's pipes, as anyone may make one in /tmp.
    static const QString pipeFolder = QStringLiteral("/tmp/OSL_PIPE_%1_fuzz").arg(::getuid());
    QDir().mkpath(pipeFolder);
    const QString profile = OfficeLock::makeProfileFolder();
    FUZZ_CHECK(!profile.isEmpty());

    QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    input.replace("%F%", folder.path().toUtf8());
    const QList<QByteArray> parts = input.split('\n');
    QList<QByteArray> part(3);
    for (qsizetype i = 0, k = 0; i < parts.size(); ++i) {
        if (parts[i] == "----" && k < 2) {
            ++k;
        } else {
            part[k] += parts[i] + '\n';
        }
    }
    writeFile(profile + QStringLiteral("/lvx-office.pid"), part[1]);
    writeFile(profile + QStringLiteral("/lvx-office.sockets"), part[2]);
    writeFile(folder.path() + QStringLiteral("fremd.txt"), QByteArrayLiteral("fremd"));
    writeFile(folder.path() + QStringLiteral("mappe.xls"), QByteArrayLiteral("xls"));

    const QString workbook = folder.path() + QStringLiteral("mappe.xls");
    const QString lock = OfficeLock::lockFilePath(workbook);
    FUZZ_CHECK(lock == folder.path() + QStringLiteral(".~lock.mappe.xls#"));
    writeFile(lock, part[0]);

    const QString owner = OfficeLock::lockOwnerProfile(lock);
    if (!owner.isEmpty()) {
        FUZZ_CHECK(owner.startsWith(QLatin1Char('/')) && QDir::cleanPath(owner) == owner);
    }

    // Taking the workbook over for another office: only from this
    // program's offices that are gone, and then only the lock goes.
    const QMap<QString, QByteArray> before = filesBelow(folder.path());
    const bool alive = !owner.isEmpty() && OfficeLock::officeAlive(owner);
    const bool taken = OfficeLock::takeOver(workbook, folder.path() + QStringLiteral("lvx-office-eigen"));
    FUZZ_CHECK(!taken || !alive);
    QMap<QString, QByteArray> expected = before;
    if (taken) {
        expected.remove(lock);
    }
    FUZZ_CHECK(filesBelow(folder.path()) == expected);

    // An office of this program removes its own lock when it ends, no other.
    writeFile(lock, part[0]);
    OfficeLock::removeOwnLock(workbook, profile);
    FUZZ_CHECK(QFileInfo::exists(lock) == (owner != QDir::cleanPath(profile)));

    // Its profile removed after it, with the pipe its note names: the folder
    // and the office's pipes go, nothing of anyone else.
    const QMap<QString, QByteArray> others = filesBelow(folder.path());
    const QString pipe = QString::fromUtf8(part[1].split('\n').value(1).trimmed());
    OfficeLock::removeProfile(profile, pipe);
    FUZZ_CHECK(!QFileInfo::exists(profile));
    FUZZ_CHECK(filesBelow(folder.path()) == others);
    return 0;
}
