#pragma once

#include "orders/core/Unit_MakeFileForMMC.h"

#include <QFile>
#include <QString>

// A measurement file of `megabytes` MB of values whose header announces 100
// million of them (far more than it holds): the file that once made the
// command line's export hold gigabytes. Values run through 160 frequencies
// and the channel rows 0, 1 and 2, so that every value starts a new run.
// Written a piece at a time; false when the file could not be written.
inline bool writeBigMeasFile(const QString &path, int megabytes, const QString &planName = QString())
{
    TMeasHeader header = MFFM::ResetMeasHeader();
    header.setText(TMeasHeader::Text::Name, QStringLiteral("Gross"));
    header.setText(TMeasHeader::Text::PlanName, planName);
    header.setDeviceCode(1);
    header.setStoredLevelUnit(1);
    header.setOrderedLevelUnit(1);
    header.setMode(1);
    header.setValueCount(100000000);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(header.bytes()) != header.bytes().size()) {
        return false;
    }
    const qsizetype values = qsizetype(megabytes) * (1 << 20) / TMeasValue::Size;
    QByteArray piece;
    for (qsizetype i = 0; i < values; ++i) {
        TMeasValue v;
        v.frequency = static_cast<quint16>(9400 + i % 160);
        v.level = static_cast<quint16>(500 + i % 200);
        v.channelRow = static_cast<quint8>(i % 3);
        piece += v.toBytes();
        if (piece.size() >= (1 << 20) || i + 1 == values) {
            if (f.write(piece) != piece.size()) {
                return false;
            }
            piece.clear();
        }
    }
    return true;
}
