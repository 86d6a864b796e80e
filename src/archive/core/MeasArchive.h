#pragma once

#include "archive/core/ArchiveLocation.h"
#include "archive/core/ArchiveRecord.h"
#include "archive/core/ArchiveSearchIndex.h"
#include "common/Outcome.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// One measurement as a search lists it.
struct ArchiveEntry
{
    QString sha256; // names the measurement in every other operation
    QString pointName, street, houseNo, flatNo, postCode, town, firstName, lastName, remarks, planName;
    QString dateText; // as the file holds it
    QDate date;       // invalid when the file holds no date
    int storedUnit = 0;
    int orderedUnit = 0;
    int mode = 0;
    qint64 valueCount = 0;
    bool measured = false;
    QString sourcePath;
    QDateTime addedAt; // UTC
    QString pointKey;  // for the point's history

    // "Hauptstraße 12, 12345 Musterstadt"
    QString address() const;
    // The unit the levels are stored in ("dbµV", "dbµV/m").
    QString unitName() const;
};

// What a search looks for: every text given must be part of the field
// (without regard to case), the date within from..to (either may be open).
struct ArchiveQuery
{
    // What the hits are sorted by, in the database, before the first
    // `limit` are taken.
    enum class Order { NewestFirst, OldestFirst, PointName, Town, Address, Unit, Values };

    QString point;
    QString street;
    QString town;
    QString operatorName; // first or last name, or "first last"
    QString channel;
    QDate from;
    QDate to;
    bool measuredOnly = false; // leave out orders the meter has not measured yet
    Order order = Order::NewestFirst;
    bool reversed = false; // the order the other way round
    int limit = 1000;
};

struct ArchiveSearchResult
{
    QVector<ArchiveEntry> entries;
    bool truncated = false; // more matched than the limit
};

// What adding one file did.
struct ArchiveAdded
{
    bool added = false; // false: the same file was in the archive already
    QString sha256;
    QString message;    // says which of the two
};

// What adding a folder tree did.
struct ArchiveFolderSummary
{
    qint64 files = 0; // measurement files found
    qint64 added = 0;
    qint64 alreadyIn = 0;
    QVector<Failure> unreadable; // files that could not be read, in the order met
    bool cancelled = false;
};

// Called for each file of a folder: files done, files in all, the file now.
// Returning false cancels; what was added until then stays.
using ArchiveProgress = std::function<bool(qint64 done, qint64 total, const QString &path)>;

// A point's levels over its measuring dates: one row per measurement of the
// point, oldest first, one level per channel asked for.
struct ArchiveHistory
{
    struct Row
    {
        QString sha256;
        QString dateText;
        QDate date;
        int storedUnit = 0;
        int orderedUnit = 0;
        bool measured = false;
        // Per channel its judged levels in tenths of dB of the stored unit, as
        // stored (several for the FM band's stations); none: not measured there.
        QVector<QVector<std::int32_t>> levels;
    };
    QStringList channels;
    QVector<Row> rows;
};

struct ArchiveExport
{
    QStringList written; // the files made, in the order of the measurements asked for
};

struct ArchiveRebuild
{
    QString asidePath; // where the damaged file now lies
    ArchiveFolderSummary folders;
};

// The measurement archive: an index of measurement files with copies of
// their bytes, searched by point, address, operator, date and channel, and a
// history of each point's levels. SQLite on this PC or a shared PostgreSQL
// database; the same SQL for both. Asks nobody: every operation returns its
// result or a failure with the German text.
class MeasArchive
{
public:
    ~MeasArchive();
    MeasArchive(const MeasArchive &) = delete;
    MeasArchive &operator=(const MeasArchive &) = delete;

    // Opens the archive, creating an SQLite file and its folder on first use,
    // and brings its tables to the current version. Channel names of added
    // files come from the plans in `planFolder` (the standard plan folder
    // when empty).
    static Outcome<std::unique_ptr<MeasArchive>> open(const ArchiveLocation &where,
                                                      const QString &planFolder = QString());

    const ArchiveLocation &location() const { return m_where; }
    // The archive can be read but not written (its file or folder, or the
    // server's login, allow no more): searching, opening, history and export
    // work; adding is refused with the reason.
    bool readOnly() const { return m_readOnly; }

    // Reads a measurement file as the archive keeps it (channel names from
    // the plan folder); a failure concerns the file, never the archive.
    Outcome<ArchiveRecord> readFile(const QString &path);

    // Adds one file in one transaction. The same bytes a second time (also
    // from another PC at the same moment) change nothing and say so.
    Outcome<ArchiveAdded> addFile(const QString &path);
    // The same for a file already read.
    Outcome<ArchiveAdded> addRecord(const ArchiveRecord &record, const QString &sourcePath);

    // Adds every measurement file (*.mwd, any case) below `folder`. Files
    // already in are skipped; files that cannot be read are listed. Memory
    // does not grow with the number of files.
    Outcome<ArchiveFolderSummary> addFolder(const QString &folder, const ArchiveProgress &progress = {});

    Outcome<ArchiveSearchResult> search(const ArchiveQuery &query);
    Outcome<qint64> count();

    // The file's bytes exactly as they were added.
    Outcome<QByteArray> fileBytes(const QString &sha256);

    // Writes the measurements into `folder` as .mwd files named after point
    // and date (a file of the same name is never replaced: a number is added),
    // with the permissions the umask gives, synced before it returns. All or
    // nothing: when one cannot be written, or `progress` cancels, none is left.
    Outcome<ArchiveExport> exportFiles(const QStringList &sha256s, const QString &folder,
                                       const ArchiveProgress &progress = {});

    // The channels (or frequencies of values in no channel) measured at a point.
    Outcome<QStringList> channelsOfPoint(const QString &pointKey);
    Outcome<ArchiveHistory> history(const QString &pointKey, const QStringList &channels);

    // Rebuilds a damaged SQLite archive: the file is moved aside (never
    // deleted) and a new archive is filled from the folder trees.
    static Outcome<ArchiveRebuild> rebuild(const ArchiveLocation &where, const QStringList &folders,
                                           const ArchiveProgress &progress = {},
                                           const QString &planFolder = QString());

private:
    // The reading side runs its queries on this archive's connection.
    friend class ArchiveSearch;

    MeasArchive(const ArchiveLocation &where, const QString &connection, const QString &planFolder);
    class Transaction;
    struct Batch;

    QSqlDatabase db() const;
    Status connect();
    Status connectFile();
    Status connectServer();
    // After a statement failed: a connection that is gone is made again; a
    // server that cannot be reached now is a lost connection.
    Status reconnectIfLost(const QSqlError &error);
    Failure readOnlyFailure() const;
    // Runs `work` in a transaction, again after a conflict or a lost
    // connection; `work` returns false with the error when a statement failed.
    Status inTransaction(const std::function<bool(QSqlError *)> &work);
    Status storeBatch(Batch &batch, ArchiveFolderSummary &summary);
    bool insertRecord(const ArchiveRecord &record, const QString &sourcePath, bool *inserted, QSqlError *error);
    Outcome<bool> contains(const QString &sha256);
    // A reading query, run; the failure names the archive.
    Outcome<QSqlQuery> select(const QString &sql, const QVariantList &binds = {});
    void resetStatements();

    ArchiveLocation m_where;
    QString m_connection;
    bool m_readOnly = false;
    QSqlError m_lastError;
    PlanShelf m_plans;
    std::unique_ptr<ArchiveSearchIndex::Writer> m_index;
    struct Statements;
    std::unique_ptr<Statements> m_statements;
};
