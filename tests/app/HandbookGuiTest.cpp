// F1 on every page, window and dialog opens the handbook at its chapter, and
// every menu item and page is explained in some chapter.

#include "app/HandbookChapters.h"
#include "app/HelpWindow.h"
#include "support/MainWindow.h"
#include "support/RealDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QString handbookSource() { return QStringLiteral(LVX_SOURCE_DIR "/docs/handbuch"); }

QString readChapter(const QString &file)
{
    QFile f(handbookSource() + QLatin1Char('/') + file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every chapter's text, one string.
QString wholeHandbook()
{
    QString all;
    for (const QString &file : QDir(handbookSource()).entryList({QStringLiteral("*.md")}, QDir::Files)) {
        all += readChapter(file);
    }
    return all;
}

// A caption as the handbook quotes it: no accelerator, no surrounding blanks.
QString quoted(QString caption)
{
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return QLatin1Char('"') + caption.trimmed() + QLatin1Char('"');
}

class Handbook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.installDefaultPlan();
        folder.installHandbook();
        frame = MainWindow::create();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override { frame.reset(); }

    HelpWindow *help() const { return frame->findChild<HelpWindow *>(); }

    // F1 pressed on `where`: the help window shows `objectName`'s chapter,
    // scrolled to its place.
    void expectChapterOnF1(QWidget *where, const QString &objectName)
    {
        SCOPED_TRACE(objectName.toStdString());
        if (HelpWindow *h = help()) {
            h->hide();
        }
        const HandbookChapters::Entry *entry = HandbookChapters::find(objectName);
        ASSERT_NE(entry, nullptr) << "no chapter for " << objectName.toStdString();
        QTest::keyClick(where, Qt::Key_F1);
        HelpWindow *h = help();
        ASSERT_NE(h, nullptr) << "F1 opened no help";
        EXPECT_TRUE(h->isVisible());
        const QUrl source = h->browser()->source();
        EXPECT_EQ(source.adjusted(QUrl::RemoveFragment),
                  QUrl::fromLocalFile(folder.file(QStringLiteral("HTMLHelp/handbuch/") + QLatin1String(entry->chapter))));
        EXPECT_EQ(source.fragment(), QLatin1String(entry->anchor));
        EXPECT_FALSE(h->browser()->toPlainText().contains(QStringLiteral("Hilfe nicht gefunden")));
        if (*entry->anchor) {
            // The place inside the chapter is there and shown: the chapter is
            // scrolled away from its top.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(h));
            QApplication::processEvents();
            EXPECT_GT(h->browser()->verticalScrollBar()->value(), 0) << "anchor " << entry->anchor;
        }
    }

    TestFolder folder;
    ScriptedPrompter prompter;
    std::unique_ptr<QMainWindow> frame;
};

} // namespace

// Every page of the page control has its chapter; F1 on the page opens it,
// and the chapter names the page by its title.
TEST_F(Handbook, F1OnEveryPageOpensItsChapter)
{
    const QList<PageBase *> pages =
        MainWindow::pageControl(*frame)->findChildren<PageBase *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_GE(pages.size(), 8);
    for (PageBase *page : pages) {
        MainWindow::services(*frame).showPage(page->objectName());
        ASSERT_EQ(MainWindow::pageControl(*frame)->currentWidget(), page);
        expectChapterOnF1(page, page->objectName());
        if (const HandbookChapters::Entry *entry = HandbookChapters::find(page->objectName());
            entry && !page->title().isEmpty()) {
            EXPECT_TRUE(readChapter(QLatin1String(entry->chapter)).contains(quoted(page->title())))
                << entry->chapter << " does not name the page " << page->title().toStdString();
        }
    }
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// F1 in an evaluation window opens the window's part of the evaluation
// chapter; in the acceptance report's window, its chapter.
TEST_F(Handbook, F1InEveryEvaluationWindowOpensItsPlace)
{
    for (const char *item : {"NeuesFenster1", "NeuesFenster2", "NeuesFenster3", "Abnahmebericht1"}) {
        MainWindow::menu(*frame, item);
        QMdiSubWindow *sub = MainWindow::mdiArea(*frame)->activeSubWindow();
        ASSERT_NE(sub, nullptr) << item;
        expectChapterOnF1(sub->widget(), sub->widget()->objectName());
    }
    // The pages shown again: F1 follows what is in view.
    MainWindow::menu(*frame, "FrequenzEinteilung1");
    expectChapterOnF1(MainWindow::page(*frame, QStringLiteral("tbFreqEinteilung")), QStringLiteral("tbFreqEinteilung"));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// The dialogs made at start have their places too, the modal ones included:
// over them the help window is modal itself, so that it can be read.
TEST_F(Handbook, F1InEveryDialogOpensItsPlace)
{
    int dialogs = 0;
    for (const HandbookChapters::Entry &entry : HandbookChapters::table()) {
        const QString name = QLatin1String(entry.objectName);
        auto *dialog = frame->findChild<QDialog *>(name);
        if (!dialog) {
            continue;
        }
        ++dialogs;
        dialog->show();
        expectChapterOnF1(dialog, name);
        EXPECT_EQ(help()->windowModality(), dialog->isModal() ? Qt::ApplicationModal : Qt::NonModal) << entry.objectName;
        help()->hide();
        dialog->hide();
    }
    EXPECT_GE(dialogs, 6);
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// Each place the table names exists: its chapter file and the anchor in it.
TEST_F(Handbook, EveryPlaceOfTheTableIsInTheHandbook)
{
    for (const HandbookChapters::Entry &entry : HandbookChapters::table()) {
        const QString text = readChapter(QLatin1String(entry.chapter));
        EXPECT_FALSE(text.isEmpty()) << entry.chapter;
        if (*entry.anchor) {
            EXPECT_TRUE(text.contains(QStringLiteral("<a name=\"%1\">").arg(QLatin1String(entry.anchor))))
                << entry.chapter << "#" << entry.anchor;
        }
    }
}

// Every item of every menu is quoted in some chapter, as the menu shows it.
TEST_F(Handbook, EveryMenuItemIsExplained)
{
    const QString all = wholeHandbook();
    int items = 0;
    std::function<void(QMenu *)> walk = [&](QMenu *menu) {
        EXPECT_TRUE(all.contains(quoted(menu->title()))) << "menu " << menu->title().toStdString();
        for (QAction *action : menu->actions()) {
            if (action->isSeparator()) {
                continue;
            }
            if (action->menu()) {
                walk(action->menu());
                continue;
            }
            ++items;
            EXPECT_TRUE(all.contains(quoted(action->text()))) << "menu item " << action->text().toStdString();
        }
    };
    for (QAction *action : frame->menuBar()->actions()) {
        if (action->menu()) {
            walk(action->menu());
        }
    }
    EXPECT_GE(items, 15);
}

// An installed program works in a per-user folder without a handbook of its
// own: it reads the one installed beside the executable, so that an update
// brings its chapters. A program folder with a handbook reads its own.
TEST(HandbookFolder, OwnHandbookElseTheInstalledOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString prefix = dir.path();
    const QString user = prefix + QStringLiteral("/home/.local/share/lvx-mmc/");
    const QString installed = prefix + QStringLiteral("/usr/share/lvx-mmc/HTMLHelp/handbuch");
    for (const QString &folder : {user + QStringLiteral("HTMLHelp"), installed,
                                  prefix + QStringLiteral("/usr/share/lvx-mmc/Kanaleinteilung"),
                                  prefix + QStringLiteral("/usr/bin")}) {
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    auto touch = [](const QString &path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(installed + QStringLiteral("/index.md"));
    const QString exeDir = prefix + QStringLiteral("/usr/bin");
    EXPECT_EQ(QDir::cleanPath(HandbookChapters::folderFor(user, exeDir)), installed);

    ASSERT_TRUE(QDir().mkpath(user + QStringLiteral("HTMLHelp/handbuch")));
    touch(user + QStringLiteral("HTMLHelp/handbuch/index.md"));
    EXPECT_EQ(HandbookChapters::folderFor(user, exeDir), user + QStringLiteral("HTMLHelp/handbuch"));

    // Neither there: the program folder's own path, named by the help window.
    EXPECT_EQ(HandbookChapters::folderFor(prefix + QStringLiteral("/leer/"), prefix + QStringLiteral("/leer")),
              prefix + QStringLiteral("/leer/HTMLHelp/handbuch"));
}

// For scripts/screens: the help window on its start page and on a chapter.
class HelpShots : public Handbook
{
};

TEST_F(HelpShots, HandbookInTheHelpWindow)
{
    if (qEnvironmentVariable("LVX_SHOT_DIR").isEmpty()) {
        GTEST_SKIP() << "pictures only for scripts/screens (LVX_SHOT_DIR)";
    }
    MainWindow::menu(*frame, "RS232LVXPCToolHilfe1");
    ASSERT_NE(help(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help()));
    QTest::qWait(100);
    RealDialogs::savePicture(help(), QStringLiteral("help-contents"));

    MainWindow::menu(*frame, "NeuesFenster1");
    QTest::keyClick(MainWindow::mdiArea(*frame)->activeSubWindow()->widget(), Qt::Key_F1);
    QTest::qWait(100);
    RealDialogs::savePicture(help(), QStringLiteral("help-chapter"));

    MainWindow::menu(*frame, "VonLVXLaden1");
    QTest::keyClick(MainWindow::page(*frame, QStringLiteral("tbLoadMessWerte")), Qt::Key_F1);
    QTest::qWait(100);
    RealDialogs::savePicture(help(), QStringLiteral("help-order"));
}
