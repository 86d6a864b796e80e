// What reaches the card's device before the program calls an order done: a
// card on a loop device (ext2 image) read past the page cache with debugfs,
// as a card pulled right after "Neuer Auftrag: Fertig" would be read.
// Needs root and a loop device; skipped, saying why, otherwise.
#include "orders/core/OrderBuilder.h"

#include "orders/core/Unit_Laufwerke.h"
#include "support/LoopCard.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A scan order of `points` points from 470 to 478 MHz in 2 MHz steps.
OrderSnapshot scanOrder(int points)
{
    OrderSnapshot s;
    s.driveText = QStringLiteral("M: [MMC]");
    s.pointRows << QStringList(10, QStringLiteral("Feld"));
    for (int i = 1; i <= points; ++i) {
        s.pointItems << QStringLiteral("Punkt %1").arg(i);
        s.pointChecked << true;
        s.pointRows << QStringList{QString::number(i), QStringLiteral("Punkt %1").arg(i)};
    }
    s.date = QStringLiteral("09.12.2024");
    s.unit = QStringLiteral("dbµV");
    s.page = OrderSnapshot::FrequencyPage::Scan;
    s.scanStart = QStringLiteral("470");
    s.scanEnd = QStringLiteral("478");
    s.scanRaster = QStringLiteral("2");
    s.matchScan = false;
    return s;
}

class CardSync : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        if (!card.mount(2048, &why)) {
            GTEST_SKIP() << why.toStdString();
        }
        drives.emplace(QVector<TLW::Drive>{{QLatin1Char('M'), card.root(), QStringLiteral("MMC"), TLW::TypeRemovable}});
    }

    // Every file of the mounted card is on the device with the same bytes,
    // and the device holds no other file.
    void expectCardOnDevice(const QStringList &expected)
    {
        const QStringList names = QDir(card.path()).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(names, expected);
        EXPECT_EQ(card.filesOnDevice().keys(), names) << "files the device holds";
        for (const QString &name : names) {
            EXPECT_EQ(card.onDevice(name), std::optional<QByteArray>(card.mounted(name))) << name.toStdString();
        }
    }

    LoopCard card;
    std::optional<TLW::ScopedDriveTable> drives;
};

TEST_F(CardSync, AFinishedOrderIsOnTheDevice)
{
    OrderBuilder::FixedDecisions replace(OrderBuilder::EarlierOrder::Delete);
    ASSERT_EQ(OrderBuilder::buildOrder(scanOrder(3), replace), OrderBuilder::Result::Finished);
    EXPECT_EQ(replace.asked(), 0);
    expectCardOnDevice({QStringLiteral("skmw0001.mwd"), QStringLiteral("skmw0002.mwd"), QStringLiteral("skmw0003.mwd"),
                        QStringLiteral("startmmc.txt")});

    // "Ja" to deleting the earlier order: the deleted files are gone from
    // the device too, the new order is there.
    ASSERT_EQ(OrderBuilder::buildOrder(scanOrder(1), replace), OrderBuilder::Result::Finished);
    EXPECT_EQ(replace.asked(), 1);
    expectCardOnDevice({QStringLiteral("skmw0001.mwd"), QStringLiteral("startmmc.txt")});
}

} // namespace
