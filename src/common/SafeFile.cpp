#include "common/SafeFile.h"

#include "common/FileBatch.h"

namespace SafeFile {

bool write(const QString &path, const QByteArray &bytes)
{
    // A batch of one: the temporary file is synced on its own, renamed over
    // the target and the folder synced.
    FileBatch batch;
    return batch.add(path, bytes) && batch.commit().isEmpty();
}

} // namespace SafeFile
