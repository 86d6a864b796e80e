#include "orders/core/TMeasValue.h"

#include "common/LeBytes.h"

void TMeasValue::encode(QByteArray &buf, qsizetype offset) const
{
    if (!LeBytes::fits(buf, offset, Size)) {
        return;
    }
    LeBytes::putU16(buf, offset + OffFrequency, frequency);
    LeBytes::putU16(buf, offset + OffLevel, level);
    LeBytes::putI16(buf, offset + OffLevelOffset, levelOffset);
    LeBytes::putU8(buf, offset + OffNormCode, normCode);
    LeBytes::putU8(buf, offset + OffChannelRow, channelRow);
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
