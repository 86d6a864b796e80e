/*
 * Builds and runs the archive's reads as SQL on one MeasArchive connection. search joins the
 * select of kEntryColumns, the conditions from conditions (which asks selectiveGram, itself
 * running count queries, for the substring each text is looked up by), the total order of
 * orderClause and a LIMIT one row above the wanted count, then maps each row through entryOf,
 * whose column order must match kEntryColumns. channelsOfPoint and history read the stored level
 * bytes of one point's measurements and decode them through ArchiveRecords. A failed select comes
 * back as the Outcome's failure.
 */
#include "archive/core/ArchiveSearch.h"

#include "archive/core/ArchiveSql.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <vector>

namespace {

// Makes a LIKE pattern that matches any text containing `text`. '!' is the escape character (the
// caller adds ESCAPE '!'), so each '!', '%' and '_' gets a '!' in front to be matched literally,
// and the whole is wrapped in '%'. For example, "a_b" becomes "%a!_b%".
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

// entryOf reads these columns by position, so adding, removing or moving one here needs the same
// change there.
const char *kEntryColumns =
    "m.sha256, m.point_name, m.street, m.house_no, m.flat_no, m.post_code, m.town, m.first_name, m.last_name, "
    "m.remarks, m.plan_name, m.date_text, m.day, m.stored_unit, m.ordered_unit, m.mode, m.value_count, "
    "m.measured, m.source_path, m.added_at, m.point_key";

// Reads the columns in kEntryColumns order through the running index c. A day of 0 or less gives
// an invalid QDate, for rows with no date, and added_at is parsed as ISO text.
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

// " ORDER BY ...": each order's keys, the later ones deciding ties, the
// hash last so that every order is total.
QString orderClause(const ArchiveQuery &query)
{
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
        // The sort direction is descending XOR reversed, applied to every key, the hash included.
        // For example, NewestFirst reversed gives "ORDER BY m.day, m.added_at, m.sha256 DESC".
        orderBy << QLatin1String(k.column) + (k.descending != query.reversed ? QStringLiteral(" DESC") : QString());
    }
    return QStringLiteral(" ORDER BY ") + orderBy.join(QStringLiteral(", "));
}

} // namespace

QString ArchiveSearch::selectiveGram(MeasArchive &archive, int field, const QString &text)
{
    // A text no longer than kGramLength is itself a stored gram, so it is looked up directly
    // without counting.
    if (text.size() <= ArchiveSearchIndex::kGramLength) {
        return text;
    }
    // Of the text's substrings the one that the fewest texts hold: "punkt
    // 0042" is looked up by "042", not by "pun" that every point shares.
    // Counted only up to a bound, so that a common one costs little.
    constexpr int kCountBound = 1000;
    QSqlQuery q(archive.db());
    q.setForwardOnly(true);
    // The inner LIMIT of kCountBound + 1 stops counting at 1001 rows, so a count of 1001 means "at
    // least that many". Grams that common all tie, and the strict < keeps the earliest of them.
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM search_term WHERE field = ? AND gram = ? "
                             "LIMIT %1) t")
                  .arg(kCountBound + 1));
    QString best = text.left(ArchiveSearchIndex::kGramLength);
    // Starts above any possible count (1002 > 1001), so the first gram counted always replaces the
    // default.
    qint64 fewest = kCountBound + 2;
    QSet<QString> tried;
    // Slides a window of kGramLength characters over the text. "punkt 0042" (10 characters) gives
    // 8 windows, and a gram that repeats is counted only once, through tried.
    for (qsizetype at = 0; at + ArchiveSearchIndex::kGramLength <= text.size(); ++at) {
        const QString gram = text.mid(at, ArchiveSearchIndex::kGramLength);
        if (tried.contains(gram)) {
            continue;
        }
        tried.insert(gram);
        q.addBindValue(field);
        q.addBindValue(gram);
        // On a failed count the best gram so far is kept.
        if (!q.exec() || !q.next()) {
            break; // the search itself reports what failed
        }
        const qint64 n = q.value(0).toLongLong();
        // Releases the result so the same prepared query can be bound and run again for the next
        // gram.
        q.finish();
        if (n < fewest) {
            fewest = n;
            best = gram;
        }
        // A gram that no text holds already makes the search find nothing, so no later gram can do
        // better.
        if (n == 0) {
            break;
        }
    }
    return best;
}

// The conditions of a query ("AND ..."), their values added to `binds`.
QString ArchiveSearch::conditions(MeasArchive &archive, const ArchiveQuery &query, QVariantList &binds)
{
    QString sql;
    // The texts holding `text`: through the substring index, and compared
    // whole when the text is longer than the substrings kept.
    const auto termsHolding = [&](int field, const QString &text) {
        QString sub = QStringLiteral("SELECT term FROM search_term WHERE field = ? AND gram = ?");
        binds << field << selectiveGram(archive, field, text);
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
        // Search texts are folded like the stored texts (fillTexts in the index), so both sides
        // compare in one form. A text that folds to empty adds no condition.
        const QString folded = ArchiveRecords::folded(t.text);
        if (!folded.isEmpty()) {
            sql += QStringLiteral(" AND ") + QLatin1String(t.column) + QStringLiteral(" IN (")
                   + termsHolding(t.field, folded) + QLatin1Char(')');
        }
    }
    // Finds the channel sets that hold a matching channel name, then the measurements carrying one
    // of those sets.
    if (const QString channel = ArchiveRecords::folded(query.channel); !channel.isEmpty()) {
        sql += QStringLiteral(" AND m.channel_set IN (SELECT set_key FROM channel_set WHERE channel IN (")
               + termsHolding(ArchiveSearchIndex::Channel, channel) + QStringLiteral("))");
    }
    if (query.measuredOnly) {
        sql += QStringLiteral(" AND m.measured <> 0");
    }
    if (query.from.isValid() || query.to.isValid()) {
        // Rows without a date (day 0) are left out when any bound is set. With only `to`, "day <=
        // ?" alone would let them through.
        sql += QStringLiteral(" AND m.day > 0");
    }
    if (query.from.isValid()) {
        sql += QStringLiteral(" AND m.day >= ?");
        // Dates are compared as Julian day numbers, the form in which day is stored and which
        // entryOf reads back.
        binds << qint64(query.from.toJulianDay());
    }
    if (query.to.isValid()) {
        sql += QStringLiteral(" AND m.day <= ?");
        binds << qint64(query.to.toJulianDay());
    }
    return sql;
}

Outcome<ArchiveSearchResult> ArchiveSearch::search(MeasArchive &archive, const ArchiveQuery &query)
{
    QVariantList binds;
    QString sql = QStringLiteral("SELECT ") + QLatin1String(kEntryColumns)
                  + QStringLiteral(" FROM measurement m WHERE 1 = 1") + conditions(archive, query, binds)
                  + orderClause(query);
    // A limit of zero or less falls back to the default of a fresh ArchiveQuery.
    const int limit = query.limit > 0 ? query.limit : ArchiveQuery().limit;
    sql += QStringLiteral(" LIMIT ?");
    // One row more than wanted is fetched so that its presence shows there were more hits. With
    // limit 100 and 101 rows returned, 100 entries are kept and truncated is set.
    binds << limit + 1;

    Outcome<QSqlQuery> q = archive.select(sql, binds);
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

Outcome<QStringList> ArchiveSearch::channelsOfPoint(MeasArchive &archive, const QString &pointKey)
{
    // Only what was measured, and only channels whose level was kept (not a
    // channel of which only a sound carrier was).
    Outcome<QSqlQuery> q = archive.select(QStringLiteral("SELECT levels FROM measurement WHERE point_key = ? AND measured <> 0"),
                                  {ArchiveSql::text(pointKey)});
    if (!q) {
        return q.failure();
    }
    // Ordered by frequency, as a plan lists its channels.
    QMap<std::pair<std::uint16_t, QString>, bool> ordered;
    QHash<QString, std::uint16_t> lowest;
    while (q->next()) {
        // A levels blob that fails to decode counts as holding no levels.
        for (const ArchiveLevel &l : ArchiveRecords::decodeLevels(q->value(0).toByteArray()).value_or(QVector<ArchiveLevel>())) {
            // Skips entries that are no levels and values that belong to a channel. What remains
            // are channel levels and values in no channel, which are named by their frequency key.
            if (!l.isLevel() || (!l.channel.isEmpty() && l.role == ArchiveLevel::Role::Value)) {
                continue;
            }
            const QString key = l.key();
            const auto it = lowest.find(key);
            // Each key keeps the lowest frequency seen across all of the point's measurements, and
            // that frequency decides its place.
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

Outcome<ArchiveHistory> ArchiveSearch::history(MeasArchive &archive, const QString &pointKey, const QStringList &channels)
{
    // Unlike channelsOfPoint, rows that were not measured are listed too. Rows run oldest first,
    // with ties decided by time added and then by hash.
    Outcome<QSqlQuery> q = archive.select(QStringLiteral("SELECT sha256, date_text, day, stored_unit, ordered_unit, measured, "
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
        // Only the levels of the requested channels are taken from the stored bytes, so each row
        // lines up with history.channels.
        row.levels = ArchiveRecords::levelsFor(q->value(6).toByteArray(), channels);
        history.rows.append(std::move(row));
    }
    return history;
}

