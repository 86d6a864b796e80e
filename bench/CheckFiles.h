/*
 * Writes the measurement files the check benchmarks read, all from the constructor. It copies the
 * default plan into a temporary program folder, reads the limit profile from the source tree and
 * takes values from the plan's rows. It then writes `files` files under Messdaten that share one
 * header and one value list, varying only the point name, flat number and levels. paths lists the
 * files in the order they were written, 1 to `files`.
 */
#pragma once

#include "BenchSupport.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/GermanFormat.h"
#include "common/GridTextFile.h"
#include "common/TextGrid.h"
#include "limits/core/LimitProfile.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QFile>
#include <QStringList>

// Measured points for the check's benchmarks, in a program folder with the
// installed default plan: `files` measurement files of `valueCount` values
// each, as a channel order of the plan gives them (picture carrier and sound
// carrier 1 of analog channels, the centre of digital ones), at levels that
// vary from file to file; and the installed limit profile.
struct CheckFiles
{
    BenchFolder folder;
    QStringList paths;
    LimitProfile profile;

    QString planFolder() const { return folder.path() + QStringLiteral("Kanaleinteilung/"); }

    CheckFiles(int files, int valueCount)
    {
        const QString planPath = planFolder() + QStringLiteral("LVXRS232_Kanaele.dat");
        QFile::copy(QStringLiteral(LVX_SOURCE_DIR "/data/Kanaleinteilung/LVXRS232_Kanaele.dat"), planPath);
        // The dereference expects the profile to read; it is taken from the source tree, not from
        // the program folder.
        profile = *LimitProfile::Read(QStringLiteral(LVX_SOURCE_DIR "/data/Grenzwerte/EN 60728-1 Anschlussdose.grw"));
        TextGrid plan(TKE::PlanColumns, 1);
        GridTextFile::load(planPath, plan);

        QVector<TMeasValue> values;
        for (int row = 1; row < plan.rowCount() && values.size() < valueCount; ++row) {
            const bool digital = plan.cell(TKE::ColKind, row) == QLatin1String("D");
            // Digital rows (kind "D") give only the centre; the -1 marks the missing second column
            // and is skipped.
            const int columns[] = {digital ? TKE::ColCentreFreq : TKE::ColPictureCarrier,
                                   digital ? -1 : TKE::ColSoundCarrier1};
            for (const int col : columns) {
                double mhz = 0;
                // A cell that does not parse adds nothing, so a row gives 0, 1 or 2 values; the
                // size check stops an analog row from going past valueCount.
                if (col < 0 || values.size() == valueCount || !GermanFormat::toDouble(plan.cell(col, row), &mhz)) {
                    continue;
                }
                TMeasValue v;
                v.frequency = std::uint16_t(MeasCodes::frequencyCode(mhz));
                double offset = 0;
                GermanFormat::toDouble(plan.cell(TKE::ColLevelOffset, row), &offset);
                v.levelOffset = MeasCodes::levelOffsetTenths(offset);
                const QString kind = plan.cell(TKE::ColKind, row);
                v.normCode = std::uint8_t(MFFM::NormCode(kind.isEmpty() ? QChar() : kind.at(0),
                                                         plan.cell(TKE::ColNorm, row)));
                v.channelRow = std::uint8_t(row);
                values << v;
            }
        }
        using T = TMeasHeader::Text;
        TMeasHeader h = MFFM::ResetMeasHeader();
        h.setText(T::PlanName, QStringLiteral("LVXRS232_Kanaele.dat"));
        h.setText(T::Street, QStringLiteral("Hauptstraße"));
        h.setText(T::HouseNo, QStringLiteral("12"));
        h.setText(T::PostCode, QStringLiteral("12345"));
        h.setText(T::Town, QStringLiteral("Musterstadt"));
        h.setText(T::FirstName, QStringLiteral("Max"));
        h.setText(T::LastName, QStringLiteral("Muster"));
        h.setText(T::Date, QStringLiteral("01.02.2024"));
        h.setDeviceCode(1);
        h.setFrequencyUnit(MeasCodes::kUnitMHz);
        h.setStoredLevelUnit(1);
        h.setOrderedLevelUnit(1);
        h.setMode(MeasCodes::kModeSingleValues);
        h.setValueCount(std::uint32_t(values.size()));
        h.setStatusBits(MeasCodes::kMeasuredBit);
        for (int i = 1; i <= files; ++i) {
            h.setText(T::Name, QStringLiteral("Punkt ") + QString::number(i));
            h.setText(T::FlatNo, QString::number(i));
            for (qsizetype k = 0; k < values.size(); ++k) {
                // Levels stay between 400 and 849 and change per file and per value: file 1 gives
                // 407 for value 0 and 420 for value 1.
                values[k].level = std::uint16_t(400 + (i * 7 + k * 13) % 450);
            }
            const QString path = folder.path() + QStringLiteral("Messdaten/")
                                 + MFFM::MakeCardFileName(i, QStringLiteral("skmw")) + QStringLiteral(".mwd");
            // The header and value list are reused, so each file differs only where this loop sets
            // it.
            MFFM::WriteCardMeasFile(path, h, values).ok();
            paths << path;
        }
    }
};
