#pragma once

#include "archive/core/MeasArchive.h"
#include "common/Outcome.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

// The page "Messarchiv" as state: the search fields as typed, the order
// chosen, the last result, and where measurements taken out of the archive
// to be opened go. The page forwards what is typed and chosen and hands the
// archive's answers in; this says what to show. It never calls the archive
// itself: that is the workers' business.
class ArchiveBrowser
{
public:
    // The search fields as the page shows them.
    struct Fields
    {
        QString point, street, town, operatorName, from, to, channel;
        bool measuredOnly = false; // leave out orders not measured yet
    };

    // The result list's columns.
    enum Column { ColPoint, ColDate, ColAddress, ColUnit, ColValues, Columns };
    static QStringList columnTitles();

    // One row of the result list: its texts, and what the columns sort by.
    struct Row
    {
        QString sha256;
        QString pointKey;
        QStringList texts;       // one per column
        QVariantList sortKeys;   // one per column
    };

    ArchiveBrowser() = default;

    // The query the fields ask for; refused with the German text for a date
    // that is not TT.MM.JJJJ, or "von" after "bis".
    static Outcome<ArchiveQuery> queryOf(const Fields &fields);
    static Row rowOf(const ArchiveEntry &entry);

    // The order of the list: by a column, ascending or descending (newest
    // first until a column is chosen). The archive sorts every hit before
    // the first ones are shown.
    void sortBy(int column, bool descending);
    int sortColumn() const { return m_sortColumn; }
    bool sortDescending() const { return m_sortDescending; }
    // The query of the fields in the chosen order, with the list's limit.
    Outcome<ArchiveQuery> query(const Fields &fields) const;

    // Takes the archive's answer; the rows to show, in order.
    QVector<Row> setResult(const ArchiveSearchResult &found);
    const QVector<ArchiveEntry> &entries() const { return m_entries; }
    bool truncated() const { return m_truncated; }
    const ArchiveEntry *entry(const QString &sha256) const;
    // "12 Messungen gefunden", "Mehr als 1000 Messungen: bitte die Suche eingrenzen."
    QString countText() const;

    // A new folder of this run for measurements taken out of the archive to
    // be opened as files (the same measurement opened twice keeps its name).
    Outcome<QString> takeOutFolder();
    // "Rathaus (01.02.2023)": how a measurement is named where two of one
    // point are shown side by side.
    static QString datedName(const ArchiveEntry &entry);

    static QString exportedText(const ArchiveExport &done, const QString &folder);
    // What the page says, in a word, of an archive it cannot use: "Archiv
    // nicht erreichbar", "Passwort nötig", "Archiv schreibgeschützt", ...
    static QString statusOf(const Failure &failure);

    // "Bitte wählen Sie genau zwei Messungen aus." and its kin.
    static QString chooseOneText();
    static QString chooseTwoText();
    static QString chooseSomeText();

private:
    QVector<ArchiveEntry> m_entries;
    int m_sortColumn = ColDate;
    bool m_sortDescending = true;
    bool m_truncated = false;
    int m_limit = 1000;
    std::unique_ptr<QTemporaryDir> m_takeOut;
    int m_takeOuts = 0;
};
