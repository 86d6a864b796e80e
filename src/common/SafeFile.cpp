#include "common/SafeFile.h"

#include "common/DiskSync.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <sys/stat.h>

namespace SafeFile {

namespace {

// The process's umask, read where reading it changes nothing: setting it to
// learn it would give files other threads create meanwhile the wrong mode.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) {
                    return mode_t(mask);
                }
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

QFileDevice::Permissions newFilePermissions()
{
    const mode_t mode = 0666 & ~currentUmask();
    QFileDevice::Permissions p;
    if (mode & S_IRUSR) {
        p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    }
    if (mode & S_IWUSR) {
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    }
    if (mode & S_IRGRP) {
        p |= QFileDevice::ReadGroup;
    }
    if (mode & S_IWGRP) {
        p |= QFileDevice::WriteGroup;
    }
    if (mode & S_IROTH) {
        p |= QFileDevice::ReadOther;
    }
    if (mode & S_IWOTH) {
        p |= QFileDevice::WriteOther;
    }
    return p;
}

bool write(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    if (target.isDir()) {
        return false;
    }
    // The temporary file lies beside the target, on the same file system, so
    // that the rename below replaces the target in one step.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        return false;
    }
    // On the device before it takes the target's name: a rename that lands
    // before the data would leave an empty file where the old one was.
    if (temp.write(bytes) != bytes.size() || !temp.flush() || !DiskSync::syncFile(temp.handle())) {
        return false; // the temporary file is removed with `temp`
    }
    // Keep the permissions of a file that is replaced; a new one gets what
    // the umask allows.
    temp.setPermissions(target.exists() ? target.permissions() : newFilePermissions());
    temp.close();
    if (temp.error() != QFileDevice::NoError) {
        return false;
    }
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        return false;
    }
    temp.setAutoRemove(false);
    // The new name itself is an entry of the folder.
    return DiskSync::syncFolder(target.absolutePath());
}

} // namespace SafeFile
