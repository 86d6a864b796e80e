/*
 * Drives the order page of the main window through its widgets, found by object name, and checks
 * what it shows, the files it writes and the orders it gives its worker. The fixture writes a
 * twelve-channel plan and a three-point list into a TestFolder. It installs a drive table with a
 * fixed C: and a removable E: backed by a temporary directory that plays the memory card, then
 * opens the page through its menu item. A ScriptedPrompter answers file dialogs and questions in
 * the order they were queued and records every message, so each step queues its file choice before
 * the click that opens the dialog. Order tests wait on the progress label and on card files,
 * because the order runs on a worker.
 */
#include "common/TextGrid.h"
#include "orders/TPageLoadMessWerte.h"
#include "orders/core/TOrderFile.h"
#include "orders/core/Unit_Laufwerke.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "points/TPageMessVerwaltung.h"
#include "support/MainWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "support/WaitFor.h"
#include "support/WidgetFinders.h"
#include "ui/MainWindowServices.h"
#include "ui/QtPrompter.h"
#include "ui/ScannerLights.h"
#include "ui/SpinEdit.h"
#include "ui/StringGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Twelve channels: "UKW" directly before "S1", two digital channels.
const QByteArray kPlan =
    "Nr.*Kanal*A/D*Norm*Mitte*Bild*T1*T2*U*O*Off*Prog\r\n"
    "1*E2*A*PAL*50,50*48,25*53,75*54,00*47,00*54,00*0*\r\n"
    "2*E3*A*PAL*57,50*55,25*60,75*61,00*54,00*61,00*0*\r\n"
    "3*E4*A*PAL*64,50*62,25*67,75*68,00*61,00*68,00*0*\r\n"
    "4*UKW*A*FM*97,75****87,50*108,00*0*\r\n"
    "5*S1*A*PAL*107,50*105,25*110,75*111,00*104,00*111,00*0*\r\n"
    "6*S2*A*PAL*114,50*112,25*117,75*118,00*111,00*118,00*0*\r\n"
    "7*S3*A*PAL*121,50*119,25*124,75*125,00*118,00*125,00*0*\r\n"
    "8*E5*A*PAL*177,50*175,25*180,75*181,00*174,00*181,00*0*\r\n"
    "9*E6*A*PAL*184,50*182,25*187,75*188,00*181,00*188,00*0*\r\n"
    "10*K21*D*DVB-T*474,00****470,00*478,00*0*\r\n"
    "11*K22*D*DVB-T*482,00****478,00*486,00*0*\r\n"
    "12*E23*A*PAL*490,00*487,25*492,75*493,00*486,00*494,00*0*\r\n";

// Channel names in file order; every list test compares against this order. The plan grid holds
// these twelve rows plus its header row, hence 13 rows.
const QStringList kPlanNames = {"E2", "E3", "E4", "UKW", "S1", "S2", "S3", "E5", "E6", "K21", "K22", "E23"};

// A header row and three points. Field i of a point row is shown in detail edit slwLMEdit i, so
// for the second row edit 7 is empty and edits 8 and 9 get its last two fields. The point grid
// counts the header as row 0.
const QByteArray kPoints = "Index*Messpunkt - Name********\r\n"
                           "1*Rathaus*Markt*1**12345*Neustadt*Vorne*Max*Muster\r\n"
                           "2*Schule*Weg*7*3*12345*Neustadt**Eva*Probe\r\n"
                           "3*Turm*Berg*99**54321*Altdorf*Hoch*Udo*Kurz\r\n";

// The message the page shows when the UKW rule unchecks the channel after "UKW". A case that
// expects no message compares the recorded texts with an empty list.
const QString kUkwMessage = QStringLiteral("S1 und UKW können nicht gleichzeitig gescannt werden, da sonst Fehler in "
                                           "der graphischen Auswertung geschehen würden !!");

// Members are built in declaration order, so the folder, prompter and card directory exist before
// SetUp creates the window that uses them.
struct OrderPage : ::testing::Test
{
    TestFolder folder;
    ScriptedPrompter prompter;
    QTemporaryDir card;
    // Optional so that it can be built in SetUp once the card path is known, and released in
    // TearDown after the window.
    std::optional<TLW::ScopedDriveTable> driveTable;
    std::unique_ptr<QMainWindow> frame;
    // Found in SetUp among the window's children; it belongs to frame and is gone once frame is
    // reset.
    TPageLoadMessWerte *page = nullptr;

    void SetUp() override
    {
        // Drive E: points at this directory, so it must exist before anything else is set up.
        ASSERT_TRUE(card.isValid());
        folder.installDefaultPlan();
        // The test plan and point list go into the folders where the page's open dialogs start, as
        // the initialDir checks below require.
        folder.write(QStringLiteral("Kanaleinteilung/Test.dat"), kPlan);
        folder.write(QStringLiteral("Messpunktverwaltung/punkte.mv1"), kPoints);
        // C: is a fixed root without a label, and E: is the removable card labelled KARTE; the
        // page's drive box prefers E:.
        driveTable.emplace(QVector<TLW::Drive>{
            {QLatin1Char('C'), QStringLiteral("/"), QString(), TLW::TypeFixed},
            {QLatin1Char('E'), cardRoot(), QStringLiteral("KARTE"), TLW::TypeRemovable}});
        // The window is shown at a fixed size because several tests check visibility, widths and
        // grabbed pixels, which need a shown, laid-out window.
        frame = MainWindow::create();
        frame->resize(1200, 860);
        frame->show();
        // Reaching the page through its menu item is what fills the drive box and sets the date,
        // as the menu item test checks.
        MainWindow::menu(*frame, "VonLVXLaden1");
        page = frame->findChild<TPageLoadMessWerte *>(QStringLiteral("tbLoadMessWerte"));
        ASSERT_NE(page, nullptr);
        // Both unlock delays are zero for most tests. The order tests that watch the page while it
        // is still locked set their own values.
        page->setUnlockDelays(0, 0);
        // Nothing may have been shown while the window was built; if something was, the last text
        // names it.
        ASSERT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
    }

    void TearDown() override
    {
        // The window, and with it page, goes first while the test drive table is still installed;
        // then the drive table is released.
        frame.reset();
        driveTable.reset();
    }

    // Drive roots in the table end in a separator, so the card root does too.
    QString cardRoot() const { return card.path() + QLatin1Char('/'); }
    QString planPath() const { return folder.file(QStringLiteral("Kanaleinteilung/Test.dat")); }
    QString pointsPath() const { return folder.file(QStringLiteral("Messpunktverwaltung/punkte.mv1")); }

    // Every lookup starts at the main window. It therefore also reaches objects of other pages,
    // and after frame is replaced it searches the new window.
    template <typename T> T *find(const char *name) const
    {
        return WidgetFinders::child<T>(frame.get(), name);
    }
    QListWidget *list(const char *name) const { return find<QListWidget>(name); }
    QCheckBox *box(const char *name) const { return find<QCheckBox>(name); }
    QString text(const char *name) const { return find<QLabel>(name)->text(); }
    void click(const char *name) const { find<QAbstractButton>(name)->click(); }
    void trigger(const char *action) const { find<QAction>(action)->trigger(); }
    // Detail edit i is named slwLMEdit followed by i. Edit 0 holds the point's index and is
    // hidden; edits 1 to 9 are the point's fields.
    QLineEdit *edit(int i) const { return find<QLineEdit>(QStringLiteral("slwLMEdit%1").arg(i).toLatin1().constData()); }

    static QStringList texts(const QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i) {
            out << l->item(i)->text();
        }
        return out;
    }
    // The texts of the checked items.
    static QStringList checked(const QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i) {
            if (l->item(i)->checkState() == Qt::Checked) {
                out << l->item(i)->text();
            }
        }
        return out;
    }
    // A check mark set as the user's click sets it.
    static void userCheck(QListWidget *l, const QString &text, bool on)
    {
        // An ASSERT in a helper ends only the helper, so after a failed lookup the test goes on
        // and fails on its later checks.
        const auto items = l->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        // setCheckState makes QListWidget emit itemChanged, which the page handles like a click;
        // the UKW tests rely on this.
        items[0]->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Selects exactly the named items, clearing earlier highlighting first. The pop-up actions and
    // the delete button work on this selection.
    static void highlight(QListWidget *l, const QStringList &names)
    {
        l->clearSelection();
        for (const QString &n : names) {
            l->findItems(n, Qt::MatchExactly).value(0)->setSelected(true);
        }
    }

    // The choice is queued before the click, because the click opens the dialog and the prompter
    // answers it from its queue.
    void openPlan(const QString &path)
    {
        prompter.chooseFile(path);
        click("RxSpeedButton12");
    }
    void openPoints(const QString &path)
    {
        prompter.chooseFile(path);
        click("RxSpeedButton10");
    }
    // Reads a written file as Latin-1 lines. The file must end in CR LF, so splitting leaves one
    // empty last piece, which is dropped: "a\r\nb\r\n" gives a and b.
    QStringList lines(const QString &path) const
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList out = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        out.removeLast();
        return out;
    }
    // Returns empty when the file is missing or unreadable, so a test can tell an absent order
    // file from a present one.
    QByteArray readCardFile(const QString &name) const
    {
        QFile f(card.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Card file names, sorted and lower-cased, so comparisons do not depend on the letter case the
    // worker writes.
    QStringList cardFiles() const
    {
        QStringList names = QDir(card.path()).entryList(QDir::Files, QDir::Name);
        for (QString &n : names) {
            n = n.toLower();
        }
        return names;
    }
};

// ---- Start state, captions, menu item, drives ----

TEST_F(OrderPage, StartStateCaptionsAndHints)
{
    EXPECT_EQ(page->title(), QStringLiteral("Messwerte mit LVX 22 MMC aufnehmen"));
    const auto *progress = find<QLabel>("slwLabelProgress");
    EXPECT_EQ(progress->text(), QStringLiteral("Neuer Auftrag: Warte"));
    // The progress label keeps a fixed width of 250; the order test checks that this still holds
    // while an order runs and after it.
    EXPECT_EQ(progress->width(), 250);
    auto *freq = find<QTabWidget>("slwFreqControl");
    EXPECT_EQ(freq->currentWidget()->objectName(), QStringLiteral("slwSeiteKanal"));
    EXPECT_EQ(freq->count(), 3);
    EXPECT_EQ(freq->tabText(freq->indexOf(find<QWidget>("slwSeiteKanal"))), QStringLiteral("Kanäle (Namen) auswählen"));
    EXPECT_EQ(freq->tabText(freq->indexOf(find<QWidget>("slwSeiteScanFreq"))), QStringLiteral("Frequenzbereich scannen"));
    EXPECT_EQ(freq->tabText(freq->indexOf(find<QWidget>("slwSeiteBestFreq"))),
              QStringLiteral("Bestimmte Frequenzen wählen"));
    // No plan and no point list are loaded yet, so both lists are empty and each grid holds only
    // its header row.
    EXPECT_EQ(list("slwCLkanalNamen")->count(), 0);
    EXPECT_EQ(list("slwCListMP")->count(), 0);
    EXPECT_EQ(page->pointGrid()->rowCount(), 1);
    // Grid cells are addressed by column, then row; row 0 is the header.
    EXPECT_EQ(page->pointGrid()->cell(1, 0), QStringLiteral("Messpunkt - Name"));
    EXPECT_TRUE(page->pointListPath().isEmpty());
    // The two grids hold the loaded files but are not shown; the page shows their rows through the
    // lists and the detail edits.
    EXPECT_FALSE(find<QWidget>("slwGridMP")->isVisible());
    EXPECT_FALSE(find<QWidget>("slwGridKE")->isVisible());
    EXPECT_FALSE(find<QWidget>("slwCBaufloesung")->isVisible());
    EXPECT_EQ(find<QWidget>("slwSonderFiles")->width(), 1);
    EXPECT_FALSE(find<ScannerLights>("VrScanner1")->isRunning());

    // A null text means only the tooltip is compared. Buttons without a hint must have an empty
    // tooltip.
    struct Button { const char *name; const char *text; const char *hint; };
    for (const Button &b : {Button{"RxSpeedButton10", "Öffnen", "Messpunkt auswählen "},
                            Button{"RxSpeedButton12", "Öffnen", "Kanaleinteilung für die Messwertaufnahme laden"},
                            Button{"RxSpeedButton13", nullptr, "Einstellungen werden abgespeichert"},
                            Button{"RxSpeedButton17", nullptr, "Kanaleinstellungen aufrufen"},
                            Button{"slwBtnStartMess", "Start Messauftrag", ""},
                            Button{"slwBtnHinzu", "Hinzufügen      ", ""},
                            Button{"slwBtnDelete", "   Löschen", ""},
                            Button{"slwLoadFL", "Frequenzliste laden", ""},
                            Button{"slwSaveFL", "Frequenzliste speichern", ""}}) {
        auto *w = find<QAbstractButton>(b.name);
        if (b.text) {
            EXPECT_EQ(w->text(), QString::fromUtf8(b.text)) << b.name;
        }
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(b.hint)) << b.name;
    }

    // Every box starts enabled; of these, only the three comparison boxes start checked.
    struct Box { const char *name; const char *text; bool checked; };
    for (const Box &b : {Box{"slwCBallMP", "Alle wählen", false},
                         Box{"slwCBalleNamen", "Alle", false},
                         Box{"slwCBbildMitte", "Bildträger (Analog) Mittenfrequenz (Digital)", false},
                         Box{"slwCBtontraeger", "Tonträger 1 zuschalten (nur bei Analog - Kanal wird er gemesen )", false},
                         Box{"slwCBton2", "Tonträger 2 zuschalten (nur bei Analog - Kanal wird er gemesen )", false},
                         Box{"slwCBgesKanal", "gesamten Kanal mit  50 kHz Auflösung", false},
                         Box{"slwKanalAbgleich", "Frequenzen mit aktueller geladener Kanaleinteilung abgleichen", true},
                         Box{"slwKanalAbgleichScan", "Frequenzen mit aktueller geladener Kanaleinteilung abgleichen", true},
                         Box{"slwAbgleichSonderScan", "Scans mit aktueller geladener Kanaleinteilung abgleichen", true}}) {
        EXPECT_EQ(box(b.name)->text(), QString::fromUtf8(b.text)) << b.name;
        EXPECT_EQ(box(b.name)->isChecked(), b.checked) << b.name;
        EXPECT_TRUE(box(b.name)->isEnabled()) << b.name;
    }

    EXPECT_EQ(find<QGroupBox>("slwGroupMV")->title(), QStringLiteral("Messpunktauswahl"));
    EXPECT_EQ(find<QGroupBox>("slwGroupKE")->title(), QStringLiteral("Name der aktuellen geladenen Kanaleinteilung"));
    EXPECT_EQ(find<QGroupBox>("rgMasseinheit")->title(), QStringLiteral("Masseinheit"));
    EXPECT_EQ(text("slwMessDateiName"), QStringLiteral("Datei Name"));
    EXPECT_EQ(text("slwName_KE"), QStringLiteral("Datei Name"));
    // Radio button i of rgMasseinheit is unit index i. Index 0 is checked at start, and a saved
    // channel list stores this index.
    const QStringList units = {"dbµV", "dbmV", "dbµV/m"};
    for (int i = 0; i < 3; ++i) {
        auto *r = find<QRadioButton>(QStringLiteral("rgMasseinheit%1").arg(i).toLatin1().constData());
        EXPECT_EQ(r->text(), units[i]);
        EXPECT_EQ(r->isChecked(), i == 0);
    }
    // The three counters start at 0 and accept values from 0 to 9999.
    for (const char *spin : {"slwSpin_SAT", "slwSpin_BK", "slwSpin_Alles"}) {
        EXPECT_EQ(find<QSpinBox>(spin)->value(), 0);
        EXPECT_EQ(find<QSpinBox>(spin)->minimum(), 0);
        EXPECT_EQ(find<QSpinBox>(spin)->maximum(), 9999);
    }
    // Values use the decimal comma the page formats with. The scan starts at 4,00 to 4,05 in steps
    // of 0,05, and the end's minimum is one step of 0,05 above the start's. A null text skips the
    // text check.
    struct Scan { const char *name; const char *text; double min; double max; };
    for (const Scan &s : {Scan{"slwScanStart", "4,00", 4, 2150}, Scan{"slwScanEnde", "4,05", 4.05, 2150},
                          Scan{"slwScanRaster", "0,05", 0.05, 12}, Scan{"slwSEfreq", nullptr, 4, 2150}}) {
        auto *e = find<SpinEdit>(s.name);
        if (s.text) {
            EXPECT_EQ(e->text(), QLatin1String(s.text)) << s.name;
        }
        EXPECT_DOUBLE_EQ(e->minimum(), s.min) << s.name;
        EXPECT_DOUBLE_EQ(e->maximum(), s.max) << s.name;
    }

    // The detail edits: label, length; the date edit is disabled.
    struct Edit { int field; const char *label; int length; };
    // The detail edits sit in one form layout inside the point group, so each label is found
    // through the layout rather than by name.
    const auto forms = find<QGroupBox>("slwGroupMV")->findChildren<QFormLayout *>();
    ASSERT_EQ(forms.size(), 1);
    QFormLayout *form = forms[0];
    for (const Edit &e : {Edit{1, "Messpunktname", 20}, Edit{8, "Bearbeiter:  Vorname", 30}, Edit{9, "Nachname", 30},
                          Edit{2, "Strasse", 30}, Edit{3, "Nr.", 5}, Edit{4, "Wohng. Nr.:", 5}, Edit{5, "PLZ:", 5},
                          Edit{6, "Ort", 30}, Edit{7, "Bemerkungen", 60}}) {
        auto *label = qobject_cast<QLabel *>(form->labelForField(edit(e.field)));
        ASSERT_NE(label, nullptr) << e.field;
        EXPECT_EQ(label->text(), QString::fromUtf8(e.label));
        EXPECT_EQ(edit(e.field)->maxLength(), e.length) << e.field;
    }
    EXPECT_EQ(edit(1)->toolTip(), QStringLiteral("Hinweis:Es werden nur 13 Zeichen auf dem Display angezeigt!!"));
    // Edit 0 holds the index and is never shown. The date is filled in by the page, not typed.
    EXPECT_FALSE(edit(0)->isVisible());
    EXPECT_FALSE(find<QLineEdit>("slwDatum")->isEnabled());

    // Pop-up menus.
    EXPECT_EQ(find<QAction>("MarkierteKanleauswhlen3")->text(), QStringLiteral("Markierte Messpunkte auswählen"));
    EXPECT_EQ(find<QAction>("MarkierteKanleNICHTauswhlen3")->text(), QStringLiteral("Markierte Messpunkte NICHT auswählen"));
    EXPECT_EQ(find<QAction>("MarkierteKanleAuswhlen1")->text(), QStringLiteral("Markierte Kanäle  Auswählen"));
    EXPECT_EQ(find<QAction>("MarkierteKanleNICHTauswhlen1")->text(), QStringLiteral("Markierte Kanäle NICHT auswählen"));
    // Each pop-up holds just its check and uncheck actions. Both lists allow highlighting several
    // items, which is what these actions work on.
    EXPECT_EQ(find<QMenu>("slwPopMesspoint")->actions().size(), 2);
    EXPECT_EQ(find<QMenu>("slwPopUp")->actions().size(), 2);
    EXPECT_EQ(list("slwCListMP")->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list("slwCLkanalNamen")->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(OrderPage, MenuItemSetsTodayAndDrivesAreListedWhenShown)
{
    // A date far from today shows that choosing the menu item again replaces it.
    auto *date = find<QLineEdit>("slwDatum");
    date->setText(QStringLiteral("01.01.2000"));
    // Switching to another page and back runs the same path as a user choosing the menu item.
    MainWindow::menu(*frame, "Info1");
    find<QAction>("VonLVXLaden1")->trigger();
    EXPECT_EQ(MainWindow::pageControl(*frame)->currentWidget(), page);
    EXPECT_EQ(date->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));

    auto *drives = find<QComboBox>("slwDriveCombo");
    ASSERT_EQ(drives->count(), 2);
    EXPECT_EQ(drives->itemText(0), QStringLiteral("C: [/]"));
    EXPECT_EQ(drives->itemText(1), QStringLiteral("E: [KARTE]"));
    EXPECT_EQ(drives->currentText(), QStringLiteral("E: [KARTE]")); // the card drive is preferred

    // A card reader plugged in later shows up when the page is shown again,
    // and the drive chosen stays chosen.
    QTemporaryDir other;
    // This scoped table replaces the fixture's one until the end of the test and adds a removable
    // F: without a label.
    const TLW::ScopedDriveTable withReader({{QLatin1Char('C'), QStringLiteral("/"), QString(), TLW::TypeFixed},
                                            {QLatin1Char('E'), cardRoot(), QStringLiteral("KARTE"), TLW::TypeRemovable},
                                            {QLatin1Char('F'), other.path() + QLatin1Char('/'), QString(), TLW::TypeRemovable}});
    // C: is chosen by hand before the page is shown again, to check that refilling the box keeps
    // the user's choice rather than returning to the card.
    drives->setCurrentIndex(0);
    MainWindow::menu(*frame, "Info1");
    MainWindow::menu(*frame, "VonLVXLaden1");
    ASSERT_EQ(drives->count(), 3);
    // A drive without a label shows its path in brackets.
    EXPECT_EQ(drives->itemText(2), QStringLiteral("F: [") + other.path() + QLatin1Char(']'));
    EXPECT_EQ(drives->currentText(), QStringLiteral("C: [/]"));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// ---- Measurement points ----

TEST_F(OrderPage, PointListOpenCheckAndShowEntry)
{
    openPoints(pointsPath());
    auto *points = list("slwCListMP");
    EXPECT_EQ(texts(points), QStringList({"Rathaus", "Schule", "Turm"}));
    EXPECT_TRUE(checked(points).isEmpty());
    // The label shows only the file name, while pointListPath keeps the full path. The list page's
    // save compares against that path, as the next test shows.
    EXPECT_EQ(text("slwMessDateiName"), QStringLiteral("punkte.mv1"));
    EXPECT_EQ(find<QLabel>("slwMessDateiName")->font().family(), QStringLiteral("Papyrus"));
    EXPECT_EQ(find<QLabel>("slwMessDateiName")->font().pointSize(), 10);
    EXPECT_EQ(page->pointListPath(), pointsPath());
    const auto run = prompter.dialogs().last();
    // Filters are written as description(pattern)|pattern, and each dialog starts in the folder of
    // its kind below the program folder.
    EXPECT_EQ(run.filter, QStringLiteral("Messpunktverwaltungsdatei(*.mv1)|*.mv1"));
    EXPECT_EQ(run.initialDir, folder.path() + QStringLiteral("Messpunktverwaltung"));

    // "Alle wählen" both ways.
    box("slwCBallMP")->setChecked(true);
    EXPECT_EQ(checked(points).size(), 3);
    box("slwCBallMP")->setChecked(false);
    EXPECT_TRUE(checked(points).isEmpty());

    // A click with nothing highlighted changes no detail edit.
    edit(1)->setText(QStringLiteral("vorher"));
    // With nothing highlighted, the click handler has no point to show and leaves the edits as
    // they were.
    points->clearSelection();
    page->slwCListMPClick();
    EXPECT_EQ(edit(1)->text(), QStringLiteral("vorher"));

    // A click on an item shows that point: item 1 is row 2.
    const QRect r = points->visualItemRect(points->item(1));
    // A real mouse click at the item's centre highlights the item and runs the same handler.
    QTest::mouseClick(points->viewport(), Qt::LeftButton, {}, r.center());
    // List index 1 is grid row 2, so the edits show that row's ten fields, with edit 0 getting its
    // index.
    const QStringList expected = {"2", "Schule", "Weg", "7", "3", "12345", "Neustadt", "", "Eva", "Probe"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(edit(i)->text(), expected[i]) << i;
    }
    // With several highlighted, the first one counts.
    highlight(points, {"Rathaus", "Turm"});
    page->slwCListMPClick();
    EXPECT_EQ(edit(1)->text(), QStringLiteral("Rathaus"));
    // A cell selected in the hidden grid shows its row.
    emit find<StringGrid>("slwGridMP")->cellSelected(1, 3);
    EXPECT_EQ(edit(1)->text(), QStringLiteral("Turm"));
    EXPECT_EQ(edit(6)->text(), QStringLiteral("Altdorf"));

    // The pop-up checks and unchecks the highlighted points.
    highlight(points, {"Rathaus", "Turm"});
    trigger("MarkierteKanleauswhlen3");
    EXPECT_EQ(checked(points), QStringList({"Rathaus", "Turm"}));
    highlight(points, {"Turm"});
    trigger("MarkierteKanleNICHTauswhlen3");
    EXPECT_EQ(checked(points), QStringList({"Rathaus"}));

    // Opening again and cancelling leaves the list, its check marks and the
    // list the page follows as they were.
    box("slwCBallMP")->blockSignals(true);
    box("slwCBallMP")->setChecked(true);
    box("slwCBallMP")->blockSignals(false);
    // A cancelled dialog hands the page no file, so nothing may change.
    prompter.cancelFileDialog();
    click("RxSpeedButton10");
    EXPECT_EQ(texts(points), QStringList({"Rathaus", "Schule", "Turm"}));
    EXPECT_EQ(checked(points), QStringList({"Rathaus"}));
    EXPECT_TRUE(box("slwCBallMP")->isChecked());
    EXPECT_EQ(text("slwMessDateiName"), QStringLiteral("punkte.mv1"));
    EXPECT_EQ(page->pointListPath(), pointsPath());

    // A chosen file that is missing: its message, the list stays.
    const QString missing = folder.file(QStringLiteral("Messpunktverwaltung/weg.mv1"));
    openPoints(missing);
    // The message names the full path of the missing file; the page keeps following the earlier
    // list.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Fehler: Die Datei ") + missing + QStringLiteral(" konnte nicht geladen werden!!"));
    EXPECT_EQ(texts(points).size(), 3);
    EXPECT_EQ(page->pointListPath(), pointsPath());

    // Opening a list again starts with nothing checked and "Alle wählen" off.
    openPoints(pointsPath());
    EXPECT_TRUE(checked(points).isEmpty());
    EXPECT_FALSE(box("slwCBallMP")->isChecked());
}

TEST_F(OrderPage, SavingTheOpenListOnTheListPageReloadsIt)
{
    openPoints(pointsPath());
    auto *points = list("slwCListMP");
    // All three points are checked, so a reload can be seen clearing the marks.
    box("slwCBallMP")->setChecked(true);

    // The list page lives in the same window; its handlers are called directly, with file choices
    // queued before each call.
    auto *listPage = frame->findChild<TPageMessVerwaltung *>(QStringLiteral("tbMessVerwaltung"));
    ASSERT_NE(listPage, nullptr);
    MainWindow::menu(*frame, "MesspunktVerwaltung1");
    prompter.chooseFile(pointsPath());
    listPage->smvBtnOpenListClick();
    // Ten fields, as on the order page, with edit 0 empty; the new point becomes the fourth row of
    // the file.
    listPage->setEditTexts({"", "Kirche", "Platz", "2", "", "12345", "Neustadt", "", "", ""});
    listPage->msvBtnAddEntryClick();

    // Saved under another name: the order page keeps its list.
    const QString copy = folder.file(QStringLiteral("Messpunktverwaltung/kopie.mv1"));
    // Saved to a path other than the one the order page follows, so the order page does not
    // reload.
    prompter.chooseFile(copy);
    listPage->smvBtnSaveListClick();
    EXPECT_EQ(texts(points).size(), 3);
    EXPECT_TRUE(box("slwCBallMP")->isChecked());

    // Saved under the path opened on the order page: reloaded, nothing checked.
    prompter.chooseFile(pointsPath());
    listPage->smvBtnSaveListClick();
    EXPECT_EQ(texts(points), QStringList({"Rathaus", "Schule", "Turm", "Kirche"}));
    EXPECT_TRUE(checked(points).isEmpty());
    EXPECT_FALSE(box("slwCBallMP")->isChecked());
    // Row 4 is the added point and column 2 its street. Five rows are the header plus four points.
    EXPECT_EQ(page->pointGrid()->cell(2, 4), QStringLiteral("Platz"));
    EXPECT_EQ(page->pointGrid()->rowCount(), 5);

    // A cancelled open on the order page does not make it forget its list.
    MainWindow::menu(*frame, "VonLVXLaden1");
    // The cancelled open must keep pointListPath; otherwise the later save to that path would no
    // longer reload the list. Five items show that it reloaded.
    prompter.cancelFileDialog();
    click("RxSpeedButton10");
    MainWindow::menu(*frame, "MesspunktVerwaltung1");
    listPage->setEditTexts({"", "Bahnhof", "", "", "", "", "", "", "", ""});
    listPage->msvBtnAddEntryClick();
    prompter.chooseFile(pointsPath());
    listPage->smvBtnSaveListClick();
    EXPECT_EQ(texts(points).size(), 5);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
}

// ---- Channel plan and channel items ----

TEST_F(OrderPage, OpenPlanFillsUncheckedItemsAndCancelKeepsThePlan)
{
    // The program-wide plan setting is read first, to show that opening a plan on this page leaves
    // it unchanged.
    const QString before = MainWindow::services(*frame).settings().readString(QStringLiteral("Einstellung"),
                                                                    QStringLiteral("KanalDatei"), QString());
    openPlan(planPath());
    auto *channels = list("slwCLkanalNamen");
    EXPECT_EQ(texts(channels), kPlanNames);
    EXPECT_TRUE(checked(channels).isEmpty());
    EXPECT_EQ(text("slwName_KE"), QStringLiteral("Test.dat"));
    EXPECT_EQ(page->planGrid()->rowCount(), 13);
    const auto run = prompter.dialogs().last();
    EXPECT_EQ(run.filter, QStringLiteral("Kanaleinteilung(*.dat)|*.dat"));
    EXPECT_EQ(run.initialDir, folder.path() + QStringLiteral("Kanaleinteilung"));
    // A plan for orders is not the program's plan.
    EXPECT_EQ(MainWindow::services(*frame).settings().readString(QStringLiteral("Einstellung"), QStringLiteral("KanalDatei"),
                                                      QString()),
              before);

    // The user checks two channels, and "Alle" is forced on without running its handler, to see
    // what a cancelled open does to them.
    userCheck(channels, "E3", true);
    userCheck(channels, "K21", true);
    box("slwCBalleNamen")->blockSignals(true);
    box("slwCBalleNamen")->setChecked(true);
    box("slwCBalleNamen")->blockSignals(false);
    // A cancelled open keeps the plan, its grid and its label, but clears every check mark and
    // turns "Alle" off.
    prompter.cancelFileDialog();
    click("RxSpeedButton12");
    EXPECT_EQ(texts(channels), kPlanNames);
    EXPECT_TRUE(checked(channels).isEmpty());
    EXPECT_FALSE(box("slwCBalleNamen")->isChecked());
    EXPECT_EQ(text("slwName_KE"), QStringLiteral("Test.dat"));
    EXPECT_EQ(page->planGrid()->rowCount(), 13);

    // Cancelled before any plan was opened: still "Datei Name", no items.
    frame.reset();
    frame = MainWindow::create();
    MainWindow::menu(*frame, "VonLVXLaden1");
    prompter.cancelFileDialog();
    click("RxSpeedButton12");
    EXPECT_EQ(text("slwName_KE"), QStringLiteral("Datei Name"));
    EXPECT_EQ(list("slwCLkanalNamen")->count(), 0);
}

TEST_F(OrderPage, ChannelItemsAreDrawnInTheirKindsColours)
{
    openPlan(planPath());
    auto *channels = list("slwCLkanalNamen");
    // No selected or current item, so no highlight colour covers the backgrounds being counted.
    channels->clearSelection();
    channels->setCurrentItem(nullptr);
    // Counts the pixels of exactly one colour inside the item's rectangle in a grab of the
    // viewport. Scrolling first places the item inside the grabbed area.
    const auto colourIn = [&](const QString &name, const QColor &colour) {
        QListWidgetItem *item = channels->findItems(name, Qt::MatchExactly).value(0);
        channels->scrollToItem(item);
        const QImage image = channels->viewport()->grab().toImage();
        const QRect r = channels->visualItemRect(item);
        int hits = 0;
        for (int x = r.left(); x <= r.right(); ++x) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                hits += QColor(image.pixel(x, y)) == colour ? 1 : 0;
            }
        }
        return hits;
    };
    // Analog channels get a light blue background and digital ones (A/D column "D", here K21 and
    // K22) a light red one. More than 100 pixels asks for a filled background rather than a few
    // stray pixels.
    const QColor analog(132, 192, 253), digital(255, 140, 140);
    EXPECT_GT(colourIn("E2", analog), 100);
    EXPECT_EQ(colourIn("E2", digital), 0);
    EXPECT_GT(colourIn("K21", digital), 100);
    EXPECT_EQ(colourIn("K21", analog), 0);
    EXPECT_GT(colourIn("K21", Qt::white), 0);
    EXPECT_GT(colourIn("E2", Qt::black), 0);
}

TEST_F(OrderPage, AlleS1AndTheUkwRule)
{
    openPlan(planPath());
    auto *channels = list("slwCLkanalNamen");
    auto *all = box("slwCBalleNamen");

    // "Alle" checks every channel but "S1", also when "S1" was checked
    // before: "UKW" and "S1" never end up checked together, and no message.
    userCheck(channels, "S1", true);
    // Checking "Alle" runs CheckAllChannels over the plan: eleven of twelve channels are checked,
    // with S1 left out even though it was checked before.
    all->setChecked(true);
    QStringList allButS1 = kPlanNames;
    allButS1.removeOne(QStringLiteral("S1"));
    EXPECT_EQ(checked(channels), allButS1);
    EXPECT_TRUE(prompter.texts().isEmpty());
    all->setChecked(false);
    EXPECT_TRUE(checked(channels).isEmpty());

    // Unchecking "Alle" unchecks "S1" too.
    userCheck(channels, "S1", true);
    all->setChecked(true);
    // Unchecking "Alle" clears every mark, S1 included, though "Alle" never checked S1.
    all->setChecked(false);
    EXPECT_TRUE(checked(channels).isEmpty());

    // Checking "S1" after "UKW": S1 is unchecked again, with the message.
    userCheck(channels, "UKW", true);
    EXPECT_TRUE(prompter.texts().isEmpty());
    // In this plan S1 directly follows UKW, so checking S1 makes the rule uncheck it again and
    // show the message once.
    userCheck(channels, "S1", true);
    EXPECT_EQ(checked(channels), QStringList({"UKW"}));
    EXPECT_EQ(prompter.texts(), QStringList({kUkwMessage}));

    // Checking "UKW" while "S1" is checked: the same.
    prompter.clear();
    userCheck(channels, "UKW", false);
    userCheck(channels, "S1", true);
    EXPECT_TRUE(prompter.texts().isEmpty());
    // The rule looks at the pair, not at which one was clicked last: checking UKW while S1 is
    // checked also unchecks S1.
    userCheck(channels, "UKW", true);
    EXPECT_EQ(checked(channels), QStringList({"UKW"}));
    EXPECT_EQ(prompter.texts(), QStringList({kUkwMessage}));

    // Other neighbours are not tested.
    prompter.clear();
    // E4 before UKW and S2 after S1 are never touched; only the channel directly after UKW counts.
    userCheck(channels, "E4", true);
    userCheck(channels, "S2", true);
    EXPECT_EQ(checked(channels), QStringList({"E4", "UKW", "S2"}));
    EXPECT_TRUE(prompter.texts().isEmpty());

    // The pop-up: highlighted channels checked and unchecked; marking "UKW"
    // and "S1" together is caught by the same rule.
    all->setChecked(true);
    all->setChecked(false);
    // The pop-up checks all three, then the rule unchecks S1 and shows the message once more.
    highlight(channels, {"E3", "UKW", "S1"});
    trigger("MarkierteKanleAuswhlen1");
    EXPECT_EQ(checked(channels), QStringList({"E3", "UKW"}));
    EXPECT_EQ(prompter.texts(), QStringList({kUkwMessage}));
    highlight(channels, {"E3"});
    trigger("MarkierteKanleNICHTauswhlen1");
    EXPECT_EQ(checked(channels), QStringList({"UKW"}));
    // Unchecking through the pop-up adds no message; the one recorded is still the earlier one.
    EXPECT_EQ(prompter.texts().size(), 1);
}

TEST_F(OrderPage, UkwAsLastChannelHasNoRule)
{
    // A plan whose header line is only "T", with S1 before UKW. Nothing follows UKW, so the rule
    // never applies and both stay checked without a message.
    folder.write(QStringLiteral("Kanaleinteilung/Ukw.dat"),
                 "T\r\n1*S1*A*PAL*107,50*105,25*110,75*111,00*104,00*111,00*0*\r\n"
                 "2*UKW*A*FM*97,75****87,50*108,00*0*\r\n");
    openPlan(folder.file(QStringLiteral("Kanaleinteilung/Ukw.dat")));
    auto *channels = list("slwCLkanalNamen");
    userCheck(channels, "S1", true);
    userCheck(channels, "UKW", true);
    EXPECT_EQ(checked(channels), QStringList({"S1", "UKW"}));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(OrderPage, WholeChannelsDisableTheCarriers)
{
    auto *group = find<QGroupBox>("slwGBkanalSpFreq");
    const char *carriers[] = {"slwCBbildMitte", "slwCBtontraeger", "slwCBton2"};
    // Two carriers on, then whole channels: the group and its three boxes are disabled, with their
    // marks kept as they were.
    box("slwCBbildMitte")->setChecked(true);
    box("slwCBton2")->setChecked(true);
    box("slwCBgesKanal")->setChecked(true);
    EXPECT_FALSE(group->isEnabled());
    for (const char *c : carriers) {
        EXPECT_FALSE(box(c)->isEnabled()) << c;
    }
    EXPECT_TRUE(box("slwCBbildMitte")->isChecked());
    EXPECT_FALSE(box("slwCBtontraeger")->isChecked());
    EXPECT_TRUE(box("slwCBton2")->isChecked());
    // The other three boxes run the same rule and change nothing here.
    for (const char *other : {"slwKanalAbgleich", "slwKanalAbgleichScan", "slwAbgleichSonderScan"}) {
        box(other)->toggle();
        EXPECT_FALSE(group->isEnabled()) << other;
    }
    // Turning whole channels off enables the group and boxes again, with their marks unchanged.
    box("slwCBgesKanal")->setChecked(false);
    EXPECT_TRUE(group->isEnabled());
    for (const char *c : carriers) {
        EXPECT_TRUE(box(c)->isEnabled()) << c;
    }
    EXPECT_TRUE(box("slwCBbildMitte")->isChecked());
    EXPECT_TRUE(box("slwCBton2")->isChecked());
}

// ---- Channel lists ----

TEST_F(OrderPage, ChannelListSaveAndLoad)
{
    openPlan(planPath());
    auto *channels = list("slwCLkanalNamen");
    userCheck(channels, "E3", true);
    userCheck(channels, "K22", true);
    // Unit index 1 and two of the carrier boxes, so the saved head mixes 1 and 0 values.
    find<QRadioButton>("rgMasseinheit1")->setChecked(true);
    box("slwCBbildMitte")->setChecked(true);
    box("slwCBton2")->setChecked(true);

    const QString saved = folder.file(QStringLiteral("Kanallisten/auswahl.klt"));
    // Chosen without an extension; the page writes auswahl.klt and shows that name.
    prompter.chooseFile(folder.file(QStringLiteral("Kanallisten/auswahl")));
    click("RxSpeedButton13");
    auto run = prompter.dialogs().last();
    EXPECT_EQ(run.filter, QStringLiteral("Kanalliste (*.klt) | *.klt"));
    EXPECT_EQ(run.initialDir, folder.path() + QStringLiteral("Kanallisten"));
    // On the first save there is no earlier list name, so the dialog has no preset name.
    EXPECT_TRUE(run.fileName.isEmpty());
    EXPECT_EQ(text("slwNameKL"), QStringLiteral("auswahl.klt"));
    const QStringList written = lines(saved);
    // Eight head lines plus one line per plan channel: 8 + 12 = 20.
    ASSERT_EQ(written.size(), 20);
    // The head holds the version, the plan's full path, the unit index, then each box as 1 or 0;
    // the resolution line holds -1 here.
    const QStringList head = {"Version*01", planPath() + "*Kanalplan", "1*Masseinheit", "1*BildMitte",
                              "0*Tontraeger", "1*Tontraeger2", "0*gesKanal", "-1*Aufloesung"};
    EXPECT_EQ(written.mid(0, 8), head);
    for (int i = 0; i < 12; ++i) {
        const bool on = kPlanNames[i] == "E3" || kPlanNames[i] == "K22";
        // Channel lines follow the plan order, each as 1 for checked or 0 for unchecked, then the
        // name.
        EXPECT_EQ(written[8 + i], (on ? "1*" : "0*") + kPlanNames[i]);
    }

    // Change everything, then load: plan, unit, boxes and the two channels return.
    folder.write(QStringLiteral("Kanaleinteilung/Andere.dat"), "T\r\n1*X1*A\r\n");
    openPlan(folder.file(QStringLiteral("Kanaleinteilung/Andere.dat")));
    find<QRadioButton>("rgMasseinheit2")->setChecked(true);
    box("slwCBbildMitte")->setChecked(false);
    box("slwCBtontraeger")->setChecked(true);
    box("slwCBton2")->setChecked(false);
    box("slwCBgesKanal")->setChecked(true);
    box("slwCBalleNamen")->setChecked(true);
    prompter.chooseFile(saved);
    click("RxSpeedButton17");
    run = prompter.dialogs().last();
    EXPECT_EQ(run.filter, QStringLiteral("Kanalliste (*.klt) | *.klt"));
    EXPECT_EQ(run.initialDir, folder.path() + QStringLiteral("Kanallisten"));
    EXPECT_TRUE(run.fileName.isEmpty());
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
    // The list's plan path lies in the plan folder, so loading reads it again without a dialog or
    // a message.
    EXPECT_EQ(text("slwName_KE"), QStringLiteral("Test.dat"));
    EXPECT_EQ(page->planGrid()->rowCount(), 13);
    EXPECT_EQ(texts(channels), kPlanNames);
    EXPECT_EQ(checked(channels), QStringList({"E3", "K22"}));
    // "Alle" is off after loading, so only the two listed channels are checked.
    EXPECT_FALSE(box("slwCBalleNamen")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("rgMasseinheit1")->isChecked());
    EXPECT_TRUE(box("slwCBbildMitte")->isChecked());
    EXPECT_FALSE(box("slwCBtontraeger")->isChecked());
    EXPECT_TRUE(box("slwCBton2")->isChecked());
    EXPECT_FALSE(box("slwCBgesKanal")->isChecked());
    EXPECT_TRUE(box("slwCBbildMitte")->isEnabled());
    EXPECT_EQ(text("slwNameKL"), QStringLiteral("auswahl.klt"));

    // Saving again presets the list's name.
    prompter.chooseFile(saved);
    click("RxSpeedButton13");
    EXPECT_EQ(prompter.dialogs().last().fileName, QStringLiteral("auswahl.klt"));
    EXPECT_EQ(lines(saved), written);

    // A list with whole channels disables the carriers when loaded.
    box("slwCBgesKanal")->setChecked(true);
    const QString whole = folder.file(QStringLiteral("Kanallisten/ganz.klt"));
    prompter.chooseFile(whole);
    click("RxSpeedButton13");
    EXPECT_EQ(lines(whole)[6], QStringLiteral("1*gesKanal"));
    box("slwCBgesKanal")->setChecked(false);
    prompter.chooseFile(whole);
    // Loading a list with whole channels on applies the same rule as the box: the carriers and
    // their group are disabled.
    click("RxSpeedButton17");
    EXPECT_TRUE(box("slwCBgesKanal")->isChecked());
    EXPECT_FALSE(box("slwCBbildMitte")->isEnabled());
    EXPECT_FALSE(find<QGroupBox>("slwGBkanalSpFreq")->isEnabled());
}

TEST_F(OrderPage, ChannelListExtensionRule)
{
    openPlan(planPath());
    struct Case { const char *chosen; const char *written; };
    // Any chosen extension becomes lower-case .klt, and a name without one gets .klt: b gives
    // b.klt, c.txt gives c.klt, d.KLT gives d.klt. The label shows the written name.
    for (const Case &c : {Case{"a.klt", "a.klt"}, Case{"b", "b.klt"}, Case{"c.txt", "c.klt"}, Case{"d.KLT", "d.klt"}}) {
        prompter.chooseFile(folder.file(QStringLiteral("Kanallisten/") + QLatin1String(c.chosen)));
        click("RxSpeedButton13");
        EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("Kanallisten/") + QLatin1String(c.written)))) << c.chosen;
        EXPECT_EQ(text("slwNameKL"), QLatin1String(c.written));
    }
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Kanallisten/c.txt"))));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Kanallisten/d.KLT"))));
}

TEST_F(OrderPage, ChannelListWithoutAPlanIsNotWritten)
{
    // With no plan loaded, the page refuses with a message even though a file was chosen, and
    // writes nothing into the list folder.
    prompter.chooseFile(folder.file(QStringLiteral("Kanallisten/leer.klt")));
    click("RxSpeedButton13");
    EXPECT_EQ(prompter.texts(), QStringList({"Fehler: Es wurde keine Kanaleinteilung geladen!"}));
    EXPECT_TRUE(QDir(folder.file(QStringLiteral("Kanallisten"))).entryList(QDir::Files).isEmpty());

    // Cancelling the dialog ends it without a message.
    prompter.clear();
    prompter.cancelFileDialog();
    click("RxSpeedButton13");
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(OrderPage, ChannelListLoadErrors)
{
    openPlan(planPath());
    auto *channels = list("slwCLkanalNamen");
    // E4 is checked and carrier 1 is on, so each failed load can be seen leaving them alone.
    userCheck(channels, "E4", true);
    box("slwCBtontraeger")->setChecked(true);

    // Not a channel list.
    folder.write(QStringLiteral("Kanallisten/alt.klt"), "Version*02\r\nx*Kanalplan\r\n");
    prompter.chooseFile(folder.file(QStringLiteral("Kanallisten/alt.klt")));
    click("RxSpeedButton17");
    EXPECT_EQ(prompter.texts(), QStringList({"Fehler bei der ausgewählten Datei! Es ist keine Kanaleinteilung"}));
    EXPECT_EQ(text("slwNameKL"), QStringLiteral("alt.klt"));
    EXPECT_EQ(text("slwName_KE"), QStringLiteral("Test.dat"));
    EXPECT_EQ(checked(channels), QStringList({"E4"}));
    EXPECT_TRUE(box("slwCBtontraeger")->isChecked());

    // Its plan is not in the plan folder and none is chosen; a plan path
    // leading out of the program folder is looked up by its name there too,
    // so no file but a plan of the plan folder is read as a plan.
    const QString planFolder = folder.file(QStringLiteral("Kanaleinteilung/"));
    // A real plan one folder above the plan folder, reachable through a .. path but not present in
    // the plan folder under its name.
    folder.write(QStringLiteral("geheim.dat"), kPlan);
    const struct {
        QByteArray stored;
        const char *name;
    } elsewhere[] = {
        {folder.file(QStringLiteral("weg/Nix.dat")).toUtf8(), "Nix.dat"},
        {(planFolder + QStringLiteral("../geheim.dat")).toUtf8(), "geheim.dat"},
        {"../../../../../../../../etc/passwd", "passwd"},
        {"/etc/passwd", "passwd"},
    };
    // For each stored path, only its last part is looked up in the plan folder; /etc/passwd, for
    // example, becomes the plan folder plus passwd. Each is missing there, so the page names that
    // path, opens a plan dialog in the plan folder, which is cancelled, and then stops with the
    // second message.
    for (const auto &e : elsewhere) {
        prompter.clear();
        folder.write(QStringLiteral("Kanallisten/fehlt.klt"),
                     "Version*01\r\n" + e.stored + "*Kanalplan\r\n2*Masseinheit\r\n");
        // Two dialogs in order: the list is chosen, then the plan dialog is cancelled.
        prompter.chooseFile(folder.file(QStringLiteral("Kanallisten/fehlt.klt")));
        prompter.cancelFileDialog();
        click("RxSpeedButton17");
        EXPECT_EQ(prompter.texts(),
                  QStringList({"Die Kanaleinteilung " + planFolder + QLatin1String(e.name)
                                   + " existiert nicht im Standardpfad!",
                               "Kanallist konnte nicht weiter ausgelesen werden, weil die Kanaleinteilung fehlt"}))
            << e.stored.constData();
        EXPECT_EQ(prompter.dialogs().last().initialDir, folder.path() + QStringLiteral("Kanaleinteilung"));
        EXPECT_EQ(text("slwName_KE"), QStringLiteral("Test.dat"));
        EXPECT_EQ(page->planGrid()->rowCount(), 13);
        EXPECT_EQ(checked(channels), QStringList({"E4"}));
        // The list's unit 2 is never applied, because reading stops before the unit line.
        EXPECT_TRUE(find<QRadioButton>("rgMasseinheit0")->isChecked());
    }

    // A unit that is no number: the plan is taken, nothing after it.
    prompter.clear();
    // A readable plan path but a unit that is no number. The plan is loaded, which refills the
    // list without marks, then reading stops with the error. The BildMitte line that follows is
    // not applied, and carrier 1 keeps its earlier mark.
    folder.write(QStringLiteral("Kanallisten/kaputt.klt"),
                 "Version*01\r\n" + planPath().toUtf8() + "*Kanalplan\r\nzwei*Masseinheit\r\n1*BildMitte\r\n");
    prompter.chooseFile(folder.file(QStringLiteral("Kanallisten/kaputt.klt")));
    click("RxSpeedButton17");
    EXPECT_EQ(prompter.texts(), QStringList({"Ein Fehler ist aufgetreten! Die Kanalliste konnte nicht geladen werden!"}));
    EXPECT_EQ(texts(channels), kPlanNames);
    EXPECT_TRUE(checked(channels).isEmpty());
    EXPECT_FALSE(box("slwCBbildMitte")->isChecked());
    EXPECT_TRUE(box("slwCBtontraeger")->isChecked());
}

TEST_F(OrderPage, ChannelListWhosePlanMovedRemembersTheNewPath)
{
    // A plan kept elsewhere, saved into a list: loading the list looks for it
    // in the plan folder, and the user chooses it where it is.
    QDir().mkpath(folder.file(QStringLiteral("Eigene")));
    // The plan lives outside the plan folder, so the saved list stores that outside path.
    const QString oldPath = folder.file(QStringLiteral("Eigene/Mein.dat"));
    folder.write(QStringLiteral("Eigene/Mein.dat"), kPlan);
    openPlan(oldPath);
    userCheck(list("slwCLkanalNamen"), "S3", true);
    const QString listPath = folder.file(QStringLiteral("Kanallisten/mein.klt"));
    prompter.chooseFile(listPath);
    click("RxSpeedButton13");
    ASSERT_EQ(lines(listPath)[1], oldPath + QStringLiteral("*Kanalplan"));

    // Queued in order: the list for the load dialog, then the old path for the plan dialog that
    // follows the message.
    prompter.chooseFile(listPath);
    prompter.chooseFile(oldPath);
    click("RxSpeedButton17");
    EXPECT_EQ(prompter.texts(),
              QStringList({"Die Kanaleinteilung " + folder.file(QStringLiteral("Kanaleinteilung/"))
                           + "Mein.dat existiert nicht im Standardpfad!"}));
    const auto runs = prompter.dialogs();
    // Four dialogs so far: plan open, list save, list load and the plan choice, which is index 3.
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(runs[3].filter, QStringLiteral("Kanaleinteilung(*.dat)|*.dat"));
    EXPECT_EQ(runs[3].initialDir, folder.path() + QStringLiteral("Kanaleinteilung"));
    EXPECT_EQ(text("slwName_KE"), QStringLiteral("Mein.dat"));
    EXPECT_EQ(checked(list("slwCLkanalNamen")), QStringList({"S3"}));

    // Moved into the plan folder: found there at once, and remembered there.
    const QString newPath = folder.file(QStringLiteral("Kanaleinteilung/Mein.dat"));
    ASSERT_TRUE(QFile::rename(oldPath, newPath));
    prompter.clear();
    prompter.chooseFile(listPath);
    // The stored path is gone but the name is now found in the plan folder, so there is neither a
    // message nor a dialog.
    click("RxSpeedButton17");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
    EXPECT_EQ(text("slwName_KE"), QStringLiteral("Mein.dat"));
    EXPECT_EQ(checked(list("slwCLkanalNamen")), QStringList({"S3"}));
    prompter.chooseFile(listPath);
    click("RxSpeedButton13");
    // Saving again writes the path where the plan was found, not the one the list held.
    EXPECT_EQ(lines(listPath)[1], newPath + QStringLiteral("*Kanalplan"));
}

// ---- Frequency list and scan range ----

TEST_F(OrderPage, FrequencyListKeepsItsOrder)
{
    auto *freq = find<SpinEdit>("slwSEfreq");
    auto *entries = list("slwFreqList");
    // Each add goes through the page's button, so refusals show up as prompter messages.
    const auto add = [&](const char *text) {
        freq->setText(QLatin1String(text));
        click("slwBtnHinzu");
    };
    prompter.clear();
    // Delete on an empty list shows its own message instead of deleting.
    click("slwBtnDelete");
    EXPECT_EQ(prompter.texts(), QStringList({"keine Frequenz vorhanden !!"}));

    prompter.clear();
    add("470,00");
    add("478,00");
    // 474,25 lands between the two earlier entries, so the list stays ascending even though values
    // arrive out of order.
    add("474,25");
    EXPECT_EQ(texts(entries), QStringList({"470,00", "474,25", "478,00"}));
    // The same value again is refused, and the list is not changed.
    add("470,00");
    EXPECT_EQ(prompter.texts(), QStringList({"Fehler: Diese Frequenz ist bereits vorhanden!!"}));
    add("465,00");
    add("800,00");
    EXPECT_EQ(texts(entries), QStringList({"465,00", "470,00", "474,25", "478,00", "800,00"}));
    prompter.clear();
    // 20,07 breaks the rule that the second decimal be 0 or 5, so it is refused and the list keeps
    // five entries.
    add("20,07");
    EXPECT_EQ(prompter.texts(), QStringList({"Fehler: die 2. Stelle nach dem Komma muss 0 oder 5 sein!! z.B. 20,85"}));
    EXPECT_EQ(entries->count(), 5);

    // Delete the highlighted entries.
    highlight(entries, {"470,00", "800,00"});
    click("slwBtnDelete");
    EXPECT_EQ(texts(entries), QStringList({"465,00", "474,25", "478,00"}));

    // Save: .fql, one line each, CR LF; the label stays.
    prompter.clear();
    // Chosen as .txt, written as .fql into the frequency list folder. Saving does not set the
    // list's name label.
    prompter.chooseFile(folder.file(QStringLiteral("Frequenzlisten/liste.txt")));
    click("slwSaveFL");
    auto run = prompter.dialogs().last();
    EXPECT_EQ(run.filter, QStringLiteral("Frequenzliste(*.fql)|*.fql"));
    EXPECT_EQ(run.initialDir, folder.path() + QStringLiteral("Frequenzlisten"));
    EXPECT_EQ(folder.read(QStringLiteral("Frequenzlisten/liste.fql")), QByteArray("465,00\r\n474,25\r\n478,00\r\n"));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Frequenzlisten/liste.txt"))));
    EXPECT_TRUE(text("slwNameFQL").isEmpty());

    // Load: the lines as they stand, unsorted and invalid ones included.
    folder.write(QStringLiteral("Frequenzlisten/roh.fql"), "478,00\r\n470,00\r\nquatsch\r\n20,07\r\n");
    prompter.chooseFile(folder.file(QStringLiteral("Frequenzlisten/roh.fql")));
    click("slwLoadFL");
    run = prompter.dialogs().last();
    EXPECT_EQ(run.filter, QStringLiteral("Frequenzliste(*.fql)|*.fql"));
    EXPECT_EQ(run.initialDir, folder.path() + QStringLiteral("Frequenzlisten"));
    EXPECT_TRUE(run.fileName.isEmpty());
    EXPECT_EQ(texts(entries), QStringList({"478,00", "470,00", "quatsch", "20,07"}));
    EXPECT_EQ(text("slwNameFQL"), QStringLiteral("roh.fql"));

    // Saving presets the label's name; a cancelled load changes nothing.
    prompter.chooseFile(folder.file(QStringLiteral("Frequenzlisten/roh.fql")));
    click("slwSaveFL");
    EXPECT_EQ(prompter.dialogs().last().fileName, QStringLiteral("roh.fql"));
    EXPECT_EQ(folder.read(QStringLiteral("Frequenzlisten/roh.fql")), QByteArray("478,00\r\n470,00\r\nquatsch\r\n20,07\r\n"));
    prompter.cancelFileDialog();
    click("slwLoadFL");
    EXPECT_EQ(entries->count(), 4);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
}

TEST_F(OrderPage, EnterAddsTheFrequencyAndAnAddedEntryIsShown)
{
    // The tab holding the frequency edit is made current so that the edit is shown and can take
    // key presses.
    find<QTabWidget>("slwFreqControl")->setCurrentWidget(find<QWidget>("slwSeiteBestFreq"));
    auto *freq = find<SpinEdit>("slwSEfreq");
    auto *entries = list("slwFreqList");
    // Types into the spin edit's line edit and presses Return, which adds the value just as the
    // button does.
    const auto enter = [&](const char *typed) {
        freq->lineEdit()->setText(QLatin1String(typed));
        QTest::keyClick(freq->lineEdit(), Qt::Key_Return);
    };
    // Enter adds as "Hinzufügen" does, with the text the edit shows once left.
    prompter.clear();
    // 470 is added as 470,00. 3000 is held to the edit's maximum, so 2150,00 is added.
    enter("470");
    enter("3000");
    EXPECT_EQ(texts(entries), QStringList({"470,00", "2150,00"}));
    enter("470,00");
    enter("20,07");
    // A decimal point makes no number: neither one thousand nor 12,5 MHz.
    enter("1.000");
    enter("12.5");
    const QString offRaster = QStringLiteral("Fehler: die 2. Stelle nach dem Komma muss 0 oder 5 sein!! z.B. 20,85");
    // One duplicate and three off-raster refusals, in the order entered; none of these four
    // entries was added.
    EXPECT_EQ(prompter.texts(),
              QStringList({"Fehler: Diese Frequenz ist bereits vorhanden!!", offRaster, offRaster, offRaster}));
    EXPECT_EQ(entries->count(), 2);
    prompter.clear();

    // A long list: every entry added is scrolled into view, at the end, at
    // the start and in the middle; the highlighted entries stay highlighted.
    entries->clear();
    // 60 entries from 500,00 to 618,00 in steps of 2, set by value.
    for (int i = 0; i < 60; ++i) {
        freq->setValue(500 + 2 * i);
        click("slwBtnHinzu");
    }
    ASSERT_EQ(entries->count(), 60);
    highlight(entries, {"500,00", "600,00"});
    const auto inView = [&](const QString &text) {
        const auto items = entries->findItems(text, Qt::MatchExactly);
        return items.size() == 1 && entries->viewport()->rect().contains(entries->visualItemRect(items[0]));
    };
    entries->scrollToTop();
    ASSERT_FALSE(inView("618,00")) << "the list must be longer than its box";
    // Each added away from where the list stands.
    const struct { const char *typed; bool fromTop; } adds[] = {{"2100", true}, {"4", false}, {"551", true}};
    for (const auto &a : adds) {
        if (a.fromTop) {
            entries->scrollToTop();
        } else {
            entries->scrollToBottom();
        }
        freq->lineEdit()->setText(QLatin1String(a.typed));
        click("slwBtnHinzu");
        // The entry's text is what the edit shows after the add; 2100 becomes 2100,00, for
        // example.
        const QString shown = freq->text();
        EXPECT_TRUE(inView(shown)) << shown.toStdString();
    }
    // 60 + 3 = 63 entries. Adding changes neither which entries are highlighted nor how many.
    EXPECT_EQ(entries->count(), 63);
    QStringList highlighted;
    for (const QListWidgetItem *item : entries->selectedItems()) {
        highlighted << item->text();
    }
    highlighted.sort();
    EXPECT_EQ(highlighted, QStringList({"500,00", "600,00"}));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
}

TEST_F(OrderPage, DetailFieldsKeepReadableWidthsAndThePageScrolls)
{
    // The frame is shrunk to its minimum size hint, and pending events are processed so the layout
    // settles before widths are read.
    frame->resize(frame->minimumSizeHint());
    QApplication::processEvents();
    // What a technician types into each field must fit in it.
    const struct { int field; const char *sample; } samples[] = {
        {1, "Grundschule Süd"}, {8, "Hans-Joachim"}, {9, "Mustermann"},
        {2, "Bahnhofstraße"},   {3, "123a"},         {4, "12"},
        {5, "80331"},           {6, "Neustadt"},     {7, "Keller, Hausanschluss"},
    };
    for (const auto &s : samples) {
        QLineEdit *e = edit(s.field);
        const QString text = QString::fromUtf8(s.sample);
        // Each field must be at least as wide as its sample's text plus 12 pixels.
        EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(text) + 12)
            << "slwLMEdit" << s.field << " is " << e->width() << " wide at the frame's minimum width " << frame->width();
    }
    auto *date = find<QLineEdit>("slwDatum");
    // The date field must fit a full dd.MM.yyyy date.
    EXPECT_GE(date->width(), date->fontMetrics().horizontalAdvance(QStringLiteral("31.12.2026")) + 12);
    // The page scrolls instead of squeezing them.
    auto *scroll = page->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    // A scroll range above 0 means the page content is wider than the shrunk window, so the fields
    // keep their widths and the page scrolls instead.
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0) << "frame " << frame->width();
}

TEST_F(OrderPage, ScanRules)
{
    auto *start = find<SpinEdit>("slwScanStart");
    auto *end = find<SpinEdit>("slwScanEnde");
    auto *raster = find<SpinEdit>("slwScanRaster");
    const auto set = [&](const char *s, const char *e, const char *r) {
        start->setText(QLatin1String(s));
        end->setText(QLatin1String(e));
        raster->setText(QLatin1String(r));
    };
    // Each case sets all three edits, finishes editing in one of them, and expects new start and
    // end texts; the raster never changes.
    struct Case { const char *s, *e, *r; SpinEdit *left; const char *s2, *e2; };
    // Worked limits: start 2150,00 plus raster 1,00 would give end 2151,00, which is held at
    // 2150,00. End 4,05 minus 1,00 is 3,05, which is raised to 4,00. With the raster edited,
    // 100,50 is below 100,00 + 1,00, so the end becomes 101,00.
    const Case cases[] = {
        {"100,00", "50,00", "0,05", start, "100,00", "100,05"},  // start >= end: end := start + raster
        {"100,00", "100,00", "1,00", start, "100,00", "101,00"},
        {"100,00", "200,00", "0,05", start, "100,00", "200,00"},
        {"2150,00", "100,00", "1,00", start, "2150,00", "2150,00"}, // kept within the limit
        {"100,00", "80,00", "0,50", end, "79,50", "80,00"},       // end <= start: start := end - raster
        {"100,00", "100,00", "0,05", end, "99,95", "100,00"},
        {"100,00", "4,05", "1,00", end, "4,00", "4,05"},           // kept within the limit
        {"100,00", "100,50", "1,00", raster, "100,00", "101,00"},   // end < start + raster
        {"100,00", "101,00", "1,00", raster, "100,00", "101,00"},
    };
    for (const Case &c : cases) {
        set(c.s, c.e, c.r);
        // editingFinished is emitted directly so only that edit's handler runs. Equal start and
        // end count as out of order from either side.
        emit c.left->editingFinished();
        EXPECT_EQ(start->text(), QLatin1String(c.s2)) << c.s << " " << c.e << " " << c.r;
        EXPECT_EQ(end->text(), QLatin1String(c.e2)) << c.s << " " << c.e << " " << c.r;
    }
    // Leaving an empty start or end edit changes nothing.
    set("100,00", "50,00", "0,05");
    // With the start empty the handler does nothing: the end stays at 50,00, below 100,00, and no
    // message is shown.
    start->setText(QString());
    emit start->editingFinished();
    EXPECT_EQ(end->text(), QStringLiteral("50,00"));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// ---- Orders ----

TEST_F(OrderPage, ACardDriveThatWentIsNoChoiceAndTheOrderIsRefused)
{
    // A typed point name and one fixed frequency with comparison off give the order what it needs,
    // so only the drive check can stop it.
    edit(1)->setText(QStringLiteral("Hand"));
    find<QTabWidget>("slwFreqControl")->setCurrentWidget(find<QWidget>("slwSeiteBestFreq"));
    box("slwKanalAbgleich")->setChecked(false);
    find<SpinEdit>("slwSEfreq")->setText(QStringLiteral("474,00"));
    click("slwBtnHinzu");
    auto *drives = find<QComboBox>("slwDriveCombo");
    ASSERT_EQ(drives->currentText(), QStringLiteral("E: [KARTE]"));
    const auto showPageAgain = [&] {
        MainWindow::menu(*frame, "Info1");
        MainWindow::menu(*frame, "VonLVXLaden1");
    };

    {
        // The card is taken out and the page shown again: the box shows no
        // choice rather than falling back to "C: [/]", and the order stops
        // at the drive check instead of writing into the system disk.
        const TLW::ScopedDriveTable withoutCard({{QLatin1Char('C'), QStringLiteral("/"), QString(), TLW::TypeFixed}});
        showPageAgain();
        EXPECT_EQ(drives->count(), 1);
        // Index -1 means no drive is chosen at all.
        EXPECT_EQ(drives->currentIndex(), -1);
        click("slwBtnStartMess");
        // The order ends by itself; waitFor polls until the page reports no running order or its
        // limit passes.
        ASSERT_TRUE(waitFor([&] { return !page->orderRunning(); }, 10000));
        EXPECT_EQ(text("slwLabelProgress"), QStringLiteral("Neuer Auftrag: Abbruch"));
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Es wurde kein MMC-Card Laufwerk ausgewählt!")});
        prompter.clear();
    }

    // Back again: the card drive is the choice once more, and nothing was
    // written to it meanwhile.
    showPageAgain();
    // The scoped table ended with its block, so the fixture's table with E: is back and E: is
    // chosen again.
    EXPECT_EQ(drives->currentText(), QStringLiteral("E: [KARTE]"));
    EXPECT_TRUE(QDir(card.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
}

TEST_F(OrderPage, OrderRunsLockedAndFinishes)
{
    openPoints(pointsPath());
    openPlan(planPath());
    // Two points and two channels, each with the picture carrier and sound carrier 1: two
    // measurement files of four values each.
    userCheck(list("slwCListMP"), "Rathaus", true);
    userCheck(list("slwCListMP"), "Turm", true);
    userCheck(list("slwCLkanalNamen"), "E3", true);
    userCheck(list("slwCLkanalNamen"), "E5", true);
    box("slwCBbildMitte")->setChecked(true);
    box("slwCBtontraeger")->setChecked(true);
    // With the second unlock delay at 1000, the test expects the label to still read Start once
    // the order file exists.
    page->setUnlockDelays(0, 1000);
    ASSERT_EQ(find<QComboBox>("slwDriveCombo")->currentText(), QStringLiteral("E: [KARTE]"));
    // The worker is started only by the first order.
    EXPECT_FALSE(MainWindow::services(*frame).orderWorkerStarted());

    click("slwBtnStartMess");
    EXPECT_TRUE(MainWindow::services(*frame).orderWorkerStarted());
    // Everything that could change the order is disabled while it runs, and the same widgets must
    // be enabled again at the end.
    const char *locked[] = {"slwBtnStartMess", "slwFreqControl", "rgMasseinheit", "slwGroupKE", "slwGroupMV",
                            "slwDriveCombo"};
    for (const char *name : locked) {
        EXPECT_FALSE(find<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(find<ScannerLights>("VrScanner1")->isRunning());
    EXPECT_EQ(text("slwLabelProgress"), QStringLiteral("Neuer Auftrag: Start"));
    EXPECT_EQ(find<QLabel>("slwLabelProgress")->width(), 250);

    // The order file is there before the page unlocks (FinishOrder waits).
    ASSERT_TRUE(waitFor([&] { return QFile::exists(card.filePath(QStringLiteral("startmmc.txt"))); }, 10000));
    EXPECT_EQ(text("slwLabelProgress"), QStringLiteral("Neuer Auftrag: Start"));
    ASSERT_TRUE(waitFor([&] { return text("slwLabelProgress") == QStringLiteral("Neuer Auftrag: Fertig"); }, 10000))
        << text("slwLabelProgress").toStdString();
    for (const char *name : locked) {
        EXPECT_TRUE(find<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(find<ScannerLights>("VrScanner1")->isRunning());
    EXPECT_FALSE(page->orderRunning());
    EXPECT_EQ(find<QLabel>("slwLabelProgress")->width(), 250);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();

    // One .mwd file per checked point, numbered from 0001 in list order, plus the order file.
    EXPECT_EQ(cardFiles(), QStringList({"skmw0001.mwd", "skmw0002.mwd", "startmmc.txt"}));
    const auto first = MFFM::readMeasHeader(card.filePath(QStringLiteral("skmw0001.mwd")));
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->text(TMeasHeader::Text::Name).trimmed(), QStringLiteral("Rathaus"));
    EXPECT_EQ(first->text(TMeasHeader::Text::Date), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(first->text(TMeasHeader::Text::PlanName).trimmed(), QStringLiteral("Test.dat"));
    EXPECT_EQ(first->valueCount(), 4u); // picture and sound carrier 1 of two channels
    const auto second = MFFM::readMeasHeader(card.filePath(QStringLiteral("skmw0002.mwd")));
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second->text(TMeasHeader::Text::Name).trimmed(), QStringLiteral("Turm"));

    // The same order again: the question comes from the worker; "Nein" adds.
    prompter.answer(Prompter::No);
    click("slwBtnStartMess");
    ASSERT_TRUE(waitFor([&] { return text("slwLabelProgress") == QStringLiteral("Neuer Auftrag: Fertig"); }, 10000))
        << text("slwLabelProgress").toStdString();
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].caption, QStringLiteral("Achtung"));
    EXPECT_EQ(cardFiles(), QStringList({"skmw0001.mwd", "skmw0002.mwd", "skmw0003.mwd", "skmw0004.mwd", "startmmc.txt"}));
    const auto order = MFFM::readOrderFile(card.filePath(QStringLiteral("startmmc.txt")));
    ASSERT_TRUE(order.ok());
    EXPECT_EQ(order->header.count(), 4);
}

TEST_F(OrderPage, FailingOrderEndsWithItsMessageAndAbbruch)
{
    // A plan and a channel, but no point checked and no name typed. The worker refuses with a
    // message captioned FEHLER, the page unlocks, and nothing reaches the card.
    openPlan(planPath());
    userCheck(list("slwCLkanalNamen"), "E3", true);
    box("slwCBbildMitte")->setChecked(true);
    // With the first unlock delay at 200, the test expects Start right after the click and Abbruch
    // only later.
    page->setUnlockDelays(200, 0);

    click("slwBtnStartMess");
    EXPECT_EQ(text("slwLabelProgress"), QStringLiteral("Neuer Auftrag: Start"));
    ASSERT_TRUE(waitFor([&] { return text("slwLabelProgress") == QStringLiteral("Neuer Auftrag: Abbruch"); }, 10000))
        << text("slwLabelProgress").toStdString();
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, QStringLiteral("Es wurde kein Messpunktname eingegeben!"));
    EXPECT_EQ(prompter.messages()[0].caption, QStringLiteral("FEHLER"));
    EXPECT_TRUE(find<QWidget>("slwBtnStartMess")->isEnabled());
    EXPECT_TRUE(find<QWidget>("slwGroupMV")->isEnabled());
    EXPECT_FALSE(find<ScannerLights>("VrScanner1")->isRunning());
    EXPECT_TRUE(cardFiles().isEmpty());

    // A point typed by hand: the next order goes through.
    prompter.clear();
    // A name typed into detail edit 1 is used as the point, so exactly one measurement file is
    // written.
    edit(1)->setText(QStringLiteral("Handeingabe"));
    click("slwBtnStartMess");
    ASSERT_TRUE(waitFor([&] { return text("slwLabelProgress") == QStringLiteral("Neuer Auftrag: Fertig"); }, 10000))
        << text("slwLabelProgress").toStdString();
    EXPECT_EQ(cardFiles(), QStringList({"skmw0001.mwd", "startmmc.txt"}));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
}

TEST_F(OrderPage, ClosingTheWindowDuringAnOrderStopsTheWorker)
{
    // Set up so that the order is still running when the window is closed, which the test asserts
    // before closing.
    edit(1)->setText(QStringLiteral("Hand"));
    find<QTabWidget>("slwFreqControl")->setCurrentWidget(find<QWidget>("slwSeiteBestFreq"));
    box("slwKanalAbgleich")->setChecked(false);
    box("slwAbgleichSonderScan")->setChecked(false);
    find<SpinEdit>("slwSEfreq")->setText(QStringLiteral("474,00"));
    click("slwBtnHinzu");
    find<QSpinBox>("slwSpin_SAT")->setValue(500);

    click("slwBtnStartMess");
    ASSERT_TRUE(page->orderRunning());
    frame->close(); // must neither hang nor crash
    // Closing stops the worker before returning. The page reports no running order right away, no
    // order file was written, and fewer than 400 files reached the card.
    EXPECT_FALSE(page->orderRunning());
    frame.reset();
    const QStringList files = cardFiles();
    EXPECT_FALSE(files.contains(QStringLiteral("startmmc.txt")));
    EXPECT_LT(files.size(), 400);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
}

TEST_F(OrderPage, ClosingTheWindowDuringAQuestionAnswersItAndWaitsForTheWorker)
{
    edit(1)->setText(QStringLiteral("Hand"));
    find<QTabWidget>("slwFreqControl")->setCurrentWidget(find<QWidget>("slwSeiteBestFreq"));
    box("slwKanalAbgleich")->setChecked(false);
    find<SpinEdit>("slwSEfreq")->setText(QStringLiteral("474,00"));
    click("slwBtnHinzu");
    // A first complete order with the scripted prompter leaves an order file on the card, so the
    // next start asks its question.
    click("slwBtnStartMess");
    ASSERT_TRUE(waitFor([&] { return !page->orderRunning(); }, 10000));
    // The file's bytes are kept, to show that the aborted second order leaves the file unchanged.
    const QByteArray orderFile = readCardFile(QStringLiteral("startmmc.txt"));
    ASSERT_FALSE(orderFile.isEmpty());

    // The real prompter: the worker waits for the "Achtung" question while
    // the window is closed.
    QtPrompter real(frame.get());
    // While useReal holds its scope, questions appear as real message boxes. It is reset before
    // the last check so that the scripted prompter's texts are read again.
    std::optional<Prompter::Scoped> useReal(std::in_place, &real);
    QVector<OrderBuilder::Result::Ending> ended;
    // Records how each order ends; exactly one ending, Aborted, is expected from the second start.
    QObject::connect(page, &TPageLoadMessWerte::orderEnded, [&ended](OrderBuilder::Result r) { ended << r.ending; });
    // The question runs its own event loop: the window is closed from there,
    // as a person would close it.
    QString title;
    QString defaultButton;
    bool closed = false;
    // Polls every 10 ms for the question box. It is parented to page so it goes with the window,
    // and closed makes sure it acts only once.
    auto *watch = new QTimer(page);
    watch->setInterval(10);
    QObject::connect(watch, &QTimer::timeout, [&] {
        auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!question || closed) {
            return;
        }
        watch->stop();
        title = question->windowTitle();
        // The default button is the one Enter would press.
        defaultButton = question->defaultButton() ? question->defaultButton()->text() : QString();
        frame->close();
        closed = true;
    });
    watch->start();
    // The second start shows the question in its own event loop, where the timer fires and closes
    // the window.
    click("slwBtnStartMess");
    ASSERT_TRUE(waitFor([&] { return closed; }, 10000));
    EXPECT_EQ(title, QStringLiteral("Achtung"));
    // Enter must not delete the earlier order.
    EXPECT_EQ(defaultButton, QStringLiteral("Abbrechen"));
    EXPECT_FALSE(page->orderRunning());
    // The order ended by itself (a thread ended by force never reports).
    EXPECT_EQ(ended, QVector<OrderBuilder::Result::Ending>{OrderBuilder::Result::Aborted});
    // The question box must close as well, leaving no modal widget.
    EXPECT_TRUE(waitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    // The card holds only the first order's files, and the order file's bytes match those saved
    // before.
    EXPECT_EQ(cardFiles(), QStringList({"skmw0001.mwd", "startmmc.txt"}));
    EXPECT_EQ(readCardFile(QStringLiteral("startmmc.txt")), orderFile);
    useReal.reset();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
}

} // namespace
