/*
 * Stateless row helpers for a TextGrid whose row 0 is a title row. They renumber column 0, delete
 * a run of rows, find the first row whose columns 8 and 9 enclose a frequency, and test a name
 * against a "*"/"?" pattern. The grid edits are bracketed by beginUpdate and endUpdate.
 */
#include "channels/core/Unit_GridHandling.h"

#include "common/GermanFormat.h"
#include "common/TextGrid.h"

void GridHandle::RenumberRows(TextGrid &grid)
{
    grid.beginUpdate();
    // Row 0 is skipped; each later row r gets the text of r, so a grid of 4 rows reads "1", "2",
    // "3" below the title.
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
    // Removing at `first` moves the next row into that index, so the same index is deleted n
    // times. The loop stops once `first` is past the end, so a `last` beyond the grid deletes only
    // the rows that exist.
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
        // A limit that is no number ends the whole search with 0; it does not skip the row, so
        // rows below it are never tried.
        if (!GermanFormat::toDouble(grid.cell(8, r), &lo) || !GermanFormat::toDouble(grid.cell(9, r), &hi)) {
            return 0;
        }
        // Both limits are inclusive: a frequency of 175.25 in a row with 174 and 181 returns that
        // row.
        if (lo <= f && f <= hi) {
            return r;
        }
    }
    return 0;
}

bool GridHandle::MatchWildcard(const QString &pattern, const QString &text)
{
    const qsizetype pn = pattern.size();
    const qsizetype tn = text.size();
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype starP = -1; // position of the last "*" seen in the pattern
    qsizetype starT = 0;  // text position that "*" has been tried up to
    while (t < tn) {
        if (p < pn && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starT = t;
        } else if (p < pn && (pattern[p] == QLatin1Char('?') || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            // Resume behind the last "*", letting it swallow one more character.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Trailing stars match nothing, so "ab*" matches "ab". An empty text matches only an empty
    // pattern or one made only of stars.
    while (p < pn && pattern[p] == QLatin1Char('*')) {
        ++p;
    }
    return p == pn;
}
