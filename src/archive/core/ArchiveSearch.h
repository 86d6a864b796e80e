#pragma once

#include "archive/core/MeasArchive.h"

// The archive's reading side: searches by point, address, operator, date and
// channel through the substring index, and a point's channels and history.
// Works on an open archive's connection; asks nobody.
class ArchiveSearch
{
public:
    static Outcome<ArchiveSearchResult> search(MeasArchive &archive, const ArchiveQuery &query);
    // The channels (or frequencies of values in no channel) measured at a point.
    static Outcome<QStringList> channelsOfPoint(MeasArchive &archive, const QString &pointKey);
    static Outcome<ArchiveHistory> history(MeasArchive &archive, const QString &pointKey, const QStringList &channels);

private:
    // The substring of a search text by which its texts are looked up.
    static QString selectiveGram(MeasArchive &archive, int field, const QString &text);
    // The conditions of a query (" AND ..."), their values added to `binds`.
    static QString conditions(MeasArchive &archive, const ArchiveQuery &query, QVariantList &binds);
};
