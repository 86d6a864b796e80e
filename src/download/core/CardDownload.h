#pragma once

#include "download/core/StoreFileName.h"
#include "download/core/TCardFileEntry.h"
#include "orders/core/TMeasHeader.h"
#include "orders/core/TOrderFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <optional>

// What the download page knows about the card it listed last.
struct CardListing
{
    QChar letter;              // drive letter the list was read from
    QString root;              // that drive's root folder, ending in "/"
    QString orderFilePath;     // the order file as found on the card
    QByteArray orderFileBytes; // its bytes when listed: a changed card is refused
    TOrderFile orderFile;      // header and slots as read
    QVector<TCardFileEntry> entries; // in slot order

    bool isEmpty() const { return entries.isEmpty(); }
    int tickedCount() const;
};

// The card download: listing the files of a completed order, storing them on
// the hard disk, deleting them from the card and rewriting their date. The
// page collects plain values and shows the results; every message goes
// through the prompter. Stateless.
class CardDownload
{
public:
    // Messages of the download.
    static const QString kNoCardInDrive;     // removable drive without medium
    static const QString kNoOrderFile;       // no "startmmc.txt" in the root
    static const QString kNoCardAccess;      // order file unreadable / card gone
    static const QString kNoEntries;         // empty list
    static const QString kNoNameItem;        // no item of "Dateinamen vergeben nach"
    static const QString kNothingTicked;     // no entry ticked
    static const QString kCardChanged;       // card differs from its listing
    static const QString kStored;            // every ticked file stored or skipped
    // Why a ticked file was not stored, as the end message names it.
    static const QString kReasonUnreadable, kReasonNameRefused, kReasonDuplicate, kReasonFolderInTheWay,
        kReasonNotCopied, kReasonNoSpace, kReasonNotTried, kReasonNoCardAccess, kReasonFolderRefused,
        kReasonNotSynced;
    static const QString kDeleteQuestion;    // asked before deleting
    // The question with the number of files it deletes, of those listed.
    static QString DeleteQuestion(int ticked, int listed);
    static const QString kGraphNoEntry;      // graph preview without a shown entry
    static const QString kTableNoEntry;      // table preview without a shown entry
    static QString CopyFailedMessage(const QString &cardPath);
    static QString DuplicateNameMessage(const QString &path);
    static QString StoreFailedMessage(int failed, int ticked);
    // A target folder in which no file can be made: said once for the run.
    static QString FolderNotWritableMessage(const QString &folder, int notStored);
    // What the page shows when a run has ended: the files written, of the ticked.
    static QString StoredLabel(int stored, int ticked);
    static QString DeleteFailedMessage(int failed);
    static QString DateFailedMessage(int failed);

    // How a listing ended.
    enum class ListResult {
        Listed,       // the listing holds the card's entries now
        KeptPrevious, // stopped before reading; the previous list stands
        Emptied,      // the order file could not be read: the list is empty
    };
    // Lists the card in drive `letter` into `listing`: tests for a card and
    // the order file, reads the order file and the header of every file of
    // its first count slots. An unreadable file is reported and left out;
    // when the order file itself cannot be read any more, the listing stops
    // with kNoCardAccess. A failed listing of another drive than the listed
    // one keeps the previous list and its drive.
    static ListResult ListCardFiles(QChar letter, CardListing &listing);

    // The texts of samwEdit1..samwEdit10 for a header (Name, date, first name,
    // last name, street, house number, flat number, postcode, town, remarks).
    static std::array<QString, 10> ShownFields(const TMeasHeader &header);
    // The fields of entry `index`, read from its file now; nothing (after the
    // read's message) when it cannot be read.
    static std::optional<std::array<QString, 10>> ReadShownFields(const CardListing &listing, int index);

    enum class PreviewKind { Graph, Table };
    // The path to preview for the entry whose position samwEdit0 holds:
    // nothing after the message when no entry is shown, the file cannot be
    // read or it is of another version or device.
    static std::optional<QString> PreviewPath(const CardListing &listing, const QString &shownIndex,
                                              PreviewKind kind);

    struct StoreRequest
    {
        StoreFileName::Items items{};
        QString startFolder;  // where the folder choice starts
        QString prefix;       // of the stored names ("" here)
        // Called before each ticked file (done so far, total); may be empty.
        std::function<void(int done, int total)> progress;
        // The folder choice; the prompter's when empty (tests may script it).
        std::function<QString()> chooseFolder;
        // Show the end message (StoreEndMessage); the command line says it
        // its own way.
        bool reportEnd = true;
    };
    struct StoreResult
    {
        bool started = false; // the checks passed and a folder was chosen
        int ticked = 0;
        int stored = 0;
        int skipped = 0;      // "Nein" to the overwrite question
        bool stoppedNoSpace = false;
        bool stoppedNoAccess = false;
        bool stoppedNotWritable = false; // no file can be made in the folder
        QString folder;
        QStringList storedPaths; // the files written, in list order
        QStringList keptPaths;   // existing files kept by "Nein"
        // Every ticked file that was not stored ("Nein" aside), and why.
        struct NotStored
        {
            QString cardPath;
            QString point;  // the entry's text, trimmed
            QString reason; // one of the kReason texts
        };
        QVector<NotStored> notStored;
    };
    // Copies the ticked entries' files into a chosen folder under names made
    // of their header fields. Copies go through a temporary file in the target
    // folder and take their name only when complete and synced to the disk
    // (the card's files may be deleted next); a file that was not asked about
    // is never replaced; the card is only read. A card that goes away and a
    // folder that cannot be written stop the run with one message each.
    static StoreResult StoreFiles(const CardListing &listing, const StoreRequest &request);
    // kStored when every ticked file was stored or kept by "Nein"; otherwise
    // how many were not stored, each named with its reason.
    static QString StoreEndMessage(const StoreResult &result);

    struct DeleteResult
    {
        bool started = false;   // asked, answered "Ja", and the card matched its list
        int deleted = 0;
        int failed = 0;
        bool rewritten = false; // the order file was written anew
        bool stoppedNoAccess = false;
    };
    // Asks, saying how many files go, with "Nein" as the default answer,
    // then deletes the ticked entries' files from the card and writes the
    // order file anew with the slots that stay (in slot order); the card's
    // folder is synced before the run counts as done. An empty list or no
    // ticked file is said without asking. The page lists the card again when
    // `rewritten`.
    static DeleteResult DeleteFiles(const CardListing &listing);
    // The order file after deleting: the slots kept in order, then zero slots
    // up to 2015 (or as many as kept). `kept` are slot positions.
    static TOrderFile OrderFileKeeping(const TOrderFile &read, const QVector<int> &kept);

    struct DateResult
    {
        bool started = false;
        int changed = 0;
        int failed = 0;
        bool stoppedNoAccess = false;
    };
    // Writes `dateText` (Windows-1252, cut or filled with blanks to exactly
    // ten bytes) at header offset 450 of every ticked entry's file.
    static DateResult ChangeDate(const CardListing &listing, const QString &dateText);
    // The ten date bytes written for a text.
    static QByteArray DateBytes(const QString &dateText);

    // True when the listed card is still the one listed: the order file
    // bytes are unchanged and every ticked file that can be read still
    // carries its listed name. Shows kNoCardAccess or kCardChanged otherwise.
    static bool CardUnchanged(const CardListing &listing);
    // True when the listing's order file can still be read (no message).
    static bool CardReachable(const CardListing &listing);
};
