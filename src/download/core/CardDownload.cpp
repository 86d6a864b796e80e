#include "download/core/CardDownload.h"

#include "orders/core/MeasFileStream.h"

#include "common/AppPaths.h"
#include "common/DiskSync.h"
#include "common/FileBatch.h"
#include "common/Win1252.h"
#include "orders/core/MeasFileStream.h"
#include "orders/core/Unit_ErrnoShowMessage.h"
#include "orders/core/Unit_Laufwerke.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const QString CardDownload::kNoCardInDrive =
    QStringLiteral("Fehler: Es befindet sich keine MM - Karte in diesem Wechsel-Laufwerk");
const QString CardDownload::kNoOrderFile =
    QStringLiteral("Fehler: Es befindet sich keine Messpunktdateien auf diesem Laufwerk!!");
const QString CardDownload::kNoCardAccess = QStringLiteral("Fehler: Es ist kein Zugriff auf die MMC-Card möglich !");
const QString CardDownload::kNoEntries = QStringLiteral("Fehler: Es sind keine Messpunkte vorhanden!");
const QString CardDownload::kNoNameItem = QStringLiteral("Fehler: Es wurde NICHTS für die Dateinamen ausgewählt");
const QString CardDownload::kNothingTicked = QStringLiteral("Fehler: Es wurde kein Messpunktname ausgewählt");
const QString CardDownload::kCardChanged =
    QStringLiteral("Fehler: Die MMC-Card wurde seit dem Einlesen verändert. Bitte das Laufwerk neu auswählen!");
const QString CardDownload::kStored = QStringLiteral("Dateien erfolgreich auf der Festplatte gespeichert");
const QString CardDownload::kReasonUnreadable = QStringLiteral("auf der Karte nicht lesbar");
const QString CardDownload::kReasonNameRefused = QStringLiteral("Dateiname nicht zulässig");
const QString CardDownload::kReasonDuplicate = QStringLiteral("Dateiname doppelt vergeben");
const QString CardDownload::kReasonFolderInTheWay = QStringLiteral("ein Ordner trägt diesen Namen");
const QString CardDownload::kReasonNotCopied = QStringLiteral("Kopieren fehlgeschlagen");
const QString CardDownload::kReasonNoSpace = QStringLiteral("Ziellaufwerk voll");
const QString CardDownload::kReasonNotTried = QStringLiteral("nicht versucht, Ziellaufwerk voll");
const QString CardDownload::kReasonNoCardAccess = QStringLiteral("kein Zugriff auf die MMC-Card");
const QString CardDownload::kReasonFolderRefused = QStringLiteral("Zielordner nicht beschreibbar");
const QString CardDownload::kReasonNotSynced = QStringLiteral("nicht vollständig auf die Festplatte geschrieben");
const QString CardDownload::kDeleteQuestion = QStringLiteral("Sind Sie sicher, dass Sie die Dateien löschen möchten?");
const QString CardDownload::kGraphNoEntry = QStringLiteral("Fehler: Bitte geben Sie vorher einen Messpunktnamen an!!");
const QString CardDownload::kTableNoEntry = QStringLiteral("Fehler: Bitte klicken Sie vorher einen Messpunktnamen an!!");

namespace {

// The header of a card file, or nothing; says nothing, so that the caller can
// tell a lost card from one bad file before it speaks.
std::optional<TMeasHeader> readHeaderQuietly(const QString &path)
{
    // The one reader's header: a pipe or a device on the card is no file.
    MeasFileStream stream;
    if (stream.openHeader(path) != MFFM::ReadResult::Ok) {
        return std::nullopt;
    }
    return stream.header();
}

// The order file's bytes, to tell a card changed since it was listed: no
// more than the largest order file the reader takes, and one slot beyond.
std::optional<QByteArray> readWholeQuietly(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    constexpr qint64 kMost = TOrderFileHeader::Size + TOrderFileRecord::Size * (MFFM::kMaxReadSlots + 1);
    QByteArray bytes = file.read(kMost);
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

bool orderFileReadable(const QString &path)
{
    QFile file(path);
    return !path.isEmpty() && QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
           && file.read(TOrderFileHeader::Size).size() == TOrderFileHeader::Size;
}

// A slot whose name no card file can have: reported under what it says.
QString shownSlotPath(const QString &root, const TOrderFileRecord &slot)
{
    return root + slot.name().trimmed() + slot.extension().trimmed();
}

int slotsInUse(const TOrderFile &file)
{
    return int(qMin<qsizetype>(file.header.count(), file.records.size()));
}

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

// ---- deleting and re-dating on the card ------------------------------------

bool removeCardFile(const QString &path)
{
    if (path.isEmpty()) {
        return false;
    }
    if (!QFile::remove(path)) {
        // A read-only file goes too, as on the card's own system.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::WriteUser);
        QFile::remove(path);
    }
    const QFileInfo after(path);
    return !after.exists() && !after.isSymLink();
}

bool writeDate(const QString &path, const QByteArray &date)
{
    if (path.isEmpty()) {
        return false;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= TMeasHeader::Size;
    if (ok) {
        ok = ::pwrite(fd, date.constData(), size_t(date.size()), TMeasHeader::OffDate) == date.size();
    }
    // The new date is on the card before the change is called done.
    ok = ok && DiskSync::syncFile(fd);
    if (::close(fd) != 0) {
        ok = false;
    }
    return ok;
}

} // namespace

int CardListing::tickedCount() const
{
    int n = 0;
    for (const TCardFileEntry &e : entries) {
        n += e.ticked ? 1 : 0;
    }
    return n;
}

QString CardDownload::CopyFailedMessage(const QString &cardPath)
{
    return QStringLiteral("Datei \"") + cardPath + QStringLiteral("\" konnte nicht kopiert werden!");
}

QString CardDownload::DeleteQuestion(int ticked, int listed)
{
    return kDeleteQuestion + QStringLiteral("\n\n")
           + (ticked == 1 ? QStringLiteral("Es wird 1") : QStringLiteral("Es werden ") + QString::number(ticked))
           + QStringLiteral(" von ") + QString::number(listed) + QStringLiteral(" Dateien auf der MMC-Card gelöscht.");
}

QString CardDownload::DuplicateNameMessage(const QString &path)
{
    return QStringLiteral("Fehler: Der Dateiname ") + path
           + QStringLiteral(" wurde schon für einen anderen Messpunkt vergeben!");
}

QString CardDownload::StoreFailedMessage(int failed, int ticked)
{
    return QStringLiteral("Fehler: ") + QString::number(failed) + QStringLiteral(" von ") + QString::number(ticked)
           + QStringLiteral(" Dateien konnten nicht auf der Festplatte gespeichert werden");
}

QString CardDownload::DeleteFailedMessage(int failed)
{
    return QStringLiteral("Fehler: ") + QString::number(failed)
           + QStringLiteral(" Dateien konnten nicht von der MMC-Card gelöscht werden");
}

QString CardDownload::DateFailedMessage(int failed)
{
    return QStringLiteral("Fehler: Bei ") + QString::number(failed)
           + QStringLiteral(" Dateien konnte das Datum nicht geändert werden");
}

Outcome<CardDownload::CardPlace> CardDownload::findCard(QChar letter)
{
    const QChar drive = letter.toUpper();
    if (TLW::DriveTypeName(drive) == QLatin1String("Wechselmedium") && !TLW::MediumPresent(drive)) {
        return Failure::make(Failure::Kind::NoCard, TLW::RootFolder(drive), kNoCardInDrive);
    }
    const QString root = TLW::RootFolder(drive);
    const QString orderPath =
        root.isEmpty() ? QString() : TLW::FindCardFile(root, QString::fromLatin1(TOrderFile::kFileName));
    if (orderPath.isEmpty()) {
        return Failure::make(Failure::Kind::Missing, root, kNoOrderFile);
    }
    return CardPlace{drive, root, orderPath};
}

Outcome<CardListing> CardDownload::readCard(const CardPlace &place)
{
    const auto noAccess = [&] { return Failure::make(Failure::Kind::NoCard, place.orderFilePath, kNoCardAccess); };
    Outcome<TOrderFile> order = MFFM::readOrderFile(place.orderFilePath);
    if (!order) {
        return order.failure();
    }
    const std::optional<QByteArray> bytes = readWholeQuietly(place.orderFilePath);
    if (!bytes) {
        return noAccess();
    }
    CardListing listing;
    listing.letter = place.letter;
    listing.root = place.root;
    listing.orderFilePath = place.orderFilePath;
    listing.orderFile = std::move(order).value();
    listing.orderFileBytes = *bytes;

    const MFFM::CardFolderIndex index = MFFM::IndexCardFolder(place.root);
    const int used = slotsInUse(listing.orderFile);
    listing.entries.reserve(used);
    for (int k = 0; k < used; ++k) {
        const TOrderFileRecord &slot = listing.orderFile.records[k];
        const QString path = MFFM::CardFilePath(place.root, slot, index);
        const std::optional<TMeasHeader> header = readHeaderQuietly(path);
        if (!header) {
            // One bad file, or the card gone?
            if (!orderFileReadable(place.orderFilePath)) {
                return noAccess();
            }
            listing.leftOut << ESM::FileError(ESM::NotLoaded, path.isEmpty() ? shownSlotPath(place.root, slot) : path);
            continue;
        }
        TCardFileEntry entry;
        entry.slot = k;
        entry.record = slot;
        entry.path = path;
        entry.text = header->text(TMeasHeader::Text::Name);
        entry.measured = header->isMeasured();
        listing.entries.append(entry);
    }
    return listing;
}

QString CardDownload::StartRoot(const QVector<TLW::Drive> &drives, const QString &orderRoot)
{
    QStringList cards;
    for (const TLW::Drive &d : drives) {
        if (!orderRoot.isEmpty() && d.root == orderRoot) {
            return orderRoot;
        }
        if (d.type == TLW::TypeRemovable && !TLW::FindCardFile(d.root, QString::fromLatin1(TOrderFile::kFileName)).isEmpty()) {
            cards << d.root;
        }
    }
    return cards.size() == 1 ? cards.front() : QString();
}

std::array<QString, 10> CardDownload::ShownFields(const TMeasHeader &header)
{
    using T = TMeasHeader::Text;
    return {header.shownText(T::Name),    header.shownText(T::Date),    header.shownText(T::FirstName),
            header.shownText(T::LastName), header.shownText(T::Street),  header.shownText(T::HouseNo),
            header.shownText(T::FlatNo),   header.shownText(T::PostCode), header.shownText(T::Town),
            header.shownText(T::Remarks)};
}

Outcome<std::array<QString, 10>> CardDownload::shownFields(const CardListing &listing, int index)
{
    if (index < 0 || index >= listing.entries.size()) {
        return Failure::make(Failure::Kind::Refused, QString(), kTableNoEntry);
    }
    const Outcome<TMeasHeader> header = MFFM::readMeasHeader(listing.entries[index].path);
    if (!header) {
        return header.failure();
    }
    return ShownFields(*header);
}

Outcome<QString> CardDownload::previewPath(const CardListing &listing, const QString &shownIndex, PreviewKind kind)
{
    bool ok = false;
    const int index = shownIndex.trimmed().toInt(&ok);
    if (!ok || index < 0 || index >= listing.entries.size()) {
        return Failure::make(Failure::Kind::Refused, QString(),
                             kind == PreviewKind::Graph ? kGraphNoEntry : kTableNoEntry);
    }
    const QString path = listing.entries[index].path;
    const Outcome<TMeasHeader> header = MFFM::readMeasHeader(path);
    if (!header) {
        return header.failure();
    }
    if (header->version() != TMeasHeader::kVersion || header->deviceCode() != 1) {
        return ESM::FileError(ESM::WrongVersion, path);
    }
    return path;
}

bool CardDownload::CardReachable(const CardListing &listing)
{
    return orderFileReadable(listing.orderFilePath);
}

Status CardDownload::cardUnchanged(const CardListing &listing)
{
    const std::optional<QByteArray> bytes = readWholeQuietly(listing.orderFilePath);
    if (!bytes) {
        return Failure::make(Failure::Kind::NoCard, listing.orderFilePath, kNoCardAccess);
    }
    bool same = *bytes == listing.orderFileBytes;
    for (qsizetype i = 0; same && i < listing.entries.size(); ++i) {
        const TCardFileEntry &e = listing.entries[i];
        if (!e.ticked) {
            continue;
        }
        // A file that cannot be read now says nothing about another card;
        // deleting or re-dating it fails on its own.
        const std::optional<TMeasHeader> header = readHeaderQuietly(e.path);
        same = !header || header->text(TMeasHeader::Text::Name) == e.text;
    }
    if (!same) {
        return Failure::make(Failure::Kind::Refused, listing.orderFilePath, kCardChanged);
    }
    return success();
}

Status CardDownload::checkStore(const CardListing &listing, const StoreFileName::Items &items)
{
    if (listing.isEmpty()) {
        return Failure::make(Failure::Kind::Refused, QString(), kNoEntries);
    }
    if (!StoreFileName::AnyItem(items)) {
        return Failure::make(Failure::Kind::Refused, QString(), kNoNameItem);
    }
    if (listing.tickedCount() == 0) {
        return Failure::make(Failure::Kind::Refused, QString(), kNothingTicked);
    }
    return success();
}

Status CardDownload::checkTicked(const CardListing &listing)
{
    if (listing.isEmpty()) {
        return Failure::make(Failure::Kind::Refused, QString(), kNoEntries);
    }
    if (listing.tickedCount() == 0) {
        return Failure::make(Failure::Kind::Refused, QString(), kNothingTicked);
    }
    return success();
}

namespace {

// One store run: the ticked files of a listing copied into one folder, one
// step per file, then the copies committed and the run's end said.
class StoreRun
{
public:
    using StoreResult = CardDownload::StoreResult;

    StoreRun(const CardListing &listing, const CardDownload::StoreRequest &request,
             CardDownload::StoreDecisions &decisions)
        : m_listing(listing), m_request(request), m_decisions(decisions),
          m_buffer(256 * 1024, Qt::Uninitialized), m_headerBytes(TMeasHeader::Size, Qt::Uninitialized)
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

    StoreResult run()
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

private:
    enum class Stop { None, NoAccess, NoSpace, FolderRefused };

    void storeFile(const TCardFileEntry &entry);
    bool sourceLost();
    void listUndone(qsizetype from);
    void commitCopies();
    void finish();

    void notStored(const TCardFileEntry &entry, const QString &reason)
    {
        m_result.notStored.append({entry.path, entry.text.trimmed(), reason});
    }
    // Said now, with the kind of what went wrong.
    void tell(Failure::Kind kind, const QString &path, const QString &text)
    {
        m_decisions.notStored(Failure::make(kind, path, text));
    }

    const CardListing &m_listing;
    const CardDownload::StoreRequest &m_request;
    CardDownload::StoreDecisions &m_decisions;
    StoreResult m_result;
    QString m_folder;
    QByteArray m_buffer;
    QByteArray m_headerBytes;
    QSet<QString> m_written;
    QVector<const TCardFileEntry *> m_storedEntries;
    // The copies are synced in one step and named at the end of the run.
    FileBatch m_batch;
    Stop m_stop = Stop::None;
    int m_done = 0;
};

// One message for a card that is gone, not one per file left.
bool StoreRun::sourceLost()
{
    if (CardDownload::CardReachable(m_listing)) {
        return false;
    }
    m_stop = Stop::NoAccess;
    return true;
}

// One ticked file: its header read, its name built and checked, the user
// asked about a file of that name, then the copy.
void StoreRun::storeFile(const TCardFileEntry &entry)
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
void StoreRun::listUndone(qsizetype from)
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
void StoreRun::commitCopies()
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
void StoreRun::finish()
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

} // namespace

Outcome<CardDownload::StoreResult> CardDownload::storeFiles(const CardListing &listing, const StoreRequest &request,
                                                            StoreDecisions &decisions)
{
    if (const Status checked = checkStore(listing, request.items); !checked) {
        return checked.failure();
    }
    return StoreRun(listing, request, decisions).run();
}

QString CardDownload::StoreEndMessage(const StoreResult &result)
{
    if (result.notStored.isEmpty()) {
        return kStored;
    }
    // Named one per line; a long run is cut so that the box still fits.
    constexpr qsizetype kMaxNamed = 12;
    QString text = StoreFailedMessage(int(result.notStored.size()), result.ticked) + QStringLiteral(":\n");
    for (qsizetype k = 0; k < result.notStored.size() && k < kMaxNamed; ++k) {
        const StoreResult::NotStored &n = result.notStored[k];
        text += QLatin1Char('\n') + AppPaths::fileNamePart(n.cardPath);
        if (!n.point.isEmpty()) {
            text += QStringLiteral(" (") + n.point + QLatin1Char(')');
        }
        text += QStringLiteral(": ") + n.reason;
    }
    if (result.notStored.size() > kMaxNamed) {
        text += QStringLiteral("\n… und ") + QString::number(result.notStored.size() - kMaxNamed)
                + QStringLiteral(" weitere");
    }
    return text;
}

QString CardDownload::FolderNotWritableMessage(const QString &folder, int notStored)
{
    return QStringLiteral("Fehler: In den Ordner ") + folder
           + QStringLiteral(" kann nicht geschrieben werden (schreibgeschützt oder keine Berechtigung). ")
           + (notStored == 1 ? QStringLiteral("1 Datei wurde")
                             : QString::number(notStored) + QStringLiteral(" Dateien wurden"))
           + QStringLiteral(" nicht gespeichert.");
}

QString CardDownload::StoredLabel(int stored, int ticked)
{
    return QStringLiteral("Gespeichert: %1 von %2 Dateien").arg(stored).arg(ticked);
}

TOrderFile CardDownload::OrderFileKeeping(const TOrderFile &read, const QVector<int> &kept)
{
    TOrderFile out;
    out.header = read.header;
    out.header.setCount(std::uint16_t(kept.size()));
    const qsizetype total = qMax<qsizetype>(TOrderFile::kFreshSlots, kept.size());
    out.records.reserve(total);
    for (int slot : kept) {
        out.records.append(read.records.at(slot));
    }
    const TOrderFileRecord zero = *TOrderFileRecord::fromBytes(QByteArray(TOrderFileRecord::Size, '\0'));
    while (out.records.size() < total) {
        out.records.append(zero);
    }
    return out;
}

Outcome<CardDownload::DeleteResult> CardDownload::deleteFiles(const CardListing &listing)
{
    if (const Status checked = checkTicked(listing); !checked) {
        return checked.failure();
    }
    if (const Status same = cardUnchanged(listing); !same) {
        return same.failure();
    }
    DeleteResult result;
    QSet<int> gone;
    for (const TCardFileEntry &entry : listing.entries) {
        if (!entry.ticked) {
            continue;
        }
        if (removeCardFile(entry.path)) {
            gone.insert(entry.slot);
            ++result.deleted;
            continue;
        }
        ++result.failed;
        if (!CardReachable(listing)) {
            result.stop = Failure::make(Failure::Kind::NoCard, listing.orderFilePath, kNoCardAccess);
            return result;
        }
    }

    if (result.deleted > 0) {
        // Kept in slot order: unticked entries, files that stayed, and slots
        // whose files could not be read when the card was listed.
        QVector<int> kept;
        const int used = slotsInUse(listing.orderFile);
        for (int k = 0; k < used; ++k) {
            if (!gone.contains(k)) {
                kept.append(k);
            }
        }
        const Status written = MFFM::writeOrderFile(listing.orderFilePath, OrderFileKeeping(listing.orderFile, kept));
        if (written) {
            result.rewritten = true;
        } else {
            // A card without room is said like any other failed write.
            result.orderFileNotWritten = Failure::make(written.failure().kind, listing.orderFilePath,
                                                       MFFM::NotCreatedMessage(listing.orderFilePath));
        }
    }
    if (result.failed > 0) {
        result.notDeleted = Failure::make(Failure::Kind::NotWritable, listing.root, DeleteFailedMessage(result.failed));
    }
    return result;
}

QByteArray CardDownload::DateBytes(const QString &dateText)
{
    QByteArray bytes = Win1252::encode(dateText.left(TMeasHeader::WidthDate)).left(TMeasHeader::WidthDate);
    while (bytes.size() < TMeasHeader::WidthDate) {
        bytes.append(' ');
    }
    return bytes;
}

Outcome<CardDownload::DateResult> CardDownload::changeDate(const CardListing &listing, const QString &dateText)
{
    if (const Status checked = checkTicked(listing); !checked) {
        return checked.failure();
    }
    if (const Status same = cardUnchanged(listing); !same) {
        return same.failure();
    }
    DateResult result;
    const QByteArray date = DateBytes(dateText);
    for (const TCardFileEntry &entry : listing.entries) {
        if (!entry.ticked) {
            continue;
        }
        if (writeDate(entry.path, date)) {
            ++result.changed;
            continue;
        }
        ++result.failed;
        if (!CardReachable(listing)) {
            result.stop = Failure::make(Failure::Kind::NoCard, listing.orderFilePath, kNoCardAccess);
            return result;
        }
    }
    if (result.failed > 0) {
        result.notChanged = Failure::make(Failure::Kind::NotWritable, listing.root, DateFailedMessage(result.failed));
    }
    return result;
}
