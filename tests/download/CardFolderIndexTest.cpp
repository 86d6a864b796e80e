// Slots resolved against one listing of the card folder give the paths the
// per-slot lookup gives.
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Copies the default record's bytes and overwrites their start with the given bytes, so the name
// is the only field that differs from a default slot; the result of fromBytes is dereferenced
// without a check.
TOrderFileRecord slotNamed(const QByteArray &twelve)
{
    QByteArray bytes = TOrderFileRecord().bytes();
    bytes.replace(0, twelve.size(), twelve);
    return *TOrderFileRecord::fromBytes(bytes);
}

TEST(CardFolderIndex, AgreesWithTheLookupPerSlot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + QLatin1Char('/');
    // Two of these names differ only in case ("Catv0001.mwd" and "catv0001.mwd"), so the index has
    // to settle on the same file the per-slot lookup picks.
    for (const char *name : {"skmw0001.mwd", "SATV0001.MWD", "Catv0001.mwd", "catv0001.mwd"}) {
        QFile f(root + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const MFFM::CardFolderIndex index = MFFM::IndexCardFolder(root);
    // The slots cover an exact-case match, case variants, a name with no file, names with path
    // separators and one with an embedded zero byte.
    const QByteArray names[] = {"SKMW0001.MWD", "satv0001.mwd", "catv0001.mwd", "CATV0001.MWD",
                                "SKMW0009.MWD", "../x    .MWD", "A/B     .MWD", QByteArray("SK\0W0001.MWD", 12)};
    for (const QByteArray &s : names) {
        const TOrderFileRecord slot = slotNamed(s);
        EXPECT_EQ(MFFM::CardFilePath(root, slot, index), MFFM::CardFilePath(root, slot)) << s.toStdString();
    }
    // Where a file matches the slot's case exactly, that file wins over its case variant.
    EXPECT_EQ(MFFM::CardFilePath(root, slotNamed("catv0001.mwd"), index), root + QStringLiteral("catv0001.mwd"));
    // An upper-case slot finds the only matching file, which is lower-case on disk.
    EXPECT_EQ(MFFM::CardFilePath(root, slotNamed("SKMW0001.MWD"), index), root + QStringLiteral("skmw0001.mwd"));
    // A slot whose name holds a separator resolves to no path at all.
    EXPECT_TRUE(MFFM::CardFilePath(root, slotNamed("A/B     .MWD"), index).isEmpty());
}

} // namespace
