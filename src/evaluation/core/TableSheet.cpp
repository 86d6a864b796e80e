/*
 * Writes the table window's texts into a TextGrid. WriteHeaderBlock fills the header rows from a
 * measurement header at a load. BuildTable rebuilds the grid from the loaded evaluation state and
 * the selection page's choices, keeping the header rows. It gathers the rows in the local
 * TableRows helper: the header rows are copied out of the grid, blank and title rows are added,
 * then one row per value shown comes from the page-specific function. The grid is replaced by the
 * gathered rows in one step at the end. IsEditableCell says which header cells the user may type
 * into.
 */
#include "evaluation/core/TableSheet.h"

#include "common/GermanFormat.h"
#include "common/TextGrid.h"
#include "orders/core/MeasCodes.h"

void TableSheet::WriteHeaderBlock(const TMeasHeader &header, TextGrid &grid)
{
    using T = TMeasHeader::Text;
    grid.beginUpdate();
    // Rows 0..6 survive and every row from 7 on is dropped. Cells not set below keep whatever they
    // held, so edits to untouched cells outlive a reload.
    grid.setRowCount(kHeaderRows);
    grid.setCell(1, 0, QStringLiteral("Messwertprotokoll"));
    grid.setCell(0, 2, QStringLiteral("MP - Name:"));
    grid.setCell(1, 2, header.shownText(T::Name));
    grid.setCell(3, 2, QStringLiteral("Datum:"));
    grid.setCell(4, 2, header.shownText(T::Date));
    grid.setCell(0, 3, QStringLiteral("Anschrift:"));
    grid.setCell(1, 3, header.shownText(T::Street));
    // House number and flat number share the single cell at column 2 of row 3.
    grid.setCell(2, 3, QStringLiteral("Nr.: ") + header.shownText(T::HouseNo) + QStringLiteral(" Etage: ")
                           + header.shownText(T::FlatNo));
    grid.setCell(1, 4, QStringLiteral("PLZ: ") + header.shownText(T::PostCode));
    grid.setCell(2, 4, header.shownText(T::Town));
    grid.setCell(0, 5, QStringLiteral("Bearbeiter:"));
    grid.setCell(1, 5, header.shownText(T::FirstName));
    grid.setCell(2, 5, header.shownText(T::LastName));
    grid.endUpdate();
}

QString TableSheet::FrequencyUnitName(const TMeasHeader &header)
{
    return MeasCodes::unitName(header.frequencyUnit());
}

bool TableSheet::IsEditableCell(int col, int row)
{
    // Only the header block is editable; rows 0 and 1 and every table row from 7 on give false.
    // For example the date at column 4 of row 2 gives false, while the name at column 1 of that
    // row gives true.
    switch (row) {
    case 2:
    case 3:
        return col == 1;
    case 4:
    case 5:
        return col == 1 || col == 3;
    case 6:
        return col > 0;
    default:
        return false;
    }
}

namespace {

// The rows of the table as they are made: the header block taken over, two
// title rows, then one row per value shown.
class TableRows
{
public:
    // Copies at most headerRows rows from the grid and pads with empty rows when the grid has
    // fewer, so the title rows always sit at the same place. With 7 header rows and 4 title rows
    // they are rows 9 and 10, and rows 7 and 8 stay blank. This needs titleRows of at least 2.
    TableRows(const TEvalState &state, const QString &unitName, const TextGrid &grid, int headerRows, int titleRows)
        : m_state(state), m_unitName(unitName)
    {
        m_rows.reserve(headerRows + titleRows + state.valueCount());
        for (int r = 0; r < headerRows && r < grid.rowCount(); ++r) {
            m_rows.append(grid.rowCells(r));
        }
        while (m_rows.size() < headerRows) {
            m_rows.append(QStringList());
        }
        for (int i = 0; i < titleRows; ++i) {
            m_rows.append(QStringList());
        }
        m_title1 = m_rows.size() - 2;
        m_title2 = m_rows.size() - 1;
    }

    // A text in the first or second title row.
    void title(int col, int which, const QString &text)
    {
        // `which` 1 picks the first title row and any other value the second. The row is padded
        // with empty texts up to `col`, so a title can go past the row's current width.
        QStringList &cells = m_rows[which == 1 ? m_title1 : m_title2];
        while (cells.size() <= col) {
            cells.append(QString());
        }
        cells[col] = text;
    }
    // The titles of the frequency and the level columns from `freqCol`.
    void valueTitles(int freqCol)
    {
        // The label goes in the first title row and the unit name under it, in two neighbouring
        // columns.
        title(freqCol, 1, QStringLiteral("Frequenz in"));
        title(freqCol, 2, TableSheet::FrequencyUnitName(m_state.header));
        title(freqCol + 1, 1, QStringLiteral("Messwert in"));
        title(freqCol + 1, 2, m_unitName);
    }
    QString freq(qsizetype i) const
    {
        // The stored frequency code is shown in MHz with two decimals.
        return GermanFormat::fixed(MeasCodes::frequencyMHz(m_state.values[i].frequency), 2);
    }
    QString level(qsizetype i) const
    {
        // Converted from the unit the file stores to the unit chosen in the radio group, shown
        // with no decimals.
        return GermanFormat::fixed(TGA::ConvertLevel(m_state.storedUnitName, m_unitName, m_state.values[i]), 0);
    }
    void add(QStringList cells) { m_rows.append(std::move(cells)); }
    // Moves the rows out, so it is meant to be called once, at the end.
    QVector<QStringList> take() { return std::move(m_rows); }

private:
    // Held by reference: a TableRows must not outlive the state and unit name it was built with.
    // BuildTable keeps it local to a single call.
    const TEvalState &m_state;
    const QString &m_unitName;
    QVector<QStringList> m_rows;
    qsizetype m_title1 = 0;
    qsizetype m_title2 = 0;
};

// The channels page: whole channels, or the chosen carriers of each
// channel; false when no carrier is chosen.
bool addChannelRows(const TEvalState &state, const SelectionInput &in, TableRows &rows, QString *error)
{
    const qsizetype n = state.valueCount();
    rows.title(0, 1, QStringLiteral("Kanalname"));
    if (in.wholeChannels) {
        rows.valueTitles(1);
        for (int c = 0; c < state.channels.size(); ++c) {
            // A channel with no entry in the check list, or with an unchecked box, adds no rows.
            if (c >= in.channelChecked.size() || !in.channelChecked[c]) {
                continue;
            }
            const TEvalChannel &e = state.channels[c];
            // A negative first index starts at 0, and the loop ends at lastValue or at the last
            // loaded value, whichever comes first.
            for (qsizetype i = std::max<qsizetype>(e.firstValue, 0); i <= e.lastValue && i < n; ++i) {
                rows.add(QStringList{e.name, rows.freq(i), rows.level(i)});
            }
        }
        return true;
    }
    // With no carrier box ticked, only the "Kanalname" title is left and no value rows follow.
    if (!in.pictureOrCentre && !in.sound1 && !in.sound2) {
        if (error) {
            *error = EvalSelection::NoFrequencyMessage();
        }
        return false;
    }
    rows.title(1, 1, QStringLiteral("Träger"));
    rows.valueTitles(2);
    // Each chosen carrier gives a row of channel name, carrier name, frequency and level.
    for (const CarrierValue &v : EvalSelection::CarrierValues(state, in)) {
        rows.add(QStringList{state.channels[v.channel].name, v.carrierName, rows.freq(v.index), rows.level(v.index)});
    }
    return true;
}

// The scan page: the values from start to end.
void addScanRows(const TEvalState &state, const SelectionInput &in, TableRows &rows)
{
    rows.valueTitles(0);
    // Compared as frequency codes: a typed 470,05 is code 9401 exactly.
    constexpr double eps = 1e-6;
    // The limits are turned into frequency codes and widened by eps, so a value lying exactly on a
    // typed limit is not lost to floating-point error. For a start of 470,05 the lower bound lies
    // just under code 9401, so a value coded 9401 is shown. An empty spin edit falls back to the
    // scan's own minimum or maximum.
    const double a = in.scanStart.value_or(state.scan.min) * MeasCodes::kCodesPerMHz - eps;
    const double b = in.scanEnd.value_or(state.scan.max) * MeasCodes::kCodesPerMHz + eps;
    for (qsizetype i = 0; i < state.valueCount(); ++i) {
        const double code = state.values[i].frequency;
        // The loop stops at the first value above the end, so it depends on the values rising in
        // frequency.
        if (code > b) {
            break;
        }
        if (code >= a) {
            rows.add(QStringList{rows.freq(i), rows.level(i)});
        }
    }
}

} // namespace

bool TableSheet::BuildTable(const TEvalState &state, const SelectionInput &in, const QString &unitName,
                            TextGrid &grid, QString *error)
{
    // The width is read before `grid` is replaced, so the new rows keep the same column count.
    const int cols = grid.colCount();
    TableRows rows(state, unitName, grid, kHeaderRows, kTitleRowsAdded);
    bool ok = true;
    switch (in.page) {
    // The start page adds no values: the grid becomes the header rows plus four blank rows, and
    // the result stays true.
    case TEvalPage::Start:
        break;
    case TEvalPage::Channels:
        ok = addChannelRows(state, in, rows, error);
        break;
    case TEvalPage::Frequencies:
        rows.valueTitles(0);
        // Box j belongs to value j; the loop stops at the shorter of the two lists.
        for (qsizetype j = 0; j < state.valueCount() && j < in.frequencyChecked.size(); ++j) {
            if (in.frequencyChecked[j]) {
                rows.add(QStringList{rows.freq(j), rows.level(j)});
            }
        }
        break;
    case TEvalPage::Scan:
        addScanRows(state, in, rows);
        break;
    }
    // The header rows written back are the copies taken in the constructor, so user edits there
    // are kept.
    grid.assign(rows.take(), cols);
    return ok;
}
