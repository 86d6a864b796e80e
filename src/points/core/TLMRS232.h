#pragma once

#include <QStringList>

class TextGrid;

// The order page's use of a measurement point list. Stateless.
class TLMRS232
{
public:
    // Copies the ten fields of a row of the order page's point grid into the
    // texts of its detail edits; false (nothing copied) for the header row or
    // a row outside the grid. The order page's grid shows only "Index" and the
    // name, but every row keeps all ten fields.
    static bool ShowOrderEntry(const TextGrid &grid, int row, QStringList &edits);
};
