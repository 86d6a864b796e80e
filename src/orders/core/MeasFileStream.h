#pragma once

#include "orders/core/TMeasFile.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QFile>
#include <QString>
#include <QVector>

// A measurement file read piece by piece: its header at once, its values in
// pieces of the caller's size, so that work over a file of any size holds a
// piece at a time. The checks and messages are those of reading the whole
// file (MFFM::ReadWholeMeasFile, which reads through this).
class MeasFileStream
{
public:
    // Opens the file and reads its header. Fails when the file cannot be
    // opened or holds no value record, when its version is not 1, and on read
    // errors; shows the failure's ESM message when `report`.
    MFFM::ReadResult open(const QString &path, bool report = true);

    const TMeasHeader &header() const { return m_header; }
    // The values to evaluate: the header's value count of the records present.
    qint64 valueCount() const { return m_count; }
    // The values not read yet.
    qint64 remaining() const { return m_count - m_read; }

    // The next values, at most `most` of them, into `out` (replacing what it
    // held). False on a read error (its ESM message when the stream reports).
    bool read(QVector<TMeasValue> &out, qsizetype most);

private:
    QFile m_file;
    QString m_path;
    bool m_report = true;
    TMeasHeader m_header;
    qint64 m_count = 0;
    qint64 m_read = 0;
};
