#include "evaluation/core/Unit_GrapAuswertung.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/GermanFormat.h"
#include "common/Prompter.h"
#include "common/TextGrid.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/Unit_ErrnoShowMessage.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QFileInfo>

QString TGA::NotForLvxMessage()
{
    return QStringLiteral("Abbruch: Diese Messwertdatei ist nicht für das LVX 22 gedacht!!");
}

QString TGA::NotSupportedMessage()
{
    return QStringLiteral("Abbruch: Diese Messwertdatei wird nicht unterstützt!!");
}

QString TGA::PlanMissingMessage()
{
    return QStringLiteral(
        "Die Messwertdatei konnte nicht weiter ausgelesen werden, weil die Kanaleinteilung fehlt");
}

Outcome<TMeasFile> TGA::readMeasFile(const QString &path)
{
    TMeasFile read;
    const MFFM::ReadResult result = MFFM::ReadWholeMeasFile(path, read, false);
    Failure::Kind kind = Failure::Kind::Unreadable;
    switch (result) {
    case MFFM::ReadResult::Ok:
        return read;
    case MFFM::ReadResult::WrongVersion:
        kind = Failure::Kind::Malformed;
        break;
    case MFFM::ReadResult::CannotOpen: {
        // Not there, there but too short to hold a record, or not to be opened.
        const QFileInfo info(path);
        if (!info.exists()) {
            kind = Failure::Kind::Missing;
        } else if (info.isFile() && info.isReadable()) {
            kind = Failure::Kind::Malformed;
        }
        break;
    }
    case MFFM::ReadResult::NotLoaded:
        kind = Failure::Kind::Unreadable;
        break;
    }
    return Failure::make(kind, path, ESM::FileErrorText(static_cast<int>(result), path));
}

bool TGA::ReadMeasFile(const QString &path, TMeasFile &file)
{
    Outcome<TMeasFile> read = readMeasFile(path);
    if (!read) {
        Prompter::instance().showFailure(read.failure());
        return false;
    }
    file = std::move(*read);
    return true;
}

double TGA::ConvertLevel(const QString &sourceUnitName, const QString &targetUnitName,
                         std::int32_t measuredTenths, std::int32_t offsetTenths)
{
    // One division of the summed tenths: 27,5 stays 27,5 and rounds to 28.
    return static_cast<double>(LevelTenths(sourceUnitName, targetUnitName, measuredTenths, offsetTenths)) / 10.0;
}

std::int32_t TGA::LevelTenths(const QString &sourceUnitName, const QString &targetUnitName,
                              std::int32_t measuredTenths, std::int32_t offsetTenths)
{
    std::int32_t tenths = measuredTenths + offsetTenths;
    if (targetUnitName != sourceUnitName && targetUnitName == LevelUnitName(TLevelUnit::DbMilliVolt)
        && sourceUnitName == LevelUnitName(TLevelUnit::DbMicroVolt)) {
        tenths -= 600;
    }
    return tenths;
}

bool TGA::IsLevelUnit(int code)
{
    return code >= static_cast<int>(TLevelUnit::DbMicroVolt)
           && code <= static_cast<int>(TLevelUnit::MicroWattPerM2);
}

QString TGA::LevelUnitName(TLevelUnit unit)
{
    return MeasCodes::unitName(static_cast<int>(unit));
}

QString TGA::LevelUnitName(int code)
{
    return IsLevelUnit(code) ? MeasCodes::unitName(code) : QString();
}

std::optional<QStringList> TGA::UnitItems(const TMeasHeader &header, int *selected)
{
    const int stored = header.storedLevelUnit();
    if (!IsLevelUnit(stored)) {
        return std::nullopt;
    }
    const int ordered = IsLevelUnit(header.orderedLevelUnit()) ? header.orderedLevelUnit() : stored;
    QStringList items{LevelUnitName(stored)};
    int index = 0;
    if (ordered != stored) {
        items << LevelUnitName(ordered);
        index = 1;
    } else if (stored == static_cast<int>(TLevelUnit::DbMicroVolt)) {
        items << LevelUnitName(TLevelUnit::DbMilliVolt);
    }
    if (selected) {
        *selected = index;
    }
    return items;
}

qsizetype TGA::FindValueByFrequency(const QVector<TMeasValue> &values, std::uint16_t code,
                                    qsizetype first, qsizetype last)
{
    const qsizetype from = std::max<qsizetype>(first, 0);
    const qsizetype to = std::min<qsizetype>(last, values.size() - 1);
    for (qsizetype i = from; i <= to; ++i) {
        if (values[i].frequency == code) {
            return i;
        }
    }
    return values.size() + 2;
}

std::uint16_t TGA::CarrierCode(const QString &cell)
{
    if (cell.trimmed().isEmpty()) {
        return 0;
    }
    double mhz = 0;
    if (!GermanFormat::toDouble(cell, &mhz)) {
        return 0;
    }
    const std::int64_t code = MeasCodes::frequencyCode(mhz);
    return MeasCodes::fitsFrequencyCode(code) ? static_cast<std::uint16_t>(code) : 0;
}

namespace {

// Name, kind and carrier codes of one plan row; first and last value 0.
TEvalChannel planRowChannel(const QStringList &cells)
{
    const auto cell = [&](int col) { return col < cells.size() ? cells[col] : QString(); };
    TEvalChannel c;
    c.name = cell(TKE::ColChannelName);
    c.kind = cell(TKE::ColKind) == QLatin1String("D") ? TEvalChannel::Digital : TEvalChannel::Analog;
    c.pictureCarrier = TGA::CarrierCode(cell(TKE::ColPictureCarrier));
    c.centreFrequency = TGA::CarrierCode(cell(TKE::ColCentreFreq));
    c.soundCarrier1 = TGA::CarrierCode(cell(TKE::ColSoundCarrier1));
    c.soundCarrier2 = TGA::CarrierCode(cell(TKE::ColSoundCarrier2));
    return c;
}

// Row 255 is what the order builder writes for "in no channel" of a plan with
// 253 channels: never a plan row.
bool isPlanRow(int row, qsizetype channelCount)
{
    return row > 0 && row < 255 && row <= channelCount;
}

} // namespace

TEvalChannel TGA::ChannelEntry(int row, const QVector<QStringList> &plan, int *outside)
{
    if (isPlanRow(row, std::max<qsizetype>(plan.size() - 1, 0))) {
        return planRowChannel(plan[row]);
    }
    TEvalChannel entry;
    entry.name = QStringLiteral("NONE") + QString::number((*outside)++);
    return entry;
}

QVector<TEvalChannel> TGA::PlanChannels(const QVector<QStringList> &plan)
{
    QVector<TEvalChannel> channels;
    channels.reserve(std::max<qsizetype>(plan.size() - 1, 0));
    for (qsizetype row = 1; row < plan.size(); ++row) {
        channels.append(planRowChannel(plan[row]));
    }
    return channels;
}

QVector<TEvalChannel> TGA::BuildChannelEntries(const QVector<TMeasValue> &values,
                                               const QVector<QStringList> &plan)
{
    return BuildChannelEntries(values, PlanChannels(plan));
}

QVector<TEvalChannel> TGA::BuildChannelEntries(const QVector<TMeasValue> &values,
                                               const QVector<TEvalChannel> &planChannels)
{
    const qsizetype channelCount = planChannels.size();
    QVector<TEvalChannel> entries;
    int outside = 0;
    qsizetype i = 0;
    const qsizetype n = values.size();
    while (i < n) {
        const int row = values[i].channelRow;
        qsizetype end = i;
        while (end + 1 < n && values[end + 1].channelRow == row) {
            ++end;
        }
        if (row != 0) {
            TEvalChannel entry;
            if (isPlanRow(row, channelCount)) {
                entry = planChannels[row - 1];
            } else {
                entry.name = QStringLiteral("NONE") + QString::number(outside++);
            }
            entry.firstValue = i;
            entry.lastValue = end;
            entries.append(entry);
        }
        i = end + 1;
    }
    return entries;
}

TScanLimits TGA::ScanLimits(const TMeasHeader &header)
{
    TScanLimits s;
    s.minText = GermanFormat::fixed(MeasCodes::frequencyMHz(header.firstFrequency()), 2);
    s.maxText = GermanFormat::fixed(MeasCodes::frequencyMHz(header.lastFrequency()), 2);
    s.rasterText = GermanFormat::fixed(MeasCodes::frequencyMHz(header.raster()), 2);
    // The spin edits take their limits back from the label texts.
    GermanFormat::toDouble(s.minText, &s.min);
    GermanFormat::toDouble(s.maxText, &s.max);
    GermanFormat::toDouble(s.rasterText, &s.raster);
    return s;
}

QString TGA::StandardPlanFolder()
{
    return AppPaths::folder(AppPaths::kChannelPlans) + QLatin1Char('/');
}

TGA::PlanLookup TGA::standardPlanLookup()
{
    return [](const QString &planName, TextGrid &plan, QString &label) {
        Outcome<GridTextFile::Content> found = TKE::findChannelPlan(planName, StandardPlanFolder());
        if (!found) {
            return false;
        }
        GridTextFile::fill(std::move(*found), plan);
        label = planName;
        return true;
    };
}

Outcome<TEvalState> TGA::loadMeasFile(const QString &path, const PlanLookup &findPlan)
{
    Outcome<TMeasFile> read = readMeasFile(path);
    if (!read) {
        return read.failure();
    }
    TMeasFile &file = *read;
    const TMeasHeader &header = file.header;
    const auto stop = [&](const QString &text) { return Failure::make(Failure::Kind::Malformed, path, text); };
    if (header.deviceCode() != MeasCodes::kDeviceLVX) {
        return stop(NotForLvxMessage());
    }

    TEvalState state;
    state.path = path;
    state.fileName = AppPaths::fileNamePart(path);
    const std::optional<QStringList> units = UnitItems(header, &state.unitIndex);
    if (!units) {
        return stop(NotSupportedMessage());
    }
    state.unitItems = *units;
    state.storedUnitName = state.unitItems.first();

    const QString planField = header.text(TMeasHeader::Text::PlanName);
    if (planField.startsWith(QLatin1Char(' ')) || planField.isEmpty()) {
        switch (header.mode()) {
        case MeasCodes::kModeScan:
            // A scan needs a raster and an ascending range to be shown at all.
            if (header.raster() == 0 || header.lastFrequency() < header.firstFrequency()) {
                return stop(NotSupportedMessage());
            }
            state.page = TEvalPage::Scan;
            state.scan = ScanLimits(header);
            break;
        case MeasCodes::kModeSingleValues:
            state.page = TEvalPage::Frequencies;
            state.frequencyItems.reserve(file.values.size());
            for (const TMeasValue &v : std::as_const(file.values)) {
                state.frequencyItems << GermanFormat::fixed(MeasCodes::frequencyMHz(v.frequency), 2);
            }
            break;
        default:
            return stop(NotSupportedMessage());
        }
    } else {
        state.page = TEvalPage::Channels;
        state.hasPlan = true;
        TextGrid plan(TKE::PlanColumns, 1);
        if (!findPlan || !findPlan(TKE::TrimPlanName(planField, TMeasHeader::WidthPlanName), plan, state.planLabel)) {
            return Failure::make(Failure::Kind::Missing, path, PlanMissingMessage());
        }
        state.planColumns = plan.colCount();
        state.planRows.reserve(plan.rowCount());
        for (int r = 0; r < plan.rowCount(); ++r) {
            state.planRows << plan.rowCells(r);
        }
        state.channels = BuildChannelEntries(file.values, state.planRows);
    }
    state.header = file.header;
    state.values = std::move(file.values);
    return state;
}

std::optional<TEvalState> TGA::LoadMeasFile(const QString &path, FileDialog &planDialog, IniSettings &settings)
{
    const PlanLookup askForPlan = [&](const QString &planName, TextGrid &plan, QString &label) {
        return TKE::FindChannelPlan(planName, planDialog, false, label, settings, plan, StandardPlanFolder(),
                                    AppPaths::programFolder());
    };
    Outcome<TEvalState> loaded = loadMeasFile(path, askForPlan);
    if (!loaded) {
        Prompter::instance().showFailure(loaded.failure());
        return std::nullopt;
    }
    return std::move(*loaded);
}
