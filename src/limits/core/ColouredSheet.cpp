/*
 * Collects cells, row fills and column widths in memory and writes them out as one BIFF3 worksheet
 * stream. cell() indexes every cell by row and column, so a second write to the same place
 * replaces the first. bytes() gives each distinct fill colour a palette entry and a cell format,
 * then writes the records in this order: BOF, font, palette, formats, column widths, dimensions,
 * cells sorted by row and column, and EOF. save() passes the finished bytes to SafeFile in a
 * single write.
 */
#include "limits/core/ColouredSheet.h"

#include "common/LeBytes.h"
#include "common/SafeFile.h"
#include "common/Win1252.h"

#include <QMap>

#include <algorithm>
#include <cstring>

namespace {

// BIFF3 record identifiers.
constexpr std::uint16_t kBof = 0x0209;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kFont = 0x0231;
constexpr std::uint16_t kPalette = 0x0092;
constexpr std::uint16_t kXf = 0x0243;
constexpr std::uint16_t kColWidth = 0x0024;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kNumber = 0x0203;

// The palette's first free index: user colours follow the eight fixed ones.
constexpr int kFirstPaletteIndex = 8;
// A BIFF3 palette holds 16 colours of the user's own.
constexpr int kMostFills = 16;

// Each record is a 4-byte head, identifier and body length as little-endian words, followed by the
// body; the length is cut to 16 bits, so a body must stay below 65536 bytes.
void record(QByteArray &out, std::uint16_t id, const QByteArray &body)
{
    QByteArray head(4, '\0');
    LeBytes::putU16(head, 0, id);
    LeBytes::putU16(head, 2, std::uint16_t(body.size()));
    out += head;
    out += body;
}

QByteArray words(std::initializer_list<std::uint16_t> values)
{
    // Each value becomes two little-endian bytes; for example, {0x0209} gives the bytes 09 02.
    QByteArray b(qsizetype(values.size()) * 2, '\0');
    qsizetype at = 0;
    for (const std::uint16_t v : values) {
        LeBytes::putU16(b, at, v);
        at += 2;
    }
    return b;
}

// A cell format: the default font and format, left-aligned, and with
// `fill` (a palette index) a solid background.
QByteArray xf(std::optional<int> fill)
{
    // Zero bytes elsewhere select font 0 and number format 0.
    QByteArray b(12, '\0');
    // Used attributes: alignment (0x04) and background (0x10), bits 2..7.
    b[3] = char((0x04 | 0x10) << 2);
    LeBytes::putU16(b, 4, 0x0001); // left aligned, parent style 0
    if (fill) {
        // Solid pattern (1), pattern colour = the fill, background the
        // automatic colour (9).
        LeBytes::putU16(b, 6, std::uint16_t(1 | (*fill << 6) | (9 << 11)));
    }
    return b;
}

} // namespace

ColouredSheet::Cell &ColouredSheet::cell(int col, int row)
{
    // The sheet's extent grows to cover every cell ever addressed, including those later
    // overwritten.
    m_rows = std::max(m_rows, row + 1);
    m_cols = std::max(m_cols, col + 1);
    // Row in the high bits, column in the low 16 bits; for example, row 2, column 3 gives 0x20003.
    const qint64 key = (qint64(row) << 16) | col;
    const auto it = m_index.constFind(key);
    if (it != m_index.cend()) {
        return m_cells[*it];
    }
    // A new cell is appended. The returned reference stays valid only until the next new cell is
    // added.
    m_index.insert(key, m_cells.size());
    m_cells.append(Cell{col, row, QString(), std::nullopt});
    return m_cells.last();
}

void ColouredSheet::setText(int col, int row, const QString &text)
{
    Cell &c = cell(col, row);
    c.text = text;
    // Setting text drops any number, so the last call decides whether the cell is written as a
    // label or a number.
    c.number.reset();
}

void ColouredSheet::setNumber(int col, int row, double value)
{
    Cell &c = cell(col, row);
    c.text.clear();
    c.number = value;
}

void ColouredSheet::setRowFill(int row, std::uint32_t rgb)
{
    // Only the low 24 bits are kept. A later fill for the same row replaces the earlier one.
    m_fills.insert(row, rgb & 0xFFFFFF);
    m_rows = std::max(m_rows, row + 1);
}

void ColouredSheet::setColumnWidth(int col, int characters)
{
    // Kept within 1..255 characters; for example, 0 becomes 1 and 300 becomes 255.
    m_widths.insert(col, std::clamp(characters, 1, 255));
    m_cols = std::max(m_cols, col + 1);
}

QByteArray ColouredSheet::bytes() const
{
    // The colours in the order first met: a palette entry and a format each.
    QVector<std::uint32_t> colours;
    QHash<int, int> formatOfRow;
    QVector<int> rowsFilled = m_fills.keys();
    // Sorted so that palette entries follow the filled rows from the top down, which makes the
    // output the same on every run.
    std::sort(rowsFilled.begin(), rowsFilled.end());
    for (const int row : std::as_const(rowsFilled)) {
        const std::uint32_t rgb = m_fills.value(row);
        qsizetype i = colours.indexOf(rgb);
        // Rows of the same colour share one entry. A 17th distinct colour gets none, and its rows
        // fall back to the plain format 0.
        if (i < 0 && colours.size() < kMostFills) {
            colours.append(rgb);
            i = colours.size() - 1;
        }
        if (i >= 0) {
            // Format i + 1 uses palette index 8 + i, as written in the format loop below.
            formatOfRow.insert(row, int(i) + 1); // format 0 is the plain one
        }
    }

    QByteArray out;
    // Version word 0, type 0x0010 for a worksheet, build word 0.
    record(out, kBof, words({0x0000, 0x0010, 0x0000}));
    // Height 200 in twentieths of a point (10 pt), no attributes, colour 0x7FFF, then the name
    // with its length byte.
    QByteArray font = words({200, 0x0000, 0x7FFF});
    font += char(5);
    font += "Arial";
    record(out, kFont, font);
    if (!colours.isEmpty()) {
        // A count word, then four bytes per colour: red, green, blue and a zero.
        QByteArray palette = words({std::uint16_t(colours.size())});
        for (const std::uint32_t rgb : std::as_const(colours)) {
            palette += char((rgb >> 16) & 0xFF);
            palette += char((rgb >> 8) & 0xFF);
            palette += char(rgb & 0xFF);
            palette += char(0);
        }
        record(out, kPalette, palette);
    }
    // The plain format is written first so that it is format 0; the fill formats follow in palette
    // order.
    record(out, kXf, xf(std::nullopt));
    for (qsizetype i = 0; i < colours.size(); ++i) {
        record(out, kXf, xf(kFirstPaletteIndex + int(i)));
    }
    // Copied into a QMap so the width records come out in column order.
    QMap<int, int> widths;
    for (auto it = m_widths.cbegin(); it != m_widths.cend(); ++it) {
        widths.insert(it.key(), it.value());
    }
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        QByteArray w(4, '\0');
        // The first and last column of the record are the same column, held in one byte each.
        w[0] = char(it.key());
        w[1] = char(it.key());
        // Width in 1/256 of a character: 20 characters gives 5120.
        LeBytes::putU16(w, 2, std::uint16_t(it.value() * 256));
        record(out, kColWidth, w);
    }
    // First row, row count, first column, column count and a reserved word; the counts are one
    // past the last used row and column.
    record(out, kDimensions, words({0, std::uint16_t(m_rows), 0, std::uint16_t(m_cols), 0}));

    QVector<Cell> cells = m_cells;
    // Filled rows show their fill in their empty cells too.
    for (const int row : std::as_const(rowsFilled)) {
        // Only rows that got a format are padded with blank cells, and only where no cell exists
        // yet.
        for (int col = 0; col < m_cols && formatOfRow.contains(row); ++col) {
            if (!m_index.contains((qint64(row) << 16) | col)) {
                cells.append(Cell{col, row, QString(), std::nullopt});
            }
        }
    }
    // Row-major order, as the cell records expect.
    std::sort(cells.begin(), cells.end(),
              [](const Cell &a, const Cell &b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    for (const Cell &c : std::as_const(cells)) {
        const std::uint16_t format = std::uint16_t(formatOfRow.value(c.row, 0));
        if (c.number) {
            QByteArray body = words({std::uint16_t(c.row), std::uint16_t(c.col), format});
            QByteArray value(8, '\0');
            double v = *c.number;
            std::uint64_t bits = 0;
            // The bit pattern is written low byte first, so the file is little-endian on any host.
            std::memcpy(&bits, &v, sizeof bits);
            for (int i = 0; i < 8; ++i) {
                value[i] = char((bits >> (8 * i)) & 0xFF);
            }
            record(out, kNumber, body + value);
        } else {
            QByteArray text;
            // The text is cut to kMaxText characters before encoding; the length word is the
            // encoded byte count.
            Win1252::appendEncoded(text, c.text.left(kMaxText));
            record(out, kLabel, words({std::uint16_t(c.row), std::uint16_t(c.col), format, std::uint16_t(text.size())}) + text);
        }
    }
    // The stream ends with an EOF record with an empty body.
    record(out, kEof, QByteArray());
    return out;
}

Status ColouredSheet::save(const QString &path) const
{
    if (!SafeFile::write(path, bytes())) {
        return Failure::make(Failure::Kind::NotWritable, path,
                             QStringLiteral("Datei ") + path + QStringLiteral(" konnte nicht angelegt werden"));
    }
    return success();
}
