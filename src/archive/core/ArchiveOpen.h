#pragma once

#include "archive/core/ArchiveLocation.h"
#include "common/Outcome.h"

#include <QSqlDatabase>
#include <QSqlError>

// Opens an archive's database connection: an SQLite file on this PC (made
// with its folder on first use, opened for reading only where it cannot be
// written) or a PostgreSQL server (read only when the login may only read).
// `lastError` keeps the database's words of the last attempt.
namespace ArchiveOpen {

Status sqlite(QSqlDatabase d, const ArchiveLocation &where, bool &readOnly, QSqlError &lastError);
Status server(QSqlDatabase d, const ArchiveLocation &where, bool &readOnly, QSqlError &lastError);

} // namespace ArchiveOpen
