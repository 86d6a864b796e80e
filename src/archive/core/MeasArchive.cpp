/*
 * MeasArchive holds one named Qt SQL connection to an archive, either a SQLite file or a
 * PostgreSQL server, and runs every read and write on it. open picks the driver, registers a
 * uniquely numbered connection name, connects and lets ArchiveSchema prepare the tables. Writes go
 * through inTransaction, which retries failed attempts, reconnects a lost server and reports
 * lasting problems at once. insertRecord prepares its statements lazily and reuses them; they are
 * discarded together with the search-index writer's state whenever the connection is made again.
 * Reads go through select, which retries once after a lost connection. Folder adds read files into
 * batches of bounded size and store each batch in one transaction.
 */
#include "archive/core/MeasArchive.h"

#include "archive/core/ArchiveExporter.h"
#include "archive/core/ArchiveOpen.h"
#include "archive/core/ArchiveSchema.h"
#include "archive/core/ArchiveSearch.h"
#include "archive/core/ArchiveSql.h"
#include "common/AppPaths.h"
#include "common/FileBatch.h"
#include "download/core/StoreFileName.h"
#include "measurement/core/LevelUnits.h"
#include "measurement/core/PlanCache.h"

#include <QAtomicInt>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Tries of one transaction before the failure is reported.
constexpr int kAttempts = 8;
// A folder is added in transactions of this many files, or of this many
// bytes, whichever comes first: few commits, bounded memory.
constexpr int kBatchFiles = 200;
// The byte limit counts file contents only: 8 MiB of content, or 200 files, triggers a store.
constexpr qsizetype kBatchBytes = 8 * 1024 * 1024;

// Atomic, so archives opened on different threads never get the same connection name.
QAtomicInt g_connections;

// The Qt driver name for the location's engine.
QString driverOf(const ArchiveLocation &where)
{
    return where.isSqlite() ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

QString alreadyInText(const QString &path)
{
    return QStringLiteral("Die Messwertdatei ") + path + QStringLiteral(" ist schon im Messarchiv.");
}

QString addedText(const QString &path)
{
    return QStringLiteral("Die Messwertdatei ") + path + QStringLiteral(" wurde ins Messarchiv aufgenommen.");
}

} // namespace

// With street S, number N, post code P and town T, the result is "S N, P T". A blank street gives
// only "P T", and a blank town part gives only "S N". A missing post code or town leaves no stray
// space, because the town part is trimmed.
QString ArchiveEntry::address() const
{
    QString street_ = street;
    if (!houseNo.isEmpty()) {
        street_ += QLatin1Char(' ') + houseNo;
    }
    const QString town_ = (postCode + QLatin1Char(' ') + town).trimmed();
    if (street_.trimmed().isEmpty()) {
        return town_;
    }
    return town_.isEmpty() ? street_ : street_ + QStringLiteral(", ") + town_;
}

QString ArchiveEntry::unitName() const
{
    return LevelUnits::name(storedUnit);
}

// The prepared statements of the add path, made once per connection.
struct MeasArchive::Statements
{
    // All three start empty. An empty lastQuery() marks a statement that has not been prepared
    // yet, and contains and insertRecord prepare it on first use.
    QSqlQuery contains;
    QSqlQuery insertMeasurement;
    QSqlQuery insertFile;
};

// Files read for one transaction of a folder add.
struct MeasArchive::Batch
{
    // records and sources run in parallel: sources[i] is the absolute path of the file that
    // records[i] was read from.
    QVector<ArchiveRecord> records;
    QStringList sources;
    qsizetype bytes = 0;

    void clear()
    {
        records.clear();
        sources.clear();
        bytes = 0;
    }
};

MeasArchive::MeasArchive(const ArchiveLocation &where, const QString &connection, const QString &planFolder)
    : m_where(where)
    , m_connection(connection)
    , m_plans(planFolder.isEmpty() ? AppPaths::standardPlanFolder() : planFolder)
{
}

MeasArchive::~MeasArchive()
{
    // Every query of the connection goes before the connection itself.
    m_statements.reset();
    m_index.reset();
    {
        // The inner scope ends this QSqlDatabase handle before removeDatabase, which Qt warns
        // about while a handle to the connection is still alive.
        QSqlDatabase d = QSqlDatabase::database(m_connection, false);
        d.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase MeasArchive::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

Outcome<std::unique_ptr<MeasArchive>> MeasArchive::open(const ArchiveLocation &where, const QString &planFolder)
{
    ArchiveSql::quietDriverMessages();
    const QString driver = driverOf(where);
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        const QString package = where.isSqlite() ? QStringLiteral("libqt6sql6-sqlite") : QStringLiteral("libqt6sql6-psql");
        return Failure::make(Failure::Kind::Missing, where.describe(),
                             QStringLiteral("Der Datenbanktreiber für das Messarchiv fehlt (Debian-Paket ") + package
                                 + QStringLiteral(")."));
    }
    // fetchAndAdd returns the old value, so the first archive gets "lvx-archive-1", the next "-2",
    // and so on.
    const QString connection = QStringLiteral("lvx-archive-") + QString::number(g_connections.fetchAndAddRelaxed(1) + 1);
    QSqlDatabase::addDatabase(driver, connection);
    std::unique_ptr<MeasArchive> archive(new MeasArchive(where, connection, planFolder));
    // On failure the unique_ptr destroys the archive, and its destructor closes and removes the
    // connection name registered above.
    if (const Status connected = archive->connect(); !connected) {
        return connected.failure();
    }
    QSqlDatabase d = archive->db();
    if (const Status prepared = ArchiveSchema::prepare(d, where, archive->m_readOnly, archive->m_plans); !prepared) {
        return prepared.failure();
    }
    return archive;
}

// Prepared statements are dropped before the close, so none of them outlives the connection it was
// made on. m_readOnly is cleared before the open helpers receive it.
Status MeasArchive::connect()
{
    resetStatements();
    QSqlDatabase d = db();
    d.close();
    m_readOnly = false;
    return m_where.isSqlite() ? connectFile() : connectServer();
}

Status MeasArchive::connectFile()
{
    return ArchiveOpen::sqlite(db(), m_where, m_readOnly, m_lastError);
}

Status MeasArchive::connectServer()
{
    return ArchiveOpen::server(db(), m_where, m_readOnly, m_lastError);
}

Failure MeasArchive::readOnlyFailure() const
{
    return ArchiveSql::failure(ArchiveSql::Problem::ReadOnly, m_where);
}

// A fresh Statements drops every old prepared query. The index writer is created once and only
// reset after that.
void MeasArchive::resetStatements()
{
    m_statements = std::make_unique<Statements>();
    if (m_index) {
        m_index->reset();
    } else {
        m_index = std::make_unique<ArchiveSearchIndex::Writer>(db());
    }
}

Status MeasArchive::inTransaction(const std::function<bool(QSqlError *)> &work)
{
    if (m_readOnly) {
        return readOnlyFailure();
    }
    QSqlError last;
    // Each failed attempt ends with a rollback and a pause of 20 ms × attempt, so eight failures
    // wait 20 + 40 + … + 160 = 720 ms in all before the last error is reported.
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        QSqlDatabase d = db();
        if (!d.transaction()) {
            last = d.lastError();
        } else if (work(&last)) {
            if (d.commit()) {
                m_index->committed();
                return success();
            }
            // The error is read before rollback, which could replace lastError.
            last = d.lastError();
            d.rollback();
        } else {
            d.rollback();
        }
        // The index is told of every rollback, as it is told of every commit, so its pending
        // writes follow the transaction.
        m_index->rolledBack();
        // A full disk, a damaged or read-only archive stay so: said at once.
        switch (ArchiveSql::problemOf(last, m_where)) {
        case ArchiveSql::Problem::Damaged:
        case ArchiveSql::Problem::DiskFull:
        case ArchiveSql::Problem::ReadOnly:
            return ArchiveSql::failed(last, m_where);
        default:
            break;
        }
        // A lost connection is made again once per try; a conflict with
        // another writer is simply tried again after a pause.
        if (const Status again = reconnectIfLost(last); !again) {
            return again;
        }
        QThread::msleep(20 * attempt);
    }
    return ArchiveSql::failed(last, m_where);
}

Status MeasArchive::reconnectIfLost(const QSqlError &error)
{
    // A SQLite file is never reconnected; its errors are simply tried again by the caller.
    if (m_where.isSqlite()) {
        return success();
    }
    QSqlDatabase d = db();
    QSqlQuery probe(d);
    // A cheap probe: if the connection answers, the failure was not a lost connection.
    if (d.isOpen() && probe.exec(QStringLiteral("SELECT 1"))) {
        return success();
    }
    // The probe query is released before connect closes the connection it was made on.
    probe = QSqlQuery();
    if (const Status again = connect(); !again) {
        // The server is gone for now: what broke off is what the user needs
        // to hear, in the words of the statement that found it (else of the
        // connection that could not be made again).
        const QSqlError &words = error.isValid() && ArchiveSql::lostConnection(error) ? error : m_lastError;
        return ArchiveSql::failure(ArchiveSql::Problem::Lost, m_where, ArchiveSql::databaseWords(words));
    }
    return success();
}

bool MeasArchive::insertRecord(const ArchiveRecord &r, const QString &sourcePath, bool *inserted, QSqlError *error)
{
    Statements &s = *m_statements;
    // Both statements are prepared into locals and moved in only when both succeed, so a failed
    // prepare leaves the slot empty and the next call tries again.
    if (s.insertMeasurement.lastQuery().isEmpty()) {
        QSqlQuery m(db());
        QSqlQuery f(db());
        if (!m.prepare(QStringLiteral(
                "INSERT INTO measurement (sha256, point_name, street, house_no, flat_no, post_code, town, remarks, "
                "first_name, last_name, plan_name, date_text, day, stored_unit, ordered_unit, mode, value_count, "
                "measured, plan_found, point_key, levels, source_path, added_at, name_lc, street_lc, town_lc, "
                "operator_lc, channel_set) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"))) {
            *error = m.lastError();
            return false;
        }
        if (!f.prepare(QStringLiteral(
                "INSERT INTO measurement_file (sha256, content) VALUES (?, ?) ON CONFLICT DO NOTHING"))) {
            *error = f.lastError();
            return false;
        }
        s.insertMeasurement = std::move(m);
        s.insertFile = std::move(f);
    }
    const ArchiveSearchIndex::Columns columns = m_index->columnsOf(r);
    QSqlQuery &m = s.insertMeasurement;
    using ArchiveSql::text;
    // 28 values in the column order of the INSERT. day is the Julian day, or 0 for an invalid
    // date; flags are stored as 1 or 0; text() turns null strings into empty texts.
    for (const QVariant &v : {text(r.sha256), text(r.name), text(r.street), text(r.houseNo), text(r.flatNo),
                              text(r.postCode), text(r.town), text(r.remarks), text(r.firstName), text(r.lastName),
                              text(r.planName), text(r.dateText),
                              QVariant(qint64(r.date.isValid() ? r.date.toJulianDay() : 0)), QVariant(r.storedUnit),
                              QVariant(r.orderedUnit), QVariant(r.mode), QVariant(r.valueCount),
                              QVariant(r.measured ? 1 : 0), QVariant(r.planFound ? 1 : 0), text(r.pointKey()),
                              QVariant(ArchiveRecords::encodeLevels(r.levels)), text(sourcePath),
                              text(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)), text(columns.name),
                              text(columns.street), text(columns.town), text(columns.operatorName),
                              text(columns.channelSet)}) {
        m.addBindValue(v);
    }
    if (!m.exec()) {
        *error = m.lastError();
        return false;
    }
    *inserted = m.numRowsAffected() > 0;
    // With ON CONFLICT DO NOTHING, a conflicting row affects zero rows. The file content and the
    // index entry are then skipped, and the call still succeeds.
    if (!*inserted) {
        return true; // the same bytes are in already: nothing more to write
    }
    s.insertFile.addBindValue(r.sha256);
    s.insertFile.addBindValue(r.content);
    if (!s.insertFile.exec()) {
        *error = s.insertFile.lastError();
        return false;
    }
    // The index entry is written inside the same transaction, so it is committed or rolled back
    // together with the measurement row.
    return m_index->write(columns, error);
}

Outcome<bool> MeasArchive::contains(const QString &sha256)
{
    QSqlQuery &q = m_statements->contains;
    // Prepared on first use. After a failed exec the statement is thrown away, so the next call
    // prepares it afresh.
    if (q.lastQuery().isEmpty()) {
        q = QSqlQuery(db());
        q.prepare(QStringLiteral("SELECT 1 FROM measurement WHERE sha256 = ?"));
    }
    q.addBindValue(ArchiveSql::text(sha256));
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        q = QSqlQuery();
        return ArchiveSql::failed(error, m_where);
    }
    const bool there = q.next();
    // finish releases the result so that the statement can be bound and run again on the next
    // call.
    q.finish();
    return there;
}

Outcome<ArchiveRecord> MeasArchive::readFile(const QString &path)
{
    return ArchiveRecords::fromFile(path, m_plans);
}

Outcome<ArchiveAdded> MeasArchive::addFile(const QString &path)
{
    const Outcome<ArchiveRecord> record = readFile(path);
    if (!record) {
        return record.failure();
    }
    // The absolute path is stored as source_path and used in the messages.
    return addRecord(*record, QFileInfo(path).absoluteFilePath());
}

Outcome<ArchiveAdded> MeasArchive::addRecord(const ArchiveRecord &record, const QString &sourcePath)
{
    if (m_readOnly) {
        return readOnlyFailure();
    }
    // Looked up first: adding a file that is in costs no write.
    const Outcome<bool> there = contains(record.sha256);
    // A lookup that fails is not reported: the insert below goes ahead, and ON CONFLICT still
    // keeps duplicates out.
    if (there && *there) {
        return ArchiveAdded{false, record.sha256, alreadyInText(sourcePath)};
    }
    bool inserted = false;
    const Status stored = inTransaction([&](QSqlError *error) {
        // Reset on every attempt, because inTransaction may run this work up to eight times.
        inserted = false;
        return insertRecord(record, sourcePath, &inserted, error);
    });
    if (!stored) {
        return stored.failure();
    }
    return ArchiveAdded{inserted, record.sha256, inserted ? addedText(sourcePath) : alreadyInText(sourcePath)};
}

Status MeasArchive::storeBatch(Batch &batch, ArchiveFolderSummary &summary)
{
    // An empty batch writes nothing and starts no transaction.
    if (batch.records.isEmpty()) {
        return success();
    }
    qint64 added = 0;
    const Status stored = inTransaction([&](QSqlError *error) {
        // Counted afresh on every attempt, so a retried transaction does not count its files
        // twice.
        added = 0;
        for (qsizetype i = 0; i < batch.records.size(); ++i) {
            bool inserted = false;
            if (!insertRecord(batch.records[i], batch.sources[i], &inserted, error)) {
                return false;
            }
            added += inserted ? 1 : 0;
        }
        return true;
    });
    if (!stored) {
        return stored;
    }
    // The summary changes only after a commit. Example: 200 records with 150 inserted add 150 to
    // added and 50 to alreadyIn.
    summary.added += added;
    summary.alreadyIn += batch.records.size() - added;
    // Cleared only on success; on failure addFolder returns at once and the batch is dropped.
    batch.clear();
    return success();
}

Outcome<ArchiveFolderSummary> MeasArchive::addFolder(const QString &folder, const ArchiveProgress &progress)
{
    // A folder of many files looks at each plan once.
    const PlanCache::Run plans;
    if (m_readOnly) {
        return readOnlyFailure();
    }
    if (!QFileInfo(folder).isDir()) {
        return Failure::make(Failure::Kind::Missing, folder,
                             QStringLiteral("Der Ordner ") + folder + QStringLiteral(" existiert nicht."));
    }
    const QStringList pattern{QStringLiteral("*.mwd")};
    const auto files = [&] {
        return QDirIterator(folder, pattern, QDir::Files | QDir::Readable | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
    };
    // Counted first, so that the progress knows the whole; nothing is kept.
    ArchiveFolderSummary summary;
    // Two separate walks of the tree. If files appear or vanish between them, done and
    // summary.files can differ at the end.
    for (QDirIterator it = files(); it.hasNext();) {
        it.next();
        ++summary.files;
    }
    Batch batch;
    qint64 done = 0;
    for (QDirIterator it = files(); it.hasNext();) {
        const QString path = it.next();
        // progress receives the count before this file; returning false cancels. Records already
        // read into the batch are still stored by the storeBatch after the loop.
        if (progress && !progress(done, summary.files, path)) {
            summary.cancelled = true;
            break;
        }
        ++done;
        Outcome<ArchiveRecord> record = ArchiveRecords::fromFile(path, m_plans);
        if (!record) {
            // An unreadable file is collected in the summary and does not stop the add.
            summary.unreadable.append(record.failure());
            continue;
        }
        batch.bytes += record->content.size();
        batch.records.append(std::move(*record));
        batch.sources.append(QFileInfo(path).absoluteFilePath());
        // Stores as soon as either limit is reached.
        if (batch.records.size() >= kBatchFiles || batch.bytes >= kBatchBytes) {
            if (const Status stored = storeBatch(batch, summary); !stored) {
                return stored.failure();
            }
        }
    }
    if (const Status stored = storeBatch(batch, summary); !stored) {
        return stored.failure();
    }
    // A last call with an empty path reports the end, unless the add was cancelled.
    if (progress && !summary.cancelled) {
        progress(done, summary.files, QString());
    }
    return summary;
}

Outcome<QSqlQuery> MeasArchive::select(const QString &sql, const QVariantList &binds)
{
    QSqlError error;
    // A connection that could not be made again before is tried now.
    if (!m_where.isSqlite() && !db().isOpen()) {
        if (const Status again = reconnectIfLost(QSqlError()); !again) {
            return again.failure();
        }
    }
    // A connection the server dropped (a restart) is made again once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlQuery q(db());
        q.setForwardOnly(true);
        if (q.prepare(sql)) {
            for (const QVariant &v : binds) {
                q.addBindValue(v);
            }
            if (q.exec()) {
                return q;
            }
        }
        error = q.lastError();
        q = QSqlQuery();
        // A second attempt happens only on PostgreSQL and only when the first error is a lost
        // connection; any other error is reported at once.
        if (attempt > 0 || m_where.isSqlite() || !ArchiveSql::lostConnection(error)) {
            break;
        }
        if (const Status again = reconnectIfLost(error); !again) {
            return again.failure();
        }
    }
    return ArchiveSql::failed(error, m_where);
}

Outcome<qint64> MeasArchive::count()
{
    Outcome<QSqlQuery> q = select(QStringLiteral("SELECT COUNT(*) FROM measurement"));
    if (!q) {
        return q.failure();
    }
    // A query that returns no row gives 0.
    return q->next() ? q->value(0).toLongLong() : 0;
}

Outcome<QByteArray> MeasArchive::fileBytes(const QString &sha256)
{
    Outcome<QSqlQuery> q =
        select(QStringLiteral("SELECT content FROM measurement_file WHERE sha256 = ?"), {ArchiveSql::text(sha256)});
    if (!q) {
        return q.failure();
    }
    // No row for this hash gives a Missing failure naming the archive.
    if (!q->next()) {
        return Failure::make(Failure::Kind::Missing, m_where.describe(),
                             QStringLiteral("Diese Messung ist nicht im Messarchiv ") + m_where.describe()
                                 + QLatin1Char('.'));
    }
    return q->value(0).toByteArray();
}

Outcome<ArchiveSearchResult> MeasArchive::search(const ArchiveQuery &query)
{
    return ArchiveSearch::search(*this, query);
}

Outcome<QStringList> MeasArchive::channelsOfPoint(const QString &pointKey)
{
    return ArchiveSearch::channelsOfPoint(*this, pointKey);
}

Outcome<ArchiveHistory> MeasArchive::history(const QString &pointKey, const QStringList &channels)
{
    return ArchiveSearch::history(*this, pointKey, channels);
}

Outcome<ArchiveExport> MeasArchive::exportFiles(const QStringList &sha256s, const QString &folder,
                                                const ArchiveProgress &progress)
{
    return ArchiveExporter::exportFiles(*this, sha256s, folder, progress);
}

Outcome<ArchiveRebuild> MeasArchive::rebuild(const ArchiveLocation &where, const QStringList &folders,
                                             const ArchiveProgress &progress, const QString &planFolder)
{
    // Only a SQLite file is rebuilt; a server archive is refused outright.
    if (!where.isSqlite()) {
        return Failure::make(Failure::Kind::Refused, where.describe(),
                             QStringLiteral("Nur ein Messarchiv auf diesem PC kann neu aufgebaut werden."));
    }
    ArchiveRebuild result;
    if (QFileInfo::exists(where.file)) {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString aside = where.file + QStringLiteral(".beschaedigt-") + stamp;
        // A name already taken gets a counter after the timestamp: first "-2", then "-3", and so
        // on.
        for (int n = 2; QFileInfo::exists(aside); ++n) {
            aside = where.file + QStringLiteral(".beschaedigt-") + stamp + QLatin1Char('-') + QString::number(n);
        }
        // If the damaged file cannot be moved aside, nothing is rebuilt over it.
        if (!QFile::rename(where.file, aside)) {
            return Failure::make(Failure::Kind::NotWritable, where.file,
                                 QStringLiteral("Das beschädigte Messarchiv ") + where.file
                                     + QStringLiteral(" konnte nicht beiseitegelegt werden."));
        }
        // The journal files belong to the damaged file and go with it.
        for (const char *suffix : {"-wal", "-shm"}) {
            if (QFileInfo::exists(where.file + QLatin1String(suffix))) {
                QFile::rename(where.file + QLatin1String(suffix), aside + QLatin1String(suffix));
            }
        }
        result.asidePath = aside;
    }
    // Opens a new, empty archive at the same path, so the schema is created from scratch.
    Outcome<std::unique_ptr<MeasArchive>> archive = open(where, planFolder);
    if (!archive) {
        return archive.failure();
    }
    // Folders are added one after another and their summaries summed. A failure ends the rebuild,
    // and files from earlier folders stay in the new archive.
    for (const QString &folder : folders) {
        Outcome<ArchiveFolderSummary> added = (*archive)->addFolder(folder, progress);
        if (!added) {
            return added.failure();
        }
        ArchiveFolderSummary &all = result.folders;
        all.files += added->files;
        all.added += added->added;
        all.alreadyIn += added->alreadyIn;
        all.unreadable += added->unreadable;
        // A cancel in one folder stops the folders after it.
        if (added->cancelled) {
            all.cancelled = true;
            break;
        }
    }
    return result;
}
