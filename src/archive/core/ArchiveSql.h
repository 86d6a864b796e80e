#pragma once

#include "archive/core/ArchiveLocation.h"
#include "common/Outcome.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

// The archive's failures as the user reads them: a German first sentence
// that says what happened, the database's own words after it in
// parentheses. The driver's texts are sorted into what they mean here, on
// both engines and in the languages the client library speaks.
namespace ArchiveSql {

// A text to bind: never NULL (an empty field is an empty text).
inline QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

// What went wrong, as the program acts on it.
enum class Problem {
    Other,          // anything else: said with the database's words
    PasswordNeeded, // the server wants a password and none was given
    PasswordWrong,  // the server refused the password given
    Refused,        // nobody takes connections at the address
    NoAnswer,       // the address takes the connection but never answers
    NameUnknown,    // the server's name cannot be resolved
    Lost,           // the connection broke off (server stopped, network gone)
    DiskFull,       // the archive's volume or the server's disk is full
    ReadOnly,       // the archive can be read but not written
    Damaged,        // a damaged SQLite file
    Newer,          // made by a newer version of the program
    OlderReadOnly,  // an older layout that would have to be brought up to date, read-only
};

// The failure of `problem` for the archive at `where`, with the database's
// words `detail` after the first sentence. `version`: the archive's version
// (Newer, OlderReadOnly).
Failure failure(Problem problem, const ArchiveLocation &where, const QString &detail = QString(), int version = 0);

// What a failure made by this unit is about; Other for any other failure.
Problem problemOf(const Failure &failure);
// Password needed or refused: asking the user for it may help.
bool wantsPassword(const Failure &failure);
// The server refuses, does not answer, cannot be found or was lost.
bool isUnreachable(const Failure &failure);

// A connection that could not be made, from the driver's error and the time
// it took (a server that never answers takes the whole connect timeout).
Failure notConnected(const ArchiveLocation &where, const QSqlError &error, qint64 elapsedMs);
// A statement, transaction or commit that failed.
Failure failed(const QSqlError &error, const ArchiveLocation &where);
// The problem a statement's error stands for.
Problem problemOf(const QSqlError &error, const ArchiveLocation &where);
// The connection itself is gone (not the statement refused).
bool lostConnection(const QSqlError &error);

// SQLite's "database disk image is malformed" and "file is not a database".
bool isDamage(const QSqlError &error);
QString damagedText(const QString &where);

// The database's words of an error on one line, without the driver's own
// remarks ("Unable to fetch row") and without control characters.
QString databaseWords(const QSqlError &error);

// The server's notices on a PostgreSQL connection (a warning that it shuts
// down) go nowhere: libpq would print them on stderr; what they mean comes
// back as the failure of the statement they interrupt.
void quietServerNotices(QSqlDatabase &db);

// Keeps the Qt SQL drivers' warnings ("Unable to free statement",
// "QPSQLDriver::...") off stderr: the program says what went wrong in its
// own words. Installed once; every other message goes where it went.
void quietDriverMessages();

} // namespace ArchiveSql
