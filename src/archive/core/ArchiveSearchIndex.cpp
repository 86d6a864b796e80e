/*
 * Fills the search index tables: search_term rows (field, gram, term) for every gram of each
 * folded text, and channel_set rows linking a set key to its channel names. columnsOf folds a
 * row's texts, sorts its distinct channels and takes the SHA-256 hex of their joined list as the
 * set key. Writer::write stores only what is new, inside the caller's transaction, preparing its
 * four statements on first use. Written keys wait in m_pending until committed moves them into
 * m_known, which lets later writes skip lookups; rolledBack drops them and reset forgets the
 * prepared statements.
 */
#include "archive/core/ArchiveSearchIndex.h"

#include <QCryptographicHash>
#include <QVariant>

#include <algorithm>

namespace ArchiveSearchIndex {

namespace {
// Bound of the remembered texts: past it the memory is cleared and filled anew.
constexpr qsizetype kMaxKnown = 50000;
// Joins parts into single keys: field and text in m_known, and channel names in the hashed list
// and in the cache key.
const QChar kSep(0x1f);
} // namespace

// Takes every substring of 1 to kGramLength characters starting at each position. For example,
// "abcd" gives a, b, c, d, ab, bc, cd, abc, bcd, which is 9 grams.
QStringList grams(const QString &folded)
{
    QSet<QString> set;
    for (qsizetype at = 0; at < folded.size(); ++at) {
        for (int len = 1; len <= kGramLength && at + len <= folded.size(); ++len) {
            set.insert(folded.mid(at, len));
        }
    }
    QStringList list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    return list;
}

namespace {

// The channels a search finds a measurement by: each channel whose level it
// holds and each frequency of a value in no channel ("175,25 MHz"), as the
// history names them; never a channel of which only a sound carrier was kept.
void fillChannels(const QVector<ArchiveLevel> &levels, Columns &c)
{
    QSet<QString> channels;
    for (const ArchiveLevel &l : levels) {
        if (l.isLevel()) {
            channels.insert(ArchiveRecords::folded(l.key()));
        }
    }
    // Sorting makes the same channels give the same joined text, and so the same set key, whatever
    // order the levels come in.
    c.channels = QStringList(channels.begin(), channels.end());
    std::sort(c.channels.begin(), c.channels.end());
    c.channelSet.clear();
    // A row with no channels gets an empty set key, and write then stores no set for it.
    if (!c.channels.isEmpty()) {
        c.channelSet = QString::fromLatin1(
            QCryptographicHash::hash(c.channels.join(kSep).toUtf8(), QCryptographicHash::Sha256).toHex());
    }
}

void fillTexts(const QString &name, const QString &street, const QString &town, const QString &firstName,
               const QString &lastName, Columns &c)
{
    c.name = ArchiveRecords::folded(name);
    c.street = ArchiveRecords::folded(street);
    c.town = ArchiveRecords::folded(town);
    c.operatorName = ArchiveRecords::folded(firstName + QLatin1Char(' ') + lastName);
}

} // namespace

Columns columnsOf(const QString &name, const QString &street, const QString &town, const QString &firstName,
                  const QString &lastName, const QVector<ArchiveLevel> &levels)
{
    Columns c;
    fillTexts(name, street, town, firstName, lastName, c);
    fillChannels(levels, c);
    return c;
}

// The cache key is the raw channel names in file order, with consecutive repeats collapsed,
// followed by the frequencies of values in no channel. Records with the same listing reuse the
// folded list and its hash instead of folding and hashing again.
Columns Writer::columnsOf(const ArchiveRecord &r)
{
    Columns c;
    fillTexts(r.name, r.street, r.town, r.firstName, r.lastName, c);
    QString listed;
    const QString *previous = nullptr;
    QString frequencies;
    for (const ArchiveLevel &l : r.levels) {
        if (!l.isLevel()) {
            continue;
        }
        if (l.channel.isEmpty()) {
            frequencies += l.key();
            frequencies += kSep;
        } else if (!previous || l.channel != *previous) {
            listed += l.channel;
            listed += kSep;
            previous = &l.channel;
        }
    }
    listed += frequencies;
    const auto known = m_channelColumns.constFind(listed);
    if (known != m_channelColumns.cend()) {
        c.channels = known->channels;
        c.channelSet = known->channelSet;
        return c;
    }
    fillChannels(r.levels, c);
    // The cache is bounded by emptying it whole once it passes 1000 entries.
    if (m_channelColumns.size() > 1000) {
        m_channelColumns.clear();
    }
    m_channelColumns.insert(listed, {c.channels, c.channelSet});
    return c;
}

Writer::Writer(const QSqlDatabase &db) : m_db(db)
{
}

void Writer::reset()
{
    for (QSqlQuery *q : {&m_findTerm, &m_insertGram, &m_findSet, &m_insertMember}) {
        *q = QSqlQuery();
    }
    m_pending.clear();
}

// A query that has a last query is taken as already prepared. On failure the query is emptied, so
// the next call tries to prepare it again.
bool Writer::prepare(QSqlQuery &q, const char *sql, QSqlError *error)
{
    if (!q.lastQuery().isEmpty()) {
        return true;
    }
    q = QSqlQuery(m_db);
    if (!q.prepare(QString::fromLatin1(sql))) {
        *error = q.lastError();
        q = QSqlQuery();
        return false;
    }
    return true;
}

bool Writer::term(int field, const QString &text, QSqlError *error)
{
    if (text.isEmpty()) {
        return true;
    }
    // The field is part of the key, so the same text in two fields is remembered separately.
    const QString key = QString::number(field) + kSep + text;
    if (m_known.contains(key)) {
        return true;
    }
    if (!prepare(m_findTerm, "SELECT 1 FROM search_term WHERE field = ? AND gram = ? AND term = ?", error)
        || !prepare(m_insertGram,
                    "INSERT INTO search_term (field, gram, term) VALUES (?, ?, ?) ON CONFLICT DO NOTHING",
                    error)) {
        return false;
    }
    m_findTerm.addBindValue(field);
    // Every stored term has its one-character prefix as a gram row, so the lookup by (field, first
    // character, term) finds the term if it is stored.
    m_findTerm.addBindValue(text.left(1));
    m_findTerm.addBindValue(text);
    if (!m_findTerm.exec()) {
        *error = m_findTerm.lastError();
        return false;
    }
    const bool there = m_findTerm.next();
    m_findTerm.finish();
    // Only a text not yet stored gets its grams. ON CONFLICT DO NOTHING covers another writer
    // adding the same text between the lookup and the insert.
    if (!there) {
        // Sorted, so that two adders of the same new text lock its rows in the
        // same order.
        for (const QString &gram : grams(text)) {
            m_insertGram.addBindValue(field);
            m_insertGram.addBindValue(gram);
            m_insertGram.addBindValue(text);
            if (!m_insertGram.exec()) {
                *error = m_insertGram.lastError();
                return false;
            }
        }
    }
    // Kept as pending only, since the transaction may still roll back.
    m_pending << key;
    return true;
}

bool Writer::write(const Columns &c, QSqlError *error)
{
    if (!term(PointName, c.name, error) || !term(Street, c.street, error) || !term(Town, c.town, error)
        || !term(Operator, c.operatorName, error)) {
        return false;
    }
    // An empty set key, or a set already known, skips both the channel terms and the set rows.
    if (c.channelSet.isEmpty() || m_known.contains(c.channelSet)) {
        return true;
    }
    for (const QString &channel : c.channels) {
        if (!term(Channel, channel, error)) {
            return false;
        }
    }
    if (!prepare(m_findSet, "SELECT 1 FROM channel_set WHERE set_key = ?", error)
        || !prepare(m_insertMember,
                    "INSERT INTO channel_set (set_key, channel) VALUES (?, ?) ON CONFLICT DO NOTHING", error)) {
        return false;
    }
    m_findSet.addBindValue(c.channelSet);
    if (!m_findSet.exec()) {
        *error = m_findSet.lastError();
        return false;
    }
    const bool there = m_findSet.next();
    m_findSet.finish();
    // The key is the hash of the sorted list, so a key that is already present already has these
    // members.
    if (!there) {
        for (const QString &channel : c.channels) {
            m_insertMember.addBindValue(c.channelSet);
            m_insertMember.addBindValue(channel);
            if (!m_insertMember.exec()) {
                *error = m_insertMember.lastError();
                return false;
            }
        }
    }
    m_pending << c.channelSet;
    return true;
}

void Writer::committed()
{
    // When the known keys would pass kMaxKnown they are cleared first. Anything forgotten this way
    // is simply looked up again on the next write.
    if (m_known.size() + m_pending.size() > kMaxKnown) {
        m_known.clear();
    }
    for (const QString &key : std::as_const(m_pending)) {
        m_known.insert(key);
    }
    m_pending.clear();
}

void Writer::rolledBack()
{
    m_pending.clear();
}

} // namespace ArchiveSearchIndex
