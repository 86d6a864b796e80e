#pragma once

#include <QString>

// Where the program keeps its files. A build folder or a portable copy keeps
// everything beside the executable; an installed program cannot write there,
// so it works in a per-user folder laid out from the installed standard folders.
namespace ProgramFolder {

struct Environment
{
    QString exeDir;       // folder of the executable
    QString xdgDataHome;  // $XDG_DATA_HOME, may be empty
    QString home;         // $HOME
};

// The standard folders below a program folder (the help folder included).
const QStringList &standardFolders();

// Decides the program folder (ending in "/") and, for a per-user folder,
// creates it with the standard folders and copies the files the installation
// ships into it; files already there are kept.
QString resolve(const Environment &env);

// The environment of this process.
Environment current(const QString &exeDir);

// Where the installed initial contents are: <prefix>/share/lvx-mmc beside
// <prefix>/bin, else the executable's own folder (a read-only portable copy).
QString seedFolder(const QString &exeDir);

// Copies the standard folders' files from `seed` into `target`, creating the
// folders; existing files are left alone. False when a folder cannot be made.
bool layOut(const QString &target, const QString &seed);

} // namespace ProgramFolder
