#pragma once

#include "archive/core/ArchiveLocation.h"
#include "common/Outcome.h"

#include <QSqlDatabase>
#include <QStringList>

// The archive's tables, one layout for both engines, and the steps from one
// version of it to the next. The version is kept in the table archive_info;
// an archive is brought to the current version when it is opened.
//
// Version 1: the measurements with their header fields, levels and file
// bytes, indexed by point and date.
// Version 2: the search index (folded texts of every measurement, their
// substrings, the channel sets), filled from the stored rows.
namespace ArchiveSchema {

constexpr int kVersion = 2;

// The plain statements of the step to `version` (1: the first layout).
QStringList stepStatements(int version);

// The version the database holds: 0 when it holds no table at all, nothing
// (with the failure) when it holds other tables than the archive's or its
// version cannot be read.
Outcome<int> version(QSqlDatabase &db, const ArchiveLocation &where);

// Creates an empty database, or brings an older one to kVersion, one step
// per transaction. Several programs opening the same old archive at once
// are safe: a step is claimed by raising the version first, so that only
// one of them makes it. An archive that cannot be written is only looked
// at: one of the current version is fine, any other is refused with the
// reason (nothing is created or changed).
Status prepare(QSqlDatabase &db, const ArchiveLocation &where, bool readOnly);

} // namespace ArchiveSchema
