#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One 16-byte slot of the order file: the name of a measurement file on the
// card (8 characters, then 4 for the extension with its dot). Kept as its
// bytes; bytes 12 and 13 are the meter's and are never interpreted.
// Turning a slot into a path on the card is MFFM::CardFilePath's job alone.
class TOrderFileRecord
{
public:
    static constexpr qsizetype Size = 16;
    static constexpr qsizetype OffName = 0;      static constexpr qsizetype WidthName = 8;
    static constexpr qsizetype OffExtension = 8; static constexpr qsizetype WidthExtension = 4;
    static constexpr qsizetype OffFlags = 12;    // 2 bytes: 2, 2 in a used slot, 0, 0 in an empty one
    static constexpr qsizetype OffLineEnd = 14;  // 0x0A, 0x0D

    // An empty slot as a fresh order file has it: 12 blanks, 0, 0, 0x0A, 0x0D.
    TOrderFileRecord();
    // A used slot for a card file name such as "skmw0001": the name in upper
    // case, ".MWD", 2, 2, 0x0A, 0x0D.
    static TOrderFileRecord forCardFile(const QString &cardName);
    // A slot from exactly Size bytes; nothing for any other length.
    static std::optional<TOrderFileRecord> fromBytes(const QByteArray &bytes);
    const QByteArray &bytes() const { return m_bytes; }

    // The fields as text, up to their width or first zero byte.
    QString name() const;
    QString extension() const;

    bool operator==(const TOrderFileRecord &other) const { return m_bytes == other.m_bytes; }

private:
    explicit TOrderFileRecord(const QByteArray &bytes) : m_bytes(bytes) {}
    QByteArray m_bytes;
};
