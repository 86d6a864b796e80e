#include "app/HelpWindow.h"
#include "support/MainWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "support/UrlRecorder.h"

#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Where a person would click on the link to `href`: the first point of the
// browser's viewport that lies on it.
std::optional<QPoint> linkPosition(QTextBrowser *browser, const QString &href)
{
    const QSize size = browser->viewport()->size();
    for (int y = 0; y < size.height(); y += 2) {
        for (int x = 0; x < size.width(); x += 4) {
            if (browser->anchorAt(QPoint(x, y)) == href) {
                return QPoint(x, y);
            }
        }
    }
    return std::nullopt;
}

void clickLink(QTextBrowser *browser, const QString &href)
{
    const std::optional<QPoint> at = linkPosition(browser, href);
    ASSERT_TRUE(at.has_value()) << "no visible link to " << href.toStdString();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, *at);
}

QPushButton *button(HelpWindow *window, const char *name)
{
    return window->findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

// The menu item shows the handbook's start page in the program's own window;
// its table of contents leads to the chapters, a chapter's picture loads, and
// "Zurück" leads back.
TEST(HelpWindow, MenuItemShowsTheHandbookAndItsLinksWork)
{
    TestFolder folder;
    folder.installDefaultPlan();
    folder.installHandbook();
    ScriptedPrompter prompter;
    const std::unique_ptr<QMainWindow> frame = MainWindow::create();
    frame->show();
    MainWindow::menu(*frame, "RS232LVXPCToolHilfe1");

    auto *help = frame->findChild<HelpWindow *>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->isWindow());
    QTextBrowser *browser = help->browser();
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(folder.file(QStringLiteral("HTMLHelp/handbuch/index.md"))));
    const QString text = browser->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Handbuch LVX 22 MMC Management Tool")));
    EXPECT_FALSE(text.contains(QStringLiteral("](")));

    // A link of the contents opens its chapter, whose pictures load.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    clickLink(browser, QStringLiteral("02-kanaleinteilung.md"));
    EXPECT_EQ(browser->source(),
              QUrl::fromLocalFile(folder.file(QStringLiteral("HTMLHelp/handbuch/02-kanaleinteilung.md"))));
    // Pictures are scaled to the window's width.
    const QImage picture = browser
                               ->loadResource(QTextDocument::ImageResource,
                                              QUrl(QStringLiteral("../screens/02-kanal-einteilung.png")))
                               .value<QImage>();
    EXPECT_FALSE(picture.isNull());
    EXPECT_LE(picture.width(), browser->viewport()->width());
    ASSERT_TRUE(button(help, "helpBack")->isEnabled());
    QTest::mouseClick(button(help, "helpBack"), Qt::LeftButton);
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(folder.file(QStringLiteral("HTMLHelp/handbuch/index.md"))));

    // Choosing the menu item again brings the same window back, not a second one.
    help->hide();
    MainWindow::menu(*frame, "RS232LVXPCToolHilfe1");
    EXPECT_EQ(frame->findChildren<HelpWindow *>().size(), 1);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// A Markdown handbook renders as text, not as its markup, and a link to a
// second file of it opens that file in the same window.
TEST(HelpWindow, RendersMarkdownByItsEndingAndFollowsLinksToOtherFiles)
{
    TestFolder folder;
    folder.write(QStringLiteral("HTMLHelp/handbuch.md"),
                 QByteArrayLiteral("# Handbuch\n\nDie **Kanaleinteilung** steht im [Anhang](anhang.md).\n"));
    folder.write(QStringLiteral("HTMLHelp/anhang.md"), QByteArrayLiteral("## Anhang\n\nFrequenzen in MHz.\n"));
    HelpWindow help;
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    ASSERT_TRUE(help.showFile(folder.file(QStringLiteral("HTMLHelp/handbuch.md"))));
    QTextBrowser *browser = help.browser();
    EXPECT_EQ(browser->toPlainText().trimmed(), QStringLiteral("Handbuch\nDie Kanaleinteilung steht im Anhang."));

    clickLink(browser, QStringLiteral("anhang.md"));
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(folder.file(QStringLiteral("HTMLHelp/anhang.md"))));
    EXPECT_EQ(browser->toPlainText().trimmed(), QStringLiteral("Anhang\nFrequenzen in MHz."));

    QTest::mouseClick(button(&help, "helpHome"), Qt::LeftButton);
    EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("Handbuch")));
}

// Without the help file the window says so instead of staying blank.
TEST(HelpWindow, MissingFileIsNamedInTheWindow)
{
    TestFolder folder;
    HelpWindow help;
    const QString missing = folder.file(QStringLiteral("HTMLHelp/handbuch/index.md"));
    EXPECT_FALSE(help.showFile(missing));
    const QString text = help.browser()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Hilfe nicht gefunden")));
    EXPECT_TRUE(text.contains(missing));
}

// Links of a page lead only where the handbook goes: its chapters and its
// pictures open in the window; a web page goes to the desktop's browser
// after asking; javascript:, smb://, file: outside the handbook and schemes
// of other programs are not followed and reach nobody.
TEST(HelpWindow, FollowsOnlyTheHandbooksOwnLinksAndAsksBeforeTheWeb)
{
    TestFolder folder;
    folder.installHandbook();
    folder.write(QStringLiteral("HTMLHelp/handbuch/links.md"),
                 QByteArrayLiteral("# Links\n\n"
                                   "[Kapitel](02-kanaleinteilung.md)\n\n"
                                   "[Bild](../screens/02-kanal-einteilung.png)\n\n"
                                   "[Skript](javascript:alert(1))\n\n"
                                   "[Freigabe](smb://server/freigabe)\n\n"
                                   "[Passwoerter](file:///etc/passwd)\n\n"
                                   "[Eigen](lvx-fremd:tu-etwas)\n\n"
                                   "[Web](https://example.org/lvx)\n"));
    const UrlRecorder desktop({QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                               QStringLiteral("smb"), QStringLiteral("javascript"), QStringLiteral("lvx-fremd")});
    ScriptedPrompter prompter;
    HelpWindow help;
    help.resize(900, 700);
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    const QString page = folder.file(QStringLiteral("HTMLHelp/handbuch/links.md"));
    ASSERT_TRUE(help.showFile(page));
    QTextBrowser *browser = help.browser();
    const QUrl pageUrl = QUrl::fromLocalFile(page);

    for (const char *refused : {"javascript:alert(1)", "smb://server/freigabe", "file:///etc/passwd", "lvx-fremd:tu-etwas"}) {
        SCOPED_TRACE(refused);
        prompter.clear();
        clickLink(browser, QLatin1String(refused));
        EXPECT_EQ(browser->source(), pageUrl) << "not followed";
        EXPECT_EQ(prompter.lastText(), QStringLiteral("Dieser Link wird aus der Hilfe nicht geöffnet:\n") + QLatin1String(refused));
    }
    EXPECT_TRUE(desktop.opened().isEmpty());

    // The web: asked first; "Nein" keeps it here, "Ja" hands it to the browser.
    const QString asked = QStringLiteral("Der Link führt zu einer Seite im Internet:\nhttps://example.org/lvx\n\n"
                                         "Soll sie im Webbrowser geöffnet werden?");
    prompter.answer(Prompter::No);
    clickLink(browser, QStringLiteral("https://example.org/lvx"));
    EXPECT_EQ(prompter.lastText(), asked);
    EXPECT_TRUE(desktop.opened().isEmpty());
    prompter.answer(Prompter::Yes);
    clickLink(browser, QStringLiteral("https://example.org/lvx"));
    EXPECT_EQ(prompter.lastText(), asked);
    ASSERT_EQ(desktop.opened().size(), 1);
    EXPECT_EQ(desktop.opened().first(), QUrl(QStringLiteral("https://example.org/lvx")));
    EXPECT_EQ(browser->source(), pageUrl);

    // The handbook's own picture and chapter open here.
    clickLink(browser, QStringLiteral("../screens/02-kanal-einteilung.png"));
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(folder.file(QStringLiteral("HTMLHelp/screens/02-kanal-einteilung.png"))));
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("02-kanal-einteilung.png")))
                     .value<QImage>()
                     .isNull());
    QTest::mouseClick(button(&help, "helpBack"), Qt::LeftButton);
    EXPECT_EQ(browser->source(), pageUrl);
    clickLink(browser, QStringLiteral("02-kanaleinteilung.md"));
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(folder.file(QStringLiteral("HTMLHelp/handbuch/02-kanaleinteilung.md"))));
    // A page's picture from elsewhere on the disk is not read.
    ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("HTMLHelp/screens/01-info.png")), folder.file(QStringLiteral("aussen.png"))));
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(folder.file(QStringLiteral("aussen.png"))))
                     .isValid());
    EXPECT_TRUE(browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("../screens/01-info.png"))).isValid());
    EXPECT_TRUE(desktop.opened().size() == 1);
}

// The help window opens wholly on the screen the main window is on, frame
// included, at its size where the screen has room and smaller where not,
// over the main window; the same after it was closed and opened again.
TEST(HelpWindow, OpensWhollyOnTheScreenOfTheMainWindow)
{
    const QMargins frame(4, 28, 4, 4);
    const struct
    {
        const char *what;
        QRect available;
        QRect owner;
        QSize size;
        bool centred; // over the main window
    } cases[] = {
        {"room enough", QRect(0, 0, 1920, 1080), QRect(100, 100, 1400, 900), QSize(900, 700), true},
        {"a 1000-pixel screen, the main window low", QRect(0, 0, 1280, 1000), QRect(0, 500, 1280, 500),
         QSize(900, 700), false},
        {"a small screen", QRect(0, 24, 800, 576), QRect(0, 24, 800, 576), QSize(792, 544), true},
        {"the second screen, right of the first", QRect(1920, 0, 1280, 1024), QRect(1900, 0, 600, 400),
         QSize(900, 700), false},
    };
    for (const auto &c : cases) {
        const QRect placed = HelpWindow::placement(c.available, c.owner, frame, QSize(900, 700));
        EXPECT_EQ(placed.size(), c.size) << c.what;
        EXPECT_TRUE(c.available.contains(placed.marginsAdded(frame))) << c.what;
        if (c.centred) {
            const QPoint off = placed.marginsAdded(frame).center() - c.owner.center();
            EXPECT_LE(off.manhattanLength(), 2) << c.what;
        }
    }

    TestFolder folder;
    folder.installDefaultPlan();
    folder.installHandbook();
    ScriptedPrompter prompter;
    const std::unique_ptr<QMainWindow> main = MainWindow::create();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    for (int opening = 0; opening < 2; ++opening) {
        MainWindow::menu(*main, "RS232LVXPCToolHilfe1");
        auto *help = main->findChild<HelpWindow *>();
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        const QRect screen = main->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(help->frameGeometry()))
            << "screen " << screen.width() << "x" << screen.height() << ", help window at " << help->frameGeometry().x()
            << "," << help->frameGeometry().y() << " " << help->frameGeometry().width() << "x"
            << help->frameGeometry().height();
        EXPECT_EQ(help->screen(), main->screen());
        help->move(screen.right() - 50, screen.bottom() - 50); // pushed off, then closed
        help->close();
    }
}
