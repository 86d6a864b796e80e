#pragma once

#include "orders/core/TMeasHeader.h"
#include "orders/core/TOrderFile.h"

#include <QByteArray>
#include <QString>

// A card with a completed order in a folder: measurement files
// skmw0001.mwd, skmw0002.mwd, ... and the order file naming them.
class TestCard
{
public:
    explicit TestCard(const QString &root); // ending in "/"

    QString root() const { return m_root; }
    // "skmw0003.mwd" for 3.
    static QString fileName(int number);
    QString path(int number) const { return m_root + fileName(number); }

    // A header as the meter leaves it: version 1, device 1, the name, a date,
    // the status byte and a value count.
    static TMeasHeader header(const QString &name, quint8 status = 0x80, int values = 3);
    // Writes point file `number` with `header` and `values` records (levels
    // and frequencies that differ per file); returns the bytes written.
    QByteArray writePoint(int number, const TMeasHeader &header, int values = 3) const;
    // Writes the order file: slots for files 1..files, then empty slots up to
    // `slotCount`; the header's count is `count` (files when negative).
    QByteArray writeOrder(int files, int count = -1, int slotCount = TOrderFile::kFreshSlots,
                          const QString &orderName = QString::fromLatin1(TOrderFile::kFileName)) const;
    // A card of `n` points named "Punkt 1" ... with alternating measured state.
    void fill(int n) const;

    QByteArray read(const QString &name) const;
    void write(const QString &name, const QByteArray &bytes) const;

private:
    QString m_root;
};
