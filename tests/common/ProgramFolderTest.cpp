/*
 * Checks how ProgramFolder::resolve picks the folder the program works in from three inputs: the
 * executable's folder, an XDG-style data folder and a home folder. A writable executable folder is
 * used as it is and nothing per-user is made. Otherwise a per-user folder is set up under the data
 * folder, or under the home's .local/share when that input is empty or relative. It is filled from
 * the installation's share folder, and files the user already has are kept. Every case runs inside
 * its own temporary folder.
 */
#include "common/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The parent folders are made first, so nested paths can be written. A failed ASSERT here only
    // returns from this helper.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing file gives an empty array, so the comparison fails cleanly instead of stopping the
// test.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ProgramFolder, WritableExecutableFolderIsTheProgramFolder)
{
    QTemporaryDir tmp;
    const QString exe = tmp.path() + QStringLiteral("/bin");
    QDir().mkpath(exe);
    // The result ends in a slash, and callers append names to it directly, as the per-user cases
    // below do.
    EXPECT_EQ(ProgramFolder::resolve({exe, tmp.path() + "/xdg", tmp.path() + "/home"}), exe + "/");
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/xdg/lvx-mmc"));
}

TEST(ProgramFolder, UnwritableFolderGivesAPerUserFolderLaidOutFromTheInstallation)
{
    QTemporaryDir tmp;
    // An installation whose bin folder cannot be written (it does not exist).
    const QString prefix = tmp.path() + QStringLiteral("/usr");
    const QString share = prefix + QStringLiteral("/share/lvx-mmc");
    writeFile(share + "/Kanaleinteilung/LVXRS232_Kanaele.dat", "plan");
    writeFile(share + "/HTMLHelp/lvx_mmc_help.html", "hilfe");
    writeFile(share + "/Grenzwerte/EN 60728-1 Anschlussdose.grw", "grenzwerte");
    const QString exe = prefix + QStringLiteral("/bin");

    struct Case { QString xdg; QString expected; };
    // A relative data folder is treated like an unset one, and both fall back to the home folder.
    const Case cases[] = {
        {tmp.path() + "/xdg", tmp.path() + "/xdg/lvx-mmc/"},
        {QString(), tmp.path() + "/home/.local/share/lvx-mmc/"},
        {QStringLiteral("relativ/xdg"), tmp.path() + "/home/.local/share/lvx-mmc/"},
    };
    for (const Case &c : cases) {
        const QString folder = ProgramFolder::resolve({exe, c.xdg, tmp.path() + "/home"});
        EXPECT_EQ(folder, c.expected) << c.xdg.toStdString();
        EXPECT_EQ(readFile(folder + "Kanaleinteilung/LVXRS232_Kanaele.dat"), "plan");
        EXPECT_EQ(readFile(folder + "HTMLHelp/lvx_mmc_help.html"), "hilfe");
        EXPECT_EQ(readFile(folder + "Grenzwerte/EN 60728-1 Anschlussdose.grw"), "grenzwerte");
        // Every standard folder must exist as a folder, including those into which nothing was
        // copied.
        for (const QString &name : ProgramFolder::standardFolders()) {
            EXPECT_TRUE(QFileInfo(folder + name).isDir()) << name.toStdString();
        }
    }

    // Files the user already has are kept.
    writeFile(tmp.path() + "/xdg/lvx-mmc/Kanaleinteilung/LVXRS232_Kanaele.dat", "eigener Plan");
    // A second resolve over the existing per-user folder must not overwrite the user's own plan
    // with the installation's copy.
    ProgramFolder::resolve({exe, tmp.path() + "/xdg", tmp.path() + "/home"});
    EXPECT_EQ(readFile(tmp.path() + "/xdg/lvx-mmc/Kanaleinteilung/LVXRS232_Kanaele.dat"), "eigener Plan");
}
