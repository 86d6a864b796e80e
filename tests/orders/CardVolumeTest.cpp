/*
 * Checks that a card volume bound to a folder stops counting as present once the folder is renamed
 * away, replaced by a new folder at the same path, or unmounted. Binding a folder that does not
 * exist fails.
 */
#include "orders/core/CardVolume.h"

#include "support/TmpfsCard.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CardVolume, FolderMovedAwayOrReplacedIsNoLongerTheCard)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/karte/");
    ASSERT_TRUE(QDir().mkpath(root));
    const std::optional<CardVolume> card = CardVolume::bind(root);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->root(), root);
    EXPECT_TRUE(card->stillThere());

    ASSERT_TRUE(QDir().rename(root, dir.path() + QStringLiteral("/weg")));
    EXPECT_FALSE(card->stillThere()) << "gone";
    ASSERT_TRUE(QDir().mkpath(root));
    // The same path is not enough: a newly made folder there counts as a different card.
    EXPECT_FALSE(card->stillThere()) << "another folder in its place";

    EXPECT_FALSE(CardVolume::bind(dir.path() + QStringLiteral("/fehlt/")));
}

TEST(CardVolume, UnmountedCardLeavesItsMountFolderBehind)
{
    TmpfsCard tmpfs;
    QString why;
    if (!tmpfs.mount("64k", &why)) {
        GTEST_SKIP() << why.toStdString();
    }
    const std::optional<CardVolume> card = CardVolume::bind(tmpfs.root());
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->stillThere());
    ASSERT_TRUE(tmpfs.unmount());
    // After unmounting, the mount folder still exists, but it is no longer the bound volume.
    EXPECT_FALSE(card->stillThere());
}

} // namespace
