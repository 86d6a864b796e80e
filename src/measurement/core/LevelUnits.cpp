/*
 * Maps level unit codes 1..4 to their names and kinds, and moves levels kept in whole tenths of dB
 * between units. Names come from the shared unit-name table. Only dbµV to dbmV changes a number,
 * and outletTenths brings stored dbmV back to dbµV, so levels of either unit compare on one scale.
 */
#include "measurement/core/LevelUnits.h"

#include "orders/core/MeasCodes.h"

namespace LevelUnits {

bool isLevelUnit(int code)
{
    return code >= int(TLevelUnit::DbMicroVolt) && code <= int(TLevelUnit::MicroWattPerM2);
}

QString name(int code)
{
    return isLevelUnit(code) ? MeasCodes::unitName(code) : QString();
}

QString name(TLevelUnit unit)
{
    return MeasCodes::unitName(int(unit));
}

LevelKind kindOf(int code)
{
    switch (code) {
    case int(TLevelUnit::DbMicroVolt):
    case int(TLevelUnit::DbMilliVolt):
        return LevelKind::Outlet;
    case int(TLevelUnit::DbMicroVoltPerMetre):
        return LevelKind::FieldStrength;
    case int(TLevelUnit::MicroWattPerM2):
        return LevelKind::PowerDensity;
    default:
        return LevelKind::Unknown;
    }
}

std::int32_t tenths(const QString &sourceUnitName, const QString &targetUnitName, std::int32_t measuredTenths,
                    std::int32_t offsetTenths)
{
    std::int32_t t = measuredTenths + offsetTenths;
    // Units are compared by name, so equal names or any other pair keep the summed tenths; 650 +
    // 25 in dbµV shown as dbmV gives 675 − 600 = 75, that is 7,5.
    if (targetUnitName != sourceUnitName && targetUnitName == name(TLevelUnit::DbMilliVolt)
        && sourceUnitName == name(TLevelUnit::DbMicroVolt)) {
        t -= 600;
    }
    return t;
}

double convert(const QString &sourceUnitName, const QString &targetUnitName, std::int32_t measuredTenths,
               std::int32_t offsetTenths)
{
    // One division of the summed tenths: 27,5 stays 27,5 and rounds to 28.
    return double(tenths(sourceUnitName, targetUnitName, measuredTenths, offsetTenths)) / 10.0;
}

std::optional<std::int32_t> outletTenths(int storedUnit, std::int32_t t)
{
    switch (storedUnit) {
    case int(TLevelUnit::DbMicroVolt):
        return t;
    case int(TLevelUnit::DbMilliVolt):
        // dbmV lies 60 dB above dbµV: 150 tenths of dbmV are 750 tenths of dbµV.
        return t + 600;
    default:
        return std::nullopt;
    }
}

} // namespace LevelUnits
