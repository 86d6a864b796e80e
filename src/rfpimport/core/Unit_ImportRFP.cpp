/*
 * Reads a planning-tool workbook through a spreadsheet application into the import grid. The grid
 * has title rows at the top, then one row per point with its index in column 0, its name in column
 * 1 and its values from column 2 on. readWorkbook lists the sheets and reads the first; readTable
 * reopens the workbook opened last, whose path sits in a mutex-guarded global, and reads the
 * chosen sheet. Each reading starts its own office, opens the file read-only and quits through
 * QuitGuard on every exit. readActiveSheet finds the header row and copies names and values, and
 * ParseColumnHeader splits each column heading into the title rows.
 */
#include "rfpimport/core/Unit_ImportRFP.h"

#include "common/SpreadsheetApp.h"
#include "common/TStringAlignGrid.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <functional>
#include <memory>

namespace {

QMutex g_pathMutex;
QString g_workbookPath;

const char *const kTitles[TIRFP::kTitleRows] = {
    "Kanalname", "Frequenz in MHz", "Typ", "Reduktion", "Einheit", "Messpunktname",
};

void setBold(TStringAlignGrid &grid, int col, int row)
{
    TFontRecord font = grid.cellFont(col, row);
    font.style |= TFontRecord::kBold;
    grid.setCellFont(col, row, font);
}

// Quits the office however the reading ends.
class QuitGuard
{
public:
    explicit QuitGuard(SpreadsheetApp *app) : m_app(app) {}
    ~QuitGuard()
    {
        if (m_app) {
            m_app->Quit();
        }
    }
    QuitGuard(const QuitGuard &) = delete;
    QuitGuard &operator=(const QuitGuard &) = delete;

private:
    SpreadsheetApp *m_app;
};

Failure officeFailure(SpreadsheetApp &app)
{
    return Failure::make(Failure::Kind::Unreadable, QString(), app.errorText());
}

Failure noTable(const QString &path)
{
    return Failure::make(Failure::Kind::Malformed, path, TIRFP::noTableMessage());
}

// Start, hide and open `path` read-only. A file the office does not take as
// a workbook has no table; every other refusal is the office's to report.
Status openBook(SpreadsheetApp &app, const QString &path)
{
    if (!app.Start() || !app.Hide()) {
        return officeFailure(app);
    }
    if (!app.Open(path, SpreadsheetApp::OpenMode::ReadOnly)) {
        // Only the office's own not-a-workbook message, compared as text, turns into the Malformed
        // no-table failure.
        if (app.errorText() == SpreadsheetApp::notWorkbookMessage(path)) {
            return noTable(path);
        }
        return officeFailure(app);
    }
    return success();
}

Outcome<std::unique_ptr<SpreadsheetApp>> newApp()
{
    std::unique_ptr<SpreadsheetApp> app = SpreadsheetApp::create();
    // With no office available the failure is Unreadable, like the office's other failures, so
    // WorkbookDialogs shows it as an error.
    if (!app) {
        return Failure::make(Failure::Kind::Unreadable, QString(), SpreadsheetApp::notInstalledMessage());
    }
    return app;
}

// One reading: starts an office, opens the workbook and runs `work` on it.
// The office quits afterwards, also when something failed.
Status withWorkbook(const QString &path, const std::function<Status(SpreadsheetApp &)> &work)
{
    Outcome<std::unique_ptr<SpreadsheetApp>> made = newApp();
    if (!made) {
        return made.failure();
    }
    SpreadsheetApp &app = **made;
    // quit is destroyed before made, so Quit runs while the app still exists, on every return
    // below, including the failures of openBook and work.
    QuitGuard quit(&app);
    if (Status opened = openBook(app, path); !opened) {
        return opened;
    }
    return work(app);
}

} // namespace

QString TIRFP::workbookPath()
{
    QMutexLocker lock(&g_pathMutex);
    return g_workbookPath;
}

void TIRFP::setWorkbookPath(const QString &path)
{
    QMutexLocker lock(&g_pathMutex);
    g_workbookPath = path;
}

// Captures the current path and sets the new one; the destructor puts the captured path back.
TIRFP::ScopedWorkbookPath::ScopedWorkbookPath(const QString &path) : m_previous(workbookPath())
{
    setWorkbookPath(path);
}

TIRFP::ScopedWorkbookPath::~ScopedWorkbookPath()
{
    setWorkbookPath(m_previous);
}

QString TIRFP::noTableMessage()
{
    return QStringLiteral("Abbruch: Diese Datei ist fehlerhaft.!!");
}

QString TIRFP::goneMessage(const QString &path)
{
    return QStringLiteral("Fehler: die ausgewählte Datei ") + path + QStringLiteral(" ist nicht mehr vorhanden!!");
}

void TIRFP::InitImportGrid(TStringAlignGrid &grid)
{
    // Resets the grid to the title rows only: column 1 holds the bold titles, and "Index" heads
    // column 0 on the last title row, above the point indexes.
    grid.beginUpdate();
    grid.clearAll();
    grid.setRowCount(kTitleRows);
    grid.setColCount(kFirstValueCol);
    grid.setColWidth(1, kTitleColWidth);
    for (int row = 0; row < kTitleRows; ++row) {
        grid.setCell(1, row, QString::fromUtf8(kTitles[row]));
        setBold(grid, 1, row);
    }
    grid.setCell(0, kTitleRows - 1, QStringLiteral("Index"));
    setBold(grid, 0, kTitleRows - 1);
    grid.endUpdate();
}

Status TIRFP::readWorkbook(const QString &path, TStringAlignGrid &grid, TableList &tables)
{
    // The path is set before reading because readActiveSheet reports a sheet without a table under
    // workbookPath().
    const QString previous = workbookPath();
    setWorkbookPath(path);
    InitImportGrid(grid);
    // The grid is reset to its titles first, so after any failure it holds no rows of an earlier
    // reading.
    tables = TableList();
    const Status read = withWorkbook(path, [&](SpreadsheetApp &app) -> Status {
        int count = 0;
        if (!app.SheetCount(count)) {
            return officeFailure(app);
        }
        if (count <= 0) {
            return noTable(path);
        }
        QStringList names;
        for (int i = 1; i <= count; ++i) {
            QString name;
            if (!app.SheetName(i, name)) {
                return officeFailure(app);
            }
            names << name;
        }
        // tables.current is 0-based while the office numbers sheets from 1, as Activate(1) here
        // and readTable's current + 1 show.
        tables.names = names;
        tables.current = 0;
        if (!app.Activate(1)) {
            return officeFailure(app);
        }
        return readActiveSheet(app, grid);
    });
    // A workbook whose sheets could not be listed (the office failed, or the
    // file is no workbook) does not become the one opened last, and gives
    // no sheets: the one before stays with its sheets.
    if (!read && !(read.failure().kind == Failure::Kind::Malformed && !tables.names.isEmpty())) {
        // A Malformed failure after the sheets were listed means only the first sheet lacks a
        // table. The new path and its sheets then stay, so another sheet can be chosen.
        setWorkbookPath(previous);
        tables = TableList();
    }
    return read;
}

Status TIRFP::readTable(TStringAlignGrid &grid, const TableList &tables)
{
    const QString path = workbookPath();
    // Checked before any office starts: an empty path or a file that is gone gives Missing with
    // the gone message.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return Failure::make(Failure::Kind::Missing, path, goneMessage(path));
    }
    InitImportGrid(grid);
    // An index outside the listed sheets is treated as a sheet without a table, after the grid was
    // reset.
    if (tables.current < 0 || tables.current >= tables.names.size()) {
        return noTable(path);
    }
    return withWorkbook(path, [&](SpreadsheetApp &app) -> Status {
        if (!app.Activate(tables.current + 1)) {
            return officeFailure(app);
        }
        return readActiveSheet(app, grid);
    });
}

Status TIRFP::readActiveSheet(SpreadsheetApp &app, TStringAlignGrid &grid)
{
    // Header row: B4, then B6; B6 wins. A failed read counts as no "Name",
    // unless the office itself is gone.
    int headerRow = 0;
    bool readFailed = false;
    for (int row : {4, 6}) {
        QString text;
        if (!app.ReadCell(QStringLiteral("B%1").arg(row), text)) {
            readFailed = true;
        } else if (text == QLatin1String("Name")) {
            headerRow = row;
        }
    }
    if (headerRow == 0) {
        if (readFailed) {
            return officeFailure(app);
        }
        return noTable(workbookPath());
    }

    grid.beginUpdate();
    // Ends the grid update on every return below, including the office failures in the column
    // loop.
    struct EndUpdate
    {
        TStringAlignGrid &grid;
        ~EndUpdate() { grid.endUpdate(); }
    } endUpdate{grid};

    // Points down column B from two rows below the header; a failed read ends
    // the list like an empty cell.
    for (int sheetRow = headerRow + 2;; ++sheetRow) {
        QString name;
        if (!app.ReadCell(QStringLiteral("B%1").arg(sheetRow), name) || name.isEmpty()) {
            break;
        }
        const int g = grid.rowCount();
        grid.setRowCount(g + 1);
        grid.setCell(1, g, name);
        // Index shown in column 0: grid row 6, the first point, gets 1.
        grid.setCell(0, g, QString::number(g - 5));
        setBold(grid, 1, g);
    }

    // Value columns from C rightwards up to the first empty header cell.
    for (QString letters = QStringLiteral("C"); !letters.isEmpty(); letters = NextColumnName(letters)) {
        QString header;
        if (!app.ReadCell(letters + QString::number(headerRow), header)) {
            return officeFailure(app);
        }
        if (header.isEmpty()) {
            break;
        }
        const int col = grid.colCount();
        grid.setColCount(col + 1);
        ParseColumnHeader(header, grid);
        for (int g = kTitleRows; g < grid.rowCount(); ++g) {
            QString value;
            // Grid row g maps to sheet row g + headerRow - 4. With header row 4, grid row 6 is
            // sheet row 6, the first point row two below the header.
            if (!app.ReadCell(letters + QString::number(g + headerRow - 4), value)) {
                return officeFailure(app);
            }
            grid.setCell(col, g, value);
        }
    }
    return success();
}

QString TIRFP::NextColumnName(const QString &column)
{
    // Examples: "c" gives "D", "Z" gives "AA", "AZ" gives "BA" and "ZZ" gives "AAA". Empty text,
    // any non-letter or three letters give empty text.
    const QString name = column.toUpper();
    auto isLetter = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    for (QChar c : name) {
        if (!isLetter(c)) {
            return QString();
        }
    }
    if (name.size() == 1) {
        return name == QLatin1String("Z") ? QStringLiteral("AA") : QString(QChar(name[0].unicode() + 1));
    }
    if (name.size() == 2) {
        if (name == QLatin1String("ZZ")) {
            return QStringLiteral("AAA");
        }
        if (name[1] != QLatin1Char('Z')) {
            return QString(name[0]) + QChar(name[1].unicode() + 1);
        }
        return QString(QChar(name[0].unicode() + 1)) + QLatin1Char('A');
    }
    return QString();
}

namespace {

// Delphi-like Copy/Delete on 1-based positions: a negative count or a start
// past the end give empty text, never an error.
QString copyText(const QString &text, int position, int count)
{
    if (count <= 0 || position < 1 || position > text.size()) {
        return QString();
    }
    return text.mid(position - 1, count);
}

QString removeFirst(const QString &text, int count)
{
    return count <= 0 ? text : text.mid(count);
}

QString firstDotToComma(QString text)
{
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        text[dot] = QLatin1Char(',');
    }
    return text;
}

int position(const QString &text, const char *marker)
{
    return text.indexOf(QLatin1String(marker)) + 1; // 0: missing
}

} // namespace

void TIRFP::ParseColumnHeader(const QString &header, TStringAlignGrid &grid)
{
    // Writes the pieces into rows 0 to 4 of the grid's last column. A missing marker stops the
    // parsing and leaves the later rows as they were.
    const int col = grid.colCount() - 1;
    if (header.isEmpty() || col < 0) {
        return;
    }
    QString h = header;
    const int p = position(h, "F:");
    if (p == 0) {
        return;
    }
    // Example: "K21 F:474.0 MHz DVB-T R:3.5 dB (in dbµV/m)" gives rows "K21", "474,0", "DVB-T "
    // with its trailing space, "3,5" and "dbµV/m". Each step cuts the text past its marker before
    // the next search.
    grid.setCell(col, 0, copyText(h, 1, p - 2));
    h = removeFirst(h, p - 1);

    const int q = position(h, "MHz");
    if (q == 0) {
        return;
    }
    // Skips "F:" and stops one character before "MHz". Only the first dot becomes a comma.
    grid.setCell(col, 1, firstDotToComma(copyText(h, 3, q - 4)));
    h = removeFirst(h, q + 3);

    const int r = position(h, "R:");
    if (r == 0) {
        return;
    }
    grid.setCell(col, 2, copyText(h, 1, r - 1));
    h = removeFirst(h, r + 1);

    const int d = position(h, "dB");
    if (d == 0) {
        return;
    }
    grid.setCell(col, 3, firstDotToComma(copyText(h, 1, d - 2)));
    h = removeFirst(h, d + 2);

    const int c = position(h, ")");
    if (c == 0) {
        return;
    }
    // Skips the four characters after "dB " and stops before ")"; in the example those four are
    // "(in ".
    grid.setCell(col, 4, copyText(h, 5, c - 5));
}
