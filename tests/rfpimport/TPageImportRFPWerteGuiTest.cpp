/*
 * Runs the RFP value import page in the main window against workbooks written to a test folder and
 * read through a spreadsheet-application factory. The page's dialogs are answered by a scripted
 * prompter, or in the last test by real Qt dialogs driven step by step. The fixture writes the
 * workbook, opens the page through its menu action and restores the program-wide workbook path
 * afterwards. The tests follow the page's order of use: open a workbook, pick a sheet, load point
 * list and plan, tick points, frequencies and name items, then import into a chosen folder, and
 * they check that a spreadsheet process dying mid-read leaves the page as it was.
 */
#include "archive/core/MeasArchive.h"
#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/FileDialog.h"
#include "common/GermanFormat.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "office/OfficeSpreadsheetApp.h"
#include "orders/core/TMeasHeader.h"
#include "orders/core/TMeasValue.h"
#include "points/PointListDialogs.h"
#include "points/core/Unit_Messpunktverwaltung.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "rfpimport/TPageImportRFPWerte.h"
#include "rfpimport/core/Unit_ImportRFP.h"
#include "rfpimport/core/RFPValueImport.h"
#include "support/MainWindow.h"
#include "support/OfficeWorkbooks.h"
#include "support/RealDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "support/WaitFor.h"
#include "support/WidgetFinders.h"
#include "ui/CheckListBox.h"
#include "ui/QtPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

FlatWorkbook pageBook()
{
    // The Info sheet holds no value table, so opening the book reports an error yet still lists
    // both sheets. On Werte, row 4 holds the name heading and one channel heading per column whose
    // F: part gives the frequency, and rows 6 and 7 hold the points.
    FlatWorkbook book;
    book.sheet(QStringLiteral("Info")).text(QStringLiteral("A1"), QStringLiteral("RFP Export"));
    book.sheet(QStringLiteral("Werte"))
        .text(QStringLiteral("B4"), QStringLiteral("Name"))
        .text(QStringLiteral("C4"), QStringLiteral("K21 F:471.25 MHz PAL BG R:12.5 dB (in dbµV/m)"))
        .text(QStringLiteral("D4"), QStringLiteral("K22 F:479.25 MHz PAL BG R:12.5 dB (in dbµV/m)"))
        .text(QStringLiteral("B6"), QStringLiteral("MP 7"))
        .number(QStringLiteral("C6"), 65.25)
        .number(QStringLiteral("D6"), 58)
        .text(QStringLiteral("B7"), QStringLiteral("MP 8"))
        .number(QStringLiteral("C7"), 61.5)
        .number(QStringLiteral("D7"), 44.75);
    return book;
}

class ImportRFPPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The page reads workbooks through this factory for the whole test.
        office.emplace(OfficeSpreadsheetApp::factory());
        // A channel plan goes into the Kanaleinteilung directory, where the first test takes the
        // first *.dat.
        folder.installDefaultPlan();
        book = folder.file(QStringLiteral("Messdaten/rfp.xls"));
        const QString made = makeWorkbooks({{book, pageBook()}});
        ASSERT_TRUE(made.isEmpty()) << made.toStdString();
        window = MainWindow::create();
        window->show();
        // Opens the import page through the main window's menu action; the prompter is then
        // cleared so each test sees only its own messages.
        MainWindow::menu(*window, "RFPberechneteWerteimportieren1");
        prompter.clear();
    }
    // The spreadsheet factory is released while window and folder still exist; as the first member
    // it would otherwise be destroyed last.
    void TearDown() override { office.reset(); }

    template <typename T = QWidget>
    T *find(const char *name) const
    {
        return WidgetFinders::child<T>(window.get(), name);
    }

    std::optional<SpreadsheetApp::ScopedFactory> office;
    // The workbook the page opens is remembered program-wide: put back after
    // each test.
    const TIRFP::ScopedWorkbookPath keepWorkbook{TIRFP::workbookPath()};
    TestFolder folder;
    QString book;
    mutable ScriptedPrompter prompter;
    std::unique_ptr<QMainWindow> window;
};

TEST_F(ImportRFPPage, OpensAWorkbookMatchesAndImports)
{
    auto *page = find<TPageImportRFPWerte>("tbImportRFPWerte");
    ASSERT_NE(page, nullptr);
    // The page's grid has the same layout as the import snapshot: row 1, column 1 holds the
    // frequency label.
    EXPECT_EQ(page->importGrid()->cell(1, 1), QStringLiteral("Frequenz in MHz"));
    EXPECT_EQ(page->importGrid()->colWidth(1), 110);
    EXPECT_EQ(find<CheckListBox>("imprfpCBdateiName")->itemTexts().size(), 8);

    // Without a workbook: no table to choose.
    auto *tables = find<QComboBox>("imprfpListTab");
    // Called directly, as a sheet change would call it, before any workbook is open.
    page->imprfpListTabChange();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Fehler: Sie müssen vorher ein exportiertes RFP - Excel File öffnen!!")});

    // The first sheet holds no table.
    prompter.clear();
    prompter.chooseFile(book);
    find<QPushButton>("RxSpeedButton6")->click();
    // The first sheet holds no table: the page says so, yet fills the sheet list and stays usable.
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Abbruch: Diese Datei ist fehlerhaft.!!")});
    EXPECT_EQ(tables->count(), 2);
    EXPECT_TRUE(page->isEnabled());

    prompter.clear();
    tables->setCurrentIndex(1);
    page->imprfpListTabChange();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    auto *points = find<CheckListBox>("imprfpListMP");
    auto *freqs = find<CheckListBox>("imprfpListFreq");
    EXPECT_EQ(points->itemTexts(), (QStringList{QStringLiteral("MP 7"), QStringLiteral("MP 8")}));
    EXPECT_EQ(freqs->itemTexts(), (QStringList{QStringLiteral("471,25"), QStringLiteral("479,25")}));

    // A point list with MP 7, and the default plan.
    TextGrid list(10, 1);
    // The edits follow the list's columns: name in column 1, then street, house number, flat, post
    // code, town, remarks, first and last name.
    TMV::NewList(list);
    QStringList edits{QString(), QStringLiteral("MP 7"), QStringLiteral("Hauptstraße"), QStringLiteral("1"), {}, QStringLiteral("50667"),
                      QStringLiteral("Köln"), {}, QStringLiteral("Erika"), QStringLiteral("Mustermann")};
    ASSERT_TRUE(PointListDialogs::AddEntry(edits, list));
    FileDialog open, save;
    QString label;
    // The scripted prompter answers the save dialog and then the page's open dialog with the same
    // path.
    prompter.chooseFile(folder.file(QStringLiteral("Messpunktverwaltung/rfp.mv1")));
    ASSERT_TRUE(PointListDialogs::SaveList(open, save, label, list, folder.path()));
    prompter.chooseFile(folder.file(QStringLiteral("Messpunktverwaltung/rfp.mv1")));
    find<QPushButton>("imprfpOpenMesspunkt")->click();
    // The fixture's plan is found by listing Kanaleinteilung; the label shows its bare file name.
    const QStringList plans = QDir(folder.file(QStringLiteral("Kanaleinteilung"))).entryList({QStringLiteral("*.dat")});
    ASSERT_FALSE(plans.isEmpty());
    prompter.chooseFile(folder.file(QStringLiteral("Kanaleinteilung/")) + plans.first());
    find<QPushButton>("imprfpOpenKanal")->click();
    EXPECT_EQ(find<QLabel>("imprfpLabelKanal")->text(), plans.first());
    // Both matches are on, so the header takes the street from the list and the plan's file name.
    find<QCheckBox>("imprfpRGmesspunkt")->setChecked(true);
    find<QCheckBox>("imprfpRGkanal")->setChecked(true);

    find<QCheckBox>("imprfpCBallMP")->setChecked(true);
    find<QCheckBox>("imprfpCBallFreq")->setChecked(true);
    auto *names = find<CheckListBox>("imprfpCBdateiName");
    // Only the point item is ticked, so files are named RFP_<point>.mwd without a date.
    names->item(0)->setCheckState(Qt::Checked);
    prompter.clear();
    const QString target = folder.file(QStringLiteral("Messdaten/RFP_DatenImport"));
    QDir().mkpath(target);

    // The folder dialog cancelled: nothing written, nothing said.
    prompter.chooseFolderAnswer(QString());
    find<QPushButton>("VrShadowButton1")->click();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty());
    ASSERT_EQ(prompter.folderDialogs().size(), 1);
    // The dialog starts in Messdaten/RFP_DatenImport; both sides are cleaned so separators do not
    // matter.
    EXPECT_EQ(QDir::cleanPath(prompter.folderDialogs()[0].startDir), QDir::cleanPath(target));
    EXPECT_TRUE(page->isEnabled());

    prompter.chooseFolderAnswer(target);
    find<QPushButton>("VrShadowButton1")->click();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    // Both points are written into the chosen folder, named by point only.
    EXPECT_EQ(QDir(target).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("RFP_MP 7.mwd"), QStringLiteral("RFP_MP 8.mwd")}));

    QFile f(target + QStringLiteral("/RFP_MP 7.mwd"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Two ticked frequencies give 512 + 2 * 8 = 528 bytes; 471,25 MHz is stored as 9425 and 65,25
    // as 652.
    ASSERT_EQ(bytes.size(), 512 + 2 * 8);
    const TMeasHeader h = *TMeasHeader::fromBytes(bytes.left(512));
    EXPECT_EQ(h.text(TMeasHeader::Text::Street).trimmed(), QStringLiteral("Hauptstraße"));
    EXPECT_EQ(h.text(TMeasHeader::Text::PlanName).trimmed(), plans.first());
    EXPECT_EQ(h.storedLevelUnit(), 2);
    const TMeasValue v = TMeasValue::decode(bytes, 512);
    EXPECT_EQ(v.frequency, 9425);
    EXPECT_EQ(v.level, 652);
    // The progress bar ends at the number of points, 2.
    EXPECT_EQ(find<QProgressBar>("imprfpProgress")->value(), 2);
    EXPECT_TRUE(page->isEnabled());
}

// What the page shows of a reading: the grid, the point and frequency lists
// with their ticks, the sheets, the workbook's name.
struct PageState
{
    QVector<QStringList> grid;
    QStringList points;
    QVector<bool> pointTicks;
    QStringList frequencies;
    QVector<bool> frequencyTicks;
    QStringList sheets;
    // -1 until read from the sheet combo.
    int sheet = -1;
    QString label;
    QString workbook;
};

// Adds a sheet laid out like pageBook's Werte: name heading at B4, channel headings from C4
// rightwards at 471.25 MHz plus 8 per column, and points from row 6 with level 40 + p + c/4, so 30
// points by 10 columns make 300 value cells.
FlatWorkbook valueSheet(FlatWorkbook book, const QString &name, int points, int columns)
{
    book.sheet(name).text(QStringLiteral("B4"), QStringLiteral("Name"));
    for (int c = 0; c < columns; ++c) {
        // Column index 3 is the first value column, C, beside the names in B.
        const QString col = SpreadsheetApp::columnLetters(3 + c);
        book.text(col + QStringLiteral("4"), QStringLiteral("K%1 F:%2 MHz PAL BG R:12.5 dB (in dbµV/m)")
                                                 .arg(21 + c)
                                                 .arg(471.25 + 8 * c));
        for (int p = 0; p < points; ++p) {
            book.number(col + QString::number(6 + p), 40 + p + c / 4.0);
        }
    }
    for (int p = 0; p < points; ++p) {
        book.text(QStringLiteral("B%1").arg(6 + p), QStringLiteral("MP %1").arg(p + 1));
    }
    return book;
}

// The office killed by its process number while the page reads a larger
// sheet, of another workbook or of the same: the message comes, and the page
// shows what it showed before, table, lists and ticks alike, so that "Import"
// cannot build files from half a table.
TEST_F(ImportRFPPage, AReadingTheOfficeDiesInLeavesThePageAsItWas)
{
    // The killer's factory replaces the fixture's, so every spreadsheet process the page starts
    // can be ended at a chosen read.
    OfficeKiller killer;
    office.reset();
    office.emplace(killer.factory());
    auto writeBook = [&](const QString &name, const FlatWorkbook &content) {
        const QString path = folder.file(QStringLiteral("Messdaten/") + name);
        EXPECT_TRUE(content.write(path));
        return path;
    };
    // klein.xls has a two-point first sheet and a 30-point second one, gross.xls one 60-point
    // sheet; no kill is set yet, so the first opening reads whole.
    const QString small = writeBook(QStringLiteral("klein.xls"),
                                    valueSheet(valueSheet(FlatWorkbook(), QStringLiteral("Werte"), 2, 2),
                                               QStringLiteral("Mehr"), 30, 10));
    const QString large = writeBook(QStringLiteral("gross.xls"),
                                    valueSheet(FlatWorkbook(), QStringLiteral("Gross"), 60, 30));
    auto *page = find<TPageImportRFPWerte>("tbImportRFPWerte");
    auto *tables = find<QComboBox>("imprfpListTab");
    auto *points = find<CheckListBox>("imprfpListMP");
    auto *freqs = find<CheckListBox>("imprfpListFreq");
    // Captures everything a failed reading could disturb, the program-wide workbook path included.
    auto state = [&] {
        PageState s;
        s.grid = page->importGrid()->text().rows();
        s.points = points->itemTexts();
        s.pointTicks = points->checkMarks();
        s.frequencies = freqs->itemTexts();
        s.frequencyTicks = freqs->checkMarks();
        for (int i = 0; i < tables->count(); ++i) {
            s.sheets << tables->itemText(i);
        }
        s.sheet = tables->currentIndex();
        s.label = find<QLabel>("rfpmwDateiName")->text();
        s.workbook = TIRFP::workbookPath();
        return s;
    };
    auto expectAsBefore = [&](const PageState &before) {
        const PageState now = state();
        EXPECT_EQ(now.grid, before.grid);
        EXPECT_EQ(now.points, before.points);
        EXPECT_EQ(now.pointTicks, before.pointTicks);
        EXPECT_EQ(now.frequencies, before.frequencies);
        EXPECT_EQ(now.frequencyTicks, before.frequencyTicks);
        EXPECT_EQ(now.sheets, before.sheets);
        EXPECT_EQ(now.sheet, before.sheet);
        EXPECT_EQ(now.label, before.label);
        EXPECT_EQ(now.workbook, before.workbook);
        EXPECT_TRUE(page->isEnabled());
    };

    prompter.chooseFile(small);
    find<QPushButton>("RxSpeedButton6")->click();
    ASSERT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(points->itemTexts(), (QStringList{QStringLiteral("MP 1"), QStringLiteral("MP 2")}));
    // Ticks set by hand must survive a failed reading as well.
    points->item(1)->setCheckState(Qt::Checked);
    freqs->item(0)->setCheckState(Qt::Checked);
    const PageState before = state();

    // Another workbook: killed among its value cells.
    killer.killAtRead = 300;
    prompter.chooseFile(large);
    find<QPushButton>("RxSpeedButton6")->click();
    EXPECT_EQ(prompter.texts(), QStringList{SpreadsheetApp::diedMessage()});
    EXPECT_EQ(killer.killAtRead, 0) << "the office was not killed while reading";
    expectAsBefore(before);

    // Another sheet of the same workbook: killed the same way.
    prompter.clear();
    killer.killAtRead = 100;
    // Sheet 1 of the open klein.xls, the 30-point sheet.
    tables->setCurrentIndex(1);
    page->imprfpListTabChange();
    EXPECT_EQ(prompter.texts(), QStringList{SpreadsheetApp::diedMessage()});
    EXPECT_EQ(killer.killAtRead, 0);
    expectAsBefore(before);

    // With an office that lives, the same sheet is read whole.
    prompter.clear();
    // The same selection again with no kill set now reads all 30 points and 10 frequencies.
    tables->setCurrentIndex(1);
    page->imprfpListTabChange();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(points->itemTexts().size(), 30);
    EXPECT_EQ(freqs->itemTexts().size(), 10);
    EXPECT_EQ(tables->currentIndex(), 1);
    // Reset before the process checks because the factory refers to the killer; none of the
    // processes it started may still exist.
    office.reset(); // the factory refers to the killer
    for (qint64 pid : killer.pids) {
        EXPECT_FALSE(processExists(pid)) << pid;
    }
}

// The import's folder through the real folder choice: the proposed
// "RFP_DatenImport" taken as it is, then a new folder named, created after
// the question and written into; a full folder ends with the report of the
// points not written.
TEST_F(ImportRFPPage, WritesIntoTheFolderChosenInTheFolderDialog)
{
    auto *page = find<TPageImportRFPWerte>("tbImportRFPWerte");
    ASSERT_NE(page, nullptr);
    prompter.chooseFile(book);
    find<QPushButton>("RxSpeedButton6")->click();
    prompter.clear(); // the first sheet holds no table
    find<QComboBox>("imprfpListTab")->setCurrentIndex(1);
    page->imprfpListTabChange();
    ASSERT_EQ(find<CheckListBox>("imprfpListMP")->itemTexts().size(), 2);
    find<QCheckBox>("imprfpCBallMP")->setChecked(true);
    find<QCheckBox>("imprfpCBallFreq")->setChecked(true);
    find<CheckListBox>("imprfpCBdateiName")->item(0)->setCheckState(Qt::Checked);

    QtPrompter real(window.get());
    const Prompter::Scoped installed(&real);
    using namespace RealDialogs;
    // The page proposes Messdaten/RFP_DatenImport as the folder.
    const QString proposed = folder.file(QStringLiteral("Messdaten/RFP_DatenImport"));
    const QStringList written{QStringLiteral("RFP_MP 7.mwd"), QStringLiteral("RFP_MP 8.mwd")};
    {
        QString lookIn;
        Person person;
        // Person acts on the dialogs as they appear: it reads the Suchen in combo and accepts the
        // proposed folder.
        person.then([&](QWidget *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Ordner für die importierten Messdateien"));
            if (QComboBox *combo = comboLabelled(dialog, QStringLiteral("Suchen in:"))) {
                lookIn = combo->currentText();
            }
            ASSERT_TRUE(clickButton(dialog, QStringLiteral("Auswählen")));
        });
        QTest::mouseClick(find<QPushButton>("VrShadowButton1"), Qt::LeftButton);
        EXPECT_EQ(person.stepsLeft(), 0);
        EXPECT_EQ(QDir::fromNativeSeparators(lookIn), QDir::cleanPath(proposed));
        EXPECT_EQ(QDir(proposed).entryList(QDir::Files, QDir::Name), written);
        // What the import wrote goes into the program's measurement archive,
        // in the background.
        EXPECT_TRUE(waitFor(
            [] {
                auto archive = MeasArchive::open(ArchiveLocation::standard());
                return archive && (*archive)->count() && *(*archive)->count() == 2;
            },
            20000));
    }

    const QString fresh = folder.file(QStringLiteral("Messdaten/Import Dezember"));
    {
        QString question;
        Person person;
        // Two steps: name the new folder, then answer Ja to the question whether to create it,
        // keeping the question text for comparison.
        person.then(chooseFolderNamed(QDir::toNativeSeparators(fresh))).then(answerMessage(&question, QStringLiteral("Ja")));
        QTest::mouseClick(find<QPushButton>("VrShadowButton1"), Qt::LeftButton);
        EXPECT_EQ(person.stepsLeft(), 0);
        EXPECT_EQ(question, Prompter::CreateFolderQuestion(fresh));
        EXPECT_EQ(QDir(fresh).entryList(QDir::Files, QDir::Name), written);
    }

    // Too little room: nothing written, and the end says which points and why.
    const QString full = folder.file(QStringLiteral("Messdaten/voll"));
    ASSERT_TRUE(QDir().mkpath(full));
    // Every folder now reports 1000 bytes free, which the import rejects for both points.
    const MFFM::ScopedFreeSpaceSource noRoom([](const QString &) { return qint64(1000); });
    QString report;
    Person person;
    // The relative name resolves against the dialog's current folder to Messdaten/voll; the end
    // report is kept from the message box answered with OK.
    person.then(chooseFolderNamed(QStringLiteral("../voll"))).then(answerMessage(&report, QStringLiteral("OK")));
    QTest::mouseClick(find<QPushButton>("VrShadowButton1"), Qt::LeftButton);
    EXPECT_EQ(person.stepsLeft(), 0);
    EXPECT_TRUE(QDir(full).entryList(QDir::Files).isEmpty());
    const QStringList lines = report.split(QLatin1Char('\n'));
    // Four lines: summary, heading, then one per point; MP 8's line is checked only up to its file
    // name.
    ASSERT_EQ(lines.size(), 4) << report.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Import beendet: 0 von 2 Messpunkten wurden gespeichert."));
    EXPECT_EQ(lines[1], QStringLiteral("Nicht gespeichert:"));
    const QString cleanFull = QDir::cleanPath(full);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("MP 7: ") + MFFM::NotCreatedMessage(cleanFull + QStringLiteral("/RFP_MP 7.mwd")) +
                                    QStringLiteral(": zu wenig freier Speicher")))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("MP 8: ") + MFFM::NotCreatedMessage(cleanFull + QStringLiteral("/RFP_MP 8.mwd"))))
        << lines[3].toStdString();
    // The page is enabled again after the import ends with skipped points.
    EXPECT_TRUE(page->isEnabled());
}

} // namespace
