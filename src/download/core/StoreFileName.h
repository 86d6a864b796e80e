#pragma once

#include "orders/core/TMeasHeader.h"

#include <QString>

#include <array>

// Names of measurement files stored on the hard disk, built from their header
// fields, and the question before an existing file is replaced. Shared by the
// card download and the planning-tool value import ("RFP_" names).
// Stateless.
class StoreFileName
{
public:
    // The items of "Dateinamen vergeben nach", in the order their parts are
    // joined.
    enum Item {
        MeasPointName = 0, // "Messpunktnamen": bytes 2..21
        MeasDate,          // "Messdatum": bytes 450..459, as they stand
        LastName,          // "Bearbeiter (Nachname)": bytes 167..196
        Street,            // "Strasse": bytes 22..51
        HouseNo,           // "Hausnummer": bytes 52..56
        FlatNo,            // "Etagennummer": bytes 57..61
        PostCode,          // "Postleitzahl": bytes 62..66
        Town,              // "Ortschaft": bytes 67..96
        ItemCount
    };
    using Items = std::array<bool, ItemCount>;

    static constexpr const char *kExtension = ".mwd";

    // True when at least one item is ticked.
    static bool AnyItem(const Items &items);

    // The part an item adds: the field as read (up to its width or first zero
    // byte) without trailing blanks, but one blank for a field of blanks only;
    // leading blanks stay. The date is taken as it stands.
    static QString Part(const TMeasHeader &header, Item item);

    // The file name without folder: prefix, the parts of the ticked items each
    // followed by "_", the last "_" replaced by ".mwd". Nothing else is
    // changed; IsSafeFileName tells whether it may be used.
    static QString FileNamePart(const TMeasHeader &header, const Items &items, const QString &prefix = QString());

    // folder + "/" + FileNamePart (one separator, whatever the folder ends in).
    static QString MakeStoreFileName(const QString &folder, const TMeasHeader &header, const Items &items,
                                     const QString &prefix = QString());

    // Whether a built file name may be written into `folder`: no unsafe
    // character (the card file name rule: "/", "\", control characters,
    // : * ? " < > |), not hidden (a leading "."), and not longer than the
    // file system of `folder` allows. A refused name is never written.
    static bool IsSafeFileName(const QString &fileName, const QString &folder);

    // "Die Datei existiert " + path + " bereits. Überschreiben?": the question
    // before a stored file is replaced (download/StoreQuestions asks it).
    static QString OverwriteQuestion(const QString &path);
};
