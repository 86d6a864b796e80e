#include "office/OfficeLeftovers.h"

#include "office/OfficeLock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// The office's temporary files: "lu", its process number, a token, ".tmp".
const QString kTempPattern = QStringLiteral("lu*.tmp");

} // namespace

void OfficeLeftovers::noteFolder(const QString &folder)
{
    if (m_tempFilesBefore.contains(folder)) {
        return;
    }
    const QStringList names = QDir(folder).entryList({kTempPattern}, QDir::Files | QDir::Hidden | QDir::System);
    m_tempFilesBefore.insert(folder, QSet<QString>(names.begin(), names.end()));
}

void OfficeLeftovers::noteLocked(const QString &path)
{
    if (!m_lockedPaths.contains(path)) {
        m_lockedPaths.append(path);
    }
}

void OfficeLeftovers::remove(qint64 pid, bool running, const QString &profile) const
{
    // Only files with this office's process number that were not there
    // before it worked in the folder; another program's files stay.
    if (pid > 0 && !running) {
        const QRegularExpression ours(QStringLiteral("^lu%1[0-9a-z]+\\.tmp$").arg(pid));
        for (auto it = m_tempFilesBefore.constBegin(); it != m_tempFilesBefore.constEnd(); ++it) {
            const QDir folder(it.key());
            for (const QString &name : folder.entryList({kTempPattern}, QDir::Files | QDir::Hidden | QDir::System)) {
                if (!it.value().contains(name) && ours.match(name).hasMatch()) {
                    QFile::remove(folder.filePath(name));
                }
            }
        }
    }
    for (const QString &path : m_lockedPaths) {
        OfficeLock::removeOwnLock(path, profile);
    }
}

void OfficeLeftovers::clear()
{
    m_lockedPaths.clear();
    m_tempFilesBefore.clear();
}
