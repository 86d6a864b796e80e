/*
 * Builds test spreadsheets as flat OpenDocument XML in memory and has the office convert them to
 * .xls files. Each FlatWorkbook keeps a list of sheets, and every cell method goes through put()
 * onto the last sheet. fods() then renders all sheets behind the fixed head, write() stores that
 * text, and makeWorkbooks() writes each .fods, opens it and saves it under the target name with
 * one office. The file also checks whether processes exist and lists office profile folders. Its
 * factory makes office objects that SIGKILL their own office at a counted cell read and record
 * every office process number in the shared OfficeKiller.
 */
#include "support/OfficeWorkbooks.h"

#include "common/SpreadsheetApp.h"
#include "office/OfficeSpreadsheetApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <signal.h>

#include <cerrno>

namespace {

// HTML escaping covers &, <, > and the double quote, so the result can go both into element text
// and into the double-quoted attributes used for sheet names and formulas.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The head declares the namespaces and the six cell styles that the cell methods refer to by name:
// c0 and c2 for numbers with 0 or 2 decimals, cd for dates, cdt for date with time, ct for times
// and cb for booleans. It stops inside office:spreadsheet, so fods() appends the tables and closes
// the document.
const char *const kHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <number:number-style style:name="N0"><number:number number:decimal-places="0" number:min-integer-digits="1"/></number:number-style>
 <number:number-style style:name="N2"><number:number number:decimal-places="2" number:min-integer-digits="1"/></number:number-style>
 <number:date-style style:name="ND"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
 <number:date-style style:name="NDT"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/><number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/></number:date-style>
 <number:time-style style:name="NT"><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:time-style>
 <number:boolean-style style:name="NB"><number:boolean/></number:boolean-style>
 <style:style style:name="c0" style:family="table-cell" style:data-style-name="N0"/>
 <style:style style:name="c2" style:family="table-cell" style:data-style-name="N2"/>
 <style:style style:name="cd" style:family="table-cell" style:data-style-name="ND"/>
 <style:style style:name="cdt" style:family="table-cell" style:data-style-name="NDT"/>
 <style:style style:name="ct" style:family="table-cell" style:data-style-name="NT"/>
 <style:style style:name="cb" style:family="table-cell" style:data-style-name="NB"/>
</office:automatic-styles>
<office:body><office:spreadsheet>
)";

} // namespace

// Sheet names are not checked for duplicates, and later put() calls always go to the sheet added
// last.
FlatWorkbook &FlatWorkbook::sheet(const QString &name)
{
    m_sheets.append(Sheet{name, {}});
    return *this;
}

FlatWorkbook &FlatWorkbook::put(const QString &address, const Cell &cell)
{
    int column = 0;
    int row = 0;
    // A cell put before any sheet gets a default sheet named "Tabelle1", so a one-sheet workbook
    // needs no sheet() call.
    if (m_sheets.isEmpty()) {
        sheet(QStringLiteral("Tabelle1"));
    }
    // An address that does not parse as Valid is dropped without notice. The key is (row, column),
    // so a second cell at the same address replaces the first.
    if (SpreadsheetApp::parseAddress(address, &column, &row) == SpreadsheetApp::Address::Valid) {
        m_sheets.last().cells.insert({row, column}, cell);
    }
    return *this;
}

FlatWorkbook &FlatWorkbook::text(const QString &address, const QString &text)
{
    return put(address, {QStringLiteral("office:value-type=\"string\""), text});
}

FlatWorkbook &FlatWorkbook::number(const QString &address, double value, int decimals)
{
    QString style;
    // Only 0 and 2 have styles in the head. Any other value, including the default -1, leaves the
    // cell without a style, and the office's default format applies.
    if (decimals == 0) {
        style = QStringLiteral(" table:style-name=\"c0\"");
    } else if (decimals == 2) {
        style = QStringLiteral(" table:style-name=\"c2\"");
    }
    // The stored value uses 17 significant digits so the double survives the round trip, while the
    // shown text uses QString::number's default of 6. For example, 0.1 is stored as
    // 0.10000000000000001 and shown as 0.1.
    return put(address, {QStringLiteral("office:value-type=\"float\" office:value=\"%1\"").arg(value, 0, 'g', 17)
                             + style,
                         QString::number(value)});
}

FlatWorkbook &FlatWorkbook::date(const QString &address, const QDate &date, const QTime &time)
{
    // A valid time turns the value into an ISO date-time joined by 'T' and selects style cdt.
    // Otherwise the value is the ISO date alone, with style cd.
    const QString value = time.isValid() ? date.toString(Qt::ISODate) + QLatin1Char('T') + time.toString(Qt::ISODate)
                                         : date.toString(Qt::ISODate);
    return put(address, {QStringLiteral("table:style-name=\"%1\" office:value-type=\"date\" office:date-value=\"%2\"")
                             .arg(time.isValid() ? QStringLiteral("cdt") : QStringLiteral("cd"), value),
                         value});
}

FlatWorkbook &FlatWorkbook::time(const QString &address, const QTime &time)
{
    // The time value is an ISO 8601 duration. For example, 13:05:09 becomes PT13H05M09S.
    return put(address, {QStringLiteral("table:style-name=\"ct\" office:value-type=\"time\" office:time-value=\"%1\"")
                             .arg(time.toString(QStringLiteral("'PT'HH'H'mm'M'ss'S'"))),
                         time.toString()});
}

FlatWorkbook &FlatWorkbook::logical(const QString &address, bool value)
{
    // The attribute needs lowercase true/false, while the shown text uses the office's TRUE/FALSE.
    return put(address, {QStringLiteral("table:style-name=\"cb\" office:value-type=\"boolean\" office:boolean-value=\"%1\"")
                             .arg(value ? QStringLiteral("true") : QStringLiteral("false")),
                         value ? QStringLiteral("TRUE") : QStringLiteral("FALSE")});
}

FlatWorkbook &FlatWorkbook::formula(const QString &address, const QString &formula)
{
    // The shown text is left empty, so fods() writes a self-closing cell and the office computes
    // the value when it opens the file. The "of:" prefix selects the OpenFormula namespace
    // declared in the head.
    return put(address, {QStringLiteral("table:formula=\"of:%1\"").arg(escaped(formula)), QString()});
}

bool FlatWorkbook::write(const QString &path) const
{
    QFile f(path);
    // The check short-circuits: it fails on open, on a write error or on a failed flush. Truncate
    // replaces any earlier file at the path.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(fods()) >= 0 && f.flush();
}

QByteArray FlatWorkbook::fods() const
{
    QString xml = QString::fromUtf8(kHead);
    for (const Sheet &s : m_sheets) {
        xml += QStringLiteral("<table:table table:name=\"%1\">\n").arg(escaped(s.name));
        int rows = 0;
        int cols = 0;
        // The grid runs from 1 up to the largest row and column used. For example, cells at A1 and
        // C2 give 2 rows of 3 cells, and the four gaps become empty cells.
        for (auto it = s.cells.cbegin(); it != s.cells.cend(); ++it) {
            rows = qMax(rows, it.key().first);
            cols = qMax(cols, it.key().second);
        }
        // Using at least 1 keeps a column element even for a sheet without cells.
        xml += QStringLiteral("<table:table-column table:number-columns-repeated=\"%1\"/>\n").arg(qMax(cols, 1));
        for (int r = 1; r <= rows; ++r) {
            xml += QStringLiteral("<table:table-row>");
            for (int c = 1; c <= cols; ++c) {
                auto it = s.cells.constFind({r, c});
                if (it == s.cells.constEnd()) {
                    xml += QStringLiteral("<table:table-cell/>");
                } else if (it->shown.isEmpty()) {
                    xml += QStringLiteral("<table:table-cell %1/>").arg(it->attributes);
                } else {
                    xml += QStringLiteral("<table:table-cell %1><text:p>%2</text:p></table:table-cell>")
                               .arg(it->attributes, escaped(it->shown));
                }
            }
            xml += QStringLiteral("</table:table-row>\n");
        }
        // A sheet without cells still gets one empty row, so no table is left without rows.
        if (rows == 0) {
            xml += QStringLiteral("<table:table-row><table:table-cell/></table:table-row>\n");
        }
        xml += QStringLiteral("</table:table>\n");
    }
    xml += QStringLiteral("</office:spreadsheet></office:body></office:document>\n");
    return xml.toUtf8();
}

QString makeWorkbooks(const QVector<QPair<QString, FlatWorkbook>> &workbooks)
{
    // One office serves every workbook. On the first failure it is quit and that message is
    // returned, and the .fods of the failed workbook stays on disk.
    OfficeSpreadsheetApp app;
    if (!app.Start()) {
        return app.errorText();
    }
    for (const auto &[xls, book] : workbooks) {
        // The flat file sits beside the target, named by appending .fods to the full .xls name. It
        // is removed only after a successful save.
        const QString fods = xls + QStringLiteral(".fods");
        if (!book.write(fods)) {
            app.Quit();
            return QStringLiteral("cannot write ") + fods;
        }
        if (!app.Open(fods) || !app.Save(xls)) {
            const QString error = app.errorText();
            app.Quit();
            return error;
        }
        QFile::remove(fods);
    }
    // An empty text means success, so even a failed Quit is reported as an error.
    return app.Quit() ? QString() : app.errorText();
}

bool processExists(qint64 pid)
{
    // Signal 0 only tests for the process. EPERM means it exists but belongs to another user, so
    // only ESRCH counts as gone. Numbers of 0 or below are rejected, since kill() would treat them
    // as process groups.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH);
}

QStringList officeProfileFolders()
{
    // Only directory names are returned, not full paths.
    return QDir(QDir::tempPath()).entryList({QStringLiteral("lvx-office-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

namespace {

class KilledOffice : public OfficeSpreadsheetApp
{
public:
    // Block reads are turned off so that every cell goes through ReadCell, where the countdown
    // runs.
    explicit KilledOffice(OfficeKiller &killer) : m_killer(killer) { setBlockReads(false); }
    bool Start() override
    {
        const bool ok = OfficeSpreadsheetApp::Start();
        // The process number is recorded even when Start fails.
        m_killer.pids << officePid();
        return ok;
    }
    bool ReadCell(const QString &address, QString &text) override
    {
        // With killAtRead at 3, the first two reads count it down to 2 and 1. The third read
        // reaches 0 and kills the office before reading, so that read is the first to fail. After
        // that the counter stays at 0 and no further kill happens.
        if (m_killer.killAtRead > 0 && --m_killer.killAtRead == 0) {
            ::kill(pid_t(officePid()), SIGKILL);
        }
        return OfficeSpreadsheetApp::ReadCell(address, text);
    }

private:
    // The killer's counter and pid list are shared by every office it makes, so the killer must
    // outlive them.
    OfficeKiller &m_killer;
};

} // namespace

SpreadsheetApp::Factory OfficeKiller::factory()
{
    // The lambda captures this, so each object it makes counts down the same killAtRead.
    return [this] { return std::make_unique<KilledOffice>(*this); };
}
