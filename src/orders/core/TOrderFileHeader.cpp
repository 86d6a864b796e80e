/*
 * Builds, checks and edits the order file's 16-byte header in place.
 */
#include "orders/core/TOrderFileHeader.h"

#include "common/LeBytes.h"

TOrderFileHeader::TOrderFileHeader() : m_bytes(Size, '\0')
{
    // Byte 14 is 0x0A and byte 15 is 0x0D; bytes 0..13 stay zero from the fill, so the count is 0.
    LeBytes::putU8(m_bytes, OffLineEnd, 0x0A);
    LeBytes::putU8(m_bytes, OffLineEnd + 1, 0x0D);
}

std::optional<TOrderFileHeader> TOrderFileHeader::fromBytes(const QByteArray &bytes)
{
    if (bytes.size() != Size) {
        return std::nullopt;
    }
    return TOrderFileHeader(bytes);
}

std::uint16_t TOrderFileHeader::count() const { return LeBytes::u16(m_bytes, OffCount); }
void TOrderFileHeader::setCount(std::uint16_t count) { LeBytes::putU16(m_bytes, OffCount, count); }
