#include "orders/core/TMeasValue.h"

#include "common/LeBytes.h"

void TMeasValue::encode(QByteArray &buf, qsizetype offset) const
{
    if (!LeBytes::fits(buf, offset, Size)) {
        return;
    }
    encodeTo(buf.data() + offset);
}

void TMeasValue::encodeTo(char *p) const
{
    p[OffFrequency] = char(frequency & 0xFF);
    p[OffFrequency + 1] = char(frequency >> 8);
    p[OffLevel] = char(level & 0xFF);
    p[OffLevel + 1] = char(level >> 8);
    const auto offsetBits = static_cast<std::uint16_t>(levelOffset);
    p[OffLevelOffset] = char(offsetBits & 0xFF);
    p[OffLevelOffset + 1] = char(offsetBits >> 8);
    p[OffNormCode] = char(normCode);
    p[OffChannelRow] = char(channelRow);
}

QByteArray TMeasValue::toBytes() const
{
    QByteArray out(Size, '\0');
    encode(out, 0);
    return out;
}

TMeasValue TMeasValue::decode(const QByteArray &buf, qsizetype offset)
{
    TMeasValue v;
    if (!LeBytes::fits(buf, offset, Size)) {
        return v;
    }
    v.frequency = LeBytes::u16(buf, offset + OffFrequency);
    v.level = LeBytes::u16(buf, offset + OffLevel);
    v.levelOffset = LeBytes::i16(buf, offset + OffLevelOffset);
    v.normCode = LeBytes::u8(buf, offset + OffNormCode);
    v.channelRow = LeBytes::u8(buf, offset + OffChannelRow);
    return v;
}
