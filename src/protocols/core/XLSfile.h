#pragma once

#include "common/Outcome.h"

#include <QByteArray>
#include <QFlags>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;
class FileDialog;
class TextGrid;

// The spreadsheet file writer: collects cell records in memory and writes them
// as one worksheet in the binary record format of the spreadsheet application
// (BOF, DIMENSIONS, one LABEL per cell, EOF). Every record is
//   word identifier, word body length, body
// little-endian; the length is patched in after the body has been written.

// Base of the reader and the writer: the stream they work on (not owned).
class TMyFiler
{
public:
    virtual ~TMyFiler() = default;
    QIODevice *Stream() const { return m_stream; }
    void SetStream(QIODevice *stream) { m_stream = stream; }

protected:
    QIODevice *m_stream = nullptr;
};

// Nothing reads the files back; the reader only completes the record interface.
class TMyReader : public TMyFiler
{
};

class TMyWriter : public TMyFiler
{
public:
    void WriteByte(std::uint8_t value);
    // Low byte first.
    void WriteWord(std::uint16_t value);
    // The bytes as they are: no length, no terminator.
    void WriteStr(const char *data, qsizetype size);
    void WriteStr(const QByteArray &bytes) { WriteStr(bytes.constData(), bytes.size()); }

    // False once a write came up short since the last ResetFailed.
    bool Ok() const { return !m_failed; }
    void ResetFailed() { m_failed = false; }

private:
    void put(const char *data, qsizetype size);
    bool m_failed = false;
};

class TMyPersistent
{
public:
    virtual ~TMyPersistent() = default;
    // Emits the record body.
    virtual void Write(TMyWriter &writer) = 0;
    virtual void Read(TMyReader &reader) = 0;
};

// A record: its identifier; the body comes from Write.
class TData : public TMyPersistent
{
public:
    std::uint16_t Id = 0;
};

class TBOF : public TData
{
public:
    static constexpr std::uint16_t kId = 0x0809;
    TBOF() { Id = kId; }
    void Write(TMyWriter &writer) override;
    void Read(TMyReader &) override {}
};

// The used area of the sheet. The values are fixed, whatever the size of the grid.
class TDimension : public TData
{
public:
    static constexpr std::uint16_t kId = 0x0000;
    TDimension() { Id = kId; }
    void Write(TMyWriter &writer) override;
    void Read(TMyReader &) override {}

    std::uint16_t FirstRow = 0;
    std::uint16_t LastRow = 1000;
    std::uint16_t FirstCol = 0;
    std::uint16_t LastCol = 100;
};

// The members of a cell's attribute set, one bit per ordinal.
enum TCellAttribute : unsigned {
    caHidden = 1u << 0,
    caLocked = 1u << 1,
    caShaded = 1u << 2,
    caBottomBorder = 1u << 3,
    caTopBorder = 1u << 4,
    caRightBorder = 1u << 5,
    caLeftBorder = 1u << 6,
    caAlignLeft = 1u << 7,
    caAlignCenter = 1u << 8,
    caAlignRight = 1u << 9,
    caAlignFill = 1u << 10,
};
Q_DECLARE_FLAGS(TCellAttributes, TCellAttribute)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCellAttributes)

class TCell : public TData
{
public:
    void Write(TMyWriter &writer) override;
    void Read(TMyReader &) override {}
    // A new, empty record of the same class.
    virtual std::unique_ptr<TCell> NewInstance() const = 0;

    // Sets the three attribute bytes from the set (they start at zero).
    void SetAttributes(TCellAttributes attributes);

    std::uint8_t Attribute[3] = {0, 0, 0};
    std::uint16_t Col = 0; // 0-based
    std::uint16_t Row = 0; // 0-based
};

// The class of the cells AddCell creates: makes a new record of that class.
using TCellClass = std::unique_ptr<TCell> (*)();

class TStrCell : public TCell
{
public:
    static constexpr std::uint16_t kId = 0x0004;
    // The length field is one byte: longer texts are cut to their first bytes.
    static constexpr qsizetype kMaxTextBytes = 255;

    TStrCell() { Id = kId; }
    void Write(TMyWriter &writer) override;
    std::unique_ptr<TCell> NewInstance() const override { return Create(); }
    static std::unique_ptr<TCell> Create() { return std::make_unique<TStrCell>(); }

    QByteArray Value; // Windows-1252 bytes
};

// The ordered records and the writer that puts them on a stream.
class TDispatcher
{
public:
    explicit TDispatcher(std::uint16_t endOfFile = 0x000A) : EndOfFile(endOfFile) {}

    // Frees all records.
    void Clear();
    // Sets the stream of the dispatcher, its reader and its writer.
    void SetStream(QIODevice *stream);
    // Appends a record; the dispatcher owns it from now on.
    TData *Add(std::unique_ptr<TData> record);
    // Writes every record in list order, then the end record. The stream must
    // be seekable (the lengths are patched in). False when a write or a seek failed.
    bool Write();

    qsizetype Count() const { return qsizetype(m_records.size()); }
    const TData *At(qsizetype i) const { return m_records[size_t(i)].get(); }

    std::uint16_t EndOfFile;

private:
    std::vector<std::unique_ptr<TData>> m_records;
    // Records read back would go here; nothing fills it, Clear empties it.
    std::vector<std::unique_ptr<TData>> m_readRecords;
    TMyReader m_reader;
    TMyWriter m_writer;
    QIODevice *m_stream = nullptr;
};

class TXLSfile : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
public:
    explicit TXLSfile(QObject *parent = nullptr);
    ~TXLSfile() override;

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }

    // Drops every record; starts again with BOF and DIMENSIONS.
    void Clear();
    // Column and row are 1-based. Returns the new record (owned by the component).
    TCell *AddCell(std::uint16_t col, std::uint16_t row, TCellClass cellClass, TCellAttributes attributes);
    TStrCell *AddStrCell(std::uint16_t col, std::uint16_t row, const QString &text, TCellAttributes attributes);
    // Creates (or replaces) the file FileName with all records. The file is
    // replaced only when written whole; NotWritable: "Datei <path> konnte
    // nicht angelegt werden". The records stay for the next save.
    Status save();
    // The bytes save puts into the file.
    QByteArray Bytes();

    const TDispatcher &Dispatcher() const { return m_dispatcher; }

private:
    QString m_fileName;
    TDispatcher m_dispatcher;
    TBOF *m_bof = nullptr;
    TDimension *m_dimension = nullptr;
};

// The file kind of the spreadsheet files the program writes.
inline constexpr const char *kXlsFilter = "Excel-Datei(*.xls) | *.xls";
inline constexpr const char *kXlsExtension = ".xls";

// Fills `xls` from the grid (every cell, fixed ones included, row by row, as
// left-aligned text), names it `path` and saves it.
Status WriteGridAsXls(const TextGrid &grid, const QString &path, TXLSfile &xls);

