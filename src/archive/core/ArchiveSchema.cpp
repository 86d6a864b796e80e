#include "archive/core/ArchiveSchema.h"

#include "archive/core/ArchiveRecord.h"
#include "archive/core/ArchiveSearchIndex.h"
#include "archive/core/ArchiveSql.h"
#include "common/GermanFormat.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <functional>
#include <optional>

namespace ArchiveSchema {

namespace {

constexpr int kAttempts = 6;
// Rows filled per round of the version 2 step, so that memory stays flat.
constexpr int kFillBatch = 500;

bool run(QSqlDatabase &db, const QString &sql, QSqlError *error)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        *error = q.lastError();
        return false;
    }
    return true;
}

// A measurement made anew by a step: its index columns, and the values its
// update binds once they are indexed.
struct Remade
{
    QString sha;
    ArchiveSearchIndex::Columns columns;
    QVariantList update;
};

// Goes through the measurements in rounds of kFillBatch by their hash, so
// that memory stays flat: `select` reads the first column as the hash and
// takes the last hash and the round's size; `make` turns a row into what is
// indexed and updated.
bool remakeInRounds(QSqlDatabase &db, const QString &select, const QString &updateSql,
                    const std::function<Remade(const QSqlQuery &)> &make, QSqlError *error)
{
    ArchiveSearchIndex::Writer writer(db);
    QSqlQuery read(db);
    QSqlQuery update(db);
    if (!read.prepare(select) || !update.prepare(updateSql)) {
        *error = read.lastError().isValid() ? read.lastError() : update.lastError();
        return false;
    }
    QString after;
    for (;;) {
        read.addBindValue(ArchiveSql::text(after));
        read.addBindValue(kFillBatch);
        if (!read.exec()) {
            *error = read.lastError();
            return false;
        }
        QVector<Remade> rows;
        while (read.next()) {
            rows.append(make(read));
        }
        read.finish();
        if (rows.isEmpty()) {
            return true;
        }
        for (const Remade &row : std::as_const(rows)) {
            if (!writer.write(row.columns, error)) {
                return false;
            }
            for (const QVariant &v : row.update) {
                update.addBindValue(v);
            }
            if (!update.exec()) {
                *error = update.lastError();
                return false;
            }
        }
        after = rows.last().sha;
    }
}

// Version 2 indexes what version 1 stored.
bool fillSearchIndex(QSqlDatabase &db, QSqlError *error)
{
    return remakeInRounds(
        db,
        QStringLiteral("SELECT sha256, point_name, street, town, first_name, last_name, levels "
                       "FROM measurement WHERE sha256 > ? ORDER BY sha256 LIMIT ?"),
        QStringLiteral("UPDATE measurement SET name_lc = ?, street_lc = ?, town_lc = ?, "
                       "operator_lc = ?, channel_set = ? WHERE sha256 = ?"),
        [](const QSqlQuery &read) {
            Remade row;
            row.sha = read.value(0).toString();
            const auto levels = ArchiveRecords::decodeLevels(read.value(6).toByteArray());
            row.columns = ArchiveSearchIndex::columnsOf(read.value(1).toString(), read.value(2).toString(),
                                                        read.value(3).toString(), read.value(4).toString(),
                                                        read.value(5).toString(),
                                                        levels.value_or(QVector<ArchiveLevel>()));
            const auto &c = row.columns;
            for (const QString &v : {c.name, c.street, c.town, c.operatorName, c.channelSet, row.sha}) {
                row.update << ArchiveSql::text(v);
            }
            return row;
        },
        error);
}

// Version 3 makes each measurement's levels and day anew from its bytes,
// and its channel set with them.
bool remakeLevels(QSqlDatabase &db, const PlanShelf &plans, QSqlError *error)
{
    return remakeInRounds(
        db,
        QStringLiteral("SELECT m.sha256, m.point_name, m.street, m.town, m.first_name, m.last_name, "
                       "m.date_text, f.content FROM measurement m JOIN measurement_file f "
                       "ON f.sha256 = m.sha256 WHERE m.sha256 > ? ORDER BY m.sha256 LIMIT ?"),
        QStringLiteral("UPDATE measurement SET levels = ?, day = ?, channel_set = ? WHERE sha256 = ?"),
        [&plans](const QSqlQuery &read) {
            Remade row;
            row.sha = read.value(0).toString();
            // Bytes that are no measurement keep no level (as they could not be added now).
            const QVector<ArchiveLevel> levels =
                ArchiveRecords::levelsOfStored(read.value(7).toByteArray(), plans).value_or(QVector<ArchiveLevel>());
            const QDate date = GermanFormat::parseShortDate(read.value(6).toString());
            row.columns = ArchiveSearchIndex::columnsOf(read.value(1).toString(), read.value(2).toString(),
                                                        read.value(3).toString(), read.value(4).toString(),
                                                        read.value(5).toString(), levels);
            row.update << QVariant(ArchiveRecords::encodeLevels(levels))
                       << QVariant(qint64(date.isValid() ? date.toJulianDay() : 0))
                       << ArchiveSql::text(row.columns.channelSet) << ArchiveSql::text(row.sha);
            return row;
        },
        error);
}

} // namespace

QStringList stepStatements(int version)
{
    switch (version) {
    case 1:
        return {
            QStringLiteral("CREATE TABLE archive_info (name TEXT NOT NULL PRIMARY KEY, value TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE measurement ("
                           "sha256 TEXT NOT NULL PRIMARY KEY, "
                           "point_name TEXT NOT NULL, street TEXT NOT NULL, house_no TEXT NOT NULL, "
                           "flat_no TEXT NOT NULL, post_code TEXT NOT NULL, town TEXT NOT NULL, "
                           "remarks TEXT NOT NULL, first_name TEXT NOT NULL, last_name TEXT NOT NULL, "
                           "plan_name TEXT NOT NULL, date_text TEXT NOT NULL, "
                           "day INTEGER NOT NULL, "         // Julian day number, 0 when the file holds no date
                           "stored_unit INTEGER NOT NULL, ordered_unit INTEGER NOT NULL, mode INTEGER NOT NULL, "
                           "value_count BIGINT NOT NULL, measured INTEGER NOT NULL, plan_found INTEGER NOT NULL, "
                           "point_key TEXT NOT NULL, "
                           "levels BYTEA NOT NULL, "
                           "source_path TEXT NOT NULL, added_at TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE measurement_file (sha256 TEXT NOT NULL PRIMARY KEY, content BYTEA NOT NULL)"),
            QStringLiteral("CREATE INDEX measurement_point ON measurement (point_key, day)"),
            QStringLiteral("CREATE INDEX measurement_day ON measurement (day)"),
            QStringLiteral("INSERT INTO archive_info (name, value) VALUES ('schema_version', '1')"),
        };
    case 2:
        return {
            QStringLiteral("ALTER TABLE measurement ADD COLUMN name_lc TEXT NOT NULL DEFAULT ''"),
            QStringLiteral("ALTER TABLE measurement ADD COLUMN street_lc TEXT NOT NULL DEFAULT ''"),
            QStringLiteral("ALTER TABLE measurement ADD COLUMN town_lc TEXT NOT NULL DEFAULT ''"),
            QStringLiteral("ALTER TABLE measurement ADD COLUMN operator_lc TEXT NOT NULL DEFAULT ''"),
            QStringLiteral("ALTER TABLE measurement ADD COLUMN channel_set TEXT NOT NULL DEFAULT ''"),
            QStringLiteral("CREATE TABLE search_term (field INTEGER NOT NULL, gram TEXT NOT NULL, "
                           "term TEXT NOT NULL, PRIMARY KEY (field, gram, term))"),
            QStringLiteral("CREATE TABLE channel_set (set_key TEXT NOT NULL, channel TEXT NOT NULL, "
                           "PRIMARY KEY (set_key, channel))"),
            QStringLiteral("CREATE INDEX channel_set_channel ON channel_set (channel)"),
            QStringLiteral("CREATE INDEX measurement_name ON measurement (name_lc, day)"),
            QStringLiteral("CREATE INDEX measurement_street ON measurement (street_lc, day)"),
            QStringLiteral("CREATE INDEX measurement_town ON measurement (town_lc, day)"),
            QStringLiteral("CREATE INDEX measurement_operator ON measurement (operator_lc, day)"),
            QStringLiteral("CREATE INDEX measurement_channels ON measurement (channel_set, day)"),
        };
    default:
        return {};
    }
}

Outcome<int> version(QSqlDatabase &db, const ArchiveLocation &where)
{
    // Read first: a file that is no database, or a connection that broke,
    // says so here with its own words (the table list hides them).
    QSqlQuery probe(db);
    if (!probe.exec(where.isSqlite() ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master") : QStringLiteral("SELECT 1"))) {
        return ArchiveSql::failed(probe.lastError(), where);
    }
    probe = QSqlQuery();
    const QStringList tables = db.tables(QSql::Tables);
    if (!tables.contains(QLatin1String("archive_info"))) {
        if (tables.isEmpty()) {
            return 0;
        }
        return Failure::make(Failure::Kind::Malformed, where.describe(),
                             QStringLiteral("Die Datenbank ") + where.describe()
                                 + QStringLiteral(" ist kein Messarchiv: sie enthält schon andere Tabellen."));
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT value FROM archive_info WHERE name = 'schema_version'"))) {
        return ArchiveSql::failed(q.lastError(), where);
    }
    bool ok = false;
    const int v = q.next() ? q.value(0).toString().toInt(&ok) : 0;
    if (!ok || v < 1) {
        return ArchiveSql::failure(ArchiveSql::Problem::Damaged, where);
    }
    return v;
}

namespace {

// A failure that waiting does not mend, said at once; none for one that
// another try may mend (a conflict, a locked database).
std::optional<Failure> finalFailure(const QSqlError &error, const ArchiveLocation &where, int version)
{
    using ArchiveSql::Problem;
    switch (ArchiveSql::problemOf(error, where)) {
    case Problem::Damaged:
    case Problem::DiskFull:
    case Problem::Lost:
        return ArchiveSql::failed(error, where);
    case Problem::ReadOnly:
        return version == 0 ? ArchiveSql::failed(error, where)
                            : ArchiveSql::failure(Problem::OlderReadOnly, where, ArchiveSql::databaseWords(error), version);
    default:
        return std::nullopt;
    }
}

// The step from `version` to the next, in the open transaction. `claimed`
// says whether this program raised the version (another may have done the
// step meanwhile, or the claim itself failed); false with `last` set when a
// statement failed.
bool makeStep(QSqlDatabase &db, int version, const PlanShelf &plans, QSqlError *last, bool *claimed)
{
    const int next = version + 1;
    *claimed = true;
    if (version > 0) {
        // Claim the step: whoever raises the version makes it.
        QSqlQuery claim(db);
        claim.prepare(QStringLiteral("UPDATE archive_info SET value = ? WHERE name = 'schema_version' AND value = ?"));
        claim.addBindValue(QString::number(next));
        claim.addBindValue(QString::number(version));
        if (!claim.exec()) {
            *last = claim.lastError();
            *claimed = false;
            return false;
        }
        *claimed = claim.numRowsAffected() == 1;
        if (!*claimed) {
            return true;
        }
    }
    for (const QString &sql : stepStatements(next)) {
        if (!run(db, sql, last)) {
            return false;
        }
    }
    if (next == 2) {
        return fillSearchIndex(db, last);
    }
    if (next == 3) {
        return remakeLevels(db, plans, last);
    }
    return true;
}

} // namespace

Status prepare(QSqlDatabase &db, const ArchiveLocation &where, bool readOnly, const PlanShelf &plans)
{
    using ArchiveSql::Problem;
    QSqlError last;
    // Only failed rounds count: each step made is one round more.
    int attempt = 0;
    while (attempt < kAttempts) {
        const Outcome<int> now = version(db, where);
        if (!now) {
            return now.failure();
        }
        const int v = *now;
        if (v > kVersion) {
            return ArchiveSql::failure(Problem::Newer, where, QString(), v);
        }
        if (v == kVersion) {
            return success();
        }
        // Nothing is made or changed in an archive that cannot be written.
        if (readOnly) {
            return v == 0 ? ArchiveSql::failure(Problem::ReadOnly, where)
                          : ArchiveSql::failure(Problem::OlderReadOnly, where, QString(), v);
        }
        if (!db.transaction()) {
            last = db.lastError();
            if (const auto f = finalFailure(last, where, v)) {
                return *f;
            }
            QThread::msleep(50 * ++attempt);
            continue;
        }
        bool claimed = true;
        const bool done = makeStep(db, v, plans, &last, &claimed);
        if (done && claimed && db.commit()) {
            continue;
        }
        if (done && claimed) {
            last = db.lastError();
        }
        db.rollback();
        if (const auto f = finalFailure(last, where, v)) {
            return *f;
        }
        // Another program made the step meanwhile, or holds the database:
        // look at the version again.
        if (!claimed) {
            ++attempt;
            continue;
        }
        QThread::msleep(50 * ++attempt);
    }
    return ArchiveSql::failed(last, where);
}

} // namespace ArchiveSchema
