#pragma once

#include "common/Outcome.h"
#include "orders/core/TMeasFile.h"
#include "orders/core/TOrderFile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class FileBatch;

// The card files: measurement files (.mwd) and the order file "startmmc.txt".
// Stateless: every operation gets the path and the buffers it works on.
//
// The readers and writers in lower case (readOrderFile, writeOrderFile, ...)
// say nothing: they return the result or a Failure that carries the message.
// The operations of the card formats under their own names show it: the
// writers "Datei <path> konnte nicht angelegt werden" as a warning when
// creating or writing fails (a short write on a full card is a failure too),
// the readers the messages of ESM. A refused free-space test is shown by
// nobody: the caller reports a full card.
class MFFM
{
public:
    // Bytes kept free on the card beyond a measurement file.
    static constexpr qint64 kMeasFileReserve = 80000;
    // Bytes kept free beyond the order file.
    static constexpr qint64 kOrderFileReserve = 512;
    // Prefixes of card file names.
    static constexpr const char *kPointPrefix = "skmw";
    static constexpr const char *kSatScanPrefix = "satv";
    static constexpr const char *kCableScanPrefix = "catv";
    static constexpr const char *kTotalScanPrefix = "scan";
    // Extension of measurement files on the card (the order file lists ".MWD").
    static constexpr const char *kCardExtension = ".mwd";
    // What MakeCardFileName gives when prefix and number do not fit 8 characters.
    static constexpr const char *kNoName = "NONE";

    // The default header: version 1, tag 64, blank texts, zero numbers. Whoever
    // resets a header also resets its values to one all-zero value.
    static TMeasHeader ResetMeasHeader();

    // The card's measurement file, written in place under the name the order
    // file gives it: refused (NoSpace, nothing touched) unless the free space
    // of the path's drive is greater than 512 + 8 × values + kMeasFileReserve
    // bytes; synced to the card before it counts as written; a write that
    // fails removes what it left (NotWritable). The value count in the header
    // is the caller's: an order without values writes one all-zero record
    // with count 0. Says nothing.
    static Status WriteCardMeasFile(const QString &path, const TMeasHeader &header, const QVector<TMeasValue> &values);
    // A measurement file in the user's folders (an import), one of many:
    // whole or not at all. The bytes go into `batch`, beside the target,
    // which they replace only when the batch is committed, so a file that
    // was there stays as it was when anything fails. The same free-space
    // test as on the card. Says nothing.
    static Status SaveMeasFile(FileBatch &batch, const QString &path, const TMeasHeader &header,
                               const QVector<TMeasValue> &values);
    // Why a file of a batch was not written (`error`, an errno value): a
    // full drive is NoSpace, anything else NotWritable.
    static Failure SaveFailure(const QString &path, int error);
    // Why a file was refused for want of room: names the file, the free bytes
    // and the bytes needed (`free` < 0: the free space could not be read).
    static QString NoSpaceMessage(const QString &path, qint64 free, qint64 needed);

    // Number of value records the file holds: (size − 512) / 8 rounded down,
    // 0 for a shorter file or one that cannot be opened. No message.
    static qint64 CountMeasValues(const QString &path);

    // A fresh order file: count 0 and TOrderFile::kFreshSlots empty slots.
    static TOrderFile ResetOrderFile();

    // Writes the header and exactly the slots given, whole or not at all
    // (through a temporary file beside it, so that a failed write leaves the
    // list of the files already on the card intact). Refused (NoSpace,
    // nothing touched) unless more than 16 + 16 × slots + kOrderFileReserve
    // bytes are free; NotWritable when creating or writing fails.
    static Status writeOrderFile(const QString &path, const TOrderFileHeader &header,
                                 const QVector<TOrderFileRecord> &records);
    static Status writeOrderFile(const QString &path, const TOrderFile &file)
    {
        return writeOrderFile(path, file.header, file.records);
    }

    // Header and all slots present, (size − 16) / 16 of them (at most 65535,
    // the most the count can name). A file shorter than 16 bytes or any read
    // error fails with ESM message 2.
    static Outcome<TOrderFile> readOrderFile(const QString &path);
    static constexpr qsizetype kMaxReadSlots = 65535;

    // The first 512 bytes. Any error (also a shorter file): ESM message 2.
    static Outcome<TMeasHeader> readMeasHeader(const QString &path);
    // As readMeasHeader; a file version other than 1 also fails, with ESM message 0.
    static Outcome<TMeasHeader> readCheckedMeasHeader(const QString &path);

    // Reading a whole measurement file for the evaluation and the download.
    enum class ReadResult {
        Ok = -1,
        WrongVersion = 0, // ESM::WrongVersion
        CannotOpen = 1,   // ESM::CannotOpen: cannot be opened or holds no value record
        NotLoaded = 2,    // ESM::NotLoaded: a read error
    };
    // Header and the first N (header's value count) of the records present;
    // fewer when the file holds fewer. Never reads beyond the file. Fails when
    // the file cannot be opened or holds no record (ESM message 1), when its
    // version is not 1 (message 0) and on read errors (message 2).
    static Outcome<TMeasFile> readMeasFile(const QString &path);
    // The same, telling the ESM code of a failure; `file` stays as it was on
    // failure. Says nothing.
    static ReadResult ReadWholeMeasFile(const QString &path, TMeasFile &file);

    // Norm code of a channel from the first character of its kind ("A"/"D")
    // and its norm text, compared exactly: A+PAL, A+FM 1; A+"SECAM (L-Norm)" 6;
    // D+QAM 3, D+DAB 4, D+DVB-T 5, D+other 2; anything else 1.
    static int NormCode(QChar kind, const QString &norm);

    // prefix + "0"s + number, exactly 8 characters; "NONE" when prefix and
    // number are longer than that. ("skmw", 1) → "skmw0001".
    static QString MakeCardFileName(qint64 number, const QString &prefix);

    // The file name a slot stands for: the 8 name characters and the 4
    // extension characters, each without trailing blanks ("SKMW0001.MWD").
    // Empty when the slot cannot name a file in the card's root folder: an
    // empty name, a zero byte or control character, "/", "\", "..", or a
    // character no card file name can hold (: * ? " < > |).
    static QString CardFileName(const TOrderFileRecord &slot);
    // THE way from a slot to a path: root (the card's root folder) + the file
    // the slot names, found case-insensitively as on the card's own file
    // system (the actual name when such a file exists, else the slot's name).
    // Empty when CardFileName refuses the slot.
    static QString CardFilePath(const QString &root, const TOrderFileRecord &slot);
    // The files of a card's root folder, listed once, so that the slots of a
    // whole order file are resolved without listing the folder per slot:
    // case-folded name → the actual names of that spelling.
    using CardFolderIndex = QHash<QString, QStringList>;
    static CardFolderIndex IndexCardFolder(const QString &root);
    // As CardFilePath, with the folder's files taken from `index`.
    static QString CardFilePath(const QString &root, const TOrderFileRecord &slot, const CardFolderIndex &index);

    // Free space of the drive that holds `path`: the bytes available to the
    // user on the file system of its folder (as QStorageInfo::bytesAvailable
    // reports them); −1 when unknown.
    using FreeSpaceSource = std::function<qint64(const QString &folder)>;
    static qint64 FreeSpace(const QString &path);

    // Replaces the free-space source for its own lifetime and then puts back
    // the one it replaced: tests use it to hit exact boundaries. An empty
    // function stands for the file system's own figure.
    class ScopedFreeSpaceSource
    {
    public:
        explicit ScopedFreeSpaceSource(FreeSpaceSource source);
        ~ScopedFreeSpaceSource();
        ScopedFreeSpaceSource(const ScopedFreeSpaceSource &) = delete;
        ScopedFreeSpaceSource &operator=(const ScopedFreeSpaceSource &) = delete;

    private:
        FreeSpaceSource m_previous;
    };

    // The warning of a failed write.
    static QString NotCreatedMessage(const QString &path);

private:
    // Installs `source`; returns the source before.
    static FreeSpaceSource exchangeFreeSpaceSource(FreeSpaceSource source);
};
