/*
 * Converts one 8-byte value record between its fields and a byte buffer. encode and decode check
 * the bounds, while encodeTo and decodeFrom assume the room is there.
 */
#include "orders/core/TMeasValue.h"

#include "common/LeBytes.h"

void TMeasValue::encode(QByteArray &buf, qsizetype offset) const
{
    // One bounds check for the whole record.
    if (!LeBytes::fits(buf, offset, Size)) {
        // The buffer is left unchanged when the record would overrun it.
        return;
    }
    encodeTo(buf.data() + offset);
}

void TMeasValue::encodeTo(char *p) const
{
    LeBytes::putU16(p + OffFrequency, frequency);
    LeBytes::putU16(p + OffLevel, level);
    // The cast keeps the two's-complement bits, so -5 is stored as 0xFFFB; decode casts them back
    // to -5.
    LeBytes::putU16(p + OffLevelOffset, static_cast<std::uint16_t>(levelOffset));
    p[OffNormCode] = static_cast<char>(normCode);
    p[OffChannelRow] = static_cast<char>(channelRow);
}

QByteArray TMeasValue::toBytes() const
{
    // Sized exactly Size, so the bounds check in encode always passes.
    QByteArray out(Size, '\0');
    encode(out, 0);
    return out;
}

TMeasValue TMeasValue::decode(const QByteArray &buf, qsizetype offset)
{
    TMeasValue v;
    // A short buffer yields the all-zero default record.
    if (!LeBytes::fits(buf, offset, Size)) {
        return v;
    }
    const char *p = buf.constData() + offset;
    v.frequency = LeBytes::u16(p + OffFrequency);
    v.level = LeBytes::u16(p + OffLevel);
    v.levelOffset = static_cast<std::int16_t>(LeBytes::u16(p + OffLevelOffset));
    v.normCode = static_cast<std::uint8_t>(p[OffNormCode]);
    v.channelRow = static_cast<std::uint8_t>(p[OffChannelRow]);
    return v;
}
