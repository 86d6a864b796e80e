/*
 * Builds a spreadsheet worksheet in memory and writes it out in one piece. TXLSfile keeps a
 * TDispatcher whose record list, after Clear, starts with a BOF and a DIMENSIONS record; AddCell
 * and AddStrCell append cell records after them. Bytes points the dispatcher at an in-memory
 * buffer, where each record is framed by its identifier and a length patched in after its body,
 * and the end record follows the last one; save hands the finished bytes to SafeFile. TMyWriter
 * notes short writes instead of stopping, so a failure anywhere shows up once, through Ok at the
 * end.
 */
#include "protocols/core/XLSfile.h"

#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/SafeFile.h"
#include "common/TextGrid.h"
#include "common/Win1252.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QBuffer>

#include <algorithm>

// --- TMyWriter ---------------------------------------------------------------

void TMyWriter::put(const char *data, qsizetype size)
{
    // A missing stream counts as a failure too; the flag stays set until ResetFailed, so later
    // writes still run but cannot clear it.
    if (!m_stream || m_stream->write(data, size) != size) {
        m_failed = true;
    }
}

void TMyWriter::WriteByte(std::uint8_t value)
{
    const char b = static_cast<char>(value);
    put(&b, 1);
}

void TMyWriter::WriteWord(std::uint16_t value)
{
    // Low byte first: 0x0809 becomes the bytes 09 08.
    const char w[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    put(w, 2);
}

void TMyWriter::WriteStr(const char *data, qsizetype size)
{
    // A size of zero or less writes nothing and leaves the failure flag as it is.
    if (size > 0) {
        put(data, size);
    }
}

// --- records -----------------------------------------------------------------

void TBOF::Write(TMyWriter &writer)
{
    // The body is three words, so the length patched in for BOF is 6.
    writer.WriteWord(0x0000); // version
    writer.WriteWord(0x0010); // worksheet
    writer.WriteWord(0x0000);
}

void TDimension::Write(TMyWriter &writer)
{
    // Four words give a body length of 8; rows come before columns.
    writer.WriteWord(FirstRow);
    writer.WriteWord(LastRow);
    writer.WriteWord(FirstCol);
    writer.WriteWord(LastCol);
}

void TCell::SetAttributes(TCellAttributes attributes)
{
    // Byte 0: hidden, locked. Byte 1 (font, number format) stays 0.
    // Byte 2: shading, borders, horizontal alignment (1 left, 2 centred, 3 right, 4 fill).
    struct Bit
    {
        TCellAttribute member;
        int byte;
        std::uint8_t add;
    };
    static constexpr Bit kBits[] = {
        {caHidden, 0, 0x80},       {caLocked, 0, 0x40},       {caShaded, 2, 0x80},
        {caBottomBorder, 2, 0x40}, {caTopBorder, 2, 0x20},    {caRightBorder, 2, 0x10},
        {caLeftBorder, 2, 0x08},   {caAlignFill, 2, 0x04},
    };
    // All three bytes are cleared first, so a call replaces earlier attributes instead of adding
    // to them.
    Attribute[0] = Attribute[1] = Attribute[2] = 0;
    for (const Bit &bit : kBits) {
        if (attributes.testFlag(bit.member)) {
            // Each table entry is a distinct bit within its byte, so adding sets that bit;
            // caShaded with caLeftBorder gives byte 2 = 0x80 + 0x08 = 0x88.
            Attribute[bit.byte] += bit.add;
        }
    }
    // Left, centred and right exclude each other; the first one present wins.
    if (attributes.testFlag(caAlignLeft)) {
        // Alignment is a value from 1 to 3 in the low bits of byte 2, not a separate flag;
        // caAlignLeft with caBottomBorder gives 0x40 + 1 = 0x41.
        Attribute[2] += 1;
    } else if (attributes.testFlag(caAlignCenter)) {
        Attribute[2] += 2;
    } else if (attributes.testFlag(caAlignRight)) {
        Attribute[2] += 3;
    }
}

void TCell::Write(TMyWriter &writer)
{
    // The body holds the row before the column, the reverse of the AddCell arguments.
    writer.WriteWord(Row);
    writer.WriteWord(Col);
    writer.WriteByte(Attribute[0]);
    writer.WriteByte(Attribute[1]);
    writer.WriteByte(Attribute[2]);
}

void TStrCell::Write(TMyWriter &writer)
{
    TCell::Write(writer);
    // The count must fit in one byte, so a 300-byte value writes the length byte 0xFF and its
    // first 255 bytes; the body is 7 + 1 + n bytes.
    const qsizetype n = std::min(Value.size(), kMaxTextBytes);
    writer.WriteByte(static_cast<std::uint8_t>(n));
    writer.WriteStr(Value.constData(), n);
}

// --- TDispatcher -------------------------------------------------------------

void TDispatcher::Clear()
{
    // Pointers handed out by Add, such as TXLSfile's kept BOF and DIMENSIONS pointers, no longer
    // point to live records after this.
    m_records.clear();
    m_readRecords.clear();
}

void TDispatcher::SetStream(QIODevice *stream)
{
    m_stream = stream;
    // Dispatcher and writer share one stream, so the seeks in Write move the same position the
    // writer writes at.
    m_reader.SetStream(stream);
    m_writer.SetStream(stream);
}

TData *TDispatcher::Add(std::unique_ptr<TData> record)
{
    m_records.push_back(std::move(record));
    return m_records.back().get();
}

bool TDispatcher::Write()
{
    if (!m_stream) {
        return false;
    }
    m_writer.ResetFailed();
    bool ok = true;
    for (const std::unique_ptr<TData> &record : m_records) {
        m_writer.WriteWord(record->Id);
        // The position after the identifier is where the placeholder length goes; the body starts
        // two bytes later.
        const qint64 lengthAt = m_stream->pos();
        m_writer.WriteWord(0);
        const qint64 bodyAt = m_stream->pos();
        record->Write(m_writer);
        const qint64 endAt = m_stream->pos();
        // ok collects every seek result, so one failed seek marks the whole write as failed
        // without stopping the loop.
        ok = m_stream->seek(lengthAt) && ok;
        // The length is the bytes the body wrote; a TStrCell with 5 bytes of text gives 7 + 1 + 5
        // = 13.
        m_writer.WriteWord(static_cast<std::uint16_t>(endAt - bodyAt));
        ok = m_stream->seek(endAt) && ok;
    }
    // The end record has no body, so its length is written directly as 0.
    m_writer.WriteWord(EndOfFile);
    m_writer.WriteWord(0);
    return ok && m_writer.Ok();
}

// --- TXLSfile ----------------------------------------------------------------

TXLSfile::TXLSfile(QObject *parent)
    : QObject(parent)
{
    Clear();
}

TXLSfile::~TXLSfile() = default;

void TXLSfile::Clear()
{
    m_dispatcher.Clear();
    // The casts hold because Add returns the pointer it was given; the kept pointers stay valid
    // until the next Clear.
    m_bof = static_cast<TBOF *>(m_dispatcher.Add(std::make_unique<TBOF>()));
    m_dimension = static_cast<TDimension *>(m_dispatcher.Add(std::make_unique<TDimension>()));
}

TCell *TXLSfile::AddCell(std::uint16_t col, std::uint16_t row, TCellClass cellClass,
                         TCellAttributes attributes)
{
    std::unique_ptr<TCell> cell = cellClass();
    // The 1-based arguments become 0-based; column 1, row 1 is stored as 0, 0.
    cell->Col = static_cast<std::uint16_t>(col - 1);
    cell->Row = static_cast<std::uint16_t>(row - 1);
    cell->SetAttributes(attributes);
    return static_cast<TCell *>(m_dispatcher.Add(std::move(cell)));
}

TStrCell *TXLSfile::AddStrCell(std::uint16_t col, std::uint16_t row, const QString &text,
                               TCellAttributes attributes)
{
    // The cast holds because TStrCell::Create makes a TStrCell.
    auto *cell = static_cast<TStrCell *>(AddCell(col, row, &TStrCell::Create, attributes));
    // Encoded here, so the 255-byte limit in TStrCell::Write counts bytes rather than characters.
    cell->Value = Win1252::encode(text);
    return cell;
}

QByteArray TXLSfile::Bytes()
{
    QByteArray bytes;
    // Header words plus a typical short text per cell, so the buffer seldom grows.
    bytes.reserve(m_dispatcher.Count() * 24 + 4);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    m_dispatcher.SetStream(&buffer);
    const bool ok = m_dispatcher.Write();
    // The stream is detached again, so the dispatcher keeps no pointer to the buffer, which ends
    // with this method.
    m_dispatcher.SetStream(nullptr);
    buffer.close();
    // A successful write always holds at least the BOF and end records, so an empty result means
    // failure, and save treats it that way.
    return ok ? bytes : QByteArray();
}

Status TXLSfile::save()
{
    const QByteArray bytes = Bytes();
    // The whole file goes out at once: a file that cannot be created or a
    // disk that runs full leaves the old file (or none) under the name.
    if (bytes.isEmpty() || !SafeFile::write(m_fileName, bytes)) {
        return Failure::make(Failure::Kind::NotWritable, m_fileName, MFFM::NotCreatedMessage(m_fileName));
    }
    return success();
}

// --- saving a grid -----------------------------------------------------------

Status WriteGridAsXls(const TextGrid &grid, const QString &path, TXLSfile &xls)
{
    xls.Clear();
    const int rows = grid.rowCount();
    const int cols = grid.colCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // The loop indices are 0-based, so one is added because AddStrCell subtracts one.
            xls.AddStrCell(static_cast<std::uint16_t>(c + 1), static_cast<std::uint16_t>(r + 1),
                           grid.cell(c, r), caAlignLeft);
        }
    }
    xls.SetFileName(path);
    return xls.save();
}
