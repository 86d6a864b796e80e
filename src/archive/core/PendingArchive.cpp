#include "archive/core/PendingArchive.h"

#include "common/AppPaths.h"
#include "common/SafeFile.h"

#include <QFile>
#include <QFileInfo>

PendingArchive::PendingArchive(const QString &listPath)
    : m_listPath(listPath.isEmpty() ? AppPaths::programFolder() + QLatin1String(kFileName) : listPath)
{
}

QStringList PendingArchive::entries() const
{
    QFile file(m_listPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList list;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line).trimmed();
        if (!path.isEmpty() && !list.contains(path)) {
            list << path;
        }
    }
    return list;
}

Status PendingArchive::write(const QStringList &entries) const
{
    if (entries.isEmpty()) {
        if (QFileInfo::exists(m_listPath) && !QFile::remove(m_listPath)) {
            return Failure::make(Failure::Kind::NotWritable, m_listPath,
                                 QStringLiteral("Die Liste der noch aufzunehmenden Messwertdateien ") + m_listPath
                                     + QStringLiteral(" konnte nicht geleert werden."));
        }
        return success();
    }
    QByteArray bytes;
    for (const QString &path : entries) {
        bytes += path.toUtf8() + '\n';
    }
    if (!SafeFile::write(m_listPath, bytes)) {
        return Failure::make(Failure::Kind::NotWritable, m_listPath,
                             QStringLiteral("Die Liste der noch aufzunehmenden Messwertdateien ") + m_listPath
                                 + QStringLiteral(" konnte nicht geschrieben werden."));
    }
    return success();
}

Status PendingArchive::enqueue(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList list = entries();
    if (list.contains(absolute)) {
        return success();
    }
    list << absolute;
    return write(list);
}

Outcome<PendingArchive::Added> PendingArchive::addOrQueue(MeasArchive *archive, const QString &path)
{
    const auto queue = [&](const Failure &why) -> Outcome<Added> {
        if (const Status queued = enqueue(path); !queued) {
            return queued.failure();
        }
        return Added{true, why, {}};
    };
    if (!archive) {
        return queue(Failure::make(Failure::Kind::Unreadable, QString(),
                                   QStringLiteral("Das Messarchiv ist nicht erreichbar.")));
    }
    const Outcome<ArchiveRecord> record = archive->readFile(path);
    if (!record) {
        return record.failure();
    }
    const Outcome<ArchiveAdded> added = archive->addRecord(*record, QFileInfo(path).absoluteFilePath());
    if (!added) {
        return queue(added.failure());
    }
    return Added{false, {}, *added};
}

Outcome<PendingArchive::Retried> PendingArchive::retry(MeasArchive &archive)
{
    const QStringList waiting = entries();
    Retried result;
    qsizetype at = 0;
    for (; at < waiting.size(); ++at) {
        const QString &path = waiting[at];
        const Outcome<ArchiveRecord> record = archive.readFile(path);
        if (!record) {
            result.dropped.append(record.failure());
            continue;
        }
        const Outcome<ArchiveAdded> added = archive.addRecord(*record, path);
        if (!added) {
            break;
        }
        (added->added ? result.added : result.alreadyIn) += 1;
    }
    const QStringList rest = waiting.mid(at);
    result.remaining = rest.size();
    if (const Status written = write(rest); !written) {
        return written.failure();
    }
    return result;
}
