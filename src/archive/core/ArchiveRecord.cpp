/*
 * Turns a measurement file into what the archive stores and reads it back. fromFile reads the
 * file, attaches its plan from a PlanShelf and keeps the header and value bytes with their
 * SHA-256. It also keeps the trimmed header texts and the levels that levelsOf takes from the
 * measurement rows. encodeLevels and decodeLevels write and read the binary level list, both
 * through the same offsets. levelsFor reads that list straight from the stored bytes for history
 * keys. folded and pointKey make the case-free texts that group and search records.
 */
#include "archive/core/ArchiveRecord.h"

#include "common/GermanFormat.h"
#include "common/LeBytes.h"
#include "orders/core/MeasCodes.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {

// Only trailing spaces go; leading blanks and other whitespace stay, e.g. "Hauptstr.  " gives
// "Hauptstr.".
QString rightTrimmed(QString text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) {
        --n;
    }
    text.truncate(n);
    return text;
}

// OffCarrier falls out of the switch and becomes Value, like any role the switch does not list.
ArchiveLevel::Role roleOf(MeasRole role)
{
    using R = ArchiveLevel::Role;
    switch (role) {
    case MeasRole::PictureCarrier:
        return R::PictureCarrier;
    case MeasRole::CentreFrequency:
        return R::CentreFrequency;
    case MeasRole::SoundCarrier1:
        return R::SoundCarrier1;
    case MeasRole::SoundCarrier2:
        return R::SoundCarrier2;
    case MeasRole::ScanPeak:
        return R::ScanMaximum;
    case MeasRole::FmStation:
        return R::FmStation;
    case MeasRole::OffCarrier:
        break;
    }
    return R::Value;
}

} // namespace

QString ArchiveLevel::key() const
{
    // A level of no channel is asked for by its frequency text, so history keys mix channel names
    // and frequencies.
    return channel.isEmpty() ? frequencyKey(frequency) : channel;
}

QString ArchiveLevel::frequencyKey(std::uint16_t code)
{
    // Two decimals in German form; levelsFor only accepts a frequency key that this text
    // reproduces exactly.
    return GermanFormat::fixed(MeasCodes::frequencyMHz(code), 2) + QStringLiteral(" MHz");
}

std::shared_ptr<const MeasPlan> PlanShelf::plan(const QString &name) const
{
    return PlanCache::find(name, m_folder);
}

QString ArchiveRecord::pointKey() const
{
    return ArchiveRecords::pointKey(name, street, houseNo, flatNo, postCode, town);
}

namespace ArchiveRecords {

// For example "  Große   Straße" becomes "grosse strasse".
QString folded(const QString &text)
{
    // "Strasse" finds "Straße", as German users type it either way.
    return text.simplified().toLower().replace(QChar(0xdf), QLatin1String("ss"));
}

QString pointKey(const QString &name, const QString &street, const QString &houseNo, const QString &flatNo,
                 const QString &postCode, const QString &town)
{
    // A control character joins the fields, so "Ab"+"c" and "A"+"bc" give different keys.
    const QChar sep(0x1f);
    return folded(name) + sep + folded(street) + sep + folded(houseNo) + sep + folded(flatNo) + sep
           + folded(postCode) + sep + folded(town);
}

QVector<ArchiveLevel> levelsOf(const Measurement &m, int marginTenths)
{
    QVector<ArchiveLevel> levels;
    if (!m.measured()) {
        return levels; // an order's empty levels are no measurement
    }
    // Only level rows and sound carriers are kept, and only when the row points at a value.
    for (const MeasRow &row : MeasRows::build(m, marginTenths)) {
        const bool sound = row.role == MeasRole::SoundCarrier1 || row.role == MeasRole::SoundCarrier2;
        if ((!row.isLevel() && !sound) || row.valueIndex < 0) {
            continue;
        }
        // Without a plan, sound carriers are dropped and channel levels are kept with an empty
        // name as Value.
        if (!m.plan) {
            // Channel names are the plan's: without it only what was judged,
            // by its frequency.
            if (!sound) {
                levels.append({QString(), row.frequency, ArchiveLevel::Role::Value, m.levelTenths(row.valueIndex)});
            }
            continue;
        }
        levels.append({m.plan->channelName(row.planRow), row.frequency, roleOf(row.role), m.levelTenths(row.valueIndex)});
    }
    // The values of a single-value file that lie in no channel, by frequency.
    if (!m.isScan()) {
        for (qsizetype i = 0; i < m.values.size(); ++i) {
            // Without a plan, only values whose channelRow is 0 are taken here.
            if (m.kind(i) == ValueKind::NoChannel && (m.plan || m.values[i].channelRow == 0)) {
                levels.append({QString(), m.values[i].frequency, ArchiveLevel::Role::Value, m.levelTenths(i)});
            }
        }
    }
    return levels;
}

std::optional<QVector<ArchiveLevel>> levelsOfStored(const QByteArray &content, const PlanShelf &plans)
{
    // The empty path means the bytes are parsed as they are, with no file behind them.
    Outcome<Measurement> m = MeasReader::parse(content, QString());
    if (!m) {
        return std::nullopt;
    }
    // An empty plan name attaches no plan, so levelsOf falls back to frequencies.
    m->attachPlan(m->planName.isEmpty() ? nullptr : plans.plan(m->planName));
    return levelsOf(*m, plans.marginTenths());
}

Outcome<ArchiveRecord> fromFile(const QString &path, const PlanShelf &plans)
{
    Outcome<Measurement> read = MeasReader::read(path);
    if (!read) {
        return read.failure();
    }
    Measurement &m = *read;
    m.attachPlan(m.planName.isEmpty() ? nullptr : plans.plan(m.planName));

    // The bytes the reader took: the header and the values evaluated.
    ArchiveRecord r;
    r.content.reserve(TMeasHeader::Size + m.values.size() * TMeasValue::Size);
    r.content = m.header.bytes();
    // The buffer grows from the header to one slot per value, e.g. 3 values make Size + 3 *
    // TMeasValue::Size; each value is then encoded into its slot.
    r.content.resize(TMeasHeader::Size + m.values.size() * TMeasValue::Size);
    for (qsizetype i = 0; i < m.values.size(); ++i) {
        m.values[i].encodeTo(r.content.data() + TMeasHeader::Size + i * TMeasValue::Size);
    }
    // The hash covers only these bytes, so files that differ only in bytes the reader did not take
    // get the same hash.
    r.sha256 = QString::fromLatin1(QCryptographicHash::hash(r.content, QCryptographicHash::Sha256).toHex());

    using T = TMeasHeader::Text;
    const TMeasHeader &header = m.header;
    r.name = rightTrimmed(header.text(T::Name));
    r.street = rightTrimmed(header.text(T::Street));
    r.houseNo = rightTrimmed(header.text(T::HouseNo));
    r.flatNo = rightTrimmed(header.text(T::FlatNo));
    r.postCode = rightTrimmed(header.text(T::PostCode));
    r.town = rightTrimmed(header.text(T::Town));
    r.remarks = rightTrimmed(header.text(T::Remarks));
    r.firstName = rightTrimmed(header.text(T::FirstName));
    r.lastName = rightTrimmed(header.text(T::LastName));
    r.dateText = rightTrimmed(header.text(T::Date));
    // Parsed from the trimmed text; it stays invalid when the text holds no date.
    r.date = GermanFormat::parseShortDate(r.dateText);
    r.storedUnit = header.storedLevelUnit();
    r.orderedUnit = header.orderedLevelUnit();
    r.mode = header.mode();
    r.valueCount = m.values.size();
    r.measured = m.measured();
    r.planName = rightTrimmed(m.planName);
    r.planFound = m.planFound();
    r.levels = levelsOf(m, plans.marginTenths());
    return r;
}

namespace {

// The stored list of levels: a format byte and the count, then per level its
// frequency code, its level in tenths, its role and its channel name (UTF-8,
// with its length in front). Format 2 keeps the judged levels only (format 1,
// of older archives, kept every value of a channel; its levels are made anew
// from the stored bytes when such an archive is upgraded).
constexpr std::uint8_t kLevelsFormat = 2;
constexpr std::uint8_t kOldLevelsFormat = 1;
constexpr qsizetype OffFormat = 0;     // u8
constexpr qsizetype OffCount = 1;      // u32
// A list starts with 5 bytes, and each level takes OffName plus its name's size. For example, a
// name "K21" makes a 12-byte entry.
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
    // Both formats share this layout, so format 1 lists are walked the same way.
    if (!LeBytes::fits(bytes, 0, HeadSize)
        || (LeBytes::u8(bytes, OffFormat) != kLevelsFormat && LeBytes::u8(bytes, OffFormat) != kOldLevelsFormat)) {
        return false;
    }
    const std::uint32_t count = LeBytes::u32(bytes, OffCount);
    qsizetype at = HeadSize;
    // `count` comes from the bytes, so each entry is bounds-checked before it is read; a count
    // larger than the data gives false instead of reading past the end.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!LeBytes::fits(bytes, at, OffName)) {
            return false;
        }
        const std::uint16_t nameSize = LeBytes::u16(bytes, at + OffNameSize);
        const std::uint8_t role = LeBytes::u8(bytes, at + OffRole);
        // A role above FmStation (6) marks the bytes as no level list.
        if (!LeBytes::fits(bytes, at + OffName, nameSize) || role > std::uint8_t(ArchiveLevel::Role::FmStation)) {
            return false;
        }
        each(LeBytes::u16(bytes, at + OffFrequency), std::int32_t(LeBytes::u32(bytes, at + OffTenths)),
             ArchiveLevel::Role(role), QByteArrayView(bytes.constData() + at + OffName, nameSize));
        at += OffName + nameSize;
    }
    // Trailing bytes after the last entry also make the list invalid.
    return at == bytes.size();
}

} // namespace

QByteArray encodeLevels(const QVector<ArchiveLevel> &levels)
{
    QVector<QByteArray> names;
    names.reserve(levels.size());
    qsizetype size = HeadSize;
    for (const ArchiveLevel &l : levels) {
        // The name is cut to 0xffff bytes so that its length fits the u16 field.
        names.append(l.channel.toUtf8().left(0xffff));
        size += OffName + names.last().size();
    }
    // The first pass sums the sizes, so the buffer is made once, zero-filled, and then written in
    // place.
    QByteArray bytes(size, '\0');
    LeBytes::putU8(bytes, OffFormat, kLevelsFormat);
    LeBytes::putU32(bytes, OffCount, std::uint32_t(levels.size()));
    qsizetype at = HeadSize;
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const ArchiveLevel &l = levels[i];
        LeBytes::putU16(bytes, at + OffFrequency, l.frequency);
        // Negative tenths go in as their two's complement and come back signed through the cast in
        // walkLevels.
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

QVector<QVector<std::int32_t>> levelsFor(const QByteArray &bytes, const QStringList &keys)
{
    // A key is a channel's name (any case), or the frequency of values in no channel.
    struct Key
    {
        QString folded;
        int code = -1;
    };
    QVector<Key> wanted;
    for (const QString &key : keys) {
        Key k{folded(key)};
        // For example "474,25 MHz" parses to 474.25 and gets its code only when frequencyKey of
        // that code gives "474,25 MHz" again; other keys ending in " MHz" match by name only.
        if (key.endsWith(QLatin1String(" MHz"))) {
            double mhz = 0;
            if (GermanFormat::toDouble(key.chopped(4), &mhz)
                && ArchiveLevel::frequencyKey(std::uint16_t(MeasCodes::frequencyCode(mhz))) == key.trimmed()) {
                k.code = int(MeasCodes::frequencyCode(mhz));
            }
        }
        wanted.append(k);
    }
    QVector<QVector<std::int32_t>> levels(keys.size());
    // The walk's result is not checked: for bytes that are no list, the levels read before the
    // walk stopped are returned.
    walkLevels(bytes, [&](std::uint16_t frequency, std::int32_t tenths, ArchiveLevel::Role role, QByteArrayView name) {
        const bool channelLevel = role == ArchiveLevel::Role::PictureCarrier || role == ArchiveLevel::Role::CentreFrequency
                                  || role == ArchiveLevel::Role::ScanMaximum || role == ArchiveLevel::Role::FmStation;
        // Unnamed levels of any role match by frequency code, while named ones count only as
        // judged channel levels.
        if (!name.isEmpty() && !channelLevel) {
            return; // sound carriers, and what older archives kept off a carrier
        }
        const QString shown = name.isEmpty() ? QString() : folded(QString::fromUtf8(name));
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            // Every key is tried, so keys that are given twice each collect the same levels.
            const bool match = name.isEmpty() ? wanted[i].code == frequency : shown == wanted[i].folded;
            if (match) {
                levels[i].append(tenths);
            }
        }
    });
    return levels;
}

} // namespace ArchiveRecords
