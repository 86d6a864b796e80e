#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

// The 16-byte header of the card's order file "startmmc.txt", kept as its
// bytes so that what another writer put there survives a read and a write.
class TOrderFileHeader
{
public:
    static constexpr qsizetype Size = 16;
    static constexpr qsizetype OffCount = 0;    // u16: slots in use (the first ones)
    static constexpr qsizetype OffZero = 2;     // 12 bytes, zero
    static constexpr qsizetype WidthZero = 12;
    static constexpr qsizetype OffLineEnd = 14; // 0x0A, 0x0D

    // A fresh header: count 0, zeros, 0x0A 0x0D.
    TOrderFileHeader();
    // A header from exactly Size bytes; nothing for any other length.
    static std::optional<TOrderFileHeader> fromBytes(const QByteArray &bytes);
    const QByteArray &bytes() const { return m_bytes; }

    std::uint16_t count() const;
    void setCount(std::uint16_t count);

    bool operator==(const TOrderFileHeader &other) const { return m_bytes == other.m_bytes; }

private:
    explicit TOrderFileHeader(const QByteArray &bytes) : m_bytes(bytes) {}
    QByteArray m_bytes;
};
