#pragma once

#include "common/TStringAlignGrid.h"
#include "support/EvalFixtures.h"

#include <QString>
#include <QVector>

// What the print tests print: texts that a PDF's text is matched against
// (PdfCheck::rowsOnPage reads the rows back).
namespace PrintFixtures {

// A protocol as a filling leaves it: rows 1..`rows` of 25 pixels, holding
// "Zeile NN Größe" (three digits from 100 rows on), "N dBµV" and "Kanal N"
// in columns 1 to 3.
inline void fillProtocol(TStringAlignGrid &grid, int rows)
{
    grid.setColCount(4);
    grid.setRowCount(rows + 1);
    const int digits = rows >= 100 ? 3 : 2;
    for (int r = 1; r <= rows; ++r) {
        grid.setRowHeight(r, 25);
        grid.setCell(1, r, QStringLiteral("Zeile %1 Größe").arg(r, digits, 10, QLatin1Char('0')));
        grid.setCell(2, r, QStringLiteral("%1 dBµV").arg(r));
        grid.setCell(3, r, QStringLiteral("Kanal %1").arg(r));
    }
}

// A measurement file of 191 values 0,25 MHz apart from 470 MHz, levels 20
// to 89 dB: the table window makes a table of 202 rows of it.
inline void writeLongTable(const QString &path)
{
    QVector<EvalFixtures::Value> vals;
    for (int i = 0; i < 191; ++i) {
        vals.append({470.0 + i * 0.25, 20.0 + i % 70, 0, 0});
    }
    EvalFixtures::write(path, EvalFixtures::Head{}, vals);
}

} // namespace PrintFixtures
