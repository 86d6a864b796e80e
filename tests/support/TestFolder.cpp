/*
 * Prepares a program folder for one test. The constructor uses either the QTemporaryDir or, when
 * LVX_SHOT_PROGRAM_FOLDER names a folder that is not there yet and can be made, that folder; it
 * creates the standard subfolders and installs the folder through ScopedProgramFolder while the
 * test runs. path() makes the same choice on each call, so file(), read() and write() follow it.
 * The destructor uninstalls first, then removes only the shot folder; the temporary one goes with
 * m_dir.
 */
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TestFolder::TestFolder()
{
    EXPECT_TRUE(m_dir.isValid());
    const QString shot = qEnvironmentVariable("LVX_SHOT_PROGRAM_FOLDER");
    // Only a folder made here is used and later deleted; an existing folder is left alone and the
    // temporary folder is used instead.
    if (!shot.isEmpty() && !QFileInfo::exists(shot) && QDir().mkpath(shot)) {
        m_shotFolder = QDir::cleanPath(shot);
    }
    for (const char *sub : {AppPaths::kChannelPlans, AppPaths::kPointLists, AppPaths::kChannelLists,
                            AppPaths::kFrequencyLists, AppPaths::kMeasData, AppPaths::kRfpImport,
                            AppPaths::kProtocolDesigns, AppPaths::kHelp, AppPaths::kLimitProfiles}) {
        QDir().mkpath(path() + QLatin1String(sub));
    }
    m_programFolder.emplace(path());
}

TestFolder::~TestFolder()
{
    // Uninstalled before its files are removed.
    m_programFolder.reset();
    if (!m_shotFolder.isEmpty()) {
        QDir(m_shotFolder).removeRecursively();
    }
}

QString TestFolder::path() const
{
    return (m_shotFolder.isEmpty() ? m_dir.path() : m_shotFolder) + QLatin1Char('/');
}

void TestFolder::write(const QString &relative, const QByteArray &bytes) const
{
    QFile f(file(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << relative.toStdString();
    f.write(bytes);
}

QByteArray TestFolder::read(const QString &relative) const
{
    QFile f(file(relative));
    if (!f.open(QIODevice::ReadOnly)) {
        // A missing or unreadable file gives an empty array without failing, so tests can check
        // that a file is absent.
        return QByteArray();
    }
    return f.readAll();
}

void TestFolder::installHandbook() const
{
    const struct
    {
        const char *from;
        const char *pattern;
        const char *to;
    } parts[] = {{LVX_SOURCE_DIR "/docs/handbuch", "*.md", "HTMLHelp/handbuch"},
                 {LVX_SOURCE_DIR "/docs/screens", "*.png", "HTMLHelp/screens"}};
    for (const auto &part : parts) {
        const QDir from(QString::fromUtf8(part.from));
        ASSERT_TRUE(QDir().mkpath(file(QLatin1String(part.to))));
        // Only files matching the pattern directly in the source folder are copied; QFile::copy
        // does not overwrite, so an existing target fails the test.
        for (const QString &name : from.entryList({QLatin1String(part.pattern)}, QDir::Files)) {
            ASSERT_TRUE(QFile::copy(from.filePath(name), file(QLatin1String(part.to) + QLatin1Char('/') + name)));
        }
    }
}

void TestFolder::installDefaultPlan() const
{
    const QString src = QStringLiteral(LVX_SOURCE_DIR "/data/Kanaleinteilung/LVXRS232_Kanaele.dat");
    // Removed first because QFile::copy refuses to overwrite an existing file.
    QFile::remove(file(QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat")));
    ASSERT_TRUE(QFile::copy(src, file(QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat"))));
}
