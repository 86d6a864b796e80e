/*
 * Collects the rows that forEachRow makes into one list, and gives the median that serves as a
 * floor.
 */
#include "measurement/core/MeasRows.h"

#include "measurement/core/MeasRowsBuilder.h"

#include <algorithm>

namespace MeasRows {

QVector<MeasRow> build(const Measurement &m, int marginTenths)
{
    QVector<MeasRow> rows;
    rows.reserve(m.values.size());
    forEachRow(m, marginTenths, [&rows](const MeasRow &r) { rows.append(r); });
    return rows;
}

std::int32_t floorOf(QVector<std::int32_t> levels)
{
    if (levels.isEmpty()) {
        return 0;
    }
    // For an even count, index size/2 is the upper median: levels 10, 20, 30, 40 give 30.
    const auto middle = levels.begin() + levels.size() / 2;
    std::nth_element(levels.begin(), middle, levels.end());
    return *middle;
}

} // namespace MeasRows
