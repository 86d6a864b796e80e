#pragma once

#include "archive/core/ArchiveConnection.h"
#include "archive/core/MeasArchive.h"
#include "common/Outcome.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

// The page "Messarchiv" as state: the search fields as typed, the last
// result, and the measurements taken out of the archive to be opened. The
// page forwards what is typed and chosen; this says what to show.
class ArchiveBrowser
{
public:
    // The search fields as the page shows them.
    struct Fields
    {
        QString point, street, town, operatorName, from, to, channel;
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

    explicit ArchiveBrowser(ArchiveConnection &connection) : m_connection(connection) {}

    // The query the fields ask for; refused with the German text for a date
    // that is not TT.MM.JJJJ, or "von" after "bis".
    static Outcome<ArchiveQuery> queryOf(const Fields &fields);
    static Row rowOf(const ArchiveEntry &entry);

    // Searches with the fields; the rows of the result (newest first). A
    // failure keeps the last result.
    Outcome<QVector<Row>> search(const Fields &fields, const ArchiveConnection::PasswordQuestion &ask = {});
    const QVector<ArchiveEntry> &entries() const { return m_entries; }
    bool truncated() const { return m_truncated; }
    const ArchiveEntry *entry(const QString &sha256) const;
    // "12 Messungen gefunden", "Mehr als 1000 Messungen: bitte die Suche eingrenzen."
    QString countText() const;

    // Takes measurements out of the archive into a private folder of this
    // run, so that the evaluation windows open them as files: the paths, in
    // the order asked. The files carry the names an export gives them.
    Outcome<QStringList> takeOut(const QStringList &sha256s);

    // Exports the measurements into `folder` (never replacing a file).
    Outcome<ArchiveExport> exportTo(const QStringList &sha256s, const QString &folder);
    static QString exportedText(const ArchiveExport &done, const QString &folder);

    // "Bitte wählen Sie genau zwei Messungen aus." and its kin.
    static QString chooseOneText();
    static QString chooseTwoText();
    static QString chooseSomeText();

private:
    ArchiveConnection &m_connection;
    QVector<ArchiveEntry> m_entries;
    bool m_truncated = false;
    int m_limit = 1000;
    std::unique_ptr<QTemporaryDir> m_takeOut;
    int m_takeOuts = 0;
};
