/*
 * Builds a card folder under m_root byte by byte. header() fills a reset TMeasHeader, writePoint
 * appends value records to its bytes and writes the point file, writeOrder lays out the order
 * header and its slot records, and fill combines both for n points. read and write join names
 * directly onto m_root, so the root needs its trailing slash; failures are reported through gtest.
 */
#include "support/TestCard.h"

#include "orders/core/TMeasValue.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QFile>

#include <gtest/gtest.h>

TestCard::TestCard(const QString &root) : m_root(root) {}

QString TestCard::fileName(int number)
{
    return MFFM::MakeCardFileName(number, QString::fromLatin1(MFFM::kPointPrefix)) + QStringLiteral(".mwd");
}

TMeasHeader TestCard::header(const QString &name, quint8 status, int values)
{
    TMeasHeader h = MFFM::ResetMeasHeader();
    h.setText(TMeasHeader::Text::Name, name);
    h.setText(TMeasHeader::Text::Date, QStringLiteral("15.03.2004"));
    h.setStatusBits(status);
    h.setDeviceCode(1);
    h.setFrequencyUnit(13);
    h.setStoredLevelUnit(1);
    h.setOrderedLevelUnit(1);
    h.setMode(1);
    h.setValueCount(std::uint32_t(values));
    return h;
}

QByteArray TestCard::writePoint(int number, const TMeasHeader &header, int values) const
{
    QByteArray bytes = header.bytes();
    // Values differ per file and per record: for point 2, i = 1 gives frequency 9485 + 20 = 9505,
    // level 500 + 20 + 1 = 521 and channelRow 2.
    for (int i = 0; i < values; ++i) {
        TMeasValue v;
        v.frequency = std::uint16_t(9485 + 20 * i);
        v.level = std::uint16_t(500 + number * 10 + i);
        v.levelOffset = -30;
        v.normCode = 1;
        v.channelRow = std::uint8_t(1 + i);
        bytes += v.toBytes();
    }
    write(fileName(number), bytes);
    return bytes;
}

QByteArray TestCard::writeOrder(int files, int count, int slotCount, const QString &orderName) const
{
    TOrderFile order = MFFM::ResetOrderFile();
    // At least `files` slots, so a slotCount below files still has a slot for each named file; any
    // further slots remain default records.
    order.records.resize(qMax(slotCount, files));
    for (int i = 0; i < files; ++i) {
        order.records[i] = TOrderFileRecord::forCardFile(MFFM::MakeCardFileName(i + 1, QString::fromLatin1(MFFM::kPointPrefix)));
    }
    // Tests can give a count that disagrees with the slots; a negative count means `files`.
    order.header.setCount(std::uint16_t(count < 0 ? files : count));
    QByteArray bytes = order.header.bytes();
    for (const TOrderFileRecord &r : order.records) {
        bytes += r.bytes();
    }
    write(orderName, bytes);
    return bytes;
}

void TestCard::fill(int n) const
{
    for (int i = 1; i <= n; ++i) {
        // Odd points get status 0x80 and even ones 0, so point 1 is 0x80 and point 2 is 0; each
        // has the default 3 values.
        writePoint(i, header(QStringLiteral("Punkt %1").arg(i), i % 2 ? 0x80 : 0));
    }
    writeOrder(n);
}

QByteArray TestCard::read(const QString &name) const
{
    QFile f(m_root + name);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << name.toStdString();
        return QByteArray();
    }
    return f.readAll();
}

void TestCard::write(const QString &name, const QByteArray &bytes) const
{
    QFile f(m_root + name);
    // A failed ASSERT here returns only from write, not from the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}
