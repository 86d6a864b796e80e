// A real full card: a size-limited tmpfs, written until the writer refuses.
// Needs root to mount; skipped, saying why, otherwise.
#include "orders/core/Unit_MakeFileForMMC.h"

#include "support/TmpfsCard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <gtest/gtest.h>

namespace {

class FullCard : public ::testing::Test
{
protected:
    // Mounts a tmpfs of `size` (mount's notation, "256k") as the card.
    void mountCard(const char *size)
    {
        QString why;
        if (!card.mount(size, &why)) {
            GTEST_SKIP() << why.toStdString();
        }
    }
    QString root() const { return card.root(); }

    TmpfsCard card;
};

TEST_F(FullCard, WritesUntilTheReserveIsReachedThenRefuses)
{
    mountCard("256k");
    if (IsSkipped()) {
        return;
    }
    const int n = 2000;
    const qint64 fileSize = 512 + 8 * n;
    TMeasHeader header = MFFM::ResetMeasHeader();
    header.setValueCount(n);
    const QVector<TMeasValue> values(n);

    int written = 0;
    qint64 freeAtRefusal = -1;
    for (int i = 1; i <= 50; ++i) {
        const QString path = root() + MFFM::MakeCardFileName(i, QStringLiteral("skmw")) + QStringLiteral(".mwd");
        const Status stored = MFFM::WriteCardMeasFile(path, header, values);
        if (!stored) {
            EXPECT_EQ(stored.failure().kind, Failure::Kind::NoSpace) << "refused by the free-space test";
            freeAtRefusal = QStorageInfo(root()).bytesAvailable();
            EXPECT_FALSE(QFileInfo::exists(path)) << "a refused file is not touched";
            break;
        }
        ++written;
        EXPECT_EQ(QFileInfo(path).size(), fileSize);
    }
    EXPECT_GT(written, 0);
    ASSERT_GE(freeAtRefusal, 0) << "the card never filled up";
    EXPECT_LE(freeAtRefusal, fileSize + MFFM::kMeasFileReserve);

    // The order file still fits beside them (it keeps only 512 bytes free).
    TOrderFile order = MFFM::ResetOrderFile();
    order.records.resize(written);
    EXPECT_TRUE(MFFM::writeOrderFile(root() + QStringLiteral("startmmc.txt"), order).ok());
}

TEST_F(FullCard, ShortWriteIsAFailure)
{
    mountCard("64k");
    if (IsSkipped()) {
        return;
    }
    // Pretend there is room, so the file really runs into the end of the card.
    const MFFM::ScopedFreeSpaceSource roomEnough([](const QString &) { return qint64(1) << 40; });
    const int n = 20000; // 160 512 bytes on a 64 KiB card
    TMeasHeader header = MFFM::ResetMeasHeader();
    header.setValueCount(n);
    const QString path = root() + QStringLiteral("skmw0001.mwd");
    const Status meas = MFFM::WriteCardMeasFile(path, header, QVector<TMeasValue>(n));
    ASSERT_FALSE(meas);
    EXPECT_EQ(meas.failure().kind, Failure::Kind::NotWritable);
    EXPECT_EQ(meas.failure().text, QStringLiteral("Datei ") + path + QStringLiteral(" konnte nicht angelegt werden"));
    EXPECT_FALSE(QFileInfo::exists(path)) << "no partial file is left on the card";

    TOrderFile order = MFFM::ResetOrderFile();
    order.records.resize(10000); // 160 016 bytes
    const Status written = MFFM::writeOrderFile(root() + QStringLiteral("startmmc.txt"), order);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().kind, Failure::Kind::NotWritable);
}

TEST_F(FullCard, FailedRewriteOfTheOrderFileKeepsTheEarlierList)
{
    mountCard("48k");
    if (IsSkipped()) {
        return;
    }
    const MFFM::ScopedFreeSpaceSource roomEnough([](const QString &) { return qint64(1) << 40; });
    const QString path = root() + QStringLiteral("startmmc.txt");
    TOrderFile earlier = MFFM::ResetOrderFile(); // 32 256 bytes
    earlier.header.setCount(1);
    earlier.records[0] = TOrderFileRecord::forCardFile(QStringLiteral("skmw0001"));
    ASSERT_TRUE(MFFM::writeOrderFile(path, earlier).ok());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    // No room for a second copy: the rewrite fails and the old list stays whole.
    TOrderFile longer = earlier;
    longer.header.setCount(2);
    longer.records[1] = TOrderFileRecord::forCardFile(QStringLiteral("skmw0002"));
    const Status written = MFFM::writeOrderFile(path, longer);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().text, QStringLiteral("Datei ") + path + QStringLiteral(" konnte nicht angelegt werden"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(root()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("startmmc.txt")});
}

} // namespace
