#pragma once

#include "common/Outcome.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "orders/core/TMeasFile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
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
};

// What a point as a whole gives: no judged value failed, one did, or nothing
// could be judged at all (which is no pass).
enum class LimitVerdict : std::uint8_t { Passed, Failed, NotJudged };

// One row of a check: a value of the file (for a scanned channel, its peak).
// Plain numbers; its texts come from the file's check (LimitCheckFile), which
// knows the channels and the plan.
struct LimitCheckRow
{
    qsizetype channel = 0;        // index into LimitCheckFile::channels
    int planRow = 0;              // the value's plan row
    int type = -1;                // index into LimitProfile::Types(), -1: none of them
    std::uint16_t frequency = 0;  // frequency code (MHz × 20)
    qsizetype valueIndex = 0;     // index of the value in the file
    std::int32_t levelTenths = 0; // in dBµV where judged, else in the file's unit
    bool hasLimits = false;
    std::int32_t minTenths = 0;
    std::int32_t maxTenths = 0;
    LimitState state = LimitState::NotJudged;
    LimitSkip skip = LimitSkip::None;

    double mhz() const { return frequency / 20.0; }
    // How far the level lies outside its window, tenths of dB (0 inside it).
    std::int32_t deviationTenths() const;
};

// The check of one measurement file.
struct LimitCheckFile
{
    QString path;
    QString pointName; // the header's point name, blanks trimmed
    QString planName;  // the plan the file names (empty: none)
    bool planFound = false;
    bool scan = false; // a scan file: a channel's row is its peak
    QString levelUnit; // the unit of the rows' levels: "dbµV" when judged
    // Said once per file: levels that are no outlet levels, a plan not found.
    QStringList notes;
    // The file's runs of channel values (TGA::BuildChannelEntries) and the
    // rows of its plan when found (row 0 the title row).
    QVector<TEvalChannel> channels;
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
    // "bestanden", "nicht bestanden", "nicht bewertet".
    QString verdictText() const;
    // "Messpunkt 1: bestanden (12 OK, 0 zu niedrig, 0 zu hoch, 3 nicht bewertet)".
    QString summaryText() const;
};

// A channel plan as the judging reads it: its rows, and what each row gives
// once read (channel entry, type, band limits), so that many files of one
// plan do not read its cells again.
struct LimitPlan
{
    struct Band
    {
        int type = -1; // index into LimitProfile::Types(), -1: no type of a profile
        std::optional<std::int64_t> lower; // frequency codes of the band limits
        std::optional<std::int64_t> upper;
    };

    QVector<QStringList> rows;      // row 0 the title row
    QVector<TEvalChannel> channels; // TGA::PlanChannels
    QVector<Band> bands;            // per row, entry 0 for the title row

    static LimitPlan Prepare(QVector<QStringList> rows);
};

// The plans that measurement files name, each read once from the standard
// plan folder without asking anybody: a check of many files that name the
// same plan reads it once.
class LimitPlanLookup
{
public:
    explicit LimitPlanLookup(QString planFolder); // with a trailing slash

    // The named plan; nullptr when it is not in the folder or cannot be read.
    const LimitPlan *find(const QString &planName);

private:
    QString m_folder;
    QHash<QString, std::optional<LimitPlan>> m_plans;
};

// Judging measured levels against a limit profile. Stateless: the file, its
// plan and the profile are given.
//
// Single-value files: each value that belongs to a plan row, its type from
// the plan row's norm (from the value's norm code when the plan is not found,
// FM told from PAL by the band 87,5 to 108 MHz). Analog TV is judged on its
// picture carrier, digital channels on their centre frequency; sound carriers
// are listed, not judged. Scans (and band sweeps in single-value files):
// analog channels by their highest level inside the channel's limits, digital
// channels not at all. Levels in dBµV: dbµV as stored, dbmV + 60; field
// strengths and power densities are not judged.
class LimitCheck
{
public:
    // Reads a measurement file without asking anybody: refused when it cannot
    // be read (the ESM texts), when it is not for the LVX 22 or its mode is
    // neither single values nor scan.
    static Outcome<TMeasFile> ReadFile(const QString &path);

    // The plan a file names (its trimmed file name); empty when it names none.
    static QString PlanNameOf(const TMeasHeader &header);

    // `plan` is the file's plan, nullptr when it names none or it was not
    // found.
    static LimitCheckFile Judge(const QString &path, const TMeasFile &file, const LimitPlan *plan,
                                const LimitProfile &profile);

    // Reads and judges one file, its plan found through `plans`.
    static Outcome<LimitCheckFile> CheckFile(const QString &path, const LimitProfile &profile,
                                             LimitPlanLookup &plans);

    // The band in which norm code 1 means FM rather than PAL, frequency codes.
    static constexpr std::uint16_t kFmLowCode = 1750;  // 87,5 MHz
    static constexpr std::uint16_t kFmHighCode = 2160; // 108 MHz
};
