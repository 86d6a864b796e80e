// The window keeps answering whatever the archive does: a server that takes
// connections and never answers (a local socket the test holds open) while
// the page searches, opens and checks, and at the program's start with
// files waiting for the archive. Also the page with an archive that can
// only be read, a list of more hits than it shows sorted by the archive,
// and the waiting list's end said at the start.
#include "archive/ArchiveService.h"
#include "archive/TPageEinstellungenArchiv.h"
#include "archive/TFormVerlauf.h"
#include "archive/TPageMessarchiv.h"
#include "archive/core/ArchiveSettings.h"
#include "archive/core/MeasArchive.h"
#include "archive/core/PendingArchive.h"
#include "evaluation/Unit_FormGraph.h"
#include "support/ClickAnswer.h"
#include "support/EvalFixtures.h"
#include "support/MainWindow.h"
#include "support/PgServer.h"
#include "support/RealDialogs.h"
#include "support/ScopedUser.h"
#include "support/ScriptedPrompter.h"
#include "support/SilentServer.h"
#include "support/TestFolder.h"
#include "support/WaitFor.h"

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
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace EvalFixtures;

namespace {

// A click answered later than this counts as a frozen window.
constexpr qint64 kAnswerMs = 100;

Head pointOf(const QString &name, const QString &date)
{
    return dated(name, date, QStringLiteral("LVXRS232_Kanaele.dat"));
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

class ArchiveResponse : public ::testing::Test
{
protected:
    void SetUp() override { folder.installDefaultPlan(); }
    void TearDown() override
    {
        // What still waits on a dead server ends when its connection does.
        server.reset();
        frame.reset();
    }

    void useServer(const ArchiveLocation &where)
    {
        ArchiveSettings s;
        s.postgres = true;
        s.host = where.host;
        s.port = where.port;
        s.database = where.database;
        s.user = where.user;
        IniSettings ini;
        s.write(ini);
    }
    void showFrame()
    {
        frame = MainWindow::create();
        frame->resize(1200, 860);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    TPageMessarchiv *openPage()
    {
        MainWindow::menu(*frame, "Messarchiv1");
        return qobject_cast<TPageMessarchiv *>(MainWindow::page(*frame, QStringLiteral("tbMessarchiv")));
    }
    ArchiveService &service() const { return ArchiveService::of(MainWindow::services(*frame)); }
    template <typename W> W *find(QWidget *in, const char *name) const
    {
        W *w = in->findChild<W *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString measFile(const QString &relative, const Head &h)
    {
        const QString path = folder.file(QStringLiteral("Messdaten/") + relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        write(path, h, {{55.25, 60, 0, 2}, {97.80, 58, 0, 4}});
        return path;
    }

    TestFolder folder;
    ScriptedPrompter prompter;
    std::unique_ptr<SilentServer> server;
    std::unique_ptr<QMainWindow> frame;
};

} // namespace

// The team's server goes dead (it keeps the connections and answers no
// more): a search, an opening and the settings page's check wait for it,
// and all the while the window answers clicks at once, shows that it waits
// and lets the waiting be given up.
TEST_F(ArchiveResponse, ADeadServerFreezesNothing)
{
    LVX_SHARED_PG_SERVER(pg);
    QString why;
    const auto db = pg->createDatabase(QStringLiteral("tot"), &why);
    ASSERT_TRUE(db) << why.toStdString();
    {
        auto archive = MeasArchive::open(*db);
        ASSERT_TRUE(archive) << archive.failure().text.toStdString();
        for (const QString &p : {measFile(QStringLiteral("k1.mwd"), pointOf(QStringLiteral("Kirche"), QStringLiteral("05.05.2025"))),
                                 measFile(QStringLiteral("k2.mwd"), pointOf(QStringLiteral("Kirche"), QStringLiteral("06.06.2025")))}) {
            ASSERT_TRUE((*archive)->addFile(p));
        }
    }
    const ArchiveLocation::ScopedConnectTimeout timeout(30); // longer than the test waits
    server = std::make_unique<SilentServer>(db->port);
    ASSERT_TRUE(server->listening());
    ArchiveLocation throughIt = *db;
    throughIt.port = server->port();
    useServer(throughIt);
    showFrame();
    TPageMessarchiv *page = openPage();
    ASSERT_TRUE(waitFor([&] { return !page->waiting(); }, 20000));
    auto *list = find<QTableWidget>(page, "maListe");
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(find<QLabel>(page, "maLabelArchiv")->text(),
              QStringLiteral("Messarchiv: lvx@127.0.0.1:%1/tot").arg(server->port()));

    server->stall();
    auto *busy = find<QProgressBar>(page, "maProgress");
    auto *cancel = find<QPushButton>(page, "maBtnAbbrechen");
    auto *waitingText = find<QLabel>(page, "maLabelProgress");
    auto *probe = find<QPushButton>(page, "maBtnVergleich"); // answers with a message of its own

    // A search as you type waits; the next one typed replaces it.
    QTest::keyClicks(find<QLineEdit>(page, "maSuchePunkt"), QStringLiteral("Ki"));
    ASSERT_TRUE(waitFor([&] { return page->waiting(); }));
    ASSERT_TRUE(waitFor([&] { return busy->isVisible() && cancel->isVisible(); }, 2000)) << "waiting is shown";
    EXPECT_EQ(waitingText->text(), QStringLiteral("Das Messarchiv wird durchsucht ..."));
    RealDialogs::savePicture(frame.get(), QStringLiteral("messarchiv-wartet"));
    list->clearSelection();
    const std::optional<qint64> answered = clickAnswerMs(probe);
    ASSERT_TRUE(answered) << "the window did not answer";
    EXPECT_LT(*answered, kAnswerMs);
    EXPECT_EQ(prompter.lastText(), ArchiveBrowser::chooseTwoText());
    QTest::keyClicks(find<QLineEdit>(page, "maSuchePunkt"), QStringLiteral("r"));
    QTest::qWait(400);
    EXPECT_TRUE(page->waiting());
    int shown = 0;
    QObject::connect(page, &TPageMessarchiv::searched, page, [&] { ++shown; });
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(page->waiting());
    EXPECT_EQ(find<QLabel>(page, "maLabelStatus")->text(), QStringLiteral("Abgebrochen"));
    EXPECT_FALSE(busy->isVisible());
    EXPECT_EQ(list->rowCount(), 2) << "the last list stays";

    // Opening a measurement waits the same way.
    list->selectRow(0);
    QTest::mouseClick(find<QPushButton>(page, "maBtnGraph"), Qt::LeftButton);
    EXPECT_TRUE(page->waiting());
    ASSERT_TRUE(waitFor([&] { return busy->isVisible(); }, 2000));
    EXPECT_EQ(waitingText->text(), QStringLiteral("Die Messung wird aus dem Messarchiv geholt ..."));
    list->clearSelection();
    const std::optional<qint64> whileOpening = clickAnswerMs(probe);
    ASSERT_TRUE(whileOpening);
    EXPECT_LT(*whileOpening, kAnswerMs);
    prompter.clear();
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(page->waiting());

    // A point's history waits in its window, which can give up too.
    list->selectRow(0);
    QTest::mouseClick(find<QPushButton>(page, "maBtnVerlauf"), Qt::LeftButton);
    QMdiSubWindow *sub = MainWindow::mdiArea(*frame)->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    auto *history = qobject_cast<TFormVerlauf *>(sub->widget());
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->loading());
    auto *giveUp = find<QToolButton>(history, "verlBtnAbbrechen");
    ASSERT_TRUE(waitFor([&] { return giveUp->isVisible(); }, 2000));
    const std::optional<qint64> whileLoading = clickAnswerMs(giveUp);
    ASSERT_TRUE(whileLoading);
    EXPECT_LT(*whileLoading, kAnswerMs);
    EXPECT_FALSE(history->loading()) << "given up by the click";
    EXPECT_EQ(find<QLabel>(history, "verlLabelGrenzwerte")->text(), QStringLiteral("Abgebrochen."));
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The settings page checks what is typed against the dead server.
    MainWindow::menu(*frame, "EinstellungenArchiv1");
    auto *settings = qobject_cast<TPageEinstellungenArchiv *>(MainWindow::page(*frame, QStringLiteral("tbEinstellungenArchiv")));
    ASSERT_NE(settings, nullptr);
    const QByteArray iniBefore = folder.read(QStringLiteral("lvxPCRS232.ini"));
    QTest::mouseClick(find<QPushButton>(settings, "eaBtnPruefen"), Qt::LeftButton);
    EXPECT_TRUE(settings->checking());
    auto *status = find<QLabel>(settings, "eaLabelStatus");
    auto *stop = find<QPushButton>(settings, "eaBtnAbbrechen");
    ASSERT_TRUE(waitFor([&] { return stop->isVisible(); }, 2000));
    EXPECT_EQ(status->text(), QStringLiteral("Die Verbindung wird geprüft ..."));
    const std::optional<qint64> whileChecking = clickAnswerMs(find<QRadioButton>(settings, "eaRbPostgres"));
    ASSERT_TRUE(whileChecking);
    EXPECT_LT(*whileChecking, kAnswerMs);
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_FALSE(settings->checking());
    EXPECT_EQ(status->text(), QStringLiteral("Die Prüfung wurde abgebrochen."));
    EXPECT_EQ(folder.read(QStringLiteral("lvxPCRS232.ini")), iniBefore) << "checking saves nothing";

    // The server's end ends the waiting workers; what was given up stays given up.
    server.reset();
    ASSERT_TRUE(waitFor([&] { return service().callsRunning() == 0; }, 20000));
    EXPECT_EQ(shown, 0) << "no given-up search shows its answer";
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_TRUE(MainWindow::mdiArea(*frame)->subWindowList().isEmpty()) << "no given-up opening opens";
}

// The program starts with files waiting for a server that never answers:
// the window is up and answers at once while they are tried in the
// background, and what became of them is said once.
TEST_F(ArchiveResponse, StartWithWaitingFilesShowsTheWindowAtOnce)
{
    const ArchiveLocation::ScopedConnectTimeout timeout(3);
    server = std::make_unique<SilentServer>();
    ASSERT_TRUE(server->listening());
    useServer(ArchiveLocation::postgres(QStringLiteral("127.0.0.1"), server->port(), QStringLiteral("archiv"),
                                        QStringLiteral("lvx")));
    PendingArchive pending;
    for (const QString &p : {measFile(QStringLiteral("a.mwd"), pointOf(QStringLiteral("A"), QStringLiteral("01.02.2024"))),
                             measFile(QStringLiteral("b.mwd"), pointOf(QStringLiteral("B"), QStringLiteral("02.02.2024")))}) {
        ASSERT_TRUE(pending.enqueue(p));
    }
    QElapsedTimer took;
    took.start();
    showFrame();
    EXPECT_LT(took.elapsed(), 2000) << "the start does not wait for the archive";
    ASSERT_TRUE(waitFor([&] { return service().callsRunning() > 0; }));
    ASSERT_TRUE(waitFor([&] { return server->connections() > 0; }));

    // Painted when asked, and a click answered, while the files are tried.
    PaintCounter paints;
    frame->installEventFilter(&paints);
    frame->update();
    QElapsedTimer paint;
    paint.start();
    ASSERT_TRUE(waitFor([&] { return paints.paints > 0; }, 2000));
    EXPECT_LT(paint.elapsed(), kAnswerMs);
    frame->removeEventFilter(&paints);
    MainWindow::menu(*frame, "EinstellungenArchiv1");
    const std::optional<qint64> answered =
        clickAnswerMs(find<QRadioButton>(MainWindow::page(*frame, QStringLiteral("tbEinstellungenArchiv")), "eaRbSqlite"));
    ASSERT_TRUE(answered);
    EXPECT_LT(*answered, kAnswerMs);
    EXPECT_GT(service().callsRunning(), 0) << "still trying";

    // Said once, when the server has had its time.
    ASSERT_TRUE(waitFor([&] { return !prompter.texts().isEmpty(); }, 20000));
    EXPECT_EQ(prompter.texts().size(), 1);
    EXPECT_EQ(prompter.lastText().section(QStringLiteral(" (Meldung"), 0, 0),
              QStringLiteral("2 Messwertdatei(en) warten auf die Aufnahme ins Messarchiv:\nDas Messarchiv "
                             "postgresql://lvx@127.0.0.1:%1/archiv ist nicht erreichbar: Der Server antwortet nicht.")
                  .arg(server->port()));
    EXPECT_EQ(PendingArchive().entries().size(), 2) << "they keep waiting";
}

// The page on an archive file of another user: it says that it only reads,
// finds and opens measurements and exports them; adding a folder is refused
// with the reason before anything is read.
TEST_F(ArchiveResponse, APageOnAnArchiveThatCannotBeWritten)
{
    QStringList files;
    {
        auto archive = MeasArchive::open(ArchiveLocation::standard());
        ASSERT_TRUE(archive);
        for (const auto &[name, date] : {std::pair{"Rathaus", "01.02.2023"}, std::pair{"Schule", "10.10.2023"}}) {
            files << measFile(QStringLiteral("%1.mwd").arg(QLatin1String(name)),
                              pointOf(QLatin1String(name), QLatin1String(date)));
            ASSERT_TRUE((*archive)->addFile(files.last()));
        }
    }
    for (QDir up(QDir::tempPath()); !up.isRoot(); up.cdUp()) {
        if (!(QFileInfo(up.path()).permissions() & QFileDevice::ExeOther)) {
            GTEST_SKIP() << "another user cannot reach " << up.path().toStdString();
        }
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const QString exportTo = folder.file(QStringLiteral("Export"));
    ASSERT_TRUE(QDir().mkpath(exportTo));
    ASSERT_EQ(::chown(QFile::encodeName(exportTo).constData(), ScopedUser::kNobody, ScopedUser::kNobody), 0);
    const QFileInfo archiveFile(folder.file(QStringLiteral("Messdaten/Messarchiv.sqlite")));
    const QDateTime changed = archiveFile.lastModified();
    const ScopedUser asNobody;
    if (!asNobody.active()) {
        GTEST_SKIP() << "a file of another user needs the tests to run as root";
    }

    showFrame();
    TPageMessarchiv *page = openPage();
    ASSERT_TRUE(waitFor([&] { return !page->waiting() && service().callsRunning() == 0; }, 20000));
    auto *list = find<QTableWidget>(page, "maListe");
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(find<QLabel>(page, "maLabelArchiv")->text(),
              QStringLiteral("Messarchiv: %1 (nur lesen)").arg(archiveFile.filePath()));
    RealDialogs::savePicture(frame.get(), QStringLiteral("messarchiv-nur-lesen"));

    list->selectRow(1);
    QTest::mouseClick(find<QPushButton>(page, "maBtnGraph"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !MainWindow::mdiArea(*frame)->subWindowList().isEmpty(); }));
    MainWindow::services(*frame).returnFromPreview(MainWindowServices::WindowKind::Graph);

    list->selectAll();
    prompter.chooseFolderAnswer(exportTo);
    QTest::mouseClick(find<QPushButton>(page, "maBtnExport"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !page->waiting(); }));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("2 Messwertdatei(en) wurden in den Ordner %1 exportiert.").arg(exportTo));
    EXPECT_EQ(QDir(exportTo).entryList(QDir::Files).size(), 2);

    EXPECT_FALSE(find<QPushButton>(page, "maBtnOrdner")->isEnabled()) << "adding needs an archive that can be written";
    prompter.chooseFolderAnswer(folder.file(QStringLiteral("Messdaten")));
    page->maBtnOrdnerClick();
    ASSERT_TRUE(waitFor([&] { return !page->waiting(); }));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Das Messarchiv %1 ist schreibgeschützt: Es kann durchsucht, aber "
                                                  "nicht ergänzt werden.")
                                       .arg(archiveFile.filePath()));
    EXPECT_FALSE(page->folderRunning());
    EXPECT_EQ(QFileInfo(archiveFile.filePath()).lastModified(), changed);
}

// More hits than the list shows: sorted by date in the archive, so that the
// oldest of all comes first, not the oldest of the newest thousand.
TEST_F(ArchiveResponse, SortingSortsEveryHitBeforeTheFirstThousandAreShown)
{
    constexpr int kHits = 1005;
    QDir().mkpath(folder.file(QStringLiteral("Messdaten/Viele")));
    for (int i = 0; i < kHits; ++i) {
        const QDate day = QDate(2020, 1, 1).addDays(i);
        write(folder.file(QStringLiteral("Messdaten/Viele/p%1.mwd").arg(i)),
              pointOf(QStringLiteral("Punkt %1").arg(i), day.toString(QStringLiteral("dd.MM.yyyy"))),
              {{55.25, 60, 0, 2}});
    }
    {
        auto archive = MeasArchive::open(ArchiveLocation::standard());
        ASSERT_TRUE(archive);
        ASSERT_TRUE((*archive)->addFolder(folder.file(QStringLiteral("Messdaten/Viele"))));
    }
    showFrame();
    TPageMessarchiv *page = openPage();
    ASSERT_TRUE(waitFor([&] { return !page->waiting(); }, 20000));
    auto *list = find<QTableWidget>(page, "maListe");
    ASSERT_EQ(list->rowCount(), 1000);
    EXPECT_EQ(list->item(0, ArchiveBrowser::ColDate)->text(), QDate(2020, 1, 1).addDays(kHits - 1).toString("dd.MM.yyyy"));
    EXPECT_EQ(find<QLabel>(page, "maLabelStatus")->text(),
              QStringLiteral("Mehr als 1000 Messungen: bitte die Suche eingrenzen."));

    const QHeaderView *header = list->horizontalHeader();
    const auto clickTitle = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        EXPECT_TRUE(waitFor([&] { return !page->waiting(); }, 20000));
    };
    clickTitle(ArchiveBrowser::ColDate);
    ASSERT_EQ(list->rowCount(), 1000);
    EXPECT_EQ(list->item(0, ArchiveBrowser::ColDate)->text(), QStringLiteral("01.01.2020")) << "the oldest of all";
    EXPECT_EQ(list->item(999, ArchiveBrowser::ColDate)->text(), QDate(2020, 1, 1).addDays(999).toString("dd.MM.yyyy"));
    clickTitle(ArchiveBrowser::ColPoint);
    EXPECT_EQ(list->item(0, ArchiveBrowser::ColPoint)->text(), QStringLiteral("Punkt 0"));
    clickTitle(ArchiveBrowser::ColPoint);
    EXPECT_EQ(list->item(0, ArchiveBrowser::ColPoint)->text(), QStringLiteral("Punkt 999")) << "descending, as text";
}
