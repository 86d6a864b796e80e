#pragma once

#include "common/Outcome.h"
#include "measurement/core/ChannelGrouping.h"
#include "measurement/core/LevelUnits.h"
#include "measurement/core/Measurement.h"
#include "orders/core/TMeasFile.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>
#include <optional>

class FileDialog;
class IniSettings;
class TextGrid;
class TProtocolDesign;
class TStringAlignGrid;

// One range of the selection: values first..last (inclusive) and the channel
// entry they belong to, −1 for frequency and scan selections.
struct TValueRange
{
    qsizetype firstValue = 0;
    qsizetype lastValue = 0;
    int channel = -1;

    bool operator==(const TValueRange &) const = default;
};

// The selection page an evaluation window shows.
enum class TEvalPage {
    Start,       // SeiteStart: no file loaded
    Channels,    // GCseiteKS: the file names a plan
    Frequencies, // GCseiteBF: single values without plan
    Scan,        // GCseiteSF: a scan without plan
};

// The scan page's numbers: label texts ("%0.2f" MHz) and the spin edit limits
// read back from them.
struct TScanLimits
{
    QString minText;    // sgaLabelMinFreq
    QString maxText;    // sgaLabelMaxFreq
    QString rasterText; // sgaSFraster
    double min = 0;     // start spin edit: minimum and value
    double max = 0;     // end spin edit: maximum and value
    double raster = 0;  // increment of both
};

// Everything a completed load gives a graph or table window. A window takes
// all of it at once; a load that stops gives nothing, so the window keeps
// what it had.
struct TEvalState
{
    QString path;     // the loaded file
    QString fileName; // FG_DateiName / FD_DateiName: the path without folders
    TMeasHeader header;
    // The values evaluated: the first N records (fewer when the file holds
    // fewer). Value i is record i.
    QVector<TMeasValue> values;

    // rgMasseinheit1: its items and the selected one.
    QStringList unitItems;
    int unitIndex = 0;
    QString storedUnitName; // the unit the levels are stored in (source of ConvertLevel)

    TEvalPage page = TEvalPage::Start;

    // Channel page: sgaGroupKE shown, slwName_KE, the hidden plan table's
    // rows (row 0 the title row) and the entries (= sgaCLkanalNamen items).
    bool hasPlan = false;
    QString planLabel;
    QVector<QStringList> planRows;
    int planColumns = 0;
    QVector<TEvalChannel> channels;
    // The plan rows prepared once for the measurement model (null: no plan).
    std::shared_ptr<const MeasPlan> measPlan;

    // Frequency page: sgaBFclFreq, one item per value ("%.2f" MHz).
    QStringList frequencyItems;

    // Scan page.
    TScanLimits scan;

    qsizetype valueCount() const { return values.size(); }
};

// Loading measurement files for the evaluation and the level conversion.
// Stateless: every operation gets the data it works on.
//
// readMeasFile and loadMeasFile ask nobody: they return the file or the
// failure with its message, and take the plan a file names from a lookup
// passed in; the windows' lookup lets the user choose a plan that is not in
// the standard folder (EvalFormParts::askingPlanLookup).
class TGA
{
public:
    // Messages of a load that stops.
    static QString NotForLvxMessage();       // device code is not 1
    static QString NotSupportedMessage();    // mode, unit or scan numbers unusable
    static QString PlanMissingMessage();     // no plan found or chosen

    // Header and value records of `path` (the first N of the records
    // present). The failures carry the three file messages: a file that
    // cannot be opened or holds no record, a version other than 1, a read
    // error.
    static Outcome<TMeasFile> readMeasFile(const QString &path);

    // Level in dB of a measured level and its offset (tenths of dB), from the
    // file's stored unit to the unit shown. The whole tenths are added first
    // and divided once, so halves stay exact (323 and −48 are 27,5). Only
    // "dbµV" to "dbmV" is converted (−60); any other pair keeps its number.
    static double ConvertLevel(const QString &sourceUnitName, const QString &targetUnitName,
                               std::int32_t measuredTenths, std::int32_t offsetTenths);
    // The same level in whole tenths of dB, before the one division.
    static std::int32_t LevelTenths(const QString &sourceUnitName, const QString &targetUnitName,
                                    std::int32_t measuredTenths, std::int32_t offsetTenths);
    static double ConvertLevel(const QString &sourceUnitName, const QString &targetUnitName,
                               const TMeasValue &value)
    {
        return ConvertLevel(sourceUnitName, targetUnitName, value.level, value.levelOffset);
    }

    // Names of the level units ("dbµV", "dbµV/m", "dbmV", "µW/m^2").
    static bool IsLevelUnit(int code);
    static QString LevelUnitName(TLevelUnit unit);
    // Empty for a code outside 1..4.
    static QString LevelUnitName(int code);

    // Items of rgMasseinheit1 for a header: the stored unit; the ordered unit
    // (selected) when it differs, else "dbmV" (not selected) when the stored
    // unit is "dbµV". An ordered unit outside 1..4 counts as the stored unit.
    // Nothing when the stored unit is outside 1..4.
    static std::optional<QStringList> UnitItems(const TMeasHeader &header, int *selected);

    // Lowest index i with first <= i <= last whose frequency code equals
    // `code`; values.size() + 2 when there is none (callers treat a result
    // greater than N as not found). Indices outside the values are skipped.
    static qsizetype FindValueByFrequency(const QVector<TMeasValue> &values, std::uint16_t code,
                                          qsizetype first, qsizetype last);

    // Splits the values into runs of equal channel rows and makes one entry
    // per run that has a row (row 0 is skipped). Rows 1..channels of `plan`
    // (row 0 its title row) take name, kind and carriers from the plan; row
    // 255 and rows above the plan's channel count are outside it: "NONE" +
    // number of such entries before.
    static QVector<TEvalChannel> BuildChannelEntries(const QVector<TMeasValue> &values,
                                                     const QVector<QStringList> &plan);
    // The entry of one run of values with channel row `row` (not 0): name,
    // kind and carriers from the plan, or "NONE" + *outside for a row outside
    // it (*outside then counts one up). First and last value are the caller's.
    static TEvalChannel ChannelEntry(int row, const QVector<QStringList> &plan, int *outside);
    // The same with the plan's channels read once (PlanChannels): for many
    // files of one plan.
    static QVector<TEvalChannel> BuildChannelEntries(const QVector<TMeasValue> &values,
                                                     const QVector<TEvalChannel> &planChannels);
    // Rows 1.. of `plan` (row 0 its title row) as channel entries: name, kind
    // and carrier codes; first and last value 0.
    static QVector<TEvalChannel> PlanChannels(const QVector<QStringList> &plan);
    // A plan frequency cell (MHz text) as a frequency code; 0 when empty, not
    // a number or not storable.
    static std::uint16_t CarrierCode(const QString &cell);

    // The scan page's numbers from a header.
    static TScanLimits ScanLimits(const TMeasHeader &header);

    // Finds the plan a file names (the name trimmed from its field): fills
    // `plan` and `label` (what slwName_KE shows); false when there is none.
    using PlanLookup = std::function<bool(const QString &planName, TextGrid &plan, QString &label)>;
    // The plan of that name in the standard plan folder, or none; asks nobody.
    static PlanLookup standardPlanLookup();
    // Reads `path`, checks it and prepares the selection page. A file that
    // names a plan takes it from `findPlan`; without one the load fails with
    // PlanMissingMessage.
    static Outcome<TEvalState> loadMeasFile(const QString &path, const PlanLookup &findPlan);
    // The loaded file as the measurement model, its values classified with
    // the plan the window shows.
    static Measurement MeasurementOf(const TEvalState &state);

    // The folder of the standard channel plans, with a trailing slash.
    static QString StandardPlanFolder();

    // Protocol designs (.dpd), in TGA_Design.cpp. The current design is the
    // caller's: these operations keep nothing.
    //
    // The design file at `path`; a file that cannot be read or is no design:
    // DesignNotOpenedMessage.
    static Outcome<TProtocolDesign> readDesign(const QString &path);
    // Writes the grid as a design of plan `planName` under `chosenName` with
    // ".dpd" in place of its extension, replacing the file only once the new
    // one is written whole; the path written. NotWritable:
    // DesignNotSavedMessage.
    static Outcome<QString> writeDesign(const QString &chosenName, const QString &planName,
                                        const TStringAlignGrid &grid);
    // Empties every cell of the grid (text and own font), then lays the
    // design out in it.
    static void ApplyDesign(const TProtocolDesign &design, TStringAlignGrid &grid);
    static QString DesignNotSavedMessage(const QString &path);
    static QString DesignNotOpenedMessage(const QString &path);
};
