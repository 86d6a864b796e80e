#pragma once

#include "orders/core/TOrderFileHeader.h"
#include "orders/core/TOrderFileRecord.h"

#include <QVector>

#include <algorithm>

// The card's order file "startmmc.txt" in memory: header and slots. Only the
// first header.count() slots are meaningful. On a card it lies in the root
// folder: TLW::FindCardFile(root, kFileName) finds it in whatever case.
struct TOrderFile
{
    static constexpr int kFreshSlots = 2015;
    static constexpr const char *kFileName = "startmmc.txt";

    TOrderFileHeader header;
    QVector<TOrderFileRecord> records;

    // The slots in use that the file really holds: a count larger than the
    // slots read names nothing beyond them.
    qsizetype listedSlots() const { return std::min<qsizetype>(header.count(), records.size()); }
};
