#pragma once

#include "archive/core/ArchiveRecord.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// The search index of the archive: every text a search may look for (point
// name, street, town, operator, channel) is kept once with each of its
// substrings of one to three characters. A search finds the texts holding
// what was typed through an index on those substrings, and the measurements
// through an index on their texts, so its cost follows the number of hits,
// not the size of the archive. Plain SQL that both engines run.
namespace ArchiveSearchIndex {

enum Field { PointName = 1, Street = 2, Town = 3, Operator = 4, Channel = 5 };

// The longest substrings kept; a longer search text is found by its first
// ones and then compared whole.
constexpr int kGramLength = 3;

// The distinct substrings of 1..kGramLength characters, sorted.
QStringList grams(const QString &folded);

// The folded texts of a measurement row that the search compares.
struct Columns
{
    QString name;
    QString street;
    QString town;
    QString operatorName; // "first last"
    QStringList channels; // distinct channel names, sorted
    QString channelSet;   // key of that list; empty when it is empty
};
Columns columnsOf(const QString &name, const QString &street, const QString &town, const QString &firstName,
                  const QString &lastName, const QVector<ArchiveLevel> &levels);

// Writes the terms and channel sets a row needs through prepared statements
// of one connection. Texts known to be stored are remembered (up to a bound)
// so that adding the hundredth measurement of a point costs no lookups.
class Writer
{
public:
    explicit Writer(const QSqlDatabase &db);
    // columnsOf for a record; the channel lists of files of one order are
    // folded once.
    Columns columnsOf(const ArchiveRecord &record);
    // Inside the caller's transaction. False with the error on failure.
    bool write(const Columns &columns, QSqlError *error);
    // What was written since the last call is known only once committed.
    void committed();
    void rolledBack();
    // Statements are prepared again after a reconnect.
    void reset();

private:
    bool term(int field, const QString &text, QSqlError *error);
    bool prepare(QSqlQuery &q, const char *sql, QSqlError *error);

    QSqlDatabase m_db;
    QSqlQuery m_findTerm, m_insertGram, m_findSet, m_insertMember;
    QSet<QString> m_known;
    struct ChannelColumns
    {
        QStringList channels;
        QString channelSet;
    };
    QHash<QString, ChannelColumns> m_channelColumns; // by the channel names as the file lists them
    QStringList m_pending;
};

} // namespace ArchiveSearchIndex
