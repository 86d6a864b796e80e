#pragma once

#include <QByteArray>
#include <QTypeInfo>

#include <cstdint>

// One 8-byte value record of a measurement file.
struct TMeasValue
{
    static constexpr qsizetype Size = 8;
    static constexpr qsizetype OffFrequency = 0;  // u16 frequency code
    static constexpr qsizetype OffLevel = 2;      // u16 measured level, tenths of dB
    static constexpr qsizetype OffLevelOffset = 4; // i16 level offset, tenths of dB
    static constexpr qsizetype OffNormCode = 6;   // u8, see MFFM::NormCode
    static constexpr qsizetype OffChannelRow = 7; // u8, plan row (1 = first channel)

    std::uint16_t frequency = 0;
    std::uint16_t level = 0;
    std::int16_t levelOffset = 0;
    std::uint8_t normCode = 0;
    // 0: no channel matching was asked for; plan rows + 2, at most 255: in no
    // channel.
    std::uint8_t channelRow = 0;

    // Writes the record at `offset` of `buf` (ignored when it does not fit).
    void encode(QByteArray &buf, qsizetype offset) const;
    // Writes the record's Size bytes at `out`; the caller has made room.
    void encodeTo(char *out) const;
    QByteArray toBytes() const;
    // The record at `offset`; all zero where `buf` ends early.
    static TMeasValue decode(const QByteArray &buf, qsizetype offset);
    // The record in the Size bytes at `p` (the caller knows they are there).
    static TMeasValue decodeFrom(const unsigned char *p)
    {
        TMeasValue v;
        v.frequency = std::uint16_t(p[OffFrequency] | p[OffFrequency + 1] << 8);
        v.level = std::uint16_t(p[OffLevel] | p[OffLevel + 1] << 8);
        v.levelOffset = std::int16_t(std::uint16_t(p[OffLevelOffset] | p[OffLevelOffset + 1] << 8));
        v.normCode = p[OffNormCode];
        v.channelRow = p[OffChannelRow];
        return v;
    }

    bool operator==(const TMeasValue &) const = default;
};

// Plain bytes: copied as bytes, and a new value is all zero bytes, as its
// fields' defaults say; so a list of many is made with one memset.
Q_DECLARE_TYPEINFO(TMeasValue, Q_PRIMITIVE_TYPE);
