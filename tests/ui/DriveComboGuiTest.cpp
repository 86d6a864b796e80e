/*
 * Checks DriveCombo against drive tables that the fixture swaps in. It covers which drive a first
 * refresh picks, how the choice follows a card that leaves and comes back under another letter,
 * and, when run as root, that a real tmpfs mount and unmount show up without any call to refresh.
 * Two temporary directories serve as the roots of a fixed data disk and a removable card.
 */
#include "orders/core/Unit_Laufwerke.h"
#include "support/WaitFor.h"
#include "ui/DriveCombo.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/mount.h>
#include <unistd.h>

namespace {

struct DriveComboTest : ::testing::Test
{
    QTemporaryDir disk;
    QTemporaryDir card;
    // A fixed drive with no label; the combo shows it by its root, as "C: [/]".
    TLW::Drive fixed{QLatin1Char('C'), QStringLiteral("/"), QString(), TLW::TypeFixed};

    TLW::Drive cardDrive(QChar letter) const
    {
        return {letter, card.path() + QLatin1Char('/'), QStringLiteral("KARTE"), TLW::TypeRemovable};
    }
    TLW::Drive diskDrive(QChar letter) const
    {
        return {letter, disk.path() + QLatin1Char('/'), QStringLiteral("DATEN"), TLW::TypeFixed};
    }
    // The drives the system shows from now on.
    void showDrives(QVector<TLW::Drive> drives)
    {
        // The old table is destroyed before the new one is built, so two tables never exist at the
        // same time.
        m_table.reset();
        m_table.emplace(std::move(drives));
    }

private:
    std::optional<TLW::ScopedDriveTable> m_table;
};

TEST_F(DriveComboTest, FirstFillPrefersTheCardDrive)
{
    showDrives({fixed, diskDrive('D'), cardDrive('E')});
    DriveCombo combo;
    combo.refresh();
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("E: [KARTE]"));
    EXPECT_EQ(combo.chosenRoot(), card.path() + QLatin1Char('/'));

    showDrives({fixed, diskDrive('D')});
    DriveCombo noCard;
    noCard.refresh();
    // Without a card, the first entry, the fixed drive C, is chosen.
    EXPECT_EQ(noCard.currentText(), QStringLiteral("C: [/]"));
}

TEST_F(DriveComboTest, AChosenDriveThatGoesLeavesNoChoiceAndComesBack)
{
    showDrives({fixed, diskDrive('D'), cardDrive('E')});
    DriveCombo combo;
    combo.refresh();
    QSignalSpy changed(&combo, &DriveCombo::drivesChanged);

    // Nothing changed: the same entries and choice, no signal.
    combo.refresh();
    EXPECT_EQ(changed.count(), 0);

    // The card is pulled: no choice, never another drive.
    showDrives({fixed, diskDrive('D')});
    combo.refresh();
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_TRUE(combo.currentText().isEmpty());
    EXPECT_EQ(changed.count(), 1);

    // It comes back under another letter: chosen again by its mount point.
    showDrives({fixed, cardDrive('D'), diskDrive('E')});
    combo.refresh();
    EXPECT_EQ(combo.currentText(), QStringLiteral("D: [KARTE]"));

    // The user's own choice is kept while its drive stays.
    combo.setCurrentIndex(2);
    showDrives({fixed, diskDrive('E')});
    combo.refresh();
    EXPECT_EQ(combo.currentText(), QStringLiteral("E: [DATEN]"));
}

TEST_F(DriveComboTest, FollowsTheSystemsMountTable)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "mounting a tmpfs needs root";
    }
    const QByteArray where = QFile::encodeName(card.path());
    DriveCombo combo;
    combo.refresh();
    // The mounted directory's entry is looked up by the suffix ": [" plus its path; shown() gives
    // its index, or -1 when it is absent.
    const QString entry = QStringLiteral(": [") + card.path() + QLatin1Char(']');
    const auto shown = [&] {
        for (int i = 0; i < combo.count(); ++i) {
            if (combo.itemText(i).endsWith(entry)) {
                return i;
            }
        }
        return -1;
    };
    ASSERT_EQ(shown(), -1);
    if (::mount("lvxcard", where.constData(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "mount -t tmpfs refused: " << std::strerror(errno);
    }
    // Detaches the mount however the test ends, including when an ASSERT returns early; the flag
    // is cleared once the test unmounts by itself.
    struct Unmount
    {
        QByteArray path;
        bool mounted = true;
        ~Unmount()
        {
            if (mounted) {
                ::umount2(path.constData(), MNT_DETACH);
            }
        }
    } unmount{where};

    // Mounted: the entry appears by itself, and the drive chosen before
    // stays chosen.
    const QString chosenBefore = combo.chosenRoot();
    ASSERT_FALSE(chosenBefore.isEmpty());
    // No refresh is called here: waitFor runs events until the combo has noticed the mount on its
    // own.
    ASSERT_TRUE(waitFor([&] { return shown() >= 0; }));
    EXPECT_EQ(combo.chosenRoot(), chosenBefore);
    ASSERT_GE(combo.currentIndex(), 0);
    // The chosen entry's letter leads back to the same root, so the index and the root agree.
    EXPECT_EQ(TLW::RootFolder(TLW::LetterOf(combo.currentText())), chosenBefore);
    combo.setCurrentIndex(shown());
    ASSERT_EQ(::umount2(where.constData(), MNT_DETACH), 0) << std::strerror(errno);
    unmount.mounted = false;
    // Unmounted: gone, and the box shows no choice.
    EXPECT_TRUE(waitFor([&] { return shown() < 0; }));
    // The mounted drive's entry was the one chosen, so its removal leaves no choice.
    EXPECT_EQ(combo.currentIndex(), -1);
}

} // namespace
