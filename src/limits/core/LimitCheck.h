#pragma once

#include "common/Outcome.h"
#include "measurement/core/MeasRows.h"
#include "measurement/core/Measurement.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <memory>
#include <optional>

class LimitProfile;

// How one value fared against its limits; the colour of its row.
enum class LimitState : std::uint8_t { Ok, TooLow, TooHigh, NotJudged };

// Why a value was not judged.
enum class LimitSkip : std::uint8_t {
    None,
    SoundCarrier,   // a sound carrier of an analog TV channel
    Scan,           // a digital channel in a scan
    NotOnCarrier,   // not the picture carrier / centre frequency of its channel
    NoValue,        // a scanned channel without a value inside its limits
    UnknownNorm,    // no signal type for the value (plan norm or norm code unknown)
    NoLimits,       // the profile holds no limits for the type
    Unit,           // the file's levels are no outlet levels (said once per file)
    NoSignal,       // a scanned channel or the FM band without a signal above the floor
    DigitalTwin,    // an analog channel the plan also holds as digital: not from a scan
};

// What a point as a whole gives: no judged value failed, one did, or nothing
// could be judged at all (which is no pass; so is a point not measured).
enum class LimitVerdict : std::uint8_t { Passed, Failed, NotJudged };

// One row of a check: a row of the measurement (a value, a scanned channel's
// peak, an FM station) and how it fared. Plain numbers; its texts come from
// the file's check (LimitCheckFile), which knows the channels and the plan.
struct LimitCheckRow
{
    qsizetype channel = 0;        // index of its run of values in the file; −1: listed without values of its own
    int planRow = 0;              // the row's plan row
    int type = -1;                // index into LimitProfile::Types(), -1: none of them
    MeasRole role = MeasRole::OffCarrier;
    std::uint16_t frequency = 0;  // frequency code (MHz × 20)
    qsizetype valueIndex = 0;     // index of the value in the file; −1: none
    std::int32_t levelTenths = 0; // in dBµV where judged, else in the file's unit
    bool hasLimits = false;
    std::int32_t minTenths = 0;
    std::int32_t maxTenths = 0;
    LimitState state = LimitState::NotJudged;
    LimitSkip skip = LimitSkip::None;

    double mhz() const { return frequency / 20.0; }
    bool hasLevel() const { return valueIndex >= 0; }
    bool failed() const { return state == LimitState::TooLow || state == LimitState::TooHigh; }
    // How far the level lies outside its window, tenths of dB (0 inside it).
    std::int32_t deviationTenths() const;
};
Q_DECLARE_TYPEINFO(LimitCheckRow, Q_PRIMITIVE_TYPE);

// The check of one measurement file.
struct LimitCheckFile
{
    QString path;
    QString pointName; // the header's point name, blanks trimmed
    QString planName;  // the plan the file names (empty: none)
    bool planFound = false;
    bool measured = true; // false: the meter has not measured the point; nothing is judged
    bool scan = false;    // a scan file: a channel's row is its peak
    QString levelUnit;    // the unit of the rows' levels: "dbµV" when judged
    // Said once per file: not measured, levels that are no outlet levels, a plan not found.
    QStringList notes;
    // The rows of its plan when found (row 0 the title row).
    QVector<QStringList> planRows;
    QVector<LimitCheckRow> rows;

    int okCount = 0;
    int tooLowCount = 0;
    int tooHighCount = 0;
    int notJudgedCount = 0;
    LimitVerdict verdict = LimitVerdict::NotJudged;

    int judgedCount() const { return okCount + tooLowCount + tooHighCount; }
    // The channel's name in the plan; "Planzeile 5" when the plan was not found.
    QString channelName(const LimitCheckRow &row) const;
    // The signal type ("PAL", ...); the plan's norm when it is none of them;
    // empty when the type is unknown.
    QString norm(const LimitCheckRow &row) const;
    // "OK", "zu niedrig um 2,5 dB", "zu hoch um 0,1 dB", "nicht bewertet: Tonträger", ...
    QString resultText(const LimitCheckRow &row) const;
    // The same where a level is shown rounded beside it: a failure names the
    // level with one decimal, "zu hoch um 0,1 dB (77,1 dBµV)", so that "77"
    // and the verdict never seem to disagree.
    QString resultWithLevel(const LimitCheckRow &row) const;
    // The row that gives a channel (plan row) its result: its worst judged
    // row (the farthest outside its window; else an OK row), else its first
    // row; nullptr when the channel has no row. An FM band's result is its
    // worst station.
    const LimitCheckRow *channelResult(int planRow) const;
    // Whether `a` gives a worse result than `b`: a failure beats an OK, an OK
    // beats a row not judged; of two failures the one farther outside.
    static bool Worse(const LimitCheckRow &a, const LimitCheckRow &b);
    // "bestanden", "nicht bestanden", "nicht bewertet".
    QString verdictText() const;
    // "Messpunkt 1: bestanden (12 OK, 0 zu niedrig, 0 zu hoch, 3 nicht bewertet)".
    QString summaryText() const;
};

// Judging measured levels against a limit profile. Stateless: the
// measurement (read once, its values classified with its plan) and the
// profile are given; what is judged is what the measurement's rows call the
// channels' levels (MeasRows). Levels in dBµV: dbµV as stored, dbmV + 60;
// field strengths and power densities are not judged. A file the meter has
// not measured is "nicht gemessen": nothing in it is judged.
class LimitCheck
{
public:
    // Reads a measurement file through the one reader with the plan it names
    // from the plan cache of `planFolder` (with a trailing slash): refused
    // when it cannot be read (the ESM texts, naming the file), when it is not
    // for the LVX 22 or its mode is neither single values nor scan.
    static Outcome<Measurement> ReadFile(const QString &path, const QString &planFolder);

    // The plan a file names (its trimmed file name); empty when it names none.
    static QString PlanNameOf(const TMeasHeader &header);

    static LimitCheckFile Judge(const Measurement &m, const LimitProfile &profile);

    // Reads and judges one file.
    static Outcome<LimitCheckFile> CheckFile(const QString &path, const LimitProfile &profile,
                                             const QString &planFolder);

    static QString NotMeasuredNote();
    // Why a measured file gives nothing to judge: no values at all, or none
    // in a channel (an order of frequencies, a scan without its plan).
    static QString NothingToJudgeNote(bool anyValues);

    // The band in which norm code 1 means FM rather than PAL, frequency codes.
    static constexpr std::uint16_t kFmLowCode = SignalTypes::kFmLowCode;
    static constexpr std::uint16_t kFmHighCode = SignalTypes::kFmHighCode;
};
