/*
 * Forwards the order page's row display to the point list's ShowEntry.
 */
#include "points/core/TLMRS232.h"

#include "common/TextGrid.h"
#include "points/core/Unit_Messpunktverwaltung.h"

bool TLMRS232::ShowOrderEntry(const TextGrid &grid, int row, QStringList &edits)
{
    return TMV::ShowEntry(row, grid, edits);
}
