#pragma once

#include "orders/core/TMeasFile.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QFile>
#include <QString>
#include <QVector>

// A measurement file read piece by piece: its header at once, its values in
// pieces of the caller's size, so that work over a file of any size holds a
// piece at a time. The checks are those of reading the whole file
// (MFFM::readMeasFile, which reads through this). Says nothing: failure()
// tells what went wrong, with its ESM message.
class MeasFileStream
{
public:
    // Opens the file and reads its header. Fails when the file cannot be
    // opened or holds no value record, when its version is not 1, and on read
    // errors.
    MFFM::ReadResult open(const QString &path);
    // The last failure of open or read (its kind, the file, the ESM message).
    Failure failure() const;

    const TMeasHeader &header() const { return m_header; }
    // The values to evaluate: the header's value count of the records present.
    qint64 valueCount() const { return m_count; }
    // The values not read yet.
    qint64 remaining() const { return m_count - m_read; }

    // The next values, at most `most` of them, into `out` (replacing what it
    // held). False on a read error.
    bool read(QVector<TMeasValue> &out, qsizetype most);

private:
    MFFM::ReadResult fail(MFFM::ReadResult result, Failure::Kind kind);

    QFile m_file;
    QString m_path;
    MFFM::ReadResult m_failed = MFFM::ReadResult::Ok;
    Failure::Kind m_failureKind = Failure::Kind::Unreadable;
    TMeasHeader m_header;
    qint64 m_count = 0;
    qint64 m_read = 0;
};
