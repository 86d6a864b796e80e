#pragma once

#include <QString>

// Bringing written data onto its device before the program calls the work
// done. A card pulled right after "Fertig" must hold its files: until they
// are synced they may lie only in the system's page cache. A sync that fails
// (the card is gone, the device reports an error) is a failed write.
namespace DiskSync {

// Flushes the data and size of the open file `fd` to its device.
bool syncFile(int fd);
// Opens `path` and flushes it (a file or a folder).
bool syncPath(const QString &path);
// Flushes a folder's entries: files created, renamed or deleted in it.
bool syncFolder(const QString &folder);
// Flushes everything written to the file system that holds the open file or
// folder `fd`: many files in one step. Fails when a write to that file
// system failed since `fd` was opened.
bool syncFileSystem(int fd);

// Switches syncing off for its own lifetime and then back to what it was:
// the benchmark measures the same work with and without it. Nothing else
// may use it.
class ScopedOff
{
public:
    ScopedOff();
    ~ScopedOff();
    ScopedOff(const ScopedOff &) = delete;
    ScopedOff &operator=(const ScopedOff &) = delete;

private:
    bool m_previous;
};

// Counts the syncs that reach the system (of files, folders and whole file
// systems) for its own lifetime, in every thread: the tests see how often
// a piece of work waits for the device. Nothing else may use it.
class ScopedCount
{
public:
    ScopedCount();
    ~ScopedCount();
    ScopedCount(const ScopedCount &) = delete;
    ScopedCount &operator=(const ScopedCount &) = delete;

    int syncs() const;
};

} // namespace DiskSync
