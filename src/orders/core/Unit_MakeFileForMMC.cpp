/*
 * Builds and reads the files of an order on a card: measurement files (a header plus fixed-size
 * value records) and the order file (a header plus 16-byte slots naming measurement files).
 * Writers first build the whole byte image, then check free space through FreeSpace before
 * anything is written. FreeSpace asks an installed FreeSpaceSource (swapped under g_freeSpaceMutex
 * by ScopedFreeSpaceSource), or otherwise the file system. Readers use MeasFileStream for
 * measurement files and read the order file directly, turning problems into ESM failures. Slot
 * names become card paths through CardFileName, matched case-insensitively either by a folder scan
 * in TLW or by a prebuilt CardFolderIndex.
 */
#include "orders/core/Unit_MakeFileForMMC.h"

#include "common/AppPaths.h"
#include "common/DiskSync.h"
#include "common/FileBatch.h"
#include "common/FileNameRules.h"
#include "common/SafeFile.h"
#include "orders/core/MeasFileStream.h"
#include "orders/core/Unit_ErrnoShowMessage.h"
#include "orders/core/Unit_Laufwerke.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStorageInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/statvfs.h>
#endif

namespace {

// Guards only the swap and the copy of g_freeSpaceSource; the source itself is called outside the
// lock.
QMutex g_freeSpaceMutex;
// Empty by default, which makes FreeSpace ask the file system.
MFFM::FreeSpaceSource g_freeSpaceSource;

// The bytes of a measurement file: the header, then every record.
QByteArray measFileBytes(const TMeasHeader &header, const QVector<TMeasValue> &values)
{
    // The record count is widened to qint64 before the multiply.
    const qint64 size = TMeasHeader::Size + TMeasValue::Size * qint64(values.size());
    // Every byte is written below; the records go straight into place.
    QByteArray bytes(size, Qt::Uninitialized);
    char *out = bytes.data();
    std::copy(header.bytes().cbegin(), header.bytes().cend(), out);
    out += TMeasHeader::Size;
    for (const TMeasValue &v : values) {
        v.encodeTo(out);
        out += TMeasValue::Size;
    }
    return bytes;
}

// The writers' free-space test: more than the file and the reserve kept free.
Status roomForMeasFile(const QString &path, qint64 size)
{
    // The write must leave more than kMeasFileReserve bytes free. A free value equal to size plus
    // reserve is already refused, and an unknown free value of -1 always fails.
    const qint64 needed = size + MFFM::kMeasFileReserve;
    const qint64 free = MFFM::FreeSpace(path);
    if (free <= needed) {
        return Failure::make(Failure::Kind::NoSpace, path, MFFM::NoSpaceMessage(path, free, needed));
    }
    return success();
}

QString withoutTrailingBlanks(QString s)
{
    // Only blanks are removed, since they pad the fixed-width slot fields: "SKMW01  " becomes
    // "SKMW01".
    while (!s.isEmpty() && s.back() == QLatin1Char(' ')) {
        s.chop(1);
    }
    return s;
}

} // namespace

TMeasHeader MFFM::ResetMeasHeader()
{
    return TMeasHeader();
}

QString MFFM::NotCreatedMessage(const QString &path)
{
    return QStringLiteral("Datei ") + path + QStringLiteral(" konnte nicht angelegt werden");
}

qint64 MFFM::FreeSpace(const QString &path)
{
    // Space is asked of the folder that holds the file, since the file itself need not exist yet;
    // an empty folder part means the working folder.
    const QString folder = AppPaths::folderPart(path);
    FreeSpaceSource source;
    {
        QMutexLocker lock(&g_freeSpaceMutex);
        source = g_freeSpaceSource;
    }
    if (source) {
        return source(folder);
    }
    const QString where = folder.isEmpty() ? QStringLiteral(".") : folder;
#ifdef Q_OS_UNIX
    // What QStorageInfo::bytesAvailable() reports, without QStorageInfo's
    // reading of the whole mount table on every call, which costs more than
    // writing the file itself.
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(where).constData(), &fs) != 0) {
        return -1;
    }
    // f_bavail counts only blocks free to unprivileged users, so blocks reserved for root do not
    // count.
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
#else
    const QStorageInfo info(where);
    if (!info.isValid() || !info.isReady()) {
        // -1 tells callers the space is unknown; NoSpaceMessage words that case apart from a real
        // shortage.
        return -1;
    }
    return info.bytesAvailable();
#endif
}

MFFM::FreeSpaceSource MFFM::exchangeFreeSpaceSource(FreeSpaceSource source)
{
    QMutexLocker lock(&g_freeSpaceMutex);
    std::swap(g_freeSpaceSource, source);
    // Returns the previous source, so ScopedFreeSpaceSource can put it back in its destructor.
    return source;
}

MFFM::ScopedFreeSpaceSource::ScopedFreeSpaceSource(FreeSpaceSource source)
    : m_previous(exchangeFreeSpaceSource(std::move(source)))
{
}

MFFM::ScopedFreeSpaceSource::~ScopedFreeSpaceSource()
{
    exchangeFreeSpaceSource(std::move(m_previous));
}

QString MFFM::NoSpaceMessage(const QString &path, qint64 free, qint64 needed)
{
    // Example: free 100 and needed 612 give "... (frei: 100 Bytes, nötig: mehr als 612 Bytes)".
    // The "mehr als" matches the strict test in the writers.
    const QString why = free < 0 ? QStringLiteral("der freie Speicher des Laufwerks ist nicht zu ermitteln")
                                 : QStringLiteral("zu wenig freier Speicher (frei: ") + QString::number(free)
                                       + QStringLiteral(" Bytes, nötig: mehr als ") + QString::number(needed)
                                       + QStringLiteral(" Bytes)");
    return NotCreatedMessage(path) + QStringLiteral(": ") + why;
}

Status MFFM::WriteCardMeasFile(const QString &path, const TMeasHeader &header, const QVector<TMeasValue> &values)
{
    const QByteArray bytes = measFileBytes(header, values);
    // The space test comes before the file is opened, so a refused write leaves any existing file
    // untouched.
    if (Status room = roomForMeasFile(path, bytes.size()); !room) {
        return room;
    }
    // Unbuffered, so that a card that fills up during the write reports it
    // here; a short write is a failure.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        return Failure::make(Failure::Kind::NotWritable, path, NotCreatedMessage(path));
    }
    // The sync runs only after a full write, and the error state after close is checked as well.
    bool ok = file.write(bytes) == bytes.size() && DiskSync::syncFile(file.handle());
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    if (!ok) {
        // The order file gives the slot of a failed file up; nothing of it
        // may stay on the card to be taken for a measurement file.
        QFile::remove(path);
        return Failure::make(Failure::Kind::NotWritable, path, NotCreatedMessage(path));
    }
    return success();
}

Status MFFM::SaveMeasFile(FileBatch &batch, const QString &path, const TMeasHeader &header,
                          const QVector<TMeasValue> &values)
{
    const QByteArray bytes = measFileBytes(header, values);
    if (Status room = roomForMeasFile(path, bytes.size()); !room) {
        return room;
    }
    int error = 0;
    // The batch takes the bytes and replaces an existing file; its error code goes to SaveFailure.
    if (!batch.add(path, bytes, FileBatch::Existing::Replace, &error)) {
        return SaveFailure(path, error);
    }
    return success();
}

Failure MFFM::SaveFailure(const QString &path, int error)
{
    // EDQUOT, a full quota, is reported like a full drive.
    if (error == ENOSPC || error == EDQUOT) {
        return Failure::make(Failure::Kind::NoSpace, path,
                             NotCreatedMessage(path) + QStringLiteral(": das Laufwerk ist voll"));
    }
    return Failure::make(Failure::Kind::NotWritable, path, NotCreatedMessage(path));
}

qint64 MFFM::CountMeasValues(const QString &path)
{
    // The size alone: nothing is opened, so a pipe in a file's place cannot hold us.
    const QFileInfo info(path);
    // A missing, unreadable or non-regular file counts 0 values, as does a file shorter than the
    // header.
    if (!info.isFile() || !info.isReadable()) {
        return 0;
    }
    const qint64 size = info.size();
    // A trailing partial record is not counted: a header plus two and a half records gives 2.
    return size < TMeasHeader::Size ? 0 : (size - TMeasHeader::Size) / TMeasValue::Size;
}

TOrderFile MFFM::ResetOrderFile()
{
    TOrderFile file;
    // One empty slot shared by all (the bytes are copied on write).
    file.records = QVector<TOrderFileRecord>(TOrderFile::kFreshSlots, TOrderFileRecord());
    return file;
}

Status MFFM::writeOrderFile(const QString &path, const TOrderFileHeader &header,
                            const QVector<TOrderFileRecord> &records)
{
    // The header plus one 16-byte slot per record; 2000 slots take 32000 bytes plus the header.
    const qint64 size = TOrderFileHeader::Size + TOrderFileRecord::Size * qint64(records.size());
    const qint64 free = FreeSpace(path);
    // Uses kOrderFileReserve, not the measurement file reserve. As for measurement files, equality
    // and an unknown free value of -1 both fail.
    if (free <= size + kOrderFileReserve) {
        return Failure::make(Failure::Kind::NoSpace, path, NoSpaceMessage(path, free, size + kOrderFileReserve));
    }
    // Copied into place: appending two thousand slots one by one is slow.
    QByteArray bytes(size, '\0');
    std::copy(header.bytes().cbegin(), header.bytes().cend(), bytes.begin());
    qsizetype at = TOrderFileHeader::Size;
    for (const TOrderFileRecord &r : records) {
        std::copy(r.bytes().cbegin(), r.bytes().cend(), bytes.begin() + at);
        at += TOrderFileRecord::Size;
    }
    // The order file is rewritten when an order continues an earlier one:
    // through a temporary copy, so that a failed write leaves the list of
    // the files already on the card intact. (The free-space test above
    // leaves room for the copy.)
    if (!SafeFile::write(path, bytes)) {
        return Failure::make(Failure::Kind::NotWritable, path, NotCreatedMessage(path));
    }
    return success();
}

Outcome<TOrderFile> MFFM::readOrderFile(const QString &path)
{
    QFile file(path);
    // A pipe or a device in the order file's place is no order file (and
    // opening a pipe would wait for a writer).
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        // Also covers a missing path; ESM::FileError then tells Missing from Unreadable by whether
        // the path exists.
        return ESM::FileError(ESM::NotLoaded, path);
    }
    if (file.size() < TOrderFileHeader::Size) {
        // A file shorter than a header is no order file at all, so it is Malformed.
        return ESM::FileError(ESM::NotLoaded, path, Failure::Kind::Malformed);
    }
    const qsizetype slotCount =
        qMin<qint64>((file.size() - TOrderFileHeader::Size) / TOrderFileRecord::Size, kMaxReadSlots);
    const qsizetype size = TOrderFileHeader::Size + TOrderFileRecord::Size * slotCount;
    const QByteArray bytes = file.read(size);
    if (bytes.size() != size) {
        // A short read is reported as Unreadable.
        return ESM::FileError(ESM::NotLoaded, path, Failure::Kind::Unreadable);
    }
    TOrderFile order;
    order.header = *TOrderFileHeader::fromBytes(bytes.left(TOrderFileHeader::Size));
    order.records.reserve(slotCount);
    for (qsizetype i = 0; i < slotCount; ++i) {
        // Each piece is exactly TOrderFileRecord::Size bytes, cut from a buffer of the full
        // computed size, so fromBytes always yields a slot.
        order.records.append(*TOrderFileRecord::fromBytes(
            bytes.mid(TOrderFileHeader::Size + i * TOrderFileRecord::Size, TOrderFileRecord::Size)));
    }
    return order;
}

Outcome<TMeasHeader> MFFM::readMeasHeader(const QString &path)
{
    MeasFileStream stream;
    if (stream.openHeader(path) != ReadResult::Ok) {
        return stream.failure();
    }
    return stream.header();
}

Outcome<TMeasHeader> MFFM::readCheckedMeasHeader(const QString &path)
{
    Outcome<TMeasHeader> header = readMeasHeader(path);
    // A failure passes through unchanged; only a readable header whose version differs from
    // kVersion becomes a WrongVersion failure, which is Malformed.
    if (header && header->version() != TMeasHeader::kVersion) {
        return ESM::FileError(ESM::WrongVersion, path);
    }
    return header;
}

namespace {

// A whole measurement file through the stream: its ESM code, and the file
// or the stream's failure.
MFFM::ReadResult readWhole(const QString &path, MeasFileStream &stream, TMeasFile &out)
{
    MFFM::ReadResult result = stream.open(path);
    if (result != MFFM::ReadResult::Ok) {
        return result;
    }
    QVector<TMeasValue> values;
    // Reads exactly the count the stream reports; a failed read is mapped to NotLoaded.
    if (!stream.read(values, qsizetype(stream.valueCount()))) {
        return MFFM::ReadResult::NotLoaded;
    }
    out.header = stream.header();
    out.values = std::move(values);
    return result;
}

} // namespace

Outcome<TMeasFile> MFFM::readMeasFile(const QString &path)
{
    MeasFileStream stream;
    TMeasFile file;
    // On any result other than Ok, the stream's own failure is returned rather than a code.
    if (readWhole(path, stream, file) != ReadResult::Ok) {
        return stream.failure();
    }
    return file;
}

MFFM::ReadResult MFFM::ReadWholeMeasFile(const QString &path, TMeasFile &out)
{
    MeasFileStream stream;
    TMeasFile file;
    const ReadResult result = readWhole(path, stream, file);
    if (result != ReadResult::Ok) {
        return result;
    }
    // out is assigned only on success; on failure the caller's TMeasFile keeps its former content.
    out = std::move(file);
    return result;
}

int MFFM::NormCode(QChar kind, const QString &norm)
{
    // Analogue: "SECAM (L-Norm)" gives 6; PAL, FM and anything else give 1. Digital: QAM 3, DAB 4,
    // DVB-T 5, others 2. Any other kind gives 1.
    if (kind == QLatin1Char('A')) {
        if (norm == QLatin1String("PAL") || norm == QLatin1String("FM")) {
            return 1;
        }
        if (norm == QLatin1String("SECAM (L-Norm)")) {
            return 6;
        }
        return 1;
    }
    if (kind == QLatin1Char('D')) {
        if (norm == QLatin1String("QAM")) {
            return 3;
        }
        if (norm == QLatin1String("DAB")) {
            return 4;
        }
        if (norm == QLatin1String("DVB-T")) {
            return 5;
        }
        return 2;
    }
    return 1;
}

QString MFFM::MakeCardFileName(qint64 number, const QString &prefix)
{
    const QString digits = QString::number(number);
    constexpr qsizetype kLength = TOrderFileRecord::WidthName;
    // A name longer than the 8-character field cannot be made: prefix "skmw" with 12345 needs 9
    // characters and yields kNoName.
    if (prefix.size() + digits.size() > kLength) {
        return QString::fromLatin1(kNoName);
    }
    // Zero padding fills the field exactly: "skmw" and 1 give "skmw0001".
    return prefix + QString(kLength - prefix.size() - digits.size(), QLatin1Char('0')) + digits;
}

QString MFFM::CardFileName(const TOrderFileRecord &slot)
{
    const QByteArray raw = slot.bytes().left(TOrderFileRecord::WidthName + TOrderFileRecord::WidthExtension);
    // A zero byte anywhere in the name or extension makes the slot unusable; the flag and line-end
    // bytes are not looked at.
    if (raw.contains('\0')) {
        return QString();
    }
    const QString name = withoutTrailingBlanks(slot.name());
    const QString ext = withoutTrailingBlanks(slot.extension());
    const QString fileName = name + ext;
    // An empty slot of blanks gives an empty name and so no file. Dotted names that could lead out
    // of the root are refused.
    if (name.isEmpty() || fileName.contains(QLatin1String("..")) || fileName == QLatin1String(".")) {
        return QString();
    }
    if (FileNameRules::hasUnsafeChar(fileName)) {
        return QString();
    }
    return fileName;
}

QString MFFM::CardFilePath(const QString &root, const TOrderFileRecord &slot)
{
    const QString name = CardFileName(slot);
    if (name.isEmpty()) {
        return QString();
    }
    // An existing file in any case is preferred; otherwise the path for creating the name as
    // written is returned.
    const QString found = TLW::FindCardFile(root, name);
    if (!found.isEmpty()) {
        return found;
    }
    QString folder = root;
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder + name;
}

MFFM::CardFolderIndex MFFM::IndexCardFolder(const QString &root)
{
    CardFolderIndex index;
    const QDir dir(root);
    // Sorted, as TLW::FindCardFile sees them: the same name wins.
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // Case-folded keys group names that differ only by case; entryList's sorted order is kept
        // within each group.
        index[entry.toCaseFolded()].append(entry);
    }
    return index;
}

QString MFFM::CardFilePath(const QString &root, const TOrderFileRecord &slot, const CardFolderIndex &index)
{
    const QString name = CardFileName(slot);
    if (name.isEmpty()) {
        return QString();
    }
    QString folder = root;
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    const auto it = index.constFind(name.toCaseFolded());
    if (it == index.cend()) {
        return folder + name;
    }
    // An exact match wins, else the first name in sorted order, as TLW::FindCardFile would choose;
    // a name absent from the index gives the path to create.
    return folder + (it->contains(name) ? name : it->front());
}
