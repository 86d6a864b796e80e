#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Level unit codes: the first four entries of the unit-name table.
enum class TLevelUnit : std::uint8_t {
    DbMicroVolt = 1,         // "dbµV"
    DbMicroVoltPerMetre = 2, // "dbµV/m"
    DbMilliVolt = 3,         // "dbmV"
    MicroWattPerM2 = 4,      // "µW/m^2"
};

// What the levels of a file are: levels at an outlet (dbµV, dbmV), field
// strengths (dbµV/m), power densities (µW/m^2), or of a unit the program does
// not know. Only outlet levels are judged, and a history never mixes kinds.
enum class LevelKind : std::uint8_t { Outlet, FieldStrength, PowerDensity, Unknown };

// The level units and the conversions between them. Stateless.
namespace LevelUnits {

bool isLevelUnit(int code);
// "dbµV", "dbµV/m", "dbmV", "µW/m^2"; empty for a code outside 1..4.
QString name(int code);
QString name(TLevelUnit unit);

LevelKind kindOf(int code);

// Level in whole tenths of dB of a measured level and its offset, from the
// file's stored unit to the unit shown: the tenths are added first and
// divided once by whoever shows them, so halves stay exact. Only "dbµV" to
// "dbmV" is converted (−60 dB); any other pair keeps its number.
std::int32_t tenths(const QString &sourceUnitName, const QString &targetUnitName, std::int32_t measuredTenths,
                    std::int32_t offsetTenths);
double convert(const QString &sourceUnitName, const QString &targetUnitName, std::int32_t measuredTenths,
               std::int32_t offsetTenths);

// A level of the stored unit as an outlet level in tenths of dBµV (dbmV
// counts 60 dB more); nothing for field strengths, power densities and
// unknown units.
std::optional<std::int32_t> outletTenths(int storedUnit, std::int32_t tenths);

} // namespace LevelUnits
