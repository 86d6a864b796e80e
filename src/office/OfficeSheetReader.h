#pragma once

#include "office/OfficeCellText.h"

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

// Reads the active sheet's cells as they show: by the block read (the used
// area in bands of whole rows: the raw values in one call, the error cells
// and the number formats in a few block-wise queries), so that reading a
// sheet costs a round trip per band instead of one per cell, or one cell at
// a time. The reads throw what the office throws; the caller makes them
// under its deadline.
class OfficeSheetReader
{
public:
    // The kind of number format behind a format key of the workbook.
    using FormatOf = std::function<OfficeCellText::Format(sal_Int32 key)>;

    // The sheet changed (another sheet, a write, another workbook).
    void forget();
    // Whether the used area has been measured since the last `forget`.
    bool measured() const { return m_measured; }
    // The band that holds the cell (1-based), or none when the cell lies
    // outside the used area (it is empty). Only when `measured`.
    std::optional<int> bandOf(int column, int row) const;
    bool holds(int band) const { return m_bands.contains(band); }
    // Reads one band, measuring the used area first when it is not.
    void load(const com::sun::star::uno::Reference<com::sun::star::sheet::XSpreadsheet> &sheet, int band,
              const FormatOf &formatOf);
    // The text of a cell of a band held, as the cell shows it.
    QString text(int column, int row, const QDate &nullDate) const;

    // One cell read on its own, as it shows.
    static QString cellText(const com::sun::star::uno::Reference<com::sun::star::table::XCell> &cell,
                            const FormatOf &formatOf, const QDate &nullDate);

    // True when the formula cell (a numeric result 0 or 1 under the
    // "General" format) holds a truth value. Calc keeps that only in the
    // formula's own result type, which no property shows; its display then
    // shows a word (TRUE, WAHR, VRAI, ...) instead of digits. Only the kind is
    // taken from the display, never the value. The truth values of an .xls
    // file come in as the formulas TRUE() and FALSE(), shown as digits.
    static bool showsTruthValue(const com::sun::star::uno::Reference<com::sun::star::table::XCell> &cell);

private:
    struct Cell
    {
        double number = 0;
        QString text;
        OfficeCellText::Kind kind = OfficeCellText::Kind::Empty;
        OfficeCellText::Format format = OfficeCellText::Format::General;
    };
    // Rows [firstRow, firstRow + rows) of the used area, all its columns.
    struct Band
    {
        int firstRow = 0;
        int rows = 0;
        QVector<Cell> cells;
    };

    void measure(const com::sun::star::uno::Reference<com::sun::star::sheet::XSpreadsheet> &sheet);
    void readValues(const com::sun::star::uno::Reference<com::sun::star::table::XCellRange> &range, Band &band) const;
    void readKinds(const com::sun::star::uno::Reference<com::sun::star::sheet::XSpreadsheet> &sheet,
                   const com::sun::star::uno::Reference<com::sun::star::table::XCellRange> &range, Band &band,
                   const FormatOf &formatOf) const;

    bool m_measured = false;
    int m_usedCols = 0; // columns A.. of the used area
    int m_usedRows = 0;
    int m_bandRows = 1;
    QHash<int, Band> m_bands;
};
