/*
 * Moves measurement points between a TextGrid list and a spreadsheet through SpreadsheetApp.
 * Import reads mapped cells row by row into new or matched entries, and Export writes chosen
 * entries into mapped cells and saves. ReadRfpNames and TakeOverNames bring in only names from
 * column B. A TFieldMapping item gives a column letter and a starting row text, and address adds a
 * per-point offset to that row. Texts going into the list pass StorableText, and the number of
 * fields it changed is reported back.
 */
#include "points/core/PointExchange.h"

#include "channels/core/Unit_GridHandling.h"
#include "common/SpreadsheetApp.h"
#include "common/TextGrid.h"
#include "common/Win1252.h"
#include "points/core/Unit_Messpunktverwaltung.h"

#include <optional>

namespace {

// Accepts only ASCII digits, so signs, blanks and other scripts' digits fail; a number too large
// for qint64 fails through toLongLong.
bool wholeNumber(const QString &text, qint64 *value)
{
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (!c.isDigit() || c.unicode() > 127) {
            return false;
        }
    }
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (ok && value) {
        *value = v;
    }
    return ok;
}

int entryCount(const TextGrid &list)
{
    // Row 0 is the header, so the entries are the rows minus one, never below 0.
    return qMax(0, list.rowCount() - 1);
}

// Appends an empty entry and returns its row.
int appendEntry(TextGrid &list)
{
    // A list with fewer columns is widened so every field cell exists.
    if (list.colCount() < TMV::FieldCount) {
        list.setColCount(TMV::FieldCount);
    }
    const int row = list.rowCount();
    list.setRowCount(row + 1);
    return row;
}

// While the list has entries, row 0 is its fixed header row.
void fixHeader(TextGrid &list)
{
    if (list.rowCount() > 1) {
        list.setFixedRows(1);
    }
}

// The application's failure, with its own message.
Failure officeFailure(SpreadsheetApp &app, Failure::Kind kind = Failure::Kind::Unreadable)
{
    return Failure::make(kind, QString(), app.errorText());
}

Failure checkFailure(const QString &text)
{
    return Failure::make(Failure::Kind::Refused, QString(), text);
}

// The first entry whose name the pattern matches, or 0.
int matchingEntry(const QString &pattern, const TextGrid &list)
{
    for (int r = 1; r < list.rowCount(); ++r) {
        // The name read from the sheet is the wildcard pattern, tried against each entry's name
        // from row 1 down; the lowest matching row wins.
        if (GridHandle::MatchWildcard(pattern, list.cell(TMV::Name, r))) {
            return r;
        }
    }
    return 0;
}

} // namespace

const QStringList &TFieldMapping::itemTexts()
{
    static const QStringList texts = {
        QStringLiteral("Messpunktname"),  QStringLiteral("Strasse"),
        QStringLiteral("Hausnummer"),     QStringLiteral("Wohnungsnummer"),
        QStringLiteral("Postleitzahl"),   QStringLiteral("Ort"),
        QStringLiteral("Bemerkungen"),    QStringLiteral("Bearbeiter -> Vorname"),
        QStringLiteral("Bearbeiter -> Nachname"),
    };
    return texts;
}

QString TFieldMapping::address(int item, int offset) const
{
    qint64 row = 0;
    // Example: column "B", row "5", offset 2 gives "B7"; a row text that is no whole number counts
    // as 0.
    wholeNumber(items.value(item).row, &row);
    return items.value(item).column + QString::number(row + offset);
}

QString PointExchange::CheckImport(const TFieldMapping &mapping)
{
    // Import needs the name item ticked because names drive the row loop and the duplicate check.
    if (!mapping.items.value(0).ticked) {
        return QStringLiteral("Fehler: Der Messpunktname muss ausgewählt sein!!");
    }
    return CheckExport(mapping);
}

QString PointExchange::CheckExport(const TFieldMapping &mapping)
{
    // Unticked items are not checked at all, so their cells may stay empty.
    for (int k = 0; k < TFieldMapping::kItems; ++k) {
        const TFieldMapping::Item &item = mapping.items.value(k);
        if (!item.ticked) {
            continue;
        }
        const QString text = TFieldMapping::itemTexts().at(k);
        if (item.column.isEmpty() || item.row.isEmpty()) {
            return QStringLiteral("Fehler: Bei ") + text + QStringLiteral(" ist kein Feldeintrag!!");
        }
        qint64 row = 0;
        if (!wholeNumber(item.row, &row)) {
            return QStringLiteral("Fehler: Bei ") + text + QStringLiteral(" ist keine Zahl in der >Zeile<!!");
        }
        // A row 0 would address no cell, on import as on export.
        if (row < 1) {
            return QStringLiteral("Fehler: Bei ") + text + QStringLiteral(" die Zeilenangabe muss grösser NULL sein!!");
        }
    }
    return QString();
}

QString PointExchange::StorableText(const QString &text, bool *changed)
{
    QString out;
    out.reserve(text.size());
    bool replaced = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Control characters (line breaks, tabs, a zero byte that would make
        // the whole file unreadable) and the separator become blanks.
        if (c.unicode() < 0x20 || c == QLatin1Char('*') || c == QChar(0x2028) || c == QChar(0x2029)) {
            out += QLatin1Char(' ');
            replaced = true;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // One character beyond the basic plane: one "?".
            out += QLatin1Char('?');
            ++i;
            replaced = true;
        } else if (!Win1252::canEncode(QString(c))) {
            // Any other character that Windows-1252 cannot hold becomes "?".
            out += QLatin1Char('?');
            replaced = true;
        } else {
            out += c;
        }
    }
    if (changed) {
        *changed = replaced;
    }
    return out;
}

Status PointExchange::Import(SpreadsheetApp &app, TextGrid &list, const TFieldMapping &mapping, int sheet,
                             bool all, int count, const AskDuplicate &ask, int *replacedFields)
{
    if (replacedFields) {
        *replacedFields = 0;
    }
    // The checks run before the sheet is activated, so a bad mapping touches neither the workbook
    // nor the list.
    const QString check = CheckImport(mapping);
    if (!check.isEmpty()) {
        return checkFailure(check);
    }
    if (!app.Activate(sheet)) {
        return officeFailure(app);
    }
    bool overwriteAll = false;
    int replaced = 0;
    std::optional<Failure> failed;
    list.beginUpdate();
    // j is the row offset from each item's starting row; the loop ends at the first empty name, a
    // failure, an abort or the count limit.
    for (int j = 0;; ++j) {
        QString name;
        if (!app.ReadCell(mapping.address(0, j), name)) {
            failed = officeFailure(app);
            break;
        }
        if (name.isEmpty()) {
            break;
        }
        int row = matchingEntry(name, list);
        bool take = true;
        bool stop = false;
        // An existing name goes to ask while Overwrite All has not been chosen; any answer other
        // than the three named ones overwrites this row.
        if (row > 0 && !overwriteAll) {
            switch (ask(importDuplicateText(name, row))) {
            case OverwriteAll:
                overwriteAll = true;
                break;
            case Skip:
                take = false;
                break;
            case Abort:
                take = false;
                stop = true;
                break;
            default:
                break;
            }
        }
        if (take) {
            QStringList values;
            // Each item adds one value, empty when unticked, so values[k] lines up with item k;
            // reading stops at the first failing cell.
            for (int k = 0; k < TFieldMapping::kItems && !failed; ++k) {
                QString value;
                if (mapping.items[k].ticked && !app.ReadCell(mapping.address(k, j), value)) {
                    failed = officeFailure(app);
                }
                values << value;
            }
            // A failed read leaves the entry untouched, because nothing has been written for it
            // yet.
            if (failed) {
                break;
            }
            if (row == 0) {
                row = appendEntry(list);
            }
            // An overwritten entry keeps its row; its Index is rewritten to that row number either
            // way.
            list.setCell(TMV::Index, row, QString::number(row));
            for (int k = 0; k < TFieldMapping::kItems; ++k) {
                if (mapping.items[k].ticked) {
                    bool changed = false;
                    // Item k goes into list column k + 1; each field that needed replacements
                    // counts once.
                    list.setCell(k + 1, row, StorableText(values[k], &changed));
                    replaced += changed ? 1 : 0;
                }
            }
            fixHeader(list);
        }
        // Skipped rows count toward count too: with count 3 the offsets 0, 1 and 2 are read and
        // then the loop ends.
        if (stop || (!all && j + 1 >= count)) {
            break;
        }
    }
    // The header fix and endUpdate run after a failure too, so entries added before it stay in the
    // list and the replaced-field count is still returned.
    fixHeader(list);
    list.endUpdate();
    if (replacedFields) {
        *replacedFields = replaced;
    }
    if (failed) {
        return *failed;
    }
    return success();
}

QVector<int> PointExchange::SelectedEntries(const QStringList &lines, int entries)
{
    QVector<int> selected;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        // Example with 10 entries: lines "3", "5-7" and "9-20" give 3, 5, 6, 7, 9, 10; "7-5", "0"
        // and "12" give nothing. Duplicates and the given order are kept.
        const int dash = line.indexOf(QLatin1Char('-'));
        qint64 a = 0;
        qint64 b = 0;
        if (dash < 0) {
            if (wholeNumber(line, &a) && a >= 1 && a <= entries) {
                selected << int(a);
            }
        } else if (wholeNumber(line.left(dash), &a) && wholeNumber(line.mid(dash + 1), &b) && a >= 1
                   && a <= entries && b >= a) {
            // The end of a range is clipped to the entry count; its start must already lie within
            // it.
            for (qint64 e = a; e <= qMin<qint64>(b, entries); ++e) {
                selected << int(e);
            }
        }
    }
    return selected;
}

Outcome<int> PointExchange::Export(SpreadsheetApp &app, const TextGrid &list, const TFieldMapping &mapping,
                                   int sheet, bool all, const QStringList &selection, const QString &target)
{
    const QString check = CheckExport(mapping);
    if (!check.isEmpty()) {
        return checkFailure(check);
    }
    const int n = entryCount(list);
    QVector<int> entries;
    if (all) {
        for (int e = 1; e <= n; ++e) {
            entries << e;
        }
    } else {
        entries = SelectedEntries(selection, n);
    }
    // Also reached when the list has no entries and all is set.
    if (entries.isEmpty()) {
        return checkFailure(noExportEntriesMessage());
    }
    if (!app.Activate(sheet)) {
        return officeFailure(app);
    }
    // offset counts the entries written so far, so they land on consecutive rows: with entries 3
    // and 5 and the name mapped to B/5, entry 3's name goes to B5 and entry 5's to B6.
    int offset = 0;
    for (int entry : entries) {
        for (int k = 0; k < TFieldMapping::kItems; ++k) {
            if (mapping.items[k].ticked && !app.WriteCell(mapping.address(k, offset), list.cell(k + 1, entry))) {
                // A failed write returns at once and the workbook is not saved.
                return officeFailure(app, Failure::Kind::NotWritable);
            }
        }
        ++offset;
    }
    if (!app.Save(target)) {
        return Failure::make(Failure::Kind::NotWritable, target, app.errorText());
    }
    // The number of entries written, which exportedMessage turns into the message.
    return int(entries.size());
}

int PointExchange::FirstNameRow(SpreadsheetApp &app)
{
    // A "Name" header in B6 wins over one in B4, since it is checked second; names start two rows
    // below the header found, and 0 means neither cell says "Name".
    int first = 0;
    QString text;
    if (app.ReadCell(QStringLiteral("B4"), text) && text == QLatin1String("Name")) {
        first = 6;
    }
    if (app.ReadCell(QStringLiteral("B6"), text) && text == QLatin1String("Name")) {
        first = 8;
    }
    return first;
}

Outcome<PointExchange::RfpNames> PointExchange::ReadRfpNames(SpreadsheetApp &app, int sheet)
{
    if (!app.Activate(sheet)) {
        return officeFailure(app);
    }
    const int first = FirstNameRow(app);
    if (first == 0) {
        // An application that died is the failure, not the sheet.
        int count = 0;
        // SheetCount only tells whether the application still answers; the count itself is not
        // used.
        if (!app.SheetCount(count)) {
            return officeFailure(app);
        }
        return Failure::make(Failure::Kind::Malformed, QString(), rfpUnreadableMessage());
    }
    RfpNames read;
    // Reads column B down from the first name row until an empty cell or the sheet's last row.
    for (int row = first; row <= SpreadsheetApp::kMaxRows; ++row) {
        QString name;
        if (!app.ReadCell(QStringLiteral("B") + QString::number(row), name)) {
            return officeFailure(app);
        }
        if (name.isEmpty()) {
            break;
        }
        bool changed = false;
        read.names << StorableText(name, &changed);
        read.replacedFields += changed ? 1 : 0;
    }
    return read;
}

QVector<Failure> PointExchange::TakeOverNames(const QStringList &names, TextGrid &list)
{
    QVector<Failure> duplicates;
    list.beginUpdate();
    for (const QString &name : names) {
        // Names are checked against the list as it grows, so a name repeated within names is added
        // once and reported for each later copy.
        const int match = matchingEntry(name, list);
        if (match > 0) {
            // Duplicates are collected instead of stopping the take-over; each message names the
            // matching entry's row.
            duplicates << Failure::make(Failure::Kind::Exists, QString(), TMV::duplicateMessage(match));
            continue;
        }
        const int row = appendEntry(list);
        list.setCell(TMV::Index, row, QString::number(row));
        list.setCell(TMV::Name, row, name);
    }
    fixHeader(list);
    list.endUpdate();
    return duplicates;
}

QString PointExchange::replacedMessage(int fields)
{
    return QStringLiteral("Hinweis: In ") + QString::number(fields)
        + QStringLiteral(" Feldern wurden Zeichen ersetzt, die eine Messpunktliste nicht speichern kann.");
}

QString PointExchange::noExportEntriesMessage()
{
    return QStringLiteral("Fehler: Es wurden keine gültigen Messpunkte zum Exportieren ausgewählt!!");
}

QString PointExchange::exportedMessage(int points, const QString &target)
{
    // A count of 1 gets the singular wording.
    return points == 1 ? QStringLiteral("Es wurde 1 Messpunkt nach ") + target + QStringLiteral(" exportiert.")
                       : QStringLiteral("Es wurden ") + QString::number(points) + QStringLiteral(" Messpunkte nach ")
                             + target + QStringLiteral(" exportiert.");
}

QString PointExchange::rfpUnreadableMessage()
{
    return QStringLiteral("Fehler: Dieses Excel - File konnte nicht ausgelesen werden!!");
}

QString PointExchange::importDuplicateText(const QString &name, int row)
{
    return QStringLiteral("Fehler: Der Messpunktname ") + name + QStringLiteral(" ist bereits bei Index - Nummer ")
        + QString::number(row) + QStringLiteral(" vorhanden!");
}
