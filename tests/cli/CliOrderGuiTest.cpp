// The command line's order against the order page's: the same inputs give the
// same card, byte for byte.
#include "common/FileDialog.h"
#include "orders/OrderListDialogs.h"
#include "orders/core/OrderLists.h"
#include "orders/core/Unit_Laufwerke.h"
#include "support/MainWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/WaitFor.h"
#include "support/TestFolder.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Channel plan text: fields separated by '*', lines ended by CRLF, a header row, then four
// channels. The two rows marked A fill the Bild, T1 and T2 fields; the two rows marked D leave
// them empty.
const QByteArray kPlan = "Nr.*Kanal*A/D*Norm*Mitte*Bild*T1*T2*U*O*Off*Prog\r\n"
                         "1*E2*A*PAL*50,50*48,25*53,75*54,00*47,00*54,00*0*\r\n"
                         "2*E3*A*PAL*57,50*55,25*60,75*61,00*54,00*61,00*-15*\r\n"
                         "3*K21*D*DVB-T*474,00****470,00*478,00*0*\r\n"
                         "4*K22*D*DVB-T*482,00****478,00*486,00*-30*\r\n";

// Point list in the same '*'-separated CRLF form, holding two points, Rathaus and Schule.
const QByteArray kPoints = "Index*Messpunkt - Name********\r\n"
                           "1*Rathaus*Markt*1**12345*Neustadt*Vorne*Max*Muster\r\n"
                           "2*Schule*Weg*7*3*12345*Neustadt**Eva*Probe\r\n";

// Reads every plain file of a folder into a map from lower-cased name to bytes. Comparing two maps
// then compares the names and the contents together.
QMap<QString, QByteArray> cardBytes(const QString &path)
{
    QMap<QString, QByteArray> out;
    // QDir::Files lists plain files only, so subfolders are not read.
    for (const QString &name : QDir(path).entryList(QDir::Files)) {
        QFile f(path + QLatin1Char('/') + name);
        // A file that cannot be opened fails the test here, but it is still entered with what
        // readAll returns.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // The name is lower-cased so the case of names on the card does not count. QMap keeps its
        // keys sorted, so keys() comes back in alphabetical order.
        out.insert(name.toLower(), f.readAll());
    }
    return out;
}

} // namespace

// Builds an order once through the order page and once through the command line from the same
// files, and compares the two cards byte for byte.
TEST(CliOrder, TheSameCardAsTheOrderPage)
{
    TestFolder folder;
    ScriptedPrompter prompter;
    // Two empty folders: one serves as the page's card and one as the command line's card.
    QTemporaryDir pageCard, cliCard;
    // The window is created inside this program folder, so it needs the default plan to be
    // installed.
    folder.installDefaultPlan();
    // The plan and the points are written into the folders where the page's dialogs look for them.
    folder.write(QStringLiteral("Kanaleinteilung/Test.dat"), kPlan);
    folder.write(QStringLiteral("Messpunktverwaltung/punkte.mv1"), kPoints);
    const QString plan = folder.file(QStringLiteral("Kanaleinteilung/Test.dat"));
    const QString points = folder.file(QStringLiteral("Messpunktverwaltung/punkte.mv1"));
    // This file does not exist yet. SaveChannelList below creates it, and then both the page and
    // the command line read it.
    const QString channelList = folder.file(QStringLiteral("Kanallisten/auswahl.klt"));

    // The channel list: E3 and K22, picture carrier or centre and sound 2, "dbmV".
    {
        // The save dialog gets its answer from the prompter, which is filled just before.
        FileDialog dialog(FileDialog::Kind::Save);
        QString label;
        // Answers are queued before the call that asks for them.
        prompter.chooseFile(channelList);
        // The list of flags lines up with the four channel names, so only E3 and K22 are saved.
        ASSERT_TRUE(OrderListDialogs::SaveChannelList(dialog, folder.path(), plan, {1, true, false, true, false, -1},
                                                {"E2", "E3", "K21", "K22"}, {false, true, false, true}, label));
    }

    {
        // The page looks for the card among drives. Here drive E is pageCard, marked removable and
        // labelled KARTE, next to a fixed C drive.
        const TLW::ScopedDriveTable drives({{QLatin1Char('C'), QStringLiteral("/"), QString(), TLW::TypeFixed},
                                            {QLatin1Char('E'), pageCard.path() + QLatin1Char('/'),
                                             QStringLiteral("KARTE"), TLW::TypeRemovable}});
        auto frame = MainWindow::create();
        frame->show();
        // Opens the order page through its menu action. The help test below ties this action to
        // auftrag.
        frame->findChild<QAction *>(QStringLiteral("VonLVXLaden1"))->trigger();
        // Clicks a button found by its object name. An ASSERT inside this lambda returns only from
        // the lambda, so a missing button is reported and the steps after it still run.
        const auto click = [&](const char *name) {
            auto *b = frame->findChild<QAbstractButton *>(QLatin1String(name));
            ASSERT_NE(b, nullptr) << name;
            b->click();
        };
        // Queues the points file for the dialog that the next click opens.
        prompter.chooseFile(points);
        click("RxSpeedButton10");
        // Ticks the checkbox for all points. The command line call below names no --punkt to
        // match.
        frame->findChild<QCheckBox *>(QStringLiteral("slwCBallMP"))->setChecked(true);
        // Queues the channel list for the dialog that the next click opens.
        prompter.chooseFile(channelList);
        click("RxSpeedButton17");
        // Starts the order, which writes the files to pageCard.
        click("slwBtnStartMess");
        // Waits up to 10 s until startmmc.txt appears on the page's card.
        ASSERT_TRUE(waitFor([&] { return QFile::exists(pageCard.filePath(QStringLiteral("startmmc.txt"))); }, 10000));
        // Lets pending events run for a further 100 ms before the prompter is read.
        QTest::qWait(100);
        // The page showed no message while ordering. On failure the last text shown is printed.
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
    }

    // The command line gets the same points, plan and channel list, with --ersetzen, and writes
    // into its own empty card folder.
    QProcess cli;
    cli.start(QStringLiteral(LVX_CLI_EXE), {"auftrag", "--punkte", points, "--plan", plan, "--kanalliste", channelList,
                                           "--karte", cliCard.path(), "--ersetzen"});
    // Allows up to 60 s for the process to finish.
    ASSERT_TRUE(cli.waitForFinished(60000));
    // On a nonzero exit, the process's stderr is printed.
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

    const auto expected = cardBytes(pageCard.path());
    // Two points give two measurement files and one order file; the keys come back sorted.
    ASSERT_EQ(expected.keys(), QStringList({"skmw0001.mwd", "skmw0002.mwd", "startmmc.txt"}));
    // QMap equality compares every name and every byte.
    EXPECT_EQ(cardBytes(cliCard.path()), expected);
}

// Every command's help shows a call that works when copied: the program and
// the command's words, not the path it was started by; the pages it refers
// to are named as their menu items read.
TEST(CliOrder, HelpShowsCallsWithTheCommandAndPagesAsTheMenuNamesThem)
{
    // Each entry is a command's words exactly as a user types them before --help.
    const QStringList commands[] = {
        {"info"}, {"export"}, {"auftrag"}, {"karte", "liste"}, {"karte", "speichern"}, {"karte", "datum"},
        {"karte", "loeschen"}, {"protokoll"}, {"archiv", "aufnehmen"}, {"archiv", "suche"}, {"archiv", "verlauf"},
        {"pruefen"}, {"bericht"},
    };
    // Help texts keyed by the words joined with a space, so the pages table below can look them up
    // as "karte speichern".
    QMap<QString, QString> helps;
    for (const QStringList &words : commands) {
        QProcess p;
        p.start(QStringLiteral(LVX_CLI_EXE), words + QStringList{QStringLiteral("--help")});
        ASSERT_TRUE(p.waitForFinished(60000));
        // Asking for help must exit with 0.
        EXPECT_EQ(p.exitCode(), 0) << words.join(' ').toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // The expected start of the help. The trailing space requires the command's words to be
        // followed by more text, so a longer word such as "listen" would not pass as "liste".
        const QString call = QStringLiteral("Aufruf: lvx-mmc-cli ") + words.join(QLatin1Char(' ')) + QLatin1Char(' ');
        // On failure, shows only the first line of the help.
        EXPECT_TRUE(out.startsWith(call)) << out.section(QLatin1Char('\n'), 0, 0).toStdString();
        helps.insert(words.join(QLatin1Char(' ')), out);
    }

    TestFolder folder;
    // The window needs a program folder with the default plan, just as in the order test above.
    folder.installDefaultPlan();
    ScriptedPrompter prompter;
    const std::unique_ptr<QMainWindow> window = MainWindow::create();
    // Maps each command whose help refers to a page onto the object name of that page's menu
    // action.
    const struct { const char *command; const char *menuItem; } pages[] = {
        {"auftrag", "VonLVXLaden1"},
        {"karte speichern", "EledigteAuftrgevonMMCherunterladen1"},
        {"protokoll", "Messprotokollerstellen1"},
    };
    for (const auto &p : pages) {
        // The action is looked up by object name, so its text is read exactly as the menu shows
        // it.
        auto *item = window->findChild<QAction *>(QLatin1String(p.menuItem));
        ASSERT_NE(item, nullptr) << p.menuItem;
        // The help must quote the page's name in double quotes, with exactly the menu item's text.
        const QString quoted = QLatin1Char('"') + item->text() + QLatin1Char('"');
        // On failure, prints the command, the missing quoted name and the whole help.
        EXPECT_TRUE(helps.value(QLatin1String(p.command)).contains(quoted))
            << p.command << " does not name " << quoted.toStdString() << "\n"
            << helps.value(QLatin1String(p.command)).toStdString();
    }
}
