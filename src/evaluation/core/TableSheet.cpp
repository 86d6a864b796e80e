#include "evaluation/core/TableSheet.h"

#include "common/GermanFormat.h"
#include "common/TextGrid.h"
#include "orders/core/MeasCodes.h"

void TableSheet::WriteHeaderBlock(const TMeasHeader &header, TextGrid &grid)
{
    using T = TMeasHeader::Text;
    grid.beginUpdate();
    grid.setRowCount(kHeaderRows);
    grid.setCell(1, 0, QStringLiteral("Messwertprotokoll"));
    grid.setCell(0, 2, QStringLiteral("MP - Name:"));
    grid.setCell(1, 2, header.shownText(T::Name));
    grid.setCell(3, 2, QStringLiteral("Datum:"));
    grid.setCell(4, 2, header.shownText(T::Date));
    grid.setCell(0, 3, QStringLiteral("Anschrift:"));
    grid.setCell(1, 3, header.shownText(T::Street));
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

bool TableSheet::BuildTable(const TEvalState &state, const SelectionInput &in, const QString &unitName,
                            TextGrid &grid, QString *error)
{
    const int cols = grid.colCount();
    QVector<QStringList> rows;
    rows.reserve(kHeaderRows + kTitleRowsAdded + state.valueCount());
    for (int r = 0; r < kHeaderRows && r < grid.rowCount(); ++r) {
        rows.append(grid.rowCells(r));
    }
    while (rows.size() < kHeaderRows) {
        rows.append(QStringList());
    }
    for (int i = 0; i < kTitleRowsAdded; ++i) {
        rows.append(QStringList());
    }
    const qsizetype title1 = rows.size() - 2;
    const qsizetype title2 = rows.size() - 1;
    const auto put = [&](int col, qsizetype row, const QString &text) {
        QStringList &cells = rows[row];
        while (cells.size() <= col) {
            cells.append(QString());
        }
        cells[col] = text;
    };
    const QString freqUnit = FrequencyUnitName(state.header);
    const auto titles = [&](int freqCol) {
        put(freqCol, title1, QStringLiteral("Frequenz in"));
        put(freqCol, title2, freqUnit);
        put(freqCol + 1, title1, QStringLiteral("Messwert in"));
        put(freqCol + 1, title2, unitName);
    };
    const auto freq = [&](qsizetype i) {
        return GermanFormat::fixed(MeasCodes::frequencyMHz(state.values[i].frequency), 2);
    };
    const auto level = [&](qsizetype i) {
        return GermanFormat::fixed(TGA::ConvertLevel(state.storedUnitName, unitName, state.values[i]), 0);
    };
    const qsizetype n = state.valueCount();
    bool ok = true;

    switch (in.page) {
    case TEvalPage::Start:
        break;
    case TEvalPage::Channels:
        put(0, title1, QStringLiteral("Kanalname"));
        if (in.wholeChannels) {
            titles(1);
            for (int c = 0; c < state.channels.size(); ++c) {
                if (c >= in.channelChecked.size() || !in.channelChecked[c]) {
                    continue;
                }
                const TEvalChannel &e = state.channels[c];
                for (qsizetype i = std::max<qsizetype>(e.firstValue, 0); i <= e.lastValue && i < n; ++i) {
                    rows.append(QStringList{e.name, freq(i), level(i)});
                }
            }
        } else if (!in.pictureOrCentre && !in.sound1 && !in.sound2) {
            if (error) {
                *error = EvalSelection::NoFrequencyMessage();
            }
            ok = false;
        } else {
            put(1, title1, QStringLiteral("Träger"));
            titles(2);
            for (const CarrierValue &v : EvalSelection::CarrierValues(state, in)) {
                rows.append(QStringList{state.channels[v.channel].name, v.carrierName, freq(v.index), level(v.index)});
            }
        }
        break;
    case TEvalPage::Frequencies:
        titles(0);
        for (qsizetype j = 0; j < n && j < in.frequencyChecked.size(); ++j) {
            if (in.frequencyChecked[j]) {
                rows.append(QStringList{freq(j), level(j)});
            }
        }
        break;
    case TEvalPage::Scan: {
        titles(0);
        // Compared as frequency codes: a typed 470,05 is code 9401 exactly.
        constexpr double eps = 1e-6;
        const double a = in.scanStart.value_or(state.scan.min) * MeasCodes::kCodesPerMHz - eps;
        const double b = in.scanEnd.value_or(state.scan.max) * MeasCodes::kCodesPerMHz + eps;
        for (qsizetype i = 0; i < n; ++i) {
            const double code = state.values[i].frequency;
            if (code > b) {
                break;
            }
            if (code >= a) {
                rows.append(QStringList{freq(i), level(i)});
            }
        }
        break;
    }
    }
    grid.assign(std::move(rows), cols);
    return ok;
}
