#pragma once

#include "orders/core/TOrderFileHeader.h"
#include "orders/core/TOrderFileRecord.h"

#include <QVector>

// The card's order file "startmmc.txt" in memory: header and slots. Only the
// first header.count() slots are meaningful. On a card it lies in the root
// folder: TLW::FindCardFile(root, kFileName) finds it in whatever case.
struct TOrderFile
{
    static constexpr int kFreshSlots = 2015;
    static constexpr const char *kFileName = "startmmc.txt";

    TOrderFileHeader header;
    QVector<TOrderFileRecord> records;
};
