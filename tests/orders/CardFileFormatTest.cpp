// Byte layouts of the measurement file and the order file, and the code tables.
#include "orders/core/MeasCodes.h"
#include "orders/core/TMeasHeader.h"
#include "orders/core/TMeasValue.h"
#include "orders/core/TOrderFile.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <gtest/gtest.h>

namespace {

TEST(CardFileFormat, DefaultHeaderIsVersionTagBlanksZerosBlanks)
{
    const QByteArray b = MFFM::ResetMeasHeader().bytes();
    // The header is 512 bytes: version byte 1 at 0, tag 64 at 1, 458 blanks for the text fields (2
    // to 459), 28 zero bytes of numeric fields (460 to 487) and 24 blanks to the end.
    ASSERT_EQ(b.size(), 512);
    EXPECT_EQ(quint8(b[0]), 1);
    EXPECT_EQ(quint8(b[1]), 64);
    EXPECT_EQ(b.mid(2, 458), QByteArray(458, ' '));
    EXPECT_EQ(b.mid(460, 28), QByteArray(28, '\0'));
    EXPECT_EQ(b.mid(488, 24), QByteArray(24, ' '));
}

TEST(CardFileFormat, HeaderFieldsSitAtTheirOffsets)
{
    TMeasHeader h;
    // Text fields are written one byte per character and cut to their width. The name field is 20
    // bytes at offset 2, so "Müllerstraße 12 Hinterhaus" keeps only its first 20 characters, ü and
    // ß as the single bytes FC and DF.
    h.setText(TMeasHeader::Text::Name, QStringLiteral("Müllerstraße 12 Hinterhaus")); // cut to 20
    // Shorter texts are padded with blanks, so "7a" fills the five-byte field as "7a   ".
    h.setText(TMeasHeader::Text::HouseNo, QStringLiteral("7a"));
    h.setText(TMeasHeader::Text::PlanName, QStringLiteral("LVXRS232_Kanaele.dat"));
    h.setText(TMeasHeader::Text::Date, QStringLiteral("24.12.2004"));
    h.setDeviceCode(1);
    h.setFrequencyUnit(13);
    h.setFrequencyUnit2(13);
    h.setStoredLevelUnit(1);
    h.setOrderedLevelUnit(3);
    h.setMode(2);
    h.setFirstFrequency(9485);
    h.setLastFrequency(65535);
    h.setRaster(3);
    // 0x01020304 has four different bytes, so the check below shows the byte order of the 32-bit
    // count.
    h.setValueCount(0x01020304);
    h.setStatusBits(0x80);

    const QByteArray b = h.bytes();
    EXPECT_EQ(b.mid(2, 20), QByteArray("M\xFCllerstra\xDF" "e 12 Hint"));
    EXPECT_EQ(b.mid(52, 5), QByteArray("7a   "));
    EXPECT_EQ(b.mid(281, 40), QByteArray("LVXRS232_Kanaele.dat").leftJustified(40, ' '));
    EXPECT_EQ(b.mid(450, 10), QByteArray("24.12.2004"));
    // Bytes 460 to 469 hold 0x80, 1, two zero bytes, 13, 13, 1, 3 and then mode 2 as the
    // little-endian 16-bit value 02 00.
    EXPECT_EQ(b.mid(460, 10), QByteArray::fromHex("80010000" "0d0d0103" "0200"));
    // The first frequency 9485 (0x250D) is stored low byte first as 0d25, followed by 0xFFFF,
    // raster 3 as 0300 and the count 0x01020304 as 04030201.
    EXPECT_EQ(b.mid(470, 10), QByteArray::fromHex("0d25" "ffff" "0300" "04030201"));
    EXPECT_EQ(b.mid(480, 8), QByteArray(8, '\0'));
    EXPECT_TRUE(h.isMeasured());
    // Reading the name back gives the 20 characters that were kept.
    EXPECT_EQ(h.text(TMeasHeader::Text::Name), QStringLiteral("Müllerstraße 12 Hint"));
    EXPECT_EQ(h.valueCount(), 0x01020304u);
    // Untouched neighbours stay blank.
    EXPECT_EQ(b.mid(22, 30), QByteArray(30, ' '));
    EXPECT_EQ(b.mid(57, 5), QByteArray(5, ' '));
}

TEST(CardFileFormat, TextFieldEndsAtItsFirstZeroByte)
{
    QByteArray raw = MFFM::ResetMeasHeader().bytes();
    // Puts a zero byte after "Ort" inside the name field. The text read back stops there and drops
    // "xy" and the blanks after it.
    raw.replace(2, 6, QByteArray("Ort\0xy", 6));
    const auto h = TMeasHeader::fromBytes(raw);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->text(TMeasHeader::Text::Name), QStringLiteral("Ort"));
    // fromBytes rejects a buffer one byte shorter than the 512-byte header.
    EXPECT_FALSE(TMeasHeader::fromBytes(raw.left(511)));
}

TEST(CardFileFormat, ValueRecordLayout)
{
    TMeasValue v;
    // 474.25 MHz becomes code 9485, which is 474.25 × 20, so codes count steps of 0.05 MHz.
    v.frequency = static_cast<quint16>(MeasCodes::frequencyCode(474.25));
    v.level = 654;
    v.levelOffset = MeasCodes::levelOffsetTenths(-3.0);
    v.normCode = 5;
    v.channelRow = 255;
    // The record is eight bytes, little-endian: frequency 9485 as 0d25, level 654 as 8e02, offset
    // −30 tenths as e2ff, norm code 05 and channel row ff.
    EXPECT_EQ(v.toBytes(), QByteArray::fromHex("0d25" "8e02" "e2ff" "05" "ff"));
    EXPECT_EQ(TMeasValue::decode(v.toBytes(), 0), v);
    // A record cut short by the buffer decodes as zero instead of reading past it.
    EXPECT_EQ(TMeasValue::decode(v.toBytes().left(7), 0), TMeasValue());
}

TEST(CardFileFormat, FrequencyCodesAndLevels)
{
    // 0.125 × 20 = 2.5 gives 2 and 0.375 × 20 = 7.5 gives 8, so halves round to even. 3276.80
    // gives 65536, one past the 16-bit range that fitsFrequencyCode accepts.
    const struct { double mhz; qint64 code; } cases[] = {
        {474.25, 9485}, {3276.75, 65535}, {3276.80, 65536}, {4.0, 80}, {0.125, 2}, {0.375, 8}, {2150.0, 43000},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MeasCodes::frequencyCode(c.mhz), c.code) << c.mhz;
    }
    EXPECT_TRUE(MeasCodes::fitsFrequencyCode(65535));
    EXPECT_FALSE(MeasCodes::fitsFrequencyCode(65536));
    EXPECT_DOUBLE_EQ(MeasCodes::frequencyMHz(9485), 474.25);
    EXPECT_EQ(MeasCodes::levelOffsetTenths(-3.0), -30);
    EXPECT_EQ(MeasCodes::levelOffsetTenths(0.25), 2); // halves to even
    EXPECT_EQ(MeasCodes::levelOffsetTenths(0.75), 8);
    // Offsets saturate at the 16-bit signed limits 32767 and −32768.
    EXPECT_EQ(MeasCodes::levelOffsetTenths(1e6), 32767);
    // Far beyond every whole number: still the top, not the bottom.
    EXPECT_EQ(MeasCodes::levelOffsetTenths(5.5e51), 32767);
    EXPECT_EQ(MeasCodes::levelOffsetTenths(-1e300), -32768);
    // (654 − 30) / 10 = 62.4: level and offset are both in tenths.
    EXPECT_DOUBLE_EQ(MeasCodes::shownLevel(654, -30), 62.4);
}

TEST(CardFileFormat, DeviceAndUnitTables)
{
    // Only device codes 1 to 4 are tested as named. Codes 0 and 5 give empty text.
    EXPECT_EQ(MeasCodes::deviceName(1), QStringLiteral("LVX"));
    EXPECT_EQ(MeasCodes::deviceName(4), QStringLiteral("HKN5"));
    EXPECT_TRUE(MeasCodes::deviceName(0).isEmpty());
    EXPECT_TRUE(MeasCodes::deviceName(5).isEmpty());

    const struct { int code; const char *name; } units[] = {
        {1, "dbµV"}, {2, "dbµV/m"}, {3, "dbmV"}, {4, "µW/m^2"}, {5, " "}, {10, " "}, {11, "Hz"},
        {13, "MHz"}, {16, "ns "}, {19, "s "}, {21, "d "}, {22, "fm"}, {29, "m"}, {30, "km"},
        {31, "Einzelabfrage von Werten"}, {32, "Scan von Frequenzen/Kanälen"}, {36, "Pegelüberwachung"},
    };
    for (const auto &u : units) {
        EXPECT_EQ(MeasCodes::unitName(u.code), QString::fromUtf8(u.name)) << u.code;
    }
    EXPECT_TRUE(MeasCodes::unitName(0).isEmpty());
    EXPECT_TRUE(MeasCodes::unitName(37).isEmpty());
    EXPECT_EQ(MeasCodes::modeName(2), QStringLiteral("Scan von Frequenzen/Kanälen"));
    EXPECT_EQ(MeasCodes::modeName(6), QStringLiteral("Pegelüberwachung"));
    EXPECT_TRUE(MeasCodes::modeName(7).isEmpty());
}

TEST(CardFileFormat, FreshOrderFileAndUsedSlot)
{
    const TOrderFile fresh = MFFM::ResetOrderFile();
    // A fresh header is a zero count, twelve zero bytes and the bytes 0a 0d: 16 bytes in all.
    EXPECT_EQ(fresh.header.bytes(), QByteArray::fromHex("0000" "000000000000000000000000" "0a0d"));
    ASSERT_EQ(fresh.records.size(), 2015);
    // An unused record is 12 blanks, two zero bytes and 0a 0d, which is 16 bytes. The header plus
    // 2015 records makes 32 256 bytes.
    EXPECT_EQ(fresh.records.last().bytes(), QByteArray("            ") + QByteArray::fromHex("00000a0d"));

    // The name is upper-cased and ".MWD" is appended, filling the 12-byte name field, and the next
    // two bytes are 02.
    const TOrderFileRecord used = TOrderFileRecord::forCardFile(QStringLiteral("skmw0001"));
    EXPECT_EQ(used.bytes(), QByteArray("SKMW0001.MWD") + QByteArray::fromHex("02020a0d"));
    EXPECT_EQ(used.name(), QStringLiteral("SKMW0001"));
    EXPECT_EQ(used.extension(), QStringLiteral(".MWD"));

    TOrderFileHeader h;
    h.setCount(0x0102);
    // The count is stored as a little-endian 16-bit value, so 0x0102 becomes 02 01.
    EXPECT_EQ(h.bytes().left(2), QByteArray::fromHex("0201"));
}

TEST(CardFileFormat, NormCodeTable)
{
    // Kind 'A' gives 6 only for "SECAM (L-Norm)" and 1 otherwise. Kind 'D' gives 3, 4 or 5 for
    // QAM, DAB or DVB-T, matched case-sensitively, and 2 for anything else. Any other kind gives
    // 1, lower-case letters included.
    const struct { char kind; const char *norm; int code; } cases[] = {
        {'A', "PAL", 1}, {'A', "FM", 1}, {'A', "SECAM (L-Norm)", 6}, {'A', "QAM", 1}, {'A', "pal", 1},
        {'D', "QAM", 3}, {'D', "DAB", 4}, {'D', "DVB-T", 5}, {'D', "PAL", 2}, {'D', "dvb-t", 2},
        {'D', "", 2},    {'X', "PAL", 1}, {'a', "SECAM (L-Norm)", 1}, {'d', "QAM", 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MFFM::NormCode(QLatin1Char(c.kind), QString::fromUtf8(c.norm)), c.code) << c.kind << c.norm;
    }
    EXPECT_EQ(MFFM::NormCode(QChar(), QStringLiteral("DAB")), 1);
}

TEST(CardFileFormat, CardFileNames)
{
    // The number is zero-padded to four digits after the prefix. A result longer than eight
    // characters, such as "skmw10000" or one with a nine-letter prefix, comes back as "NONE",
    // while an empty prefix allows eight digits.
    const struct { qint64 n; const char *prefix; const char *name; } cases[] = {
        {1, "skmw", "skmw0001"},  {123, "skmw", "skmw0123"}, {9999, "skmw", "skmw9999"},
        {10000, "skmw", "NONE"},  {7, "satv", "satv0007"},   {12345678, "", "12345678"},
        {5, "toolongxx", "NONE"}, {0, "scan", "scan0000"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MFFM::MakeCardFileName(c.n, QString::fromLatin1(c.prefix)), QString::fromLatin1(c.name)) << c.n;
    }
}

} // namespace
