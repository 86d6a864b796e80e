#include "common/SafeFile.h"

#include "common/DiskSync.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace SafeFile {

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
    // Keep the permissions of a file that is replaced; a new one gets the
    // usual read-write for the owner, read for the others.
    temp.setPermissions(target.exists() ? target.permissions()
                                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ReadOther);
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
