#pragma once

#include "archive/core/ArchiveLocation.h"
#include "archive/core/ArchiveRecord.h"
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
// Version 3: the levels are the ones the limit check judges (no longer every
// value of a channel, a scan's empty channels or sound carriers as levels),
// dates with two-digit years are dated: both made anew from the stored bytes.
namespace ArchiveSchema {

constexpr int kVersion = 3;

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
// `plans` names the channels of the levels a step makes anew.
Status prepare(QSqlDatabase &db, const ArchiveLocation &where, bool readOnly, const PlanShelf &plans);

} // namespace ArchiveSchema
