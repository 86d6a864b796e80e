#pragma once

#include <QString>

#include <sys/types.h>

// The files an office leaves around: its private profile folder (with a note
// of its process and pipe) and the lock file it puts beside a workbook it
// holds for writing. What a killed program left behind is recognised by the
// note and removed; what another program holds is left alone.
namespace OfficeLock {

// A new empty profile folder in the temporary folder; empty on failure.
QString makeProfileFolder();
// Notes the office process and pipe of `profile`.
void recordOffice(const QString &profile, pid_t pid, const QString &pipeName);
// Notes the named sockets the running office listens on (its pipes), so
// that they can be removed when it was killed and could not remove them.
void recordSockets(const QString &profile, pid_t pid);
// True while the office noted in `profile` still runs with that profile.
bool officeAlive(const QString &profile);
// Removes the profile folder and the office's pipes.
void removeProfile(const QString &profile, const QString &pipeName);
// Removes profile folders of this program whose office is gone.
int removeStaleProfiles();

// The office's lock file beside `workbook`.
QString lockFilePath(const QString &workbook);
// The profile folder a lock file names; empty when it names none.
QString lockOwnerProfile(const QString &lockFile);
// True when `workbook` may be opened for writing: no lock file, one of the
// office of `ownProfile`, or one left by an office of this program that is
// gone (it is removed).
bool takeOver(const QString &workbook, const QString &ownProfile);
// Removes the lock file beside `workbook` when it names `profile`.
void removeOwnLock(const QString &workbook, const QString &profile);

} // namespace OfficeLock
