/*
 * Turns cells of a sheet into the text they show, either one cell at a time through cellText or
 * from cached bands of whole rows. measure fixes the column count and the band height from the end
 * of the used area. load fills one band with readValues and then readKinds, and text reads a cell
 * from a held band. A caller checks measured, bandOf and holds and loads the band before calling
 * text. forget drops the measurement and every band.
 */
#include "office/OfficeSheetReader.h"

#include "common/SpreadsheetApp.h"
#include "office/OfficeUno.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XUniqueCellFormatRangesSupplier.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/text/XText.hpp>

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

// A block read covers whole rows of the used area, at most this many cells.
constexpr int kBandCells = 65536;
// Bands kept at once; a wider sheet is read again band by band.
constexpr int kMaxBands = 16;

constexpr int kMaxColumns = SpreadsheetApp::kMaxColumns;
constexpr int kMaxRows = SpreadsheetApp::kMaxRows;

} // namespace

void OfficeSheetReader::forget()
{
    m_measured = false;
    m_bands.clear();
}

// Rows and columns are 1-based here. With 10 used columns a band holds 6553 rows, so row 6554
// falls in band (6554 - 1) / 6553 = 1.
std::optional<int> OfficeSheetReader::bandOf(int column, int row) const
{
    if (column > m_usedCols || row > m_usedRows) {
        return std::nullopt;
    }
    return (row - 1) / m_bandRows;
}

void OfficeSheetReader::measure(const Reference<css::sheet::XSpreadsheet> &sheet)
{
    Reference<css::sheet::XSheetCellCursor> cursor(sheet->createCursor(), UNO_QUERY_THROW);
    Reference<css::sheet::XUsedAreaCursor> used(cursor, UNO_QUERY_THROW);
    // gotoEndOfUsedArea(false) moves the cursor to the last used cell without spreading it, so the
    // range address is that single cell. Its 0-based end gives the counts: an end at column index
    // 9 gives 10 columns.
    used->gotoEndOfUsedArea(false);
    Reference<css::sheet::XCellRangeAddressable> end(cursor, UNO_QUERY_THROW);
    const css::table::CellRangeAddress a = end->getRangeAddress();
    m_usedCols = qMin<int>(a.EndColumn + 1, kMaxColumns);
    m_usedRows = qMin<int>(a.EndRow + 1, kMaxRows);
    // Bands hold whole rows of at most 65536 cells: 10 columns give 65536 / 10 = 6553 rows a band,
    // and qMax keeps at least one row.
    m_bandRows = qMax(1, kBandCells / m_usedCols);
    m_bands.clear();
    m_measured = true;
}

namespace {

// Each cell of `band` inside `ranges` (addresses of the whole sheet).
template <typename Band, typename Mark>
void forEachCell(const Reference<css::sheet::XSheetCellRanges> &ranges, Band &band, int cols, Mark &&mark)
{
    if (!ranges.is()) {
        return;
    }
    const Sequence<css::table::CellRangeAddress> addresses = ranges->getRangeAddresses();
    for (const css::table::CellRangeAddress &ra : addresses) {
        // Rows are clipped to the band and made band-relative. For a band starting at sheet row
        // 100 with 50 rows, a range over rows 90 to 120 marks band rows 0 to 20. A range wholly
        // outside gives r0 > r1 and marks nothing.
        const int r0 = qMax<int>(ra.StartRow, band.firstRow) - band.firstRow;
        const int r1 = qMin<int>(ra.EndRow, band.firstRow + band.rows - 1) - band.firstRow;
        const int c1 = qMin<int>(ra.EndColumn, cols - 1);
        for (int r = r0; r <= r1; ++r) {
            for (int c = qMax<int>(ra.StartColumn, 0); c <= c1; ++c) {
                mark(band.cells[r * cols + c]);
            }
        }
    }
}

} // namespace

// One band of whole rows of the used area: the raw values in one call, the
// error cells and the number formats with a few block-wise queries.
void OfficeSheetReader::load(const Reference<css::sheet::XSpreadsheet> &sheet, int band, const FormatOf &formatOf)
{
    if (!m_measured) {
        measure(sheet);
    }
    // At most 16 bands are held. When the cache is full, all bands are dropped rather than the
    // oldest one, and the band being read is kept.
    if (m_bands.size() >= kMaxBands) {
        m_bands.clear();
    }
    Band b;
    // firstRow is 0-based, as the office counts rows. The last band is cut short: with 10000 used
    // rows and 6553 a band, band 1 starts at row index 6553 and holds 3447 rows.
    b.firstRow = band * m_bandRows;
    b.rows = qMin(m_bandRows, m_usedRows - b.firstRow);
    if (b.rows > 0) {
        b.cells.resize(b.rows * m_usedCols);
        const Reference<css::table::XCellRange> range =
            sheet->getCellRangeByPosition(0, b.firstRow, m_usedCols - 1, b.firstRow + b.rows - 1);
        // readValues runs first, because readKinds overwrites the kind of error cells and tests
        // the kind and number stored here for truth values.
        readValues(range, b);
        readKinds(sheet, range, b, formatOf);
    }
    m_bands.insert(band, std::move(b));
}

void OfficeSheetReader::readValues(const Reference<css::table::XCellRange> &range, Band &b) const
{
    const int cols = m_usedCols;
    Reference<css::sheet::XCellRangeData> data(range, UNO_QUERY_THROW);
    const Sequence<Sequence<Any>> rows = data->getDataArray();
    for (int r = 0; r < rows.getLength() && r < b.rows; ++r) {
        const Sequence<Any> &row = rows[r];
        for (int c = 0; c < row.getLength() && c < cols; ++c) {
            Cell &cell = b.cells[r * cols + c];
            const Any &v = row[c];
            double number = 0;
            OUString string;
            if (v >>= number) {
                cell.kind = OfficeCellText::Kind::Number;
                cell.number = number;
            } else if ((v >>= string) && !string.isEmpty()) {
                cell.kind = OfficeCellText::Kind::Text;
                cell.text = toQ(string);
            }
        }
    }
}

// The error cells, the number formats and the truth values of a band whose
// values are read.
void OfficeSheetReader::readKinds(const Reference<css::sheet::XSpreadsheet> &sheet,
                                 const Reference<css::table::XCellRange> &range, Band &b, const FormatOf &formatOf) const
{
    const int cols = m_usedCols;
    Reference<css::sheet::XCellRangesQuery> query(range, UNO_QUERY_THROW);
    forEachCell(query->queryFormulaCells(css::sheet::FormulaResult::ERROR), b, cols,
                [](Cell &cell) { cell.kind = OfficeCellText::Kind::Error; });

    QVector<bool> numericFormula(b.cells.size(), false);
    bool anyNumericFormula = false;
    forEachCell(query->queryFormulaCells(css::sheet::FormulaResult::VALUE), b, cols, [&](Cell &cell) {
        numericFormula[&cell - b.cells.data()] = true;
        anyNumericFormula = true;
    });

    Reference<css::sheet::XUniqueCellFormatRangesSupplier> formats(range, UNO_QUERY_THROW);
    // Each group is a set of ranges that share one cell format. Its NumberFormat key is mapped
    // through formatOf, and the group's ranges are marked with the result. General is skipped,
    // since every cell starts with it.
    Reference<css::container::XIndexAccess> groups = formats->getUniqueCellFormatRanges();
    const sal_Int32 groupCount = groups.is() ? groups->getCount() : 0;
    for (sal_Int32 g = 0; g < groupCount; ++g) {
        Reference<css::beans::XPropertySet> props(groups->getByIndex(g), UNO_QUERY);
        sal_Int32 key = 0;
        if (!props.is() || !(props->getPropertyValue(OUString("NumberFormat")) >>= key)) {
            continue;
        }
        const OfficeCellText::Format format = formatOf(key);
        if (format == OfficeCellText::Format::General) {
            continue;
        }
        forEachCell(Reference<css::sheet::XSheetCellRanges>(props, UNO_QUERY), b, cols,
                    [format](Cell &cell) { cell.format = format; });
    }
    // Only numeric formula results of exactly 0 or 1 under General can be truth values, and each
    // candidate costs a call for its own cell. So this runs last, and only when a numeric formula
    // was found. Index 23 with 10 columns and firstRow 6553 is column 3, row 6555.
    if (anyNumericFormula) {
        for (int i = 0; i < b.cells.size(); ++i) {
            Cell &cell = b.cells[i];
            if (numericFormula[i] && cell.kind == OfficeCellText::Kind::Number
                && cell.format == OfficeCellText::Format::General && (cell.number == 0 || cell.number == 1)
                && showsTruthValue(sheet->getCellByPosition(i % cols, b.firstRow + i / cols))) {
                cell.format = OfficeCellText::Format::Logical;
            }
        }
    }
}

QString OfficeSheetReader::text(int column, int row, const QDate &nullDate) const
{
    // The band must be held and the column must lie within the used area; neither is checked here.
    // Row 6556, column 4 with firstRow 6553 and 10 columns gives index (6556 - 1 - 6553) * 10 + 3
    // = 23.
    const Band &band = *m_bands.constFind((row - 1) / m_bandRows);
    const Cell &cell = band.cells[(row - 1 - band.firstRow) * m_usedCols + column - 1];
    return OfficeCellText::text(cell.kind, cell.number, cell.text, cell.format, nullDate);
}

QString OfficeSheetReader::cellText(const Reference<css::table::XCell> &cell, const FormatOf &formatOf,
                                    const QDate &nullDate)
{
    Reference<css::beans::XPropertySet> props(cell, UNO_QUERY_THROW);
    auto numberText = [&](bool formula) {
        sal_Int32 key = 0;
        props->getPropertyValue(OUString("NumberFormat")) >>= key;
        OfficeCellText::Format format = formatOf(key);
        const double value = cell->getValue();
        if (formula && format == OfficeCellText::Format::General && (value == 0 || value == 1)
            && showsTruthValue(cell)) {
            format = OfficeCellText::Format::Logical;
        }
        return OfficeCellText::text(OfficeCellText::Kind::Number, value, QString(), format, nullDate);
    };
    auto stringText = [&] {
        Reference<css::text::XText> t(cell, UNO_QUERY_THROW);
        return toQ(t->getString());
    };
    switch (cell->getType()) {
    case css::table::CellContentType_TEXT:
        return stringText();
    case css::table::CellContentType_VALUE:
        return numberText(false);
    case css::table::CellContentType_FORMULA: {
        sal_Int32 result = 0;
        props->getPropertyValue(OUString("FormulaResultType2")) >>= result;
        if (cell->getError() != 0 || result == css::sheet::FormulaResult::ERROR) {
            return QStringLiteral("#FEHLER");
        }
        if (result == css::sheet::FormulaResult::STRING) {
            return stringText();
        }
        return numberText(true);
    }
    default: // empty
        return QString();
    }
}

bool OfficeSheetReader::showsTruthValue(const Reference<css::table::XCell> &cell)
{
    // The formulas TRUE() and FALSE() count whatever they show. Otherwise a display such as "TRUE"
    // counts, while "1" or an empty display does not.
    const OUString formula = cell->getFormula();
    if (formula == "=TRUE()" || formula == "=FALSE()") {
        return true;
    }
    Reference<css::text::XText> text(cell, UNO_QUERY);
    if (!text.is()) {
        return false;
    }
    const QString shown = toQ(text->getString());
    if (shown.isEmpty()) {
        return false;
    }
    for (const QChar c : shown) {
        if (c.isDigit()) {
            return false;
        }
    }
    return true;
}
