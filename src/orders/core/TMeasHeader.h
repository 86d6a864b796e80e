#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// The 512-byte header of a measurement file (.mwd). It is kept as the bytes
// themselves, so that whatever the meter wrote into reserved fields survives a
// read and a write unchanged; the accessors read and write the named fields.
// Text fields are Windows-1252, filled up with blanks; read up to their width
// or their first zero byte.
class TMeasHeader
{
public:
    static constexpr qsizetype Size = 512;

    // Byte layout. Widths of text fields in characters (= bytes).
    static constexpr qsizetype OffVersion = 0;  // 1 byte, 1
    static constexpr qsizetype OffTag = 1;      // 1 byte, 64
    static constexpr qsizetype OffName = 2;     static constexpr qsizetype WidthName = 20;
    static constexpr qsizetype OffStreet = 22;  static constexpr qsizetype WidthStreet = 30;
    static constexpr qsizetype OffHouseNo = 52; static constexpr qsizetype WidthHouseNo = 5;
    static constexpr qsizetype OffFlatNo = 57;  static constexpr qsizetype WidthFlatNo = 5;
    static constexpr qsizetype OffPostCode = 62; static constexpr qsizetype WidthPostCode = 5;
    static constexpr qsizetype OffTown = 67;    static constexpr qsizetype WidthTown = 30;
    static constexpr qsizetype OffRemarks = 97; static constexpr qsizetype WidthRemarks = 40;
    static constexpr qsizetype OffFirstName = 137; static constexpr qsizetype WidthFirstName = 30;
    static constexpr qsizetype OffLastName = 167;  static constexpr qsizetype WidthLastName = 30;
    // 197..280: reserved text (20, 6, 6, 40, 6, 6 characters).
    static constexpr qsizetype OffPlanName = 281; static constexpr qsizetype WidthPlanName = 40;
    // 321..449: reserved text (30, 30, 16, 16, 37 characters).
    static constexpr qsizetype OffDate = 450;   static constexpr qsizetype WidthDate = 10;
    static constexpr qsizetype OffStatus = 460;          // 1 byte, bit 7 = measured
    static constexpr qsizetype OffDevice = 461;          // 1 byte, device identifier code
    static constexpr qsizetype OffReserved462 = 462;     // 16 bits
    static constexpr qsizetype OffFrequencyUnit = 464;   // 1 byte, unit code (13)
    static constexpr qsizetype OffFrequencyUnit2 = 465;  // 1 byte, unit code (13), not read
    static constexpr qsizetype OffStoredLevelUnit = 466; // 1 byte, unit the meter stores in
    static constexpr qsizetype OffOrderedLevelUnit = 467; // 1 byte, unit chosen for the order
    static constexpr qsizetype OffMode = 468;            // 1 byte, measurement mode
    static constexpr qsizetype OffReserved469 = 469;     // 1 byte
    static constexpr qsizetype OffFirstFrequency = 470;  // u16 frequency code
    static constexpr qsizetype OffLastFrequency = 472;   // u16 frequency code
    static constexpr qsizetype OffRaster = 474;          // u16, in frequency code steps
    static constexpr qsizetype OffValueCount = 476;      // u32, number of value records N
    static constexpr qsizetype OffReserved480 = 480;     // 32 bits
    static constexpr qsizetype OffReserved484 = 484;     // 32 bits
    static constexpr qsizetype OffReservedTail = 488;    // 24 characters
    static constexpr qsizetype WidthReservedTail = 24;

    // The default header: byte 0 = 1, byte 1 = 64, bytes 2..459 blanks,
    // bytes 460..487 zero, bytes 488..511 blanks.
    static constexpr std::uint8_t kVersion = 1;
    static constexpr std::uint8_t kTag = 64;
    static constexpr qsizetype OffFirstZero = OffStatus;     // 460
    static constexpr qsizetype OffLastZero = OffReservedTail - 1; // 487

    // The text fields a caller fills or shows.
    enum class Text { Name, Street, HouseNo, FlatNo, PostCode, Town, Remarks, FirstName, LastName, PlanName, Date };
    struct Span
    {
        qsizetype offset;
        qsizetype width;
    };
    static Span span(Text field);

    // The default header (as MFFM::ResetMeasHeader gives it).
    TMeasHeader();
    // A header from exactly Size bytes; nothing for any other length.
    static std::optional<TMeasHeader> fromBytes(const QByteArray &bytes);
    const QByteArray &bytes() const { return m_bytes; }

    // Text up to the field's width or its first zero byte (trailing blanks kept).
    QString text(Text field) const;
    // The same text without the blanks that fill the field: what a screen
    // shows. The file's bytes and the protocol's cells keep the fill.
    QString shownText(Text field) const;
    // Cut to the field's width, filled up with blanks.
    void setText(Text field, const QString &value);

    std::uint8_t version() const;
    void setVersion(std::uint8_t v);
    std::uint8_t tag() const;
    std::uint8_t statusBits() const;
    void setStatusBits(std::uint8_t bits);
    bool isMeasured() const; // bit 7 of the status byte
    std::uint8_t deviceCode() const;
    void setDeviceCode(std::uint8_t code);
    std::uint8_t frequencyUnit() const;
    void setFrequencyUnit(std::uint8_t code);
    std::uint8_t frequencyUnit2() const;
    void setFrequencyUnit2(std::uint8_t code);
    std::uint8_t storedLevelUnit() const;
    void setStoredLevelUnit(std::uint8_t code);
    std::uint8_t orderedLevelUnit() const;
    void setOrderedLevelUnit(std::uint8_t code);
    std::uint8_t mode() const;
    void setMode(std::uint8_t mode);
    std::uint16_t firstFrequency() const;
    void setFirstFrequency(std::uint16_t code);
    std::uint16_t lastFrequency() const;
    void setLastFrequency(std::uint16_t code);
    std::uint16_t raster() const;
    void setRaster(std::uint16_t steps);
    std::uint32_t valueCount() const;
    void setValueCount(std::uint32_t n);

    bool operator==(const TMeasHeader &other) const { return m_bytes == other.m_bytes; }

private:
    explicit TMeasHeader(const QByteArray &bytes) : m_bytes(bytes) {}
    static const QByteArray &blankBytes();
    QByteArray m_bytes;
};
