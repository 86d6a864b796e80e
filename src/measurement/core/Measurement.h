#pragma once

#include "common/Outcome.h"
#include "measurement/core/ChannelGrouping.h"
#include "measurement/core/LevelUnits.h"
#include "measurement/core/MeasPlan.h"
#include "measurement/core/PlanCache.h"
#include "orders/core/TMeasFile.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>
#include <optional>

// What a value of a measurement file is, by its place in its channel.
enum class ValueKind : std::uint8_t {
    NoChannel,       // in no channel of the plan
    PictureCarrier,  // of an analog TV channel
    SoundCarrier1,
    SoundCarrier2,
    CentreFrequency, // of a digital channel
    OffCarrier,      // in a channel, on none of its carriers
    ScanValue,       // a value of a scan, or of a channel swept in steps
    FmBand,          // a value of the FM band (swept in steps, or a station tuned to)
};

// A run of consecutive values of one channel row of the file (row 0, "no
// channel asked for", makes no run).
struct MeasRun
{
    qsizetype first = 0; // index of the run's first value
    qsizetype last = 0;  // index of its last value (inclusive)
    int planRow = 0;     // its channel of the plan; 0: a row outside the plan

    bool operator==(const MeasRun &) const = default;
};
Q_DECLARE_TYPEINFO(MeasRun, Q_PRIMITIVE_TYPE);

// One measurement file as every consumer sees it: what was read (header,
// the values to evaluate, whether the meter measured it at all), and once
// its plan is attached, each value's kind, plan row and level. The levels
// are computed from the values when asked, so that a file of any size costs
// its values and one byte more per value.
class Measurement
{
public:
    QString path;
    TMeasHeader header;
    // The values to evaluate: the header's count of the records present.
    // Empty when only the header was read.
    QVector<TMeasValue> values;
    qint64 valueCount = 0;    // the values to evaluate (also when only the header was read)
    qint64 recordsInFile = 0; // the value records the file holds
    // More values than any meter writes were present: only the first
    // MeasReader::kMostValues are evaluated.
    bool cutAtMost = false;

    // The status the download page shows: the meter has measured the point.
    // An unmeasured file holds the order's frequencies with empty levels.
    bool measured() const { return header.isMeasured(); }
    bool isScan() const;
    bool holdsFewerValues() const { return valueCount < qint64(header.valueCount()); }
    // "Hinweis: Die Messwertdatei … enthält nur 3 von 5 angekündigten Messwerten; …",
    // or, for a file cut at the most values evaluated, which ones are used.
    QString fewerValuesText() const;
    int storedUnit() const { return header.storedLevelUnit(); }
    QString unitName() const { return LevelUnits::name(storedUnit()); }
    LevelKind levelKind() const { return LevelUnits::kindOf(storedUnit()); }

    // The plan the header names (its trimmed file name); empty: it names none.
    QString planName;
    // The plan the values were classified with; null when none is named or
    // it was not found (the kinds then come from the values' norm codes).
    std::shared_ptr<const MeasPlan> plan;
    bool planFound() const { return plan != nullptr; }
    // The runs of values of one channel row (row 0 skipped), as the
    // evaluation groups them into its channel entries.
    QVector<MeasRun> runs;
    // The runs as channel entries with name, kind and carriers (the
    // evaluation's list; "NONE0", ... for rows outside the plan).
    QVector<TEvalChannel> channelEntries() const;
    // The plan's channel of a run; nullptr outside the plan.
    const TEvalChannel *channelOf(const MeasRun &run) const
    {
        return plan && run.planRow > 0 ? &plan->channels[run.planRow - 1] : nullptr;
    }

    // Classifies the values with `plan` (null: without a plan).
    void attachPlan(std::shared_ptr<const MeasPlan> plan);

    ValueKind kind(qsizetype i) const { return ValueKind(std::uint8_t(m_kinds.at(i))); }
    // The kinds of all values, in their order (for walks over many values).
    const ValueKind *kinds() const { return reinterpret_cast<const ValueKind *>(m_kinds.constData()); }
    // A run's channel row: its plan row with the plan; without it, the row
    // its first value names.
    int planRowOf(const MeasRun &run) const { return plan ? run.planRow : planRow(run.first); }
    // The value's channel row of the plan; 0 when it lies in no channel.
    int planRow(qsizetype i) const
    {
        const int row = values[i].channelRow;
        if (plan) {
            return ChannelGrouping::isPlanRow(row, plan->channelCount()) ? row : 0;
        }
        // Without the plan a value belongs to a channel when it carries a row
        // and a norm code (values outside every channel carry norm code 0).
        return row != 0 && row < 255 && values[i].normCode != 0 ? row : 0;
    }
    // The level in the file's unit, tenths of dB (measured + offset).
    std::int32_t levelTenths(qsizetype i) const { return std::int32_t(values[i].level) + values[i].levelOffset; }
    // The level at the outlet in tenths of dBµV; nothing when the file's
    // levels are no outlet levels.
    std::optional<std::int32_t> outletTenths(qsizetype i) const
    {
        return LevelUnits::outletTenths(storedUnit(), levelTenths(i));
    }
    // The signal type of a value's channel (its plan row's norm, else its
    // norm code).
    SignalType typeOf(qsizetype i) const
    {
        const int row = planRow(i);
        return plan && row != 0 ? plan->bands[row].type : SignalTypes::fromCode(values[i]);
    }
    // Whether a run of values is a band swept in 50 kHz steps (the FM band of
    // an order's "UKW", a whole channel).
    bool isSweep(const MeasRun &run) const
    {
        for (qsizetype i = run.first; i < run.last; ++i) {
            if (values[i + 1].frequency != values[i].frequency + 1) {
                return false;
            }
        }
        return run.last > run.first;
    }

    TMeasFile file() const { return TMeasFile{header, values}; }

private:
    QByteArray m_kinds;
};

// The one reader of measurement files: every window, the protocol fill, the
// limit check, the archive, the card listing and the command line read
// through it. Regular files only (a link is followed to one), the header
// first, never more than the header and the announced values present; a file
// shorter than announced gives what it holds (holdsFewerValues says it). The
// failures carry the ESM texts and one kind for every consumer. Asks nobody.
namespace MeasReader {

enum class Scope { Header, Values };

// The most values evaluated of one file: sixteen times the largest scan a
// meter writes (65 536 steps). A file that holds more is evaluated up to
// there and says so, so that memory stays bounded whatever a file holds.
inline constexpr qint64 kMostValues = qint64(1) << 20;

// The file read, its plan not attached.
Outcome<Measurement> read(const QString &path, Scope scope = Scope::Values);
// A measurement file's bytes already in memory (the copy an archive keeps),
// taken by the same rules as a file: a header and at least one value record,
// version 1, the announced values of those present, at most kMostValues.
// `name` names it in messages.
Outcome<Measurement> parse(const QByteArray &bytes, const QString &name);
// The file read and its values classified with the plan it names, taken
// from the plan cache of `planFolder` (with a trailing slash).
Outcome<Measurement> readWithPlan(const QString &path, const QString &planFolder);

// The plan a header names (the trimmed file name); empty when it names none:
// an empty field or one that starts with a blank.
QString planNameOf(const TMeasHeader &header);

// The failure's text, naming the file where the text does not: among many
// files the message must say which one.
QString namedText(const Failure &failure);

// "Abbruch: Diese Messwertdatei ist nicht für das LVX 22 gedacht!!"
QString notForLvxMessage();
// "Abbruch: Diese Messwertdatei wird nicht unterstützt!!"
QString notSupportedMessage();

// For readers that refuse other devices and modes (the evaluation, the
// check): a file for another meter, or of a mode other than single values
// and scans, is refused with the evaluation's messages and the path.
Status checkLvx(const Measurement &m);

} // namespace MeasReader
