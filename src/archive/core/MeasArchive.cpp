#include "archive/core/MeasArchive.h"

#include "archive/core/ArchiveSchema.h"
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
constexpr qsizetype kBatchBytes = 8 * 1024 * 1024;

QAtomicInt g_connections;

QString driverOf(const ArchiveLocation &where)
{
    return where.isSqlite() ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

QString likePattern(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_')) {
            escaped += QLatin1Char('!');
        }
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

const char *kEntryColumns =
    "m.sha256, m.point_name, m.street, m.house_no, m.flat_no, m.post_code, m.town, m.first_name, m.last_name, "
    "m.remarks, m.plan_name, m.date_text, m.day, m.stored_unit, m.ordered_unit, m.mode, m.value_count, "
    "m.measured, m.source_path, m.added_at, m.point_key";

ArchiveEntry entryOf(const QSqlQuery &q)
{
    ArchiveEntry e;
    int c = 0;
    e.sha256 = q.value(c++).toString();
    e.pointName = q.value(c++).toString();
    e.street = q.value(c++).toString();
    e.houseNo = q.value(c++).toString();
    e.flatNo = q.value(c++).toString();
    e.postCode = q.value(c++).toString();
    e.town = q.value(c++).toString();
    e.firstName = q.value(c++).toString();
    e.lastName = q.value(c++).toString();
    e.remarks = q.value(c++).toString();
    e.planName = q.value(c++).toString();
    e.dateText = q.value(c++).toString();
    const qint64 day = q.value(c++).toLongLong();
    e.date = day > 0 ? QDate::fromJulianDay(day) : QDate();
    e.storedUnit = q.value(c++).toInt();
    e.orderedUnit = q.value(c++).toInt();
    e.mode = q.value(c++).toInt();
    e.valueCount = q.value(c++).toLongLong();
    e.measured = q.value(c++).toInt() != 0;
    e.sourcePath = q.value(c++).toString();
    e.addedAt = QDateTime::fromString(q.value(c++).toString(), Qt::ISODate);
    e.pointKey = q.value(c++).toString();
    return e;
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
    QSqlQuery contains;
    QSqlQuery insertMeasurement;
    QSqlQuery insertFile;
};

// Files read for one transaction of a folder add.
struct MeasArchive::Batch
{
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
    const QString connection = QStringLiteral("lvx-archive-") + QString::number(g_connections.fetchAndAddRelaxed(1) + 1);
    QSqlDatabase::addDatabase(driver, connection);
    std::unique_ptr<MeasArchive> archive(new MeasArchive(where, connection, planFolder));
    if (const Status connected = archive->connect(); !connected) {
        return connected.failure();
    }
    QSqlDatabase d = archive->db();
    if (const Status prepared = ArchiveSchema::prepare(d, where, archive->m_readOnly, archive->m_plans); !prepared) {
        return prepared.failure();
    }
    return archive;
}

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
    QSqlDatabase d = db();
    const QString where = m_where.describe();
    const QFileInfo file(m_where.file);
    if (file.isDir()) {
        return Failure::make(Failure::Kind::Refused, where,
                             QStringLiteral("Das Messarchiv ") + where + QStringLiteral(" ist ein Ordner, keine Datei."));
    }
    const QString folder = file.absolutePath();
    if (!file.exists()) {
        if (!QDir().mkpath(folder)) {
            return Failure::make(Failure::Kind::NotWritable, where,
                                 QStringLiteral("Der Ordner ") + folder
                                     + QStringLiteral(" für das Messarchiv konnte nicht angelegt werden."));
        }
        if (!writable(folder)) {
            return Failure::make(Failure::Kind::NotWritable, where,
                                 QStringLiteral("Das Messarchiv ") + where
                                     + QStringLiteral(" kann nicht angelegt werden: Der Ordner ") + folder
                                     + QStringLiteral(" ist schreibgeschützt."));
        }
    }
    // A file or a folder that cannot be written (a copy on a read-only
    // share): opened for reading, nothing in it or beside it is changed.
    m_readOnly = file.exists() && (!writable(file.absoluteFilePath()) || !writable(folder));
    const auto opened = [&](const QString &name, const QString &options) {
        d.close();
        d.setDatabaseName(name);
        // Several programs may write at once: a locked archive is waited for.
        d.setConnectOptions(options + QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (!d.open()) {
            return false;
        }
        QSqlQuery probe(d);
        const bool read = probe.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        m_lastError = probe.lastError();
        return read || ArchiveSql::isDamage(m_lastError);
    };
    if (m_readOnly) {
        // A journal that needs a file beside the archive cannot be opened in
        // a folder that cannot be written; then the file is taken as it is.
        if (!opened(m_where.file, QStringLiteral("QSQLITE_OPEN_READONLY;"))
            && !opened(QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=ro&immutable=1"),
                       QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;"))) {
            const QSqlError error = m_lastError.isValid() ? m_lastError : d.lastError();
            d.close();
            return ArchiveSql::failed(error, m_where);
        }
    } else if (!opened(m_where.file, QString())) {
        const QSqlError error = m_lastError.isValid() ? m_lastError : d.lastError();
        d.close();
        return m_lastError.isValid() ? ArchiveSql::failed(error, m_where)
                                     : Failure::make(Failure::Kind::NotWritable, where,
                                                     QStringLiteral("Das Messarchiv ") + where
                                                         + QStringLiteral(" konnte nicht geöffnet werden."));
    }
    // The engine's own settings, not part of the shared SQL: readers do not
    // wait for a writer (the journal mode is switched once, when the archive
    // is made, never by a program that only reads), and a commit is on the
    // disk when it returns.
    QStringList pragmas{QStringLiteral("PRAGMA synchronous=FULL")};
    if (!m_readOnly) {
        QSqlQuery mode(d);
        if (mode.exec(QStringLiteral("PRAGMA journal_mode")) && mode.next()
            && mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
            pragmas.prepend(QStringLiteral("PRAGMA journal_mode=WAL"));
        }
    }
    for (const QString &pragma : std::as_const(pragmas)) {
        QSqlQuery q(d);
        if (!q.exec(pragma)) {
            const QSqlError error = q.lastError();
            q = QSqlQuery();
            d.close();
            return ArchiveSql::failed(error, m_where);
        }
    }
    return success();
}

Status MeasArchive::connectServer()
{
    QSqlDatabase d = db();
    d.setHostName(m_where.host);
    d.setPort(m_where.port);
    d.setDatabaseName(m_where.database);
    d.setUserName(m_where.user);
    d.setPassword(m_where.password);
    // A peer that went away without a word is noticed by the keepalives.
    d.setConnectOptions(QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=30;keepalives_interval=10;"
                                       "keepalives_count=3")
                            .arg(ArchiveLocation::connectTimeout()));
    QElapsedTimer took;
    took.start();
    if (!d.open()) {
        m_lastError = d.lastError();
        d.close();
        return ArchiveSql::notConnected(m_where, m_lastError, took.elapsed());
    }
    ArchiveSql::quietServerNotices(d);
    // A login that may only read (a team's reading account, a standby
    // server) opens the archive for reading; what it refuses is said before
    // anything is tried.
    QSqlQuery q(d);
    if (q.exec(QStringLiteral(
            "SELECT NOT pg_is_in_recovery() AND current_setting('transaction_read_only') = 'off' AND "
            "CASE WHEN to_regclass('measurement') IS NULL THEN has_schema_privilege(current_schema(), 'CREATE') "
            "ELSE has_table_privilege('measurement', 'INSERT') END"))
        && q.next()) {
        m_readOnly = !q.value(0).toBool();
    }
    return success();
}

bool MeasArchive::writable(const QString &path)
{
    // Asked as the program runs (its effective user), as the file system
    // will answer when it is written.
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

Failure MeasArchive::readOnlyFailure() const
{
    return ArchiveSql::failure(ArchiveSql::Problem::ReadOnly, m_where);
}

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
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        QSqlDatabase d = db();
        if (!d.transaction()) {
            last = d.lastError();
        } else if (work(&last)) {
            if (d.commit()) {
                m_index->committed();
                return success();
            }
            last = d.lastError();
            d.rollback();
        } else {
            d.rollback();
        }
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
    if (m_where.isSqlite()) {
        return success();
    }
    QSqlDatabase d = db();
    QSqlQuery probe(d);
    if (d.isOpen() && probe.exec(QStringLiteral("SELECT 1"))) {
        return success();
    }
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
    if (!*inserted) {
        return true; // the same bytes are in already: nothing more to write
    }
    s.insertFile.addBindValue(r.sha256);
    s.insertFile.addBindValue(r.content);
    if (!s.insertFile.exec()) {
        *error = s.insertFile.lastError();
        return false;
    }
    return m_index->write(columns, error);
}

Outcome<bool> MeasArchive::contains(const QString &sha256)
{
    QSqlQuery &q = m_statements->contains;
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
    return addRecord(*record, QFileInfo(path).absoluteFilePath());
}

Outcome<ArchiveAdded> MeasArchive::addRecord(const ArchiveRecord &record, const QString &sourcePath)
{
    if (m_readOnly) {
        return readOnlyFailure();
    }
    // Looked up first: adding a file that is in costs no write.
    const Outcome<bool> there = contains(record.sha256);
    if (there && *there) {
        return ArchiveAdded{false, record.sha256, alreadyInText(sourcePath)};
    }
    bool inserted = false;
    const Status stored = inTransaction([&](QSqlError *error) {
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
    if (batch.records.isEmpty()) {
        return success();
    }
    qint64 added = 0;
    const Status stored = inTransaction([&](QSqlError *error) {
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
    summary.added += added;
    summary.alreadyIn += batch.records.size() - added;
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
    for (QDirIterator it = files(); it.hasNext();) {
        it.next();
        ++summary.files;
    }
    Batch batch;
    qint64 done = 0;
    for (QDirIterator it = files(); it.hasNext();) {
        const QString path = it.next();
        if (progress && !progress(done, summary.files, path)) {
            summary.cancelled = true;
            break;
        }
        ++done;
        Outcome<ArchiveRecord> record = ArchiveRecords::fromFile(path, m_plans);
        if (!record) {
            summary.unreadable.append(record.failure());
            continue;
        }
        batch.bytes += record->content.size();
        batch.records.append(std::move(*record));
        batch.sources.append(QFileInfo(path).absoluteFilePath());
        if (batch.records.size() >= kBatchFiles || batch.bytes >= kBatchBytes) {
            if (const Status stored = storeBatch(batch, summary); !stored) {
                return stored.failure();
            }
        }
    }
    if (const Status stored = storeBatch(batch, summary); !stored) {
        return stored.failure();
    }
    if (progress && !summary.cancelled) {
        progress(done, summary.files, QString());
    }
    return summary;
}

QString MeasArchive::selectiveGram(int field, const QString &text)
{
    if (text.size() <= ArchiveSearchIndex::kGramLength) {
        return text;
    }
    // Of the text's substrings the one that the fewest texts hold: "punkt
    // 0042" is looked up by "042", not by "pun" that every point shares.
    // Counted only up to a bound, so that a common one costs little.
    constexpr int kCountBound = 1000;
    QSqlQuery q(db());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM search_term WHERE field = ? AND gram = ? "
                             "LIMIT %1) t")
                  .arg(kCountBound + 1));
    QString best = text.left(ArchiveSearchIndex::kGramLength);
    qint64 fewest = kCountBound + 2;
    QSet<QString> tried;
    for (qsizetype at = 0; at + ArchiveSearchIndex::kGramLength <= text.size(); ++at) {
        const QString gram = text.mid(at, ArchiveSearchIndex::kGramLength);
        if (tried.contains(gram)) {
            continue;
        }
        tried.insert(gram);
        q.addBindValue(field);
        q.addBindValue(gram);
        if (!q.exec() || !q.next()) {
            break; // the search itself reports what failed
        }
        const qint64 n = q.value(0).toLongLong();
        q.finish();
        if (n < fewest) {
            fewest = n;
            best = gram;
        }
        if (n == 0) {
            break;
        }
    }
    return best;
}

Outcome<ArchiveSearchResult> MeasArchive::search(const ArchiveQuery &query)
{
    QString sql = QStringLiteral("SELECT ") + QLatin1String(kEntryColumns)
                  + QStringLiteral(" FROM measurement m WHERE 1 = 1");
    QVariantList binds;
    // The texts holding `text`: through the substring index, and compared
    // whole when the text is longer than the substrings kept.
    const auto termsHolding = [&](int field, const QString &text) {
        QString sub = QStringLiteral("SELECT term FROM search_term WHERE field = ? AND gram = ?");
        binds << field << selectiveGram(field, text);
        if (text.size() > ArchiveSearchIndex::kGramLength) {
            sub += QStringLiteral(" AND term LIKE ? ESCAPE '!'");
            binds << likePattern(text);
        }
        return sub;
    };
    const struct
    {
        const char *column;
        int field;
        QString text;
    } texts[] = {
        {"m.name_lc", ArchiveSearchIndex::PointName, query.point},
        {"m.street_lc", ArchiveSearchIndex::Street, query.street},
        {"m.town_lc", ArchiveSearchIndex::Town, query.town},
        {"m.operator_lc", ArchiveSearchIndex::Operator, query.operatorName},
    };
    for (const auto &t : texts) {
        const QString folded = ArchiveRecords::folded(t.text);
        if (!folded.isEmpty()) {
            sql += QStringLiteral(" AND ") + QLatin1String(t.column) + QStringLiteral(" IN (")
                   + termsHolding(t.field, folded) + QLatin1Char(')');
        }
    }
    if (const QString channel = ArchiveRecords::folded(query.channel); !channel.isEmpty()) {
        sql += QStringLiteral(" AND m.channel_set IN (SELECT set_key FROM channel_set WHERE channel IN (")
               + termsHolding(ArchiveSearchIndex::Channel, channel) + QStringLiteral("))");
    }
    if (query.measuredOnly) {
        sql += QStringLiteral(" AND m.measured <> 0");
    }
    if (query.from.isValid() || query.to.isValid()) {
        sql += QStringLiteral(" AND m.day > 0");
    }
    if (query.from.isValid()) {
        sql += QStringLiteral(" AND m.day >= ?");
        binds << qint64(query.from.toJulianDay());
    }
    if (query.to.isValid()) {
        sql += QStringLiteral(" AND m.day <= ?");
        binds << qint64(query.to.toJulianDay());
    }
    // Each order's keys, the later ones deciding ties, the hash last so
    // that every order is total.
    struct Key
    {
        const char *column;
        bool descending;
    };
    std::vector<Key> keys;
    switch (query.order) {
    case ArchiveQuery::Order::NewestFirst:
        keys = {{"m.day", true}, {"m.added_at", true}};
        break;
    case ArchiveQuery::Order::OldestFirst:
        keys = {{"m.day", false}, {"m.added_at", false}};
        break;
    case ArchiveQuery::Order::PointName:
        keys = {{"m.name_lc", false}, {"m.day", true}};
        break;
    case ArchiveQuery::Order::Town:
        keys = {{"m.town_lc", false}, {"m.name_lc", false}, {"m.day", true}};
        break;
    case ArchiveQuery::Order::Address:
        keys = {{"m.street_lc", false}, {"m.house_no", false}, {"m.post_code", false}, {"m.town_lc", false},
                {"m.day", true}};
        break;
    case ArchiveQuery::Order::Unit:
        keys = {{"m.stored_unit", false}, {"m.day", true}};
        break;
    case ArchiveQuery::Order::Values:
        keys = {{"m.value_count", false}, {"m.day", true}};
        break;
    }
    keys.push_back({"m.sha256", false});
    QStringList orderBy;
    for (const Key &k : keys) {
        orderBy << QLatin1String(k.column) + (k.descending != query.reversed ? QStringLiteral(" DESC") : QString());
    }
    sql += QStringLiteral(" ORDER BY ") + orderBy.join(QStringLiteral(", "));
    const int limit = query.limit > 0 ? query.limit : ArchiveQuery().limit;
    sql += QStringLiteral(" LIMIT ?");
    binds << limit + 1;

    Outcome<QSqlQuery> q = select(sql, binds);
    if (!q) {
        return q.failure();
    }
    ArchiveSearchResult result;
    while (q->next()) {
        if (result.entries.size() == limit) {
            result.truncated = true;
            break;
        }
        result.entries.append(entryOf(*q));
    }
    return result;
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
    return q->next() ? q->value(0).toLongLong() : 0;
}

Outcome<QByteArray> MeasArchive::fileBytes(const QString &sha256)
{
    Outcome<QSqlQuery> q =
        select(QStringLiteral("SELECT content FROM measurement_file WHERE sha256 = ?"), {ArchiveSql::text(sha256)});
    if (!q) {
        return q.failure();
    }
    if (!q->next()) {
        return Failure::make(Failure::Kind::Missing, m_where.describe(),
                             QStringLiteral("Diese Messung ist nicht im Messarchiv ") + m_where.describe()
                                 + QLatin1Char('.'));
    }
    return q->value(0).toByteArray();
}

Outcome<ArchiveExport> MeasArchive::exportFiles(const QStringList &sha256s, const QString &folder,
                                                const ArchiveProgress &progress)
{
    if (!QDir().mkpath(folder)) {
        return Failure::make(Failure::Kind::NotWritable, folder,
                             QStringLiteral("Der Ordner ") + folder + QStringLiteral(" konnte nicht angelegt werden."));
    }
    const QString dir = QDir(folder).absolutePath() + QLatin1Char('/');
    const auto notWritten = [](const QString &path) {
        return Failure::make(Failure::Kind::NotWritable, path,
                             QStringLiteral("Die Datei ") + path
                                 + QStringLiteral(" konnte nicht geschrieben werden. Es wurde keine Datei exportiert."));
    };
    StoreFileName::Items items{};
    items[StoreFileName::MeasPointName] = true;
    items[StoreFileName::MeasDate] = true;

    // Every file is first written whole beside its target; only when all are
    // written do they take their names, synced.
    FileBatch batch;
    QStringList placed; // written by this export, not there before
    ArchiveExport result;
    QSet<QString> taken;
    qint64 done = 0;
    for (const QString &sha : sha256s) {
        if (progress && !progress(done++, sha256s.size(), QString())) {
            return Failure::make(Failure::Kind::Cancelled, folder,
                                 QStringLiteral("Der Export wurde abgebrochen. Es wurde keine Datei exportiert."));
        }
        Outcome<QByteArray> bytes = fileBytes(sha);
        if (!bytes) {
            return bytes.failure();
        }
        QString name;
        if (const auto header = TMeasHeader::fromBytes(bytes->left(TMeasHeader::Size))) {
            name = StoreFileName::FileNamePart(*header, items);
        }
        if (name.isEmpty() || !StoreFileName::IsSafeFileName(name, dir)) {
            name = QStringLiteral("Messung_") + sha.left(12) + QLatin1String(StoreFileName::kExtension);
        }
        const QString base = name.chopped(int(qstrlen(StoreFileName::kExtension)));
        QString target;
        bool equalThere = false;
        for (int n = 1;; ++n) {
            const QString candidate =
                n == 1 ? dir + name : dir + base + QLatin1Char('_') + QString::number(n) + QLatin1String(StoreFileName::kExtension);
            if (taken.contains(candidate)) {
                continue;
            }
            if (!QFileInfo::exists(candidate)) {
                target = candidate;
                break;
            }
            QFile there(candidate);
            if (there.open(QIODevice::ReadOnly) && there.size() == bytes->size() && there.readAll() == *bytes) {
                target = candidate;
                equalThere = true;
                break;
            }
        }
        taken.insert(target);
        // A file with the same bytes under the name is the export already.
        if (!equalThere) {
            if (!batch.add(target, *bytes, FileBatch::Existing::Keep)) {
                return notWritten(target);
            }
            placed << target;
        }
        result.written << target;
    }
    const QVector<FileBatch::Failed> failed = batch.commit();
    if (!failed.isEmpty()) {
        // All or nothing: what did get its name goes again.
        QSet<QString> notPlaced;
        for (const FileBatch::Failed &f : failed) {
            if (!f.named) {
                notPlaced.insert(f.target);
            }
        }
        for (const QString &path : std::as_const(placed)) {
            if (!notPlaced.contains(path)) {
                QFile::remove(path);
            }
        }
        return notWritten(failed.first().target);
    }
    if (progress) {
        progress(done, sha256s.size(), QString());
    }
    return result;
}

Outcome<QStringList> MeasArchive::channelsOfPoint(const QString &pointKey)
{
    // Only what was measured, and only channels whose level was kept (not a
    // channel of which only a sound carrier was).
    Outcome<QSqlQuery> q = select(QStringLiteral("SELECT levels FROM measurement WHERE point_key = ? AND measured <> 0"),
                                  {ArchiveSql::text(pointKey)});
    if (!q) {
        return q.failure();
    }
    // Ordered by frequency, as a plan lists its channels.
    QMap<std::pair<std::uint16_t, QString>, bool> ordered;
    QHash<QString, std::uint16_t> lowest;
    while (q->next()) {
        for (const ArchiveLevel &l : ArchiveRecords::decodeLevels(q->value(0).toByteArray()).value_or(QVector<ArchiveLevel>())) {
            if (!l.isLevel() || (!l.channel.isEmpty() && l.role == ArchiveLevel::Role::Value)) {
                continue;
            }
            const QString key = l.key();
            const auto it = lowest.find(key);
            if (it == lowest.end() || l.frequency < *it) {
                lowest[key] = l.frequency;
            }
        }
    }
    for (auto it = lowest.cbegin(); it != lowest.cend(); ++it) {
        ordered.insert({it.value(), it.key()}, true);
    }
    QStringList keys;
    for (auto it = ordered.cbegin(); it != ordered.cend(); ++it) {
        keys << it.key().second;
    }
    return keys;
}

Outcome<ArchiveHistory> MeasArchive::history(const QString &pointKey, const QStringList &channels)
{
    Outcome<QSqlQuery> q = select(QStringLiteral("SELECT sha256, date_text, day, stored_unit, ordered_unit, measured, "
                                                 "levels FROM measurement WHERE point_key = ? "
                                                 "ORDER BY day, added_at, sha256"),
                                  {ArchiveSql::text(pointKey)});
    if (!q) {
        return q.failure();
    }
    ArchiveHistory history;
    history.channels = channels;
    while (q->next()) {
        ArchiveHistory::Row row;
        row.sha256 = q->value(0).toString();
        row.dateText = q->value(1).toString();
        const qint64 day = q->value(2).toLongLong();
        row.date = day > 0 ? QDate::fromJulianDay(day) : QDate();
        row.storedUnit = q->value(3).toInt();
        row.orderedUnit = q->value(4).toInt();
        row.measured = q->value(5).toInt() != 0;
        row.levels = ArchiveRecords::levelsFor(q->value(6).toByteArray(), channels);
        history.rows.append(std::move(row));
    }
    return history;
}

Outcome<ArchiveRebuild> MeasArchive::rebuild(const ArchiveLocation &where, const QStringList &folders,
                                             const ArchiveProgress &progress, const QString &planFolder)
{
    if (!where.isSqlite()) {
        return Failure::make(Failure::Kind::Refused, where.describe(),
                             QStringLiteral("Nur ein Messarchiv auf diesem PC kann neu aufgebaut werden."));
    }
    ArchiveRebuild result;
    if (QFileInfo::exists(where.file)) {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString aside = where.file + QStringLiteral(".beschaedigt-") + stamp;
        for (int n = 2; QFileInfo::exists(aside); ++n) {
            aside = where.file + QStringLiteral(".beschaedigt-") + stamp + QLatin1Char('-') + QString::number(n);
        }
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
    Outcome<std::unique_ptr<MeasArchive>> archive = open(where, planFolder);
    if (!archive) {
        return archive.failure();
    }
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
        if (added->cancelled) {
            all.cancelled = true;
            break;
        }
    }
    return result;
}
