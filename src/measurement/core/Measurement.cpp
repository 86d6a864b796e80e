/*
 * Reads measurement files, from disk or from bytes, into a Measurement, keeps at most kMostValues
 * values and takes the plan name out of the header. attachPlan then splits the values into runs of
 * equal channel rows. It gives each value a kind from the plan's carriers, or from norm codes and
 * frequencies when there is no plan, and MeasRows reads these runs and kinds. readWithPlan reads
 * first and then attaches the plan; checkLvx accepts only the LVX device in single-value or scan
 * mode.
 */
#include "measurement/core/Measurement.h"

#include "common/Win1252.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/MeasFileStream.h"
#include "orders/core/Unit_ErrnoShowMessage.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

bool at(std::uint16_t frequency, std::uint16_t carrier)
{
    // Carrier 0 means the plan gives none, so it matches no frequency, not even a value at code 0.
    return carrier != 0 && frequency == carrier;
}

} // namespace

bool Measurement::isScan() const
{
    return header.mode() == MeasCodes::kModeScan;
}

QString Measurement::fewerValuesText() const
{
    // When values were cut at kMostValues, the notice gives the records in the file and the count
    // used; otherwise the usual notice compares the count read with the header's.
    if (cutAtMost) {
        return QStringLiteral("Hinweis: Die Messwertdatei ") + path + QStringLiteral(" enthält ")
               + QString::number(recordsInFile)
               + QStringLiteral(" Messwerte, mehr als ein Messgerät schreibt; verwendet werden die ersten ")
               + QString::number(valueCount) + QLatin1Char('.');
    }
    return ESM::FewerValuesText(path, valueCount, header.valueCount());
}

QVector<TEvalChannel> Measurement::channelEntries() const
{
    // The static empty list stands in for the plan's channels, so that without a plan every run
    // with a row becomes a "NONE" entry.
    static const QVector<TEvalChannel> noPlan;
    return ChannelGrouping::entries(values, plan ? plan->channels : noPlan);
}

namespace {

// The carriers of a value's channel, taken out of the channel once per run.
struct Carriers
{
    std::uint16_t picture = 0;
    std::uint16_t centre = 0;
    std::uint16_t sound1 = 0;
    std::uint16_t sound2 = 0;
    bool digital = false;
};

// What a value of a channel of single values is, by its frequency.
ValueKind singleValueKind(std::uint16_t f, const Carriers &c)
{
    // A digital channel's only level is its centre frequency. Analog frequencies are tested
    // against the picture carrier first and then the sound carriers, so a frequency equal to two
    // carriers takes the first match.
    if (c.digital) {
        return at(f, c.centre) ? ValueKind::CentreFrequency : ValueKind::OffCarrier;
    }
    return at(f, c.picture)  ? ValueKind::PictureCarrier
           : at(f, c.sound1) ? ValueKind::SoundCarrier1
           : at(f, c.sound2) ? ValueKind::SoundCarrier2
                             : ValueKind::OffCarrier;
}

} // namespace

void Measurement::attachPlan(std::shared_ptr<const MeasPlan> planUsed)
{
    // Runs and kinds are rebuilt from the values on each call, so the values must already be read.
    plan = std::move(planUsed);
    const qsizetype n = values.size();
    const TMeasValue *v = values.constData();
    const qsizetype channelCount = plan ? plan->channelCount() : 0;
    // The runs gathered where appending is cheap (a file of single values
    // has a run for about every second value, a scan one per channel), then
    // kept in one allocation.
    QVarLengthArray<MeasRun, 256> found;
    for (qsizetype i = 0; i < n;) {
        const int row = v[i].channelRow;
        qsizetype end = i;
        // Rows 3, 3, 5, 0, 0, 3 give the runs 0..1, 2..2 and 5..5; the zeros make no run, and row
        // 3 ends up with two runs.
        while (end + 1 < n && v[end + 1].channelRow == row) {
            ++end;
        }
        if (row != 0) {
            // Row 255 and rows above the plan's channel count keep planRow 0, and so does every
            // run when there is no plan.
            found.append(MeasRun{i, end, plan && ChannelGrouping::isPlanRow(row, channelCount) ? row : 0});
        }
        i = end + 1;
    }
    runs = QVector<MeasRun>(found.begin(), found.end());
    m_kinds = QByteArray(n, char(ValueKind::NoChannel));
    // Written as bytes through a pointer of their own type: the loops below
    // keep the run and its carriers in registers.
    auto *kinds = reinterpret_cast<ValueKind *>(m_kinds.data());
    const bool scan = isScan();
    for (const MeasRun &run : std::as_const(runs)) {
        const qsizetype first = run.first;
        const qsizetype last = run.last;
        // With the plan a run's row is its plan row (0: outside the plan).
        if (plan ? run.planRow == 0 : planRow(first) == 0) {
            continue;
        }
        // Without a plan, the first value's norm code stands for the whole run.
        const SignalType type = plan ? plan->bands[run.planRow].type : SignalTypes::fromCode(v[first]);
        Carriers c;
        // Without a plan all carriers stay 0, so at() never matches: FM values all become FmBand.
        if (plan) {
            const TEvalChannel &channel = plan->channels[run.planRow - 1];
            c = Carriers{channel.pictureCarrier, channel.centreFrequency, channel.soundCarrier1,
                         channel.soundCarrier2, channel.isDigital()};
        }
        if (type == SignalType::Fm) {
            for (qsizetype i = first; i <= last; ++i) {
                const std::uint16_t f = v[i].frequency;
                kinds[i] = at(f, c.sound1)   ? ValueKind::SoundCarrier1
                           : at(f, c.sound2) ? ValueKind::SoundCarrier2
                                             : ValueKind::FmBand;
            }
        } else if (scan || isSweep(run)) {
            // Scanned and swept runs get no carrier roles, because MeasRows judges them by their
            // peak.
            std::fill(kinds + first, kinds + last + 1, ValueKind::ScanValue);
        } else if (plan) {
            for (qsizetype i = first; i <= last; ++i) {
                kinds[i] = singleValueKind(v[i].frequency, c);
            }
        } else if (SignalTypes::isDigital(type)) {
            std::fill(kinds + first, kinds + last + 1, ValueKind::CentreFrequency);
        } else {
            // Without the plan the picture carrier of an analog channel is the
            // lowest frequency of its run: the sound carriers lie above it.
            std::uint16_t lowest = v[first].frequency;
            // For example, codes 1200, 1311 and 1322 make 1200 the picture carrier; each value at
            // the lowest code is PictureCarrier and all others are SoundCarrier1.
            for (qsizetype i = first + 1; i <= last; ++i) {
                lowest = std::min(lowest, v[i].frequency);
            }
            for (qsizetype i = first; i <= last; ++i) {
                kinds[i] = v[i].frequency == lowest ? ValueKind::PictureCarrier : ValueKind::SoundCarrier1;
            }
        }
    }
}

namespace MeasReader {

Outcome<Measurement> read(const QString &path, Scope scope)
{
    MeasFileStream stream;
    if (stream.open(path) != MFFM::ReadResult::Ok) {
        return stream.failure();
    }
    Measurement m;
    m.path = path;
    m.header = stream.header();
    m.valueCount = stream.valueCount();
    m.recordsInFile = stream.recordsInFile();
    // A larger count is cut to kMostValues and flagged, and fewerValuesText reports it.
    if (m.valueCount > kMostValues) {
        m.valueCount = kMostValues;
        m.cutAtMost = true;
    }
    m.planName = planNameOf(m.header);
    // Other scopes keep the header, counts and plan name but read no values.
    if (scope == Scope::Values) {
        if (!stream.append(m.values, m.valueCount)) {
            return stream.failure();
        }
    }
    return m;
}

Outcome<Measurement> parse(const QByteArray &bytes, const QString &name)
{
    // Only whole records after the header are counted; a trailing partial record is dropped, and a
    // buffer shorter than the header gives 0.
    const qint64 present = bytes.size() < TMeasHeader::Size ? 0 : (bytes.size() - TMeasHeader::Size) / TMeasValue::Size;
    if (present < 1) {
        return ESM::FileError(ESM::CannotOpen, name, Failure::Kind::Malformed);
    }
    const std::optional<TMeasHeader> header = TMeasHeader::fromBytes(bytes.left(TMeasHeader::Size));
    if (!header) {
        return ESM::FileError(ESM::NotLoaded, name, Failure::Kind::Unreadable);
    }
    if (header->version() != TMeasHeader::kVersion) {
        return ESM::FileError(ESM::WrongVersion, name, Failure::Kind::Malformed);
    }
    Measurement m;
    m.path = name;
    m.header = *header;
    m.recordsInFile = present;
    // Taking the smaller count keeps a header that promises more than the bytes hold from reading
    // past them.
    m.valueCount = qMin<qint64>(present, header->valueCount());
    if (m.valueCount > kMostValues) {
        m.valueCount = kMostValues;
        m.cutAtMost = true;
    }
    m.planName = planNameOf(m.header);
    m.values.resize(qsizetype(m.valueCount));
    // Record i is decoded from its Size-byte slot after the header; valueCount ≤ present keeps
    // every slot inside the bytes.
    const auto *records = reinterpret_cast<const unsigned char *>(bytes.constData()) + TMeasHeader::Size;
    for (qsizetype i = 0; i < m.values.size(); ++i) {
        m.values[i] = TMeasValue::decodeFrom(records + i * TMeasValue::Size);
    }
    return m;
}

Outcome<Measurement> readWithPlan(const QString &path, const QString &planFolder)
{
    Outcome<Measurement> m = read(path, Scope::Values);
    if (m) {
        m->attachPlan(m->planName.isEmpty() ? nullptr : PlanCache::find(m->planName, planFolder));
    }
    return m;
}

QString planNameOf(const TMeasHeader &header)
{
    // Cut on the field's bytes, decoded once: Windows-1252 gives one
    // character per byte, and ".dat" and the blank are the same bytes.
    const QByteArrayView field =
        QByteArrayView(header.bytes()).sliced(TMeasHeader::OffPlanName, TMeasHeader::WidthPlanName);
    // The name ends at the first NUL, or fills the whole field when there is none; a leading blank
    // means no name.
    const qsizetype end = field.indexOf('\0');
    const QByteArrayView text = end < 0 ? field : field.first(end);
    if (text.isEmpty() || text.startsWith(' ')) {
        return QString();
    }
    const qsizetype at = text.lastIndexOf(QByteArrayView(".dat"));
    // Anything after the last ".dat" is dropped and the extension is kept: "A.dat xyz" gives
    // "A.dat".
    const QByteArrayView name = at < 0 ? text : text.first(at + 4);
    return Win1252::decode(name.data(), name.size());
}

QString namedText(const Failure &failure)
{
    // The path is appended only when it is set and the text does not already contain it.
    if (failure.path.isEmpty() || failure.text.contains(failure.path)) {
        return failure.text;
    }
    return failure.text + QStringLiteral(": ") + failure.path;
}

QString notForLvxMessage()
{
    return QStringLiteral("Abbruch: Diese Messwertdatei ist nicht für das LVX 22 gedacht!!");
}

QString notSupportedMessage()
{
    return QStringLiteral("Abbruch: Diese Messwertdatei wird nicht unterstützt!!");
}

Status checkLvx(const Measurement &m)
{
    if (m.header.deviceCode() != MeasCodes::kDeviceLVX) {
        return Failure::make(Failure::Kind::Malformed, m.path, notForLvxMessage());
    }
    const int mode = m.header.mode();
    // The device is checked first, so a file from another meter reports that message before any
    // mode message.
    if (mode != MeasCodes::kModeSingleValues && mode != MeasCodes::kModeScan) {
        return Failure::make(Failure::Kind::Malformed, m.path, notSupportedMessage());
    }
    return success();
}

} // namespace MeasReader
