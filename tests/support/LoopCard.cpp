/*
 * Tests a card as a real block device. `mount` makes an image file, puts ext2 on it with mkfs.ext2
 * and loop-mounts it over a folder in the temporary directory. `filesOnDevice` and `onDevice` read
 * the image itself with debugfs, while `mounted` reads through the mount point. The destructor
 * unmounts only if `mount` succeeded. Every external tool is started through `run`.
 */
#include "support/LoopCard.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace {

struct Run
{
    bool ok = false;
    QByteArray out;
    QByteArray err;
};

Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    Run r;
    if (!p.waitForStarted(10000)) {
        r.err = program.toUtf8() + " cannot be started";
        return r;
    }
    p.waitForFinished(60000);
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    // A run counts as ok only if the tool exited normally with code 0. A tool that cannot be
    // started is reported in err.
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return r;
}

} // namespace

LoopCard::~LoopCard()
{
    // Falls back to a lazy unmount when a normal one fails, for example while the mount is still
    // busy.
    if (m_mounted && !run(QStringLiteral("umount"), {path()}).ok) {
        run(QStringLiteral("umount"), {QStringLiteral("-l"), path()});
    }
}

bool LoopCard::mount(int kib, QString *why)
{
    // Each failure returns false with the reason in `why`, which must not be null.
    if (::geteuid() != 0) {
        *why = QStringLiteral("mounting a loop device as a card needs root");
        return false;
    }
    if (!m_dir.isValid() || !QDir().mkpath(path())) {
        *why = QStringLiteral("no temporary folder for the image");
        return false;
    }
    {
        QFile img(image());
        // The cast to 64 bits keeps kib * 1024 from overflowing int for large images.
        if (!img.open(QIODevice::WriteOnly) || !img.resize(qint64(kib) * 1024)) {
            *why = QStringLiteral("the image cannot be made");
            return false;
        }
    }
    // -F lets mkfs work on a plain image file without asking; -q keeps its output quiet.
    const Run mkfs = run(QStringLiteral("mkfs.ext2"), {QStringLiteral("-q"), QStringLiteral("-F"), image()});
    if (!mkfs.ok) {
        *why = QStringLiteral("mkfs.ext2 (e2fsprogs) failed: ") + QString::fromLocal8Bit(mkfs.err);
        return false;
    }
    const Run mnt = run(QStringLiteral("mount"),
                        {QStringLiteral("-t"), QStringLiteral("ext2"), QStringLiteral("-o"), QStringLiteral("loop"),
                         image(), path()});
    if (!mnt.ok) {
        *why = QStringLiteral("mount -o loop refused: ") + QString::fromLocal8Bit(mnt.err);
        return false;
    }
    m_mounted = true;
    return true;
}

QMap<QString, qint64> LoopCard::filesOnDevice() const
{
    // debugfs "ls -p": /inode/mode/uid/gid/name/size/ per entry.
    QMap<QString, qint64> files;
    const Run r = run(QStringLiteral("debugfs"), {QStringLiteral("-R"), QStringLiteral("ls -p /"), image()});
    for (const QByteArray &line : r.out.split('\n')) {
        const QList<QByteArray> f = line.split('/');
        // With the leading slash, field 0 is empty, so field 5 is the name and field 6 the size. A
        // mode starting with octal 100 marks a regular file, which leaves directories out.
        if (f.size() >= 7 && f[2].startsWith("100")) {
            files.insert(QString::fromUtf8(f[5]), f[6].toLongLong());
        }
    }
    return files;
}

std::optional<QByteArray> LoopCard::onDevice(const QString &name) const
{
    // Checks the listing first, so a missing file gives nothing and is not read as an empty file.
    if (!filesOnDevice().contains(name)) {
        return std::nullopt;
    }
    const Run r = run(QStringLiteral("debugfs"),
                      {QStringLiteral("-R"), QStringLiteral("cat \"/%1\"").arg(name), image()});
    return r.out;
}

QByteArray LoopCard::mounted(const QString &name) const
{
    QFile f(root() + name);
    // Empty when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
