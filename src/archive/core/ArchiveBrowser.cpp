/*
 * Turns the typed search fields into an archive query, the archive's answer into list rows and a
 * count line, and a failure into a short status word. queryOf trims and checks the fields; query
 * adds the limit and the order last set by sortBy. setResult keeps the entries that entry and
 * countText read afterwards. takeOutFolder makes one temporary directory on first use and hands
 * out numbered paths inside it.
 */
#include "archive/core/ArchiveBrowser.h"

#include "archive/core/ArchiveSql.h"
#include "common/GermanFormat.h"

#include <QDir>

QStringList ArchiveBrowser::columnTitles()
{
    return {QStringLiteral("Messpunkt"), QStringLiteral("Datum"), QStringLiteral("Adresse"),
            QStringLiteral("Einheit"), QStringLiteral("Messwerte")};
}

// Every text field is trimmed. An empty date field leaves its QDate invalid, which means no bound
// on that side.
Outcome<ArchiveQuery> ArchiveBrowser::queryOf(const Fields &f)
{
    ArchiveQuery q;
    q.point = f.point.trimmed();
    q.street = f.street.trimmed();
    q.town = f.town.trimmed();
    q.operatorName = f.operatorName.trimmed();
    q.channel = f.channel.trimmed();
    q.measuredOnly = f.measuredOnly;
    // Both date fields go through one loop, and the label names the field that failed, "von" or
    // "bis".
    const struct
    {
        const QString &text;
        QDate *date;
        const char *label;
    } dates[] = {{f.from, &q.from, "von"}, {f.to, &q.to, "bis"}};
    for (const auto &d : dates) {
        const QString text = d.text.trimmed();
        if (text.isEmpty()) {
            continue;
        }
        *d.date = GermanFormat::parseShortDate(text);
        // The first bad date ends the check, so a bad "von" is reported even when "bis" is bad as
        // well.
        if (!d.date->isValid()) {
            return Failure::make(Failure::Kind::Refused, QString(),
                                 QStringLiteral("Das Datum \"") + text + QStringLiteral("\" (") + QString::fromUtf8(d.label)
                                     + QStringLiteral(") ist kein gültiges Datum. Bitte TT.MM.JJJJ eingeben."));
        }
    }
    // Compared only when both dates are given; a single bound always passes, and equal dates pass
    // too.
    if (q.from.isValid() && q.to.isValid() && q.from > q.to) {
        return Failure::make(Failure::Kind::Refused, QString(),
                             QStringLiteral("Das Datum \"von\" liegt nach dem Datum \"bis\"."));
    }
    return q;
}

ArchiveBrowser::Row ArchiveBrowser::rowOf(const ArchiveEntry &e)
{
    Row r;
    r.sha256 = e.sha256;
    r.pointKey = e.pointKey;
    // An order the meter has not measured yet says so beside its values.
    const QString values = e.measured ? QString::number(e.valueCount)
                                      : QString::number(e.valueCount) + QStringLiteral(", nicht gemessen");
    // One text per column in Column order; 12 values not yet measured show as "12, nicht
    // gemessen".
    r.texts = {e.pointName, e.dateText, e.address(), e.unitName(), values};
    // Dates sort as days; a file without a date goes first.
    r.sortKeys = {e.pointName.toLower(), e.date.isValid() ? e.date.toJulianDay() : qint64(0), e.address().toLower(),
                  e.unitName(), e.valueCount};
    return r;
}

void ArchiveBrowser::sortBy(int column, bool descending)
{
    // A column outside 0..4, for example -1 or Columns (5), falls back to the date; the direction
    // is still taken as given.
    m_sortColumn = column >= 0 && column < Columns ? column : int(ColDate);
    m_sortDescending = descending;
}

Outcome<ArchiveQuery> ArchiveBrowser::query(const Fields &fields) const
{
    Outcome<ArchiveQuery> q = queryOf(fields);
    if (!q) {
        return q;
    }
    // The limit is 1000, and nothing shown here changes it.
    q->limit = m_limit;
    using Order = ArchiveQuery::Order;
    switch (m_sortColumn) {
    case ColPoint:
        q->order = Order::PointName;
        break;
    case ColAddress:
        q->order = Order::Address;
        break;
    case ColUnit:
        q->order = Order::Unit;
        break;
    case ColValues:
        q->order = Order::Values;
        break;
    // sortBy keeps the column in range, so only ColDate reaches this branch.
    default:
        // Dates: the newest first is the descending order.
        q->order = Order::OldestFirst;
        break;
    }
    // The direction applies to every column: with the starting state (date, descending) the query
    // is OldestFirst reversed, so the newest come first.
    q->reversed = m_sortDescending;
    return q;
}

QVector<ArchiveBrowser::Row> ArchiveBrowser::setResult(const ArchiveSearchResult &found)
{
    // The new answer replaces the old one entirely. Rows keep the archive's order, so row i
    // belongs to entries()[i].
    m_entries = found.entries;
    m_truncated = found.truncated;
    QVector<Row> rows;
    rows.reserve(m_entries.size());
    for (const ArchiveEntry &e : std::as_const(m_entries)) {
        rows << rowOf(e);
    }
    return rows;
}

// Linear search over the last result only; an entry from an earlier search gives null, and with a
// repeated hash the first match wins.
const ArchiveEntry *ArchiveBrowser::entry(const QString &sha256) const
{
    for (const ArchiveEntry &e : m_entries) {
        if (e.sha256 == sha256) {
            return &e;
        }
    }
    return nullptr;
}

QString ArchiveBrowser::countText() const
{
    // A truncated answer takes precedence over the count, and its text names the limit, e.g. "Mehr
    // als 1000 Messungen".
    if (m_truncated) {
        return QStringLiteral("Mehr als %1 Messungen: bitte die Suche eingrenzen.").arg(m_limit);
    }
    // Only exactly one hit takes the singular; none gives "0 Messungen gefunden".
    return m_entries.size() == 1 ? QStringLiteral("1 Messung gefunden")
                                 : QStringLiteral("%1 Messungen gefunden").arg(m_entries.size());
}

Outcome<QString> ArchiveBrowser::takeOutFolder()
{
    // The directory is made on the first call only; QTemporaryDir fills in the XXXXXX and removes
    // the tree when this object is destroyed.
    if (!m_takeOut) {
        m_takeOut = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/lvx-messarchiv-XXXXXX"));
        if (!m_takeOut->isValid()) {
            const QString where = m_takeOut->path();
            // The failed directory is dropped so the next call tries again; its path is kept for
            // the message.
            m_takeOut.reset();
            return Failure::make(Failure::Kind::NotWritable, where,
                                 QStringLiteral("Im Ordner für temporäre Dateien konnte kein Ordner angelegt werden."));
        }
    }
    // Each call returns a new path inside the directory, numbered 1, 2, 3 and so on; this call
    // creates nothing at that path.
    return m_takeOut->filePath(QString::number(++m_takeOuts));
}

QString ArchiveBrowser::datedName(const ArchiveEntry &e)
{
    const QString date = e.dateText.trimmed();
    // "Rathaus" with the date " 01.02.2023 " gives "Rathaus (01.02.2023)"; with an empty date it
    // is just "Rathaus".
    return date.isEmpty() ? e.pointName : e.pointName + QStringLiteral(" (") + date + QLatin1Char(')');
}

QString ArchiveBrowser::exportedText(const ArchiveExport &done, const QString &folder)
{
    // The count is done.written, which also includes files whose identical copy was already in the
    // folder.
    return QStringLiteral("%1 Messwertdatei(en) wurden in den Ordner %2 exportiert.")
        .arg(done.written.size())
        .arg(QDir::toNativeSeparators(folder));
}

QString ArchiveBrowser::chooseOneText()
{
    return QStringLiteral("Bitte wählen Sie eine Messung aus der Liste aus.");
}

QString ArchiveBrowser::chooseTwoText()
{
    return QStringLiteral("Bitte wählen Sie genau zwei Messungen aus der Liste aus.");
}

QString ArchiveBrowser::chooseSomeText()
{
    return QStringLiteral("Bitte wählen Sie mindestens eine Messung aus der Liste aus.");
}

QString ArchiveBrowser::statusOf(const Failure &failure)
{
    using ArchiveSql::Problem;
    // The four connection problems all read as "nicht erreichbar"; Problem::Other leaves the
    // switch and is decided below.
    switch (ArchiveSql::problemOf(failure)) {
    case Problem::Refused:
    case Problem::NoAnswer:
    case Problem::NameUnknown:
    case Problem::Lost:
        return QStringLiteral("Archiv nicht erreichbar");
    case Problem::PasswordNeeded:
        return QStringLiteral("Passwort nötig");
    case Problem::PasswordWrong:
        return QStringLiteral("Passwort abgelehnt");
    case Problem::ReadOnly:
    case Problem::OlderReadOnly:
        return QStringLiteral("Archiv schreibgeschützt");
    case Problem::DiskFull:
        return QStringLiteral("Datenträger voll");
    case Problem::Newer:
        return QStringLiteral("Archiv einer neueren Programmversion");
    case Problem::Damaged:
        return QStringLiteral("Archiv beschädigt");
    case Problem::Other:
        break;
    }
    // Falls back on the failure's kind: Unreachable still reads as "nicht erreichbar", and
    // anything else as "nicht nutzbar".
    return failure.kind == Failure::Kind::Unreachable ? QStringLiteral("Archiv nicht erreichbar")
                                                      : QStringLiteral("Archiv nicht nutzbar");
}
