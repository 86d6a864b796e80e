/*
 * GUI tests of the protocol design page and the protocol filling page, driven inside a whole main
 * window built by MainWindow::create. Widgets are found by object name. A ScriptedPrompter answers
 * file, font and message dialogs with answers queued beforehand and records what was asked, so
 * each answer must be queued before the click that opens its dialog. The design page edits a
 * TStringAlignGrid of fixed texts and placeholders and saves it as a .dpd file. The protocol page
 * opens such a design and measurement files, fills its own grid from the ticked files and saves
 * the result as an .xls file, which one test reads back through soffice when that program is
 * installed.
 */
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "orders/core/Unit_ErrnoShowMessage.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "protocols/TPageCreateProtokoll.h"
#include "protocols/TPageErstellMessprotokoll.h"
#include "support/MainWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "support/WidgetFinders.h"
#include "ui/AlignGrid.h"
#include "ui/CheckListBox.h"
#include "ui/MainWindowServices.h"
#include "ui/RadioGroup.h"
#include "ui/SpinEdit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Twelve columns. Column 1 is the channel name listed in cpVar_Kanal and column 2 the kind, A or
// D; the carriers and limits follow, and column 10 is the level offset.
const QByteArray kPlanHead = "Nr.*Kanal*A/D*Norm*Mitte*Bild*T1*T2*U*O*Off*Prog\r\n";
// Row 4 is S10, an analog channel whose sound carrier 1 is 476,75 MHz.
const QByteArray kPlan = kPlanHead
                         + "1*E21*A*PAL*474,00*471,25*476,75*477,00*470,00*478,00*0*\r\n"
                           "2*K22*D*DVB-T*482,00****478,00*486,00*0*\r\n"
                           "3*E23*A*PAL*490,00*487,25*492,75*493,00*486,00*494,00*0*\r\n"
                           "4*S10*A*PAL*498,00*495,25*476,75*501,00*494,00*502,00*0*\r\n";

struct Pages : ::testing::Test
{
    TestFolder folder;
    ScriptedPrompter prompter;
    // Any free-space query gets 2^40 bytes, so the measurement files written by meas() find room.
    const MFFM::ScopedFreeSpaceSource roomEnough{[](const QString &) { return qint64(1) << 40; }};
    // The window owns every page. design and protocol point at its children and are only valid
    // while frame lives.
    std::unique_ptr<QMainWindow> frame;
    TPageCreateProtokoll *design = nullptr;
    TPageErstellMessprotokoll *protocol = nullptr;

    void SetUp() override
    {
        // The default plan is installed first; Plan.dat with the four rows of kPlan is then
        // written beside it.
        folder.installDefaultPlan();
        folder.write(QStringLiteral("Kanaleinteilung/Plan.dat"), kPlan);
        frame = MainWindow::create();
        frame->resize(1400, 1000);
        design = frame->findChild<TPageCreateProtokoll *>(QStringLiteral("tbCreateProtokoll"));
        protocol = frame->findChild<TPageErstellMessprotokoll *>(QStringLiteral("tbErstellMessprotokoll"));
        // A fatal failure in SetUp ends the test before its body, so the body can rely on both
        // pages.
        ASSERT_NE(design, nullptr);
        ASSERT_NE(protocol, nullptr);
    }

    template <typename T> T *find(const char *name)
    {
        return WidgetFinders::child<T>(frame.get(), name);
    }
    void click(const char *name) { find<QAbstractButton>(name)->click(); }
    void trigger(const char *name) { find<QAction>(name)->trigger(); }
    // The grid the design page edits, not the view that shows it.
    TStringAlignGrid &grid() { return *design->design(); }
    AlignGrid *aliGrid() { return find<AlignGrid>("AliGrid"); }
    void select(int col, int row) { aliGrid()->selectCell(col, row); }
    QStringList listItems(const char *name)
    {
        QStringList out;
        auto *list = find<QListWidget>(name);
        for (int i = 0; i < list->count(); ++i) {
            out << list->item(i)->text();
        }
        return out;
    }
    // The file answer is queued first, because the click opens the plan dialog at once.
    void openPlan(const QString &name)
    {
        prompter.chooseFile(folder.file(QStringLiteral("Kanaleinteilung/") + name));
        click("cpOpenPlan");
    }

    // One value at code 9425, the picture carrier of E21, with the given level. Unit 2 and the
    // header texts set here are what the info edits and the filled cells show.
    QString meas(const QString &file, const QString &name, int level, const QString &plan = QStringLiteral("Plan.dat"))
    {
        TMeasHeader h = MFFM::ResetMeasHeader();
        h.setText(TMeasHeader::Text::Name, name);
        h.setText(TMeasHeader::Text::Street, QStringLiteral("Hauptstraße"));
        h.setText(TMeasHeader::Text::Town, QStringLiteral("Görlitz"));
        h.setText(TMeasHeader::Text::FirstName, QStringLiteral("Anna"));
        h.setText(TMeasHeader::Text::LastName, QStringLiteral("Meier"));
        h.setText(TMeasHeader::Text::Date, QStringLiteral("03.04.2026"));
        h.setText(TMeasHeader::Text::Remarks, QStringLiteral("Dach"));
        h.setText(TMeasHeader::Text::PlanName, plan);
        h.setStoredLevelUnit(2);
        h.setMode(1);
        h.setFirstFrequency(9000);
        h.setLastFrequency(11000);
        TMeasValue v;
        v.frequency = 9425;
        v.level = std::uint16_t(level);
        h.setValueCount(1);
        const QString path = folder.file(QStringLiteral("Messdaten/") + file);
        EXPECT_TRUE(MFFM::WriteCardMeasFile(path, h, {v}).ok());
        return path;
    }
};

} // namespace

TEST_F(Pages, DesignPageStartsWithTenByFiveAndSpinEditsFollowTheGrid)
{
    // A fresh design page has 10 × 5 cells of 50 × 15 pixels.
    EXPECT_EQ(grid().colCount(), 10);
    EXPECT_EQ(grid().rowCount(), 5);
    EXPECT_EQ(grid().defaultColWidth(), 50);
    EXPECT_EQ(grid().defaultRowHeight(), 15);
    EXPECT_EQ(find<QLabel>("cpDateiName")->text(), QStringLiteral("DateiName"));
    EXPECT_EQ(find<QListWidget>("cpVarMPV")->currentRow(), 0);
    EXPECT_EQ(find<RadioGroup>("cpVarFreq")->itemIndex(), 0);
    EXPECT_EQ(find<RadioGroup>("cpLaufVariable")->itemIndex(), 0);
    EXPECT_EQ(find<RadioGroup>("cpVarFreq")->items().last(), QStringLiteral("Kanal - Tonträger 2 "));
    // The plan grid and the measuring label exist but stay hidden.
    EXPECT_FALSE(find<StringGrid>("cpGrid_KE")->isVisibleTo(design));
    EXPECT_FALSE(find<QLabel>("LabelTextTest")->isVisibleTo(design));


    auto *cols = find<SpinEdit>("cpCountCol");
    auto *rows = find<SpinEdit>("cpRowCount");
    EXPECT_EQ(cols->text(), QStringLiteral("10"));
    EXPECT_EQ(rows->text(), QStringLiteral("5"));
    // setValue and stepBy both resize the grid at once, and the new column 11 gets the default
    // width.
    cols->setValue(12);
    rows->stepBy(2);
    EXPECT_EQ(grid().colCount(), 12);
    EXPECT_EQ(grid().rowCount(), 7);
    EXPECT_EQ(grid().colWidth(11), 50);

    // Typed digits count once the edit is left: 15 does not pass through 1 column.
    grid().setCell(9, 1, QStringLiteral("bleibt"));
    cols->lineEdit()->selectAll();
    QTest::keyClicks(cols->lineEdit(), QStringLiteral("15"));
    EXPECT_EQ(grid().colCount(), 12);
    emit cols->editingFinished();
    EXPECT_EQ(grid().colCount(), 15);
    // Column 9 kept its text, since the grid never had fewer than 12 columns on the way to 15.
    EXPECT_EQ(grid().cell(9, 1), QStringLiteral("bleibt"));

    // "Alles Löschen": 10 × 5, 50 × 15, texts gone, the label reset.
    grid().setColWidth(3, 99);
    grid().setCell(0, 1, QStringLiteral("fest"));
    click("cpClearAll");
    EXPECT_EQ(grid().colCount(), 10);
    EXPECT_EQ(grid().rowCount(), 5);
    EXPECT_EQ(grid().cell(9, 1), QString());
    EXPECT_EQ(grid().cell(0, 1), QStringLiteral("fest")) << "fixed cells are not emptied";
    EXPECT_EQ(grid().colWidth(3), 50);
    // The spin edits are reset together with the grid.
    EXPECT_EQ(cols->text(), QStringLiteral("10"));
    EXPECT_EQ(rows->text(), QStringLiteral("5"));
}

// The variable lists work with the keyboard as any list: arrows, Home and
// End, the page keys and typing the start of a name, also the 204 channels
// of the installed plan; "Übernehmen" takes the channel chosen so.
TEST_F(Pages, TheVariableListsWorkWithTheKeyboard)
{
    // The window is shown and on the design page, so key events reach the lists.
    frame->show();
    MainWindow::menu(*frame, "DesignProtokoll1");
    // The installed plan fills cpVar_Kanal with 204 channels.
    openPlan(QStringLiteral("LVXRS232_Kanaele.dat"));
    auto *channels = find<QListWidget>("cpVar_Kanal");
    ASSERT_EQ(channels->count(), 204);
    channels->setFocus();
    ASSERT_EQ(channels->currentRow(), 0);
    // Each key, and the row it must lead to from the row reached before.
    const struct { Qt::Key key; int row; } moves[] = {
        {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}, {Qt::Key_End, 203}, {Qt::Key_Home, 0},
    };
    for (const auto &m : moves) {
        QTest::keyClick(channels, m.key);
        EXPECT_EQ(channels->currentRow(), m.row) << m.key;
    }
    QTest::keyClick(channels, Qt::Key_PageDown);
    const int pageDown = channels->currentRow();
    // How far PageDown goes depends on the visible height, so only a jump of more than three rows
    // is checked. PageUp from there returns to row 0.
    EXPECT_GT(pageDown, 3);
    QTest::keyClick(channels, Qt::Key_PageUp);
    EXPECT_EQ(channels->currentRow(), 0);
    // Typing the start of a name makes the matching item current.
    QTest::keyClicks(channels, QStringLiteral("DVB-T K21"));
    ASSERT_NE(channels->currentItem(), nullptr);
    EXPECT_EQ(channels->currentItem()->text(), QStringLiteral("DVB-T K21"));

    select(2, 2);
    find<RadioGroup>("cpLaufVariable")->setItemIndex(0);
    find<RadioGroup>("cpVarFreq")->setItemIndex(0);
    click("cpInsertChannelVariable");
    // Running choice 0 and carrier choice 0 give @D_0_row_0, where row is the item reached by
    // typing.
    EXPECT_EQ(grid().cell(2, 2), QStringLiteral("@D_0_%1_0").arg(channels->currentRow()));

    auto *fields = find<QListWidget>("cpVarMPV");
    fields->setFocus();
    // The point field list answers End, Home and Down the same way.
    QTest::keyClick(fields, Qt::Key_End);
    EXPECT_EQ(fields->currentRow(), fields->count() - 1);
    QTest::keyClick(fields, Qt::Key_Home);
    QTest::keyClick(fields, Qt::Key_Down);
    EXPECT_EQ(fields->currentRow(), 1);
}

TEST_F(Pages, PlaceholdersAreInsertedAndExplained)
{
    // Without a plan the channel list has no choice.
    select(2, 3);
    click("cpInsertChannelVariable");
    // The refusal comes as a message through the prompter, and the cell stays empty.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Fehler: Bitte wählen Sie vorher eine Variable aus!!"));
    EXPECT_EQ(grid().cell(2, 3), QString());

    select(1, 1);
    // Running choice 1 (to the right) and field 1 give @I_1_1.
    find<RadioGroup>("cpLaufVariable")->setItemIndex(1);
    find<QListWidget>("cpVarMPV")->setCurrentRow(1);
    click("cpInsertPointVariable");
    EXPECT_EQ(grid().cell(1, 1), QStringLiteral("@I_1_1"));

    openPlan(QStringLiteral("Plan.dat"));
    EXPECT_EQ(find<QLabel>("cpName_KE")->text(), QStringLiteral("Plan.dat"));
    // The list shows column 1 of each plan row, and the first row becomes current.
    EXPECT_EQ(listItems("cpVar_Kanal"), QStringList({"E21", "K22", "E23", "S10"}));
    auto *channels = find<QListWidget>("cpVar_Kanal");
    EXPECT_EQ(channels->currentRow(), 0);
    // Analog E21 and digital K22 get different backgrounds.
    EXPECT_EQ(channels->item(0)->background().color(), QColor(132, 192, 253));
    EXPECT_EQ(channels->item(1)->background().color(), QColor(255, 140, 140));

    select(2, 3);
    find<RadioGroup>("cpLaufVariable")->setItemIndex(2);
    channels->setCurrentRow(3);
    find<RadioGroup>("cpVarFreq")->setItemIndex(3);
    click("cpInsertChannelVariable");
    // Running choice 2 (down), channel index 3 (S10) and carrier choice 3 give @D_2_3_3.
    EXPECT_EQ(grid().cell(2, 3), QStringLiteral("@D_2_3_3"));

    prompter.clear();
    // Double-clicking a variable cell explains it in one message: the carrier, the channel name
    // taken from the plan, and the running direction.
    design->AliGridDblClick();
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, QStringLiteral("Kanal - Tonträger 1 von S10: Variable läuft nach unten weiter."));
    EXPECT_EQ(prompter.messages()[0].caption, QStringLiteral("Variable steht für"));
    select(1, 1);
    design->AliGridDblClick();
    // Field 1 is the street, and running 1 goes to the right.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Strasse: Variable läuft nach rechts weiter."));
    grid().setCell(3, 3, QStringLiteral("Kanal"));
    select(3, 3);
    prompter.clear();
    design->AliGridDblClick();
    // A plain text gets no explanation at all.
    EXPECT_TRUE(prompter.texts().isEmpty());

    // A second plan replaces the list; item i stands for its row i + 1.
    folder.write(QStringLiteral("Kanaleinteilung/Zwei.dat"), kPlanHead + "1*X1*D*QAM*300,00****296,00*304,00*0*\r\n");
    openPlan(QStringLiteral("Zwei.dat"));
    EXPECT_EQ(listItems("cpVar_Kanal"), QStringList({"X1"}));
    EXPECT_EQ(find<QLabel>("cpName_KE")->text(), QStringLiteral("Zwei.dat"));
    // A cancelled plan dialog changes nothing.
    prompter.cancelFileDialog();
    // With the dialog cancelled, the list from Zwei.dat stays.
    click("cpOpenPlan");
    EXPECT_EQ(listItems("cpVar_Kanal"), QStringList({"X1"}));
}

TEST_F(Pages, TypingAnAtFirstIsRefused)
{
    AlignGrid *view = aliGrid();
    frame->show();
    MainWindow::menu(*frame, "DesignProtokoll1");
    view->setFocus();
    select(2, 2);
    // The key opens the editor, but the @ is dropped and a message is shown.
    QTest::keyClick(view, Qt::Key_At, Qt::NoModifier);
    auto *editor = view->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QString());
    EXPECT_EQ(prompter.lastText(), QStringLiteral("@ - Zeichen als erstes Zeichen ist nicht erlaubt, da es als "
                                                  "Kennzeichen für Variablen genutzt wird"));
    prompter.clear();
    // An @ after the first character is taken without a message.
    QTest::keyClicks(editor, QStringLiteral("a@b"));
    EXPECT_EQ(editor->text(), QStringLiteral("a@b"));
    EXPECT_TRUE(prompter.texts().isEmpty());
    QTest::keyClicks(editor, QString(60, QLatin1Char('x')));
    // The editor holds at most 50 characters.
    EXPECT_EQ(editor->text().size(), 50);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the item view commits queued
    // The 3 typed characters plus 47 of the 60 x reach the limit of 50.
    EXPECT_EQ(grid().cell(2, 2), QStringLiteral("a@b") + QString(47, QLatin1Char('x')));
}

TEST_F(Pages, TextFontWidensColumnAndRaisesRow)
{
    grid().setCell(2, 1, QStringLiteral("Ein langer Text"));
    select(2, 1);
    // The cell has no font of its own, so the font dialog starts from the grid font.
    TFontRecord big = grid().gridFont();
    big.setSize(20);
    big.style = TFontRecord::kBold;
    prompter.chooseFontAnswer(big);
    // LabelTextTest measures the text in the chosen font. The column then becomes that width + 10
    // and the row that height + 5.
    click("cpTextFont");
    ASSERT_EQ(prompter.fontDialogs().size(), 1);
    EXPECT_EQ(prompter.fontDialogs()[0], grid().gridFont()) << "the dialog starts from the cell's own copy";
    EXPECT_EQ(grid().shownFont(2, 1), big);
    const QSize text = find<QLabel>("LabelTextTest")->size();
    EXPECT_GT(text.width(), 50);
    EXPECT_EQ(grid().colWidth(2), text.width() + 10);
    EXPECT_EQ(grid().rowHeight(1), text.height() + 5);
    // The view is resized too, not only the grid's record.
    EXPECT_EQ(aliGrid()->columnWidth(2), text.width() + 10) << "the view shows the new width";

    // A smaller font never narrows.
    TFontRecord small = big;
    small.setSize(6);
    prompter.chooseFontAnswer(small);
    click("cpTextFont");
    EXPECT_EQ(grid().colWidth(2), text.width() + 10);
    // Cancelled: nothing changes.
    prompter.chooseFontAnswer(std::nullopt);
    click("cpTextFont");
    // The cancelled dialog leaves the small font chosen before.
    EXPECT_EQ(grid().shownFont(2, 1), small);
}

TEST_F(Pages, RowsAreInsertedAndDeletedWithTheirFonts)
{
    for (int r = 1; r < 5; ++r) {
        grid().setCell(1, r, QString::number(r));
    }
    TFontRecord f = grid().gridFont();
    f.setSize(15);
    // Row 3 gets its own font and a height of 30, so the tests can see both move with the row.
    grid().setCellFont(1, 3, f);
    grid().setRowHeight(3, 30);

    // With row 2 marked, the new row goes in at 2 and the rows below move down one. "3" then sits
    // in row 4 with its height and font.
    grid().text().setSelection({1, 2, 1, 2});
    trigger("cpNewRow");
    EXPECT_EQ(grid().rowCount(), 6);
    EXPECT_EQ(find<SpinEdit>("cpRowCount")->text(), QStringLiteral("6"));
    EXPECT_EQ(grid().cell(1, 2), QString());
    EXPECT_EQ(grid().cell(1, 4), QStringLiteral("3"));
    EXPECT_EQ(grid().rowHeight(4), 30);
    EXPECT_TRUE(grid().hasCellFont(1, 4));

    // Rows 2 and 3, the new empty row and "2", are deleted. "3" moves up to row 2 with its height
    // and font.
    grid().text().setSelection({1, 2, 1, 3});
    trigger("cpDeleteRows");
    EXPECT_EQ(grid().rowCount(), 4);
    EXPECT_EQ(find<SpinEdit>("cpRowCount")->text(), QStringLiteral("4"));
    EXPECT_EQ(grid().cell(1, 2), QStringLiteral("3"));
    EXPECT_EQ(grid().rowHeight(2), 30);
    EXPECT_TRUE(grid().hasCellFont(1, 2));

    // Marking every row: the last non-fixed row stays, emptied.
    grid().text().setSelection({1, 1, 1, 3});
    trigger("cpDeleteRows");
    // Rows 1..3 marked on a 4-row grid leave the fixed row 0 and one emptied row: 2 rows in all.
    EXPECT_EQ(grid().rowCount(), 2);
    EXPECT_EQ(grid().cell(1, 1), QString());
    EXPECT_FALSE(grid().hasCellFont(1, 1));
}

TEST_F(Pages, DesignWithAMissingPlanAsksForOne)
{
    // A design made with a plan that is not in the standard folder.
    grid().setCell(1, 1, QStringLiteral("@D_0_0_2"));
    openPlan(QStringLiteral("Plan.dat"));
    // The saved design names Plan.dat, which is then renamed away so the design's plan is missing.
    QFile::rename(folder.file(QStringLiteral("Kanaleinteilung/Plan.dat")), folder.file(QStringLiteral("Kanaleinteilung/Weg.dat")));
    prompter.chooseFile(folder.file(QStringLiteral("DesignProtokoll/Fehlt")));
    click("cpSaveDesign");
    // ".dpd" is appended to the chosen name.
    EXPECT_EQ(find<QLabel>("cpDateiName")->text(), QStringLiteral("Fehlt.dpd"));

    click("cpClearAll");
    prompter.clear();
    prompter.chooseFile(folder.file(QStringLiteral("DesignProtokoll/Fehlt.dpd")));
    // Two answers are queued: the design to open, then the plan to use instead of the missing one.
    prompter.chooseFile(folder.file(QStringLiteral("Kanaleinteilung/Weg.dat")));
    click("cpOpenDesign");
    // One message names the missing path in the standard folder. The second dialog asks for a plan
    // with the .dat filter. The design's cells are kept, and the chosen plan's four channels are
    // listed.
    EXPECT_EQ(prompter.texts(), QStringList({QStringLiteral("Die Kanaleinteilung ") + folder.path()
                                             + QStringLiteral("Kanaleinteilung/Plan.dat existiert nicht im Standardpfad!")}));
    ASSERT_EQ(prompter.dialogs().size(), 2);
    EXPECT_EQ(prompter.dialogs()[1].filter, QStringLiteral("Kanaleinteilung(*.dat)|*.dat"));
    EXPECT_EQ(grid().cell(1, 1), QStringLiteral("@D_0_0_2"));
    EXPECT_EQ(find<QLabel>("cpName_KE")->text(), QStringLiteral("Weg.dat"));
    EXPECT_EQ(listItems("cpVar_Kanal").size(), 4);

    // A design without a plan name opens quietly.
    QFile::rename(folder.file(QStringLiteral("Kanaleinteilung/Weg.dat")), folder.file(QStringLiteral("Kanaleinteilung/Plan.dat")));
    prompter.clear();
    // With the label cleared, the design is saved without a plan name.
    find<QLabel>("cpName_KE")->clear();
    prompter.chooseFile(folder.file(QStringLiteral("DesignProtokoll/Ohne")));
    click("cpSaveDesign");
    prompter.chooseFile(folder.file(QStringLiteral("DesignProtokoll/Ohne.dpd")));
    click("cpOpenDesign");
    EXPECT_TRUE(prompter.texts().isEmpty());
    // Only the save dialog and the open dialog were asked; no plan dialog followed.
    EXPECT_EQ(prompter.dialogs().size(), 2);
}

TEST_F(Pages, ProtocolFilesInfoAndPreviews)
{
    MainWindow::menu(*frame, "Messprotokollerstellen1");
    const QString a = meas(QStringLiteral("a.mwd"), QStringLiteral("Nord"), 600);
    const QString b = meas(QStringLiteral("b.mwd"), QStringLiteral("Süd"), 610);
    const QString bad = folder.file(QStringLiteral("Messdaten/kaputt.mwd"));
    folder.write(QStringLiteral("Messdaten/kaputt.mwd"), QByteArray(40, 'x'));

    // a is chosen twice, and bad holds 40 bytes that are no measurement file.
    prompter.chooseFiles({a, b, a, bad});
    click("empOpenFiles");
    // Only the bad file is reported; the second a is left out without a word.
    EXPECT_EQ(prompter.texts(), QStringList({ESM::FileErrorText(2, bad)}));
    EXPECT_EQ(prompter.dialogs().last().filter, QStringLiteral("Messwert - Datei (.mwd)|*.mwd"));
    EXPECT_EQ(prompter.dialogs().last().initialDir, folder.path() + QStringLiteral("Messdaten"));
    // The open dialog is switched to multi-selection only for this one choice.
    EXPECT_FALSE(MainWindow::services(*frame).openDialog().multiSelect) << "multi-selection is switched off again";
    auto *list = find<CheckListBox>("empListMP");
    EXPECT_EQ(list->itemTexts(), QStringList({QStringLiteral("Nord"), QStringLiteral("Süd")}));
    EXPECT_EQ(listItems("empDirList"), QStringList({a, b}));
    // Files come in unticked while "Alle wählen" is off.
    EXPECT_EQ(list->checkMarks(), QVector<bool>({false, false}));

    // Adding b again: skipped; "Alle wählen" ticks all and is applied to what is added.
    find<QCheckBox>("empAllMP")->click();
    EXPECT_EQ(list->checkMarks(), QVector<bool>({true, true}));
    const QString c = meas(QStringLiteral("c.mwd"), QStringLiteral("West"), 620);
    // b is already listed and is skipped; c is added ticked because "Alle wählen" is on.
    prompter.chooseFiles({b, c});
    click("empOpenFiles");
    EXPECT_EQ(list->checkMarks(), QVector<bool>({true, true, true}));
    find<QCheckBox>("empAllMP")->click();
    EXPECT_EQ(list->checkMarks(), QVector<bool>({false, false, false}));

    // The pop-up ticks and unticks the highlighted files.
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    // Only the highlighted items are ticked; item 1 stays as it was.
    trigger("empTickMarked");
    EXPECT_EQ(list->checkMarks(), QVector<bool>({true, false, true}));
    list->item(0)->setSelected(false);
    trigger("empUntickMarked");
    EXPECT_EQ(list->checkMarks(), QVector<bool>({true, false, false}));

    // A preview before any file was clicked.
    prompter.clear();
    click("empTablePreview");
    // The table preview needs a clicked measuring point first.
    EXPECT_EQ(prompter.texts(), QStringList({QStringLiteral("Fehler: Bitte klicken Sie vorher einen Messpunktnamen an!!")}));

    // Clicking shows the header of the first highlighted file.
    list->clearSelection();
    list->item(1)->setSelected(true);
    // Shows the header of the highlighted item 1, Süd, in empEdit0..empEdit10.
    protocol->empListMPClick();
    const char *expected[] = {"1", "Süd", "03.04.2026", "Anna", "Meier", "Hauptstraße", "",
                              "", "", "Görlitz", "Dach"};
    for (int i = 0; i <= 10; ++i) {
        // Without the fill of the fixed-width fields: the edits show the start of each text.
        EXPECT_EQ(find<QLineEdit>(qPrintable(QStringLiteral("empEdit%1").arg(i)))->text(),
                  QString::fromUtf8(expected[i]))
            << i;
    }
    // empEdit0 is filled but not shown.
    EXPECT_FALSE(find<QLineEdit>("empEdit0")->isVisibleTo(protocol));

    // A preview with "Zurück" to this page.
    struct Seen
    {
        bool preview;
        QString path;
    };
    QVector<Seen> seen;
    QPointer<QWidget> window;
    // The factory registered for table windows records the preview flag and path that the services
    // hold when it is called. It builds a bare window whose only button calls returnFromPreview.
    MainWindow::services(*frame).registerWindowFactory(MainWindowServices::WindowKind::Table, [&](MainWindowServices &f) -> QWidget * {
        seen.append({f.previewFlag(), f.previewPath()});
        window = new QWidget;
        auto *back = new QPushButton(QStringLiteral("Zurück"), window);
        QObject::connect(back, &QPushButton::clicked, window, [&f] { f.returnFromPreview(MainWindowServices::WindowKind::Table); });
        return window;
    });
    click("empTablePreview");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].preview);
    // The preview is of the highlighted file b.
    EXPECT_EQ(seen[0].path, b);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tabellarische Auswertung"));
    // While the window is shown the pages are hidden; going back shows them again, on the protocol
    // page.
    EXPECT_FALSE(MainWindow::pagesVisible(*frame));
    window->findChild<QPushButton *>()->click();
    EXPECT_TRUE(MainWindow::pagesVisible(*frame));
    EXPECT_EQ(MainWindow::pageControl(*frame)->currentWidget(), protocol);

    // A file that can no longer be read empties the info edits.
    QFile::remove(b);
    prompter.clear();
    protocol->empListMPClick();
    // The unreadable file gives exactly one message.
    EXPECT_EQ(prompter.texts().size(), 1);
    EXPECT_EQ(find<QLineEdit>("empEdit0")->text(), QString());
    EXPECT_EQ(find<QLineEdit>("empEdit1")->text(), QString());
}

TEST_F(Pages, StartAnzeigeFillsAndSavesTheProtocol)
{
    // Design on the design page: names running right, the level of E21 below.
    grid().setCell(0, 1, QStringLiteral("Messpunkt"));
    grid().setCell(0, 2, QStringLiteral("Pegel E21"));
    grid().setCell(0, 3, QStringLiteral("Einheit"));
    grid().setCell(1, 1, QStringLiteral("@I_1_0"));
    grid().setCell(1, 2, QStringLiteral("@D_1_0_2"));
    grid().setCell(1, 3, QStringLiteral("@I_0_9"));
    // @D_1_1_2 is K22's picture carrier, which Plan.dat leaves empty.
    grid().setCell(1, 4, QStringLiteral("@D_1_1_2"));
    openPlan(QStringLiteral("Plan.dat"));
    prompter.chooseFile(folder.file(QStringLiteral("DesignProtokoll/Pegel.dpd")));
    click("cpSaveDesign");

    MainWindow::menu(*frame, "Messprotokollerstellen1");
    // Before any design was opened.
    click("sgaStartGrapik");
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Fehler: Es wurde keine Protokoll Design Datei geladen!!"));

    prompter.clear();
    prompter.chooseFile(folder.file(QStringLiteral("DesignProtokoll/Pegel.dpd")));
    click("empOpenDesign");
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(find<QLabel>("empDateiName")->text(), QStringLiteral("Pegel.dpd"));
    EXPECT_EQ(find<QLabel>("empName_KE")->text(), QStringLiteral("Plan.dat"));
    TStringAlignGrid &out = *protocol->protocol();
    // The protocol grid takes the design's 10 columns.
    EXPECT_EQ(out.colCount(), 10);

    const QString a = meas(QStringLiteral("a.mwd"), QStringLiteral("Nord"), 655);
    const QString b = meas(QStringLiteral("b.mwd"), QStringLiteral("Süd"), 700);
    const QString c = meas(QStringLiteral("c.mwd"), QStringLiteral("Ost"), 601);
    prompter.chooseFiles({a, b, c});
    click("empOpenFiles");
    auto *list = find<CheckListBox>("empListMP");
    // Only a and c are ticked, so b takes no column.
    list->item(0)->setCheckState(Qt::Checked);
    list->item(2)->setCheckState(Qt::Checked);
    click("sgaStartGrapik");
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(out.cell(1, 1), QStringLiteral("Nord                "));
    EXPECT_EQ(out.cell(2, 1), QStringLiteral("Ost                 "));
    // Levels in tenths, rounded: 655 → 66 and 601 → 60.
    EXPECT_EQ(out.cell(1, 2), QStringLiteral("66"));
    EXPECT_EQ(out.cell(2, 2), QStringLiteral("60"));
    // @I_0_9 is fixed, so it is shown once, from the last ticked file.
    EXPECT_EQ(out.cell(1, 3), QStringLiteral("dbµV/m"));
    // K22 has no picture carrier.
    EXPECT_EQ(out.cell(1, 4), QStringLiteral("-"));
    EXPECT_EQ(out.cell(3, 1), QString());
    // After filling, the plan label shows the full path of the plan that was used.
    EXPECT_EQ(find<QLabel>("empName_KE")->text(), folder.file(QStringLiteral("Kanaleinteilung/Plan.dat")));
    // The text measured last by the hidden label fits its column.
    EXPECT_GE(out.colWidth(1), find<QLabel>("empTestLabel")->fontMetrics().horizontalAdvance(out.cell(1, 1)));

    // The design opened last, on either page, is the one every filling starts from.
    click("cpClearAll");
    // @I_2_5 is the town, running down from row 2.
    grid().setCell(2, 2, QStringLiteral("@I_2_5"));
    prompter.chooseFile(folder.file(QStringLiteral("DesignProtokoll/Ort.dpd")));
    click("cpSaveDesign");
    click("sgaStartGrapik");
    EXPECT_EQ(out.cell(1, 1).trimmed(), QStringLiteral("Nord")) << "saving does not replace the current design";
    prompter.chooseFile(folder.file(QStringLiteral("DesignProtokoll/Ort.dpd")));
    click("cpOpenDesign");
    click("sgaStartGrapik");
    // Once opened on the design page, Ort.dpd drives the filling. There is no name row, and the
    // town fills rows 2 and 3 for the two ticked files.
    EXPECT_EQ(out.cell(1, 1), QString());
    EXPECT_EQ(out.cell(2, 2).trimmed(), QStringLiteral("Görlitz"));
    EXPECT_EQ(out.cell(2, 3).trimmed(), QStringLiteral("Görlitz"));
    prompter.chooseFile(folder.file(QStringLiteral("DesignProtokoll/Pegel.dpd")));
    // Back to Pegel.dpd, this time opened on the protocol page.
    click("empOpenDesign");
    click("sgaStartGrapik");
    EXPECT_TRUE(prompter.texts().isEmpty());

    // Saving: the shared save dialog, no proposed name, the folder Messdaten.
    EXPECT_TRUE(find<QPushButton>("Drucken1")->isEnabled());
    prompter.chooseFile(folder.file(QStringLiteral("Messdaten/Protokoll")));
    click("Speichern1");
    // No file name is proposed; ".xls" is appended to the chosen one.
    EXPECT_EQ(prompter.dialogs().last().fileName, QString());
    EXPECT_EQ(prompter.dialogs().last().filter, QStringLiteral("Excel-Datei(*.xls) | *.xls"));
    const QByteArray xls = folder.read(QStringLiteral("Messdaten/Protokoll.xls"));
    ASSERT_FALSE(xls.isEmpty());
    EXPECT_TRUE(xls.contains(QByteArray("Nord                ")));
    // The unit is stored in Latin-1, where µ is the byte 0xB5.
    EXPECT_TRUE(xls.contains(QByteArray("db\xB5V/m")));

    // Through the real spreadsheet program: every cell as the grid shows it.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        GTEST_SKIP() << "soffice is not installed (scripts/install-deps installs libreoffice-calc-nogui)";
    }
    // A new temporary profile keeps this soffice run apart from any user profile.
    QTemporaryDir profile;
    QProcess office;
    office.setWorkingDirectory(folder.file(QStringLiteral("Messdaten")));
    office.start(soffice, {QStringLiteral("--headless"),
                           QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                           QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
                           QStringLiteral("--outdir"), folder.file(QStringLiteral("Messdaten")),
                           folder.file(QStringLiteral("Messdaten/Protokoll.xls"))});
    // Waits up to 120 seconds for the conversion.
    ASSERT_TRUE(office.waitForFinished(120000)) << "soffice did not finish";
    const QByteArray csv = folder.read(QStringLiteral("Messdaten/Protokoll.csv"));
    ASSERT_FALSE(csv.isEmpty()) << office.readAllStandardError().toStdString();
    QStringList lines = QString::fromUtf8(csv).split(QLatin1Char('\n'));
    // Trailing empty lines are dropped, so the line count can match rowCount.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) {
        lines.removeLast();
    }
    ASSERT_EQ(lines.size(), out.rowCount());
    for (int r = 0; r < out.rowCount(); ++r) {
        // Each line is split on commas, and surrounding quotes are removed before each cell is
        // compared with the grid.
        QStringList cells = lines[r].remove(QLatin1Char('\r')).split(QLatin1Char(','));
        for (QString &cell : cells) {
            if (cell.startsWith(QLatin1Char('"')) && cell.endsWith(QLatin1Char('"')) && cell.size() >= 2) {
                cell = cell.mid(1, cell.size() - 2);
            }
        }
        for (int col = 0; col < out.colCount(); ++col) {
            EXPECT_EQ(cells.value(col), out.cell(col, r)) << col << "," << r;
        }
    }
}

TEST(Screenshots, ProtocolPages)
{
    // Runs only when LVX_SHOT_DIR names a folder for the images.
    const QString dir = qEnvironmentVariable("LVX_SHOT_DIR");
    if (dir.isEmpty()) {
        GTEST_SKIP() << "LVX_SHOT_DIR not set";
    }
    TestFolder folder;
    folder.installDefaultPlan();
    ScriptedPrompter prompter;
    const std::unique_ptr<QMainWindow> frameWindow = MainWindow::create();
    QMainWindow &frame = *frameWindow;
    frame.resize(1280, 960);
    frame.show();
    MainWindow::menu(frame, "DesignProtokoll1");
    auto *design = frame.findChild<TPageCreateProtokoll *>();
    TStringAlignGrid &g = *design->design();
    // A title in row 0 with a larger bold font, the point name running right, and the picture
    // carrier of plan row 1 below it.
    g.setCell(1, 0, QStringLiteral("Messprotokoll"));
    g.setCell(0, 1, QStringLiteral("Messpunkt"));
    g.setCell(1, 1, QStringLiteral("@I_1_0"));
    g.setCell(0, 2, QStringLiteral("Kanal E2")); // plan row 1, the picture carrier
    g.setCell(1, 2, QStringLiteral("@D_1_0_2"));
    TFontRecord f = g.gridFont();
    f.setSize(14);
    f.style = TFontRecord::kBold;
    f.colour = 0x0000C0;
    g.setCellFont(1, 0, f);
    g.setColWidth(0, 90);
    g.setColWidth(1, 160);
    g.setRowHeight(0, 26);
    prompter.chooseFile(folder.file(QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat")));
    frame.findChild<QPushButton *>(QStringLiteral("cpOpenPlan"))->click();
    design->AliGridSelectCell(1, 1);
    // Gives the window time to paint before it is grabbed.
    QTest::qWait(100);
    frame.grab().save(dir + QStringLiteral("/protocols-design.png"));

    // The same design filled from three files.
    prompter.chooseFile(folder.file(QStringLiteral("DesignProtokoll/Bild.dpd")));
    frame.findChild<QPushButton *>(QStringLiteral("cpSaveDesign"))->click();
    MainWindow::menu(frame, "Messprotokollerstellen1");
    prompter.chooseFile(folder.file(QStringLiteral("DesignProtokoll/Bild.dpd")));
    frame.findChild<QPushButton *>(QStringLiteral("empOpenDesign"))->click();
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        // The free-space source lasts one loop turn and covers only that file's write.
        const MFFM::ScopedFreeSpaceSource roomEnough([](const QString &) { return qint64(1) << 40; });
        TMeasHeader h = MFFM::ResetMeasHeader();
        h.setText(TMeasHeader::Text::Name, QStringLiteral("Messpunkt %1").arg(i + 1));
        h.setText(TMeasHeader::Text::PlanName, QStringLiteral("LVXRS232_Kanaele.dat"));
        h.setStoredLevelUnit(1);
        h.setMode(1);
        // Only the last code is set; the first stays as ResetMeasHeader left it.
        h.setLastFrequency(65535);
        h.setValueCount(1);
        TMeasValue v;
        v.frequency = 965; // E2 picture carrier 48,25 MHz
        // Levels 604, 641 and 678 give three different cells.
        v.level = std::uint16_t(604 + 37 * i);
        const QString path = folder.file(QStringLiteral("Messdaten/p%1.mwd").arg(i));
        MFFM::WriteCardMeasFile(path, h, {v}).ok();
        files << path;
    }
    prompter.chooseFiles(files);
    // Ticked before opening, so all three files come in ticked.
    frame.findChild<QCheckBox *>(QStringLiteral("empAllMP"))->setChecked(true);
    frame.findChild<QPushButton *>(QStringLiteral("empOpenFiles"))->click();
    auto *list = frame.findChild<CheckListBox *>(QStringLiteral("empListMP"));
    // Highlighting item 1 and clicking fills the info edits seen in the picture.
    list->item(1)->setSelected(true);
    frame.findChild<TPageErstellMessprotokoll *>()->empListMPClick();
    frame.findChild<QPushButton *>(QStringLiteral("sgaStartGrapik"))->click();
    QTest::qWait(100);
    frame.grab().save(dir + QStringLiteral("/protocols-protocol.png"));
    // Any messages that appeared are printed with the failure.
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(Pages, DraggingBordersInTheFixedCellsSizesColumnsAndRows)
{
    frame->show();
    MainWindow::menu(*frame, "DesignProtokoll1");
    AlignGrid *view = aliGrid();
    QWidget *port = view->viewport();
    // A press, one move and a release, sent straight to the viewport.
    auto drag = [port](QPoint from, QPoint to) {
        auto send = [port](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            // The move names no button of its own but holds LeftButton among the buttons pressed,
            // as a drag does.
            QMouseEvent e(type, at, port->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
            QApplication::sendEvent(port, &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    };
    // The right border of column 2 in the fixed row, 30 pixels to the right.
    const int right = view->columnViewportPosition(2) + view->columnWidth(2);
    // 50 + 30 = 80, both in the grid and in the view.
    drag(QPoint(right, 5), QPoint(right + 30, 5));
    EXPECT_EQ(grid().colWidth(2), 80);
    EXPECT_EQ(view->columnWidth(2), 80);
    // The lower border of row 3 in the fixed column, 10 pixels down.
    const int bottom = view->rowViewportPosition(3) + view->rowHeight(3);
    drag(QPoint(5, bottom), QPoint(5, bottom + 10));
    // 15 + 10 = 25.
    EXPECT_EQ(grid().rowHeight(3), 25);
    // Inside the cells a drag sizes nothing.
    drag(QPoint(view->columnViewportPosition(4) + view->columnWidth(4), bottom + 20),
         QPoint(view->columnViewportPosition(4) + view->columnWidth(4) + 40, bottom + 20));
    EXPECT_EQ(grid().colWidth(4), 50);
}
