/*
 * Builds and reads the order file's slot records, which are kept as raw bytes of a fixed size.
 */
#include "orders/core/TOrderFileRecord.h"

#include "common/LeBytes.h"

// A blank slot has blanks everywhere except the two zero flag bytes and the 0x0A 0x0D line end.
TOrderFileRecord::TOrderFileRecord() : m_bytes(Size, ' ')
{
    LeBytes::putU8(m_bytes, OffFlags, 0);
    LeBytes::putU8(m_bytes, OffFlags + 1, 0);
    LeBytes::putU8(m_bytes, OffLineEnd, 0x0A);
    LeBytes::putU8(m_bytes, OffLineEnd + 1, 0x0D);
}

TOrderFileRecord TOrderFileRecord::forCardFile(const QString &cardName)
{
    TOrderFileRecord r;
    // The name is uppercased first, so "pt01" is stored as "PT01".
    LeBytes::putText(r.m_bytes, OffName, WidthName, cardName.toUpper());
    LeBytes::putText(r.m_bytes, OffExtension, WidthExtension, QStringLiteral(".MWD"));
    LeBytes::putU8(r.m_bytes, OffFlags, 2);
    LeBytes::putU8(r.m_bytes, OffFlags + 1, 2);
    return r;
}

std::optional<TOrderFileRecord> TOrderFileRecord::fromBytes(const QByteArray &bytes)
{
    if (bytes.size() != Size) {
        return std::nullopt;
    }
    // Any other length is refused, so the fixed offsets always lie inside the bytes.
    return TOrderFileRecord(bytes);
}

// Trailing blanks that fill the field are kept.
QString TOrderFileRecord::name() const { return LeBytes::text(m_bytes, OffName, WidthName); }
QString TOrderFileRecord::extension() const { return LeBytes::text(m_bytes, OffExtension, WidthExtension); }
