/*
 * Reads, checks and writes limit profiles: text files whose first row is a four-column title,
 * followed by one row per signal type with Min and Max levels held as tenths of dB and a remark,
 * plus at most one margin row. Read loads the bytes and turns a read failure into a German
 * message; Parse refuses zero bytes and splits the cells; FromRows validates each line. FromTable
 * applies the same helpers (levelFault, rowFault, marginFault) to an edited table and also names
 * the faulty cell. Save runs Check, which repeats the rules on the profile in memory, before
 * Format writes the rows. Tenths conversion and profile paths and settings helpers complete the
 * file.
 */
#include "limits/core/LimitProfile.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/GermanFormat.h"
#include "common/GridTextFile.h"
#include "common/IniSettings.h"
#include "common/SafeFile.h"
#include "common/Win1252.h"
#include "measurement/core/MeasPlan.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

QString quoted(const QString &text)
{
    // German quotation marks around a name quoted in a message.
    return QStringLiteral("„") + text + QStringLiteral("“");
}

QString fileText(const QString &path)
{
    return QStringLiteral("Die Grenzwertdatei ") + path;
}

// line is 1-based, as an editor counts; callers pass the file line, not an index.
Failure rowFailure(Failure::Kind kind, const QString &path, int line, const QString &reason)
{
    return Failure::make(kind, path,
                         fileText(path) + QStringLiteral(" ist fehlerhaft (Zeile ") + QString::number(line)
                             + QStringLiteral("): ") + reason);
}

// found is the cell count of the line as split, so the message shows how far it is off.
QString columnsReason(qsizetype found)
{
    return QStringLiteral("die Zeile hat ") + QString::number(found) + QStringLiteral(" statt ")
           + QString::number(LimitProfile::Columns) + QStringLiteral(" Spalten (Norm, Min, Max, Bemerkung)");
}

// What is wrong with a row: the cell at fault and why.
struct RowFault
{
    // A fault blames the norm column unless it names another.
    int column = LimitProfile::ColNorm;
    QString reason;
};

// What is wrong with a row whose numbers are read: nothing when it is sound.
// `seen` maps the types met so far to their lines.
std::optional<RowFault> rowFault(const LimitRow &row, int line, QHash<QString, int> &seen)
{
    // The checks run in a fixed order (unknown type, repeated type, Min range, Max range, Min
    // above Max), and the first fault wins, so a row reports one reason at a time.
    if (!LimitProfile::Types().contains(row.norm)) {
        return RowFault{LimitProfile::ColNorm, QStringLiteral("unbekannte Norm ") + quoted(row.norm)
                                                   + QStringLiteral(" (erlaubt sind ")
                                                   + LimitProfile::Types().join(QStringLiteral(", ")) + QStringLiteral(")")};
    }
    if (const auto earlier = seen.constFind(row.norm); earlier != seen.cend()) {
        return RowFault{LimitProfile::ColNorm, QStringLiteral("die Norm ") + quoted(row.norm)
                                                   + QStringLiteral(" steht schon in Zeile ") + QString::number(*earlier)};
    }
    // Recorded even if the limits below turn out faulty; the whole read stops at that fault
    // anyway.
    seen.insert(row.norm, line);
    const auto outOfRange = [](int tenths) {
        return tenths < LimitProfile::kLowestTenths || tenths > LimitProfile::kHighestTenths;
    };
    const QString range = QStringLiteral(" liegt nicht zwischen ") + LimitProfile::TenthsText(LimitProfile::kLowestTenths)
                          + QStringLiteral(" und ") + LimitProfile::TenthsText(LimitProfile::kHighestTenths)
                          + QStringLiteral(" dBµV");
    if (outOfRange(row.minTenths)) {
        return RowFault{LimitProfile::ColMin, QStringLiteral("Min ") + LimitProfile::TenthsText(row.minTenths) + range};
    }
    if (outOfRange(row.maxTenths)) {
        return RowFault{LimitProfile::ColMax, QStringLiteral("Max ") + LimitProfile::TenthsText(row.maxTenths) + range};
    }
    // Equal Min and Max pass, giving a window of a single level.
    if (row.minTenths > row.maxTenths) {
        return RowFault{LimitProfile::ColMin, QStringLiteral("Min ") + LimitProfile::TenthsText(row.minTenths)
                                                  + QStringLiteral(" ist größer als Max ")
                                                  + LimitProfile::TenthsText(row.maxTenths)};
    }
    return std::nullopt;
}

// A level cell: nothing when it holds a level, else why not.
std::optional<QString> levelFault(const QString &name, const QString &cell, int *tenths)
{
    // A blank cell is reported as missing rather than as not being a number.
    if (cell.trimmed().isEmpty()) {
        return name + QStringLiteral(" fehlt");
    }
    // ParseTenths writes *tenths only when it succeeds, so a faulty cell leaves the target
    // unchanged.
    if (!LimitProfile::ParseTenths(cell, tenths)) {
        return name + QStringLiteral(" ") + quoted(cell)
               + QStringLiteral(" ist keine Zahl mit höchstens einer Nachkommastelle (z.B. 47 oder 47,5)");
    }
    return std::nullopt;
}

// A cell the file can hold as it is: no separator, no line end, no zero
// character, every character a Windows-1252 byte.
bool writable(const QString &cell)
{
    // A separator in a cell would split it into two cells when read again, and a line end would
    // start a new row.
    for (const QChar c : cell) {
        if (c == GridTextFile::kSeparator || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.isNull()) {
            return false;
        }
    }
    // Characters with no Windows-1252 byte could not be stored by Format.
    return Win1252::canEncode(cell);
}

bool emptyLine(const QStringList &cells)
{
    // A line that parsed into one empty cell counts as blank and is skipped wherever this is used.
    return cells.size() == 1 && cells.first().isEmpty();
}

// What is wrong with the margin row: nothing when it is sound.
std::optional<QString> marginFault(const QStringList &cells, int *tenths)
{
    // The margin is held in the Min column; cells must already hold Columns entries, which is why
    // FromTable pads its row first.
    if (const auto fault = levelFault(QStringLiteral("Signalabstand"), cells[LimitProfile::ColMin], tenths)) {
        return fault;
    }
    // A margin is a distance, so only 0 up to kHighestMarginTenths, unlike the level range of type
    // rows.
    if (*tenths < 0 || *tenths > LimitProfile::kHighestMarginTenths) {
        return QStringLiteral("Signalabstand ") + LimitProfile::TenthsText(*tenths)
               + QStringLiteral(" liegt nicht zwischen 0 und ")
               + LimitProfile::TenthsText(LimitProfile::kHighestMarginTenths) + QStringLiteral(" dB");
    }
    // A value in Max is refused rather than ignored, so nothing the user typed is silently
    // dropped.
    if (!cells[LimitProfile::ColMax].trimmed().isEmpty()) {
        return QStringLiteral("beim Signalabstand bleibt Max leer");
    }
    return std::nullopt;
}

} // namespace

const LimitRow *LimitProfile::find(const QString &norm) const
{
    // The first row whose norm matches exactly, case included; nullptr when none does.
    for (const LimitRow &row : rows) {
        if (row.norm == norm) {
            return &row;
        }
    }
    return nullptr;
}

const QStringList &LimitProfile::Types()
{
    return SignalTypes::names();
}

QStringList LimitProfile::RowNames()
{
    // The margin row's name joins the types, so a title cell equal to either means the title row
    // is missing.
    return Types() + QStringList{QLatin1String(kMarginRow)};
}

QStringList LimitProfile::StandardTitle()
{
    return {QStringLiteral("Norm"), QStringLiteral("Min dBµV"), QStringLiteral("Max dBµV"),
            QStringLiteral("Bemerkung")};
}

Outcome<LimitProfile> LimitProfile::Read(const QString &path)
{
    // The kind of read failure chooses the message; the failure keeps that kind and the path.
    const Outcome<QByteArray> bytes = GridTextFile::readText(path);
    if (!bytes) {
        const Failure::Kind kind = bytes.failure().kind;
        QString text = fileText(path);
        switch (kind) {
        case Failure::Kind::Missing:
            text += QStringLiteral(" existiert nicht.");
            break;
        case Failure::Kind::Malformed:
            // For this kind the size decides between the two causes: a file over kMaxBytes is too
            // large, otherwise it held a zero byte.
            text += QFileInfo(path).size() > GridTextFile::kMaxBytes
                        ? QStringLiteral(" ist zu groß für eine Grenzwertdatei.")
                        : QStringLiteral(" enthält ein Nullbyte und ist keine Grenzwertdatei.");
            break;
        default:
            text += QStringLiteral(" konnte nicht gelesen werden.");
            break;
        }
        return Failure::make(kind, path, text);
    }
    return Parse(*bytes, path);
}

Outcome<LimitProfile> LimitProfile::Parse(const QByteArray &bytes, const QString &path)
{
    // Same message as when readText reports the zero byte, so the cause reads alike either way.
    if (bytes.contains('\0')) {
        return Failure::make(Failure::Kind::Malformed, path,
                             fileText(path) + QStringLiteral(" enthält ein Nullbyte und ist keine Grenzwertdatei."));
    }
    return FromRows(GridTextFile::parse(bytes), path);
}

Outcome<LimitProfile> LimitProfile::FromRows(const QVector<QStringList> &lines, const QString &path)
{
    const auto malformed = [&](int line, const QString &reason) {
        return rowFailure(Failure::Kind::Malformed, path, line, reason);
    };
    // An empty file or a blank first line has no title row.
    if (lines.isEmpty() || emptyLine(lines.first())) {
        return Failure::make(Failure::Kind::Malformed, path,
                             fileText(path) + QStringLiteral(" ist leer: die Titelzeile fehlt."));
    }
    LimitProfile profile;
    profile.title = lines.first();
    if (profile.title.size() != Columns) {
        return malformed(1, columnsReason(profile.title.size()));
    }
    // A file that starts with a type has lost its title row; taking its first
    // row as the title would drop that type's limits unseen.
    if (RowNames().contains(profile.title.first())) {
        return malformed(1, QStringLiteral("die erste Zeile muss die Titelzeile sein"));
    }
    QHash<QString, int> seen;
    // Blank lines are skipped but still counted, so line = i + 1 matches the file's own line
    // numbers.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList &cells = lines[i];
        const int line = int(i + 1);
        if (emptyLine(cells)) {
            continue;
        }
        if (cells.size() != Columns) {
            return malformed(line, columnsReason(cells.size()));
        }
        // The margin row is handled apart from the types and recorded in seen under its own name,
        // so a second one can name the first one's line.
        if (cells[ColNorm] == QLatin1String(kMarginRow)) {
            if (profile.margin) {
                return malformed(line, QStringLiteral("der Signalabstand steht schon in Zeile ")
                                           + QString::number(seen.value(QLatin1String(kMarginRow))));
            }
            int margin = 0;
            if (const auto fault = marginFault(cells, &margin)) {
                return malformed(line, *fault);
            }
            seen.insert(QLatin1String(kMarginRow), line);
            profile.margin = margin;
            profile.marginRemark = cells[ColRemark];
            continue;
        }
        LimitRow row;
        row.norm = cells[ColNorm];
        row.remark = cells[ColRemark];
        // Min is read before Max, so a row with both cells bad reports Min.
        if (const auto fault = levelFault(QStringLiteral("Min"), cells[ColMin], &row.minTenths)) {
            return malformed(line, *fault);
        }
        if (const auto fault = levelFault(QStringLiteral("Max"), cells[ColMax], &row.maxTenths)) {
            return malformed(line, *fault);
        }
        // rowFault receives numbers that are already parsed; only range, order and type remain to
        // check.
        if (const auto fault = rowFault(row, line, seen)) {
            return malformed(line, fault->reason);
        }
        // Rows keep the file's order, and Rows() writes them back in that order.
        profile.rows.append(row);
    }
    return profile;
}

Outcome<LimitProfile> LimitProfile::FromTable(const QVector<QStringList> &table, LimitCell *refused)
{
    // Row 0 of the table is the title; a table without rows uses the standard title when naming
    // columns in messages.
    const QStringList title = table.value(0, StandardTitle());
    // Row numbers here are table indexes with the title as row 0, not file lines; refused, when
    // given, receives the cell so the view can select it.
    const auto refuse = [&](int row, int column, const QString &reason) {
        if (refused) {
            *refused = {row, column};
        }
        // The table's own rows and titles: the user looks at the table, not
        // at a file.
        return Failure::make(Failure::Kind::Refused, QString(),
                             QStringLiteral("Die Grenzwerte können nicht gespeichert werden: Zeile ")
                                 + QString::number(row) + QStringLiteral(", Spalte ")
                                 + quoted(title.value(column, StandardTitle().value(column))) + QStringLiteral(": ")
                                 + reason + QLatin1Char('.'));
    };
    LimitProfile profile;
    // A title of the wrong width is not copied into the profile.
    if (title.size() == Columns) {
        profile.title = title;
    }
    QHash<QString, int> seen;
    for (qsizetype i = 1; i < table.size(); ++i) {
        const QStringList &cells = table[i];
        const int row = int(i);
        // A row left empty is no row.
        if (std::all_of(cells.cbegin(), cells.cend(), [](const QString &c) { return c.trimmed().isEmpty(); })) {
            continue;
        }
        LimitRow limit;
        // value() yields an empty string for a row shorter than Columns, so missing cells read as
        // empty.
        limit.norm = cells.value(ColNorm);
        limit.remark = cells.value(ColRemark);
        // Only the remark's writability is tested here; the norm must in any case be a type name
        // or the margin row's name to pass.
        if (!writable(limit.remark)) {
            return refuse(row, ColRemark,
                          QStringLiteral("der Eintrag enthält „*“, einen Zeilenumbruch oder ein Zeichen, das die Datei nicht "
                                         "aufnehmen kann"));
        }
        if (limit.norm.trimmed().isEmpty()) {
            return refuse(row, ColNorm, QStringLiteral("die Norm fehlt"));
        }
        if (limit.norm == QLatin1String(kMarginRow)) {
            if (profile.margin) {
                return refuse(row, ColNorm, QStringLiteral("der Signalabstand steht schon in Zeile ")
                                                + QString::number(seen.value(QLatin1String(kMarginRow))));
            }
            // marginFault indexes the cells directly, so a short row is padded to Columns first.
            QStringList marginCells = cells;
            marginCells.resize(Columns);
            int margin = 0;
            if (const auto fault = marginFault(marginCells, &margin)) {
                // The minimum holds the margin; a fault of a sound margin is the maximum's.
                int tenths = 0;
                // The cell is parsed again only to decide which cell to blame: margin "3" with Max
                // "5" blames Max, while margin "abc" blames Min.
                const bool minSound = ParseTenths(marginCells[ColMin], &tenths) && tenths >= 0
                                      && tenths <= kHighestMarginTenths;
                return refuse(row, minSound ? ColMax : ColMin, *fault);
            }
            seen.insert(QLatin1String(kMarginRow), row);
            profile.margin = margin;
            profile.marginRemark = limit.remark;
            continue;
        }
        if (const auto fault = levelFault(QStringLiteral("Min"), cells.value(ColMin), &limit.minTenths)) {
            return refuse(row, ColMin, *fault);
        }
        if (const auto fault = levelFault(QStringLiteral("Max"), cells.value(ColMax), &limit.maxTenths)) {
            return refuse(row, ColMax, *fault);
        }
        // The column that rowFault names (Norm, Min or Max) is passed on, so the view selects that
        // cell.
        if (const auto fault = rowFault(limit, row, seen)) {
            return refuse(row, fault->column, fault->reason);
        }
        profile.rows.append(limit);
    }
    return profile;
}

Status LimitProfile::Check(const QString &path) const
{
    const auto refused = [&](int line, const QString &reason) {
        return rowFailure(Failure::Kind::Refused, path, line, reason);
    };
    const QString unwritable =
        QStringLiteral("ein Eintrag enthält „*“, einen Zeilenumbruch oder ein Zeichen, das die Datei nicht aufnehmen kann");
    if (title.size() != Columns) {
        return refused(1, columnsReason(title.size()));
    }
    if (!std::all_of(title.cbegin(), title.cend(), writable)) {
        return refused(1, unwritable);
    }
    if (RowNames().contains(title.first())) {
        return refused(1, QStringLiteral("die erste Zeile muss die Titelzeile sein"));
    }
    QHash<QString, int> seen;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int line = int(i + 2);
        if (!writable(rows[i].norm) || !writable(rows[i].remark)) {
            return refused(line, unwritable);
        }
        if (const auto fault = rowFault(rows[i], line, seen)) {
            return refused(line, fault->reason);
        }
    }
    if (margin) {
        // The margin row is written after every type row, so its line is rows.size() + 2.
        const int line = int(rows.size() + 2);
        if (!writable(marginRemark)) {
            return refused(line, unwritable);
        }
        int tenths = 0;
        // The margin row is built as Rows() builds it, with Max blank, so marginFault checks the
        // same cells the file will hold.
        if (const auto fault = marginFault({QLatin1String(kMarginRow), TenthsText(*margin), QString(), marginRemark},
                                           &tenths)) {
            return refused(line, *fault);
        }
    }
    return success();
}

QVector<QStringList> LimitProfile::Rows() const
{
    // Title first, then the types in their order, then the margin row when one is set.
    QVector<QStringList> out{title};
    for (const LimitRow &row : rows) {
        out.append({row.norm, TenthsText(row.minTenths), TenthsText(row.maxTenths), row.remark});
    }
    if (margin) {
        out.append({QLatin1String(kMarginRow), TenthsText(*margin), QString(), marginRemark});
    }
    return out;
}

QByteArray LimitProfile::Format() const
{
    QByteArray out;
    for (const QStringList &cells : Rows()) {
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c > 0) {
                // '*' only between cells, never after the last one.
                out += '*';
            }
            Win1252::appendEncoded(out, cells[c]);
        }
        // CRLF follows every row, the last one included.
        out += "\r\n";
    }
    return out;
}

Status LimitProfile::Save(const QString &path) const
{
    // Nothing is written when Check refuses, so an existing file stays as it was.
    if (const Status checked = Check(path); !checked) {
        return checked;
    }
    if (!SafeFile::write(path, Format())) {
        return Failure::make(Failure::Kind::NotWritable, path,
                             QStringLiteral("Datei ") + path + QStringLiteral(" konnte nicht angelegt werden"));
    }
    return success();
}

QString LimitProfile::TenthsText(int tenths)
{
    // The magnitude is taken in 64 bits so even the lowest int fits, and the sign is written
    // apart: 475 gives "47,5", 470 gives "47", and -5 gives "-0,5" rather than "0,-5".
    const qint64 magnitude = std::abs(qint64(tenths));
    QString text = tenths < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / 10);
    if (magnitude % 10 != 0) {
        text += QLatin1Char(',') + QString::number(magnitude % 10);
    }
    return text;
}

bool LimitProfile::ParseTenths(const QString &text, int *tenths)
{
    double value = 0;
    // The bound keeps value * 10 far inside int, so the cast below cannot overflow.
    if (!GermanFormat::toDouble(text, &value) || !std::isfinite(value) || std::abs(value) > 1e6) {
        return false;
    }
    const double scaled = value * 10;
    // Rounding and comparing tells tenths from finer values: "47,5" scales to 475 with no rest,
    // while "47,55" scales to 475.5, is 0.5 away and is refused; 1e-6 absorbs binary error such as
    // in 0,1 × 10.
    const qint64 whole = GermanFormat::roundHalfEven(scaled);
    // "47,5" and "47,50" are tenths; "47,55" is not, and is not rounded away.
    if (std::abs(scaled - double(whole)) > 1e-6) {
        return false;
    }
    *tenths = int(whole);
    return true;
}

QString LimitProfile::NameOf(const QString &path)
{
    // The extension is cut off by its length, so only the last extension is removed.
    const QString name = AppPaths::fileNamePart(path);
    const QString ext = AppPaths::extensionOf(name);
    return name.left(name.size() - ext.size());
}

QString LimitProfile::StandardFolder(const QString &programFolder)
{
    return programFolder + QLatin1String(AppPaths::kLimitProfiles) + QLatin1Char('/');
}

QString LimitProfile::DefaultProfilePath(const QString &programFolder)
{
    return StandardFolder(programFolder) + QLatin1String(AppPaths::kDefaultLimitProfileName);
}

QString LimitProfile::ActiveProfilePath(const IniSettings &settings, const QString &programFolder)
{
    const QString none = QLatin1String(IniSettings::kNone);
    const QString value = settings.readString(QLatin1String(IniSettings::kLimitSection),
                                              QLatin1String(IniSettings::kLimitProfileKey), none);
    // The kNone marker or a blank value falls back to the default profile in the standard folder.
    if (value == none || value.trimmed().isEmpty()) {
        return DefaultProfilePath(programFolder);
    }
    // The stored value is converted by the same helper as channel plan paths;
    // RememberActiveProfile writes it with the matching SettingsPlanValue.
    return TKE::PlanPathFromSettings(value, programFolder);
}

void LimitProfile::RememberActiveProfile(IniSettings &settings, const QString &path,
                                         const QString &programFolder)
{
    // The path is stored in the form that ActiveProfilePath turns back with PlanPathFromSettings.
    settings.writeString(QLatin1String(IniSettings::kLimitSection), QLatin1String(IniSettings::kLimitProfileKey),
                         TKE::SettingsPlanValue(path, programFolder));
}
