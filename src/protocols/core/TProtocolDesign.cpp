/*
 * Converts protocol designs between a grid, a list of records and the file format of 128 bytes per
 * record. fromGrid takes a header record from the grid and one record from each non-empty cell.
 * toBytes joins the fixed-size encoding of every record, and fromBytes splits bytes back into
 * records and refuses headers with impossible counts. applyTo rebuilds a grid from the records.
 * Integers go through little-endian helpers and strings through length-prefixed Windows-1252
 * fields, so every field keeps a fixed offset.
 */
#include "protocols/core/TProtocolDesign.h"

#include "common/LeBytes.h"
#include "common/TStringAlignGrid.h"
#include "common/Win1252.h"

#include <algorithm>

namespace {

using R = TProtocolDesignRecord;

std::int32_t i32(const QByteArray &buf, qsizetype off)
{
    return static_cast<std::int32_t>(LeBytes::u32(buf, off));
}

void putI32(QByteArray &buf, qsizetype off, std::int32_t v)
{
    LeBytes::putU32(buf, off, static_cast<std::uint32_t>(v));
}

// A length byte and at most `width` characters.
void putShortString(QByteArray &buf, qsizetype off, qsizetype width, const QString &text)
{
    // The cut comes after encoding, so the limit counts bytes; Windows-1252 has one byte per
    // character, so a 60-character text keeps its first 50.
    const QByteArray bytes = Win1252::encode(text).left(width);
    LeBytes::putU8(buf, off, static_cast<std::uint8_t>(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Bytes after the text stay as the zeroes the record buffer was created with.
        buf[off + 1 + i] = bytes[i];
    }
}

QString shortString(const QByteArray &buf, qsizetype off, qsizetype width)
{
    // A length byte larger than the field, for example 200 for the 50-character text field at
    // offset 77, is cut to 50, so decoding never reads past the field or the 128-byte buffer.
    const qsizetype n = std::min<qsizetype>(LeBytes::u8(buf, off), width);
    return Win1252::decode(buf.constData() + off + 1, n);
}

} // namespace

void TProtocolDesignRecord::setFont(const TFontRecord &font)
{
    fontName = font.name.left(WidthFontName);
    fontSize = font.size;
    // Style bits outside kStyleMask are not stored, since the style field is a single byte.
    fontStyle = font.style & TFontRecord::kStyleMask;
    // The stored height is derived from the size rather than copied from the font, so size and
    // height in a written record always agree.
    fontHeight = TFontRecord::heightForSize(font.size);
    // The top byte is cleared, so only the three colour bytes of the 0x00BBGGRR layout are stored.
    fontColour = font.colour & 0x00FFFFFFu;
}

TFontRecord TProtocolDesignRecord::font() const
{
    TFontRecord f;
    f.name = fontName;
    // A record whose size is 0 falls back to the pixel height, so a file that only gives the
    // height still yields a font.
    if (fontSize != 0) {
        f.setSize(fontSize);
    } else {
        f.setHeight(fontHeight);
    }
    f.style = fontStyle & TFontRecord::kStyleMask;
    f.colour = TFontRecord::plainColour(fontColour);
    return f;
}

QByteArray TProtocolDesignRecord::toBytes() const
{
    // The buffer is zero-filled first, so every byte that no field covers stays zero, as the
    // format requires.
    QByteArray buf(Size, '\0');
    putI32(buf, OffCol, col);
    putI32(buf, OffRow, row);
    putI32(buf, OffWidth, width);
    putI32(buf, OffHeight, height);
    putShortString(buf, OffFontName, WidthFontName, fontName);
    putI32(buf, OffFontSize, fontSize);
    LeBytes::putU8(buf, OffFontStyle, fontStyle);
    putI32(buf, OffFontHeight, fontHeight);
    LeBytes::putU32(buf, OffFontColour, fontColour);
    LeBytes::putU8(buf, OffVariable, variable);
    putShortString(buf, OffText, WidthText, text);
    return buf;
}

TProtocolDesignRecord TProtocolDesignRecord::fromBytes(const QByteArray &bytes)
{
    // Longer input is cut and shorter input padded to exactly Size bytes, so every offset read
    // below stays in range; a 100-byte last block gets 28 zero bytes.
    QByteArray buf = bytes.left(Size);
    buf.append(Size - buf.size(), '\0');
    TProtocolDesignRecord r;
    r.col = i32(buf, OffCol);
    r.row = i32(buf, OffRow);
    r.width = i32(buf, OffWidth);
    r.height = i32(buf, OffHeight);
    r.fontName = shortString(buf, OffFontName, WidthFontName);
    r.fontSize = i32(buf, OffFontSize);
    r.fontStyle = LeBytes::u8(buf, OffFontStyle);
    r.fontHeight = i32(buf, OffFontHeight);
    r.fontColour = LeBytes::u32(buf, OffFontColour);
    r.variable = LeBytes::u8(buf, OffVariable);
    r.text = shortString(buf, OffText, WidthText);
    return r;
}

TProtocolDesign TProtocolDesign::fromGrid(const TStringAlignGrid &grid, const QString &planName)
{
    TProtocolDesign design;
    R header;
    // The header reuses col, row, width and height for the grid's counts and default sizes.
    header.col = grid.colCount();
    header.row = grid.rowCount();
    header.width = grid.defaultColWidth();
    header.height = grid.defaultRowHeight();
    header.setFont(grid.gridFont());
    header.text = planName;
    design.records.append(header);
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int col = 0; col < grid.colCount(); ++col) {
            const QString text = grid.cell(col, row);
            // Empty cells get no record; on apply they stay empty because applyTo clears the grid
            // first.
            if (text.isEmpty()) {
                continue;
            }
            R cell;
            cell.col = col;
            cell.row = row;
            // Each cell record repeats its column's width and its row's height, so cells sharing a
            // column carry the same width.
            cell.width = grid.colWidth(col);
            cell.height = grid.rowHeight(row);
            cell.setFont(grid.shownFont(col, row));
            cell.variable = text.startsWith(QLatin1Char('@')) ? 1 : 0;
            cell.text = text;
            design.records.append(cell);
        }
    }
    return design;
}

QByteArray TProtocolDesign::toBytes() const
{
    QByteArray out;
    out.reserve(records.size() * R::Size);
    for (const R &r : records) {
        out.append(r.toBytes());
    }
    return out;
}

std::optional<TProtocolDesign> TProtocolDesign::fromBytes(const QByteArray &bytes)
{
    TProtocolDesign design;
    // Rounds up so a short last block gets a slot too: 300 bytes give 3 records.
    design.records.reserve((bytes.size() + R::Size - 1) / R::Size);
    for (qsizetype at = 0; at < bytes.size(); at += R::Size) {
        design.records.append(R::fromBytes(bytes.mid(at, R::Size)));
    }
    const R *h = design.header();
    // Empty input has no header. The product is taken in 64 bits because two counts of up to 65535
    // multiply past the int range; 2000 × 2000 = 4,000,000 passes, 2001 × 2000 does not.
    if (!h || h->col < kMinCount || h->col > kMaxCount || h->row < kMinCount || h->row > kMaxCount
        || qint64(h->col) * h->row > kMaxCells) {
        return std::nullopt;
    }
    return design;
}

void TProtocolDesign::applyTo(TStringAlignGrid &grid) const
{
    grid.beginUpdate();
    // Clearing first means cells the design has no record for end up empty.
    grid.clearAll();
    if (const R *h = header()) {
        // Counts are clamped here too, since a design built in memory has not passed the checks of
        // fromBytes.
        grid.setColCount(std::clamp<int>(h->col, kMinCount, kMaxCount));
        grid.setRowCount(std::clamp<int>(h->row, kMinCount, kMaxCount));
        grid.setDefaultColWidth(h->width);
        grid.setDefaultRowHeight(h->height);
        grid.setGridFont(h->font());
    }
    for (qsizetype i = 0; i < cellCount(); ++i) {
        const R &c = cellRecord(i);
        // The check uses the counts just set from the header, so a cell record beyond them is
        // dropped rather than enlarging the grid.
        if (c.col < 0 || c.col >= grid.colCount() || c.row < 0 || c.row >= grid.rowCount()) {
            continue;
        }
        grid.setCell(c.col, c.row, c.text);
        // Widths and heights are set once per cell, so when several records share a column or row,
        // the last one in file order decides.
        grid.setColWidth(c.col, c.width);
        grid.setRowHeight(c.row, c.height);
        grid.setCellFont(c.col, c.row, c.font());
    }
    grid.endUpdate();
}
