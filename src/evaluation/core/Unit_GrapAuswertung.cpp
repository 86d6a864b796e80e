/*
 * Loads a measurement file for the graph and table evaluation windows and prepares what they show
 * from it. Much of it passes straight through to MeasReader, LevelUnits, ChannelGrouping and
 * AppPaths. loadMeasFile is the main path: it reads the file, checks the device and the level
 * unit, and uses the header's plan field to pick a page. A scan or single-value file without a
 * plan gets its own page; a file naming a plan gets the channel page, with the plan taken from the
 * PlanLookup passed in. It returns a filled TEvalState or a Failure carrying the message. The
 * other functions are stateless helpers it shares with the windows.
 */
#include "evaluation/core/Unit_GrapAuswertung.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/GermanFormat.h"
#include "common/TextGrid.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/Unit_ErrnoShowMessage.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QFileInfo>

QString TGA::NotForLvxMessage()
{
    return MeasReader::notForLvxMessage();
}

QString TGA::NotSupportedMessage()
{
    return MeasReader::notSupportedMessage();
}

QString TGA::PlanMissingMessage()
{
    return QStringLiteral(
        "Die Messwertdatei konnte nicht weiter ausgelesen werden, weil die Kanaleinteilung fehlt");
}

Outcome<TMeasFile> TGA::readMeasFile(const QString &path)
{
    // A read failure is passed on unchanged. On success only the header and the values are kept
    // from the Measurement.
    Outcome<Measurement> read = MeasReader::read(path);
    if (!read) {
        return read.failure();
    }
    return TMeasFile{read->header, std::move(read->values)};
}

double TGA::ConvertLevel(const QString &sourceUnitName, const QString &targetUnitName,
                         std::int32_t measuredTenths, std::int32_t offsetTenths)
{
    return LevelUnits::convert(sourceUnitName, targetUnitName, measuredTenths, offsetTenths);
}

std::int32_t TGA::LevelTenths(const QString &sourceUnitName, const QString &targetUnitName,
                              std::int32_t measuredTenths, std::int32_t offsetTenths)
{
    return LevelUnits::tenths(sourceUnitName, targetUnitName, measuredTenths, offsetTenths);
}

bool TGA::IsLevelUnit(int code)
{
    return LevelUnits::isLevelUnit(code);
}

QString TGA::LevelUnitName(TLevelUnit unit)
{
    return LevelUnits::name(unit);
}

QString TGA::LevelUnitName(int code)
{
    return LevelUnits::name(code);
}

std::optional<QStringList> TGA::UnitItems(const TMeasHeader &header, int *selected)
{
    // The first item is always the stored unit, which loadMeasFile takes as storedUnitName. If
    // stored and ordered are both DbMicroVolt, the items are the DbMicroVolt and DbMilliVolt
    // names, with index 0 selected. If the ordered unit differs, it is added as the second item
    // and index 1 is selected.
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
    // `selected` may be null when the caller only wants the items.
    if (selected) {
        *selected = index;
    }
    return items;
}

qsizetype TGA::FindValueByFrequency(const QVector<TMeasValue> &values, std::uint16_t code,
                                    qsizetype first, qsizetype last)
{
    // The range is clamped to the values. An empty vector or `last` below `first` runs no loop, so
    // with 10 values and no match the result is 12.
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
    return ChannelGrouping::carrierCode(cell);
}

TEvalChannel TGA::ChannelEntry(int row, const QVector<QStringList> &plan, int *outside)
{
    // The plan's channel count is its row count minus the title row, and never below 0 for an
    // empty plan.
    if (ChannelGrouping::isPlanRow(row, std::max<qsizetype>(plan.size() - 1, 0))) {
        return ChannelGrouping::planRowChannel(plan[row]);
    }
    TEvalChannel entry;
    // `outside` must not be null for a row outside the plan. The post-increment names the first
    // such run "NONE0" and leaves *outside at 1.
    entry.name = QStringLiteral("NONE") + QString::number((*outside)++);
    return entry;
}

QVector<TEvalChannel> TGA::PlanChannels(const QVector<QStringList> &plan)
{
    return ChannelGrouping::planChannels(plan);
}

QVector<TEvalChannel> TGA::BuildChannelEntries(const QVector<TMeasValue> &values,
                                               const QVector<QStringList> &plan)
{
    return ChannelGrouping::entries(values, ChannelGrouping::planChannels(plan));
}

QVector<TEvalChannel> TGA::BuildChannelEntries(const QVector<TMeasValue> &values,
                                               const QVector<TEvalChannel> &planChannels)
{
    return ChannelGrouping::entries(values, planChannels);
}

TScanLimits TGA::ScanLimits(const TMeasHeader &header)
{
    TScanLimits s;
    // Each number becomes two-decimal text first; parsing that text back keeps the spin edits'
    // limits equal to what the labels show.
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
    return AppPaths::standardPlanFolder();
}

TGA::PlanLookup TGA::standardPlanLookup()
{
    // The lambda captures nothing and searches the standard folder on each call. When no plan is
    // found, `plan` and `label` are left as they were.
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
    // Every check failure below is a Malformed failure for this path.
    const auto stop = [&](const QString &text) { return Failure::make(Failure::Kind::Malformed, path, text); };
    if (header.deviceCode() != MeasCodes::kDeviceLVX) {
        return stop(NotForLvxMessage());
    }

    TEvalState state;
    state.path = path;
    state.fileName = AppPaths::fileNamePart(path);
    // The unit is checked before the plan field, so a file with an unusable unit never reaches the
    // plan lookup.
    const std::optional<QStringList> units = UnitItems(header, &state.unitIndex);
    if (!units) {
        return stop(NotSupportedMessage());
    }
    state.unitItems = *units;
    state.storedUnitName = state.unitItems.first();

    const QString planField = header.text(TMeasHeader::Text::PlanName);
    // An empty plan field, or one starting with a space, counts as no plan; the header's mode then
    // decides the page.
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
            // One item per value in the same order, so box j on the frequency page stands for
            // value j.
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
        // An empty lookup function counts as finding no plan. This failure is of kind Missing, not
        // Malformed.
        if (!findPlan || !findPlan(TKE::TrimPlanName(planField, TMeasHeader::WidthPlanName), plan, state.planLabel)) {
            return Failure::make(Failure::Kind::Missing, path, PlanMissingMessage());
        }
        state.planColumns = plan.colCount();
        state.planRows.reserve(plan.rowCount());
        for (int r = 0; r < plan.rowCount(); ++r) {
            state.planRows << plan.rowCells(r);
        }
        // The plan rows are prepared once, and the channels are grouped from those prepared
        // channels instead of reading the plan again.
        state.measPlan = MeasPlan::Shared(state.planRows);
        state.channels = ChannelGrouping::entries(file.values, state.measPlan->channels);
    }
    // Header and values go into the state only after every check has passed, so a load that stops
    // returns no partial state.
    state.header = file.header;
    state.values = std::move(file.values);
    return state;
}

Measurement TGA::MeasurementOf(const TEvalState &state)
{
    // The values are the loaded ones, and both counts are their number. The shared plan is
    // attached as it is, null for a file without a plan.
    Measurement m;
    m.path = state.path;
    m.header = state.header;
    m.values = state.values;
    m.valueCount = state.values.size();
    m.recordsInFile = state.values.size();
    m.planName = MeasReader::planNameOf(state.header);
    m.attachPlan(state.measPlan);
    return m;
}

