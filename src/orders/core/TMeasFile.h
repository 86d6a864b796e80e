#pragma once

#include "orders/core/TMeasHeader.h"
#include "orders/core/TMeasValue.h"

#include <QVector>

// A measurement file in memory: its header and its value records.
struct TMeasFile
{
    TMeasHeader header;
    QVector<TMeasValue> values;
};
