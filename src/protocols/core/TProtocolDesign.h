#pragma once

#include "common/TFontRecord.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

class TStringAlignGrid;

// One 128-byte record of a protocol design file (.dpd). The first record of a
// file describes the grid (counts, default sizes, grid font, channel plan
// name); every further one a cell with a non-empty text (column, row, its
// column's width, its row's height, its font, the text).
struct TProtocolDesignRecord
{
    static constexpr qsizetype Size = 128;

    // Byte layout; integers little-endian signed 32-bit, strings a length byte
    // and Windows-1252 characters; every other byte zero.
    static constexpr qsizetype OffCol = 0;        // column count / column
    static constexpr qsizetype OffRow = 4;        // row count / row
    static constexpr qsizetype OffWidth = 8;      // default width / column width
    static constexpr qsizetype OffHeight = 12;    // default height / row height
    static constexpr qsizetype OffFontName = 16;  // length byte + up to 40 characters
    static constexpr qsizetype WidthFontName = 40;
    static constexpr qsizetype OffFontSize = 60;  // points
    static constexpr qsizetype OffFontStyle = 64; // 1 byte, TFontRecord style bits
    static constexpr qsizetype OffFontHeight = 68; // pixels
    static constexpr qsizetype OffFontColour = 72; // 0x00BBGGRR
    static constexpr qsizetype OffVariable = 76;  // 1 byte: 1 when the text begins with "@"
    static constexpr qsizetype OffText = 77;      // length byte + up to 50 characters
    static constexpr qsizetype WidthText = 50;

    std::int32_t col = 0;
    std::int32_t row = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    QString fontName;
    std::int32_t fontSize = 0;
    std::uint8_t fontStyle = 0;
    std::int32_t fontHeight = 0;
    std::uint32_t fontColour = 0;
    std::uint8_t variable = 0;
    QString text; // plan name in the header record, cell text otherwise

    // Font fields from a font record (name cut to 40 characters).
    void setFont(const TFontRecord &font);
    // The font the fields describe: the size decides, the height only when the
    // size is 0; sizes are kept within the font limits; system colours read
    // as black.
    TFontRecord font() const;

    // Exactly Size bytes; texts cut to their fields.
    QByteArray toBytes() const;
    // From up to Size bytes (missing bytes read as zero); a length byte larger
    // than its field is cut to the field.
    static TProtocolDesignRecord fromBytes(const QByteArray &bytes);

    bool operator==(const TProtocolDesignRecord &) const = default;
};

// A protocol design: its records in file order, header record first.
class TProtocolDesign
{
public:
    // Grid counts a design file may give.
    static constexpr int kMinCount = 1;
    static constexpr int kMaxCount = 65535;
    // Cells a design may span (the largest grid the design page makes).
    static constexpr qint64 kMaxCells = 4'000'000;
    static constexpr const char *kExtension = ".dpd";
    static constexpr const char *kFilter = "Design Messprotolldatei(*.dpd)|*.dpd";

    QVector<TProtocolDesignRecord> records;

    bool isEmpty() const { return records.isEmpty(); }
    const TProtocolDesignRecord *header() const { return records.isEmpty() ? nullptr : &records.first(); }
    // The cell records (all records after the header).
    qsizetype cellCount() const { return records.isEmpty() ? 0 : records.size() - 1; }
    const TProtocolDesignRecord &cellRecord(qsizetype i) const { return records[i + 1]; }

    // The design of a grid: the header from the grid and the plan name, then
    // one record per non-empty cell, row by row, column by column.
    static TProtocolDesign fromGrid(const TStringAlignGrid &grid, const QString &planName);
    QByteArray toBytes() const;

    // The records of a file's bytes, in 128-byte blocks (a shorter last block
    // is completed with zero bytes). Nothing when the bytes cannot be a
    // design: no header record, counts outside kMinCount..kMaxCount or more
    // than kMaxCells cells.
    static std::optional<TProtocolDesign> fromBytes(const QByteArray &bytes);

    // Applies the design to a grid: every cell emptied (text and own font),
    // then counts, default sizes and grid font from the header, then each
    // cell's text, column width, row height and font. Cell records outside
    // the grid are skipped.
    void applyTo(TStringAlignGrid &grid) const;
};
