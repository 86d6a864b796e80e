// Stand-in until the evaluation's TGA lands.
#include "evaluation/core/Unit_GrapAuswertung.h"

#include "orders/core/Unit_MakeFileForMMC.h"

bool TGA::ReadMeasFile(const QString &path, TMeasFile &file)
{
    TMeasFile read;
    if (MFFM::ReadWholeMeasFile(path, read) != MFFM::ReadResult::Ok) {
        return false;
    }
    file = std::move(read);
    return true;
}

double TGA::ConvertLevel(const QString &sourceUnitName, const QString &targetUnitName, const TMeasValue &value)
{
    double level = static_cast<double>(value.level + value.levelOffset) / 10.0;
    if (sourceUnitName == QStringLiteral("dbµV") && targetUnitName == QStringLiteral("dbmV")) {
        level -= 60.0;
    }
    return level;
}
