#include "measurement/core/Measurement.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/MeasFileStream.h"
#include "orders/core/Unit_ErrnoShowMessage.h"

namespace {

bool at(std::uint16_t frequency, std::uint16_t carrier)
{
    return carrier != 0 && frequency == carrier;
}

} // namespace

bool Measurement::isScan() const
{
    return header.mode() == MeasCodes::kModeScan;
}

QString Measurement::fewerValuesText() const
{
    if (cutAtMost) {
        return QStringLiteral("Hinweis: Die Messwertdatei ") + path + QStringLiteral(" enthält ")
               + QString::number(recordsInFile)
               + QStringLiteral(" Messwerte, mehr als ein Messgerät schreibt; verwendet werden die ersten ")
               + QString::number(valueCount) + QLatin1Char('.');
    }
    return ESM::FewerValuesText(path, valueCount, header.valueCount());
}

bool Measurement::isSweep(const TEvalChannel &run) const
{
    if (run.lastValue <= run.firstValue) {
        return false;
    }
    for (qsizetype i = run.firstValue; i < run.lastValue; ++i) {
        if (values[i + 1].frequency != values[i].frequency + 1) {
            return false;
        }
    }
    return true;
}

void Measurement::attachPlan(std::shared_ptr<const MeasPlan> planUsed)
{
    plan = std::move(planUsed);
    static const QVector<TEvalChannel> noPlan;
    channels = ChannelGrouping::entries(values, plan ? plan->channels : noPlan);
    m_kinds = QByteArray(values.size(), char(ValueKind::NoChannel));
    const bool scan = isScan();
    for (const TEvalChannel &run : std::as_const(channels)) {
        const qsizetype first = run.firstValue;
        if (planRow(first) == 0) {
            continue;
        }
        const SignalType type = typeOf(first);
        const bool swept = scan || isSweep(run);
        // Without the plan the picture carrier of an analog channel is the
        // lowest frequency of its run: the sound carriers lie above it.
        std::uint16_t lowest = values[first].frequency;
        for (qsizetype i = first + 1; i <= run.lastValue; ++i) {
            lowest = std::min(lowest, values[i].frequency);
        }
        for (qsizetype i = first; i <= run.lastValue; ++i) {
            const std::uint16_t f = values[i].frequency;
            ValueKind k = ValueKind::OffCarrier;
            if (type == SignalType::Fm) {
                k = at(f, run.soundCarrier1)   ? ValueKind::SoundCarrier1
                    : at(f, run.soundCarrier2) ? ValueKind::SoundCarrier2
                                               : ValueKind::FmBand;
            } else if (swept) {
                k = ValueKind::ScanValue;
            } else if (!plan) {
                if (SignalTypes::isDigital(type)) {
                    k = ValueKind::CentreFrequency;
                } else {
                    k = f == lowest ? ValueKind::PictureCarrier : ValueKind::SoundCarrier1;
                }
            } else if (run.isDigital()) {
                k = at(f, run.centreFrequency) ? ValueKind::CentreFrequency : ValueKind::OffCarrier;
            } else if (at(f, run.pictureCarrier)) {
                k = ValueKind::PictureCarrier;
            } else if (at(f, run.soundCarrier1)) {
                k = ValueKind::SoundCarrier1;
            } else if (at(f, run.soundCarrier2)) {
                k = ValueKind::SoundCarrier2;
            }
            m_kinds[i] = char(k);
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
    if (m.valueCount > kMostValues) {
        m.valueCount = kMostValues;
        m.cutAtMost = true;
    }
    m.planName = planNameOf(m.header);
    if (scope == Scope::Values) {
        if (!stream.append(m.values, m.valueCount)) {
            return stream.failure();
        }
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
    const QString field = header.text(TMeasHeader::Text::PlanName);
    if (field.isEmpty() || field.startsWith(QLatin1Char(' '))) {
        return QString();
    }
    return TKE::TrimPlanName(field, TMeasHeader::WidthPlanName);
}

QString namedText(const Failure &failure)
{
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
    if (mode != MeasCodes::kModeSingleValues && mode != MeasCodes::kModeScan) {
        return Failure::make(Failure::Kind::Malformed, m.path, notSupportedMessage());
    }
    return success();
}

} // namespace MeasReader
