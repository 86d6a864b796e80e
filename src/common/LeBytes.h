#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Little-endian fields of the binary formats, read and written at offsets.
// Every access is bounds-checked: a read outside the buffer yields 0 (or an
// empty text) and a write outside it is ignored; `fits` tells beforehand.
namespace LeBytes {

inline bool fits(const QByteArray &buf, qsizetype offset, qsizetype width)
{
    return offset >= 0 && width >= 0 && offset <= buf.size() && width <= buf.size() - offset;
}

inline std::uint8_t u8(const QByteArray &buf, qsizetype off)
{
    return fits(buf, off, 1) ? static_cast<std::uint8_t>(buf[off]) : 0;
}

inline std::uint16_t u16(const QByteArray &buf, qsizetype off)
{
    if (!fits(buf, off, 2)) {
        return 0;
    }
    return static_cast<std::uint16_t>(u8(buf, off) | (u8(buf, off + 1) << 8));
}

inline std::int16_t i16(const QByteArray &buf, qsizetype off)
{
    return static_cast<std::int16_t>(u16(buf, off));
}

inline std::uint32_t u32(const QByteArray &buf, qsizetype off)
{
    if (!fits(buf, off, 4)) {
        return 0;
    }
    return static_cast<std::uint32_t>(u16(buf, off)) | (static_cast<std::uint32_t>(u16(buf, off + 2)) << 16);
}

inline void putU8(QByteArray &buf, qsizetype off, std::uint8_t v)
{
    if (fits(buf, off, 1)) {
        buf[off] = static_cast<char>(v);
    }
}

inline void putU16(QByteArray &buf, qsizetype off, std::uint16_t v)
{
    if (fits(buf, off, 2)) {
        buf[off] = static_cast<char>(v & 0xFF);
        buf[off + 1] = static_cast<char>(v >> 8);
    }
}

inline void putI16(QByteArray &buf, qsizetype off, std::int16_t v)
{
    putU16(buf, off, static_cast<std::uint16_t>(v));
}

inline void putU32(QByteArray &buf, qsizetype off, std::uint32_t v)
{
    putU16(buf, off, static_cast<std::uint16_t>(v & 0xFFFF));
    putU16(buf, off + 2, static_cast<std::uint16_t>(v >> 16));
}

// The same fields at a pointer, for bulk records whose whole extent the
// caller has checked with `fits` once (writing through QByteArray's operator[]
// checks for sharing on every byte).
inline std::uint16_t u16(const char *p)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(p[0]) | (static_cast<std::uint8_t>(p[1]) << 8));
}

inline void putU16(char *p, std::uint16_t v)
{
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}

// A fixed-width text field: read up to its width or its first zero byte.
QString text(const QByteArray &buf, qsizetype off, qsizetype width);
// Writes `value` (Windows-1252) cut to `width` and filled up with blanks.
void putText(QByteArray &buf, qsizetype off, qsizetype width, const QString &value);

} // namespace LeBytes
