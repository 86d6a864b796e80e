/*
 * Reads a card's order file and the headers of the files it names into a CardListing, and carries
 * out storing, deleting and re-dating on that listing. readCard keeps the order file's raw bytes.
 * deleteFiles and changeDate compare them again through cardUnchanged before touching any file,
 * and each stops at the first failure after which the order file can no longer be read. Storing is
 * handed to CardStoreRun after the same checks the page makes. The remaining functions build the
 * German messages, and the constants give the fixed texts and reasons.
 */
#include "download/core/CardDownload.h"

#include "download/core/CardStoreRun.h"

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
    // Any result other than Ok counts as no header, without a message.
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
    // Only a regular file is read; an empty path, a directory or a device gives nothing.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    constexpr qint64 kMost = TOrderFileHeader::Size + TOrderFileRecord::Size * (MFFM::kMaxReadSlots + 1);
    QByteArray bytes = file.read(kMost);
    // A read error gives nothing rather than a short buffer that would compare as a changed card.
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

bool orderFileReadable(const QString &path)
{
    QFile file(path);
    // The card counts as reachable when the order file's whole header can be read. Unbuffered
    // opening keeps QFile from answering out of its own buffer.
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
    // This is the smaller of the header's count and the records actually read, so indexing records
    // below it stays in range. For example, a count of 12 with 10 records gives 10.
    return int(qMin<qsizetype>(file.header.count(), file.records.size()));
}

// ---- deleting and re-dating on the card ------------------------------------

bool removeCardFile(const QString &path)
{
    // Without a path there is nothing to remove, and the file counts as not deleted.
    if (path.isEmpty()) {
        return false;
    }
    // QFile::remove fails on a read-only file, so write permission is added and the removal is
    // tried once more.
    if (!QFile::remove(path)) {
        // A read-only file goes too, as on the card's own system.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::WriteUser);
        QFile::remove(path);
    }
    const QFileInfo after(path);
    // Success is judged by what is left afterwards. exists() follows links, so a dangling link
    // that remains is caught by isSymLink.
    return !after.exists() && !after.isSymLink();
}

bool writeDate(const QString &path, const QByteArray &date)
{
    if (path.isEmpty()) {
        return false;
    }
    // A raw descriptor allows writing at the date's offset without truncating or rewriting the
    // rest of the file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st;
    // The file must be regular and at least one header long, so the write lands inside the header.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= TMeasHeader::Size;
    if (ok) {
        // A short write counts as failure.
        ok = ::pwrite(fd, date.constData(), size_t(date.size()), TMeasHeader::OffDate) == date.size();
    }
    // The new date is on the card before the change is called done.
    ok = ok && DiskSync::syncFile(fd);
    // A failing close also makes the change count as failed.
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
    // Example: with ticked 1 and listed 5 the count line reads "Es wird 1 von 5 Dateien …"; with
    // ticked 3 it reads "Es werden 3 von 5 …".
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
    // A removable drive with no medium gives NoCard. Any other drive goes on to look for the order
    // file, and a missing root or missing file gives Missing.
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
    // The reader's failure is passed on unchanged, so ListCardFiles can show its own text.
    Outcome<TOrderFile> order = MFFM::readOrderFile(place.orderFilePath);
    if (!order) {
        return order.failure();
    }
    // These bytes are what cardUnchanged later compares with; if they cannot be read now, the card
    // counts as unreachable.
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

    // The folder is indexed once and shared by every slot's path lookup.
    const MFFM::CardFolderIndex index = MFFM::IndexCardFolder(place.root);
    const int used = slotsInUse(listing.orderFile);
    listing.entries.reserve(used);
    for (int k = 0; k < used; ++k) {
        const TOrderFileRecord &slot = listing.orderFile.records[k];
        const QString path = MFFM::CardFilePath(place.root, slot, index);
        const std::optional<TMeasHeader> header = readHeaderQuietly(path);
        // If the order file cannot be read either, the whole card is unreachable. Otherwise only
        // this slot is left out, with a message naming its path, or the slot's own name when it
        // has no path.
        if (!header) {
            // One bad file, or the card gone?
            if (!orderFileReadable(place.orderFilePath)) {
                return noAccess();
            }
            listing.leftOut << ESM::FileError(ESM::NotLoaded, path.isEmpty() ? shownSlotPath(place.root, slot) : path);
            continue;
        }
        TCardFileEntry entry;
        // entry.slot keeps the slot number, which differs from the entry's index once a slot is
        // left out. For example, with slot 1 unreadable, entries 0 and 1 hold slots 0 and 2.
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
        // The order page's drive wins as soon as it is met among the drives.
        if (!orderRoot.isEmpty() && d.root == orderRoot) {
            return orderRoot;
        }
        if (d.type == TLW::TypeRemovable && !TLW::FindCardFile(d.root, QString::fromLatin1(TOrderFile::kFileName)).isEmpty()) {
            cards << d.root;
        }
    }
    // Exactly one removable drive with an order file is chosen; zero or several give an empty
    // root. For example, two cards in two readers leave the choice to the user.
    return cards.size() == 1 ? cards.front() : QString();
}

std::array<QString, 10> CardDownload::ShownFields(const TMeasHeader &header)
{
    using T = TMeasHeader::Text;
    // The order matches the page's labels for samwEdit1..samwEdit10.
    return {header.shownText(T::Name),    header.shownText(T::Date),    header.shownText(T::FirstName),
            header.shownText(T::LastName), header.shownText(T::Street),  header.shownText(T::HouseNo),
            header.shownText(T::FlatNo),   header.shownText(T::PostCode), header.shownText(T::Town),
            header.shownText(T::Remarks)};
}

Outcome<std::array<QString, 10>> CardDownload::shownFields(const CardListing &listing, int index)
{
    // An index with no entry is refused with the table preview's text.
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
    // Example: an empty text fails to parse. "3" with only two entries is out of range. Both are
    // refused with the message of the kind asked for.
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
    // Only a header with kVersion and device code 1 is opened as a preview; any other gives a
    // WrongVersion error for the path.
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
    // The raw bytes must be equal first. Then each ticked entry's header name must still match the
    // listed text, and the loop stops at the first difference.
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
    // The checks run in this order, so an empty list reports kNoEntries even when nothing is
    // ticked and no name item is chosen.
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

Outcome<CardDownload::StoreResult> CardDownload::storeFiles(const CardListing &listing, const StoreRequest &request,
                                                            StoreDecisions &decisions)
{
    // The check is repeated here, so a caller other than the page is refused in the same way.
    if (const Status checked = checkStore(listing, request.items); !checked) {
        return checked.failure();
    }
    return CardStoreRun(listing, request, decisions).run();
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
    // The header is copied and its count set to the number of slots kept.
    out.header.setCount(std::uint16_t(kept.size()));
    // The record count is never below kFreshSlots. If more slots are kept than that, no padding is
    // added.
    const qsizetype total = qMax<qsizetype>(TOrderFile::kFreshSlots, kept.size());
    out.records.reserve(total);
    for (int slot : kept) {
        out.records.append(read.records.at(slot));
    }
    // The padding slots are built from Size zero bytes.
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
    // Deleting goes in list order. A failed removal stops the run only when the card itself is
    // unreachable; otherwise it is counted and the run goes on.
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

    // Example: with slots 0..4 in use and the entries of slots 1 and 3 deleted, the kept slots are
    // {0, 2, 4}, the new count is 3, and the rest is padding.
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
        // The order file is written only when at least one file is gone. A failed write keeps its
        // failure kind and gets the order file's own message.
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
    // The text is cut to WidthDate characters before encoding. Encoding gives one byte per UTF-16
    // unit, with '?' for any unit that has no Windows-1252 byte. A shorter text is padded with
    // spaces to exactly WidthDate bytes.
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
    // The same date bytes are written into every ticked file. The order file itself is left
    // untouched.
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
        // As with deleting, a failure stops the run only when the order file can no longer be
        // read.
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
