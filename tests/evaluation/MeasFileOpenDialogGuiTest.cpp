// Measurement files opened through the real open dialog, as a technician
// opens them: in the graph, table and comparison windows and on the protocol
// page, the dialog lists the files of the card in lower and upper case.
#include "support/EvalFixtures.h"
#include "support/MainWindow.h"
#include "support/RealDialogs.h"
#include "support/TestFolder.h"
#include "ui/CheckListBox.h"
#include "ui/MainWindowServices.h"
#include "ui/GermanFileColumns.h"
#include "ui/QtPrompter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace EvalFixtures;
using namespace RealDialogs;

namespace {

// Each case reaches the open dialog from a different window or page, then checks the same things:
// the names listed, the type column, the filter shown, and what the window shows after
// SKMW0001.MWD is opened.
TEST(MeasFileOpenDialog, ListsTheCardsFilesAndOpensTheOneClicked)
{
    TestFolder folder;
    folder.installDefaultPlan();
    const QVector<Value> values = {{470.0, 60.0, 0, 0}, {474.0, 62.0, 0, 0}};
    Head lower;
    lower.name = QStringLiteral("Vovazo");
    // The lower-case file is written under its own name, so the listing must show both spellings
    // side by side.
    write(folder.file(QStringLiteral("Messdaten/vovazo.mwd")), lower, values);
    Head upper;
    upper.name = QStringLiteral("Rathaus Süd");
    // As a FAT card's short name shows it.
    write(folder.file(QStringLiteral("Messdaten/SKMW0001.MWD")), upper, values);
    // The text file is in the folder but must be missing from the listing checked below, so the
    // filter is seen to hide files of other kinds.
    folder.write(QStringLiteral("Messdaten/notiz.txt"), "keine Messung");

    const std::unique_ptr<QMainWindow> window = MainWindow::create();
    window->resize(1200, 900);
    window->show();
    // The real prompter is installed for this scope, so the button clicks below open the real open
    // dialog.
    QtPrompter real(window.get());
    const Prompter::Scoped installed(&real);

    // What shows that the file clicked was loaded.
    const auto label = [](const char *name) {
        return [name](QWidget *w) { return w->findChild<QLabel *>(QLatin1String(name))->text(); };
    };
    const auto listed = [](const char *name) {
        return [name](QWidget *w) { return w->findChild<CheckListBox *>(QLatin1String(name))->itemTexts().join(QLatin1Char('|')); };
    };
    // The table case expects "Datei(.mwd)" with no space before the parenthesis, while the other
    // three expect a space, so each window's filter text is pinned exactly as it is.
    const struct
    {
        const char *where;
        std::function<QWidget *()> open;
        const char *button;
        QString filterShown;
        std::function<QString(QWidget *)> loaded;
        QString expected;
    } cases[] = {
        {"graph", [&] { return MainWindow::services(*window).openNewWindow(MainWindowServices::WindowKind::Graph); }, "RxSpeedButton1",
         QStringLiteral("Messwert - Datei (.mwd)"), label("FG_DateiName"), QStringLiteral("SKMW0001.MWD")},
        {"table", [&] { return MainWindow::services(*window).openNewWindow(MainWindowServices::WindowKind::Table); }, "Dateioeffnen1",
         QStringLiteral("Messwert - Datei(.mwd)"), label("FD_DateiName"), QStringLiteral("SKMW0001.MWD")},
        {"comparison", [&] { return MainWindow::services(*window).openNewWindow(MainWindowServices::WindowKind::Comparison); },
         "RxSpeedButton25", QStringLiteral("Messwert - Datei (.mwd)"), listed("fmgListMP"),
         QStringLiteral("Rathaus Süd")},
        {"protocol",
         [&]() -> QWidget * {
             // The protocol case has no window of its own: it triggers the menu action, then takes
             // the page that action shows.
             MainWindow::menu(*window, "Messprotokollerstellen1");
             return MainWindow::page(*window, QStringLiteral("tbErstellMessprotokoll"));
         },
         "empOpenFiles", QStringLiteral("Messwert - Datei (.mwd)"), listed("empListMP"),
         QStringLiteral("Rathaus Süd")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        QWidget *target = c.open();
        ASSERT_NE(target, nullptr);
        QStringList shown;
        QString type;
        QString kind, folderKind;
        Person person;
        // The step runs once the dialog is up, and the zero check on the steps left after the
        // click proves that it ran.
        person.then([&](QWidget *dialog) {
            EXPECT_TRUE(waitUntilShown(dialog, {QStringLiteral("vovazo.mwd"), QStringLiteral("SKMW0001.MWD")}))
                << shownNames(dialog).join(QLatin1Char(' ')).toStdString();
            shown = shownNames(dialog);
            // The type column names the program's kind of file, as the filter does.
            const qsizetype typeColumn = columnTitles(dialog).indexOf(QStringLiteral("Typ"));
            EXPECT_GE(typeColumn, 0) << columnTitles(dialog).join(QLatin1Char('|')).toStdString();
            kind = rowTexts(dialog, QStringLiteral("SKMW0001.MWD")).value(typeColumn);
            // RFP_DatenImport is a folder entry; its type must be filled in but must not be the
            // measurement file's kind.
            folderKind = rowTexts(dialog, QStringLiteral("RFP_DatenImport")).value(typeColumn);
            // If no combo box carries that label, type stays empty and the filter check after the
            // click fails.
            if (QComboBox *types = comboLabelled(dialog, QStringLiteral("Dateien des Typs:"))) {
                type = types->currentText();
            }
            ASSERT_TRUE(clickEntry(dialog, QStringLiteral("SKMW0001.MWD")));
            // Only the graph case saves a picture, so the run leaves one image of the dialog.
            if (QLatin1String(c.where) == QLatin1String("graph")) {
                savePicture(dialog, QStringLiteral("open-dialog"));
            }
            ASSERT_TRUE(clickButton(dialog, QStringLiteral("Öffnen")));
        });
        auto *button = target->findChild<QAbstractButton *>(QLatin1String(c.button));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(person.stepsLeft(), 0);
        // Sorting makes the comparison independent of the order in which the dialog lists its
        // entries.
        shown.sort(Qt::CaseInsensitive);
        // The folder holds only these files and the text file, which is not listed.
        EXPECT_EQ(shown, (QStringList{QStringLiteral("RFP_DatenImport"), QStringLiteral("SKMW0001.MWD"),
                                      QStringLiteral("vovazo.mwd")}));
        EXPECT_EQ(type, c.filterShown);
        EXPECT_EQ(kind, QStringLiteral("Messwertdatei"));
        EXPECT_FALSE(folderKind.isEmpty());
        EXPECT_NE(folderKind, QStringLiteral("Messwertdatei"));
        // The graph and table windows show the file name. The comparison list and the protocol
        // page show the name from the file's header, which for SKMW0001.MWD is "Rathaus Süd".
        EXPECT_EQ(c.loaded(target), c.expected);
    }
}

// Every kind of file the program keeps has its name in the type column;
// other files keep what the system calls them.
TEST(MeasFileOpenDialog, TheTypeColumnNamesEveryKindOfTheProgram)
{
    // The kind comes from the name's suffix, whatever its case: "SKMW0001.MWD" gets the same kind
    // as "tour.mwd". A bare "mwd" with no dot gets none, and neither does "notiz.txt".
    const struct { const char *name; const char *kind; } cases[] = {
        {"tour.mwd", "Messwertdatei"}, {"SKMW0001.MWD", "Messwertdatei"}, {"LVXRS232_Kanaele.dat", "Kanaleinteilung"},
        {"Tagestour.mv1", "Messpunktliste"}, {"Alle Kanäle.dpd", "Protokoll-Design"},
        {"EN 60728-1 Anschlussdose.grw", "Grenzwerte"}, {"auswahl.klt", "Kanalliste"},
        {"frequenzen.fql", "Frequenzliste"}, {"notiz.txt", ""}, {"mwd", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GermanFileColumns::kindText(QString::fromUtf8(c.name)), QString::fromUtf8(c.kind)) << c.name;
    }
}

} // namespace
