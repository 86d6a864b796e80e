/*
 * Reads, splits, measures and writes the grid text files whose cells are separated by "*".
 * readText takes the bytes in capped pieces, and read measures their shape before parse builds any
 * rows. fill then hands those rows to a TextGrid, and load chains read and fill. save formats the
 * grid in Windows-1252 with CR LF and writes it through SafeFile. Each reader asks decoderFor once
 * per file, and the chosen decoder is then used for every field or line.
 */
#include "common/GridTextFile.h"

#include "common/FileDialog.h"
#include "common/SafeFile.h"
#include "common/TextGrid.h"
#include "common/Win1252.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace GridTextFile {

namespace {

using Decoder = QString (*)(const char *, qsizetype);

// Gives QString::fromUtf8 the plain Decoder signature, so that one function pointer can hold
// either decoder.
QString fromUtf8(const char *data, qsizetype size)
{
    return QString::fromUtf8(data, size);
}

// The decoder for the whole file, and where its text starts (behind a UTF-8
// byte order mark).
Decoder decoderFor(const QByteArray &content, qsizetype *start)
{
    *start = 0;
    // A file that Win1252::isUtf8Text rejects is decoded as Windows-1252 from byte 0, so a byte
    // order mark is skipped only for UTF-8 text.
    if (!Win1252::isUtf8Text(content)) {
        return &Win1252::decode;
    }
    // Skipping the three mark bytes keeps U+FEFF out of the first field of the first line.
    if (content.startsWith("\xEF\xBB\xBF")) {
        *start = 3;
    }
    return &fromUtf8;
}

// Calls line(begin, end) for every line of content[start..].
template<typename LineFn>
void forEachLine(const QByteArray &content, qsizetype start, LineFn line)
{
    const char *data = content.constData();
    const qsizetype n = content.size();
    qsizetype i = start;
    // Traced on "a\r\nb\rc\n": the lines are [0,1), [3,4) and [5,6). "\n\n" gives two empty lines,
    // and an empty input gives none.
    while (i < n) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            line(start, i);
            // CR LF is taken as one line end; without this step a CR LF file would get an empty
            // line after every line.
            if (c == '\r' && i + 1 < n && data[i + 1] == '\n') {
                ++i;
            }
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    // Handles a last line with no line end; after a trailing line end, start equals n and no line
    // is added.
    if (start < n) {
        line(start, n);
    }
}

} // namespace

QVector<QStringList> parse(const QByteArray &content)
{
    qsizetype start = 0;
    const Decoder decode = decoderFor(content, &start);
    const char *data = content.constData();
    QVector<QStringList> lines;
    // This is only an estimate: lines ended by a lone CR are not counted, and the vector grows
    // past it as needed.
    lines.reserve(content.count('\n') + 1);
    forEachLine(content, start, [&](qsizetype begin, qsizetype end) {
        QStringList fields;
        fields.reserve(1 + std::count(data + begin, data + end, '*'));
        qsizetype fieldStart = begin;
        for (qsizetype k = begin; k < end; ++k) {
            if (data[k] == '*') {
                // The split is done on bytes before decoding. This works for both encodings
                // because byte 0x2A is "*" in Windows-1252 and never occurs inside a UTF-8
                // multi-byte sequence.
                fields << decode(data + fieldStart, k - fieldStart);
                fieldStart = k + 1;
            }
        }
        // The field after the last "*" is always added, so "a*" gives ["a", ""] and an empty line
        // gives [""].
        fields << decode(data + fieldStart, end - fieldStart);
        lines << fields;
    });
    return lines;
}

QStringList lines(const QByteArray &content)
{
    qsizetype start = 0;
    const Decoder decode = decoderFor(content, &start);
    QStringList out;
    forEachLine(content, start, [&](qsizetype begin, qsizetype end) {
        out << decode(content.constData() + begin, end - begin);
    });
    return out;
}

Shape measure(const QByteArray &content)
{
    qsizetype start = 0;
    // Called only for the start offset behind a byte order mark; the decoder it returns is not
    // needed for counting.
    decoderFor(content, &start);
    Shape shape;
    const char *data = content.constData();
    forEachLine(content, start, [&](qsizetype begin, qsizetype end) {
        ++shape.rows;
        // A line has one more field than it has "*" bytes, so "a*b*c" counts 3. An empty file
        // gives 0 rows and 0 columns.
        shape.columns = std::max(shape.columns, 1 + qsizetype(std::count(data + begin, data + end, '*')));
    });
    return shape;
}

QByteArray format(const TextGrid &grid)
{
    QByteArray out;
    const int cols = grid.colCount();
    // The reservation guesses 8 bytes per cell plus CR LF per row; it is only a hint.
    out.reserve(qsizetype(grid.rowCount()) * (cols * 8 + 2));
    for (int r = 0; r < grid.rowCount(); ++r) {
        const QStringList &cells = grid.storedCells(r);
        for (int c = 0; c < cols; ++c) {
            if (c > 0) {
                out += '*';
            }
            // Rows with fewer stored cells still get every separator, so with 3 columns and cells
            // ["x"] the line is "x**".
            if (c < cells.size()) {
                Win1252::appendEncoded(out, cells[c]);
            }
        }
        // CR LF also ends the last row; parse adds no line for that end, so the row count survives
        // a save and a reload.
        out += "\r\n";
    }
    return out;
}

Outcome<QByteArray> readText(const QString &path)
{
    const auto refused = [&](Failure::Kind kind) {
        return Failure::make(kind, path, FileDialog::notLoadedMessage(path));
    };
    QFile f(path);
    // exists() tells a file that is there but cannot be opened (Unreadable) from one that is
    // absent (Missing).
    if (!f.open(QIODevice::ReadOnly)) {
        return refused(f.exists() ? Failure::Kind::Unreadable : Failure::Kind::Missing);
    }
    // This early check covers files whose size is known; the loop enforces the same limit on
    // devices that report no size.
    if (f.size() > kMaxBytes) {
        return refused(Failure::Kind::Malformed);
    }
    constexpr qint64 piece = qint64(1) << 20;
    QByteArray content;
    content.reserve(qsizetype(std::min(f.size(), kMaxBytes)));
    for (;;) {
        const qsizetype at = content.size();
        // One byte beyond the limit tells a device that keeps giving from a
        // file that ends there.
        const qint64 want = std::min(piece, kMaxBytes + 1 - at);
        // The buffer is grown to take a whole piece and is shrunk back to what read() delivered.
        content.resize(at + qsizetype(want));
        const qint64 got = f.read(content.data() + at, want);
        if (got < 0) {
            return refused(Failure::Kind::Unreadable);
        }
        content.resize(at + qsizetype(got));
        // Only the newly read bytes are searched for a zero byte, so each byte is scanned once.
        if (std::memchr(content.constData() + at, 0, size_t(got)) != nullptr || content.size() > kMaxBytes) {
            return refused(Failure::Kind::Malformed);
        }
        // For a file of exactly kMaxBytes (64 pieces of 1 MiB), the 65th round asks for 1 byte,
        // gets 0 and ends here.
        if (got == 0) {
            break;
        }
    }
    return content;
}

Outcome<Content> read(const QString &path)
{
    const Outcome<QByteArray> read = readText(path);
    if (!read) {
        return read.failure();
    }
    const QByteArray &content = *read;
    // Refused before anything is built: a small file of many lines and one
    // wide one would otherwise make a grid far larger than the file.
    const Shape shape = measure(content);
    // The int cast below relies on this check, since the columns are then at most kMaxColumns.
    if (shape.rows > kMaxRows || shape.columns > kMaxColumns) {
        return Failure::make(Failure::Kind::Malformed, path, FileDialog::notLoadedMessage(path));
    }
    return Content{parse(content), int(shape.columns)};
}

void fill(Content content, TextGrid &grid)
{
    // The column count is at least fixedCols() + 1, so an empty file with 1 fixed column still
    // gets a 2-column grid.
    const int cols = std::max(grid.fixedCols() + 1, content.columns);
    grid.assign(std::move(content.rows), cols);
}

bool load(const QString &path, TextGrid &grid)
{
    Outcome<Content> content = read(path);
    // The grid is untouched on failure because fill is never reached.
    if (!content) {
        return false;
    }
    fill(std::move(*content), grid);
    return true;
}

bool save(const QString &path, const TextGrid &grid)
{
    return SafeFile::write(path, format(grid));
}

} // namespace GridTextFile
