#pragma once

#include "common/Outcome.h"
#include "download/core/StoreFileName.h"
#include "download/core/TCardFileEntry.h"
#include "orders/core/TMeasHeader.h"
#include "orders/core/TOrderFile.h"
#include "orders/core/Unit_Laufwerke.h"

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
    // The files of the order whose headers could not be read when the card
    // was listed (they have no entry), each with its reader's message.
    QVector<Failure> leftOut;

    bool isEmpty() const { return entries.isEmpty(); }
    int tickedCount() const;
};

// The card download: listing the files of a completed order, storing them on
// the hard disk, deleting them from the card and rewriting their date. The
// functions in lower case ask nobody and say nothing: they return what they
// did, and a Failure (kind, file, the German message) for what went wrong;
// the page shows it, the command line prints it. Stateless.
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

    // ---- listing ----

    // Where a card's order file lies.
    struct CardPlace
    {
        QChar letter;          // upper case
        QString root;          // the drive's root folder
        QString orderFilePath; // the order file as the card spells it
    };
    // The checks before a card is read: NoCard (kNoCardInDrive) for a
    // removable drive without medium, Missing (kNoOrderFile) when its root
    // holds no order file.
    static Outcome<CardPlace> findCard(QChar letter);
    // Reads the order file and the header of every file of its first count
    // slots. A file whose header cannot be read is left out (listing.leftOut).
    // Fails with the reader's message (Unreadable or Malformed) when the order
    // file cannot be read, and with kNoCardAccess (NoCard) when the card goes
    // away while it is read.
    static Outcome<CardListing> readCard(const CardPlace &place);

    // How a listing ended.
    enum class ListResult {
        Listed,  // the listing holds the card's entries now
        Emptied, // no card, no order file or an unreadable one: the list is empty
    };
    // The drive the page starts on (its root folder): the card drive an
    // order was last written to (`orderRoot`) while it is among `drives`,
    // else the one removable drive that holds an order file; empty when
    // neither is found (none or several such drives).
    static QString StartRoot(const QVector<TLW::Drive> &drives, const QString &orderRoot);

    // ---- one entry ----

    // The texts of samwEdit1..samwEdit10 for a header (Name, date, first name,
    // last name, street, house number, flat number, postcode, town, remarks).
    static std::array<QString, 10> ShownFields(const TMeasHeader &header);
    // The fields of entry `index`, read from its file now; the reader's
    // failure when it cannot be read.
    static Outcome<std::array<QString, 10>> shownFields(const CardListing &listing, int index);

    enum class PreviewKind { Graph, Table };
    // The path to preview for the entry whose position samwEdit0 holds;
    // Refused (kGraphNoEntry / kTableNoEntry) when no entry is shown, the
    // reader's failure when the file cannot be read, and ESM message 0
    // (Malformed) for a file of another version or device.
    static Outcome<QString> previewPath(const CardListing &listing, const QString &shownIndex, PreviewKind kind);

    // ---- storing ----

    struct StoreRequest
    {
        StoreFileName::Items items{};
        QString folder; // the target folder, chosen (and made) by the caller
        QString prefix; // of the stored names ("" here)
    };
    // What a store run asks and tells while it runs.
    class StoreDecisions
    {
    public:
        virtual ~StoreDecisions() = default;
        // A file of the target name exists: replace it ("Ja") or keep it and
        // skip the entry ("Nein").
        virtual bool replaceExisting(const QString &target) = 0;
        // Before each ticked file and once at the end (done so far, total).
        virtual void progress(int done, int total) { (void)done, (void)total; }
        // A ticked file was not stored: said when it happens (the reader's
        // message, "Datei "…" konnte nicht kopiert werden!", a name given twice).
        virtual void notStored(const Failure &why) { (void)why; }
    };
    struct StoreResult
    {
        int ticked = 0;
        int stored = 0;
        int skipped = 0;      // "Nein" to the overwrite question
        bool stoppedNoSpace = false; // the target disk ran full
        // A stop that ended the run with one message instead of the end
        // message: the card gone (NoCard, kNoCardAccess) or a folder in
        // which no file can be made (NotWritable, FolderNotWritableMessage).
        std::optional<Failure> stop;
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
    // The checks before the folder is chosen: Refused with kNoEntries,
    // kNoNameItem or kNothingTicked.
    static Status checkStore(const CardListing &listing, const StoreFileName::Items &items);
    // Copies the ticked entries' files into the request's folder under names
    // made of their header fields. Copies go through a temporary file in the
    // target folder and take their name only when complete and synced to the
    // disk (the card's files may be deleted next); a file that was not asked
    // about is never replaced; the card is only read. A card that goes away
    // and a folder that cannot be written stop the run. Fails as checkStore.
    static Outcome<StoreResult> storeFiles(const CardListing &listing, const StoreRequest &request,
                                           StoreDecisions &decisions);
    // kStored when every ticked file was stored or kept by "Nein"; otherwise
    // how many were not stored, each named with its reason.
    static QString StoreEndMessage(const StoreResult &result);

    // ---- deleting ----

    // The checks before the question: Refused with kNoEntries or kNothingTicked.
    static Status checkTicked(const CardListing &listing);
    struct DeleteResult
    {
        int deleted = 0;
        int failed = 0;
        bool rewritten = false; // the order file was written anew
        // The order file could not be written anew (a warning,
        // "Datei … konnte nicht angelegt werden").
        std::optional<Failure> orderFileNotWritten;
        // Files that stayed on the card (DeleteFailedMessage).
        std::optional<Failure> notDeleted;
        // The card went away: the run stopped there (kNoCardAccess).
        std::optional<Failure> stop;
    };
    // Deletes the ticked entries' files from the card (the caller has asked)
    // and writes the order file anew with the slots that stay (in slot
    // order); the card's folder is synced before the run counts as done.
    // Fails as checkTicked, and as cardUnchanged before anything is deleted.
    static Outcome<DeleteResult> deleteFiles(const CardListing &listing);
    // The order file after deleting: the slots kept in order, then zero slots
    // up to 2015 (or as many as kept). `kept` are slot positions.
    static TOrderFile OrderFileKeeping(const TOrderFile &read, const QVector<int> &kept);

    // ---- re-dating ----

    struct DateResult
    {
        int changed = 0;
        int failed = 0;
        std::optional<Failure> notChanged; // DateFailedMessage
        std::optional<Failure> stop;       // the card went away (kNoCardAccess)
    };
    // Writes `dateText` (Windows-1252, cut or filled with blanks to exactly
    // ten bytes) at header offset 450 of every ticked entry's file. Fails as
    // checkTicked and cardUnchanged.
    static Outcome<DateResult> changeDate(const CardListing &listing, const QString &dateText);
    // The ten date bytes written for a text.
    static QByteArray DateBytes(const QString &dateText);

    // The listed card is still the one listed: the order file bytes are
    // unchanged and every ticked file that can be read still carries its
    // listed name. NoCard (kNoCardAccess) or Refused (kCardChanged) otherwise.
    static Status cardUnchanged(const CardListing &listing);
    // True when the listing's order file can still be read.
    static bool CardReachable(const CardListing &listing);
};
