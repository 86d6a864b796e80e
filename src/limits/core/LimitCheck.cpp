#include "limits/core/LimitCheck.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/GermanFormat.h"
#include "common/TextGrid.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "limits/core/LimitProfile.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/Unit_ErrnoShowMessage.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QFileInfo>

#include <utility>

namespace {

enum class Signal { AnalogTv, Fm, Digital, Unknown };

// The types in the order of LimitProfile::Types().
enum TypeIndex { Pal = 0, Secam = 1, Fm = 2, Qam = 3, DvbT = 4, Dab = 5, TypeCount = 6, NoType = -1 };

const QString &typeName(int index)
{
    return LimitProfile::Types()[index];
}

int typeOf(const QString &norm)
{
    return int(LimitProfile::Types().indexOf(norm));
}

Signal signalOf(int type)
{
    switch (type) {
    case Pal:
    case Secam:
        return Signal::AnalogTv;
    case Fm:
        return Signal::Fm;
    case Qam:
    case DvbT:
    case Dab:
        return Signal::Digital;
    default:
        return Signal::Unknown;
    }
}

// The type of a value without its plan: from its norm code. Code 1 stands for
// PAL and FM alike; the band tells them apart.
int typeFromCode(const TMeasValue &value)
{
    switch (value.normCode) {
    case 1:
        return value.frequency >= LimitCheck::kFmLowCode && value.frequency <= LimitCheck::kFmHighCode ? Fm : Pal;
    case 3:
        return Qam;
    case 4:
        return Dab;
    case 5:
        return DvbT;
    case 6:
        return Secam;
    default:
        return NoType;
    }
}

// How the file's levels become outlet levels in dBµV.
struct UnitRule
{
    bool judged = false;
    std::int32_t addTenths = 0;
    QString name;      // the stored unit's name
    QString shownUnit; // the unit of the rows' levels
    QString note;      // said once per file when not judged
};

UnitRule makeUnitRule(int stored)
{
    UnitRule rule;
    rule.name = TGA::LevelUnitName(stored);
    rule.shownUnit = rule.name;
    switch (stored) {
    case MeasCodes::kUnitDbMicroVolt:
        rule.judged = true;
        break;
    case MeasCodes::kUnitDbMilliVolt:
        rule.judged = true;
        rule.addTenths = 600;
        rule.shownUnit = TGA::LevelUnitName(MeasCodes::kUnitDbMicroVolt);
        break;
    case MeasCodes::kUnitDbMicroVoltPerMetre:
        rule.note = QStringLiteral("Die Pegel dieser Datei sind Feldstärken (dbµV/m), keine Pegel an der "
                                   "Anschlussdose: sie werden nicht bewertet.");
        break;
    case MeasCodes::kUnitMicroWattPerM2:
        rule.note = QStringLiteral("Die Werte dieser Datei sind Leistungsdichten (µW/m^2), keine Pegel an der "
                                   "Anschlussdose: sie werden nicht bewertet.");
        break;
    default:
        rule.note = QStringLiteral("Die Pegeleinheit dieser Datei (Code ") + QString::number(stored)
                    + QStringLiteral(") ist unbekannt: die Werte werden nicht bewertet.");
        break;
    }
    return rule;
}

// The rules of the four level units are made once; an unknown code's rule
// names the code.
const UnitRule &unitRule(int stored, UnitRule &unknown)
{
    static const UnitRule rules[] = {makeUnitRule(1), makeUnitRule(2), makeUnitRule(3), makeUnitRule(4)};
    if (stored >= 1 && stored <= 4) {
        return rules[stored - 1];
    }
    unknown = makeUnitRule(stored);
    return unknown;
}

// A plan frequency cell as a frequency code; nothing when empty or no number.
std::optional<std::int64_t> limitCode(const QString &cell)
{
    double mhz = 0;
    if (cell.trimmed().isEmpty() || !GermanFormat::toDouble(cell, &mhz)) {
        return std::nullopt;
    }
    return MeasCodes::frequencyCode(mhz);
}

class Judging
{
public:
    Judging(const TMeasFile &file, const LimitPlan *plan, const LimitProfile &profile, LimitCheckFile &out)
        : m_values(file.values), m_plan(plan), m_out(out), m_unit(unitRule(file.header.storedLevelUnit(), m_unknownUnit)),
          m_scan(file.header.mode() == MeasCodes::kModeScan)
    {
        for (int t = 0; t < TypeCount; ++t) {
            m_limits[t] = profile.find(typeName(t));
        }
    }

    void run()
    {
        static const QVector<TEvalChannel> noPlan;
        m_out.channels = TGA::BuildChannelEntries(m_values, m_plan ? m_plan->channels : noPlan);
        m_out.rows.reserve(m_values.size());
        for (qsizetype e = 0; e < m_out.channels.size(); ++e) {
            const TEvalChannel &entry = m_out.channels.at(e);
            const int row = m_values[entry.firstValue].channelRow;
            if (!belongsToPlanRow(row, entry.firstValue)) {
                continue;
            }
            if (m_scan || isSweep(entry)) {
                judgeScanned(e, entry, row);
            } else {
                for (qsizetype i = entry.firstValue; i <= entry.lastValue; ++i) {
                    judgeValue(e, entry, row, i);
                }
            }
        }
    }

    const UnitRule &unit() const { return m_unit; }

private:
    // A value belongs to a plan row when the plan has that row; without the
    // plan, when it carries a row and a norm code (values outside every
    // channel carry norm code 0).
    bool belongsToPlanRow(int row, qsizetype index) const
    {
        if (m_plan) {
            return row != 0 && row < 255 && row < m_plan->bands.size();
        }
        return row != 0 && m_values[index].normCode != 0;
    }

    // A band swept in 50 kHz steps inside one channel (the FM band of an
    // order's "UKW", a whole channel): judged as a scan.
    bool isSweep(const TEvalChannel &entry) const
    {
        if (entry.lastValue <= entry.firstValue) {
            return false;
        }
        for (qsizetype i = entry.firstValue; i < entry.lastValue; ++i) {
            if (m_values[i + 1].frequency != m_values[i].frequency + 1) {
                return false;
            }
        }
        return true;
    }

    int typeAt(int row, qsizetype index) const
    {
        return m_plan ? m_plan->bands[row].type : typeFromCode(m_values[index]);
    }

    std::int32_t level(qsizetype index) const
    {
        const TMeasValue &v = m_values[index];
        return TGA::LevelTenths(m_unit.name, m_unit.name, v.level, v.levelOffset) + m_unit.addTenths;
    }

    LimitCheckRow &addRow(qsizetype entry, int row, qsizetype index, int type)
    {
        LimitCheckRow &r = m_out.rows.emplace_back();
        r.channel = entry;
        r.planRow = row;
        r.type = type;
        r.frequency = m_values[index].frequency;
        r.valueIndex = index;
        r.levelTenths = level(index);
        return r;
    }

    static void skip(LimitCheckRow &r, LimitSkip why)
    {
        r.state = LimitState::NotJudged;
        r.skip = why;
    }

    // Compares a row's level with its type's window.
    void judge(LimitCheckRow &r, int type) const
    {
        const LimitRow *limits = m_limits[type];
        if (!limits) {
            skip(r, LimitSkip::NoLimits);
            return;
        }
        r.hasLimits = true;
        r.minTenths = limits->minTenths;
        r.maxTenths = limits->maxTenths;
        if (!m_unit.judged) {
            skip(r, LimitSkip::Unit);
        } else if (r.levelTenths < r.minTenths) {
            r.state = LimitState::TooLow;
        } else if (r.levelTenths > r.maxTenths) {
            r.state = LimitState::TooHigh;
        } else {
            r.state = LimitState::Ok;
        }
    }

    // Without the plan the picture carrier of an analog channel is the lowest
    // frequency of its run: the sound carriers lie above it.
    std::uint16_t lowestFrequency(const TEvalChannel &entry) const
    {
        std::uint16_t lowest = m_values[entry.firstValue].frequency;
        for (qsizetype i = entry.firstValue + 1; i <= entry.lastValue; ++i) {
            lowest = std::min(lowest, m_values[i].frequency);
        }
        return lowest;
    }

    static bool at(std::uint16_t frequency, std::uint16_t carrier) { return carrier != 0 && frequency == carrier; }

    void judgeValue(qsizetype e, const TEvalChannel &entry, int row, qsizetype index)
    {
        const int type = typeAt(row, index);
        LimitCheckRow &r = addRow(e, row, index, type);
        const std::uint16_t f = r.frequency;
        bool carrier = false;
        bool sound = false;
        switch (signalOf(type)) {
        case Signal::Unknown:
            skip(r, LimitSkip::UnknownNorm);
            return;
        case Signal::AnalogTv:
            if (m_plan) {
                carrier = at(f, entry.pictureCarrier);
                sound = at(f, entry.soundCarrier1) || at(f, entry.soundCarrier2);
            } else {
                carrier = f == lowestFrequency(entry);
                sound = !carrier;
            }
            break;
        case Signal::Fm:
            carrier = !m_plan || at(f, entry.pictureCarrier) || at(f, entry.centreFrequency);
            sound = at(f, entry.soundCarrier1) || at(f, entry.soundCarrier2);
            break;
        case Signal::Digital:
            carrier = !m_plan || at(f, entry.centreFrequency);
            break;
        }
        if (carrier) {
            judge(r, type);
        } else {
            skip(r, sound ? LimitSkip::SoundCarrier : LimitSkip::NotOnCarrier);
        }
    }

    void judgeScanned(qsizetype e, const TEvalChannel &entry, int row)
    {
        // The channel's own limits, when the plan gives them.
        const LimitPlan::Band band = m_plan ? m_plan->bands[row] : LimitPlan::Band{};
        const bool limited = band.lower && band.upper;
        qsizetype peak = -1;
        for (qsizetype i = entry.firstValue; i <= entry.lastValue; ++i) {
            const std::int64_t f = m_values[i].frequency;
            if (limited && (f < *band.lower || f > *band.upper)) {
                continue;
            }
            if (peak < 0 || level(i) > level(peak)) {
                peak = i;
            }
        }
        const qsizetype shown = peak < 0 ? entry.firstValue : peak;
        const int type = typeAt(row, shown);
        LimitCheckRow &r = addRow(e, row, shown, type);
        switch (signalOf(type)) {
        case Signal::Unknown:
            skip(r, LimitSkip::UnknownNorm);
            return;
        case Signal::Digital:
            skip(r, LimitSkip::Scan);
            return;
        case Signal::AnalogTv:
        case Signal::Fm:
            break;
        }
        if (peak < 0) {
            skip(r, LimitSkip::NoValue);
            return;
        }
        judge(r, type);
    }

    const QVector<TMeasValue> &m_values;
    const LimitPlan *m_plan;
    LimitCheckFile &m_out;
    UnitRule m_unknownUnit; // declared before m_unit, which may refer to it
    const UnitRule &m_unit;
    bool m_scan;
    const LimitRow *m_limits[TypeCount] = {};
};

QString dB(std::int32_t tenths)
{
    return LimitProfile::TenthsText(tenths) + QStringLiteral(" dB");
}

} // namespace

std::int32_t LimitCheckRow::deviationTenths() const
{
    switch (state) {
    case LimitState::TooLow:
        return minTenths - levelTenths;
    case LimitState::TooHigh:
        return levelTenths - maxTenths;
    default:
        return 0;
    }
}

QString LimitCheckFile::channelName(const LimitCheckRow &row) const
{
    if (planFound && row.channel >= 0 && row.channel < channels.size()) {
        return channels[row.channel].name;
    }
    return QStringLiteral("Planzeile ") + QString::number(row.planRow);
}

QString LimitCheckFile::norm(const LimitCheckRow &row) const
{
    if (row.type >= 0 && row.type < TypeCount) {
        return typeName(row.type);
    }
    return row.planRow >= 0 && row.planRow < planRows.size() ? planRows[row.planRow].value(TKE::ColNorm) : QString();
}

QString LimitCheckFile::resultText(const LimitCheckRow &row) const
{
    switch (row.state) {
    case LimitState::Ok:
        return QStringLiteral("OK");
    case LimitState::TooLow:
        return QStringLiteral("zu niedrig um ") + dB(row.deviationTenths());
    case LimitState::TooHigh:
        return QStringLiteral("zu hoch um ") + dB(row.deviationTenths());
    case LimitState::NotJudged:
        break;
    }
    const QString prefix = QStringLiteral("nicht bewertet");
    switch (row.skip) {
    case LimitSkip::SoundCarrier:
        return prefix + QStringLiteral(": Tonträger");
    case LimitSkip::Scan:
        return prefix + QStringLiteral(": Scan");
    case LimitSkip::NotOnCarrier:
        switch (signalOf(row.type)) {
        case Signal::Digital:
            return prefix + QStringLiteral(": nicht auf der Mittenfrequenz");
        case Signal::AnalogTv:
            return prefix + QStringLiteral(": nicht auf dem Bildträger");
        default:
            return prefix + QStringLiteral(": nicht auf dem Träger");
        }
    case LimitSkip::NoValue:
        return prefix + QStringLiteral(": kein Wert im Kanal");
    case LimitSkip::UnknownNorm: {
        const QString text = norm(row);
        return text.isEmpty() ? prefix + QStringLiteral(": Norm unbekannt")
                              : prefix + QStringLiteral(": Norm „") + text + QStringLiteral("“ unbekannt");
    }
    case LimitSkip::NoLimits:
        return prefix + QStringLiteral(": keine Grenzwerte für ") + norm(row);
    case LimitSkip::Unit: // said once for the file
    case LimitSkip::None:
        break;
    }
    return prefix;
}

QString LimitCheckFile::verdictText() const
{
    switch (verdict) {
    case LimitVerdict::Passed:
        return QStringLiteral("bestanden");
    case LimitVerdict::Failed:
        return QStringLiteral("nicht bestanden");
    case LimitVerdict::NotJudged:
        break;
    }
    return QStringLiteral("nicht bewertet");
}

QString LimitCheckFile::summaryText() const
{
    const QString name = pointName.isEmpty() ? AppPaths::fileNamePart(path) : pointName;
    return name + QStringLiteral(": ") + verdictText() + QStringLiteral(" (") + QString::number(okCount)
           + QStringLiteral(" OK, ") + QString::number(tooLowCount) + QStringLiteral(" zu niedrig, ")
           + QString::number(tooHighCount) + QStringLiteral(" zu hoch, ") + QString::number(notJudgedCount)
           + QStringLiteral(" nicht bewertet)");
}

LimitPlan LimitPlan::Prepare(QVector<QStringList> rows)
{
    LimitPlan plan;
    plan.channels = TGA::PlanChannels(rows);
    plan.bands.resize(rows.size());
    for (qsizetype r = 1; r < rows.size(); ++r) {
        Band &band = plan.bands[r];
        band.type = typeOf(rows[r].value(TKE::ColNorm));
        band.lower = limitCode(rows[r].value(TKE::ColLowerLimit));
        band.upper = limitCode(rows[r].value(TKE::ColUpperLimit));
    }
    plan.rows = std::move(rows);
    return plan;
}

LimitPlanLookup::LimitPlanLookup(QString planFolder)
    : m_folder(std::move(planFolder))
{
}

const LimitPlan *LimitPlanLookup::find(const QString &planName)
{
    auto it = m_plans.find(planName);
    if (it == m_plans.end()) {
        TextGrid grid(TKE::PlanColumns, 1);
        std::optional<LimitPlan> plan;
        if (TKE::LoadNamedPlan(planName, m_folder, grid)) {
            plan = LimitPlan::Prepare(grid.rows());
        }
        it = m_plans.insert(planName, std::move(plan));
    }
    return it->has_value() ? &**it : nullptr;
}

Outcome<TMeasFile> LimitCheck::ReadFile(const QString &path)
{
    TMeasFile file;
    const MFFM::ReadResult read = MFFM::ReadWholeMeasFile(path, file, false);
    if (read != MFFM::ReadResult::Ok) {
        QString text = ESM::FileErrorText(static_cast<int>(read), path);
        // Among many files the message must say which one.
        if (!text.contains(path)) {
            text += QStringLiteral(": ") + path;
        }
        // "Cannot be opened" also stands for a file without a whole value.
        const QFileInfo info(path);
        const bool tooShort = info.isFile() && info.size() < TMeasHeader::Size + TMeasValue::Size;
        const Failure::Kind kind = !info.exists()                                     ? Failure::Kind::Missing
                                   : read == MFFM::ReadResult::WrongVersion || tooShort ? Failure::Kind::Malformed
                                                                                        : Failure::Kind::Unreadable;
        return Failure::make(kind, path, text);
    }
    if (file.header.deviceCode() != MeasCodes::kDeviceLVX) {
        return Failure::make(Failure::Kind::Malformed, path, TGA::NotForLvxMessage() + QStringLiteral(": ") + path);
    }
    const int mode = file.header.mode();
    if (mode != MeasCodes::kModeSingleValues && mode != MeasCodes::kModeScan) {
        return Failure::make(Failure::Kind::Malformed, path, TGA::NotSupportedMessage() + QStringLiteral(": ") + path);
    }
    return file;
}

QString LimitCheck::PlanNameOf(const TMeasHeader &header)
{
    const QString field = header.text(TMeasHeader::Text::PlanName);
    if (field.isEmpty() || field.startsWith(QLatin1Char(' '))) {
        return QString();
    }
    return TKE::TrimPlanName(field, TMeasHeader::WidthPlanName);
}

namespace {

LimitCheckFile judgeFile(const QString &path, const TMeasFile &file, QString planName, const LimitPlan *plan,
                         const LimitProfile &profile)
{
    LimitCheckFile out;
    out.path = path;
    out.pointName = file.header.text(TMeasHeader::Text::Name).trimmed();
    out.planName = std::move(planName);
    out.planFound = plan != nullptr;
    out.scan = file.header.mode() == MeasCodes::kModeScan;
    if (plan) {
        out.planRows = plan->rows;
    }

    Judging judging(file, plan, profile, out);
    out.levelUnit = judging.unit().shownUnit;
    if (!judging.unit().judged) {
        out.notes << judging.unit().note;
    }
    if (!out.planName.isEmpty() && !plan) {
        out.notes << QStringLiteral("Die Kanaleinteilung ") + out.planName
                         + QStringLiteral(" wurde nicht gefunden: die Normen kommen aus den Normcodes der Werte.");
    }
    judging.run();

    for (const LimitCheckRow &r : std::as_const(out.rows)) {
        switch (r.state) {
        case LimitState::Ok:
            ++out.okCount;
            break;
        case LimitState::TooLow:
            ++out.tooLowCount;
            break;
        case LimitState::TooHigh:
            ++out.tooHighCount;
            break;
        case LimitState::NotJudged:
            ++out.notJudgedCount;
            break;
        }
    }
    out.verdict = out.tooLowCount + out.tooHighCount > 0 ? LimitVerdict::Failed
                  : out.okCount > 0                      ? LimitVerdict::Passed
                                                         : LimitVerdict::NotJudged;
    return out;
}

} // namespace

LimitCheckFile LimitCheck::Judge(const QString &path, const TMeasFile &file, const LimitPlan *plan,
                                 const LimitProfile &profile)
{
    return judgeFile(path, file, PlanNameOf(file.header), plan, profile);
}

Outcome<LimitCheckFile> LimitCheck::CheckFile(const QString &path, const LimitProfile &profile,
                                              LimitPlanLookup &plans)
{
    const Outcome<TMeasFile> file = ReadFile(path);
    if (!file) {
        return file.failure();
    }
    const QString planName = PlanNameOf(file->header);
    const LimitPlan *plan = planName.isEmpty() ? nullptr : plans.find(planName);
    return judgeFile(path, *file, planName, plan, profile);
}
