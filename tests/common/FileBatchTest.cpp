#include "common/DiskSync.h"
#include "common/FileBatch.h"
#include "common/SafeFile.h"
#include "support/TmpfsCard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every entry of the folder, hidden ones included.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Sets the umask for one test.
struct ScopedUmask
{
    explicit ScopedUmask(mode_t mask) : previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous); }
    mode_t previous;
};

} // namespace

// Many files: nothing under a target's name before commit; then every file
// with its content, one sync for all of them and one for the folder, and no
// temporary file left. New files get what the umask allows, a file replaced
// keeps its mode.
TEST(FileBatch, ManyFilesGetTheirNamesOnCommitWithOneSyncForAll)
{
    QTemporaryDir dir;
    const ScopedUmask mask(027);
    writePlain(dir.filePath(QStringLiteral("f007.mwd")), "old");
    ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("f007.mwd"))).constData(), 0604);

    const DiskSync::ScopedCount count;
    FileBatch batch;
    for (int i = 0; i < 200; ++i) {
        int error = 0;
        ASSERT_TRUE(batch.add(dir.filePath(QStringLiteral("f%1.mwd").arg(i, 3, 10, QLatin1Char('0'))),
                              QByteArray::number(i), FileBatch::Existing::Replace, &error))
            << error;
    }
    EXPECT_EQ(batch.size(), 200);
    EXPECT_TRUE(batch.holds(dir.filePath(QStringLiteral("f123.mwd"))));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("f007.mwd"))), "old");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("f008.mwd"))));
    EXPECT_EQ(count.syncs(), 0);

    EXPECT_TRUE(batch.commit().isEmpty());
    EXPECT_EQ(count.syncs(), 2); // the file system once, the folder once
    EXPECT_EQ(batch.size(), 0);
    const QStringList names = entries(dir.path());
    ASSERT_EQ(names.size(), 200) << names.filter(QStringLiteral(".")).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("f199.mwd"))), "199");
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("f007.mwd"))), "7");
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("f007.mwd"))), 0604u);
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("f008.mwd"))), 0640u);
}

// A file kept: one that appears while the batch is written stays, and the
// batch says so; a target given twice takes the last content; files handed
// back with drop() or never closed are no part of the commit; a batch that
// is never committed leaves nothing behind.
TEST(FileBatch, KeptFilesStayAndUncommittedWorkLeavesNothing)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.mwd"));
    const QString twice = dir.filePath(QStringLiteral("twice.mwd"));
    {
        FileBatch batch;
        ASSERT_TRUE(batch.add(kept, "new", FileBatch::Existing::Keep));
        ASSERT_TRUE(batch.add(twice, "first"));
        ASSERT_TRUE(batch.add(twice, "second"));
        const int dropped = batch.open(dir.filePath(QStringLiteral("dropped.mwd")));
        ASSERT_GE(dropped, 0);
        batch.drop(dropped);
        ASSERT_GE(batch.open(dir.filePath(QStringLiteral("open.mwd"))), 0);
        writePlain(kept, "someone else's");

        const QVector<FileBatch::Failed> failed = batch.commit();
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(failed[0].target, QDir::cleanPath(kept));
        EXPECT_EQ(failed[0].error, EEXIST);
        EXPECT_FALSE(failed[0].named);
    }
    EXPECT_EQ(readAll(kept), "someone else's");
    EXPECT_EQ(readAll(twice), "second");
    EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("kept.mwd"), QStringLiteral("twice.mwd")}));

    {
        FileBatch batch;
        ASSERT_TRUE(batch.add(dir.filePath(QStringLiteral("never.mwd")), "x"));
        ASSERT_TRUE(batch.add(twice, "third"));
    }
    EXPECT_EQ(readAll(twice), "second");
    EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("kept.mwd"), QStringLiteral("twice.mwd")}));
}

// What cannot be written is said at once with its errno value, and nothing
// of it is left: a folder in the way, a folder that does not exist; the one
// file of SafeFile still gets its name.
TEST(FileBatch, FilesThatCannotBeWrittenAreRefusedAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    FileBatch batch;
    int error = 0;
    EXPECT_FALSE(batch.add(dir.filePath(QStringLiteral("sub")), "x", FileBatch::Existing::Replace, &error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_FALSE(batch.add(dir.filePath(QStringLiteral("none/f.mwd")), "x", FileBatch::Existing::Replace, &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(batch.size(), 0);
    EXPECT_TRUE(batch.commit().isEmpty());
    EXPECT_EQ(entries(dir.path()), QStringList());

    const DiskSync::ScopedCount count;
    EXPECT_TRUE(SafeFile::write(dir.filePath(QStringLiteral("one.mwd")), "1"));
    EXPECT_EQ(count.syncs(), 2); // the file, then the folder
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("one.mwd")});
}

// A full volume: the file that does not fit is refused with ENOSPC when it
// is written, the files before it get their names.
TEST(FileBatch, AFullVolumeRefusesTheFileThatDoesNotFit)
{
    TmpfsCard card;
    QString why;
    if (!card.mount("64k", &why)) {
        GTEST_SKIP() << why.toStdString();
    }
    FileBatch batch;
    int error = 0;
    ASSERT_TRUE(batch.add(card.root() + QStringLiteral("a.mwd"), QByteArray(16 * 1024, 'a')));
    EXPECT_FALSE(batch.add(card.root() + QStringLiteral("b.mwd"), QByteArray(128 * 1024, 'b'),
                           FileBatch::Existing::Replace, &error));
    EXPECT_EQ(error, ENOSPC);
    EXPECT_TRUE(batch.commit().isEmpty());
    EXPECT_EQ(entries(card.path()), QStringList{QStringLiteral("a.mwd")});
    EXPECT_EQ(readAll(card.root() + QStringLiteral("a.mwd")).size(), 16 * 1024);
}
