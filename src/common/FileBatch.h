#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <map>
#include <optional>
#include <vector>

// Many whole files written as one piece of work, each whole-or-nothing: every
// file goes into a temporary file beside its target; commit() brings them all
// onto their devices in one sync per file system, gives each its name and
// syncs each folder once. Syncing each file on its own costs a journal commit
// per file, which makes an import of a few hundred files dozens of times
// slower than writing them.
//
//     FileBatch batch;
//     for (...) {
//         int error = 0;
//         if (!batch.add(target, bytes, FileBatch::Existing::Replace, &error)) { ... error is an errno value }
//     }
//     for (const FileBatch::Failed &f : batch.commit()) { ... f.target did not get its content }
//
// A copy that is written piece by piece opens its temporary file with open(),
// writes into the descriptor and hands it back with close() (or drop() when
// it fails halfway). No target is touched before commit(); what is not
// committed is removed with the batch. New files get the permissions the
// umask allows; a file replaced keeps its own.
class FileBatch
{
public:
    // What happens to a file already standing under a target's name.
    enum class Existing {
        Replace, // it is replaced
        Keep,    // it stays, also one that appears while the batch is written; the new file is not placed (EEXIST)
    };

    // A target that did not get its new content, and why (an errno value:
    // EEXIST for a file kept, ENOSPC for a full device, EIO for a device
    // that failed to take it).
    struct Failed
    {
        QString target;
        int error = 0;
        // The file stands under its name, but the folder's new entry could
        // not be synced: a card pulled now may lose it.
        bool named = false;
    };

    FileBatch() = default;
    ~FileBatch();
    FileBatch(const FileBatch &) = delete;
    FileBatch &operator=(const FileBatch &) = delete;

    // A temporary file beside `target`, open for writing; -1 with errno set
    // when none can be made there. A target given again replaces what the
    // batch held for it.
    int open(const QString &target, Existing existing = Existing::Replace);
    // The file written into `fd` is complete: closed and kept for commit().
    // False, with errno set and the file removed, when closing fails.
    bool close(int fd);
    // The file written into `fd` is given up: closed and removed.
    void drop(int fd);
    // open(), all of `bytes` written, close(). False, with *error set to the
    // errno value and nothing left behind, when any step fails.
    bool add(const QString &target, const QByteArray &bytes, Existing existing = Existing::Replace,
             int *error = nullptr);

    // Whether a complete or open file for `target` waits for commit().
    bool holds(const QString &target) const;
    // Complete files waiting for commit().
    qsizetype size() const;

    // Gives every complete file its name (see above). Returns the targets
    // that did not get their new content; an old file there stays as it was,
    // unless `named` says otherwise. The batch is empty afterwards.
    QVector<Failed> commit();

private:
    struct Pending
    {
        QString target;     // absolute path
        QByteArray tempName; // encoded path of the temporary file
        Existing existing = Existing::Replace;
        int fd = -1;        // while it is written
        unsigned int mode = 0; // the permissions it gets
        bool complete = false;
        unsigned long device = 0;
    };

    void remove(std::vector<Pending>::iterator it);
    std::vector<Pending>::iterator find(const QString &target);
    std::vector<Pending>::iterator findFd(int fd);
    // Keeps a descriptor of the file system that holds `folder` open from
    // the first file in it on, so that its sync reports every write error
    // since then. Returns the device.
    unsigned long watchFileSystem(const QString &folder);
    void closeWatches();

    std::vector<Pending> m_pending;
    std::map<unsigned long, int> m_fileSystems; // device → descriptor of a folder on it
    std::map<QString, unsigned long> m_folders;  // folder → its device
    std::optional<unsigned int> m_umask;         // read when first needed
};
