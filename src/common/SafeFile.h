#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Whole-file writes that never leave a half-written file under the target's
// name: the bytes go to a temporary file beside it, which replaces the target
// only when everything was written and synced to the device (the folder's
// entry included).
namespace SafeFile {

bool write(const QString &path, const QByteArray &bytes);

// A new file's permissions: read and write for everyone the umask lets
// through, as for any file a program creates.
QFileDevice::Permissions newFilePermissions();

} // namespace SafeFile
