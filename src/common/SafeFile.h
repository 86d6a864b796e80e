#pragma once

#include <QByteArray>
#include <QString>

// Whole-file writes that never leave a half-written file under the target's
// name: the bytes go to a temporary file beside it, which replaces the target
// only when everything was written and synced to the device (the folder's
// entry included).
namespace SafeFile {

bool write(const QString &path, const QByteArray &bytes);

} // namespace SafeFile
