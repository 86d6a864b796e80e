#include "archive/core/ArchiveRecord.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/GermanFormat.h"
#include "common/LeBytes.h"
#include "common/TextGrid.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/Unit_ErrnoShowMessage.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>

namespace {

QString rightTrimmed(QString text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) {
        --n;
    }
    text.truncate(n);
    return text;
}

ArchiveLevel::Role carrierRole(const TEvalChannel &e, std::uint16_t code)
{
    using Role = ArchiveLevel::Role;
    if (code == 0) {
        return Role::Value;
    }
    if (e.isDigital()) {
        return code == e.centreFrequency ? Role::CentreFrequency : Role::Value;
    }
    if (code == e.pictureCarrier) {
        return Role::PictureCarrier;
    }
    if (code == e.soundCarrier1) {
        return Role::SoundCarrier1;
    }
    return code == e.soundCarrier2 ? Role::SoundCarrier2 : Role::Value;
}

// The levels of a file whose values carry the channel rows of `plan` (null:
// the file names no plan, or it is not there, so no value has a channel).
QVector<ArchiveLevel> levelsOf(const TMeasFile &file, const QVector<TEvalChannel> *plan, const QString &unit)
{
    const QVector<TMeasValue> &values = file.values;
    const bool scan = file.header.mode() == MeasCodes::kModeScan;
    const auto tenths = [&](const TMeasValue &v) { return TGA::LevelTenths(unit, unit, v.level, v.levelOffset); };
    QVector<ArchiveLevel> levels;
    // Which values a plan channel took; the others are kept by frequency.
    QVector<bool> inChannel(values.size(), false);
    if (plan) {
        const qsizetype channelCount = plan->size();
        QHash<QString, qsizetype> scanEntry; // channel name -> its entry in `levels`
        for (const TEvalChannel &e : TGA::BuildChannelEntries(values, *plan)) {
            const int row = values[e.firstValue].channelRow;
            if (row >= 255 || row > channelCount) {
                continue; // outside the plan: "NONE0" names mean nothing across files
            }
            for (qsizetype i = e.firstValue; i <= e.lastValue; ++i) {
                inChannel[i] = true;
                const TMeasValue &v = values[i];
                if (!scan) {
                    levels.append({e.name, v.frequency, carrierRole(e, v.frequency), tenths(v)});
                    continue;
                }
                // A channel split into several runs still has one highest level.
                const auto at = scanEntry.constFind(e.name);
                if (at == scanEntry.cend()) {
                    scanEntry.insert(e.name, levels.size());
                    levels.append({e.name, v.frequency, ArchiveLevel::Role::ScanMaximum, tenths(v)});
                } else if (tenths(v) > levels[*at].levelTenths) {
                    levels[*at].frequency = v.frequency;
                    levels[*at].levelTenths = tenths(v);
                }
            }
        }
    }
    if (!scan) {
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (!inChannel[i]) {
                levels.append({QString(), values[i].frequency, ArchiveLevel::Role::Value, tenths(values[i])});
            }
        }
    }
    return levels;
}

} // namespace

QString ArchiveLevel::key() const
{
    return channel.isEmpty() ? frequencyKey(frequency) : channel;
}

QString ArchiveLevel::frequencyKey(std::uint16_t code)
{
    return GermanFormat::fixed(MeasCodes::frequencyMHz(code), 2) + QStringLiteral(" MHz");
}

const QVector<TEvalChannel> *PlanShelf::plan(const QString &name)
{
    auto it = m_plans.find(name);
    if (it == m_plans.end()) {
        TextGrid grid(TKE::PlanColumns, 1);
        std::optional<QVector<TEvalChannel>> channels;
        if (TKE::LoadNamedPlan(name, m_folder, grid)) {
            channels = TGA::PlanChannels(grid.rows());
        }
        it = m_plans.insert(name, std::move(channels));
    }
    return it->has_value() ? &**it : nullptr;
}

QString ArchiveRecord::pointKey() const
{
    return ArchiveRecords::pointKey(name, street, houseNo, flatNo, postCode, town);
}

namespace ArchiveRecords {

QString folded(const QString &text)
{
    // "Strasse" finds "Straße", as German users type it either way.
    return text.simplified().toLower().replace(QChar(0xdf), QLatin1String("ss"));
}

QString pointKey(const QString &name, const QString &street, const QString &houseNo, const QString &flatNo,
                 const QString &postCode, const QString &town)
{
    const QChar sep(0x1f);
    return folded(name) + sep + folded(street) + sep + folded(houseNo) + sep + folded(flatNo) + sep
           + folded(postCode) + sep + folded(town);
}

Outcome<ArchiveRecord> fromBytes(const QByteArray &bytes, const QString &path, PlanShelf &plans)
{
    const qsizetype present =
        bytes.size() < TMeasHeader::Size ? 0 : (bytes.size() - TMeasHeader::Size) / TMeasValue::Size;
    if (present < 1) {
        return Failure::make(Failure::Kind::Malformed, path, ESM::FileErrorText(ESM::CannotOpen, path));
    }
    const std::optional<TMeasHeader> header = TMeasHeader::fromBytes(bytes.left(TMeasHeader::Size));
    if (!header) {
        return Failure::make(Failure::Kind::Unreadable, path, ESM::FileErrorText(ESM::NotLoaded, path));
    }
    if (header->version() != TMeasHeader::kVersion) {
        return Failure::make(Failure::Kind::Malformed, path, ESM::FileErrorText(ESM::WrongVersion, path));
    }
    TMeasFile file;
    file.header = *header;
    const qsizetype used = qMin<qint64>(present, header->valueCount());
    file.values.resize(used);
    for (qsizetype i = 0; i < used; ++i) {
        file.values[i] = TMeasValue::decode(bytes, TMeasHeader::Size + i * TMeasValue::Size);
    }

    using T = TMeasHeader::Text;
    ArchiveRecord r;
    r.content = bytes;
    r.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    r.name = rightTrimmed(header->text(T::Name));
    r.street = rightTrimmed(header->text(T::Street));
    r.houseNo = rightTrimmed(header->text(T::HouseNo));
    r.flatNo = rightTrimmed(header->text(T::FlatNo));
    r.postCode = rightTrimmed(header->text(T::PostCode));
    r.town = rightTrimmed(header->text(T::Town));
    r.remarks = rightTrimmed(header->text(T::Remarks));
    r.firstName = rightTrimmed(header->text(T::FirstName));
    r.lastName = rightTrimmed(header->text(T::LastName));
    r.dateText = rightTrimmed(header->text(T::Date));
    r.date = GermanFormat::parseShortDate(r.dateText);
    r.storedUnit = header->storedLevelUnit();
    r.orderedUnit = header->orderedLevelUnit();
    r.mode = header->mode();
    r.valueCount = used;
    r.measured = header->isMeasured();

    // A plan field that starts with a blank names no plan (as the evaluation reads it).
    const QString planField = header->text(T::PlanName);
    const QVector<TEvalChannel> *plan = nullptr;
    if (!planField.isEmpty() && !planField.startsWith(QLatin1Char(' '))) {
        const QString planName = TKE::TrimPlanName(planField, TMeasHeader::WidthPlanName);
        r.planName = rightTrimmed(planName);
        plan = plans.plan(planName);
        r.planFound = plan != nullptr;
    }
    r.levels = levelsOf(file, plan, TGA::LevelUnitName(r.storedUnit));
    return r;
}

Outcome<ArchiveRecord> fromFile(const QString &path, PlanShelf &plans)
{
    QFile file(path);
    if (!file.exists()) {
        return Failure::make(Failure::Kind::Missing, path, ESM::FileErrorText(ESM::CannotOpen, path));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return Failure::make(Failure::Kind::Unreadable, path, ESM::FileErrorText(ESM::CannotOpen, path));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return Failure::make(Failure::Kind::Unreadable, path, ESM::FileErrorText(ESM::NotLoaded, path));
    }
    return fromBytes(bytes, path, plans);
}

namespace {

// The stored list of levels: a format byte and the count, then per level its
// frequency code, its level in tenths, its role and its channel name (UTF-8,
// with its length in front).
constexpr std::uint8_t kLevelsFormat = 1;
constexpr qsizetype OffFormat = 0;     // u8
constexpr qsizetype OffCount = 1;      // u32
constexpr qsizetype HeadSize = 5;
constexpr qsizetype OffFrequency = 0;  // u16 frequency code
constexpr qsizetype OffTenths = 2;     // i32 level, tenths of dB
constexpr qsizetype OffRole = 6;       // u8
constexpr qsizetype OffNameSize = 7;   // u16
constexpr qsizetype OffName = 9;       // the name's bytes

// Walks a stored list; `each` gets frequency, tenths, role and the name's
// bytes. False when the bytes are no such list.
template <typename Each>
bool walkLevels(const QByteArray &bytes, Each each)
{
    if (!LeBytes::fits(bytes, 0, HeadSize) || LeBytes::u8(bytes, OffFormat) != kLevelsFormat) {
        return false;
    }
    const std::uint32_t count = LeBytes::u32(bytes, OffCount);
    qsizetype at = HeadSize;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!LeBytes::fits(bytes, at, OffName)) {
            return false;
        }
        const std::uint16_t nameSize = LeBytes::u16(bytes, at + OffNameSize);
        const std::uint8_t role = LeBytes::u8(bytes, at + OffRole);
        if (!LeBytes::fits(bytes, at + OffName, nameSize) || role > std::uint8_t(ArchiveLevel::Role::ScanMaximum)) {
            return false;
        }
        each(LeBytes::u16(bytes, at + OffFrequency), std::int32_t(LeBytes::u32(bytes, at + OffTenths)),
             ArchiveLevel::Role(role), QByteArrayView(bytes.constData() + at + OffName, nameSize));
        at += OffName + nameSize;
    }
    return at == bytes.size();
}

bool isMainCarrier(ArchiveLevel::Role role)
{
    return role == ArchiveLevel::Role::PictureCarrier || role == ArchiveLevel::Role::CentreFrequency;
}

} // namespace

QByteArray encodeLevels(const QVector<ArchiveLevel> &levels)
{
    QVector<QByteArray> names;
    names.reserve(levels.size());
    qsizetype size = HeadSize;
    for (const ArchiveLevel &l : levels) {
        names.append(l.channel.toUtf8().left(0xffff));
        size += OffName + names.last().size();
    }
    QByteArray bytes(size, '\0');
    LeBytes::putU8(bytes, OffFormat, kLevelsFormat);
    LeBytes::putU32(bytes, OffCount, std::uint32_t(levels.size()));
    qsizetype at = HeadSize;
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const ArchiveLevel &l = levels[i];
        LeBytes::putU16(bytes, at + OffFrequency, l.frequency);
        LeBytes::putU32(bytes, at + OffTenths, std::uint32_t(l.levelTenths));
        LeBytes::putU8(bytes, at + OffRole, std::uint8_t(l.role));
        LeBytes::putU16(bytes, at + OffNameSize, std::uint16_t(names[i].size()));
        std::copy(names[i].cbegin(), names[i].cend(), bytes.begin() + at + OffName);
        at += OffName + names[i].size();
    }
    return bytes;
}

std::optional<QVector<ArchiveLevel>> decodeLevels(const QByteArray &bytes)
{
    QVector<ArchiveLevel> levels;
    const bool ok = walkLevels(bytes, [&](std::uint16_t frequency, std::int32_t tenths, ArchiveLevel::Role role,
                                          QByteArrayView name) {
        levels.append({QString::fromUtf8(name), frequency, role, tenths});
    });
    if (!ok) {
        return std::nullopt;
    }
    return levels;
}

QVector<std::optional<std::int32_t>> levelsFor(const QByteArray &bytes, const QStringList &keys)
{
    // A key is a channel's name, or the frequency of values in no channel.
    struct Key
    {
        QByteArray name;
        int code = -1;
        bool main = false; // its main carrier was met: the level is final
    };
    QVector<Key> wanted;
    for (const QString &key : keys) {
        Key k{key.toUtf8()};
        if (key.endsWith(QLatin1String(" MHz"))) {
            double mhz = 0;
            if (GermanFormat::toDouble(key.chopped(4), &mhz) && ArchiveLevel::frequencyKey(std::uint16_t(MeasCodes::frequencyCode(mhz))) == key) {
                k.code = int(MeasCodes::frequencyCode(mhz));
            }
        }
        wanted.append(k);
    }
    QVector<std::optional<std::int32_t>> levels(keys.size());
    walkLevels(bytes, [&](std::uint16_t frequency, std::int32_t tenths, ArchiveLevel::Role role, QByteArrayView name) {
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            Key &k = wanted[i];
            const bool match = name.isEmpty() ? k.code == frequency : name == k.name;
            if (!match || k.main) {
                continue;
            }
            if (isMainCarrier(role)) {
                levels[i] = tenths;
                k.main = true;
            } else if (!levels[i] || tenths > *levels[i]) {
                levels[i] = tenths;
            }
        }
    });
    return levels;
}

} // namespace ArchiveRecords
