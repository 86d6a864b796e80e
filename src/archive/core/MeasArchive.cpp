#include "archive/core/MeasArchive.h"

#include "archive/core/ArchiveSchema.h"
#include "archive/core/ArchiveSql.h"
#include "common/AppPaths.h"
#include "download/core/StoreFileName.h"
#include "evaluation/core/Unit_GrapAuswertung.h"

#include <QAtomicInt>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QThread>
#include <QVariant>

#include <algorithm>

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
    return TGA::LevelUnitName(storedUnit);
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
    , m_plans(planFolder.isEmpty() ? TGA::StandardPlanFolder() : planFolder)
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
    if (const Status prepared = ArchiveSchema::prepare(d, where.describe()); !prepared) {
        return prepared.failure();
    }
    return archive;
}

Status MeasArchive::connect()
{
    resetStatements();
    QSqlDatabase d = db();
    d.close();
    const QString where = m_where.describe();
    if (m_where.isSqlite()) {
        const QFileInfo file(m_where.file);
        if (file.isDir()) {
            return Failure::make(Failure::Kind::Refused, where,
                                 QStringLiteral("Das Messarchiv ") + where + QStringLiteral(" ist ein Ordner, keine Datei."));
        }
        if (!QDir().mkpath(file.absolutePath())) {
            return Failure::make(Failure::Kind::NotWritable, where,
                                 QStringLiteral("Der Ordner ") + file.absolutePath()
                                     + QStringLiteral(" für das Messarchiv konnte nicht angelegt werden."));
        }
        d.setDatabaseName(m_where.file);
        // Several programs may write at once: a locked archive is waited for.
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (!d.open()) {
            return Failure::make(Failure::Kind::NotWritable, where,
                                 QStringLiteral("Das Messarchiv ") + where
                                     + QStringLiteral(" konnte nicht geöffnet werden."));
        }
        // The engine's own settings, not part of the shared SQL: readers do
        // not wait for a writer, and a commit does not wait for the disk.
        for (const char *pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
            QSqlQuery q(d);
            if (!q.exec(QLatin1String(pragma))) {
                const QSqlError error = q.lastError();
                q = QSqlQuery();
                d.close();
                return ArchiveSql::failed(error, where);
            }
        }
    } else {
        d.setHostName(m_where.host);
        d.setPort(m_where.port);
        d.setDatabaseName(m_where.database);
        d.setUserName(m_where.user);
        d.setPassword(m_where.password);
        d.setConnectOptions(QStringLiteral("connect_timeout=10"));
        if (!d.open()) {
            return ArchiveSql::unreachable(where, d.lastError().text());
        }
    }
    return success();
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
        if (ArchiveSql::isDamage(last)) {
            return ArchiveSql::damaged(m_where.describe());
        }
        // A lost connection is made again once per try; a conflict with
        // another writer is simply tried again after a pause.
        QSqlQuery probe(d);
        if (!d.isOpen() || !probe.exec(QStringLiteral("SELECT 1"))) {
            probe = QSqlQuery();
            if (const Status again = connect(); !again) {
                return again.failure();
            }
        }
        QThread::msleep(20 * attempt);
    }
    return ArchiveSql::failed(last, m_where.describe());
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
        return ArchiveSql::failed(error, m_where.describe());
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
    switch (query.order) {
    case ArchiveQuery::Order::NewestFirst:
        sql += QStringLiteral(" ORDER BY m.day DESC, m.added_at DESC, m.sha256");
        break;
    case ArchiveQuery::Order::OldestFirst:
        sql += QStringLiteral(" ORDER BY m.day, m.added_at, m.sha256");
        break;
    case ArchiveQuery::Order::PointName:
        sql += QStringLiteral(" ORDER BY m.name_lc, m.day DESC, m.sha256");
        break;
    case ArchiveQuery::Order::Town:
        sql += QStringLiteral(" ORDER BY m.town_lc, m.name_lc, m.day DESC, m.sha256");
        break;
    }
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
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        return ArchiveSql::failed(q.lastError(), m_where.describe());
    }
    for (const QVariant &v : binds) {
        q.addBindValue(v);
    }
    if (!q.exec()) {
        return ArchiveSql::failed(q.lastError(), m_where.describe());
    }
    return q;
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

Outcome<ArchiveExport> MeasArchive::exportFiles(const QStringList &sha256s, const QString &folder)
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

    struct Staged
    {
        std::unique_ptr<QTemporaryFile> temp; // null: an equal file is there already
        QString target;
    };
    std::vector<Staged> staged;
    QSet<QString> taken;
    // Every file is first written whole beside its target; only when all are
    // written do they take their names.
    for (const QString &sha : sha256s) {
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
        Staged s{nullptr, target};
        if (!equalThere) {
            s.temp = std::make_unique<QTemporaryFile>(dir + QStringLiteral(".lvx-export-XXXXXX"));
            if (!s.temp->open() || s.temp->write(*bytes) != bytes->size() || !s.temp->flush()) {
                return notWritten(target);
            }
            s.temp->close();
            if (s.temp->error() != QFileDevice::NoError) {
                return notWritten(target);
            }
        }
        staged.push_back(std::move(s));
    }
    ArchiveExport result;
    QStringList renamed;
    for (Staged &s : staged) {
        if (s.temp) {
            // rename never replaces: a file that appeared meanwhile stays.
            if (!s.temp->rename(s.target)) {
                for (const QString &done : std::as_const(renamed)) {
                    QFile::remove(done);
                }
                return notWritten(s.target);
            }
            s.temp->setAutoRemove(false);
            renamed << s.target;
        }
        result.written << s.target;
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
