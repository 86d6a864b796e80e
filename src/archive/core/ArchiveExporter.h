#pragma once

#include "archive/core/MeasArchive.h"

// Writes archived measurements back out as .mwd files.
namespace ArchiveExporter {

// As MeasArchive::exportFiles says: named after point and date, never
// replacing a file, all or nothing, synced.
Outcome<ArchiveExport> exportFiles(MeasArchive &archive, const QStringList &sha256s, const QString &folder,
                                   const ArchiveProgress &progress = {});

} // namespace ArchiveExporter
