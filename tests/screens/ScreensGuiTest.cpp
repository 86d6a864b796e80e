// Pictures of the pages, windows and dialogs for people to look at, made by
// scripts/screens under Xvfb with LVX_SHOT_DIR set; skipped otherwise. The
// fixtures are made here: a point list, a card the order page writes to, and
// workbooks the office turns into .xls files.
#include "app/AppStart.h"
#include "channels/EditKanaele_Unit.h"
#include "channels/TPageFreqEinteilung.h"
#include "common/GridTextFile.h"
#include "evaluation/UnitForm_MesspunktInfos.h"
#include "evaluation/Unit_MoreGraph.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "office/OfficeSpreadsheetApp.h"
#include "orders/TPageLoadMessWerte.h"
#include "orders/core/TMeasHeader.h"
#include "orders/core/TMeasValue.h"
#include "orders/core/Unit_Laufwerke.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "points/FieldMappingPanel.h"
#include "points/TFormRFPMP.h"
#include "points/TPageMessVerwaltung.h"
#include "points/Unit_ExpMP.h"
#include "points/Unit_FormAbfrage.h"
#include "points/Unit_ImpMP.h"
#include "points/core/Unit_Messpunktverwaltung.h"
#include "protocols/TPageCreateProtokoll.h"
#include "protocols/TPageErstellMessprotokoll.h"
#include "rfpimport/TPageImportRFPWerte.h"
#include "support/EvalFixtures.h"
#include "support/MainWindow.h"
#include "support/OfficeWorkbooks.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "support/WaitFor.h"
#include "support/WidgetFinders.h"
#include "ui/CheckListBox.h"
#include "ui/MainWindowServices.h"
#include "ui/QtPrompter.h"
#include "ui/SpinEdit.h"
#include "ui/StringGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Returns the picture folder from LVX_SHOT_DIR. When it is unset or empty, the global environment
// does nothing and every Screens test skips in SetUp.
QString shotDir()
{
    return qEnvironmentVariable("LVX_SHOT_DIR");
}

// The pictures show the program as it starts: Qt's own texts in German.
class GermanTexts : public ::testing::Environment
{
public:
    // AppStart::prepare runs only when pictures are wanted, so an ordinary test run keeps its own
    // setup. As a global environment, this runs once before the first test.
    void SetUp() override
    {
        if (!shotDir().isEmpty()) {
            AppStart::prepare();
        }
    }
};
// Registers the environment during static initialisation, and gtest takes ownership of the object.
// The variable exists only to force that call, so it is marked maybe_unused.
[[maybe_unused]] ::testing::Environment *const g_germanTexts = ::testing::AddGlobalTestEnvironment(new GermanTexts);

// Shows the page setup and the print preview for real, so that they can be
// pictured; every other prompt is scripted as in the tests.
class ShotPrompter : public ScriptedPrompter
{
public:
    // The real prompter handles only the two overridden prompts. Screens::SetUp gives it the main
    // window as owner, which can happen only after the frame exists.
    QtPrompter real;
    bool pageSetup(QPrinter &printer, const QString &caption) override { return real.pageSetup(printer, caption); }
    // Forwards to the real modal preview, passing the paint callback unchanged so the preview
    // shows the program's own output. shotOfModal then pictures it from inside that modal loop.
    void printPreview(QPrinter &printer, const QString &caption,
                      const std::function<void(QPrinter &)> &paint) override
    {
        real.printPreview(printer, caption, paint);
    }
};

// Holds five points of ten fields each. writePointList copies fields 0 to 9 into the list in this
// order. The comparison test reads fields 1 to 9 of rows 2 and 3, and the protocol test reads
// fields 1 and 2 of rows 0 and 1. Empty strings leave the cell blank.
const char *const kPoints[][10] = {
    {"1", "Rathaus", "Marktplatz", "1", "", "80331", "München", "Keller, Hausanschluss", "Eva", "Schmidt"},
    {"2", "Grundschule Süd", "Schulweg", "7", "3", "80335", "München", "Hausmeisterraum", "Max", "Muster"},
    {"3", "Wohnanlage Isarblick", "Isarstraße", "12a", "14", "80469", "München", "Wohnzimmer", "Erika", "Meier"},
    {"4", "Feuerwache 2", "Am Anger", "3", "", "85354", "Freising", "", "Udo", "Kurz"},
    {"5", "Sporthalle", "Parkweg", "20", "", "85354", "Freising", "Regieraum", "Anna", "Berg"},
};

// Each test gets a fresh folder with a point list, a temporary card mounted as drive E, and a
// maximised main window. The office factory is installed only by the workbook test.
class Screens : public ::testing::Test
{
protected:
    // The files and the drive table are made before the main window is created. The prompter's
    // owner and the exposure wait need the window, so they come last.
    void SetUp() override
    {
        // A skip in SetUp still runs TearDown. Resetting an empty optional or unique_ptr there
        // does nothing, so a skipped run ends without effects.
        if (shotDir().isEmpty()) {
            GTEST_SKIP() << "pictures only for scripts/screens (LVX_SHOT_DIR)";
        }
        // mkpath also succeeds when the folder already exists. Its result is not checked, so a
        // missing folder shows up as a failed save in shot or screenShot.
        QDir().mkpath(shotDir());
        // The card path is used by cardRoot as the root of drive E, so a failed temporary folder
        // stops the test here.
        ASSERT_TRUE(card.isValid());
        folder.installDefaultPlan();
        writePointList();
        // Sets up two drives: C is the filesystem root as a fixed drive, and E is the temporary
        // card as a removable drive labelled MMC. The order test later expects startmmc.txt under
        // cardRoot. The scoped table lasts until TearDown resets the optional.
        driveTable.emplace(QVector<TLW::Drive>{{QLatin1Char('C'), QStringLiteral("/"), QString(), TLW::TypeFixed},
                                               {QLatin1Char('E'), cardRoot(), QStringLiteral("MMC"), TLW::TypeRemovable}});
        frame = MainWindow::create();
        frame->showMaximized();
        prompter.real.setOwner(frame.get());
        // Without this wait, the first grab could picture a window that is not yet mapped on the
        // Xvfb screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    // The main window goes first, before the scoped drive table and office factory that were in
    // place while it ran.
    void TearDown() override
    {
        frame.reset();
        driveTable.reset();
        office.reset();
    }

    // The trailing slash lets file names be appended directly. For example, cardRoot() +
    // "startmmc.txt" names the file on drive E.
    QString cardRoot() const { return card.path() + QLatin1Char('/'); }
    QString pointListPath() const { return folder.file(QStringLiteral("Messpunktverwaltung/Stadtwerke.mv1")); }
    QString planPath() const { return folder.file(QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat")); }

    // Starts from the grid TMV::NewList leaves, then appends one row per kPoints entry below
    // whatever rows are already there. That is why the row index comes from rowCount rather than
    // from the loop.
    void writePointList() const
    {
        TextGrid list(10, 1);
        TMV::NewList(list);
        for (const auto &p : kPoints) {
            const int row = list.rowCount();
            list.setRowCount(row + 1);
            for (int c = 0; c < 10; ++c) {
                // fromUtf8 keeps umlauts such as "München" intact.
                list.setCell(c, row, QString::fromUtf8(p[c]));
            }
        }
        // A fatal assertion inside a helper returns only from this helper. SetUp carries on
        // afterwards, and gtest records the failure.
        ASSERT_TRUE(GridTextFile::save(pointListPath(), list));
    }

    // Looks up a widget by object name anywhere under the main window. It defaults to QWidget, and
    // callers dereference the result without checking it.
    template <typename T = QWidget>
    T *find(const char *name) const
    {
        return WidgetFinders::child<T>(frame.get(), name);
    }
    // Does nothing when no button has that name. A misspelt name then shows up only through later
    // checks or missing pictures.
    void click(const char *name) const
    {
        if (auto *b = find<QAbstractButton>(name)) {
            b->click();
        }
    }
    // Processes pending events, then waits a further 80 ms so late layout and paint events are
    // done before a grab.
    static void settle()
    {
        QApplication::processEvents();
        QTest::qWait(80);
    }
    // For example, with LVX_SHOT_DIR=/tmp/s and name "info", this gives /tmp/s/info.png.
    static QString fileOf(const QString &name) { return shotDir() + QLatin1Char('/') + name + QStringLiteral(".png"); }
    // The main window as it shows.
    void shot(const QString &name) const
    {
        // frame->grab renders only the main window widget, so dialogs in their own top-level
        // windows are missing. Those need screenShot.
        settle();
        EXPECT_TRUE(frame->grab().save(fileOf(name))) << name.toStdString();
    }
    // The whole screen: the main window with the dialogs above it.
    static void screenShot(const QString &name)
    {
        settle();
        // grabWindow(0) takes the whole primary screen, so top-level dialogs above the main window
        // appear too.
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(screen.save(fileOf(name))) << name.toStdString();
    }
    // Pictures the screen once the modal dialog `dialog` finds shows (after
    // `prepare`, if given, has set it up, once and again just before), then
    // closes it by `close`; `open` opens it and returns when it is closed.
    static void shotOfModal(const QString &name, const std::function<void()> &open,
                            const std::function<QWidget *()> &dialog, const std::function<void(QWidget *)> &close,
                            const std::function<void(QWidget *)> &prepare = {})
    {
        // open() blocks in the dialog's own event loop, so this 100 ms timer, firing inside that
        // loop, is the only way to act on the dialog. pictured stops a second picture. prepared
        // starts true when no prepare step is given.
        bool pictured = false;
        bool prepared = !prepare;
        QTimer poll;
        poll.setInterval(100);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *shown = dialog();
            if (pictured || !shown || !shown->isVisible()) {
                return;
            }
            if (!prepared) {
                prepare(shown);
                prepared = true;
                // With a prepare step, the dialog is set up on one tick and pictured on a later
                // one, at least 100 ms on.
                return; // pictured on the next round, laid out again
            }
            if (prepare) {
                prepare(shown); // again: a dialog may lay itself out late
            }
            pictured = true;
            screenShot(name);
            // close has to end the dialog's loop so that open returns; otherwise the test waits
            // forever.
            close(shown);
        });
        poll.start();
        open();
        // The lambda captures locals by reference, so the timer must not fire once this function
        // is left.
        poll.stop();
        // This uses EXPECT rather than ASSERT, so the test carries on to its remaining pictures.
        EXPECT_TRUE(pictured) << name.toStdString() << ": the dialog did not show";
    }
    // The scripted prompter collects message texts instead of showing them. Any collected text
    // fails with all the texts joined, and clearing makes the next check see only new ones.
    void expectNoMessages()
    {
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('\n')).toStdString();
        prompter.clear();
    }

    TestFolder folder;
    QTemporaryDir card;
    ShotPrompter prompter;
    // These are optionals so that they can be built in SetUp or in a test and released in a fixed
    // order in TearDown.
    std::optional<TLW::ScopedDriveTable> driveTable;
    std::optional<SpreadsheetApp::ScopedFactory> office;
    std::unique_ptr<QMainWindow> frame;
};

TEST_F(Screens, InfoChannelPlanAndPointPages)
{
    // Pictures the main window exactly as SetUp left it, before any menu is used.
    shot(QStringLiteral("info"));

    MainWindow::menu(*frame, "FrequenzEinteilung1");
    auto *plan = frame->findChild<TPageFreqEinteilung *>(QStringLiteral("tbFreqEinteilung"));
    ASSERT_NE(plan, nullptr);
    // Both the grid selection and the page's handler are given cell (1, 21), so the view and the
    // page agree before the picture and the double click.
    plan->grid()->selectCell(1, 21);
    plan->PieSGSelectCell(1, 21);
    shot(QStringLiteral("kanal-einteilung"));
    // The double click opens the edit dialog without blocking, which the next line checks. It is a
    // separate window, so the whole screen is pictured.
    plan->PieSGDblClick();
    ASSERT_TRUE(plan->editDialog()->isVisible());
    screenShot(QStringLiteral("kanal-editieren"));
    plan->editDialog()->RxSpeedButton2Click();
    expectNoMessages();

    MainWindow::menu(*frame, "MesspunktVerwaltung1");
    auto *points = frame->findChild<TPageMessVerwaltung *>(QStringLiteral("tbMessVerwaltung"));
    ASSERT_NE(points, nullptr);
    // chooseFile queues the path that the next file prompt answers, so it must come before the
    // click that asks.
    prompter.chooseFile(pointListPath());
    points->smvBtnOpenListClick();
    find<StringGrid>("smvSortGrid")->selectCell(1, 3);
    points->smvSortGridSelectCell(1, 3);
    shot(QStringLiteral("messpunkt-verwaltung"));
    expectNoMessages();
}

TEST_F(Screens, OrderPageWithItsFrequencyPagesAndARunningOrder)
{
    MainWindow::menu(*frame, "VonLVXLaden1");
    auto *page = frame->findChild<TPageLoadMessWerte *>(QStringLiteral("tbLoadMessWerte"));
    ASSERT_NE(page, nullptr);
    prompter.chooseFile(pointListPath());
    // The point list is loaded first and the channel plan second, each answered by the path queued
    // just before it.
    click("RxSpeedButton10");
    prompter.chooseFile(planPath());
    click("RxSpeedButton12");
    auto *pointsList = find<CheckListBox>("slwCListMP");
    // The five entries are the kPoints rows written in SetUp.
    ASSERT_EQ(pointsList->count(), 5);
    // Ticks the first, third and fourth points. The current row and the click handler then bring
    // up the channels for the third one.
    for (int i : {0, 2, 3}) {
        pointsList->item(i)->setCheckState(Qt::Checked);
    }
    pointsList->setCurrentRow(2);
    page->slwCListMPClick();
    auto *channels = find<CheckListBox>("slwCLkanalNamen");
    for (int i = 0; i < channels->count(); ++i) {
        const QString name = channels->item(i)->text();
        // Matches E5 and E7 by the whole name, and K21, K22 and K25 by a suffix after a space,
        // since those entries carry text before the channel.
        if (name == QLatin1String("E5") || name == QLatin1String("E7") || name.endsWith(QLatin1String(" K21"))
            || name.endsWith(QLatin1String(" K22")) || name.endsWith(QLatin1String(" K25"))) {
            channels->item(i)->setCheckState(Qt::Checked);
        }
    }
    // Setting check states from code does not run the page's handler, so it is called directly.
    page->slwCLkanalNamenClickCheck();
    find<QCheckBox>("slwCBbildMitte")->setChecked(true);
    find<QCheckBox>("slwCBtontraeger")->setChecked(true);
    auto *tabs = find<QTabWidget>("slwFreqControl");
    shot(QStringLiteral("auftrag-kanaele"));

    // Further down the same list: digital channels ticked on their colour.
    const QList<QListWidgetItem *> k21 = channels->findItems(QStringLiteral("K21"), Qt::MatchEndsWith);
    ASSERT_FALSE(k21.isEmpty());
    channels->scrollToItem(k21.first(), QAbstractItemView::PositionAtCenter);
    shot(QStringLiteral("auftrag-digital"));

    tabs->setCurrentWidget(find<QWidget>("slwSeiteScanFreq"));
    // Values use a decimal comma. Each Exit handler is called by hand, because setText does not
    // leave the field. Here the span is 470 to 862 MHz, 392 MHz in 0.25 MHz steps.
    find<SpinEdit>("slwScanStart")->setText(QStringLiteral("470,00"));
    page->slwScanStartExit();
    find<SpinEdit>("slwScanEnde")->setText(QStringLiteral("862,00"));
    page->slwScanEndeExit();
    find<SpinEdit>("slwScanRaster")->setText(QStringLiteral("0,25"));
    page->slwScanRasterExit();
    shot(QStringLiteral("auftrag-scan"));

    tabs->setCurrentWidget(find<QWidget>("slwSeiteBestFreq"));
    // Each value is typed and then added, giving four fixed frequencies in the list.
    for (const char *mhz : {"474,00", "498,00", "522,00", "626,00"}) {
        find<SpinEdit>("slwSEfreq")->setText(QString::fromLatin1(mhz));
        click("slwBtnHinzu");
    }
    shot(QStringLiteral("auftrag-frequenzen"));
    expectNoMessages();

    // The channel order, pictured while it runs (the page stays locked a
    // moment after the worker is done).
    tabs->setCurrentWidget(find<QWidget>("slwSeiteKanal"));
    // Following the comment above, the second value keeps the page locked 2500 ms after the worker
    // ends. The picture taken at 300 ms therefore still shows the order running.
    page->setUnlockDelays(0, 2500);
    click("slwBtnStartMess");
    ASSERT_TRUE(page->orderRunning());
    QTest::qWait(300);
    shot(QStringLiteral("auftrag-laeuft"));
    // Allows up to 20 s for the order and the unlock delay to finish.
    ASSERT_TRUE(waitFor([&] { return !page->orderRunning(); }, 20000));
    EXPECT_EQ(find<QLabel>("slwLabelProgress")->text(), QStringLiteral("Neuer Auftrag: Fertig"));
    // The order writes startmmc.txt to the root of drive E, which is the temporary card.
    EXPECT_TRUE(QFile::exists(cardRoot() + QStringLiteral("startmmc.txt")));
    expectNoMessages();
}

// The information dialog of the comparison window, from a double click on a
// point of its list.
TEST_F(Screens, ComparisonWindowPointInformation)
{
    QStringList files;
    for (int i = 0; i < 2; ++i) {
        EvalFixtures::Head h;
        // The two files take their heads from rows 2 and 3 of kPoints.
        h.name = QString::fromUtf8(kPoints[i + 2][1]);
        h.street = QString::fromUtf8(kPoints[i + 2][2]);
        h.houseNo = QString::fromUtf8(kPoints[i + 2][3]);
        h.flatNo = QString::fromUtf8(kPoints[i + 2][4]);
        h.postCode = QString::fromUtf8(kPoints[i + 2][5]);
        h.town = QString::fromUtf8(kPoints[i + 2][6]);
        h.remarks = QString::fromUtf8(kPoints[i + 2][7]);
        h.firstName = QString::fromUtf8(kPoints[i + 2][8]);
        h.lastName = QString::fromUtf8(kPoints[i + 2][9]);
        h.plan = QStringLiteral("LVXRS232_Kanaele.dat");
        QVector<EvalFixtures::Value> values;
        // Writes two values per channel. For example, k = 0 and i = 1 give 471.25 MHz at 58 + 7 =
        // 65 and 476.75 MHz at 51 + 5 = 56. k = 7 reaches 527.25 MHz.
        for (int k = 0; k < 8; ++k) { // E21 to E28: picture and sound carrier 1
            values.append({471.25 + 8 * k, 58.0 + (k * 5 + i * 7) % 13, 0, 0});
            values.append({476.75 + 8 * k, 51.0 + (k * 3 + i * 5) % 11, 0, 0});
        }
        files << folder.file(QStringLiteral("Messdaten/vergleich%1.mwd").arg(i));
        EvalFixtures::write(files.last(), h, values);
    }
    // qobject_cast yields null if the new window is of another type, and the assert catches that.
    auto *w = qobject_cast<TFormMoreGraph *>(MainWindow::services(*frame).openNewWindow(MainWindowServices::WindowKind::Comparison));
    ASSERT_NE(w, nullptr);
    MainWindow::mdiArea(*frame)->activeSubWindow()->showMaximized();
    prompter.chooseFiles(files);
    // The button loads both files queued by chooseFiles. The list must then hold exactly two
    // points.
    w->RxSpeedButton25Click();
    auto *list = w->findChild<CheckListBox *>(QStringLiteral("fmgListMP"));
    ASSERT_EQ(list->count(), 2);
    list->setAllChecked(true);
    w->sgaStartGrapikClick();
    expectNoMessages();
    // Only the second point is selected, so the double-click handler opens the information for the
    // second file.
    list->clearSelection();
    list->item(1)->setSelected(true);
    w->fmgListMPDblClick();
    TTFormMPinfo *info = TTFormMPinfo::instance();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->isVisible());
    screenShot(QStringLiteral("messpunkt-info"));
    // Hides the information dialog without destroying it.
    info->hide();
    expectNoMessages();
}

// Points and planning-tool tables, in workbooks the office makes.
FlatWorkbook pointBook()
{
    FlatWorkbook book;
    // Row 1 holds the headers and rows 2 to 4 the data. A second sheet is added with a single
    // note.
    book.sheet(QStringLiteral("Adressen"))
        .text(QStringLiteral("A1"), QStringLiteral("Objekt"))
        .text(QStringLiteral("B1"), QStringLiteral("Straße"))
        .text(QStringLiteral("C1"), QStringLiteral("Nr."))
        .text(QStringLiteral("D1"), QStringLiteral("PLZ"))
        .text(QStringLiteral("E1"), QStringLiteral("Ort"));
    // "Rathaus" is also in kPoints, which is what brings up the query during import.
    const char *rows[][5] = {
        {"Rathaus", "Marktplatz", "1", "80331", "München"},
        {"Bürgerhaus", "Lindenallee", "4", "80333", "München"},
        {"Klinik Nord", "Nordring", "100", "80807", "München"},
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 5; ++c) {
            // The cell name comes from the column letter and row r + 2. For example, r = 1 and c =
            // 3 give "D3" with "80333".
            book.text(QStringLiteral("%1%2").arg(QChar(u'A' + c)).arg(r + 2), QString::fromUtf8(rows[r][c]));
        }
    }
    book.sheet(QStringLiteral("Notizen")).text(QStringLiteral("A1"), QStringLiteral("Stand Mai"));
    return book;
}

FlatWorkbook rfpBook()
{
    FlatWorkbook book;
    // Plain text and number calls write to the sheet selected last. Headers sit in row 4, with
    // "Name" in B4 and channels in C4 to H4.
    book.sheet(QStringLiteral("Feldstärke"));
    book.text(QStringLiteral("B4"), QStringLiteral("Name"));
    const char *headers[] = {
        "K21 F:474.00 MHz DVB-T R:0 dB (in dbµV/m)",  "K24 F:498.00 MHz DVB-T R:0 dB (in dbµV/m)",
        "K27 F:522.00 MHz DVB-T R:0 dB (in dbµV/m)",  "K40 F:626.00 MHz DVB-T R:0 dB (in dbµV/m)",
        "K43 F:650.00 MHz DVB-T R:0 dB (in dbµV/m)",  "K56 F:754.00 MHz DVB-T R:0 dB (in dbµV/m)",
    };
    for (int c = 0; c < 6; ++c) {
        book.text(QStringLiteral("%1%2").arg(QChar(u'C' + c)).arg(4), QString::fromUtf8(headers[c]));
    }
    const char *names[] = {"Rathaus", "Grundschule Süd", "Wohnanlage Isarblick", "Feuerwache 2", "Sporthalle",
                           "Klinik Nord", "Bürgerhaus"};
    // Puts seven names in B6 to B12. The first five match kPoints, and the last two appear only in
    // the workbooks.
    for (int p = 0; p < 7; ++p) {
        book.text(QStringLiteral("B%1").arg(p + 6), QString::fromUtf8(names[p]));
        for (int c = 0; c < 6; ++c) {
            // Produces a level from the formula. For example, p = 0 and c = 0 give 48.5, and p = 1
            // and c = 2 give 48.5 + 17 + 0.5 = 66.0.
            book.number(QStringLiteral("%1%2").arg(QChar(u'C' + c)).arg(p + 6), 48.5 + (p * 7 + c * 5) % 23 + 0.25 * (c % 3), 2);
        }
    }
    book.sheet(QStringLiteral("Parameter")).text(QStringLiteral("A1"), QStringLiteral("Sender Olympiaturm"));
    return book;
}

TEST_F(Screens, WorkbookDialogsAndThePlanningToolPage)
{
    // Installs the office factory only for this test; TearDown resets it.
    office.emplace(OfficeSpreadsheetApp::factory());
    const QString points = folder.file(QStringLiteral("Messdaten/Adressen.xls"));
    const QString rfp = folder.file(QStringLiteral("Messdaten/RFP_Export.xls"));
    // makeWorkbooks returns an empty string on success and error text otherwise, which the assert
    // prints.
    const QString made = makeWorkbooks({{points, pointBook()}, {rfp, rfpBook()}});
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();

    MainWindow::menu(*frame, "MesspunktVerwaltung1");
    auto *page = frame->findChild<TPageMessVerwaltung *>(QStringLiteral("tbMessVerwaltung"));
    ASSERT_NE(page, nullptr);
    prompter.chooseFile(pointListPath());
    page->smvBtnOpenListClick();

    // Import from any workbook, with the fields mapped to its columns.
    prompter.chooseFile(points);
    // The import dialog opens without blocking on the workbook queued just before.
    page->RxSpeedButton28Click();
    TFormImpMP *import = page->importDialog();
    ASSERT_TRUE(import->isVisible()) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    FieldMappingPanel *m = import->mappingPanel();
    // Pairs a field item with a workbook column. Grid column 1 gets "2", matching the first data
    // row of pointBook. Item 3 stays unticked.
    const struct
    {
        int item;
        const char *column;
    } mapping[] = {{0, "A"}, {1, "B"}, {2, "C"}, {4, "D"}, {5, "E"}};
    for (const auto &f : mapping) {
        m->item(f.item)->setChecked(true);
        m->grid()->item(f.item, 0)->setText(QLatin1String(f.column));
        m->grid()->item(f.item, 1)->setText(QStringLiteral("2"));
    }
    import->impMPanzahlSpin->setValue(3);
    // The import dialog is pictured while it is open, before its import button is clicked.
    screenShot(QStringLiteral("messpunkte-importieren"));
    // "Rathaus" is in the list already: the query.
    shotOfModal(
        QStringLiteral("messpunkt-abfrage"), [&] { import->impMPbtnImport->click(); },
        [&]() -> QWidget * { return page->query(); },
        [](QWidget *query) {
            // If no button has this name, nothing closes the query and the import click never
            // returns.
            if (auto *b = query->findChild<QAbstractButton *>(QStringLiteral("btnAbbruch"))) {
                b->click();
            }
        });
    import->impMPbtnClose->click();
    // The dialog must be gone before the next prompt is queued and the export opens.
    ASSERT_TRUE(waitFor([&] { return !import->isVisible(); }));
    expectNoMessages();

    // Export into a new workbook.
    prompter.chooseFile(folder.file(QStringLiteral("Messdaten/Export.xls")));
    // Uses the same mapping as the import, into a workbook queued by name.
    page->RxSpeedButton29Click();
    TFormExpMP *exporter = page->exportDialog();
    ASSERT_TRUE(exporter->isVisible()) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    FieldMappingPanel *e = exporter->mappingPanel();
    for (const auto &f : mapping) {
        e->item(f.item)->setChecked(true);
        e->grid()->item(f.item, 0)->setText(QLatin1String(f.column));
        e->grid()->item(f.item, 1)->setText(QStringLiteral("2"));
    }
    screenShot(QStringLiteral("messpunkte-exportieren"));
    exporter->expMPbtnClose->click();
    ASSERT_TRUE(waitFor([&] { return !exporter->isVisible(); }));
    expectNoMessages();

    // Points of a planning-tool workbook.
    prompter.chooseFile(rfp);
    page->RxSpeedButton5Click();
    TFormRFPMP *rfpPoints = page->rfpDialog();
    ASSERT_TRUE(rfpPoints->isVisible()) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    // Ticks the sixth and seventh entries of the planning-tool list.
    for (int i : {5, 6}) {
        rfpPoints->rfpmpList->item(i)->setCheckState(Qt::Checked);
    }
    screenShot(QStringLiteral("rfp-messpunkte"));
    rfpPoints->close();
    ASSERT_TRUE(waitFor([&] { return !rfpPoints->isVisible(); }));
    expectNoMessages();

    // The planning tool's computed levels, matched with the list and the plan.
    MainWindow::menu(*frame, "RFPberechneteWerteimportieren1");
    prompter.chooseFile(rfp);
    // Loads the planning-tool workbook first, then the point list and the plan, each with its path
    // queued just before.
    click("RxSpeedButton6");
    expectNoMessages();
    prompter.chooseFile(pointListPath());
    click("imprfpOpenMesspunkt");
    prompter.chooseFile(planPath());
    click("imprfpOpenKanal");
    find<QCheckBox>("imprfpRGmesspunkt")->setChecked(true);
    find<QCheckBox>("imprfpRGkanal")->setChecked(true);
    find<QCheckBox>("imprfpCBallMP")->setChecked(true);
    find<QCheckBox>("imprfpCBallFreq")->setChecked(true);
    auto *names = find<CheckListBox>("imprfpCBdateiName");
    names->item(0)->setCheckState(Qt::Checked);
    names->item(1)->setCheckState(Qt::Checked);
    // The seven points are the seven name rows of rfpBook.
    EXPECT_EQ(find<CheckListBox>("imprfpListMP")->count(), 7);
    shot(QStringLiteral("rfp-werte"));
    expectNoMessages();
}

TEST_F(Screens, ProtocolPrintPreview)
{
    MainWindow::menu(*frame, "DesignProtokoll1");
    auto *design = frame->findChild<TPageCreateProtokoll *>();
    ASSERT_NE(design, nullptr);
    TStringAlignGrid &g = *design->design();
    // Names and streets run to the right, one column per file; the level is
    // the picture carrier of E2 (plan row 1).
    const char *cells[][2] = {
        {"Messprotokoll", ""},
        {"Messpunkt", "@I_1_0"},
        {"Straße", "@I_1_1"},
        {"E2 Bildträger", "@D_1_0_2"},
    };
    // Puts labels in column 1 and the codes from the cells table in column 2, rows 1 to 4.
    for (int r = 0; r < 4; ++r) {
        g.setCell(1, r + 1, QString::fromUtf8(cells[r][0]));
        g.setCell(2, r + 1, QString::fromUtf8(cells[r][1]));
    }
    // The title cell (1, 1) gets a bold 14-point copy of the grid font and a 26-pixel row.
    TFontRecord title = g.gridFont();
    title.setSize(14);
    title.style = TFontRecord::kBold;
    g.setCellFont(1, 1, title);
    g.setRowHeight(1, 26);
    // Column 1 is 170 pixels wide and columns 2 to 4 are 160.
    for (int c = 1; c <= 4; ++c) {
        g.setColWidth(c, c == 1 ? 170 : 160);
    }
    // The plan is opened before the design is saved to Vorschau.dpd, which the protocol page opens
    // next.
    prompter.chooseFile(planPath());
    click("cpOpenPlan");
    prompter.chooseFile(folder.file(QStringLiteral("DesignProtokoll/Vorschau.dpd")));
    click("cpSaveDesign");

    MainWindow::menu(*frame, "Messprotokollerstellen1");
    prompter.chooseFile(folder.file(QStringLiteral("DesignProtokoll/Vorschau.dpd")));
    click("empOpenDesign");
    QStringList files;
    for (int i = 0; i < 2; ++i) {
        EvalFixtures::Head h;
        h.name = QString::fromUtf8(kPoints[i][1]);
        h.street = QString::fromUtf8(kPoints[i][2]);
        h.plan = QStringLiteral("LVXRS232_Kanaele.dat");
        h.first = h.last = 965;
        files << folder.file(QStringLiteral("Messdaten/p%1.mwd").arg(i));
        // Each file gets a single value at 48.25 MHz, with level 61.2 for the first and 65.7 for
        // the second.
        EvalFixtures::write(files.last(), h, {{48.25, 61.2 + 4.5 * i, 0, 1}}); // E2 picture carrier
    }
    prompter.chooseFiles(files);
    find<QCheckBox>("empAllMP")->setChecked(true);
    click("empOpenFiles");
    click("sgaStartGrapik");
    expectNoMessages();

    // This runs as the outer open: Drucken1 first shows the page setup, and accepting it leads on
    // to the preview. While the page setup is the active modal widget, the outer cast returns
    // null, so the outer timer waits.
    const auto printWithPageSetup = [&] {
        shotOfModal(
            QStringLiteral("seite-einrichten"), [&] { click("Drucken1"); },
            []() -> QWidget * { return qobject_cast<QPageSetupDialog *>(QApplication::activeModalWidget()); },
            [](QWidget *setup) { static_cast<QDialog *>(setup)->accept(); });
    };
    shotOfModal(
        QStringLiteral("druckvorschau"), printWithPageSetup,
        []() -> QWidget * { return qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget()); },
        [](QWidget *preview) { preview->close(); },
        [this](QWidget *preview) {
            // Resizes the preview to 900 by 900 and centres it on the main window by subtracting
            // half its size from the window's centre. It is called twice, because shotOfModal
            // prepares again just before the picture.
            preview->resize(900, 900);
            preview->move(frame->geometry().center() - QPoint(450, 450));
            if (auto *view = preview->findChild<QPrintPreviewWidget *>()) {
                view->fitToWidth();
                // Fits the page to the width and shows page 1 before the picture.
                view->setCurrentPage(1);
            }
        });
    expectNoMessages();
}

} // namespace
