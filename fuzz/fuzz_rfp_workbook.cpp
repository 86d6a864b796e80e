// The cells of a planning-tool workbook as the import page reads them: every
// sheet read into the import grid (column headers split by
// ParseColumnHeader), then the levels of every point and frequency written
// as measurement files and read back. The workbook lives in memory; no
// office is started.
//
// The input is text, one cell a line: "B6=Name", "C6=K21 F: 474.00 MHz ...".
// A line "#Name" starts a sheet of that name; a line "!N" lets each office
// die after N cell reads. A crash, a grid that does not hold the sheet's
// names, a reading that fails without a reason, or files that do not read
// back with one value per frequency are findings.
#include "FuzzSupport.h"

#include "common/TStringAlignGrid.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "rfpimport/core/RFPFileNames.h"
#include "rfpimport/core/RFPValueImport.h"
#include "rfpimport/core/Unit_ImportRFP.h"
#include "support/MemorySpreadsheetApp.h"

#include <QDate>

namespace {

struct Workbook
{
    QVector<MemorySpreadsheetApp::Sheet> sheets;
    int readsBeforeDeath = -1;
    QStringList texts; // every cell text, for the header parser alone
};

Workbook parse(const QByteArray &input)
{
    Workbook book;
    for (const QString &line : QString::fromUtf8(input).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#'))) {
            book.sheets.append({line.mid(1), {}});
        } else if (line.startsWith(QLatin1Char('!'))) {
            book.readsBeforeDeath = line.mid(1).toInt();
        } else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0) {
            int column = 0, row = 0;
            if (SpreadsheetApp::parseAddress(line.left(eq), &column, &row) == SpreadsheetApp::Address::Valid) {
                if (book.sheets.isEmpty()) {
                    book.sheets.append({QStringLiteral("Tabelle1"), {}});
                }
                book.sheets.last().cells.insert({column, row}, line.mid(eq + 1));
                book.texts << line.mid(eq + 1);
            }
        }
    }
    return book;
}

QVector<QStringList> rowsOf(const TextGrid &grid)
{
    QVector<QStringList> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        rows << grid.rowCells(r);
    }
    return rows;
}

// A reading asks and shows nothing; what stops it is a failure with its
// message.
void checkRead(const Status &read, int shownBefore)
{
    FUZZ_CHECK(SilentPrompter::installed().shown == shownBefore);
    if (!read) {
        const Failure::Kind kind = read.failure().kind;
        FUZZ_CHECK(!read.failure().text.isEmpty());
        FUZZ_CHECK(kind == Failure::Kind::Malformed || kind == Failure::Kind::Unreadable
                   || kind == Failure::Kind::Missing);
    }
}

// The grid after a reading: the titles, the names of the points and one
// column per value column.
void checkGrid(const TStringAlignGrid &grid)
{
    FUZZ_CHECK(grid.rowCount() >= TIRFP::kTitleRows && grid.colCount() >= TIRFP::kFirstValueCol);
    for (int r = TIRFP::kTitleRows; r < grid.rowCount(); ++r) {
        FUZZ_CHECK(!grid.cell(1, r).isEmpty() && grid.cell(0, r) == QString::number(r - 5));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzProgramFolder folder;
    SilentPrompter &prompter = SilentPrompter::installed();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const Workbook book = parse(input);

    // Any text as a column header.
    for (const QString &text : book.texts) {
        TStringAlignGrid headerGrid(3, TIRFP::kTitleRows);
        TIRFP::ParseColumnHeader(text, headerGrid);
        FUZZ_CHECK(headerGrid.colCount() == 3 && headerGrid.rowCount() == TIRFP::kTitleRows);
        for (int r = 0; r < 5; ++r) {
            FUZZ_CHECK(headerGrid.cell(2, r).size() <= text.size());
        }
    }

    // One office per reading, as the page starts them.
    const SpreadsheetApp::ScopedFactory factory([&]() -> std::unique_ptr<SpreadsheetApp> {
        auto app = std::make_unique<MemorySpreadsheetApp>();
        app->sheets = book.sheets;
        app->readsBeforeDeath = book.readsBeforeDeath;
        return app;
    });
    const QString path = folder.write(QStringLiteral("Messdaten/rfp.xls"), input);
    TStringAlignGrid grid(2, 2);
    TIRFP::InitImportGrid(grid);
    TIRFP::TableList tables;
    const TIRFP::ScopedWorkbookPath keepWorkbook(TIRFP::workbookPath());
    int shown = prompter.shown;
    const Status opened = TIRFP::readWorkbook(path, grid, tables);
    checkRead(opened, shown);
    checkGrid(grid);
    if (!opened) {
        return 0;
    }
    FUZZ_CHECK(tables.current == 0 && tables.names.size() == book.sheets.size());

    for (int sheet = 0; sheet < tables.names.size(); ++sheet) {
        tables.current = sheet;
        shown = prompter.shown;
        const Status read = TIRFP::readTable(grid, tables);
        checkRead(read, shown);
        checkGrid(grid);
        if (!read) {
            continue;
        }
        // Every point and every value column into files.
        RFPImportSnapshot s;
        s.grid = rowsOf(grid.text());
        s.gridCols = grid.colCount();
        s.tableOpen = true;
        for (int i = 0; i + TIRFP::kTitleRows < grid.rowCount() && i < 8; ++i) {
            s.points << i;
        }
        for (int j = 0; j + TIRFP::kFirstValueCol < grid.colCount() && j < 40; ++j) {
            s.frequencies << j;
        }
        s.nameItems[0] = true;
        s.today = QDate(2024, 3, 12);
        const QString target = folder.path() + QStringLiteral("Messdaten/RFP_DatenImport/");
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        s.folder = target;
        RFPImportHooks hooks = RFPFileNames::hooks();
        hooks.askOverwrite = [](const QString &) { return true; };
        const Outcome<RFPValueImport::Result> imported = RFPValueImport::importValues(s, hooks);
        if (!imported) {
            FUZZ_CHECK(!imported.failure().text.isEmpty());
            continue;
        }
        const RFPValueImport::Result &result = *imported;
        FUZZ_CHECK(result.written.size() <= s.points.size());
        for (const QString &written : result.written) {
            FUZZ_CHECK(written.startsWith(target) && !written.mid(target.size()).contains(QLatin1Char('/')));
            TMeasFile file;
            FUZZ_CHECK(MFFM::ReadWholeMeasFile(written, file) == MFFM::ReadResult::Ok);
            FUZZ_CHECK(file.values.size() == s.frequencies.size());
        }
    }
    return 0;
}
