/*
 * Drives a spreadsheet application that runs on real office processes and checks what it returns.
 * Most tests start an office, build a fixture workbook from flat text with fixtureBook, let the
 * office save it as .xls, then call Open, Activate, ReadCell, WriteCell and Save and compare the
 * texts with fixed tables. The helper steps share one started office through the OfficeApp fixture
 * and run in sequence; each replaces the workbook left by the one before with its own Open or New.
 * Failure tests kill, stop or misconfigure the office and check the error text, and expectGone
 * checks that neither the process nor its profile folder outlives the application object.
 */
#include "office/OfficeLock.h"
#include "office/OfficeSpreadsheetApp.h"
#include "support/OfficeWorkbooks.h"
#include "support/TmpfsCard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// One expected read: a cell address in letters-and-row form and the exact text ReadCell must hand
// back for it.
struct Read
{
    const char *address;
    const char *text;
};

// What the first sheet of the fixture workbook holds, as read back.
const Read kReads[] = {
    {"A1", "Köln-Süd"},
    {"A2", "65,75"},      // shown without decimals
    {"A3", "09.12.2024"}, // a date
    {"A4", "-3,5"},
    {"A5", "4711"},
    {"A6", ""},
    {"A7", "#FEHLER"},    // =1/0
    {"A8", "01067"},      // a text of digits
    {"A9", "µ"},
    {"A10", "4712"},      // =A5+1
    {"A11", "09.12.2024 06:30:00"},
    {"A14", "Abc"},       // a formula's text
    {"A15", "12:30:00"},  // a time alone
    {"B1", ""},
    {"C3", "Spalte C"},
    {"D40", ""},          // beyond the used area
    {"IV65536", ""},      // the last cell of a workbook file
    {"IW1", ""},          // beyond it
    {"A65537", ""},
};

// Builds the two-sheet fixture. The third argument of number sets the shown decimals, yet kReads
// expects "65,75" for A2 (0 decimals) and "1,5" for B3 (2 decimals), so reads return the value
// with a decimal comma, not the formatted display. Formulas use the bracketed "[.A5]" reference
// form of the flat file. A12 and A13 are left out of kReads because their reads differ between
// flat and .xls files.
FlatWorkbook fixtureBook()
{
    FlatWorkbook book;
    // Cells A1 to A15 and C3 cover text, number, date, date-time, time, logical, error and formula
    // cells. A6, B1 and the cells beyond C3 stay empty, so empty reads are tested as well.
    book.sheet(QStringLiteral("Punkte"))
        .text(QStringLiteral("A1"), QStringLiteral("Köln-Süd"))
        .number(QStringLiteral("A2"), 65.75, 0)
        .date(QStringLiteral("A3"), QDate(2024, 12, 9))
        .number(QStringLiteral("A4"), -3.5)
        .number(QStringLiteral("A5"), 4711)
        .formula(QStringLiteral("A7"), QStringLiteral("=1/0"))
        .text(QStringLiteral("A8"), QStringLiteral("01067"))
        .text(QStringLiteral("A9"), QStringLiteral("µ"))
        .formula(QStringLiteral("A10"), QStringLiteral("=[.A5]+1"))
        .date(QStringLiteral("A11"), QDate(2024, 12, 9), QTime(6, 30))
        .logical(QStringLiteral("A12"), true)
        .formula(QStringLiteral("A13"), QStringLiteral("=[.A4]>0"))
        .formula(QStringLiteral("A14"), QStringLiteral("=\"Ab\"&\"c\""))
        .time(QStringLiteral("A15"), QTime(12, 30))
        .text(QStringLiteral("C3"), QStringLiteral("Spalte C"));
    // A second sheet lets the tests check SheetCount, SheetName and Activate by index.
    book.sheet(QStringLiteral("Zweite"))
        .text(QStringLiteral("B2"), QStringLiteral("Zweites Blatt"))
        .number(QStringLiteral("B3"), 1.5, 2);
    return book;
}

// Every office object of a test must be gone afterwards: no process, no
// profile folder.
void expectGone(qint64 pid, const QString &profile)
{
    // processExists is checked with the process number saved before Quit, because the application
    // object may already be gone by then.
    EXPECT_FALSE(processExists(pid)) << "office " << pid << " still runs";
    // An empty profile path would make the exists check below pass trivially, so it counts as a
    // failure on its own.
    EXPECT_FALSE(profile.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(profile)) << profile.toStdString();
}

// One office per test (a start costs a second or more); the fixture workbook
// is made by that office from its flat text.
class OfficeApp : public ::testing::Test
{
protected:
    // pid and profile are copied right after Start so that TearDown can check them even if a later
    // step of SetUp fails.
    void SetUp() override
    {
        app = std::make_unique<OfficeSpreadsheetApp>();
        ASSERT_TRUE(app->Start()) << app->errorText().toStdString();
        pid = app->officePid();
        profile = app->profileFolder();
        // The fixture .xls is written by the office itself, from the flat .fods text, so every
        // test reads a file the office's own .xls export produced.
        flat = dir.filePath(QStringLiteral("punkte.fods"));
        QFile f(flat);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fixtureBook().fods());
        f.close();
        fixture = dir.filePath(QStringLiteral("punkte.xls"));
        ASSERT_TRUE(app->Open(flat)) << app->errorText().toStdString();
        ASSERT_TRUE(app->Save(fixture)) << app->errorText().toStdString();
    }
    void TearDown() override
    {
        // Quit comes first and reset second, so the destructor's cleanup also runs before
        // expectGone looks for leftovers.
        EXPECT_TRUE(app->Quit()) << app->errorText().toStdString();
        app.reset();
        expectGone(pid, profile);
    }

    // Gives a test its own copy of the fixture to change or lock. The old file is removed first
    // because QFile::copy does not overwrite an existing file.
    QString copyOfFixture(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(fixture, path));
        return path;
    }

    // The temporary folder holds every workbook a test makes and is deleted with the fixture.
    QTemporaryDir dir;
    QString flat;
    QString fixture;
    std::unique_ptr<OfficeSpreadsheetApp> app;
    qint64 pid = 0;
    QString profile;
};

// Truth values: a logical constant and a comparison. The office's .xls import
// keeps the kind of the constant only; the comparison's result comes in as
// the number 0 (so the office's own display shows it).
const Read kTruthReadsFlat[] = {{"A12", "WAHR"}, {"A13", "FALSCH"}};
// Read after the .xls round trip, as the comment above explains.
const Read kTruthReadsXls[] = {{"A12", "WAHR"}, {"A13", "0"}};

// Checks each address of a table in turn. text starts as "unread", so a ReadCell that reports
// success but leaves its output untouched fails the comparison.
template <size_t N>
void expectReads(SpreadsheetApp &app, const Read (&reads)[N])
{
    for (const Read &r : reads) {
        QString text = QStringLiteral("unread");
        EXPECT_TRUE(app.ReadCell(QString::fromLatin1(r.address), text)) << r.address;
        EXPECT_EQ(text, QString::fromUtf8(r.text)) << r.address;
    }
}

// flat selects which truth-value table applies: the .fods file keeps the comparison as FALSCH, the
// .xls file gives it as 0.
void expectReads(SpreadsheetApp &app, bool flat)
{
    expectReads(app, kReads);
    if (flat) {
        expectReads(app, kTruthReadsFlat);
    } else {
        expectReads(app, kTruthReadsXls);
    }
}

// SheetName counts from 1, and index 3 of a two-sheet workbook must fail.
void opensTheWorkbookAndReadsEachKindOfCell(OfficeSpreadsheetApp *app, const QString &fixture)
{
    ASSERT_TRUE(app->Open(fixture)) << app->errorText().toStdString();
    int count = 0;
    ASSERT_TRUE(app->SheetCount(count));
    EXPECT_EQ(count, 2);
    QString name;
    ASSERT_TRUE(app->SheetName(1, name));
    EXPECT_EQ(name, QStringLiteral("Punkte"));
    ASSERT_TRUE(app->SheetName(2, name));
    EXPECT_EQ(name, QStringLiteral("Zweite"));
    EXPECT_FALSE(app->SheetName(3, name));

    // The same table is read once with block reads and once cell by cell; block reads are then
    // turned back on for the later steps.
    ASSERT_TRUE(app->Activate(1)) << app->errorText().toStdString();
    expectReads(*app, false);
    app->setBlockReads(false);
    expectReads(*app, false);
    app->setBlockReads(true);

    ASSERT_TRUE(app->Activate(2));
    QString text;
    ASSERT_TRUE(app->ReadCell(QStringLiteral("B2"), text));
    EXPECT_EQ(text, QStringLiteral("Zweites Blatt"));
    ASSERT_TRUE(app->ReadCell(QStringLiteral("B3"), text));
    EXPECT_EQ(text, QStringLiteral("1,5"));
    // A1 is filled only on the first sheet, so after Activate(2) it must read empty. This shows
    // that reads follow the active sheet.
    ASSERT_TRUE(app->ReadCell(QStringLiteral("A1"), text));
    EXPECT_EQ(text, QString());
}


// Compares block reads with single reads over rows 1 to 18 and columns A to E of both sheets. The
// used area ends at row 15 and column C, so empty cells around it are compared too. Each list
// entry joins address and text, for example "A2=65,75", so a mismatch shows the cell.
void blockReadsEqualCellReads(OfficeSpreadsheetApp *app, const QString &flat, const QString &fixture)
{
    for (const QString &path : {flat, fixture}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(app->Open(path)) << app->errorText().toStdString();
        ASSERT_TRUE(app->Activate(1));
        // The truth-value reads depend on whether the flat or the .xls file is open.
        expectReads(*app, path == flat);
        // Every cell of both sheets and a margin around them, read both ways.
        for (int sheet = 1; sheet <= 2; ++sheet) {
            ASSERT_TRUE(app->Activate(sheet));
            QStringList block;
            QStringList single;
            for (bool blockReads : {true, false}) {
                app->setBlockReads(blockReads);
                QStringList &texts = blockReads ? block : single;
                for (int row = 1; row <= 18; ++row) {
                    for (int col = 1; col <= 5; ++col) {
                        QString text;
                        const QString a = SpreadsheetApp::columnLetters(col) + QString::number(row);
                        ASSERT_TRUE(app->ReadCell(a, text)) << a.toStdString();
                        texts << a + QLatin1Char('=') + text;
                    }
                }
            }
            // Block reads are switched back on before the comparison, so the next sheet starts in
            // the same mode.
            app->setBlockReads(true);
            EXPECT_EQ(block, single);
        }
    }
}

// IV65536 is the last cell of a workbook file. Addresses beyond it read as empty but cannot be
// written, and the error names the address. Malformed addresses fail both ways with their own
// message. The malformed cases are an empty text, letters or digits alone, row 0, digits first,
// trailing letters, a space, a minus sign, a leading zero in the row and a non-ASCII letter.
void addressesBeyondAWorkbookFile(OfficeSpreadsheetApp *app)
{
    ASSERT_TRUE(app->New()) << app->errorText().toStdString();
    ASSERT_TRUE(app->Activate(1));
    for (const char *a : {"IW1", "A65537", "XFD1", "ZZZZZZ99"}) {
        QString text = QStringLiteral("unread");
        EXPECT_TRUE(app->ReadCell(QString::fromLatin1(a), text)) << a;
        EXPECT_EQ(text, QString()) << a;
        EXPECT_FALSE(app->WriteCell(QString::fromLatin1(a), QStringLiteral("x"))) << a;
        EXPECT_EQ(app->errorText(), SpreadsheetApp::outsideSheetMessage(QString::fromLatin1(a)));
    }
    for (const char *a : {"", "A", "12", "A0", "1A", "A1B", "A 1", "A-1", "B06", "Ä1"}) {
        QString text;
        EXPECT_FALSE(app->ReadCell(QString::fromUtf8(a), text)) << a;
        EXPECT_EQ(app->errorText(), SpreadsheetApp::malformedAddressMessage(QString::fromUtf8(a)));
        EXPECT_FALSE(app->WriteCell(QString::fromUtf8(a), QStringLiteral("x"))) << a;
    }
    EXPECT_TRUE(app->WriteCell(QStringLiteral("IV65536"), QStringLiteral("Ecke")));
    QString corner;
    // The lowercase address reads the cell written in uppercase, so reads accept letters of either
    // case.
    EXPECT_TRUE(app->ReadCell(QStringLiteral("iv65536"), corner));
    EXPECT_EQ(corner, QStringLiteral("Ecke"));
}

// One typed text: what WriteCell is given, what ReadCell returns after a save and reopen, and what
// a date-formatted cell shows for it.
struct Write
{
    const char *typed;
    const char *read;
    // What the cell shows under a date format: a number becomes a date.
    const char *underDate;
};

// Only "12", "65,25", "-3,5" and "45000" become numbers; the rest stay text, including "12.5" with
// a point and "1,50" with a trailing zero. A fraction shows as a time of day: 0,25 of a day is
// 06:00:00 and -3,5 keeps a half day, 12:00:00.
const Write kWrites[] = {
    {"12", "12", "11.01.1900"},
    {"65,25", "65,25", "05.03.1900 06:00:00"},
    {"-3,5", "-3,5", "26.12.1899 12:00:00"},
    {"45000", "45000", "15.03.2023"},
    {"01067", "01067", "01067"},
    {"3-4", "3-4", "3-4"},
    {"1/2", "1/2", "1/2"},
    {"12.5", "12.5", "12.5"},
    {"1,50", "1,50", "1,50"},
    {"+3", "+3", "+3"},
    {" 7", " 7", " 7"},
    {"=1+1", "=1+1", "=1+1"},
    {"'quoted", "'quoted", "'quoted"},
    {"Köln-Süd µ", "Köln-Süd µ", "Köln-Süd µ"},
    {"WAHR", "WAHR", "WAHR"},
    {"", "", ""},
};

// Runs in three phases. It types every kWrites text into B1 to B16 of a new workbook and saves it.
// It then writes each text in turn into the date-formatted A3 of a fixture copy. Finally it
// reopens the saved file and compares column B.
void writesAsIfTypedAndReadsBack(OfficeSpreadsheetApp *app, const QTemporaryDir &dir, const QString &dated)
{
    // A new workbook: one sheet "Tabelle1".
    ASSERT_TRUE(app->New()) << app->errorText().toStdString();
    int count = 0;
    ASSERT_TRUE(app->SheetCount(count));
    EXPECT_EQ(count, 1);
    QString name;
    ASSERT_TRUE(app->SheetName(1, name));
    EXPECT_EQ(name, QStringLiteral("Tabelle1"));
    ASSERT_TRUE(app->Activate(1));
    int row = 1;
    for (const Write &w : kWrites) {
        // row runs from 1 to 16, one row of column B per kWrites entry, and is reset before the
        // read-back so the same rows are read.
        const QString a = QStringLiteral("B") + QString::number(row++);
        ASSERT_TRUE(app->WriteCell(a, QString::fromUtf8(w.typed))) << app->errorText().toStdString();
    }
    // A cell written over is replaced, also by an empty text.
    ASSERT_TRUE(app->WriteCell(QStringLiteral("C1"), QStringLiteral("weg")));
    // Writing an empty text over "weg" must leave C1 empty after the save, not holding its old
    // text.
    ASSERT_TRUE(app->WriteCell(QStringLiteral("C1"), QString()));
    const QString saved = dir.filePath(QStringLiteral("neu.xls"));
    ASSERT_TRUE(app->Save(saved)) << app->errorText().toStdString();

    // The date-formatted cell A3 of the fixture shows which texts became numbers.
    ASSERT_TRUE(app->Open(dated, SpreadsheetApp::OpenMode::ForWriting)) << app->errorText().toStdString();
    ASSERT_TRUE(app->Activate(1));
    for (const Write &w : kWrites) {
        // A3 is overwritten on each pass, so each typed text is judged on its own under the date
        // format.
        ASSERT_TRUE(app->WriteCell(QStringLiteral("A3"), QString::fromUtf8(w.typed)));
        QString text;
        ASSERT_TRUE(app->ReadCell(QStringLiteral("A3"), text));
        EXPECT_EQ(text, QString::fromUtf8(w.underDate)) << w.typed;
    }

    // Opened read-only; the reads of column B come from the saved file, not from the office's
    // memory of the new workbook.
    ASSERT_TRUE(app->Open(saved)) << app->errorText().toStdString();
    ASSERT_TRUE(app->Activate(1));
    row = 1;
    for (const Write &w : kWrites) {
        QString text;
        ASSERT_TRUE(app->ReadCell(QStringLiteral("B") + QString::number(row++), text));
        EXPECT_EQ(text, QString::fromUtf8(w.read)) << w.typed;
    }
    QString c1 = QStringLiteral("unread");
    ASSERT_TRUE(app->ReadCell(QStringLiteral("C1"), c1));
    EXPECT_EQ(c1, QString());
    ASSERT_TRUE(app->SheetName(1, name));
    EXPECT_EQ(name, QStringLiteral("Tabelle1"));
}

// The profile is compared through cleanPath because lockOwnerProfile returns the cleaned local
// path of the lock's file URL.
void savingIntoAWorkbookKeepsItsOtherSheetsAndCells(OfficeSpreadsheetApp *app, const QString &target, const QString &profile)
{
    ASSERT_TRUE(app->Open(target, SpreadsheetApp::OpenMode::ForWriting)) << app->errorText().toStdString();
    // The office holds the workbook: its lock file names our profile.
    EXPECT_EQ(OfficeLock::lockOwnerProfile(OfficeLock::lockFilePath(target)), QDir::cleanPath(profile));
    ASSERT_TRUE(app->Activate(2));
    ASSERT_TRUE(app->WriteCell(QStringLiteral("B4"), QStringLiteral("Neu")));
    ASSERT_TRUE(app->WriteCell(QStringLiteral("B3"), QStringLiteral("2,5")));
    ASSERT_TRUE(app->Save(target)) << app->errorText().toStdString();

    // Reopening the target read-only must release the lock file made by the writing open.
    ASSERT_TRUE(app->Open(target)) << app->errorText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(OfficeLock::lockFilePath(target)));
    int count = 0;
    ASSERT_TRUE(app->SheetCount(count));
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(app->Activate(1));
    expectReads(*app, false);
    ASSERT_TRUE(app->Activate(2));
    // B2 is untouched and B3 and B4 were written, so the saved file must hold the old and the new
    // cells side by side. The first sheet's reads above show the other sheet kept all its cells.
    for (const Read &r : {Read{"B2", "Zweites Blatt"}, Read{"B3", "2,5"}, Read{"B4", "Neu"}}) {
        QString text;
        ASSERT_TRUE(app->ReadCell(QString::fromLatin1(r.address), text));
        EXPECT_EQ(text, QString::fromUtf8(r.text)) << r.address;
    }
}

// The save path lies under a plain file named "datei", so no folder can be made for it and the
// office cannot write the workbook there.
void saveWhereNoFileCanBeMadeFails(OfficeSpreadsheetApp *app, const QTemporaryDir &dir)
{
    ASSERT_TRUE(app->New());
    QFile blocker(dir.filePath(QStringLiteral("datei")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("x");
    blocker.close();
    const QString path = dir.filePath(QStringLiteral("datei/neu.xls"));
    EXPECT_FALSE(app->Save(path));
    EXPECT_EQ(app->errorText(), SpreadsheetApp::saveFailedMessage(path));
    // The office is still there for the next call.
    int count = 0;
    EXPECT_TRUE(app->SheetCount(count));
}

// Three files with an .xls name are not workbooks: 4096 bytes from a fixed-seed linear
// congruential generator, taking the high byte of each state, so the bytes are the same on each
// run; a semicolon-separated text; and an empty file. Each must be refused in both open modes with
// the not-a-workbook message.
void refusesFilesThatAreNoWorkbooks(OfficeSpreadsheetApp *app, const QTemporaryDir &dir, const QString &fixture)
{
    const QString random = dir.filePath(QStringLiteral("zufall.xls"));
    QFile r(random);
    ASSERT_TRUE(r.open(QIODevice::WriteOnly));
    QByteArray bytes;
    quint32 x = 12345;
    for (int i = 0; i < 4096; ++i) {
        // The multiplier 1103515245 and increment 12345 give a new 32-bit state each step;
        // unsigned arithmetic wraps modulo 2^32.
        x = x * 1103515245u + 12345u;
        bytes.append(char(x >> 24));
    }
    r.write(bytes);
    r.close();
    const QString text = dir.filePath(QStringLiteral("text.xls"));
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("Name;Ort\r\nMP1;Köln\r\n");
    t.close();
    const QString empty = dir.filePath(QStringLiteral("leer.xls"));
    QFile(empty).open(QIODevice::WriteOnly);

    for (const QString &path : {random, text, empty}) {
        for (auto mode : {SpreadsheetApp::OpenMode::ReadOnly, SpreadsheetApp::OpenMode::ForWriting}) {
            EXPECT_FALSE(app->Open(path, mode)) << path.toStdString();
            EXPECT_EQ(app->errorText(), SpreadsheetApp::notWorkbookMessage(path));
        }
    }
    // A missing file gets its own message, while a folder path counts as no workbook.
    const QString missing = dir.filePath(QStringLiteral("fehlt.xls"));
    EXPECT_FALSE(app->Open(missing));
    EXPECT_EQ(app->errorText(), SpreadsheetApp::missingFileMessage(missing));
    EXPECT_FALSE(app->Open(dir.path()));
    EXPECT_EQ(app->errorText(), SpreadsheetApp::notWorkbookMessage(dir.path()));
    // No workbook is open now.
    int count = 0;
    // After the refusals no workbook is open, so SheetCount fails. The last Open shows the office
    // still works.
    EXPECT_FALSE(app->SheetCount(count));
    EXPECT_TRUE(app->Open(fixture)) << app->errorText().toStdString();
}

// A lock file naming a profile outside this program's folders belongs to another office: writing
// is refused but reading is allowed. A lock naming a profile folder of this program under the temp
// path that does not exist is taken over, and then the lock names our profile.
void lockFilesOfGoneOfficesAreTakenOver(OfficeSpreadsheetApp *app, const QString &target, const QString &profile)
{
    const QString lock = OfficeLock::lockFilePath(target);
    // Writes the lock in the comma-separated form OfficeLock parses, with the profile URL as the
    // last field, ended by a semicolon.
    auto writeLock = [&](const QString &profileUrl) {
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((QStringLiteral(",jemand,rechner,12.12.2026 10:00,") + profileUrl + QLatin1Char(';')).toUtf8());
    };
    // Another program's office.
    writeLock(QStringLiteral("file:///home/jemand/.config/libreoffice/4"));
    EXPECT_FALSE(app->Open(target, SpreadsheetApp::OpenMode::ForWriting));
    EXPECT_EQ(app->errorText(), SpreadsheetApp::lockedMessage(target));
    // Reading is still allowed.
    EXPECT_TRUE(app->Open(target)) << app->errorText().toStdString();
    // An office of this program that is gone.
    writeLock(QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/lvx-office-weg123")).toString());
    ASSERT_TRUE(app->Open(target, SpreadsheetApp::OpenMode::ForWriting)) << app->errorText().toStdString();
    EXPECT_EQ(OfficeLock::lockOwnerProfile(lock), QDir::cleanPath(profile));
    // New closes the workbook held for writing, and with it the lock file must go.
    ASSERT_TRUE(app->New());
    EXPECT_FALSE(QFileInfo::exists(lock));
}

// The three steps share one office and run in this order; the last one opens a new workbook of its
// own.
TEST_F(OfficeApp, ReadsEachKindOfCellBlockWiseAsCellByCell)
{
    opensTheWorkbookAndReadsEachKindOfCell(app.get(), fixture);
    blockReadsEqualCellReads(app.get(), flat, fixture);
    addressesBeyondAWorkbookFile(app.get());
}

TEST_F(OfficeApp, WritesAsIfTypedAndSavesIntoNewAndExistingWorkbooks)
{
    // Separate copies are used so that the writes into A3 of one copy do not change the target
    // whose cells the second step checks.
    writesAsIfTypedAndReadsBack(app.get(), dir, copyOfFixture(QStringLiteral("datiert.xls")));
    savingIntoAWorkbookKeepsItsOtherSheetsAndCells(app.get(), copyOfFixture(QStringLiteral("ziel.xls")), profile);
}

TEST_F(OfficeApp, RefusesWhatIsNoWorkbookOrHeldByAnotherOffice)
{
    refusesFilesThatAreNoWorkbooks(app.get(), dir, fixture);
    saveWhereNoFileCanBeMadeFails(app.get(), dir);
    // The third step gets its own copy, so the lock files it writes cannot touch the fixture the
    // other steps open.
    lockFilesOfGoneOfficesAreTakenOver(app.get(), copyOfFixture(QStringLiteral("gesperrt.xls")), profile);
}

// The reads give the same texts whatever locale the office runs under.
class OfficeLocale : public ::testing::TestWithParam<const char *>
{
};

// Starts an office of its own with the given environment entries and expects the same
// German-format texts of kReads. Reads therefore do not follow the locale the office runs under.
// Only the .xls reads are checked, with block reads and cell by cell.
TEST_P(OfficeLocale, ReadsTheSameTexts)
{
    QTemporaryDir dir;
    const QString flat = dir.filePath(QStringLiteral("punkte.fods"));
    QFile f(flat);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fixtureBook().fods());
    f.close();
    const QString path = dir.filePath(QStringLiteral("punkte.xls"));
    OfficeOptions options;
    // The parameter is split at spaces into environment entries; "LC_ALL=" becomes an entry with
    // an empty value.
    options.environment = QString::fromLatin1(GetParam()).split(QLatin1Char(' '));
    OfficeSpreadsheetApp app(options);
    ASSERT_TRUE(app.Start()) << app.errorText().toStdString();
    const qint64 pid = app.officePid();
    const QString profile = app.profileFolder();
    ASSERT_TRUE(app.Open(flat)) << app.errorText().toStdString();
    ASSERT_TRUE(app.Save(path)) << app.errorText().toStdString();
    ASSERT_TRUE(app.Open(path)) << app.errorText().toStdString();
    ASSERT_TRUE(app.Activate(1));
    expectReads(app, false);
    app.setBlockReads(false);
    expectReads(app, false);
    EXPECT_TRUE(app.Quit());
    expectGone(pid, profile);
}

// One run under the C locale and one under an English locale.
INSTANTIATE_TEST_SUITE_P(Environments, OfficeLocale,
                         ::testing::Values("LC_ALL=C LANG=C", "LC_ALL= LANG=en_US.UTF-8 LANGUAGE=en_US"));

// Failures: each ends with no office process and no profile folder.
TEST(OfficeFailure, TwoApplicationObjectsAtOnceQuittingOne)
{
    // Two application objects run two offices at once with different processes and profile
    // folders. While the first holds the file for writing the second may only read it. Once the
    // first quits, its lock file is gone and the second can take the file for writing.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zwei.xls"));
    OfficeSpreadsheetApp first;
    OfficeSpreadsheetApp second;
    ASSERT_TRUE(first.Start()) << first.errorText().toStdString();
    ASSERT_TRUE(second.Start()) << second.errorText().toStdString();
    ASSERT_TRUE(first.New());
    ASSERT_TRUE(first.Save(path)) << first.errorText().toStdString();
    EXPECT_NE(first.officePid(), second.officePid());
    EXPECT_NE(first.profileFolder(), second.profileFolder());
    ASSERT_TRUE(first.Open(path, SpreadsheetApp::OpenMode::ForWriting)) << first.errorText().toStdString();
    // The live office of the first object holds the file.
    EXPECT_FALSE(second.Open(path, SpreadsheetApp::OpenMode::ForWriting));
    EXPECT_EQ(second.errorText(), SpreadsheetApp::lockedMessage(path));
    ASSERT_TRUE(second.Open(path)) << second.errorText().toStdString();

    const qint64 firstPid = first.officePid();
    const QString firstProfile = first.profileFolder();
    EXPECT_TRUE(first.Quit());
    expectGone(firstPid, firstProfile);
    EXPECT_FALSE(QFileInfo::exists(OfficeLock::lockFilePath(path)));

    int count = 0;
    // The second office must be unaffected by the first one's quit; its read-only workbook still
    // has its single sheet.
    EXPECT_TRUE(second.SheetCount(count)) << second.errorText().toStdString();
    EXPECT_EQ(count, 1);
    ASSERT_TRUE(second.Open(path, SpreadsheetApp::OpenMode::ForWriting)) << second.errorText().toStdString();
    const qint64 secondPid = second.officePid();
    const QString secondProfile = second.profileFolder();
    EXPECT_TRUE(second.Quit());
    expectGone(secondPid, secondProfile);
    EXPECT_FALSE(QFileInfo::exists(OfficeLock::lockFilePath(path)));
}

// A killer thread kills the office after 300 ms while the main thread calls ReadCell in a loop.
// The failure must show up less than 1000 ms after the kill. The 5000 ms bound ends the loop if
// the death is never noticed.
TEST(OfficeFailure, OfficeKilledDuringAReadLoop)
{
    OfficeSpreadsheetApp app;
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.New());
    ASSERT_TRUE(app.Activate(1));
    ASSERT_TRUE(app.WriteCell(QStringLiteral("A1"), QStringLiteral("x")));
    const qint64 pid = app.officePid();
    const QString profile = app.profileFolder();
    std::atomic<qint64> killedAt{0};
    QElapsedTimer clock;
    clock.start();
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // killedAt is stored before the kill, so failedAt - killedAt measures at least the time
        // from the kill to the failure.
        killedAt = clock.elapsed();
        ::kill(pid_t(pid), SIGKILL);
    });
    QString text;
    bool ok = true;
    while (ok && clock.elapsed() < 5000) {
        ok = app.ReadCell(QStringLiteral("A1"), text);
    }
    const qint64 failedAt = clock.elapsed();
    killer.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(app.errorText(), SpreadsheetApp::diedMessage());
    EXPECT_LT(failedAt - killedAt, 1000);
    // Every later call says the same at once.
    int count = 0;
    EXPECT_FALSE(app.SheetCount(count));
    EXPECT_EQ(app.errorText(), SpreadsheetApp::diedMessage());
    // Quit after a death must still remove the profile folder.
    app.Quit();
    expectGone(pid, profile);
}

// A call that writes to an office that has just died gets EPIPE, which must
// fail the call instead of ending the program with SIGPIPE.
TEST(OfficeFailure, ADeadOfficesPipeCannotEndTheProgram)
{
    // After Start, SIGPIPE must be ignored in the whole process, so that a write to a dead
    // office's pipe returns EPIPE instead of ending the program.
    OfficeSpreadsheetApp app;
    ASSERT_TRUE(app.Start());
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_IGN);
    EXPECT_TRUE(app.Quit());
}

// SIGSTOP freezes the office without ending it, so the call can only end through the 2000 ms call
// deadline. The bounds of 1900 and 3000 ms allow timer slack on either side. After the timeout the
// office process must have been ended.
TEST(OfficeFailure, StoppedOfficeIsEndedAtTheDeadline)
{
    OfficeOptions options;
    options.callDeadlineMs = 2000;
    OfficeSpreadsheetApp app(options);
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.New());
    const qint64 pid = app.officePid();
    const QString profile = app.profileFolder();
    app.signalOffice(SIGSTOP);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(app.Activate(1));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_EQ(app.errorText(), SpreadsheetApp::timeoutMessage());
    EXPECT_FALSE(processExists(pid));
    app.Quit();
    expectGone(pid, profile);
}

// The program path does not exist: Start fails with the not-installed message, no process number
// is recorded, Quit still succeeds, and the list of profile folders is the same as before.
TEST(OfficeFailure, OfficeProgramMissing)
{
    const QStringList before = officeProfileFolders();
    OfficeOptions options;
    options.program = QStringLiteral("/nirgends/soffice.bin");
    OfficeSpreadsheetApp app(options);
    EXPECT_FALSE(app.Start());
    EXPECT_EQ(app.errorText(), SpreadsheetApp::notInstalledMessage());
    EXPECT_EQ(app.officePid(), 0);
    EXPECT_TRUE(app.Quit());
    EXPECT_EQ(officeProfileFolders(), before);
}

TEST(OfficeFailure, ProgramThatIsNoOfficeFailsToStart)
{
    // /bin/true takes the office's arguments and ends without a pipe.
    OfficeOptions options;
    // /bin/true runs and exits at once without ever making the office's pipe, so only the 1500 ms
    // start deadline or the noticed exit can end Start. It must fail within 2500 ms and leave no
    // profile folder.
    options.program = QStringLiteral("/bin/true");
    options.startDeadlineMs = 1500;
    OfficeSpreadsheetApp app(options);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(app.Start());
    EXPECT_EQ(app.errorText(), SpreadsheetApp::startFailedMessage());
    EXPECT_LT(clock.elapsed(), 2500);
    const qint64 pid = app.officePid();
    EXPECT_FALSE(processExists(pid));
    EXPECT_TRUE(app.profileFolder().isEmpty());
}

// The office killed by its process number shortly before a call, while it
// sits idle with a workbook open for writing: the call fails with the
// office's message (Quit and the destructor just end it), nothing is thrown
// out of the office layer, and nothing of the office stays behind.
enum class CallAfterKill {
    // The order of these values must match the names in callName, which indexes its array by the
    // value's number.
    Quit, Destructor, Open, OpenForWriting, New, SheetCount, SheetName, Activate, ReadCell, WriteCell, Save,
};

// The outcome of one kill-then-call run, collected in the worker thread and checked on the main
// thread. result starts true, so the Quit and Destructor cases, which do not set it, are not
// judged by it.
struct KilledRun
{
    QString setUpError;
    bool result = true;
    QString error;
    bool officeGone = false;
    QStringList folder; // what the workbook's folder holds afterwards
};

// Prepares a saved one-cell workbook held open for writing, kills the office, waits delayMs and
// makes the chosen call. It then records the error text, whether the process and the profile
// folder are gone after Quit and destruction, and which files remain beside the workbook. A
// failing setup step returns at once with only setUpError set.
KilledRun killThenCall(CallAfterKill call, int delayMs)
{
    KilledRun run;
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("mappe.xls"));
    auto app = std::make_unique<OfficeSpreadsheetApp>();
    QString text;
    if (!app->Start() || !app->New() || !app->Activate(1) || !app->WriteCell(QStringLiteral("A1"), QStringLiteral("x"))
        || !app->Save(book) || !app->Open(book, SpreadsheetApp::OpenMode::ForWriting) || !app->Activate(1)
        || !app->ReadCell(QStringLiteral("A1"), text)) {
        run.setUpError = app->errorText();
        return run;
    }
    // A read must reach the office, not the block read made above.
    app->setBlockReads(false);
    const qint64 pid = app->officePid();
    const QString profile = app->profileFolder();
    ::kill(pid_t(pid), SIGKILL);
    // Delays from 0 to 40 ms make the call land at different points of the death, from before it
    // is noticed to after.
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    int count = 0;
    switch (call) {
    case CallAfterKill::Quit:
        app->Quit();
        break;
    case CallAfterKill::Destructor:
        app.reset();
        break;
    case CallAfterKill::Open:
        run.result = app->Open(book);
        break;
    case CallAfterKill::OpenForWriting:
        run.result = app->Open(book, SpreadsheetApp::OpenMode::ForWriting);
        break;
    case CallAfterKill::New:
        run.result = app->New();
        break;
    case CallAfterKill::SheetCount:
        run.result = app->SheetCount(count);
        break;
    case CallAfterKill::SheetName:
        run.result = app->SheetName(1, text);
        break;
    case CallAfterKill::Activate:
        run.result = app->Activate(1);
        break;
    case CallAfterKill::ReadCell:
        run.result = app->ReadCell(QStringLiteral("A1"), text);
        break;
    case CallAfterKill::WriteCell:
        run.result = app->WriteCell(QStringLiteral("B1"), QStringLiteral("y"));
        break;
    case CallAfterKill::Save:
        run.result = app->Save(dir.filePath(QStringLiteral("neu.xls")));
        break;
    }
    // app is empty only after the Destructor case, which has nothing left to quit or read.
    if (app) {
        run.error = app->errorText();
        app->Quit();
        app.reset();
    }
    run.officeGone = !processExists(pid) && !QFileInfo::exists(profile);
    // Hidden and system entries are listed too, so a leftover lock file or socket beside the
    // workbook would show up.
    run.folder = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    return run;
}

class OfficeKilledBeforeACall : public ::testing::TestWithParam<CallAfterKill>
{
};

// The five runs of one call run in parallel threads, each with its own office and folder. Each
// thread writes only its own element of the preallocated runs vector, so no element is shared. For
// every run the only file left must be the workbook.
TEST_P(OfficeKilledBeforeACall, FailsWithTheMessageAndLeavesNothing)
{
    // One office per delay, all at once: a start takes seconds.
    const int delays[] = {0, 5, 10, 20, 40};
    std::vector<KilledRun> runs(std::size(delays));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < std::size(delays); ++i) {
        threads.emplace_back([&runs, &delays, i, call = GetParam()] { runs[i] = killThenCall(call, delays[i]); });
    }
    for (std::thread &t : threads) {
        t.join();
    }
    // Quit and the destructor only end the office, so their result and error text are not checked;
    // every other call must fail with the died message.
    const bool ends = GetParam() == CallAfterKill::Quit || GetParam() == CallAfterKill::Destructor;
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << delays[i] << " ms after the kill");
        const KilledRun &run = runs[i];
        ASSERT_TRUE(run.setUpError.isEmpty()) << run.setUpError.toStdString();
        if (!ends) {
            EXPECT_FALSE(run.result);
            EXPECT_EQ(run.error, SpreadsheetApp::diedMessage());
        }
        EXPECT_TRUE(run.officeGone);
        EXPECT_EQ(run.folder, QStringList{QStringLiteral("mappe.xls")});
    }
}

// Gives each parameterized test the call's name; the array follows the enum order.
std::string callName(const ::testing::TestParamInfo<CallAfterKill> &info)
{
    const char *const names[] = {"Quit",       "Destructor", "Open",      "OpenForWriting", "New",       "SheetCount",
                                 "SheetName",  "Activate",   "ReadCell",  "WriteCell",      "Save"};
    return names[int(info.param)];
}

// Every call of the enum, so each one's handling of a dead office is tested.
INSTANTIATE_TEST_SUITE_P(EachCall, OfficeKilledBeforeACall,
                         ::testing::Values(CallAfterKill::Quit, CallAfterKill::Destructor, CallAfterKill::Open,
                                           CallAfterKill::OpenForWriting, CallAfterKill::New,
                                           CallAfterKill::SheetCount, CallAfterKill::SheetName,
                                           CallAfterKill::Activate, CallAfterKill::ReadCell,
                                           CallAfterKill::WriteCell, CallAfterKill::Save),
                         callName);

// The office killed while it saves over the workbook (as soon as its
// temporary file shows beside it): the temporary files it made and its lock
// file are removed, files of other programs stay, and the workbook stays as
// it was.
TEST(OfficeFailure, KilledWhileSavingLeavesNoTemporaryFiles)
{
    // Two foreign files are placed first: one named like an office temporary file, one unrelated.
    // Both must survive the cleanup.
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("mappe.xls"));
    // Another program's temporary file, and one only named like the office's.
    const QStringList foreign = {QStringLiteral("lu1abc.tmp"), QStringLiteral("notiz.txt")};
    for (const QString &name : foreign) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    OfficeSpreadsheetApp app;
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.New());
    ASSERT_TRUE(app.Activate(1));
    ASSERT_TRUE(app.WriteCell(QStringLiteral("A1"), QStringLiteral("vorher")));
    ASSERT_TRUE(app.Save(book));
    QFile original(book);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();

    ASSERT_TRUE(app.Open(book, SpreadsheetApp::OpenMode::ForWriting));
    ASSERT_TRUE(app.Activate(1));
    // 3000 filled rows make the save last long enough for the killer thread to see the temporary
    // file appear.
    for (int row = 1; row <= 3000; ++row) {
        ASSERT_TRUE(app.WriteCell(QStringLiteral("A%1").arg(row), QStringLiteral("Zeile %1 mit etwas Text").arg(row)));
    }
    const qint64 pid = app.officePid();
    // The pattern carries the office's process number, so "lu1abc.tmp" and any other program's
    // file never match it.
    const QString ours = QStringLiteral("lu%1*.tmp").arg(pid);
    std::atomic<bool> saving{true};
    std::atomic<bool> killed{false};
    // Polls the folder every 500 microseconds and kills the office at the first matching file. The
    // saving flag stops the loop when Save returns first, and killed then stays false.
    std::thread killer([&] {
        while (saving) {
            if (!QDir(dir.path()).entryList({ours}, QDir::Files).isEmpty()) {
                ::kill(pid_t(pid), SIGKILL);
                killed = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    const bool saved = app.Save(book);
    saving = false;
    killer.join();
    ASSERT_TRUE(killed) << "the office saved without a temporary file beside the workbook";
    EXPECT_FALSE(saved);
    EXPECT_EQ(app.errorText(), SpreadsheetApp::diedMessage());
    // Gone as soon as the death is noticed, before the application is quit.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("lu*.tmp"), QStringLiteral(".~lock*")},
                                         QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("lu1abc.tmp")});
    app.Quit();
    // After Quit only the workbook and the two foreign files remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("lu1abc.tmp"), QStringLiteral("mappe.xls"), QStringLiteral("notiz.txt")}));
    // Nor is the office's own temporary folder left.
    EXPECT_EQ(QDir(QDir::tempPath()).entryList({ours}, QDir::AllEntries | QDir::Hidden), QStringList());
    QFile after(book);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The workbook must still hold exactly the bytes saved before the killed save began.
    EXPECT_EQ(after.readAll(), before);
}

// A workbook on a read-only volume cannot be opened for writing: the message
// says that the folder cannot be written, not that the file is no workbook.
TEST(OfficeFailure, WorkbookInAReadOnlyFolderForWriting)
{
    // A small tmpfs volume that is remounted read-only. The test is skipped, with the reason
    // given, when it cannot be mounted.
    TmpfsCard volume;
    QString why;
    if (!volume.mount("4m", &why)) {
        GTEST_SKIP() << why.toStdString();
    }
    const QString book = volume.path() + QStringLiteral("/punkte.xls");
    OfficeSpreadsheetApp app;
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.New());
    ASSERT_TRUE(app.Save(book)) << app.errorText().toStdString();
    ASSERT_TRUE(app.New());
    ASSERT_TRUE(volume.remountReadOnly(&why)) << why.toStdString();
    EXPECT_FALSE(app.Open(book, SpreadsheetApp::OpenMode::ForWriting));
    // The message names the volume's folder, telling the user that the folder cannot be written
    // rather than that the file is not a workbook.
    EXPECT_EQ(app.errorText(), SpreadsheetApp::folderNotWritableMessage(volume.path()));
    // Reading it is still possible.
    EXPECT_TRUE(app.Open(book)) << app.errorText().toStdString();
    int count = 0;
    EXPECT_TRUE(app.SheetCount(count));
    EXPECT_TRUE(app.Quit());
}

} // namespace
