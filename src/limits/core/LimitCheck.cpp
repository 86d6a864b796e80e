/*
 * Judges one measurement file against a limit profile. ReadFile loads the file with its channel
 * plan and rejects it if checkLvx fails. judge builds the file's head and notes from its unit
 * rule, looks up the profile window for each signal type once, then judges each row MeasRows
 * produces and counts the rows' states into a verdict. The LimitCheckFile methods turn the stored
 * rows into the texts the window and the sheet show: channel names, norms, results and the summary
 * line. Levels, limits and deviations are all held in tenths of a dB.
 */
#include "limits/core/LimitCheck.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "limits/core/LimitProfile.h"
#include "measurement/core/MeasRowsBuilder.h"
#include "orders/core/MeasCodes.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// How the file's levels become outlet levels in dBµV.
struct UnitRule
{
    bool judged = false;
    QString shownUnit; // the unit of the rows' levels
    QString note;      // said once per file when not judged
};

// Only outlet levels are judged, and their rows are shown in dBµV because judgedRow converts them.
// The other kinds keep their stored unit and get a note.
UnitRule makeUnitRule(int stored)
{
    UnitRule rule;
    rule.shownUnit = LevelUnits::name(stored);
    switch (LevelUnits::kindOf(stored)) {
    case LevelKind::Outlet:
        rule.judged = true;
        rule.shownUnit = LevelUnits::name(TLevelUnit::DbMicroVolt);
        break;
    case LevelKind::FieldStrength:
        rule.note = QStringLiteral("Die Pegel dieser Datei sind Feldstärken (dbµV/m), keine Pegel an der "
                                   "Anschlussdose: sie werden nicht bewertet.");
        break;
    case LevelKind::PowerDensity:
        rule.note = QStringLiteral("Die Werte dieser Datei sind Leistungsdichten (µW/m^2), keine Pegel an der "
                                   "Anschlussdose: sie werden nicht bewertet.");
        break;
    case LevelKind::Unknown:
        rule.note = QStringLiteral("Die Pegeleinheit dieser Datei (Code ") + QString::number(stored)
                    + QStringLiteral(") ist unbekannt: die Werte werden nicht bewertet.");
        break;
    }
    return rule;
}

// The rules of the four level units are made once; an unknown code's rule
// names the code.
UnitRule unitRule(int stored)
{
    static const UnitRule rules[] = {makeUnitRule(1), makeUnitRule(2), makeUnitRule(3), makeUnitRule(4)};
    // Unknown codes build a fresh rule each call, so the note can name the code.
    return stored >= 1 && stored <= 4 ? rules[stored - 1] : makeUnitRule(stored);
}

LimitSkip skipOf(MeasSkip skip)
{
    switch (skip) {
    case MeasSkip::None:
        return LimitSkip::None;
    case MeasSkip::SoundCarrier:
        return LimitSkip::SoundCarrier;
    case MeasSkip::NotOnCarrier:
        return LimitSkip::NotOnCarrier;
    case MeasSkip::NoSignal:
        return LimitSkip::NoSignal;
    case MeasSkip::Scan:
        return LimitSkip::Scan;
    case MeasSkip::DigitalTwin:
        return LimitSkip::DigitalTwin;
    case MeasSkip::NoValue:
        return LimitSkip::NoValue;
    case MeasSkip::UnknownNorm:
        // MeasSkip::UnknownNorm, and any value outside the cases above, map to
        // LimitSkip::UnknownNorm.
        break;
    }
    return LimitSkip::UnknownNorm;
}

QString dB(std::int32_t tenths)
{
    return LimitProfile::TenthsText(tenths) + QStringLiteral(" dB");
}

// What the file is, and the notes said above its rows.
LimitCheckFile headOf(const Measurement &m, const UnitRule &unit)
{
    LimitCheckFile out;
    out.path = m.path;
    out.pointName = m.header.text(TMeasHeader::Text::Name).trimmed();
    out.planName = m.planName;
    out.planFound = m.planFound();
    out.measured = m.measured();
    out.scan = m.isScan();
    if (m.plan) {
        out.planRows = m.plan->rows;
    }
    out.levelUnit = unit.shownUnit;
    // The note about fewer values comes first, and it is given even for a file that was not
    // measured.
    if (m.holdsFewerValues()) {
        out.notes << m.fewerValuesText();
    }
    // An unmeasured file gets only the "not measured" note; the unit and plan notes are left out.
    if (!out.measured) {
        out.notes << LimitCheck::NotMeasuredNote();
    } else {
        if (!unit.judged) {
            out.notes << unit.note;
        }
        // The plan note applies only when the file names a plan and that plan was not found.
        if (!out.planName.isEmpty() && !out.planFound) {
            out.notes << QStringLiteral("Die Kanaleinteilung ") + out.planName
                             + QStringLiteral(" wurde nicht gefunden: die Normen kommen aus den Normcodes der Werte.");
        }
    }
    return out;
}

// One row of the measurement held against the window of its type.
LimitCheckRow judgedRow(const MeasRow &mr, const TMeasValue *values, std::int32_t toOutlet,
                        const LimitRow *const *limits, bool unitJudged)
{
    LimitCheckRow r;
    r.channel = mr.channel;
    r.planRow = mr.planRow;
    r.type = int(mr.type);
    r.role = mr.role;
    r.frequency = mr.frequency;
    r.valueIndex = mr.valueIndex;
    if (mr.valueIndex >= 0) {
        const TMeasValue &v = values[mr.valueIndex];
        // Level in tenths plus the value's offset plus the unit shift. For example, 123 stored,
        // offset 5 and a dbmV shift of 600 give 728, which is 72.8 dBµV.
        r.levelTenths = std::int32_t(v.level) + v.levelOffset + toOutlet;
    }
    // A level row without a signal type gets no window and is skipped as NoLimits.
    const LimitRow *window = mr.isLevel() && r.type >= 0 ? limits[r.type] : nullptr;
    if (!mr.isLevel()) {
        // Rows that are not levels keep the reason MeasRows gave for skipping them.
        r.skip = skipOf(mr.skip);
    } else if (!window) {
        r.skip = LimitSkip::NoLimits;
    } else {
        r.hasLimits = true;
        r.minTenths = window->minTenths;
        r.maxTenths = window->maxTenths;
        if (!unitJudged) {
            // The row's window is still recorded, but no state is set, so the row is not judged.
            r.skip = LimitSkip::Unit;
        } else if (r.levelTenths < r.minTenths) {
            r.state = LimitState::TooLow;
        } else if (r.levelTenths > r.maxTenths) {
            r.state = LimitState::TooHigh;
        } else {
            r.state = LimitState::Ok;
        }
    }
    return r;
}

// The counts of the rows' states and the point's verdict from them.
void countAndDecide(LimitCheckFile &out)
{
    // The counts are added to those already in `out`, which judge passes in fresh from headOf.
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
    // Any failing row fails the point; otherwise a single OK row passes it; otherwise the point is
    // not judged. For example, 10 OK and 1 too high gives Failed.
    out.verdict = out.tooLowCount + out.tooHighCount > 0 ? LimitVerdict::Failed
                  : out.okCount > 0                      ? LimitVerdict::Passed
                                                         : LimitVerdict::NotJudged;
}

LimitCheckFile judge(const Measurement &m, const LimitProfile &profile)
{
    const UnitRule unit = unitRule(m.storedUnit());
    LimitCheckFile out = headOf(m, unit);
    // Indexed by signal type, so each row finds its window without searching the profile; types
    // the profile lacks stay null.
    const LimitRow *limits[SignalTypes::kCount] = {};
    const QStringList &types = SignalTypes::names();
    for (int t = 0; t < SignalTypes::kCount; ++t) {
        limits[t] = profile.find(types[t]);
    }
    // Outlet levels in dBµV: dbmV counts 60 dB more; others stay as stored.
    const std::int32_t toOutlet = LevelUnits::outletTenths(m.storedUnit(), 0).value_or(0);
    const TMeasValue *values = m.values.constData();
    // Each row of the measurement judged as it is made. A file of single
    // values gives about a row per value, a scan about one per channel.
    std::vector<LimitCheckRow> judged;
    // A scan reserves at most 256 rows, a file of single values one row per value.
    judged.reserve(size_t(m.isScan() ? std::min<qsizetype>(m.values.size(), 256) : m.values.size()));
    // The profile's margin is passed on to MeasRows along with the measurement.
    MeasRows::forEachRow(m, profile.marginTenths(), [&](const MeasRow &mr) {
        judged.push_back(judgedRow(mr, values, toOutlet, limits, unit.judged));
    });
    out.rows = QVector<LimitCheckRow>(judged.begin(), judged.end());
    // Only a measured file with no rows at all gets this note; whether it had values picks the
    // wording.
    if (out.measured && out.rows.isEmpty()) {
        out.notes << LimitCheck::NothingToJudgeNote(!m.values.isEmpty());
    }
    countAndDecide(out);
    return out;
}

} // namespace

std::int32_t LimitCheckRow::deviationTenths() const
{
    switch (state) {
    case LimitState::TooLow:
        // The amount outside the window, always positive for failing rows. For example, min 600
        // and level 570 give 30 tenths, that is 3 dB.
        return minTenths - levelTenths;
    case LimitState::TooHigh:
        return levelTenths - maxTenths;
    default:
        return 0;
    }
}

QString LimitCheckFile::channelName(const LimitCheckRow &row) const
{
    // The plan's channel name is used only when the plan was found and the row index is inside it;
    // otherwise the text is "Planzeile" and the number.
    if (planFound && row.planRow > 0 && row.planRow < planRows.size()) {
        return planRows[row.planRow].value(TKE::ColChannelName);
    }
    return QStringLiteral("Planzeile ") + QString::number(row.planRow);
}

QString LimitCheckFile::norm(const LimitCheckRow &row) const
{
    // The norm comes from the row's signal type; without one, from the plan row's norm column;
    // outside the plan, it is empty.
    if (row.type >= 0 && row.type < SignalTypes::kCount) {
        return SignalTypes::name(SignalType(row.type));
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
        // The wording depends on the type: digital types name the centre frequency, analogue TV
        // the picture carrier, and the rest the carrier.
        if (SignalTypes::isDigital(SignalType(row.type))) {
            return prefix + QStringLiteral(": nicht auf der Mittenfrequenz");
        }
        if (SignalTypes::isAnalogTv(SignalType(row.type))) {
            return prefix + QStringLiteral(": nicht auf dem Bildträger");
        }
        return prefix + QStringLiteral(": nicht auf dem Träger");
    case LimitSkip::NoValue:
        return prefix + QStringLiteral(": kein Wert im Kanal");
    case LimitSkip::NoSignal:
        return prefix + QStringLiteral(": kein Signal");
    case LimitSkip::DigitalTwin:
        return prefix + QStringLiteral(": auch als Digitalkanal geplant");
    case LimitSkip::UnknownNorm: {
        const QString text = norm(row);
        return text.isEmpty() ? prefix + QStringLiteral(": Norm unbekannt")
                              : prefix + QStringLiteral(": Norm „") + text + QStringLiteral("“ unbekannt");
    }
    case LimitSkip::NoLimits:
        return prefix + QStringLiteral(": keine Grenzwerte für ") + norm(row);
    // The unit skip gets only the bare prefix, because headOf puts the reason once into the file's
    // notes.
    case LimitSkip::Unit: // said once for the file
    case LimitSkip::None:
        break;
    }
    return prefix;
}

QString LimitCheckFile::resultWithLevel(const LimitCheckRow &row) const
{
    const QString text = resultText(row);
    // Only failing rows get the measured level appended in dBµV.
    if (!row.failed()) {
        return text;
    }
    return text + QStringLiteral(" (") + LimitProfile::TenthsText(row.levelTenths) + QLatin1Char(' ')
           + QStringLiteral("dBµV") + QLatin1Char(')');
}

bool LimitCheckFile::Worse(const LimitCheckRow &a, const LimitCheckRow &b)
{
    const auto rank = [](const LimitCheckRow &r) {
        switch (r.state) {
        case LimitState::TooLow:
        case LimitState::TooHigh:
            return 2;
        case LimitState::Ok:
            return 1;
        case LimitState::NotJudged:
            break;
        }
        return 0;
    };
    // Failing beats OK and OK beats not judged; between two failures, the larger deviation is
    // worse. Equal rows give false, so the first of them is kept.
    return rank(a) > rank(b) || (rank(a) == 2 && rank(b) == 2 && a.deviationTenths() > b.deviationTenths());
}

const LimitCheckRow *LimitCheckFile::channelResult(int planRow) const
{
    const LimitCheckRow *worst = nullptr;
    for (const LimitCheckRow &r : rows) {
        // Every row of the plan row is compared, so a channel with one OK row and one 2 dB too low
        // row reports the failure.
        if (r.planRow == planRow && (!worst || Worse(r, *worst))) {
            worst = &r;
        }
    }
    // Null when no row belongs to that plan row.
    return worst;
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
    // Without a point name from the header, the file's name is shown.
    const QString name = pointName.isEmpty() ? AppPaths::fileNamePart(path) : pointName;
    if (!measured) {
        return name + QStringLiteral(": ") + verdictText() + QStringLiteral(" (nicht gemessen)");
    }
    return name + QStringLiteral(": ") + verdictText() + QStringLiteral(" (") + QString::number(okCount)
           + QStringLiteral(" OK, ") + QString::number(tooLowCount) + QStringLiteral(" zu niedrig, ")
           + QString::number(tooHighCount) + QStringLiteral(" zu hoch, ") + QString::number(notJudgedCount)
           + QStringLiteral(" nicht bewertet)");
}

Outcome<Measurement> LimitCheck::ReadFile(const QString &path, const QString &planFolder)
{
    Outcome<Measurement> m = MeasReader::readWithPlan(path, planFolder);
    if (!m) {
        Failure f = m.failure();
        // On both failures the text is replaced by MeasReader's named text for that failure.
        f.text = MeasReader::namedText(f);
        return f;
    }
    // The file is checked only after it was read with its plan; a failing check also rejects the
    // file.
    if (const Status lvx = MeasReader::checkLvx(*m); !lvx) {
        Failure f = lvx.failure();
        f.text = MeasReader::namedText(f);
        return f;
    }
    return m;
}

QString LimitCheck::PlanNameOf(const TMeasHeader &header)
{
    return MeasReader::planNameOf(header);
}

LimitCheckFile LimitCheck::Judge(const Measurement &m, const LimitProfile &profile)
{
    return judge(m, profile);
}

Outcome<LimitCheckFile> LimitCheck::CheckFile(const QString &path, const LimitProfile &profile,
                                              const QString &planFolder)
{
    const Outcome<Measurement> m = ReadFile(path, planFolder);
    if (!m) {
        // A read failure is passed on unchanged; a judged file is always returned otherwise, even
        // with nothing to judge.
        return m.failure();
    }
    return judge(*m, profile);
}

QString LimitCheck::NothingToJudgeNote(bool anyValues)
{
    // anyValues chooses between "no values at all" and "values, but none belongs to a channel".
    if (!anyValues) {
        return QStringLiteral("Die Messwertdatei enthält keine Messwerte: es gibt nichts zu bewerten.");
    }
    return QStringLiteral("Keiner der Messwerte gehört zu einem Kanal (ein Auftrag nach Frequenzen oder ein Scan "
                          "ohne Kanaleinteilung): es gibt nichts zu bewerten.");
}

QString LimitCheck::NotMeasuredNote()
{
    return QStringLiteral("nicht gemessen: Das Messgerät hat diesen Messpunkt noch nicht gemessen; "
                          "nichts wird bewertet.");
}
