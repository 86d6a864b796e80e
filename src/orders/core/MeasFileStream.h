#pragma once

#include "orders/core/TMeasFile.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QString>
#include <QVector>

// THE way a measurement file is read, for every consumer: its header at once,
// its values in pieces of the caller's size, so that work over a file of any
// size holds a piece at a time. Only regular files are read (a link is
// followed to one; a folder, a device or a pipe is refused before anything
// is read, and opening never waits on a pipe), the header first, and the
// announced value count is held against the file's size before a value is
// read: never more than the header and the announced values present.
// Says nothing: failure() tells what went wrong, with its ESM message and
// the one kind every consumer gives it.
class MeasFileStream
{
public:
    MeasFileStream() = default;
    ~MeasFileStream();
    MeasFileStream(const MeasFileStream &) = delete;
    MeasFileStream &operator=(const MeasFileStream &) = delete;

    // Opens the file and reads its header. Fails when the file is not there
    // or is no regular file or cannot be opened, when it holds no value record
    // (ESM message 1), when its version is not 1 (message 0), and on read
    // errors (message 2).
    MFFM::ReadResult open(const QString &path);
    // Opens the file and reads its header only, for what shows a header: a
    // file of 512 bytes or more of any version. Any failure is a read failure
    // (ESM message 2) of the same kind as open's.
    MFFM::ReadResult openHeader(const QString &path);
    // The last failure of open or read (its kind, the file, the ESM message).
    Failure failure() const;

    const TMeasHeader &header() const { return m_header; }
    // The values to evaluate: the header's value count of the records present.
    qint64 valueCount() const { return m_count; }
    // The value records the file holds ((size − 512) / 8).
    qint64 recordsInFile() const { return m_present; }
    // The values not read yet.
    qint64 remaining() const { return m_count - m_read; }

    // The next values, at most `most` of them, into `out` (replacing what it
    // held). False on a read error.
    bool read(QVector<TMeasValue> &out, qsizetype most);
    // The next values appended to `out` in place, at most `most` of them.
    bool append(QVector<TMeasValue> &out, qint64 most);

    void close();

private:
    MFFM::ReadResult fail(MFFM::ReadResult result, Failure::Kind kind);
    MFFM::ReadResult start(const QString &path, qint64 *size);
    MFFM::ReadResult readHeader();
    bool readAt(char *into, qint64 size, qint64 offset);

    int m_fd = -1;
    QString m_path;
    MFFM::ReadResult m_failed = MFFM::ReadResult::Ok;
    Failure::Kind m_failureKind = Failure::Kind::Unreadable;
    TMeasHeader m_header;
    qint64 m_present = 0;
    qint64 m_count = 0;
    qint64 m_read = 0;
};
