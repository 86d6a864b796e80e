/*
 * Builds, on construction, a scan measurement file in its own temporary program folder: it copies
 * the installed channel plan there, loads it into a 12-column grid, turns the grid's rows into
 * band-scan values from 80 to 43000, gives each value a made-up level, and writes header and
 * values through the card file writer. The members are initialised in declaration order, so the
 * folder exists before the path and the constructor use it.
 */
#pragma once

// A total scan with plan matching (42 921 values, 4 to 2150 MHz, grouped
// against the installed plan) written by the card file writer into a
// temporary program folder: the input of the evaluation benchmarks.
#include "BenchSupport.h"

#include "common/FileDialog.h"
#include "common/GridTextFile.h"
#include "common/IniSettings.h"
#include "common/TextGrid.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/OrderBuilder.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QFile>

struct TotalScan
{
    BenchFolder folder;
    // Relies on `folder` being declared above, since members are built in that order.
    QString path = folder.path() + QStringLiteral("Messdaten/scan0001.mwd");
    FileDialog dialog;
    IniSettings settings;

    TotalScan()
    {
        const QString plan = folder.path() + QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat");
        QFile::copy(QStringLiteral(LVX_SOURCE_DIR "/data/Kanaleinteilung/LVXRS232_Kanaele.dat"), plan);
        TextGrid grid(12, 1);
        GridTextFile::load(plan, grid);
        QVector<QStringList> rows;
        for (int r = 0; r < grid.rowCount(); ++r) {
            rows << grid.rowCells(r);
        }
        QVector<TMeasValue> values = *OrderBuilder::BandScanValues(80, 43000, &rows);
        for (TMeasValue &v : values) {
            // Levels cycle through 300..699 with the frequency, for example frequency 1234 gives
            // 300 + 34 = 334.
            v.level = static_cast<std::uint16_t>(300 + v.frequency % 400);
        }
        TMeasHeader h = MFFM::ResetMeasHeader();
        h.setText(TMeasHeader::Text::Name, QStringLiteral("GESAMT-SCAN 1"));
        h.setText(TMeasHeader::Text::PlanName, QStringLiteral("LVXRS232_Kanaele.dat"));
        h.setDeviceCode(1);
        h.setFrequencyUnit(MeasCodes::kUnitMHz);
        h.setStoredLevelUnit(1);
        h.setOrderedLevelUnit(1);
        h.setMode(MeasCodes::kModeScan);
        h.setFirstFrequency(80);
        h.setLastFrequency(43000);
        h.setRaster(1);
        // The count is taken from the generated vector, so the header announces exactly the values
        // written.
        h.setValueCount(std::uint32_t(values.size()));
        MFFM::WriteCardMeasFile(path, h, values).ok();
    }
};
