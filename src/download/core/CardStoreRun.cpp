#include "download/core/CardStoreRun.h"

#include "orders/core/TMeasHeader.h"
#include "orders/core/Unit_ErrnoShowMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- copying a card file into the target folder -------------------------

// FolderRefused: no file at all can be made in the target folder (it is
// read-only or not ours), so every further copy would fail the same way.
enum class CopyOutcome { Ok, SourceFailed, TargetFailed, NoSpace, FolderRefused };

CopyOutcome targetFailure(int error)
{
    return error == ENOSPC || error == EDQUOT ? CopyOutcome::NoSpace : CopyOutcome::TargetFailed;
}

CopyOutcome creationFailure(int error)
{
    if (error == EROFS || error == EACCES || error == EPERM) {
        return CopyOutcome::FolderRefused;
    }
    return targetFailure(error);
}

bool writeAll(int fd, const char *data, qint64 size, int &error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Copies the open card file `source` (of `sourceStat`) into `batch` for
// `target`: over the old file when the user said "Ja" to replacing it,
// otherwise only when no file of that name has appeared meanwhile. The copy
// gets its name when the batch is committed; nothing is left behind on
// failure.
CopyOutcome copyCardFile(int source, const struct stat &sourceStat, FileBatch &batch, const QString &target,
                         bool replace, QByteArray &buffer)
{
    const int out = batch.open(target, replace ? FileBatch::Existing::Replace : FileBatch::Existing::Keep);
    if (out < 0) {
        return creationFailure(errno);
    }
    const auto discard = [&](CopyOutcome outcome) {
        batch.drop(out);
        return outcome;
    };

    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(source, buffer.data(), size_t(buffer.size()), offset);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return discard(CopyOutcome::SourceFailed);
        }
        if (n == 0) {
            break;
        }
        int error = 0;
        if (!writeAll(out, buffer.constData(), n, error)) {
            return discard(targetFailure(error));
        }
        offset += n;
    }
    // Complete means as long as the card file.
    if (offset != sourceStat.st_size) {
        return discard(CopyOutcome::SourceFailed);
    }
    // The stored file keeps the card file's time.
    const struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
    ::futimens(out, times);
    if (!batch.close(out)) {
        return targetFailure(errno);
    }
    // Synced and named with the others at the end of the run: the card's
    // file may be deleted next, and then this copy is the only one.
    return CopyOutcome::Ok;
}

bool readAt(int fd, char *data, qint64 size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size_t(size), offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

// A card file open for reading, closed when it goes out of scope.
struct OpenCardFile
{
    int fd = -1;
    struct stat st;
    ~OpenCardFile() { close(); }
    bool open(const QString &path)
    {
        close();
        fd = path.isEmpty() ? -1 : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    }
    void close()
    {
        if (fd >= 0) {
            ::close(fd);
        }
        fd = -1;
    }
};

} // namespace

CardStoreRun::CardStoreRun(const CardListing &listing, const CardDownload::StoreRequest &request,
                           CardDownload::StoreDecisions &decisions)
    : m_listing(listing), m_request(request), m_decisions(decisions), m_buffer(256 * 1024, Qt::Uninitialized),
      m_headerBytes(TMeasHeader::Size, Qt::Uninitialized)
{
    m_result.ticked = listing.tickedCount();
    // Names are built on the folder as chosen; a trailing separator is not doubled.
    QString folder = request.folder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    m_folder = folder;
    m_result.folder = folder;
}

CardStoreRun::StoreResult CardStoreRun::run()
{
    qsizetype i = 0;
    for (; i < m_listing.entries.size() && m_stop == Stop::None; ++i) {
        const TCardFileEntry &entry = m_listing.entries[i];
        if (entry.ticked) {
            m_decisions.progress(m_done, m_result.ticked);
            ++m_done;
            storeFile(entry);
        }
    }
    // The file a stop came at is not stored (unless already counted).
    if (m_stop == Stop::NoAccess || m_stop == Stop::FolderRefused) {
        --i;
    }
    listUndone(i);
    commitCopies();
    finish();
    return m_result;
}

void CardStoreRun::notStored(const TCardFileEntry &entry, const QString &reason)
{
    m_result.notStored.append({entry.path, entry.text.trimmed(), reason});
}

void CardStoreRun::tell(Failure::Kind kind, const QString &path, const QString &text)
{
    m_decisions.notStored(Failure::make(kind, path, text));
}

// One message for a card that is gone, not one per file left.
bool CardStoreRun::sourceLost()
{
    if (CardDownload::CardReachable(m_listing)) {
        return false;
    }
    m_stop = Stop::NoAccess;
    return true;
}

// One ticked file: its header read, its name built and checked, the user
// asked about a file of that name, then the copy.
void CardStoreRun::storeFile(const TCardFileEntry &entry)
{
    OpenCardFile source;
    if (!source.open(entry.path) || !readAt(source.fd, m_headerBytes.data(), TMeasHeader::Size, 0)) {
        source.close();
        if (!sourceLost()) {
            m_decisions.notStored(ESM::FileError(ESM::NotLoaded, entry.path));
            notStored(entry, CardDownload::kReasonUnreadable);
        }
        return;
    }
    const TMeasHeader header = *TMeasHeader::fromBytes(m_headerBytes);
    const QString fileName = StoreFileName::FileNamePart(header, m_request.items, m_request.prefix);
    if (!StoreFileName::IsSafeFileName(fileName, m_folder)) {
        tell(Failure::Kind::Refused, entry.path, CardDownload::CopyFailedMessage(entry.path));
        notStored(entry, CardDownload::kReasonNameRefused);
        return;
    }
    const QString target = StoreFileName::MakeStoreFileName(m_folder, header, m_request.items, m_request.prefix);
    if (m_written.contains(target)) {
        tell(Failure::Kind::Exists, target, CardDownload::DuplicateNameMessage(target));
        notStored(entry, CardDownload::kReasonDuplicate);
        return;
    }
    const QFileInfo existing(target);
    bool replace = false;
    if (existing.exists() || existing.isSymLink()) {
        if (existing.isDir()) {
            tell(Failure::Kind::Exists, target, CardDownload::CopyFailedMessage(entry.path));
            notStored(entry, CardDownload::kReasonFolderInTheWay);
            return;
        }
        // The card file is not held open while the user thinks.
        source.close();
        if (!m_decisions.replaceExisting(target)) {
            ++m_result.skipped;
            m_result.keptPaths << target;
            return;
        }
        replace = true;
        if (!source.open(entry.path)) {
            if (!sourceLost()) {
                tell(Failure::Kind::Unreadable, entry.path, CardDownload::CopyFailedMessage(entry.path));
                notStored(entry, CardDownload::kReasonUnreadable);
            }
            return;
        }
    }

    switch (copyCardFile(source.fd, source.st, m_batch, target, replace, m_buffer)) {
    case CopyOutcome::Ok:
        ++m_result.stored;
        m_result.storedPaths << target;
        m_storedEntries << &entry;
        m_written.insert(target);
        break;
    case CopyOutcome::SourceFailed:
        if (!sourceLost()) {
            tell(Failure::Kind::Unreadable, entry.path, CardDownload::CopyFailedMessage(entry.path));
            notStored(entry, CardDownload::kReasonUnreadable);
        }
        break;
    case CopyOutcome::TargetFailed:
        tell(Failure::Kind::NotWritable, target, CardDownload::CopyFailedMessage(entry.path));
        notStored(entry, CardDownload::kReasonNotCopied);
        break;
    case CopyOutcome::NoSpace:
        tell(Failure::Kind::NoSpace, target, CardDownload::CopyFailedMessage(entry.path));
        notStored(entry, CardDownload::kReasonNoSpace);
        m_stop = Stop::NoSpace;
        break;
    case CopyOutcome::FolderRefused:
        m_stop = Stop::FolderRefused;
        break;
    }
}

// What a stop left undone: every ticked file from `from` on.
void CardStoreRun::listUndone(qsizetype from)
{
    for (qsizetype i = from; i < m_listing.entries.size(); ++i) {
        if (m_listing.entries[i].ticked) {
            notStored(m_listing.entries[i], m_stop == Stop::NoAccess        ? CardDownload::kReasonNoCardAccess
                                            : m_stop == Stop::FolderRefused ? CardDownload::kReasonFolderRefused
                                                                            : CardDownload::kReasonNotTried);
        }
    }
}

// The copies and their names are on the disk before the run says what it
// stored: a copy that did not get there is taken back from the stored ones.
void CardStoreRun::commitCopies()
{
    for (const FileBatch::Failed &f : m_batch.commit()) {
        const auto at = std::find_if(m_result.storedPaths.cbegin(), m_result.storedPaths.cend(), [&](const QString &p) {
            return QDir::cleanPath(QFileInfo(p).absoluteFilePath()) == f.target;
        });
        if (at == m_result.storedPaths.cend()) {
            continue;
        }
        const qsizetype k = at - m_result.storedPaths.cbegin();
        const TCardFileEntry &entry = *m_storedEntries[k];
        if (!f.named) {
            tell(f.error == ENOSPC || f.error == EDQUOT ? Failure::Kind::NoSpace : Failure::Kind::NotWritable, f.target,
                 CardDownload::CopyFailedMessage(entry.path));
        }
        notStored(entry, f.named                                      ? CardDownload::kReasonNotSynced
                         : f.error == ENOSPC || f.error == EDQUOT ? CardDownload::kReasonNoSpace
                                                                  : CardDownload::kReasonNotCopied);
        m_result.storedPaths.removeAt(k);
        m_storedEntries.removeAt(k);
        --m_result.stored;
    }
}

// The last progress and why the run stopped.
void CardStoreRun::finish()
{
    m_result.stoppedNoSpace = m_stop == Stop::NoSpace;
    m_decisions.progress(m_done, m_result.ticked);
    switch (m_stop) {
    case Stop::NoAccess:
        m_result.stop = Failure::make(Failure::Kind::NoCard, m_listing.orderFilePath, CardDownload::kNoCardAccess);
        break;
    case Stop::FolderRefused:
        // The folder refuses every file alike: said once, not per file.
        m_result.stop = Failure::make(Failure::Kind::NotWritable, m_folder,
                                      CardDownload::FolderNotWritableMessage(m_folder, int(m_result.notStored.size())));
        break;
    case Stop::None:
    case Stop::NoSpace:
        break;
    }
}
