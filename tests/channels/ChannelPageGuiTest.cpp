/*
 * GUI tests for the channel-plan page and its channel edit dialog, run against a real main window.
 * Each test starts with a five-channel plan written into a scratch folder, which the page opens
 * through its menu entry. The tests drive the page through widgets found by object name and call
 * the page's and dialog's handlers directly. A scripted prompter answers file dialogs and records
 * every message the code shows, so the tests can check exact message texts and that no message
 * appears. The EditDialog fixture adds opening a row in the dialog, where the frequency checks,
 * the derived values and the OK order are tested.
 */
#include "channels/EditKanaele_Unit.h"
#include "channels/TPageFreqEinteilung.h"
#include "common/TextGrid.h"
#include "support/MainWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "support/WidgetFinders.h"
#include "ui/MainWindowServices.h"
#include "ui/SpinEdit.h"
#include "ui/StringGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Star-separated plan with CRLF line ends: one header row and five channels in twelve columns, so
// the grid has 6 rows and column 0 holds the running number. Row 3 is the only digital channel and
// leaves its picture and sound carrier fields empty. The save test expects these exact bytes back.
const QByteArray kPlan =
    "Nr.*Kanal*A/D*Norm*Mitte*Bild*T1*T2*U*O*Off*Prog\r\n"
    "1*E21*A*PAL*474,00*471,25*476,75*477,00*470,00*478,00*0*Erstes\r\n"
    "2*E22*A*PAL*482,00*479,25*484,75*485,00*478,00*486,00*0*\r\n"
    "3*K23*D*DVB-T*490,00****486,00*494,00*10*Digital\r\n"
    "4*E24*A*SECAM (L-Norm)*498,00*495,25*500,75*501,00*494,00*502,00*0*\r\n"
    "5*E25*A*PAL*506,00*503,25*508,75*509,00*502,00*510,00*0*\r\n";

// Shared fixture: builds the window with the plan loaded and keeps raw pointers to the page, its
// edit dialog and its grid. The window in frame owns all three.
struct ChannelPage : ::testing::Test
{
    TestFolder folder;
    ScriptedPrompter prompter;
    std::unique_ptr<QMainWindow> frame;
    TPageFreqEinteilung *page = nullptr;
    TFormEditK *dialog = nullptr;
    TextGrid *plan = nullptr;

    void SetUp() override
    {
        // The file is written before the window is created, so the page can load it when it opens.
        folder.write(QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat"), kPlan);
        frame = MainWindow::create();
        // Opening the page through its menu entry is what loads the plan, and the tests rely on
        // that.
        MainWindow::menu(*frame, "FrequenzEinteilung1");
        page = frame->findChild<TPageFreqEinteilung *>(QStringLiteral("tbFreqEinteilung"));
        dialog = frame->findChild<TPageFreqEinteilung *>()->editDialog();
        plan = page->plan();
        // The header row plus the five channels of kPlan; every later row index counts the header
        // as row 0.
        ASSERT_EQ(plan->rowCount(), 6);
    }

    // Looks up a widget or action of type T by object name anywhere under the main window.
    template <typename T> T *find(const char *name)
    {
        return WidgetFinders::child<T>(frame.get(), name);
    }
    // Selects one cell as (column, row), the same order as the handlers take it.
    void select(int col, int row) { page->grid()->selectCell(col, row); }
    // Selects columns 1 to 3 over rows top to bottom, which the insert and delete actions read as
    // the row range.
    void selectRows(int top, int bottom) { plan->setSelection({1, top, 3, bottom}); }
};

TEST_F(ChannelPage, OpenRemembersThePlanAndShowsItsPath)
{
    // A header line and one channel, so after opening, the grid has exactly 2 rows.
    folder.write(QStringLiteral("Kanaleinteilung/andere.dat"), "T\r\n1*X\r\n");
    prompter.chooseFile(folder.file(QStringLiteral("Kanaleinteilung/andere.dat")));
    find<QAbstractButton>("RxSpeedButton7")->click();
    EXPECT_EQ(plan->rowCount(), 2);
    EXPECT_EQ(plan->cell(1, 1), QStringLiteral("X"));
    const QString path = folder.file(QStringLiteral("Kanaleinteilung/andere.dat"));
    EXPECT_EQ(find<QLabel>("feDateiName")->text(), path);
    // The setting keeps the path relative to the scratch folder, while the label shows the full
    // path.
    EXPECT_EQ(MainWindow::services(*frame).settings().readString(QStringLiteral("Einstellung"), QStringLiteral("KanalDatei"),
                                                      QString()),
              QStringLiteral("Kanaleinteilung/andere.dat"));
    const auto run = prompter.dialogs().last();
    EXPECT_EQ(run.filter, QStringLiteral("Kanaleinteilung(*.dat)|*.dat"));
    // The dialog opens in the plan subfolder; the expected value is built by plain concatenation,
    // so folder.path() must end with a separator.
    EXPECT_EQ(run.initialDir, folder.path() + QStringLiteral("Kanaleinteilung"));
    EXPECT_TRUE(run.fileName.isEmpty());

    // A chosen file that does not exist: message, nothing changes.
    prompter.chooseFile(folder.file(QStringLiteral("Kanaleinteilung/fehlt.dat")));
    find<QAbstractButton>("RxSpeedButton7")->click();
    // When the chosen file does not exist, the page shows this message and keeps the plan that was
    // open before.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Fehler: Die Datei ") + folder.file(QStringLiteral("Kanaleinteilung/fehlt.dat"))
                                       + QStringLiteral(" konnte nicht geladen werden!!"));
    EXPECT_EQ(plan->cell(1, 1), QStringLiteral("X"));

    // Cancel: nothing changes.
    prompter.cancelFileDialog();
    find<QAbstractButton>("RxSpeedButton7")->click();
    EXPECT_EQ(find<QLabel>("feDateiName")->text(), path);
}

// The last column, the programme names, takes the room the page has: its
// title and "UKW-Hörfunk" are shown whole, not cut to "Progra…".
TEST_F(ChannelPage, TheProgrammeColumnTakesTheRoomLeft)
{
    // The widths are only laid out once the window is shown at a real size, so the test waits for
    // it to be exposed.
    frame->resize(1280, 900);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    StringGrid *grid = page->grid();
    const int last = plan->colCount() - 1;
    plan->setCell(last, 0, QStringLiteral("Programm")); // as the installed plan names it
    plan->setCell(last, 1, QStringLiteral("UKW-Hörfunk"));
    const QFontMetrics metrics(grid->font());
    // room is the right edge of the last column in viewport coordinates; it must reach the
    // viewport's width, allowing one pixel for rounding.
    const int room = grid->columnViewportPosition(last) + grid->columnWidth(last);
    // The 8 pixels leave room for the cell padding beyond the text itself.
    EXPECT_GE(grid->columnWidth(last), metrics.horizontalAdvance(QStringLiteral("UKW-Hörfunk")) + 8);
    EXPECT_GE(room, grid->viewport()->width() - 1) << "the grid ends where the page does";
}

TEST_F(ChannelPage, SaveWritesTheGridAndRemembersTheName)
{
    // A name ending in .txt is saved as neu.dat: the extension is replaced, as the read below
    // shows.
    prompter.chooseFile(folder.file(QStringLiteral("Kanaleinteilung/neu.txt")));
    find<QAbstractButton>("feBtnSaveFreq")->click();
    const QString path = folder.file(QStringLiteral("Kanaleinteilung/neu.dat"));
    // A byte-for-byte round trip of kPlan, empty fields and CRLF included.
    EXPECT_EQ(folder.read(QStringLiteral("Kanaleinteilung/neu.dat")), kPlan);
    EXPECT_EQ(find<QLabel>("feDateiName")->text(), path);
    EXPECT_EQ(MainWindow::services(*frame).settings().readString(QStringLiteral("Einstellung"), QStringLiteral("KanalDatei"),
                                                      QString()),
              QStringLiteral("Kanaleinteilung/neu.dat"));
}

TEST_F(ChannelPage, PopupInsertsAndDeletesAtTheSelection)
{
    // A new empty row goes in at the top of the selection, and rows from there on move down one.
    selectRows(3, 3);
    find<QAction>("NeuerZeileEinfgen1")->trigger();
    ASSERT_EQ(plan->rowCount(), 7);
    EXPECT_EQ(plan->cell(1, 3), QString());
    EXPECT_EQ(plan->cell(1, 4), QStringLiteral("K23"));
    // Column 0 is renumbered after the insert: the old fifth channel, now in row 6, reads 6.
    EXPECT_EQ(plan->cell(0, 6), QStringLiteral("6"));

    // Rows 2 to 4 are E22, the new empty row and K23; all three go, and E24 moves up to row 2.
    selectRows(2, 4);
    find<QAction>("MarkierteZeilenlschen1")->trigger();
    ASSERT_EQ(plan->rowCount(), 4);
    EXPECT_EQ(plan->cell(1, 1), QStringLiteral("E21"));
    EXPECT_EQ(plan->cell(1, 2), QStringLiteral("E24"));
    EXPECT_EQ(plan->cell(0, 3), QStringLiteral("3"));
    // Neither insert nor delete asks or reports anything.
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(ChannelPage, DoubleClickOutsideTheChannelsAsksForAChannel)
{
    const QString text = QStringLiteral("Bitte in die Tabelle auf einen Kanal drücken, nicht an die Seiten!");
    // With no cell selected, a double click only shows the message.
    page->PieSGDblClick(); // nothing selected yet
    EXPECT_EQ(prompter.lastText(), text);
    // Column 0 holds the numbers, not a channel, so a double click there gets the same message and
    // leaves the dialog closed.
    page->PieSGSelectCell(0, 2);
    page->PieSGDblClick();
    EXPECT_EQ(prompter.texts().size(), 2);
    EXPECT_FALSE(dialog->isVisible());

    // A real double click on the fixed number column.
    frame->show();
    page->grid()->show();
    QTest::qWait(10);
    // The model index takes (row, column), the reverse of the handlers' order; this is row 2 of
    // the number column.
    const QRect cell = page->grid()->visualRect(page->grid()->model()->index(2, 0));
    QTest::mouseDClick(page->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(prompter.texts().size(), 3);
    EXPECT_EQ(prompter.lastText(), text);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ChannelPage, DoubleClickOpensTheDialogFilledFromTheRow)
{
    // Row 3 is the digital K23, which shows the digital type list and hides the analog one.
    select(3, 3);
    page->PieSGDblClick();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Kanäle editieren"));
    EXPECT_EQ(dialog->EditName->text(), QStringLiteral("K23"));
    EXPECT_EQ(dialog->editAD->currentText(), QStringLiteral("D"));
    EXPECT_FALSE(dialog->editTyp->isHidden());
    EXPECT_TRUE(dialog->editTypA->isHidden());
    EXPECT_EQ(dialog->editTyp->currentText(), QStringLiteral("DVB-T"));
    EXPECT_EQ(dialog->editUFreq->text(), QStringLiteral("486,00"));
    EXPECT_EQ(dialog->editOFreq->text(), QStringLiteral("494,00"));
    EXPECT_EQ(dialog->editMitte->text(), QStringLiteral("490,00"));
    // The row's empty carrier fields stay empty in the dialog rather than becoming 0.
    EXPECT_EQ(dialog->editBild->text(), QString());
    EXPECT_EQ(dialog->editTon1->text(), QString());
    EXPECT_EQ(dialog->editDBoff->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog->editPName->text(), QStringLiteral("Digital"));

    // Unknown norm: first entry of the analog list.
    plan->setCell(3, 5, QStringLiteral("NTSC"));
    // Any column other than 0 opens the row; here column 2 of the changed row 5.
    select(2, 5);
    page->PieSGDblClick();
    EXPECT_EQ(dialog->editAD->currentText(), QStringLiteral("A"));
    EXPECT_EQ(dialog->editTypA->currentText(), QStringLiteral("PAL"));

    // OK with unchanged fields writes the row back as it was (column 0 untouched).
    const QStringList before = plan->rowCells(4);
    select(1, 4);
    page->PieSGDblClick();
    dialog->RxSpeedButton1Click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(plan->rowCells(4), before);
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// Fixture for the edit dialog: openRow selects column 1 of a row and opens the dialog on it.
struct EditDialog : ChannelPage
{
    void openRow(int row)
    {
        select(1, row);
        page->PieSGDblClick();
        ASSERT_TRUE(dialog->isVisible());
    }
};

TEST_F(EditDialog, TypingALowerLimitSetsTheDependentFrequencies)
{
    openRow(1);
    // The upper limit is first set below the lower limit that is typed next; clear drops whatever
    // that step reported, so only the lower limit's reaction is checked.
    dialog->editOFreq->setText(QStringLiteral("4,05"));
    prompter.clear();
    dialog->editUFreq->setText(QStringLiteral("20,05"));
    // From the lower limit 20,05 the dialog derives upper 27,05 (+7), picture 21,30 (+1,25), sound
    // 1 26,80 (+6,75), sound 2 27,05 (+7) and centre 23,60 (+3,55).
    EXPECT_EQ(dialog->editOFreq->text(), QStringLiteral("27,05"));
    EXPECT_EQ(dialog->editBild->text(), QStringLiteral("21,30"));
    EXPECT_EQ(dialog->editTon1->text(), QStringLiteral("26,80"));
    EXPECT_EQ(dialog->editTon2->text(), QStringLiteral("27,05"));
    EXPECT_EQ(dialog->editMitte->text(), QStringLiteral("23,60"));
    EXPECT_TRUE(prompter.texts().isEmpty());

    // Off the raster: message, nothing else changes.
    dialog->editUFreq->setText(QStringLiteral("20,07"));
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Untergrenze: Die 2. Stelle nach dem Komma muss 0 oder 5 sein. z.b. 20,05!")});
    EXPECT_EQ(dialog->editOFreq->text(), QStringLiteral("27,05"));
    EXPECT_EQ(dialog->editBild->text(), QStringLiteral("21,30"));

    // At the top of the range everything stops at 2150.
    dialog->editUFreq->setText(QStringLiteral("2150"));
    for (SpinEdit *e : {dialog->editOFreq, dialog->editBild, dialog->editTon1, dialog->editTon2, dialog->editMitte}) {
        EXPECT_EQ(e->text(), QStringLiteral("2150,00")) << e->objectName().toStdString();
    }
}

TEST_F(EditDialog, CarrierReactionsSetOffRasterValuesBack)
{
    openRow(1); // lower limit 470
    // Each case is an edit reached through a member pointer, its raster message and the row 1
    // value it returns to; the messages' spellings differ per field and must match exactly.
    const struct { SpinEdit *TFormEditK::*edit; const char *message; const char *back; } cases[] = {
        {&TFormEditK::editBild, "Bildtraeger: Die 2. Stelle nach dem Komma muss 0 oder 5 sein. z.b. 20,05!", "471,25"},
        {&TFormEditK::editMitte, "Mittenfrequenz: Die 2. Stelle nach dem Komma muss 0 oder 5 sein. z.b. 20,05!", "474,00"},
        {&TFormEditK::editTon1, "Tontraeger 1: Die 2. Stelle nach dem Komma muss 0 oder 5 sein. z.b. 20,05!", "476,75"},
        {&TFormEditK::editTon2, "Tontraeger2: Die 2. Stelle nach dem Komma muss 0 oder 5 sein. z.b. 20,05!", "477,00"},
    };
    for (const auto &c : cases) {
        prompter.clear();
        (dialog->*c.edit)->setText(QStringLiteral("471,27"));
        EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ((dialog->*c.edit)->text(), QString::fromUtf8(c.back));
    }
    prompter.clear();
    // The upper limit gets the same raster check; only its message is checked here.
    dialog->editOFreq->setText(QStringLiteral("478,01"));
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Obergrenze: Die 2. Stelle nach dem Komma muss 0 oder 5 sein. z.b. 20,05!")});
}

TEST_F(EditDialog, KindAndTypeSetTheOffset)
{
    openRow(1);
    // Switching to digital sets the offset to 10 and swaps the analog type list for the digital
    // one; switching back to analog sets 0.
    dialog->editAD->setCurrentText(QStringLiteral("D"));
    EXPECT_EQ(dialog->editDBoff->text(), QStringLiteral("10"));
    EXPECT_FALSE(dialog->editTyp->isHidden());
    EXPECT_TRUE(dialog->editTypA->isHidden());
    dialog->editAD->setCurrentText(QStringLiteral("A"));
    EXPECT_EQ(dialog->editDBoff->text(), QStringLiteral("0"));
    EXPECT_TRUE(dialog->editTyp->isHidden());

    // An empty offset becomes 0 for analog and 10 for digital on "OK".
    dialog->editDBoff->setText(QString());
    dialog->RxSpeedButton1Click();
    EXPECT_EQ(plan->cell(10, 1), QStringLiteral("0"));
    openRow(3);
    dialog->editDBoff->setText(QString());
    dialog->RxSpeedButton1Click();
    EXPECT_EQ(plan->cell(10, 3), QStringLiteral("10"));
}

TEST_F(EditDialog, OkStopsAtTheFirstFailureWithTheEarlierFieldsWritten)
{
    // Row 2 is E22; the values typed below derive the carriers from 20,05, and then sound carrier
    // 2 is pushed to 27,10, above the upper limit 27,05.
    openRow(2);
    dialog->EditName->setText(QStringLiteral("NEU"));
    dialog->editAD->setCurrentText(QStringLiteral("A"));
    dialog->editTypA->setCurrentText(QStringLiteral("FM"));
    dialog->editOFreq->setText(QStringLiteral("4,05"));
    dialog->editUFreq->setText(QStringLiteral("20,05")); // 27,05 / 21,30 / 26,80 / 27,05 / 23,60
    dialog->editTon2->setText(QStringLiteral("27,10"));
    prompter.clear();
    dialog->RxSpeedButton1Click();
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Fehler Tonträger 2: Die Frequenz ist größer als die Obergrenze !!")});
    EXPECT_TRUE(dialog->isVisible());
    // The fields checked before sound carrier 2 are already in the row, while column 7 still holds
    // the old 485,00 and the dialog stays open.
    EXPECT_EQ(plan->rowCells(2),
              (QStringList{"2", "NEU", "A", "FM", "23,60", "21,30", "26,80", "485,00", "20,05", "27,05", "0", ""}));
}

TEST_F(EditDialog, OkChecksInOrderWithTheirMessages)
{
    // One row per check, in the order OK runs them: name, lower limit, upper limit, picture
    // carrier. Each row fails only at its own check, so exactly one message is expected.
    const struct {
        const char *name;
        const char *lower;
        const char *upper;
        const char *picture;
        const char *message;
    } cases[] = {
        {"", "470", "478", "471,25", "Fehler: Es wurde kein Kanalname eingegeben!!"},
        {"X", "", "478", "471,25", "Fehler Untergrenze: Es ist keine Frequenz eingegeben wurden!!"},
        {"X", "3", "478", "471,25",
         "Fehler Untergrenze: Die Frequenz ist kleiner als die erlaubte Minimalfrequenz von 4 MHz !!"},
        {"X", "2200", "478", "471,25",
         "Fehler Untergrenze: Die Frequenz ist größer als die erlaubte Maximalfrequenz von 2150 MHz !!"},
        {"X", "470,02", "478", "471,25", "Untergrenze: Die 2. Stelle nach dem Komma muss 0 oder 5 sein. z.b. 20,05!"},
        {"X", "470", "", "471,25", "Fehler Obergrenze: Es ist keine Frequenz eingegeben wurden!!"},
        {"X", "4", "4", "", "Fehler Obergrenze: Die Frequenz ist kleiner als die erlaubte Minimalfrequenz von 4,05 MHz !!"},
        {"X", "470", "460", "471,25", "Fehler Obergrenze: Die Frequenz ist kleiner als die Untergrenze !!"},
        {"X", "470", "2200", "471,25",
         "Fehler Obegrenze: Die Frequenz ist größer als die erlaubte Maximalfrequenz von 2150 MHz !!"},
        {"X", "470", "478,02", "471,25", "Obergrenze: Die 2. Stelle nach dem Komma muss 0 oder 5 sein. z.b. 20,05!"},
        {"X", "470", "478", "3",
         "Fehler Bildträger: Die Frequenz ist kleiner als die erlaubte Minimalfrequenz von 4 MHz !!"},
        {"X", "470", "478", "460", "Fehler Bildträger: Die Frequenz ist kleiner als die Untergrenze !!"},
        {"X", "470", "478", "480", "Fehler Bildträger: Die Frequenz ist größer als die Obergrenze !!"},
        {"X", "470", "478", "471,27", "Bildträger: Die 2. Stelle nach dem Komma muss 0 oder 5 sein. z.b. 20,05!"},
    };
    // One dialog serves all cases: a failed OK leaves it open, and each case sets all four fields
    // again so nothing carries over from the case before.
    openRow(1);
    for (const auto &c : cases) {
        prompter.clear();
        // The blockers last for one case and silence the three edits' signals while their text is
        // set on the inner line edits, so OK sees the raw typed values.
        const QSignalBlocker b1(dialog->editUFreq), b2(dialog->editOFreq), b3(dialog->editBild);
        dialog->EditName->setText(QString::fromUtf8(c.name));
        // Typed values, not yet left: the edits hold them as they stand.
        dialog->editUFreq->lineEdit()->setText(QString::fromUtf8(c.lower));
        dialog->editOFreq->lineEdit()->setText(QString::fromUtf8(c.upper));
        dialog->editBild->lineEdit()->setText(QString::fromUtf8(c.picture));
        dialog->RxSpeedButton1Click();
        EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(c.message)}) << c.message;
    }
}

TEST_F(EditDialog, EqualLimitsAndEmptyCarriersAreAccepted)
{
    openRow(1);
    // Equal lower and upper limits, with all four carriers empty, pass every check.
    dialog->editOFreq->setText(dialog->editUFreq->text());
    for (SpinEdit *e : {dialog->editBild, dialog->editMitte, dialog->editTon1, dialog->editTon2}) {
        e->setText(QString());
    }
    prompter.clear();
    dialog->RxSpeedButton1Click();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
    EXPECT_FALSE(dialog->isVisible());
    // Columns 8 and 9 hold the two limits; columns 4 to 7, centre and the three carriers, stay
    // empty.
    EXPECT_EQ(plan->cell(8, 1), plan->cell(9, 1));
    for (int c = 4; c <= 7; ++c) {
        EXPECT_EQ(plan->cell(c, 1), QString());
    }
}

TEST_F(EditDialog, CancelLeavesTheRowAndNamesRefuseFileSeparators)
{
    openRow(1);
    const QStringList before = plan->rowCells(1);
    dialog->EditName->setText(QStringLiteral("Anders"));
    // Cancel closes the dialog without writing the changed name into the row.
    dialog->RxSpeedButton2Click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(plan->rowCells(1), before);

    openRow(1);
    dialog->EditName->clear();
    dialog->EditName->setFocus();
    // The star is the plan file's field separator, so typing it into the channel or programme name
    // is dropped.
    QTest::keyClicks(dialog->EditName, QStringLiteral("A*B"));
    EXPECT_EQ(dialog->EditName->text(), QStringLiteral("AB"));
    dialog->editPName->clear();
    QTest::keyClicks(dialog->editPName, QStringLiteral("Pro*7"));
    EXPECT_EQ(dialog->editPName->text(), QStringLiteral("Pro7"));
}

} // namespace
