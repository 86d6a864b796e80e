/*
 * Decides where the program keeps its files and prepares that place. resolve takes the
 * executable's folder when the process may write into it. Otherwise it picks a per-user folder
 * under $XDG_DATA_HOME, or under $HOME/.local/share, and fills it through layOut from the folder
 * that seedFolder finds.
 */
#include "common/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace ProgramFolder {

namespace {

QString withSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// access() and not the mode bits: root may write into a folder without write
// bits, but not into a read-only mount.
bool writable(const QString &dir)
{
    return ::access(QFile::encodeName(dir).constData(), W_OK) == 0;
}

} // namespace

const QStringList &standardFolders()
{
    static const QStringList folders = {
        QStringLiteral("Kanaleinteilung"), QStringLiteral("Messpunktverwaltung"),
        QStringLiteral("Kanallisten"),     QStringLiteral("Frequenzlisten"),
        QStringLiteral("Messdaten"),       QStringLiteral("Messdaten/RFP_DatenImport"),
        QStringLiteral("DesignProtokoll"), QStringLiteral("HTMLHelp"),
        QStringLiteral("Grenzwerte"),
    };
    return folders;
}

Environment current(const QString &exeDir)
{
    return {exeDir, qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("HOME", QDir::homePath())};
}

QString seedFolder(const QString &exeDir)
{
    const QString shared = QDir::cleanPath(exeDir + QStringLiteral("/../share/lvx-mmc"));
    // The installed layout is recognized by its Kanaleinteilung folder; for exeDir "/usr/bin",
    // cleanPath gives "/usr/share/lvx-mmc".
    if (QFileInfo(shared + QStringLiteral("/Kanaleinteilung")).isDir()) {
        return withSlash(shared);
    }
    return withSlash(exeDir);
}

bool layOut(const QString &target, const QString &seed)
{
    bool ok = true;
    for (const QString &name : standardFolders()) {
        const QString to = withSlash(target) + name;
        // A folder that cannot be made is skipped; the others are still laid out and the result
        // becomes false.
        if (!QDir().mkpath(to)) {
            ok = false;
            continue;
        }
        const QString from = withSlash(seed) + name;
        // Only files are copied, hidden ones included. A subfolder such as
        // Messdaten/RFP_DatenImport is copied through its own entry in the list.
        QDirIterator it(from, QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            const QString dest = to + QLatin1Char('/') + file.fileName();
            // ".keep" placeholders are not copied, and a file already in the target is kept, so
            // the user's edits survive every start.
            if (file.fileName() == QLatin1String(".keep") || QFileInfo::exists(dest)) {
                continue;
            }
            QFile::copy(file.filePath(), dest);
            // Installed files are read-only; the user's copies are the user's.
            QFile::setPermissions(dest, QFile::permissions(dest) | QFileDevice::WriteOwner);
        }
    }
    return ok;
}

QString resolve(const Environment &env)
{
    if (writable(env.exeDir)) {
        return withSlash(env.exeDir);
    }
    // A relative $XDG_DATA_HOME is ignored; with HOME "/home/a" the folder becomes
    // "/home/a/.local/share/lvx-mmc/".
    const QString base = !env.xdgDataHome.isEmpty() && QDir::isAbsolutePath(env.xdgDataHome)
                             ? env.xdgDataHome
                             : withSlash(env.home) + QStringLiteral(".local/share");
    const QString folder = withSlash(QDir::cleanPath(base + QStringLiteral("/lvx-mmc")));
    layOut(folder, seedFolder(env.exeDir));
    return folder;
}

} // namespace ProgramFolder
