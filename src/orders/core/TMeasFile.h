#pragma once

#include "orders/core/TMeasHeader.h"
#include "orders/core/TMeasValue.h"

#include <QVector>

// A measurement file in memory: its header and its value records.
struct TMeasFile
{
    TMeasHeader header;
    QVector<TMeasValue> values;

    // The reader takes the header's value count of the records present: a
    // file cut short holds fewer than its header announces.
    bool holdsFewerValues() const { return values.size() < qint64(header.valueCount()); }
};
