#pragma once

#include "common/Outcome.h"

#include <QSqlError>
#include <QString>
#include <QVariant>

// The archive's failures as the user reads them. `where` names the archive
// (its file, or the server address without password).
namespace ArchiveSql {

// A text to bind: never NULL (an empty field is an empty text).
inline QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

// SQLite's "database disk image is malformed" and "file is not a database".
bool isDamage(const QSqlError &error);

QString damagedText(const QString &where);
Failure damaged(const QString &where);
Failure unreachable(const QString &where, const QString &detail);
// Any other failure of the database: damage when it is one.
Failure failed(const QSqlError &error, const QString &where);

} // namespace ArchiveSql
