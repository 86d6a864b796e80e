/*
 * Reads and writes the fields of a measurement file's 512-byte header directly in the held byte
 * array. span maps each text field to its offset and width, and the text accessors go through that
 * span. Each numeric accessor reads or writes one fixed offset. New headers start from one blank
 * array built on first use, and fromBytes keeps another writer's bytes exactly as they are when
 * the length is right.
 */
#include "orders/core/TMeasHeader.h"

#include "common/LeBytes.h"
#include "orders/core/MeasCodes.h"

TMeasHeader::Span TMeasHeader::span(Text field)
{
    // Offsets and widths come from the layout constants, so each text field keeps to its own
    // bytes; for example, Town covers bytes 67..96.
    switch (field) {
    case Text::Name: return {OffName, WidthName};
    case Text::Street: return {OffStreet, WidthStreet};
    case Text::HouseNo: return {OffHouseNo, WidthHouseNo};
    case Text::FlatNo: return {OffFlatNo, WidthFlatNo};
    case Text::PostCode: return {OffPostCode, WidthPostCode};
    case Text::Town: return {OffTown, WidthTown};
    case Text::Remarks: return {OffRemarks, WidthRemarks};
    case Text::FirstName: return {OffFirstName, WidthFirstName};
    case Text::LastName: return {OffLastName, WidthLastName};
    case Text::PlanName: return {OffPlanName, WidthPlanName};
    case Text::Date: return {OffDate, WidthDate};
    }
    // Reached only for a value that no case names, such as an integer cast to Text; the span then
    // has zero width at offset 0 instead of a real field's place.
    return {0, 0};
}

// The bytes of a new header, made once and shared: a reader that fills a
// header it has read costs no new buffer for the blank one it replaces.
const QByteArray &TMeasHeader::blankBytes()
{
    // The lambda runs once, on the first call; a function-local static is initialized
    // thread-safely in C++11 and later.
    static const QByteArray blank = [] {
        QByteArray bytes(Size, ' ');
        LeBytes::putU8(bytes, OffVersion, kVersion);
        LeBytes::putU8(bytes, OffTag, kTag);
        // Zeroes bytes 460..487 inclusive, 28 bytes covering status, device, units, mode,
        // frequencies, raster, value count and the reserved words between them. A new header
        // therefore reads as not measured, with a value count of 0.
        for (qsizetype i = OffFirstZero; i <= OffLastZero; ++i) {
            bytes[i] = '\0';
        }
        return bytes;
    }();
    return blank;
}

// Copies the shared blank array. Qt's implicit sharing makes this cheap until the first setter
// writes, at which point this copy detaches.
TMeasHeader::TMeasHeader() : m_bytes(blankBytes()) {}

std::optional<TMeasHeader> TMeasHeader::fromBytes(const QByteArray &bytes)
{
    // A length of 511 or 513 is refused rather than padded or cut, so every offset in the layout
    // lies inside m_bytes.
    if (bytes.size() != Size) {
        return std::nullopt;
    }
    return TMeasHeader(bytes);
}

QString TMeasHeader::text(Text field) const
{
    const Span s = span(field);
    return LeBytes::text(m_bytes, s.offset, s.width);
}

QString TMeasHeader::shownText(Text field) const
{
    QString t = text(field);
    qsizetype end = t.size();
    // Strips trailing blanks only. Leading blanks stay, and a field of nothing but blanks becomes
    // an empty string; for example, Town "Berlin" plus 24 blanks shows as "Berlin".
    while (end > 0 && t.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    t.truncate(end);
    return t;
}

void TMeasHeader::setText(Text field, const QString &value)
{
    const Span s = span(field);
    // Only this field's span is written; the other fields, reserved ones included, keep their
    // bytes.
    LeBytes::putText(m_bytes, s.offset, s.width, value);
}

// Each numeric accessor reads or writes its one fixed offset with no range check on the code, so a
// setter stores any value its type holds.
std::uint8_t TMeasHeader::version() const { return LeBytes::u8(m_bytes, OffVersion); }
void TMeasHeader::setVersion(std::uint8_t v) { LeBytes::putU8(m_bytes, OffVersion, v); }
std::uint8_t TMeasHeader::tag() const { return LeBytes::u8(m_bytes, OffTag); }
std::uint8_t TMeasHeader::statusBits() const { return LeBytes::u8(m_bytes, OffStatus); }
void TMeasHeader::setStatusBits(std::uint8_t bits) { LeBytes::putU8(m_bytes, OffStatus, bits); }
// True when the measured bit is set, whatever the other status bits hold.
bool TMeasHeader::isMeasured() const { return (statusBits() & MeasCodes::kMeasuredBit) != 0; }
std::uint8_t TMeasHeader::deviceCode() const { return LeBytes::u8(m_bytes, OffDevice); }
void TMeasHeader::setDeviceCode(std::uint8_t code) { LeBytes::putU8(m_bytes, OffDevice, code); }
std::uint8_t TMeasHeader::frequencyUnit() const { return LeBytes::u8(m_bytes, OffFrequencyUnit); }
void TMeasHeader::setFrequencyUnit(std::uint8_t code) { LeBytes::putU8(m_bytes, OffFrequencyUnit, code); }
std::uint8_t TMeasHeader::frequencyUnit2() const { return LeBytes::u8(m_bytes, OffFrequencyUnit2); }
void TMeasHeader::setFrequencyUnit2(std::uint8_t code) { LeBytes::putU8(m_bytes, OffFrequencyUnit2, code); }
std::uint8_t TMeasHeader::storedLevelUnit() const { return LeBytes::u8(m_bytes, OffStoredLevelUnit); }
void TMeasHeader::setStoredLevelUnit(std::uint8_t code) { LeBytes::putU8(m_bytes, OffStoredLevelUnit, code); }
std::uint8_t TMeasHeader::orderedLevelUnit() const { return LeBytes::u8(m_bytes, OffOrderedLevelUnit); }
void TMeasHeader::setOrderedLevelUnit(std::uint8_t code) { LeBytes::putU8(m_bytes, OffOrderedLevelUnit, code); }
std::uint8_t TMeasHeader::mode() const { return LeBytes::u8(m_bytes, OffMode); }
void TMeasHeader::setMode(std::uint8_t mode) { LeBytes::putU8(m_bytes, OffMode, mode); }
std::uint16_t TMeasHeader::firstFrequency() const { return LeBytes::u16(m_bytes, OffFirstFrequency); }
void TMeasHeader::setFirstFrequency(std::uint16_t code) { LeBytes::putU16(m_bytes, OffFirstFrequency, code); }
std::uint16_t TMeasHeader::lastFrequency() const { return LeBytes::u16(m_bytes, OffLastFrequency); }
void TMeasHeader::setLastFrequency(std::uint16_t code) { LeBytes::putU16(m_bytes, OffLastFrequency, code); }
std::uint16_t TMeasHeader::raster() const { return LeBytes::u16(m_bytes, OffRaster); }
void TMeasHeader::setRaster(std::uint16_t steps) { LeBytes::putU16(m_bytes, OffRaster, steps); }
std::uint32_t TMeasHeader::valueCount() const { return LeBytes::u32(m_bytes, OffValueCount); }
void TMeasHeader::setValueCount(std::uint32_t n) { LeBytes::putU32(m_bytes, OffValueCount, n); }
