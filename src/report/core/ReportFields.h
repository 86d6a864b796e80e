#pragma once

#include <QDate>
#include <QString>

class TMeasHeader;

// What the technician writes on the acceptance report besides the
// measurements: the installation on the cover, the remarks, place and date
// of the closing. Proposed from the first point's header, then edited.
struct ReportFields
{
    QString client;       // "Auftraggeber"
    QString installation; // "Anlage / Objekt"
    QString address;      // "Anschrift"
    QString technician;   // "Bearbeiter"
    QString placeDate;    // "Ort, Datum" above the signatures
    QString remarks;      // "Bemerkungen"

    bool operator==(const ReportFields &) const = default;

    // The proposal for a report whose first point has `header`: the
    // installation by its street and house number, its address, the
    // technician who measured it, its town and `today` as place and date.
    // The client is for the technician to write.
    static ReportFields Proposed(const TMeasHeader &header, const QDate &today);

    // A point's address as one line: "Hauptstraße 12, Whg. 3, 12345 Musterstadt";
    // the parts the header leaves empty are left out.
    static QString AddressOf(const TMeasHeader &header);
    // "Hauptstraße 12".
    static QString StreetOf(const TMeasHeader &header);
    // "Max Muster".
    static QString TechnicianOf(const TMeasHeader &header);
};
