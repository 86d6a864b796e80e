/*
 * Gives the program folder, ending in "/", and builds standard folders and file paths below it; it
 * also splits paths into folder, name and extension at "/" or "\". The folder comes from three
 * sources, checked in order. First is a mutex-guarded override string, which ScopedProgramFolder
 * swaps in and swaps back on destruction. Next is the current folder when no application object
 * exists. Last is a value that ProgramFolder resolves once per run.
 */
#include "common/AppPaths.h"
#include "common/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

namespace {
QMutex g_mutex;
QString g_override;

// Sets the override (empty: none); returns the one before.
QString exchangeOverride(QString folder)
{
    // The slash is added here so that an override of "/tmp/t" comes back from programFolder as
    // "/tmp/t/", while an empty folder stays empty and means no override.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    QMutexLocker lock(&g_mutex);
    std::swap(g_override, folder);
    return folder;
}
} // namespace

namespace AppPaths {

QString programFolder()
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_override.isEmpty()) {
            return g_override;
        }
    }
    // With no application object there is no executable folder to ask, so the current folder is
    // used; this result is not cached.
    if (!QCoreApplication::instance()) {
        const QString dir = QDir::currentPath();
        return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    }
    // Decided once per run: the per-user folder is laid out on the first call.
    static const QString resolved =
        ProgramFolder::resolve(ProgramFolder::current(QCoreApplication::applicationDirPath()));
    // The override is checked before this static, so a ScopedProgramFolder still wins after the
    // value has been resolved.
    return resolved;
}

ScopedProgramFolder::ScopedProgramFolder(const QString &folder)
    : m_previous(exchangeOverride(folder))
{
}

ScopedProgramFolder::~ScopedProgramFolder()
{
    exchangeOverride(m_previous);
}

QString folder(const char *name)
{
    return programFolder() + QLatin1String(name);
}

QString fileIn(const char *name, const QString &file)
{
    return folder(name) + QLatin1Char('/') + file;
}

QString standardPlanFolder()
{
    return folder(kChannelPlans) + QLatin1Char('/');
}

namespace {
// Paths written on Windows systems use backslashes; both separate folders.
qsizetype lastSeparator(const QString &path)
{
    // Both lastIndexOf calls give -1 when the character is absent, so the larger one is the later
    // separator of either kind, or -1 when there is none.
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}
} // namespace

QString fileNamePart(const QString &path)
{
    const qsizetype slash = lastSeparator(path);
    return slash < 0 ? path : path.mid(slash + 1);
}

QString folderPart(const QString &path)
{
    const qsizetype slash = lastSeparator(path);
    // A bare name such as "plan.dat" has no folder and yields an empty string.
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString extensionOf(const QString &path)
{
    const QString name = fileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString forceExtension(const QString &path, const QString &ext)
{
    const QString current = extensionOf(path);
    if (current == ext) {
        return path;
    }
    // Only the old extension is cut off, so "a.TXT" with ".txt" becomes "a.txt", and "a" with
    // ".dat" becomes "a.dat".
    return path.left(path.size() - current.size()) + ext;
}

} // namespace AppPaths
