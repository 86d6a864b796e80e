/*
 * Keeps a text list of measurement files whose archive entries are still to be made, and works it
 * off against a MeasArchive. One process-wide mutex guards every read-modify-write of the list;
 * the private read and write never lock, so every caller holds the mutex around them. A new file
 * either goes straight into the archive or onto the list, and retry later adds what is listed.
 * Retry runs the archive work without the lock and removes only the paths it settled. Anything put
 * on the list meanwhile therefore survives.
 */
#include "archive/core/PendingArchive.h"

#include "common/AppPaths.h"
#include "common/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

// The list is read and written by the window's work and by the workers of
// the archive: one change at a time.
QMutex g_list;

// A failure that names its file: the readers' texts do not all do so.
Failure naming(Failure f, const QString &path)
{
    // Adds the path only when the reader's text lacks it, so it never appears twice: "kann nicht
    // gelesen werden" for /a/b.mwd becomes "/a/b.mwd: kann nicht gelesen werden".
    if (!f.text.contains(path)) {
        f.text = path + QStringLiteral(": ") + f.text;
    }
    // Set in every case, whatever the text held.
    f.path = path;
    return f;
}

} // namespace

PendingArchive::PendingArchive(const QString &listPath)
    : m_listPath(listPath.isEmpty() ? AppPaths::programFolder() + QLatin1String(kFileName) : listPath)
{
}

// Takes the lock itself, so it must not be called while the mutex is already held.
QStringList PendingArchive::entries() const
{
    const QMutexLocker lock(&g_list);
    return read();
}

QStringList PendingArchive::read() const
{
    QFile file(m_listPath);
    // A list that is missing or cannot be opened reads as empty; the two cases are not told apart.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList list;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line).trimmed();
        // Blank lines and repeated paths are dropped, keeping the first occurrence, so a
        // hand-edited or doubled list still gives each file once and in its order.
        if (!path.isEmpty() && !list.contains(path)) {
            list << path;
        }
    }
    return list;
}

Status PendingArchive::write(const QStringList &entries) const
{
    if (entries.isEmpty()) {
        // An empty list removes the file rather than writing an empty one; a file already absent
        // counts as success.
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
    // Made absolute before comparing, so two relative spellings of one file are listed once.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QMutexLocker lock(&g_list);
    QStringList list = read();
    // Already listed: nothing is rewritten.
    if (list.contains(absolute)) {
        return success();
    }
    list << absolute;
    return write(list);
}

Outcome<PendingArchive::Added> PendingArchive::addOrQueue(MeasArchive *archive, const QString &path)
{
    // Queuing turns the archive's failure into a result; only a failure to write the list itself
    // is returned as a failure.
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
    // Read before the archive is asked, so an unreadable file is reported to the caller and never
    // put on the list, where it would fail on every retry.
    const Outcome<ArchiveRecord> record = archive->readFile(path);
    if (!record) {
        return record.failure();
    }
    const Outcome<ArchiveAdded> added = archive->addRecord(*record, QFileInfo(path).absoluteFilePath());
    if (!added) {
        return queue(added.failure());
    }
    // Not queued, and `added` says whether the archive took the file or already had it.
    return Added{false, {}, *added};
}

Outcome<PendingArchive::Retried> PendingArchive::retry(MeasArchive &archive)
{
    // Copied under the lock, which is released again before any archive work.
    const QStringList waiting = entries();
    Retried result;
    QSet<QString> done; // added, in already, or gone
    for (const QString &path : waiting) {
        // After the archive has failed, the remaining paths are only counted: with five listed and
        // the third failing, that one and the last two make remaining 3.
        if (result.stopped) {
            ++result.remaining;
            continue;
        }
        const QFileInfo file(path);
        if (!file.exists()) {
            // A folder that is not there is a share not mounted yet, or a
            // card drive not in: the file may come back. A file missing from
            // its folder was moved or deleted.
            if (file.absoluteDir().exists()) {
                result.gone.append(Failure::make(Failure::Kind::Missing, path,
                                                 QStringLiteral("Die Datei ") + path + QStringLiteral(" gibt es nicht mehr.")));
                // Marked done so it leaves the list.
                done.insert(path);
            } else {
                result.unreadable.append(Failure::make(Failure::Kind::Unreadable, path,
                                                       QStringLiteral("Der Ordner der Datei ") + path
                                                           + QStringLiteral(" ist zur Zeit nicht da.")));
                // Not marked done, so it stays listed.
                ++result.remaining;
            }
            continue;
        }
        const Outcome<ArchiveRecord> record = archive.readFile(path);
        if (!record) {
            result.unreadable.append(naming(record.failure(), path));
            ++result.remaining;
            continue;
        }
        const Outcome<ArchiveAdded> added = archive.addRecord(*record, path);
        if (!added) {
            // Not in `done`: the file stays listed, and so do the rest because of the check at the
            // loop's top.
            result.stopped = added.failure();
            ++result.remaining;
            continue;
        }
        (added->added ? result.added : result.alreadyIn) += 1;
        done.insert(path);
    }
    // Taken only after the loop, since entries() above locks the same non-recursive mutex.
    const QMutexLocker lock(&g_list);
    QStringList rest;
    // Re-read rather than reusing `waiting`, so paths enqueued during the loop are kept.
    for (const QString &path : read()) {
        if (!done.contains(path)) {
            rest << path;
        }
    }
    if (const Status written = write(rest); !written) {
        return written.failure();
    }
    return result;
}
