#include "channels/core/Unit_GridHandling.h"

#include "common/GermanFormat.h"
#include "common/TextGrid.h"

void GridHandle::RenumberRows(TextGrid &grid)
{
    grid.beginUpdate();
    for (int r = 1; r < grid.rowCount(); ++r) {
        grid.setCell(0, r, QString::number(r));
    }
    grid.endUpdate();
}

void GridHandle::DeleteGridRows(int first, int last, TextGrid &grid)
{
    if (first < 0 || last < first) {
        return;
    }
    grid.beginUpdate();
    for (int n = last - first + 1; n > 0 && first < grid.rowCount(); --n) {
        grid.setCurrentRow(first);
        grid.removeRow(first);
    }
    grid.endUpdate();
}

int GridHandle::FindChannelByFrequency(const QString &frequency, const TextGrid &grid)
{
    double f = 0;
    if (!GermanFormat::toDouble(frequency, &f)) {
        return 0;
    }
    for (int r = 1; r < grid.rowCount(); ++r) {
        double lo = 0;
        double hi = 0;
        if (!GermanFormat::toDouble(grid.cell(8, r), &lo) || !GermanFormat::toDouble(grid.cell(9, r), &hi)) {
            return 0;
        }
        if (lo <= f && f <= hi) {
            return r;
        }
    }
    return 0;
}
