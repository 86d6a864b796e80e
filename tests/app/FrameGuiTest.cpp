/*
 * Tests the main window made by MainWindow::create over a test program folder, with a scripted
 * prompter answering every message so that an unexpected one shows up in prompter.texts(). The
 * FrameWindow fixture builds the window only when a test asks for it, with or without the default
 * channel plan installed first, and owns it through a unique_ptr. Tests find menu actions by
 * object name, trigger them, and then check which page of the page control is current and whether
 * the pages or the MDI area are in view. StandIn registers factories for the graph, table and
 * comparison kinds, so that the preview and "Neues Fenster" paths run without the real windows.
 */
#include "app/TPageSeiteInfo.h"
#include "support/MainWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "support/WidgetFinders.h"
#include "ui/MainWindowServices.h"
#include "ui/PageBase.h"
#include "ui/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Searches the whole window by object name. Callers dereference the result at once, so a renamed
// action crashes the test rather than failing it.
QAction *action(QMainWindow &f, const char *name)
{
    return WidgetFinders::child<QAction>(&f, name);
}

// Relies on the page control always having a current widget; after create that is the info page.
QString currentPage(QMainWindow &f)
{
    return MainWindow::pageControl(f)->currentWidget()->objectName();
}

// The program's main window over a program folder of its own, with the
// scripted prompter answering for the user.
class FrameWindow : public ::testing::Test
{
protected:
    // The window over a folder that holds the default plan; `quit` stands in
    // for ending the program.
    QMainWindow &open(std::function<void()> quit = {})
    {
        // The plan has to exist before create, because the window loads it while it is being built
        // (see the two plan tests below).
        folder.installDefaultPlan();
        return openWithoutPlan(std::move(quit));
    }
    QMainWindow &openWithoutPlan(std::function<void()> quit = {})
    {
        // A second call replaces the window and deletes the first. `quit` goes to create, so that
        // "Ende" can be counted instead of ending the test runner.
        window = MainWindow::create(std::move(quit));
        return *window;
    }

    // Members are destroyed in reverse order: the window first, then the prompter, then the
    // folder. The window therefore never outlives the folder it reads or the prompter that answers
    // for it.
    TestFolder folder;
    ScriptedPrompter prompter;
    std::unique_ptr<QMainWindow> window;
};

TEST_F(FrameWindow, CaptionMenuAndStartPage)
{
    QMainWindow &frame = open();
    EXPECT_EQ(frame.windowTitle(),
              QStringLiteral("LVX 22 MMC - Mangement Tool v10.31 - NEU: zu QDR 5 MMC kompatibel"));
    EXPECT_TRUE(MainWindow::pagesVisible(frame));
    EXPECT_EQ(currentPage(frame), QStringLiteral("tbSeiteInfo"));
    EXPECT_TRUE(prompter.texts().isEmpty());

    // Top-level menus with their blanks, items in order, separators between.
    QStringList seen;
    // Dereferences top->menu(), so every top-level action must carry a menu; only one level of
    // submenus is walked.
    for (QAction *top : frame.menuBar()->actions()) {
        seen << QLatin1Char('[') + top->text() + QLatin1Char(']');
        for (QAction *item : top->menu()->actions()) {
            seen << (item->isSeparator() ? QStringLiteral("-") : item->objectName() + QLatin1Char('=') + item->text());
            if (item->menu()) {
                for (QAction *sub : item->menu()->actions()) {
                    seen << QStringLiteral(">") + sub->objectName() + QLatin1Char('=') + sub->text();
                }
            }
        }
    }
    // Captions are compared exactly, blanks and ampersands included, and so are object names as
    // they stand, such as "eilenHorizontal1". Any caption change in the window must be copied
    // here.
    const QStringList expected = {
        "[       &Anwendung       ]", "Info1=&Info", "-", "Ende1=&Ende",
        "[     Messwert - Erfassung     ]",
        "VonLVXLaden1=NEUE Messaufträge auf MMC-Card  erteilen", "-",
        "EledigteAuftrgevonMMCherunterladen1=ERLEDIGTE Messaufträge von MMC-Card herunterladen", "-",
        "RFPberechneteWerteimportieren1=RFP - berechnete Werte importieren",
        "[     Messwert - Auswertung     ]",
        "GaphischeAuswertun1=Gaphische Auswertung", ">NeuesFenster1=Neues Fenster", "-",
        "GraphischerMesspunktVergleich1=Graphischer Messpunkt - Vergleich", ">NeuesFenster3=Neues Fenster", "-",
        "InExcelTabelle1=In Tabellen - Form", ">NeuesFenster2=Neues Fenster", "-",
        "Grenzwertpruefung1=Grenzwertprüfung", "Abnahmebericht1=Abnahmebericht", "-",
        "Fenster1=Fenster", ">Teilen1=Teilen Vertical", ">eilenHorizontal1=Teilen Horizontal",
        ">Kaskadieren1=Kaskadieren", "-",
        "Messprotokollerstellen1=Messprotokoll erstellen", "-", "Messarchiv1=Messarchiv",
        "[       Einstellungen       ]", "FrequenzEinteilung1=&Kanal - Einteilung", "-",
        "MesspunktVerwaltung1=Messpunkt - &Verwaltung", "-", "DesignProtokoll1=Design Messprotokoll", "-",
        "Grenzwerte1=Grenzwerte", "-", "EinstellungenArchiv1=Messarchiv",
        "[       Hilfe       ]", "RS232LVXPCToolHilfe1=LVX 22 MMC Hilfe",
    };
    EXPECT_EQ(seen, expected);

    // The eight pages, the limit profiles' page and the archive's two, titles shown on them.
    const struct { const char *page; const char *title; } pages[] = {
        {"tbFreqEinteilung", "Kanal - Einteilung"},
        {"tbMessVerwaltung", "Messpunkt - Verwaltung"},
        {"tbLoadMessWerte", "Messwerte mit LVX 22 MMC aufnehmen"},
        {"tbSeiteInfo", ""},
        {"tbReloadGM", "Messwerte von MMC  Karte herunterladen"},
        {"tbCreateProtokoll", "Design eines Messprotokolls erstellen"},
        {"tbErstellMessprotokoll", "Messprotokoll erstellen"},
        {"tbImportRFPWerte", "RFP - berechnete Werte Importieren"},
        {"tbGrenzwerte", "Grenzwerte"},
        {"tbMessarchiv", "Messarchiv"},
        {"tbEinstellungenArchiv", "Einstellungen - Messarchiv"},
    };
    // Eleven pages: the eight listed first, the limit profiles' page and the archive's two. The
    // info page's title is empty.
    EXPECT_EQ(MainWindow::pageControl(frame)->count(), 11);
    for (const auto &p : pages) {
        PageBase *page = MainWindow::page(frame, QLatin1String(p.page));
        ASSERT_NE(page, nullptr) << p.page;
        EXPECT_EQ(page->title(), QString::fromUtf8(p.title));
    }
}

TEST_F(FrameWindow, MenuCommandsShowAndHideThePages)
{
    QMainWindow &frame = open();
    const struct { const char *action; const char *page; } shows[] = {
        {"FrequenzEinteilung1", "tbFreqEinteilung"},
        {"MesspunktVerwaltung1", "tbMessVerwaltung"},
        {"VonLVXLaden1", "tbLoadMessWerte"},
        {"EledigteAuftrgevonMMCherunterladen1", "tbReloadGM"},
        {"RFPberechneteWerteimportieren1", "tbImportRFPWerte"},
        {"Messprotokollerstellen1", "tbErstellMessprotokoll"},
        {"DesignProtokoll1", "tbCreateProtokoll"},
        {"Messarchiv1", "tbMessarchiv"},
        {"EinstellungenArchiv1", "tbEinstellungenArchiv"},
        {"Info1", "tbSeiteInfo"},
    };
    const char *hides[] = {"GaphischeAuswertun1", "NeuesFenster1", "GraphischerMesspunktVergleich1",
                           "NeuesFenster3", "InExcelTabelle1", "NeuesFenster2", "Fenster1",
                           "Teilen1", "eilenHorizontal1", "Kaskadieren1"};
    // Every show command follows every hide command, 10 × 10 pairs, so each page must come back
    // whichever evaluation command hid it.
    for (const auto &s : shows) {
        for (const char *h : hides) {
            action(frame, h)->trigger();
            EXPECT_FALSE(MainWindow::pagesVisible(frame)) << h;
            action(frame, s.action)->trigger();
            EXPECT_TRUE(MainWindow::pagesVisible(frame)) << s.action;
            EXPECT_EQ(currentPage(frame), QLatin1String(s.page));
        }
    }
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(FrameWindow, TilingArrangesChildrenAndAPageCoversThemAgain)
{
    QMainWindow &frame = open();
    frame.resize(1000, 700);
    frame.show();
    // No children: the pages are hidden and nothing else happens.
    action(frame, "Teilen1")->trigger();
    EXPECT_FALSE(MainWindow::pagesVisible(frame));

    for (int i = 0; i < 2; ++i) {
        // addSubWindow wraps each plain widget in a subwindow; show() makes it count when the area
        // is tiled.
        MainWindow::mdiArea(frame)->addSubWindow(new QWidget)->show();
    }
    action(frame, "Teilen1")->trigger();
    const auto w = MainWindow::mdiArea(frame)->subWindowList();
    // "Teilen Vertical" puts the two side by side: the same top, the first one further left.
    EXPECT_EQ(w[0]->geometry().top(), w[1]->geometry().top());
    EXPECT_LT(w[0]->geometry().left(), w[1]->geometry().left());
    action(frame, "eilenHorizontal1")->trigger();
    // "Teilen Horizontal" stacks them instead: the same left edge, the first one higher.
    EXPECT_EQ(w[0]->geometry().left(), w[1]->geometry().left());
    EXPECT_LT(w[0]->geometry().top(), w[1]->geometry().top());

    action(frame, "FrequenzEinteilung1")->trigger();
    EXPECT_TRUE(MainWindow::pagesVisible(frame));
    EXPECT_TRUE(MainWindow::pageControl(frame)->isVisible());
    EXPECT_EQ(MainWindow::mdiArea(frame)->subWindowList().size(), 2); // covered, not closed
}

TEST_F(FrameWindow, EndeQuitsAtOnce)
{
    // Counts calls of the quit callback; exactly one means "Ende" quits without asking first.
    int quits = 0;
    QMainWindow &frame = open([&] { ++quits; });
    action(frame, "Ende1")->trigger();
    EXPECT_EQ(quits, 1);
}

TEST_F(FrameWindow, FirstStartWritesTheDefaultPlanPathAndLoadsIt)
{
    QMainWindow &frame = open();
    // The setting holds the path relative to the program folder, while the label shows it joined
    // to folder.path(). The test assumes path() ends with a separator.
    const QString expected = folder.path() + QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat");
    EXPECT_EQ(MainWindow::services(frame).settings().readString(QStringLiteral("Einstellung"), QStringLiteral("KanalDatei"),
                                                     QString()),
              QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat"));
    EXPECT_EQ(frame.findChild<QLabel *>(QStringLiteral("feDateiName"))->text(), expected);
    auto *grid = frame.findChild<StringGrid *>(QStringLiteral("PieSG"));
    // More than 100 rows shows that the plan's contents reached the grid.
    EXPECT_GT(grid->model()->rowCount(), 100);
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(FrameWindow, MissingDefaultPlanIsReportedAndTheTableStaysEmpty)
{
    QMainWindow &frame = openWithoutPlan(); // no plan installed
    const QString expected = folder.path() + QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat");
    // Exactly one prompt, and it names the full path that was tried.
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Fehler: Die Datei ") + expected + QStringLiteral(" konnte nicht geladen werden!!")});
    auto *grid = frame.findChild<StringGrid *>(QStringLiteral("PieSG"));
    // The grid may still have rows, but no cell holds text.
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            EXPECT_TRUE(grid->model()->index(r, c).data().toString().isEmpty());
        }
    }
}

TEST_F(FrameWindow, InfoPageLinkFollowsTheResizeRule)
{
    // The expected values fit a fixed 190 for page widths 600 and 720. Above that they fit half
    // the free width rounded half to even: (721 − 200) / 2 = 260.5 gives 260, and (1000 − 201) / 2
    // = 399.5 gives 400.
    EXPECT_EQ(TPageSeiteInfo::hyperLinkLeft(720, 200), 190);
    EXPECT_EQ(TPageSeiteInfo::hyperLinkLeft(600, 200), 190);
    EXPECT_EQ(TPageSeiteInfo::hyperLinkLeft(721, 200), 260); // 260.5 to even
    EXPECT_EQ(TPageSeiteInfo::hyperLinkLeft(1000, 201), 400); // 399.5 to even

    QMainWindow &frame = open();
    frame.resize(1200, 700);
    frame.show();
    QApplication::processEvents();
    auto *page = MainWindow::page(frame, QStringLiteral("tbSeiteInfo"));
    auto *link = page->findChild<QLabel *>(QStringLiteral("VrHyperLink1"));
    // Checks the rule against the live sizes, whatever width the layout gives the page.
    EXPECT_EQ(link->x(), TPageSeiteInfo::hyperLinkLeft(page->width(), link->width()));
    EXPECT_TRUE(link->openExternalLinks());
}

// A stand-in for the graph and table windows: it records whether it was
// created as a preview and of which file, and offers "Zurück" as they do.
struct StandIn
{
    // One entry per window created: its kind, and the preview flag and path the frame held at that
    // moment.
    struct Seen
    {
        MainWindowServices::WindowKind kind;
        bool preview;
        QString path;
    };
    QVector<Seen> seen;
    // QPointer entries become null when their window is deleted; the closing check at the end
    // depends on this.
    QVector<QPointer<QWidget>> windows;

    MainWindowServices::WindowFactory factory(MainWindowServices::WindowKind kind)
    {
        // The factory captures `this`, so it may only be called while the StandIn that made it
        // exists.
        return [this, kind](MainWindowServices &frame) -> QWidget * {
            auto *w = new QWidget;
            w->setObjectName(QStringLiteral("StandIn"));
            auto *back = new QPushButton(QStringLiteral("Zurück"), w);
            back->setObjectName(QStringLiteral("btnZurueckReload"));
            // "Zurück" is visible only in a window created as a preview.
            back->setVisible(frame.previewFlag());
            // The connection's context is `w`, so it is dropped when the window is deleted. A
            // click returns to the page remembered for `kind` and then hides the button.
            QObject::connect(back, &QPushButton::clicked, w, [&frame, kind, back] {
                frame.returnFromPreview(kind);
                back->hide();
            });
            // Reads previewFlag and previewPath during creation, which is the only time the
            // frame's preview state is recorded.
            seen.append({kind, frame.previewFlag(), frame.previewPath()});
            windows.append(w);
            return w;
        };
    }

    void registerAll(MainWindowServices &frame)
    {
        // Registers all three kinds, replacing any factories the frame already had.
        for (auto kind : {MainWindowServices::WindowKind::Graph, MainWindowServices::WindowKind::Table, MainWindowServices::WindowKind::Comparison}) {
            frame.registerWindowFactory(kind, factory(kind));
        }
    }
};

QPushButton *backButton(QWidget *window)
{
    // Expects `window` to be non-null and to have the button, as every StandIn window does.
    return window->findChild<QPushButton *>(QStringLiteral("btnZurueckReload"));
}

TEST_F(FrameWindow, PreviewComesBackToTheRememberedPageOfItsKind)
{
    QMainWindow &frame = open();
    frame.resize(1000, 700);
    frame.show();
    StandIn standIn;
    standIn.registerAll(MainWindow::services(frame));
    MainWindowServices &services = MainWindow::services(frame);

    // A graph preview from the download page, then a table preview from the
    // protocol page: each kind keeps its own page to come back to.
    action(frame, "EledigteAuftrgevonMMCherunterladen1")->trigger();
    // The third argument is the page to come back to. The returned widget is the factory's window,
    // and the pages are hidden while it is open.
    QWidget *graph = services.openPreview(MainWindowServices::WindowKind::Graph, QStringLiteral("/karte/skmw0001.mwd"),
                                          QStringLiteral("tbReloadGM"));
    ASSERT_NE(graph, nullptr);
    EXPECT_FALSE(MainWindow::pagesVisible(frame));
    EXPECT_TRUE(services.previewFlag());
    action(frame, "Messprotokollerstellen1")->trigger();
    // A second preview, of the other kind and from another page, opened while the first is still
    // open.
    QWidget *table = services.openPreview(MainWindowServices::WindowKind::Table, QStringLiteral("/daten/b.mwd"),
                                          QStringLiteral("tbErstellMessprotokoll"));
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(MainWindow::pagesVisible(frame));
    ASSERT_EQ(standIn.seen.size(), 2);
    EXPECT_TRUE(standIn.seen[0].preview);
    EXPECT_EQ(standIn.seen[0].path, QStringLiteral("/karte/skmw0001.mwd"));
    EXPECT_TRUE(standIn.seen[1].preview);
    EXPECT_EQ(standIn.seen[1].path, QStringLiteral("/daten/b.mwd"));
    EXPECT_EQ(MainWindow::mdiArea(frame)->subWindowList().size(), 2);

    QTest::mouseClick(backButton(graph), Qt::LeftButton);
    EXPECT_TRUE(MainWindow::pagesVisible(frame));
    EXPECT_EQ(currentPage(frame), QStringLiteral("tbReloadGM"));
    EXPECT_FALSE(backButton(graph)->isVisible());
    // Hides the pages again first. The next check then shows that the table's "Zurück" brings back
    // its own remembered page, not whatever page was showing.
    action(frame, "Fenster1")->trigger();
    QTest::mouseClick(backButton(table), Qt::LeftButton);
    EXPECT_EQ(currentPage(frame), QStringLiteral("tbErstellMessprotokoll"));
    // "Zurück" leaves the windows open.
    EXPECT_EQ(MainWindow::mdiArea(frame)->subWindowList().size(), 2);

    // "Neues Fenster" of the graph and the table clears the preview flag; the
    // comparison window is created the same way but leaves the flag alone.
    services.openPreview(MainWindowServices::WindowKind::Graph, QStringLiteral("/x.mwd"), QStringLiteral("tbReloadGM"));
    // Follows a graph preview, so the flag is still set when the comparison window is created, and
    // it stays set.
    action(frame, "NeuesFenster3")->trigger();
    EXPECT_TRUE(standIn.seen.last().preview);
    EXPECT_EQ(standIn.seen.last().kind, MainWindowServices::WindowKind::Comparison);
    for (const char *item : {"NeuesFenster1", "NeuesFenster2"}) {
        // Each round sets the preview flag again with a graph preview, then shows the info page,
        // before the "Neues Fenster" item runs.
        services.openPreview(MainWindowServices::WindowKind::Graph, QStringLiteral("/x.mwd"), QStringLiteral("tbReloadGM"));
        action(frame, "Info1")->trigger();
        action(frame, item)->trigger();
        EXPECT_FALSE(MainWindow::pagesVisible(frame)) << item;
        EXPECT_FALSE(standIn.seen.last().preview) << item;
        EXPECT_FALSE(backButton(standIn.windows.last())->isVisible()) << item;
    }
    // The last item, NeuesFenster2, produced a table window.
    EXPECT_EQ(standIn.seen.last().kind, MainWindowServices::WindowKind::Table);

    // A child window frees itself when closed.
    QPointer<QWidget> closing = standIn.windows.last();
    // Closing only schedules deletion; delivering the pending DeferredDelete events now lets the
    // QPointer become null before the check.
    MainWindow::mdiArea(frame)->subWindowList().last()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(FrameWindow, PreviewNeedsAGraphOrTableWindow)
{
    QMainWindow &frame = open();
    MainWindowServices &services = MainWindow::services(frame);
    // Nothing registered for the graph in this test's frame yet, and the
    // comparison window has no preview.
    StandIn standIn;
    services.registerWindowFactory(MainWindowServices::WindowKind::Comparison, standIn.factory(MainWindowServices::WindowKind::Comparison));
    // Registering nullptr removes the graph factory that the frame set up.
    services.registerWindowFactory(MainWindowServices::WindowKind::Graph, nullptr);
    // The comparison kind yields nullptr even though it has a factory. standIn.seen staying empty
    // shows that the factory was never called.
    EXPECT_EQ(services.openPreview(MainWindowServices::WindowKind::Comparison, QStringLiteral("/x.mwd"),
                                   QStringLiteral("tbReloadGM")),
              nullptr);
    EXPECT_EQ(services.openPreview(MainWindowServices::WindowKind::Graph, QStringLiteral("/x.mwd"), QStringLiteral("tbReloadGM")),
              nullptr);
    // A refused preview leaves the pages showing and the flag cleared.
    EXPECT_TRUE(MainWindow::pagesVisible(frame));
    EXPECT_FALSE(services.previewFlag());
    EXPECT_TRUE(standIn.seen.isEmpty());
}

TEST_F(FrameWindow, ZoomCursorsAreRegistered)
{
    QMainWindow &frame = open();
    // Cursors 8 and 9 are bitmap cursors with a hot spot at (9, 9), and their images differ.
    for (int number : {8, 9}) {
        const QCursor c = MainWindow::services(frame).cursor(number);
        EXPECT_EQ(c.shape(), Qt::BitmapCursor) << number;
        EXPECT_FALSE(c.pixmap().isNull()) << number;
        EXPECT_EQ(c.hotSpot(), QPoint(9, 9)) << number;
    }
    EXPECT_NE(MainWindow::services(frame).cursor(8).pixmap().toImage(), MainWindow::services(frame).cursor(9).pixmap().toImage());
    // Number 7 has no registered cursor here and comes back as the plain arrow.
    EXPECT_EQ(MainWindow::services(frame).cursor(7).shape(), Qt::ArrowCursor);
}

} // namespace
