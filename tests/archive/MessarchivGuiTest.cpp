// The archive in the program, through its controls: the page "Messarchiv"
// (search as you type, open in the graph window, export through the real
// folder choice, "Ordner aufnehmen" with cancel), the window "Verlauf" of a
// point measured on three dates, the settings page, and the download adding
// what it stored (also while the archive cannot be reached).
#include "archive/ArchiveService.h"
#include "archive/TFormVerlauf.h"
#include "archive/TPageMessarchiv.h"
#include "archive/core/ArchiveBrowser.h"
#include "archive/core/ArchiveSettings.h"
#include "archive/core/MeasArchive.h"
#include "archive/core/PendingArchive.h"
#include "download/core/CardDownload.h"
#include "evaluation/Unit_FormGraph.h"
#include "evaluation/Unit_MoreGraph.h"
#include "orders/core/Unit_Laufwerke.h"
#include "support/EvalFixtures.h"
#include "support/MainWindow.h"
#include "support/PgServer.h"
#include "support/RealDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCard.h"
#include "support/TestFolder.h"
#include "support/WaitFor.h"
#include "ui/CheckListBox.h"
#include "ui/DriveCombo.h"
#include "ui/HistoryPlot.h"
#include "ui/QtPrompter.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace EvalFixtures;

namespace {

// Reads the whole file and returns an empty array when it cannot be opened, so the tests can
// compare a written or copied file byte for byte with the one it came from.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a header with the point's name, town and date and the installed channel plan's file name,
// which is the same for every file here; name and town are read as UTF-8 so umlauts stay intact.
Head point(const char *name, const char *town, const char *date)
{
    Head h;
    h.name = QString::fromUtf8(name);
    h.town = QString::fromUtf8(town);
    h.date = QLatin1String(date);
    h.plan = QStringLiteral("LVXRS232_Kanaele.dat");
    return h;
}

// E3's picture carrier and UKW of the installed plan.
QVector<Value> levels(double e3)
{
    // Two values per file, and only the first level varies, so each test tells its files apart by
    // the e3 argument; the two entries are why the list's value column reads "2" for these files.
    return {{55.25, e3, 0, 2}, {97.80, 60, 0, 4}};
}

// The settings of a server nobody runs.
ArchiveSettings serverNobodyRuns()
{
    ArchiveSettings away;
    away.postgres = true;
    away.host = QStringLiteral("127.0.0.1");
    away.port = 1;
    away.database = QStringLiteral("archiv");
    away.user = QStringLiteral("lvx");
    return away;
}

// Each test gets a fresh test folder with the default plan and a limit file; the page and the main
// window exist only once openPage or the test itself creates them.
class Messarchiv : public ::testing::Test
{
protected:
    // The history window reads its limit window from this .grw file, so the history test expects
    // "Grenzwerte: EN 60728-1 Anschlussdose"; a failed copy stops the test before it starts.
    void SetUp() override
    {
        folder.installDefaultPlan();
        QDir().mkpath(folder.file(QStringLiteral("Grenzwerte")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(LVX_SOURCE_DIR "/data/Grenzwerte/EN 60728-1 Anschlussdose.grw"),
                                folder.file(QStringLiteral("Grenzwerte/EN 60728-1 Anschlussdose.grw"))));
    }
    // Destroys the main window and its archive workers while the folder and prompter members still
    // exist; the page pointer is not used after this.
    void TearDown() override { frame.reset(); }

    // Writes under Messdaten/ and creates any missing subfolders first; the returned absolute path
    // is what gets added to the archive and compared byte for byte later.
    QString measFile(const QString &relative, const Head &h, const QVector<Value> &values)
    {
        const QString path = folder.file(QStringLiteral("Messdaten/") + relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        write(path, h, values);
        return path;
    }
    // Adds files as another PC (or an earlier run) did.
    void addToArchive(const QStringList &paths)
    {
        // Uses its own connection to the standard location, separate from the program's, and the
        // handle is closed when the helper returns, before any page opens; a failed ASSERT here
        // only leaves this helper.
        auto archive = MeasArchive::open(ArchiveLocation::standard());
        ASSERT_TRUE(archive) << archive.failure().text.toStdString();
        for (const QString &p : paths) {
            ASSERT_TRUE((*archive)->addFile(p));
        }
    }
    qint64 archiveCount()
    {
        // Gives -1 when the archive cannot be opened, so a count check fails with a value no real
        // archive has.
        auto archive = MeasArchive::open(ArchiveLocation::standard());
        return archive ? *(*archive)->count() : -1;
    }

    // Opens the page the way a user does, through the menu action, and waits until the first
    // search has answered, so every test starts reading a finished list.
    void openPage()
    {
        // The size of 1200 by 860 leaves room for the list, so the click positions in selectRows
        // and on the header fall on visible cells.
        frame = MainWindow::create();
        frame->resize(1200, 860);
        frame->show();
        MainWindow::menu(*frame, "Messarchiv1");
        page = qobject_cast<TPageMessarchiv *>(MainWindow::page(*frame, QStringLiteral("tbMessarchiv")));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(MainWindow::pagesVisible(*frame));
        ASSERT_TRUE(settled());
    }
    // The archive's workers have answered everything asked.
    bool settled(int ms = 20000) const
    {
        // The page may still be null, as in the download test before the archive page is opened;
        // then only the service's running calls are waited on.
        ArchiveService &service = ArchiveService::of(MainWindow::services(*frame));
        // Both conditions matter: the service can be idle while the page still holds a result it
        // has not shown, or the reverse. The default is 20 seconds.
        return waitFor([&] { return service.callsRunning() == 0 && (!page || !page->waiting()); }, ms);
    }
    template <typename W> W *find(const char *name) const
    {
        // A missing child is recorded as a non-fatal failure that names it, and the pointer found
        // is returned as it is.
        W *w = page->findChild<W *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTableWidget *list() const { return find<QTableWidget>("maListe"); }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    // Reads the texts in the view's current row order, so the result reflects sorting and
    // filtering as they appear on screen.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < list()->rowCount(); ++r) {
            texts << list()->item(r, c)->text();
        }
        return texts;
    }
    void selectRows(std::initializer_list<int> rows)
    {
        // Ctrl-clicks the centre of each row's first cell, so the selection grows the way a user
        // builds it; row numbers are view rows after the current sort.
        list()->clearSelection();
        for (int r : rows) {
            const QRect cell = list()->visualItemRect(list()->item(r, 0));
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
        }
    }
    template <typename W> QList<W *> windows() const
    {
        QList<W *> found;
        for (QMdiSubWindow *sub : MainWindow::mdiArea(*frame)->subWindowList()) {
            if (auto *w = qobject_cast<W *>(sub->widget())) {
                found << w;
            }
        }
        return found;
    }

    // Files and settings are written into this folder; the tests resolve every path through
    // folder.file.
    TestFolder folder;
    // Records what the program tells the user and hands back scripted answers; tests read
    // lastText() and texts() from it.
    ScriptedPrompter prompter;
    std::unique_ptr<QMainWindow> frame;
    // Cleared only by reassignment; tests that open the window themselves set it after reaching
    // the page through the menu.
    TPageMessarchiv *page = nullptr;
};

} // namespace

TEST_F(Messarchiv, SearchAsYouTypeSortAndOpenInTheGraphAndComparisonWindows)
{
    // Three files for two points: the Rathaus point was measured in 2023 and in 2024, so the later
    // filters and sorts have exactly two rows to work on.
    const QString r23 = measFile(QStringLiteral("Nord/r23.mwd"), point("Rathaus", "Musterstadt", "01.02.2023"), levels(58));
    const QString r24 = measFile(QStringLiteral("Nord/r24.mwd"), point("Rathaus", "Musterstadt", "15.03.2024"), levels(61));
    const QString s = measFile(QStringLiteral("Süd/s.mwd"), point("Schule", "Neustadt", "10.10.2023"), levels(70));
    addToArchive({r23, r24, s});
    openPage();
    // The newest date comes first at opening: 15.03.2024 from r24, then the school, then r23.
    ASSERT_EQ(list()->rowCount(), 3);
    EXPECT_EQ(column(ArchiveBrowser::ColDate), (QStringList{"15.03.2024", "10.10.2023", "01.02.2023"}))
        << "newest first";
    EXPECT_EQ(find<QLabel>("maLabelStatus")->text(), QStringLiteral("3 Messungen gefunden"));

    EXPECT_EQ(find<QLabel>("maLabelArchiv")->text(),
              QStringLiteral("Messarchiv: ") + folder.file(QStringLiteral("Messdaten/Messarchiv.sqlite")))
        << "the page names its archive";

    // "rat" matches "Rathaus" regardless of case and drops "Schule", which leaves two rows.
    QTest::keyClicks(find<QLineEdit>("maSuchePunkt"), QStringLiteral("rat"));
    ASSERT_TRUE(waitFor([&] { return list()->rowCount() == 2; }));
    EXPECT_EQ(column(ArchiveBrowser::ColPoint), (QStringList{"Rathaus", "Rathaus"}));
    EXPECT_EQ(list()->item(0, ArchiveBrowser::ColAddress)->text(), QStringLiteral("Hauptstraße 12, 12345 Musterstadt"));
    EXPECT_EQ(list()->item(0, ArchiveBrowser::ColUnit)->text(), QStringLiteral("dbµV"));
    EXPECT_EQ(list()->item(0, ArchiveBrowser::ColValues)->text(), QStringLiteral("2"));

    // A date being typed refuses nothing yet; a whole one narrows the list.
    QLineEdit *from = find<QLineEdit>("maSucheVon");
    // "01.01.2" is not yet a whole date; the status names the date as invalid while the rows of
    // the point search stay in place.
    QTest::keyClicks(from, QStringLiteral("01.01.2"));
    ASSERT_TRUE(waitFor([&] { return find<QLabel>("maLabelStatus")->text().contains(QStringLiteral("kein gültiges Datum")); }));
    EXPECT_EQ(list()->rowCount(), 2) << "the last result stays";
    // The whole date 01.01.2024 keeps only r24 (15.03.2024); r23 from 01.02.2023 falls before it.
    QTest::keyClicks(from, QStringLiteral("024"));
    ASSERT_TRUE(waitFor([&] { return list()->rowCount() == 1; }));
    // An empty from-date removes the bound again, and both Rathaus rows come back.
    from->clear();
    ASSERT_TRUE(waitFor([&] { return list()->rowCount() == 2; }));

    // Sorted by date by a click on its column: oldest first, as days (not texts).
    const QHeaderView *header = list()->horizontalHeader();
    // Clicks 5 pixels inside the date column's header section, halfway down, which sorts that
    // column in ascending order.
    QTest::mouseClick(list()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(ArchiveBrowser::ColDate) + 5, header->height() / 2));
    ASSERT_TRUE(waitFor([&] { return column(ArchiveBrowser::ColDate) == QStringList{"01.02.2023", "15.03.2024"}; }))
        << column(ArchiveBrowser::ColDate).join(' ').toStdString();
    EXPECT_EQ(header->sortIndicatorSection(), ArchiveBrowser::ColDate);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // The graph window shows the file as it was added.
    selectRows({0});
    QTest::mouseClick(button("maBtnGraph"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return windows<TFormGraph>().size() == 1; }));
    const TFormGraph *graph = windows<TFormGraph>().first();
    ASSERT_TRUE(graph->state());
    // The path shown may differ from the archived one, so the check compares content rather than
    // paths.
    EXPECT_EQ(bytesOf(graph->state()->path), bytesOf(r23));
    EXPECT_EQ(graph->session().header().date, QStringLiteral("01.02.2023"));
    // The graph window hides the pages; returnFromPreview brings back the page that was current,
    // the archive page.
    EXPECT_FALSE(MainWindow::pagesVisible(*frame));
    MainWindow::services(*frame).returnFromPreview(MainWindowServices::WindowKind::Graph);
    EXPECT_EQ(MainWindow::pageControl(*frame)->currentWidget(), page);

    // Two chosen: the comparison window shows both.
    prompter.clear();
    selectRows({0});
    QTest::mouseClick(button("maBtnVergleich"), Qt::LeftButton);
    // With one row selected the comparison refuses and tells the user that two are needed; the
    // prompter records that text.
    EXPECT_EQ(prompter.lastText(), ArchiveBrowser::chooseTwoText());
    selectRows({0, 1});
    QTest::mouseClick(button("maBtnVergleich"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return windows<TFormMoreGraph>().size() == 1; }));
    const TFormMoreGraph *compare = windows<TFormMoreGraph>().first();
    EXPECT_TRUE(compare->session().started());
    ASSERT_EQ(compare->session().files().size(), 2);
    // The second file in the comparison is r24, the second row in the date-ascending order.
    EXPECT_EQ(bytesOf(compare->session().files()[1].path), bytesOf(r24));
    // Two dates of one point: each named with its date in the list, the
    // legend and the read-outs' titles.
    const QString names[2] = {QStringLiteral("Rathaus (01.02.2023)"), QStringLiteral("Rathaus (15.03.2024)")};
    auto *fileList = compare->findChild<CheckListBox *>(QStringLiteral("fmgListMP"));
    ASSERT_NE(fileList, nullptr);
    ASSERT_EQ(fileList->count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(fileList->item(i)->text(), names[i]);
    }
    EXPECT_EQ(compare->session().legend1(), names[0]);
    EXPECT_EQ(compare->session().legend2(), names[1]);
    EXPECT_EQ(compare->findChild<QLabel *>(QStringLiteral("fmgNameMWertL1"))->text(), QStringLiteral("Pegel: ") + names[0]);
    EXPECT_EQ(compare->findChild<QLabel *>(QStringLiteral("fmgNameMWertL2"))->text(), QStringLiteral("Pegel: ") + names[1]);
}

// A point measured on three dates with orders of the order builder: the
// history lists the dates oldest first, with the limit window of the
// default profile, and follows the ticked channels.
TEST_F(Messarchiv, HistoryOfAPointMeasuredOnThreeDates)
{
    // Each date gets a real order from the installed plan and a simulated measurement, not a file
    // written directly, so the history reads what the order builder produced.
    const QVector<QStringList> plan = installedPlan();
    QStringList files;
    const struct
    {
        const char *date;
        // Levels in tenths of a dB: 650 shows as 65, 785 would show as 78.5, so the table reads
        // 60/78, 59/72 and 65/70.
        std::uint16_t e3, e4; // tenths
    } days[] = {{"15.06.2025", 650, 700}, {"01.02.2023", 600, 780}, {"10.10.2024", 590, 720}};
    for (const auto &d : days) {
        QTemporaryDir card;
        OrderSnapshot order = orderFor(plan);
        order.date = QLatin1String(d.date);
        order.pictureOrCentre = true;
        order.channelChecked[1] = true; // E3
        order.channelChecked[2] = true; // E4
        // The callback answers each measured code with that day's level; every code except the one
        // for E3's picture carrier gets E4's level.
        const QStringList measured = orderAndMeasure(card.path(), order, [&](std::uint16_t code) {
            return code == 1105 ? d.e3 : d.e4; // 55,25 MHz is E3's picture carrier
        });
        ASSERT_EQ(measured.size(), 1);
        // Each measured file is copied into Messdaten and named after its date, so the three files
        // have three distinct names in one folder.
        const QString target = folder.file(QStringLiteral("Messdaten/%1.mwd").arg(QLatin1String(d.date)));
        ASSERT_TRUE(QFile::copy(measured.first(), target));
        files << target;
    }
    addToArchive(files);
    openPage();
    // Searching for E4 keeps all three files, since each one measured E4.
    QTest::keyClicks(find<QLineEdit>("maSucheKanal"), QStringLiteral("E4"));
    ASSERT_TRUE(waitFor([&] { return list()->rowCount() == 3; }));
    // Any of the three rows belongs to the same point, so row 1 yields the same history as any
    // other.
    selectRows({1});
    QTest::mouseClick(button("maBtnVerlauf"), Qt::LeftButton);
    ASSERT_EQ(windows<TFormVerlauf>().size(), 1);
    TFormVerlauf *history = windows<TFormVerlauf>().first();
    ASSERT_TRUE(waitFor([&] { return !history->loading(); }));
    // The history opens with only the channel the list was searched for.
    EXPECT_EQ(history->channelsShown(), QStringList{"E4"}) << "the channel searched for";

    auto *channels = history->findChild<CheckListBox *>(QStringLiteral("verlListKanal"));
    ASSERT_NE(channels, nullptr);
    ASSERT_EQ(channels->count(), 2);
    // Setting the check state as a click would does not wait for loading, so channelsShown changes
    // at once; the following wait lets the table and plot catch up.
    channels->item(0)->setCheckState(Qt::Checked); // E3 too, as a click on its box
    EXPECT_EQ(history->channelsShown(), (QStringList{"E3", "E4"}));
    ASSERT_TRUE(waitFor([&] { return !history->loading(); }));

    auto *table = history->findChild<QTableWidget *>(QStringLiteral("verlTabelle"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 3);
    // Four columns: date, E3, E4 and a last column, which the unit test further down reads as the
    // unit.
    ASSERT_EQ(table->columnCount(), 4);
    // Rows are oldest first: 2023, 2024, 2025, each level being the tenths from the days table
    // divided by ten.
    const QString expected[3][3] = {{"01.02.2023", "60", "78"}, {"10.10.2024", "59", "72"}, {"15.06.2025", "65", "70"}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(table->item(r, c)->text(), expected[r][c]) << r << "," << c;
        }
    }
    // PAL at the outlet: 60 to 77 dBµV; 59 and 78 lie outside.
    EXPECT_EQ(table->item(1, 1)->toolTip(), QStringLiteral("zu niedrig"));
    // Row 0 column 2 is E4's 78 on 01.02.2023, above the top of 77; row 1 column 1 is E3's 59,
    // below 60.
    EXPECT_EQ(table->item(0, 2)->toolTip(), QStringLiteral("zu hoch"));
    // E3's 60 on 01.02.2023 lies exactly on the lower limit and gets no tooltip, so the limits
    // count as inside.
    EXPECT_TRUE(table->item(0, 1)->toolTip().isEmpty());
    auto *plot = history->findChild<HistoryPlot *>(QStringLiteral("verlPlot"));
    ASSERT_NE(plot, nullptr);
    // One line for each ticked channel, E3 and E4.
    EXPECT_EQ(plot->lineCount(), 2);
    EXPECT_EQ(plot->bandCount(), 2);
    const auto [first, last] = plot->dateRange();
    // The range starts strictly before the first measuring day and ends strictly after the last,
    // so no point lies on the plot's edge.
    EXPECT_LT(first, QDateTime(QDate(2023, 2, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    EXPECT_GT(last, QDateTime(QDate(2025, 6, 15), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    // The axis writes the measuring years.
    const QStringList ticks = plot->dateTicks();
    ASSERT_FALSE(ticks.isEmpty());
    for (const QString &tick : ticks) {
        // Every tick must read as dd.MM.yyyy and fall inside 2023 to 2025, the years that were
        // measured.
        const QDate day = QDate::fromString(tick, QStringLiteral("dd.MM.yyyy"));
        EXPECT_TRUE(day.isValid() && day.year() >= 2023 && day.year() <= 2025) << tick.toStdString();
    }
    EXPECT_EQ(history->findChild<QLabel *>(QStringLiteral("verlLabelGrenzwerte"))->text(),
              QStringLiteral("Grenzwerte: EN 60728-1 Anschlussdose"));

    // The picture as the other windows save it.
    prompter.chooseFile(folder.file(QStringLiteral("Messdaten/verlauf.bmp")), 1);
    QTest::mouseClick(history->findChild<QToolButton *>(QStringLiteral("verlBtnBild")), Qt::LeftButton);
    const QImage saved(folder.file(QStringLiteral("Messdaten/verlauf.bmp")));
    EXPECT_FALSE(saved.isNull());
    // A width over 300 pixels rules out an empty or placeholder image.
    EXPECT_GT(saved.width(), 300);
}

TEST_F(Messarchiv, AddAFolderTreeWithProgressAndCancel)
{
    // 1000 files spread over ten subfolders (i % 10), enough that the run is still going when the
    // first progress signal arrives.
    constexpr int kFiles = 1000;
    for (int i = 0; i < kFiles; ++i) {
        measFile(QStringLiteral("Viele/%1/p%2.mwd").arg(i % 10).arg(i),
                 point(QStringLiteral("Punkt %1").arg(i).toUtf8().constData(), "Musterstadt", "01.02.2024"),
                 levels(60));
    }
    // Thirty 'x' bytes make an unreadable measurement file; it is counted as found but not added,
    // which makes 1001 found against 1000 rows.
    folder.write(QStringLiteral("Messdaten/Viele/kaputt.mwd"), QByteArray(30, 'x'));
    openPage();
    // Nothing has been added to the archive yet, so the list starts empty.
    ASSERT_EQ(list()->rowCount(), 0);

    prompter.chooseFolderAnswer(folder.file(QStringLiteral("Messdaten/Viele")));
    int progressSeen = 0;
    bool cancelled = false;
    // The archive is looked at first, then the run starts. Running: the bar
    // shows, a second run cannot start, the rest of the program answers;
    // "Abbrechen" stops it after the file being added.
    QObject::connect(page, &TPageMessarchiv::folderProgress, page, [&] {
        ++progressSeen;
        if (cancelled) {
            return;
        }
        cancelled = true;
        EXPECT_TRUE(find<QProgressBar>("maProgress")->isVisible());
        // While running, the folder button and the search field are disabled; enabled again
        // afterwards, as checked below.
        EXPECT_FALSE(button("maBtnOrdner")->isEnabled()) << "one run at a time";
        EXPECT_FALSE(find<QLineEdit>("maSuchePunkt")->isEnabled());
        QTest::mouseClick(button("maBtnAbbrechen"), Qt::LeftButton);
        EXPECT_EQ(find<QLabel>("maLabelProgress")->text(), QStringLiteral("Wird abgebrochen ..."));
    });
    QTest::mouseClick(button("maBtnOrdner"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return cancelled; }));
    // Up to 60 seconds, because the run stops only after the file being added.
    ASSERT_TRUE(waitFor([&] { return !page->folderRunning(); }, 60000));
    EXPECT_TRUE(page->lastReport().startsWith(QStringLiteral("Abgebrochen. "))) << page->lastReport().toStdString();
    // The report that is stored is also the last thing told to the user.
    EXPECT_EQ(prompter.lastText(), page->lastReport());
    ASSERT_TRUE(settled());
    // How many files were added before the cancel is not fixed; the second run's report is checked
    // against this number.
    const int stopped = list()->rowCount();
    EXPECT_LT(stopped, kFiles);
    EXPECT_FALSE(find<QProgressBar>("maProgress")->isVisible());
    EXPECT_TRUE(button("maBtnOrdner")->isEnabled());

    prompter.chooseFolderAnswer(folder.file(QStringLiteral("Messdaten/Viele")));
    QTest::mouseClick(button("maBtnOrdner"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->folderRunning(); }));
    ASSERT_TRUE(waitFor([&] { return !page->folderRunning(); }, 60000));
    // With, say, 120 added before the cancel: "1001 Messwertdatei(en) gefunden, 880 neu
    // aufgenommen, 120 schon im Messarchiv.", where the broken file is counted only as found.
    EXPECT_TRUE(page->lastReport().startsWith(QStringLiteral("%1 Messwertdatei(en) gefunden, %2 neu aufgenommen, %3 schon im Messarchiv.")
                                                  .arg(kFiles + 1)
                                                  .arg(kFiles - stopped)
                                                  .arg(stopped)))
        << page->lastReport().toStdString();
    EXPECT_TRUE(page->lastReport().contains(QStringLiteral("kaputt.mwd"))) << "unreadable files are listed";
    EXPECT_GT(progressSeen, 0);
    EXPECT_EQ(find<QLabel>("maLabelProgress")->text(), QStringLiteral("Fertig"));
    EXPECT_EQ(prompter.lastText(), page->lastReport());
    // The list ends with all 1000 readable files and without kaputt.mwd.
    ASSERT_TRUE(waitFor([&] { return list()->rowCount() == kFiles; }));
}

// The export's target folder is chosen in the program's real folder choice:
// a new folder's name typed, its creation confirmed.
TEST_F(Messarchiv, ExportIntoAFolderChosenInTheRealFolderDialog)
{
    const QString a = measFile(QStringLiteral("Nord/a.mwd"), point("Rathaus", "Musterstadt", "01.02.2023"), levels(58));
    const QString b = measFile(QStringLiteral("Nord/b.mwd"), point("Schule", "Neustadt", "10.10.2023"), levels(61));
    addToArchive({a, b});
    openPage();
    ASSERT_EQ(list()->rowCount(), 2);
    selectRows({0, 1});

    // The real dialogs replace the scripted prompter only while `installed` is in scope, which is
    // this whole test.
    QtPrompter real(frame.get());
    const Prompter::Scoped installed(&real);
    QString question, done;
    RealDialogs::Person person;
    // The steps run in order: type the name of a new folder in the folder dialog, answer "Ja" to
    // creating it, then "OK" to the closing message.
    person.then(RealDialogs::chooseFolderNamed(QStringLiteral("Export")))
        .then(RealDialogs::answerMessage(&question, QStringLiteral("Ja")))
        .then(RealDialogs::answerMessage(&done, QStringLiteral("OK")));
    QTest::mouseClick(button("maBtnExport"), Qt::LeftButton);
    // The files are written in the background; the end is said when they are.
    ASSERT_TRUE(waitFor([&] { return person.stepsLeft() == 0; }, 20000));
    const QString target = folder.file(QStringLiteral("Messdaten/Export"));
    EXPECT_EQ(question, Prompter::CreateFolderQuestion(target)) << question.toStdString();
    EXPECT_EQ(done, QStringLiteral("2 Messwertdatei(en) wurden in den Ordner %1 exportiert.").arg(target));
    const QStringList written = QDir(target).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(written.size(), 2) << written.join(',').toStdString();
    QList<QByteArray> bytes{bytesOf(target + QLatin1Char('/') + written[0]), bytesOf(target + QLatin1Char('/') + written[1])};
    // Only the content is checked, in either order, since the exported names are not fixed by this
    // test.
    EXPECT_TRUE(bytes.contains(bytesOf(a)) && bytes.contains(bytesOf(b)));
}

// An archive that cannot be reached: the page says so and the program goes
// on; a damaged file is offered to be rebuilt from the folders.
TEST_F(Messarchiv, UnreachableAndDamagedArchive)
{
    IniSettings ini;
    // The unreachable server is written to the settings before the window exists, so the window
    // reads it when it is created.
    serverNobodyRuns().write(ini);
    openPage();
    EXPECT_EQ(find<QLabel>("maLabelStatus")->text(), QStringLiteral("Archiv nicht erreichbar"));
    // Only the text before " (Meldung" is compared; what follows is the database's own message.
    EXPECT_EQ(find<QLabel>("maLabelFehler")->text().section(QStringLiteral(" (Meldung"), 0, 0),
              QStringLiteral("Das Messarchiv postgresql://lvx@127.0.0.1:1/archiv ist nicht erreichbar: Der Server nimmt "
                             "keine Verbindung an."));
    EXPECT_EQ(find<QLabel>("maLabelArchiv")->text(), QStringLiteral("Messarchiv: lvx@127.0.0.1:1/archiv"));
    // With no archive the graph button stays disabled.
    EXPECT_FALSE(button("maBtnGraph")->isEnabled());
    // The program still changes pages while the archive cannot be reached.
    MainWindow::menu(*frame, "FrequenzEinteilung1");
    EXPECT_EQ(MainWindow::pageControl(*frame)->currentWidget()->objectName(), QStringLiteral("tbFreqEinteilung"));
    // The window is closed so the next openPage builds a new one that reads the local settings
    // written below.
    frame.reset();

    ArchiveSettings local;
    local.write(ini);
    measFile(QStringLiteral("Alt/a.mwd"), point("Rathaus", "Musterstadt", "01.02.2023"), levels(58));
    // 8192 'z' bytes where the SQLite file belongs make a file that cannot be opened as a
    // database, which triggers the offer to rebuild.
    folder.write(QStringLiteral("Messdaten/Messarchiv.sqlite"), QByteArray(8192, 'z'));
    // "Yes" to the rebuild, which then runs as a folder run over Messdaten and picks up Alt/a.mwd.
    prompter.answer(Prompter::Yes);
    openPage();
    ASSERT_TRUE(waitFor([&] { return !prompter.texts().isEmpty(); }));
    EXPECT_TRUE(prompter.texts().first().startsWith(
        QStringLiteral("Das Messarchiv %1 ist beschädigt.").arg(folder.file(QStringLiteral("Messdaten/Messarchiv.sqlite")))))
        << prompter.texts().first().toStdString();
    ASSERT_TRUE(waitFor([&] { return !page->folderRunning(); }, 60000));
    EXPECT_TRUE(page->lastReport().startsWith(QStringLiteral("Das Messarchiv wurde neu aufgebaut."))) << page->lastReport().toStdString();
    EXPECT_EQ(prompter.lastText(), page->lastReport());
    // The rebuilt archive holds the one file written under Alt.
    ASSERT_TRUE(waitFor([&] { return list()->rowCount() == 1; }));
}

// "Auf der Festplatte speichern" adds what it stored; with the archive away
// the files are stored all the same, wait on the list, the user is told
// once, and the page adds them when it opens with the archive back.
TEST_F(Messarchiv, DownloadAddsWhatItStoredAndWaitsWhenTheArchiveIsAway)
{
    QTemporaryDir cardDir;
    TestCard card(cardDir.path() + QLatin1Char('/'));
    card.writePoint(1, TestCard::header(QStringLiteral("Punkt 1")));
    card.writePoint(2, TestCard::header(QStringLiteral("Punkt 2")));
    card.writePoint(3, TestCard::header(QStringLiteral("Punkt 3")));
    card.writeOrder(3);
    // For the duration of the test, C: is a fixed drive at the root and M: is the test card's
    // folder as a removable drive named MMC.
    const TLW::ScopedDriveTable drives({{QLatin1Char('C'), QStringLiteral("/"), QString(), TLW::TypeFixed},
                                        {QLatin1Char('M'), card.root(), QStringLiteral("MMC"), TLW::TypeRemovable}});
    frame = MainWindow::create();
    frame->show();
    MainWindow::menu(*frame, "EledigteAuftrgevonMMCherunterladen1");
    QWidget *download = MainWindow::page(*frame, QStringLiteral("tbReloadGM"));
    auto *combo = download->findChild<DriveCombo *>(QStringLiteral("samwDriveCombo"));
    const int m = combo->findText(QStringLiteral("M:"), Qt::MatchStartsWith);
    ASSERT_GE(m, 0);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
    // choice would.
    combo->setCurrentIndex(m);
    emit combo->activated(m);
    auto *files = download->findChild<CheckListBox *>(QStringLiteral("samwStartDateiBox"));
    ASSERT_EQ(files->count(), 3);
    download->findChild<QCheckBox *>(QStringLiteral("samwCBdateiNameItem0"))->setChecked(true);
    // Unchecks every file, checks the one row, scripts the folder answer and clicks save; each
    // call stores exactly one point.
    const auto store = [&](int row, const QString &into) {
        files->setAllChecked(false);
        files->item(row)->setCheckState(Qt::Checked);
        prompter.chooseFolderAnswer(into);
        download->findChild<QPushButton *>(QStringLiteral("samwBtnSpeichern"))->click();
    };

    const QString day1 = folder.file(QStringLiteral("Messdaten/Tag1"));
    QDir().mkpath(day1);
    store(0, day1);
    // Each stored file is named after its point, here "Punkt 1.mwd".
    EXPECT_TRUE(QFileInfo::exists(day1 + QStringLiteral("/Punkt 1.mwd")));
    // Added in the background: the download's own message comes first.
    EXPECT_EQ(prompter.lastText(), CardDownload::kStored);
    // No archive page has been opened yet, so page is null and settled waits on the service alone.
    ASSERT_TRUE(settled());
    EXPECT_EQ(archiveCount(), 1);
    // A successful add tells the user nothing more.
    EXPECT_EQ(prompter.lastText(), CardDownload::kStored) << "nothing to tell";

    // The archive goes away (a server nobody runs).
    IniSettings ini;
    serverNobodyRuns().write(ini);
    // The service learns of the changed settings only when told, so the next stores meet the
    // unreachable server.
    ArchiveService::of(MainWindow::services(*frame)).settingsChanged();
    prompter.clear();
    store(1, day1);
    ASSERT_TRUE(settled());
    store(2, day1);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(QFileInfo::exists(day1 + QStringLiteral("/Punkt 2.mwd")));
    EXPECT_TRUE(QFileInfo::exists(day1 + QStringLiteral("/Punkt 3.mwd")));
    int told = 0;
    for (const QString &t : prompter.texts()) {
        // Two stores fail to reach the archive, yet the user is told only once; the prompter
        // collects both runs' texts.
        told += t.startsWith(QStringLiteral("Die Messwertdateien wurden gespeichert, konnten aber nicht ins Messarchiv aufgenommen werden:"));
    }
    EXPECT_EQ(told, 1) << prompter.texts().join('\n').toStdString();
    // Both stored files wait in the pending list, one entry each.
    EXPECT_EQ(PendingArchive().entries().size(), 2);

    // Back: opening the page adds what waited.
    ArchiveSettings{}.write(ini);
    ArchiveService::of(MainWindow::services(*frame)).settingsChanged();
    // Opening the page with the archive back adds the two waiting files to the one already there,
    // making three rows.
    MainWindow::menu(*frame, "Messarchiv1");
    page = qobject_cast<TPageMessarchiv *>(MainWindow::page(*frame, QStringLiteral("tbMessarchiv")));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(PendingArchive().entries().isEmpty());
    ASSERT_TRUE(waitFor([&] { return list()->rowCount() == 3; }));
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("2 Messwertdatei(en), die auf das Messarchiv gewartet haben, wurden aufgenommen."));

    // Switched off in the settings page: stored, not added.
    MainWindow::menu(*frame, "EinstellungenArchiv1");
    QWidget *settings = MainWindow::page(*frame, QStringLiteral("tbEinstellungenArchiv"));
    auto *addNew = settings->findChild<QCheckBox *>(QStringLiteral("eaCbAufnehmen"));
    ASSERT_TRUE(addNew->isChecked());
    // The box is switched off and saved, so files stored from now on are not added.
    addNew->setChecked(false);
    settings->findChild<QPushButton *>(QStringLiteral("eaBtnSpeichern"))->click();
    MainWindow::menu(*frame, "EledigteAuftrgevonMMCherunterladen1");
    const QString day2 = folder.file(QStringLiteral("Messdaten/Tag2"));
    QDir().mkpath(day2);
    // Point 1 gets new bytes, so it would be a new measurement for the archive; the unchanged
    // count afterwards then comes from the switch and not from a duplicate being refused.
    card.writePoint(1, TestCard::header(QStringLiteral("Punkt 1"), 0x80, 5)); // new bytes
    store(0, day2);
    ASSERT_TRUE(settled());
    EXPECT_EQ(prompter.lastText(), CardDownload::kStored);
    // The file is still stored, only not added or queued.
    EXPECT_EQ(QDir(day2).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(archiveCount(), 3) << "nothing added";
    EXPECT_TRUE(PendingArchive().entries().isEmpty()) << "nothing queued";
}

// A team's server: the settings page points the program at a PostgreSQL
// database, the page finds what another PC added there.
TEST_F(Messarchiv, SearchOnAPostgreSqlServerChosenInTheSettingsPage)
{
    LVX_SHARED_PG_SERVER(server);
    QString why;
    // A fresh database on the shared server; a failure explains itself in `why`.
    const auto where = server->createDatabase(QStringLiteral("gui_archiv"), &why);
    ASSERT_TRUE(where) << why.toStdString();
    {
        auto archive = MeasArchive::open(*where);
        ASSERT_TRUE(archive) << archive.failure().text.toStdString();
        ASSERT_TRUE((*archive)->addFile(
            measFile(QStringLiteral("Team/t.mwd"), point("Kirche", "Dorf", "05.05.2025"), levels(66))));
    }
    frame = MainWindow::create();
    frame->show();
    MainWindow::menu(*frame, "EinstellungenArchiv1");
    QWidget *settings = MainWindow::page(*frame, QStringLiteral("tbEinstellungenArchiv"));
    settings->findChild<QRadioButton *>(QStringLiteral("eaRbPostgres"))->click();
    // The settings page is filled from the created location, so host, port, database and user
    // match the server.
    const std::pair<const char *, QString> fields[] = {{"eaEditServer", where->host},
                                                        {"eaEditPort", QString::number(where->port)},
                                                        {"eaEditDatenbank", where->database},
                                                        {"eaEditBenutzer", where->user}};
    for (const auto &[name, text] : fields) {
        auto *edit = settings->findChild<QLineEdit *>(QLatin1String(name));
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // "Verbindung prüfen" only checks what is typed; "Speichern" takes it.
    auto *status = settings->findChild<QLabel *>(QStringLiteral("eaLabelStatus"));
    settings->findChild<QPushButton *>(QStringLiteral("eaBtnPruefen"))->click();
    ASSERT_TRUE(waitFor([&] { return status->text().startsWith(QStringLiteral("Verbunden")); }, 20000))
        << status->text().toStdString();
    // The check counts the one file that was already added.
    EXPECT_EQ(status->text(), QStringLiteral("Verbunden mit %1: 1 Messungen im Messarchiv.").arg(where->describe()));
    EXPECT_FALSE(ArchiveSettings::read(IniSettings()).postgres) << "checking saves nothing";
    settings->findChild<QPushButton *>(QStringLiteral("eaBtnSpeichern"))->click();
    // Saving stores exactly the location that was typed; it resolves to the same description as
    // the server's.
    EXPECT_EQ(ArchiveSettings::read(IniSettings()).location(folder.path()).describe(), where->describe());

    MainWindow::menu(*frame, "Messarchiv1");
    page = qobject_cast<TPageMessarchiv *>(MainWindow::page(*frame, QStringLiteral("tbMessarchiv")));
    ASSERT_TRUE(settled());
    ASSERT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(list()->item(0, ArchiveBrowser::ColPoint)->text(), QStringLiteral("Kirche"));
    // The label shows user, host and port, which shows the page now uses the server rather than
    // the local file.
    EXPECT_EQ(find<QLabel>("maLabelArchiv")->text(),
              QStringLiteral("Messarchiv: lvx@127.0.0.1:%1/gui_archiv").arg(where->port));
    selectRows({0});
    QTest::mouseClick(button("maBtnTabelle"), Qt::LeftButton);
    // The table button opens a window, which hides the pages.
    ASSERT_TRUE(waitFor([&] { return !MainWindow::pagesVisible(*frame); }));
}

// For scripts/screens: the page with a searched archive, and the history of
// one point on two channels.
TEST(ArchiveShots, PageAndHistory)
{
    // Without the variable the test is skipped, so ordinary runs write no pictures.
    const QString out = qEnvironmentVariable("LVX_SHOT_DIR");
    if (out.isEmpty()) {
        GTEST_SKIP() << "pictures only for scripts/screens (LVX_SHOT_DIR)";
    }
    // Not a fixture test: it sets up its own folder, plan, limit file and prompter the same way
    // SetUp does.
    TestFolder folder;
    folder.installDefaultPlan();
    QDir().mkpath(folder.file(QStringLiteral("Grenzwerte")));
    QFile::copy(QStringLiteral(LVX_SOURCE_DIR "/data/Grenzwerte/EN 60728-1 Anschlussdose.grw"),
                folder.file(QStringLiteral("Grenzwerte/EN 60728-1 Anschlussdose.grw")));
    ScriptedPrompter prompter;
    auto archive = MeasArchive::open(ArchiveLocation::standard());
    ASSERT_TRUE(archive);
    const struct
    {
        const char *name, *street, *house, *town, *first, *last;
    } points[] = {{"Hausanschluss", "Hauptstraße", "12", "München", "Eva", "Schmidt"},
                  {"Wohnung Meier", "Lindenweg", "3", "München", "Eva", "Schmidt"},
                  {"Keller Schule", "Schulstraße", "1", "Freising", "Jan", "Berger"},
                  {"Dachboden", "Am Markt", "7", "Dachau", "Jan", "Berger"}};
    const char *dates[] = {"14.03.2022", "02.05.2023", "21.09.2023", "08.04.2024", "30.10.2025"};
    int n = 0;
    for (const auto &p : points) {
        // The first point gets all five dates (step 1) and each other point three (dates 0, 2 and
        // 4), which makes 5 + 3 + 3 + 3 = 14 files.
        for (int d = 0; d < 5; d += (&p == &points[0] ? 1 : 2)) {
            Head h;
            h.name = QString::fromUtf8(p.name);
            h.street = QString::fromUtf8(p.street);
            h.houseNo = QLatin1String(p.house);
            h.town = QString::fromUtf8(p.town);
            h.postCode = QStringLiteral("80331");
            h.firstName = QLatin1String(p.first);
            h.lastName = QLatin1String(p.last);
            h.date = QLatin1String(dates[d]);
            h.plan = QStringLiteral("LVXRS232_Kanaele.dat");
            // The E3 level climbs by 2.3 per date and then drops at the last one: at d = 4 it is
            // 9.2 - 6 = 3.2, so E3 reads 66.2.
            const double drift = d * 2.3 - (d == 4 ? 6 : 0);
            const QString path = folder.file(QStringLiteral("Messdaten/Archiv/%1.mwd").arg(++n));
            QDir().mkpath(folder.file(QStringLiteral("Messdaten/Archiv")));
            write(path, h, {{55.25, 63 + drift, 0, 2}, {62.25, 66 - drift, 0, 3}, {97.80, double(58 + d), 0, 4}});
            ASSERT_TRUE((*archive)->addFile(path));
        }
    }
    // The test's own archive object is released before the window opens its own.
    archive->reset();

    const std::unique_ptr<QMainWindow> frame = MainWindow::create();
    frame->resize(1200, 860);
    frame->show();
    MainWindow::menu(*frame, "Messarchiv1");
    auto *page = MainWindow::page(*frame, QStringLiteral("tbMessarchiv"));
    QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("maSucheOrt")), QStringLiteral("nchen"));
    auto *list = page->findChild<QTableWidget *>(QStringLiteral("maListe"));
    // The town search "nchen" matches both München points: five files plus three makes eight rows.
    ASSERT_TRUE(waitFor([&] { return list->rowCount() == 8; }));
    ASSERT_TRUE(waitFor([&] { return !qobject_cast<TPageMessarchiv *>(page)->waiting(); }));
    list->selectRow(1); // the point measured on five dates
    // A short wait so the selection is painted before the grab.
    QTest::qWait(50);
    EXPECT_TRUE(frame->grab().save(out + QStringLiteral("/messarchiv.png")));

    page->findChild<QPushButton *>(QStringLiteral("maBtnVerlauf"))->click();
    // The history window just opened is the active subwindow.
    QMdiSubWindow *sub = MainWindow::mdiArea(*frame)->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    auto *history = qobject_cast<TFormVerlauf *>(sub->widget());
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(waitFor([&] { return !history->loading(); }));
    auto *channels = history->findChild<CheckListBox *>(QStringLiteral("verlListKanal"));
    // Ticks at most two channels, as many as the list has if it has fewer.
    for (int i = 0; i < channels->count() && i < 2; ++i) {
        channels->item(i)->setCheckState(Qt::Checked);
    }
    ASSERT_TRUE(waitFor([&] { return !history->loading(); }));
    sub->showMaximized();
    QTest::qWait(100);
    EXPECT_TRUE(frame->grab().save(out + QStringLiteral("/verlauf.png")));
}

// The settings page refuses a server it cannot name and writes what it
// takes to the settings file, never a password.
TEST_F(Messarchiv, SettingsPageRefusesAnIncompleteServer)
{
    frame = MainWindow::create();
    frame->show();
    MainWindow::menu(*frame, "EinstellungenArchiv1");
    QWidget *settings = MainWindow::page(*frame, QStringLiteral("tbEinstellungenArchiv"));
    const auto edit = [&](const char *name) { return settings->findChild<QLineEdit *>(QLatin1String(name)); };
    // SQLite is the default choice, and the server fields stay disabled until PostgreSQL is
    // chosen.
    EXPECT_TRUE(settings->findChild<QRadioButton *>(QStringLiteral("eaRbSqlite"))->isChecked());
    EXPECT_FALSE(edit("eaEditServer")->isEnabled());
    settings->findChild<QRadioButton *>(QStringLiteral("eaRbPostgres"))->click();
    EXPECT_TRUE(edit("eaEditServer")->isEnabled());
    EXPECT_FALSE(edit("eaEditDatei")->isEnabled());
    QPushButton *save = settings->findChild<QPushButton *>(QStringLiteral("eaBtnSpeichern"));

    const struct
    {
        const char *server, *port, *database, *user;
        const char *said; // nullptr: saved
    } rows[] = {
        {"", "5432", "messarchiv", "technik", "Bitte geben Sie den Server des Messarchivs an."},
        {"db", "5432", "", "technik", "Bitte geben Sie die Datenbank des Messarchivs an."},
        {"db", "5432", "messarchiv", " ", "Bitte geben Sie den Benutzer des Messarchivs an."},
        {"db", "54x", "messarchiv", "technik", "Der Port \"54x\" ist keine Zahl von 1 bis 65535."},
        {"db", "70000", "messarchiv", "technik", "Der Port \"70000\" ist keine Zahl von 1 bis 65535."},
        {"db.firma.local", "5433", "messarchiv", "technik", nullptr},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.said ? r.said : "saved");
        const std::pair<const char *, const char *> typed[] = {
            {"eaEditServer", r.server}, {"eaEditPort", r.port}, {"eaEditDatenbank", r.database}, {"eaEditBenutzer", r.user}};
        for (const auto &[name, text] : typed) {
            edit(name)->clear();
            QTest::keyClicks(edit(name), QLatin1String(text));
        }
        prompter.clear();
        QTest::mouseClick(save, Qt::LeftButton);
        if (r.said) {
            EXPECT_EQ(prompter.lastText(), QString::fromUtf8(r.said));
            // A refused row leaves the stored choice on SQLite.
            EXPECT_FALSE(ArchiveSettings::read(IniSettings()).postgres) << "nothing saved";
        } else {
            EXPECT_TRUE(prompter.texts().isEmpty());
        }
    }
    const ArchiveSettings saved = ArchiveSettings::read(IniSettings());
    EXPECT_EQ(saved.location(folder.path()).describe(), QStringLiteral("postgresql://technik@db.firma.local:5433/messarchiv"));
    EXPECT_TRUE(saved.addNew);
    // Case-insensitive, so neither "Passwort" nor "password" appears in the settings file.
    EXPECT_FALSE(folder.read(QStringLiteral("lvxPCRS232.ini")).toLower().contains("passw"));
}

// A server that wants a password: it is asked in the program's password
// dialog when connecting, a wrong one leaves the page saying so, and it is
// never written to the settings.
TEST_F(Messarchiv, AServerPasswordIsAskedInTheDialogAndNeverSaved)
{
    LVX_SHARED_PG_SERVER(server);
    QString why;
    const auto where = server->createPasswordDatabase(QStringLiteral("pw_archiv"), QStringLiteral("technik"),
                                                      QStringLiteral("geheim"), &why);
    ASSERT_TRUE(where) << why.toStdString();
    {
        ArchiveLocation with = *where;
        // Only this local copy of the location carries the password, for adding the file directly;
        // the settings written below have none.
        with.password = QStringLiteral("geheim");
        auto archive = MeasArchive::open(with);
        ASSERT_TRUE(archive) << archive.failure().text.toStdString();
        ASSERT_TRUE((*archive)->addFile(measFile(QStringLiteral("T/k.mwd"), point("Kirche", "Dorf", "05.05.2025"), levels(66))));
    }
    ArchiveSettings s;
    s.postgres = true;
    s.host = where->host;
    s.port = where->port;
    s.database = where->database;
    s.user = where->user;
    IniSettings ini;
    s.write(ini);

    const auto typePassword = [](const QString &password) {
        // Each step checks the dialog's title and its masked field, types the password and clicks
        // "Verbinden"; a failed ASSERT leaves only this step.
        return [password](QWidget *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Passwort für das Messarchiv"));
            QLineEdit *field = RealDialogs::fieldLabelled(dialog, QStringLiteral("Passwort:"));
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->echoMode(), QLineEdit::Password);
            RealDialogs::typeInto(field, password);
            ASSERT_TRUE(RealDialogs::clickButton(dialog, QStringLiteral("Verbinden")));
        };
    };
    RealDialogs::Person person;
    // The first connect gets the wrong password and a later one gets the right one; each dialog
    // uses up one step.
    person.then(typePassword(QStringLiteral("falsch"))).then(typePassword(QStringLiteral("geheim")));
    openPage();
    EXPECT_EQ(find<QLabel>("maLabelStatus")->text(), QStringLiteral("Passwort abgelehnt"));
    const QString said = find<QLabel>("maLabelFehler")->text();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Der Server des Messarchivs %1 hat das Passwort abgelehnt. (Meldung der "
                                               "Datenbank: ")
                                    .arg(where->describe())))
        << said.toStdString();
    // The server's own message is quoted in the page's error text.
    EXPECT_TRUE(said.contains(QStringLiteral("password authentication failed"))) << said.toStdString();
    EXPECT_EQ(person.stepsLeft(), 1);
    QTest::keyClicks(find<QLineEdit>("maSuchePunkt"), QStringLiteral("K"));
    // Waits long enough for the delayed search to run, which must not open the dialog again.
    QTest::qWait(400); // the search after typing
    ASSERT_TRUE(settled());
    EXPECT_EQ(person.stepsLeft(), 1) << "a wrong password is not asked again by itself";
    find<QLineEdit>("maSuchePunkt")->clear();
    // Only the explicit connect button asks for the password again, and this time the right one is
    // typed.
    QTest::mouseClick(button("maBtnVerbinden"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return person.stepsLeft() == 0; }, 20000));
    ASSERT_TRUE(settled());
    ASSERT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(list()->item(0, ArchiveBrowser::ColPoint)->text(), QStringLiteral("Kirche"));
    // The typed password never reaches the settings file.
    EXPECT_FALSE(folder.read(QStringLiteral("lvxPCRS232.ini")).contains("geheim"));
}

// A point with an order not measured yet and a file of field strengths: the
// list marks the order, "nur gemessene" leaves it out; the history shows one
// kind of level at a time, chosen above its channels.
TEST_F(Messarchiv, UnmeasuredOrdersAreMarkedAndHistoriesKeepTheirUnit)
{
    Head field = point("Turm", "Musterstadt", "01.04.2024");
    // This header turns "feld.mwd" into the file the history below treats as field strengths,
    // shown in dbµV/m.
    field.stored = field.ordered = 2;
    const QString ordered = measFile("bestellt.mwd", point("Turm", "Musterstadt", "01.05.2024"), levels(0));
    {
        QFile f(ordered);
        // A zero byte at the status offset marks this file's order as not measured; it is the
        // newest file (01.05.2024), so it is row 0 in the list.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(TMeasHeader::OffStatus) && f.write(QByteArray(1, '\0')) == 1);
    }
    addToArchive({measFile("pegel.mwd", point("Turm", "Musterstadt", "01.03.2024"), levels(63)),
                  measFile("feld.mwd", field, levels(71)), ordered});
    openPage();
    ASSERT_TRUE(waitFor([&] { return list()->rowCount() == 3; }));
    // The value count comes first, followed by the mark for the unmeasured order.
    EXPECT_EQ(list()->item(0, ArchiveBrowser::ColValues)->text(), QStringLiteral("2, nicht gemessen"));
    QCheckBox *measuredOnly = find<QCheckBox>("maSucheNurGemessene");
    ASSERT_TRUE(measuredOnly->isVisible());
    // On its box, as a user clicks it.
    QTest::mouseClick(measuredOnly, Qt::LeftButton, {}, QPoint(6, measuredOnly->height() / 2));
    ASSERT_TRUE(measuredOnly->isChecked());
    ASSERT_TRUE(waitFor([&] { return list()->rowCount() == 2; })) << list()->rowCount();
    // With the unmeasured order left out, the field-strength file (01.04.2024) comes before the
    // level file (01.03.2024).
    EXPECT_EQ(column(ArchiveBrowser::ColDate), (QStringList{"01.04.2024", "01.03.2024"}));

    selectRows({0});
    QTest::mouseClick(button("maBtnVerlauf"), Qt::LeftButton);
    ASSERT_EQ(windows<TFormVerlauf>().size(), 1);
    TFormVerlauf *history = windows<TFormVerlauf>().first();
    ASSERT_TRUE(waitFor([&] { return !history->loading(); }));
    auto *table = history->findChild<QTableWidget *>(QStringLiteral("verlTabelle"));
    auto *unit = history->findChild<QComboBox *>(QStringLiteral("verlCbEinheit"));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(unit, nullptr);
    // The newest measured file's kind: field strengths, the outlet level left out and named.
    EXPECT_EQ(unit->currentIndex(), 1);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, table->columnCount() - 1)->text(), QStringLiteral("dbµV/m"));
    EXPECT_TRUE(history->findChild<QLabel *>(QStringLiteral("verlLabelGrenzwerte"))
                    ->text()
                    .contains(QStringLiteral("1 Messung in dbµV (eigener Verlauf)")));
    // Chosen as a user does: the combo opened and an item clicked.
    unit->showPopup();
    QAbstractItemView *items = unit->view();
    ASSERT_TRUE(waitFor([&] { return items->isVisible(); }));
    // Item 0 is clicked in the opened popup, which switches the view to levels in dbµV.
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualRect(items->model()->index(0, 0)).center());
    ASSERT_TRUE(waitFor([&] { return !history->loading() && table->rowCount() == 1
                                     && table->item(0, table->columnCount() - 1)->text() == QStringLiteral("dbµV"); }));
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("01.03.2024"));
    // Only the level file remains, with its E3 level of 63.
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("63"));
}
