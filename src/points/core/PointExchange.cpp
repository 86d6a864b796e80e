#include "points/core/PointExchange.h"

#include "channels/core/Unit_GridHandling.h"
#include "common/Prompter.h"
#include "common/SpreadsheetApp.h"
#include "common/TextGrid.h"
#include "common/Win1252.h"
#include "points/core/Unit_Messpunktverwaltung.h"

namespace {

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
    return qMax(0, list.rowCount() - 1);
}

// Appends an empty entry and returns its row.
int appendEntry(TextGrid &list)
{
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

// The first entry whose name the pattern matches, or 0.
int matchingEntry(const QString &pattern, const TextGrid &list)
{
    for (int r = 1; r < list.rowCount(); ++r) {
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
    wholeNumber(items.value(item).row, &row);
    return items.value(item).column + QString::number(row + offset);
}

QString PointExchange::CheckImport(const TFieldMapping &mapping)
{
    if (!mapping.items.value(0).ticked) {
        return QStringLiteral("Fehler: Der Messpunktname muss ausgewählt sein!!");
    }
    return CheckExport(mapping);
}

QString PointExchange::CheckExport(const TFieldMapping &mapping)
{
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

bool PointExchange::Import(SpreadsheetApp &app, TextGrid &list, const TFieldMapping &mapping, int sheet,
                           bool all, int count, const AskDuplicate &ask)
{
    Prompter &prompter = Prompter::instance();
    const QString check = CheckImport(mapping);
    if (!check.isEmpty()) {
        prompter.showMessage(check);
        return false;
    }
    if (!app.Activate(sheet)) {
        prompter.showMessage(app.errorText());
        return false;
    }
    bool overwriteAll = false;
    bool ok = true;
    int replacedFields = 0;
    list.beginUpdate();
    for (int j = 0;; ++j) {
        QString name;
        if (!app.ReadCell(mapping.address(0, j), name)) {
            prompter.showMessage(app.errorText());
            ok = false;
            break;
        }
        if (name.isEmpty()) {
            break;
        }
        int row = matchingEntry(name, list);
        bool take = true;
        bool stop = false;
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
            for (int k = 0; k < TFieldMapping::kItems && ok; ++k) {
                QString value;
                if (mapping.items[k].ticked && !app.ReadCell(mapping.address(k, j), value)) {
                    prompter.showMessage(app.errorText());
                    ok = false;
                }
                values << value;
            }
            if (!ok) {
                break;
            }
            if (row == 0) {
                row = appendEntry(list);
            }
            list.setCell(TMV::Index, row, QString::number(row));
            for (int k = 0; k < TFieldMapping::kItems; ++k) {
                if (mapping.items[k].ticked) {
                    bool changed = false;
                    list.setCell(k + 1, row, StorableText(values[k], &changed));
                    replacedFields += changed ? 1 : 0;
                }
            }
            fixHeader(list);
        }
        if (stop || (!all && j + 1 >= count)) {
            break;
        }
    }
    fixHeader(list);
    list.endUpdate();
    if (replacedFields > 0) {
        prompter.showMessage(replacedMessage(replacedFields));
    }
    return ok;
}

QVector<int> PointExchange::SelectedEntries(const QStringList &lines, int entries)
{
    QVector<int> selected;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        const int dash = line.indexOf(QLatin1Char('-'));
        qint64 a = 0;
        qint64 b = 0;
        if (dash < 0) {
            if (wholeNumber(line, &a) && a >= 1 && a <= entries) {
                selected << int(a);
            }
        } else if (wholeNumber(line.left(dash), &a) && wholeNumber(line.mid(dash + 1), &b) && a >= 1
                   && a <= entries && b >= a) {
            for (qint64 e = a; e <= qMin<qint64>(b, entries); ++e) {
                selected << int(e);
            }
        }
    }
    return selected;
}

bool PointExchange::Export(SpreadsheetApp &app, const TextGrid &list, const TFieldMapping &mapping, int sheet,
                           bool all, const QStringList &selection, const QString &target)
{
    Prompter &prompter = Prompter::instance();
    const QString check = CheckExport(mapping);
    if (!check.isEmpty()) {
        prompter.showMessage(check);
        return false;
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
    if (entries.isEmpty()) {
        prompter.showMessage(noExportEntriesMessage());
        return false;
    }
    if (!app.Activate(sheet)) {
        prompter.showMessage(app.errorText());
        return false;
    }
    int offset = 0;
    for (int entry : entries) {
        for (int k = 0; k < TFieldMapping::kItems; ++k) {
            if (mapping.items[k].ticked && !app.WriteCell(mapping.address(k, offset), list.cell(k + 1, entry))) {
                prompter.showMessage(app.errorText());
                return false;
            }
        }
        ++offset;
    }
    if (!app.Save(target)) {
        prompter.showMessage(app.errorText());
        return false;
    }
    prompter.showMessage(exportedMessage(int(entries.size()), target));
    return true;
}

int PointExchange::FirstNameRow(SpreadsheetApp &app)
{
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

PointExchange::NamesRead PointExchange::ReadRfpNames(SpreadsheetApp &app, int sheet, QStringList &names)
{
    names.clear();
    Prompter &prompter = Prompter::instance();
    if (!app.Activate(sheet)) {
        prompter.showMessage(app.errorText());
        return NamesRead::Failed;
    }
    const int first = FirstNameRow(app);
    if (first == 0) {
        // An application that died is the message, not the sheet.
        int count = 0;
        if (!app.SheetCount(count)) {
            prompter.showMessage(app.errorText());
            return NamesRead::Failed;
        }
        prompter.showMessage(rfpUnreadableMessage());
        return NamesRead::NoNameHeader;
    }
    QStringList read;
    int replacedFields = 0;
    for (int row = first; row <= SpreadsheetApp::kMaxRows; ++row) {
        QString name;
        if (!app.ReadCell(QStringLiteral("B") + QString::number(row), name)) {
            prompter.showMessage(app.errorText());
            return NamesRead::Failed;
        }
        if (name.isEmpty()) {
            break;
        }
        bool changed = false;
        read << StorableText(name, &changed);
        replacedFields += changed ? 1 : 0;
    }
    if (replacedFields > 0) {
        prompter.showMessage(replacedMessage(replacedFields));
    }
    names = read;
    return NamesRead::Done;
}

void PointExchange::TakeOverNames(const QStringList &names, TextGrid &list)
{
    list.beginUpdate();
    for (const QString &name : names) {
        const int match = matchingEntry(name, list);
        if (match > 0) {
            Prompter::instance().showMessage(TMV::duplicateMessage(match));
            continue;
        }
        const int row = appendEntry(list);
        list.setCell(TMV::Index, row, QString::number(row));
        list.setCell(TMV::Name, row, name);
    }
    fixHeader(list);
    list.endUpdate();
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
