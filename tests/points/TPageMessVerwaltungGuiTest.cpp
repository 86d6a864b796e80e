/*
 * Drives the point-list page of the main window the way a user would. The fixture installs a
 * default plan into a test folder, opens the page through its menu entry, and finds every edit,
 * button, label and the sort grid by object name. Ten line edits hold the fields of one entry, and
 * each has a hidden buffer edit nested inside it. In the grid, column 0 carries the running index
 * and column 1 the name. File dialogs and messages go through a scripted prompter, so a test
 * queues the file to choose before a click and reads back the texts that were shown. Saved lists
 * are read back as Latin-1 text with CR LF line ends and '*' between fields.
 */
#include "common/TextGrid.h"
#include "support/MainWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "support/WidgetFinders.h"
#include "orders/TPageLoadMessWerte.h"
#include "ui/MainWindowServices.h"
#include "ui/PageBase.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The header row of a ten-column list: the two named cells and eight empty ones, joined by nine
// '*'.
const QString kHeaderLine = QStringLiteral("Index*Messpunkt - Name********");

// The error text for a name that is already used. The row is the grid row of the clash, so 0 means
// the header row itself, as the add test shows.
QString duplicate(int row)
{
    return QStringLiteral("Fehler: Der Messpunktname ist bereits bei Index - Nummer ") + QString::number(row)
           + QStringLiteral(" vorhanden!");
}

// The main window with the point page shown, driven through object names.
class PointPage : public ::testing::Test
{
protected:
    // Installs the default plan before the window is created, shows the window, and switches to
    // the point page by its menu object name. The prompter is cleared last so that messages from
    // start-up do not appear in a test's texts().
    void SetUp() override
    {
        folder.installDefaultPlan();
        window = MainWindow::create();
        window->show();
        MainWindow::menu(*window, "MesspunktVerwaltung1");
        prompter.clear();
    }

    // Looks up a child of the main window by object name and casts it to T. Callers dereference
    // the result, so they rely on the name existing.
    template <typename T = QWidget>
    T *find(const char *name) const
    {
        return WidgetFinders::child<T>(window.get(), name);
    }
    // Field edits are named msvEdit0 to msvEdit9, and i is also the grid column the field is
    // written to. So edit(0) is the index, edit(1) the name, and edit(7) lands in column 7 on take
    // over.
    QLineEdit *edit(int i) const
    {
        return find<QLineEdit>(QStringLiteral("msvEdit%1").arg(i).toLatin1().constData());
    }
    // The hidden buffer edit for field i. The buffer-copy button fills it and the restore button
    // reads it back.
    QLineEdit *copyEdit(int i) const
    {
        return find<QLineEdit>(QStringLiteral("msvCopyEdit%1").arg(i).toLatin1().constData());
    }
    void click(const char *button) const { find<QPushButton>(button)->click(); }
    StringGrid *view() const { return find<StringGrid>("smvSortGrid"); }
    // The text model behind the sort grid. Row 0 is the header, so entries start at row 1.
    TextGrid &list() const { return *view()->grid(); }
    QString label() const { return find<QLabel>("smvLabelName")->text(); }
    // Absolute path inside the test folder's Messpunktverwaltung subfolder. It is used as the
    // answer the prompter gives to the file dialog.
    QString listFile(const QString &name) const { return folder.file(QStringLiteral("Messpunktverwaltung/") + name); }

    // Snapshot of all ten field edits in column order, so a whole entry can be compared in one
    // expectation.
    QStringList fields() const
    {
        QStringList out;
        for (int i = 0; i < 10; ++i) {
            out << edit(i)->text();
        }
        return out;
    }
    // QStringList::value returns an empty string past the end, so a short list clears the
    // remaining edits and setFields({}) empties all ten.
    void setFields(const QStringList &texts) const
    {
        for (int i = 0; i < 10; ++i) {
            edit(i)->setText(texts.value(i));
        }
    }
    // Fills only the name (field 1) and, if given, field 6, clears the rest including the index,
    // then presses the add button.
    void add(const QString &name, const QString &town = QString()) const
    {
        setFields({QString(), name, QString(), QString(), QString(), QString(), town});
        click("msvBtnAddEntry");
    }
    // Column 1 from row 1 on, skipping the header row.
    QStringList names() const
    {
        QStringList out;
        for (int r = 1; r < list().rowCount(); ++r) {
            out << list().cell(1, r);
        }
        return out;
    }
    // The same walk over column 0, which the page renumbers 1, 2, 3 after adds, deletes and sorts.
    QStringList indexes() const
    {
        QStringList out;
        for (int r = 1; r < list().rowCount(); ++r) {
            out << list().cell(0, r);
        }
        return out;
    }
    // A click on the entry's name.
    void selectRow(int row) const { pressOnCell(1, row, Qt::LeftButton); }
    // Queues the path that the scripted prompter answers the next file dialog with, then clicks.
    // The order matters because the dialog is asked for during the click.
    void save(const QString &chosen) const
    {
        prompter.chooseFile(chosen);
        click("smvBtnSaveList");
    }
    void open(const QString &path) const
    {
        prompter.chooseFile(path);
        click("smvBtnOpenList");
    }
    // Splitting on CR LF leaves one empty string after the last line break. For "a\r\nb\r\n" the
    // split gives "a", "b", "". Taking off that last element checks the ending and returns only
    // the lines.
    QStringList fileLines(const QString &name) const
    {
        QStringList lines = QString::fromLatin1(folder.read(QStringLiteral("Messpunktverwaltung/") + name))
                                .split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.takeLast(), QString()) << "every line ends with CR LF";
        return lines;
    }
    // Sends a press and a matching release straight to the widget, whatever has focus, so the
    // widget's own key handling and any event filter on it both run.
    static void key(QWidget *w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QApplication::sendEvent(w, &release);
    }
    // Uses key code 0 with the character as its text, so only the text reaches the edit. Each
    // character is offered on its own and can be refused on its own.
    static void type(QWidget *w, const QString &text)
    {
        for (QChar c : text) {
            key(w, 0, Qt::NoModifier, QString(c));
        }
    }
    // Puts the text on the system clipboard and sends Ctrl+V, so the edit's paste path is
    // exercised rather than setText.
    static void paste(QWidget *w, const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        key(w, Qt::Key_V, Qt::ControlModifier);
    }
    // Clicks the centre of the cell's rectangle on the viewport, which is where the view takes
    // mouse input. Model row 0 is the header text, so pressOnCell(1, 0, ...) hits the name header.
    // The release reports no buttons still held, as a real release would.
    void pressOnCell(int col, int row, Qt::MouseButton button) const
    {
        const QPoint at = view()->visualRect(view()->model()->index(row, col)).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, view()->viewport()->mapToGlobal(at), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, view()->viewport()->mapToGlobal(at), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &release);
    }

    TestFolder folder;
    // Mutable because the const helpers save and open queue answers on it.
    mutable ScriptedPrompter prompter;
    // Declared after folder, so the window is destroyed before the test folder.
    std::unique_ptr<QMainWindow> window;
};

// A fresh page has one header row, ten columns, only the index column fixed, and no point list on
// the load page. Each buffer edit is a hidden child of its field edit, and the index edit itself
// is hidden.
TEST_F(PointPage, StartsWithAnEmptyListAndTheEditFamiliesCollected)
{
    EXPECT_EQ(MainWindow::page(*window, QStringLiteral("tbMessVerwaltung"))->title(), QStringLiteral("Messpunkt - Verwaltung"));
    EXPECT_EQ(list().rowCount(), 1);
    EXPECT_EQ(list().colCount(), 10);
    EXPECT_EQ(list().rowCells(0).mid(0, 2), (QStringList{"Index", "Messpunkt - Name"}));
    EXPECT_EQ(list().fixedRows(), 0);
    EXPECT_EQ(list().fixedCols(), 1);
    EXPECT_TRUE(window->findChild<TPageLoadMessWerte *>()->pointListPath().isEmpty());
    for (int i = 0; i < 10; ++i) {
        ASSERT_NE(edit(i), nullptr) << i;
        QLineEdit *copy = copyEdit(i);
        ASSERT_NE(copy, nullptr) << i;
        EXPECT_EQ(copy->parent(), edit(i)) << "buffer edit nested in its edit";
        EXPECT_FALSE(copy->isVisible());
    }
    EXPECT_FALSE(edit(0)->isVisible());
    EXPECT_TRUE(edit(1)->isVisible());
    EXPECT_EQ(find<QPushButton>("smvBtnOpenList")->toolTip(), QStringLiteral("Messpunktliste öffnen"));
    EXPECT_EQ(view()->columnWidth(0), 64);
    EXPECT_EQ(view()->columnWidth(1), 109);
}

// A new list clears the grid but not the edits. Saving it at once writes only the header line, and
// the dialog starts in the Messpunktverwaltung folder with no file name. Reopening that file gives
// an empty list with no fixed row.
TEST_F(PointPage, NewListSavedAtOnceIsTheHeaderLineAndReopensEmpty)
{
    add(QStringLiteral("Vorher"));
    click("smvBtnNewList");
    EXPECT_EQ(list().rowCount(), 1);
    EXPECT_EQ(edit(1)->text(), QStringLiteral("Vorher")) << "Anlegen leaves the edits alone";

    save(listFile(QStringLiteral("leer.mv1")));
    ASSERT_EQ(prompter.dialogs().size(), 1);
    const auto run = prompter.dialogs().first();
    EXPECT_EQ(run.filter, QStringLiteral("Messpunktverwaltungsdatei(*.mv1)|*.mv1"));
    EXPECT_EQ(run.initialDir, folder.path() + QStringLiteral("Messpunktverwaltung"));
    EXPECT_EQ(run.fileName, QString());
    EXPECT_EQ(folder.read(QStringLiteral("Messpunktverwaltung/leer.mv1")), kHeaderLine.toLatin1() + "\r\n");
    EXPECT_EQ(label(), QStringLiteral("leer.mv1"));

    add(QStringLiteral("Dazwischen"));
    open(listFile(QStringLiteral("leer.mv1")));
    EXPECT_EQ(list().rowCount(), 1);
    EXPECT_EQ(list().fixedRows(), 0);
    EXPECT_EQ(prompter.dialogs().last().filter, QStringLiteral("Messpunktverwaltungsdatei(*.mv1)|*.mv1"));
    EXPECT_EQ(prompter.dialogs().last().initialDir, folder.path() + QStringLiteral("Messpunktverwaltung"));
    // Nothing to step through.
    setFields({});
    // With only the header row, next and back leave the cleared edits empty and show no message.
    click("msvBtnNext");
    click("msvBtnBack");
    EXPECT_EQ(fields(), QStringList(10));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// Add compares the new name with column 1 of every row, the header included, so the header's own
// text is refused with row 0. 'A*' is refused against 'AB' in row 1 while 'a*' is accepted. So the
// check takes '*' as a wildcard and respects case.
TEST_F(PointPage, AddTestsTheNameAgainstEveryRowHeaderIncluded)
{
    add(QStringLiteral("Messpunkt - Name"));
    EXPECT_EQ(prompter.texts(), QStringList{duplicate(0)});
    EXPECT_EQ(list().rowCount(), 1);

    add(QStringLiteral("AB"));
    EXPECT_EQ(list().fixedRows(), 1) << "a list with entries has its header row fixed";
    add(QStringLiteral("XY"));
    // After an add, the index edit shows the new entry's number.
    EXPECT_EQ(edit(0)->text(), QStringLiteral("2"));

    prompter.clear();
    add(QStringLiteral("A*"));
    EXPECT_EQ(prompter.texts(), QStringList{duplicate(1)});
    EXPECT_EQ(names(), (QStringList{"AB", "XY"}));
    EXPECT_EQ(edit(1)->text(), QStringLiteral("A*")) << "the edits stay as they were";

    prompter.clear();
    add(QStringLiteral("a*"));
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(names(), (QStringList{"AB", "XY", "a*"}));
    EXPECT_EQ(indexes(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(edit(0)->text(), QStringLiteral("3"));
}

// Take over writes the edits back into the row that was shown. It is refused when the name belongs
// to another row, and it does nothing while no entry has been shown yet.
TEST_F(PointPage, TakeOverUnderItsOwnNameButNotUnderAnothers)
{
    add(QStringLiteral("Nord"));
    add(QStringLiteral("Süd"));
    add(QStringLiteral("West"));
    selectRow(2);
    EXPECT_EQ(edit(1)->text(), QStringLiteral("Süd"));

    edit(7)->setText(QStringLiteral("Keller"));
    click("msvBtnTakeOver");
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(list().cell(7, 2), QStringLiteral("Keller"));

    edit(1)->setText(QStringLiteral("West"));
    edit(7)->setText(QStringLiteral("Dach"));
    click("msvBtnTakeOver");
    // 'West' is in row 3, so the clash names index 3, and neither field of row 2 changes.
    EXPECT_EQ(prompter.texts(), QStringList{duplicate(3)});
    EXPECT_EQ(list().cell(1, 2), QStringLiteral("Süd"));
    EXPECT_EQ(list().cell(7, 2), QStringLiteral("Keller"));

    // Nothing shown yet: nothing to take over.
    prompter.clear();
    setFields({QString(), QStringLiteral("Neu")});
    click("msvBtnTakeOver");
    EXPECT_EQ(names(), (QStringList{"Nord", "Süd", "West"}));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(PointPage, DeletingEntryTwoOfFourRenumbersAndTheNextSaveWritesTheNewNumbers)
{
    // Four entries, so row 2 is 'Zwei' and deleting it moves 'Drei' and 'Vier' up by one.
    for (const char *n : {"Eins", "Zwei", "Drei", "Vier"}) {
        add(QString::fromUtf8(n));
    }
    selectRow(2);
    click("msvBtnDelete");
    EXPECT_EQ(names(), (QStringList{"Eins", "Drei", "Vier"}));
    EXPECT_EQ(indexes(), (QStringList{"1", "2", "3"}));
    // The edits show the entry that moved into the deleted one's place, and
    // the grid selects it.
    EXPECT_EQ(edit(0)->text(), QStringLiteral("2"));
    EXPECT_EQ(edit(1)->text(), QStringLiteral("Drei"));
    EXPECT_EQ(view()->currentIndex().row(), 2);

    save(listFile(QStringLiteral("drei.mv1")));
    // Every entry line has ten fields, so empty trailing fields still write their separators:
    // '1*Eins' is followed by eight '*'.
    EXPECT_EQ(fileLines(QStringLiteral("drei.mv1")),
              (QStringList{kHeaderLine, "1*Eins********", "2*Drei********", "3*Vier********"}));

    // Taking over right after a delete leaves the entry that moved up as it was.
    click("msvBtnTakeOver");
    EXPECT_EQ(names(), (QStringList{"Eins", "Drei", "Vier"}));

    // A second click deletes the entry shown; after the last one the new last
    // is shown.
    click("msvBtnDelete");
    EXPECT_EQ(names(), (QStringList{"Eins", "Vier"}));
    EXPECT_EQ(edit(1)->text(), QStringLiteral("Vier"));
    click("msvBtnDelete");
    EXPECT_EQ(names(), QStringList{"Eins"});
    EXPECT_EQ(edit(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(edit(1)->text(), QStringLiteral("Eins"));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
    // Deleting the only entry returns to the start state: header only, nothing fixed, and all ten
    // edits cleared.
    click("msvBtnDelete");
    EXPECT_EQ(list().rowCount(), 1);
    EXPECT_EQ(list().fixedRows(), 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(edit(i)->text().isEmpty()) << "edit " << i << " after the last entry went";
    }
}

// Next from the last row goes to row 1 and back from row 1 goes to the last row. The list's
// current row and the view's selection follow each step.
TEST_F(PointPage, NextAndBackWrapAround)
{
    for (const char *n : {"P1", "P2", "P3"}) {
        add(QString::fromUtf8(n));
    }
    selectRow(3);
    click("msvBtnNext");
    EXPECT_EQ(edit(1)->text(), QStringLiteral("P1"));
    EXPECT_EQ(list().currentRow(), 1);
    EXPECT_EQ(view()->currentIndex().row(), 1);
    click("msvBtnBack");
    EXPECT_EQ(edit(1)->text(), QStringLiteral("P3"));
    EXPECT_EQ(edit(0)->text(), QStringLiteral("3"));
    click("msvBtnBack");
    EXPECT_EQ(edit(1)->text(), QStringLiteral("P2"));
    click("msvBtnNext");
    click("msvBtnNext");
    EXPECT_EQ(edit(1)->text(), QStringLiteral("P1"));
}

// A line with fewer fields leaves the rest empty, a line with more fields widens the list, and a
// bare LF ending is read too. '2*Lang*a*…*j' has 12 fields, so colCount becomes 12 and every saved
// line, header included, then carries 11 '*'.
TEST_F(PointPage, ShortLinesLoadEmptyCellsLongLinesWidenTheList)
{
    folder.write(QStringLiteral("Messpunktverwaltung/gemischt.mv1"),
                 "Index*Messpunkt - Name********\r\n"
                 "1*Kurz*Weg\r\n"
                 "2*Lang*a*b*c*d*e*f*g*h*i*j\n");
    open(listFile(QStringLiteral("gemischt.mv1")));
    EXPECT_EQ(label(), QStringLiteral("gemischt.mv1"));
    EXPECT_EQ(list().colCount(), 12);
    EXPECT_EQ(list().fixedRows(), 1);
    EXPECT_EQ(list().fixedCols(), 1);
    selectRow(1);
    EXPECT_EQ(fields(), (QStringList{"1", "Kurz", "Weg", "", "", "", "", "", "", ""}));
    EXPECT_EQ(list().cell(11, 2), QStringLiteral("j"));

    save(listFile(QStringLiteral("breit.mv1")));
    const QStringList lines = fileLines(QStringLiteral("breit.mv1"));
    ASSERT_EQ(lines.size(), 3);
    for (const QString &line : lines) {
        EXPECT_EQ(line.count(QLatin1Char('*')), 11) << line.toStdString();
    }
    EXPECT_EQ(lines[2], QStringLiteral("2*Lang*a*b*c*d*e*f*g*h*i*j"));
}

// The saved name always ends in a lower-case .mv1: 'liste.MV1' becomes 'liste.mv1' and 'ohne'
// becomes 'ohne.mv1', with no file left under the bare name.
TEST_F(PointPage, SaveForcesTheExtensionAndPresetsFromTheOpenedList)
{
    add(QStringLiteral("A"));
    save(listFile(QStringLiteral("liste.MV1")));
    EXPECT_TRUE(QFile::exists(listFile(QStringLiteral("liste.mv1"))));
    EXPECT_EQ(label(), QStringLiteral("liste.mv1"));

    save(listFile(QStringLiteral("ohne")));
    EXPECT_EQ(fileLines(QStringLiteral("ohne.mv1")), (QStringList{kHeaderLine, "1*A********"}));
    EXPECT_FALSE(QFile::exists(listFile(QStringLiteral("ohne"))));

    // After opening a list the dialog starts in its folder with its name.
    QDir().mkpath(folder.file(QStringLiteral("anders")));
    QFile::copy(listFile(QStringLiteral("ohne.mv1")), folder.file(QStringLiteral("anders/b.mv1")));
    open(folder.file(QStringLiteral("anders/b.mv1")));
    // Cancelling lets the test read what the save dialog was preset with, without writing
    // anything.
    prompter.cancelFileDialog();
    click("smvBtnSaveList");
    EXPECT_EQ(prompter.dialogs().last().initialDir, folder.file(QStringLiteral("anders/")));
    EXPECT_EQ(prompter.dialogs().last().fileName, QStringLiteral("b.mv1"));
    EXPECT_EQ(label(), QStringLiteral("b.mv1"));
}

// A successful save raises pointListSaved with the full path of the written file.
TEST_F(PointPage, SavingTheListOpenOnTheOrderPageAnnouncesIt)
{
    QStringList saved;
    QObject::connect(&MainWindow::services(*window), &MainWindowServices::pointListSaved,
                     [&saved](const QString &p) { saved << p; });
    add(QStringLiteral("A"));
    const QString path = listFile(QStringLiteral("auftrag.mv1"));
    save(path);
    EXPECT_EQ(saved, QStringList{path});
}

// The buffer copy keeps field 0 too. So after entry 3 is restored while entry 5 is selected, take
// over writes into row 3, and row 5 keeps its 'Ort M5'.
TEST_F(PointPage, BufferCopyKeepsTheIndexSoTakeOverWritesBack)
{
    for (const char *n : {"M1", "M2", "M3", "M4", "M5"}) {
        add(QString::fromUtf8(n), QStringLiteral("Ort ") + QString::fromUtf8(n));
    }
    selectRow(3);
    click("msvBtnInAbl");
    EXPECT_EQ(copyEdit(0)->text(), QStringLiteral("3"));
    EXPECT_EQ(copyEdit(6)->text(), QStringLiteral("Ort M3"));
    selectRow(5);
    EXPECT_EQ(edit(1)->text(), QStringLiteral("M5"));
    click("msvBtnAusAblage");
    EXPECT_EQ(fields(), (QStringList{"3", "M3", "", "", "", "", "Ort M3", "", "", ""}));
    edit(6)->setText(QStringLiteral("Neustadt"));
    click("msvBtnTakeOver");
    EXPECT_EQ(list().cell(6, 3), QStringLiteral("Neustadt"));
    EXPECT_EQ(list().cell(6, 5), QStringLiteral("Ort M5"));
}

// A left click on the name header sorts ascending and a right click sorts descending. The header
// stays in row 0 and the indexes are renumbered. The shown entry, the buffered entry and the grid
// selection all follow their entries to their new rows.
TEST_F(PointPage, HeaderClickSortsAndTheSelectedEntryStaysTheOneActedOn)
{
    for (const char *n : {"Chemnitz", "Aachen", "Bonn"}) {
        add(QString::fromUtf8(n));
    }
    selectRow(1); // Chemnitz
    click("msvBtnInAbl");
    selectRow(3); // Bonn
    pressOnCell(1, 0, Qt::LeftButton);
    EXPECT_EQ(names(), (QStringList{"Aachen", "Bonn", "Chemnitz"}));
    EXPECT_EQ(indexes(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(list().rowCount(), 4);
    EXPECT_EQ(list().cell(1, 0), QStringLiteral("Messpunkt - Name"));
    EXPECT_EQ(edit(0)->text(), QStringLiteral("2")) << "Bonn is now entry 2";
    EXPECT_EQ(copyEdit(0)->text(), QStringLiteral("3")) << "buffered Chemnitz is now entry 3";
    EXPECT_EQ(view()->currentIndex().row(), 2);

    edit(7)->setText(QStringLiteral("sortiert"));
    click("msvBtnTakeOver");
    // Bonn moved to row 2 in the sort, and take over writes there, not into Bonn's old row 3.
    EXPECT_EQ(list().cell(7, 2), QStringLiteral("sortiert"));

    pressOnCell(1, 0, Qt::RightButton);
    EXPECT_EQ(names(), (QStringList{"Chemnitz", "Bonn", "Aachen"}));
    EXPECT_EQ(indexes(), (QStringList{"1", "2", "3"}));
    click("msvBtnDelete");
    EXPECT_EQ(names(), (QStringList{"Chemnitz", "Aachen"})) << "Bonn deleted, not the entry at its old place";
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// The index edit keeps its value when another list is opened. Index 4 comes from a four-entry
// list, but the new list has only two entries, so take over and delete each show the same refusal
// and change nothing.
TEST_F(PointPage, AnIndexLeftFromALongerListIsRefused)
{
    folder.write(QStringLiteral("Messpunktverwaltung/lang.mv1"),
                 "Index*Messpunkt - Name\r\n1*A\r\n2*B\r\n3*C\r\n4*D\r\n");
    folder.write(QStringLiteral("Messpunktverwaltung/kurz.mv1"), "Index*Messpunkt - Name\r\n1*X\r\n2*Y\r\n");
    open(listFile(QStringLiteral("lang.mv1")));
    selectRow(4);
    open(listFile(QStringLiteral("kurz.mv1")));
    EXPECT_EQ(edit(0)->text(), QStringLiteral("4"));

    click("msvBtnTakeOver");
    click("msvBtnDelete");
    const QString refused = QStringLiteral("Fehler: Einen Eintrag mit der Index - Nummer 4 gibt es in dieser Liste "
                                           "nicht! Bitte den Eintrag in der Liste neu auswählen.");
    EXPECT_EQ(prompter.texts(), (QStringList{refused, refused}));
    EXPECT_EQ(names(), (QStringList{"X", "Y"}));
}

// Typing and pasting are filtered. A '*', a line break or a character the file encoding cannot
// hold is refused, and a paste that contains one is dropped whole. The name takes at most 20
// characters and the house number at most 5 of digits and signs. A longer name loaded from a file
// is kept as it is.
TEST_F(PointPage, FieldsRefuseWhatTheFileCannotHoldButKeepLongTextsFromFiles)
{
    QLineEdit *name = edit(1);
    type(name, QStringLiteral("Ab*c"));
    EXPECT_EQ(name->text(), QStringLiteral("Abc")) << "a \"*\" is refused";
    paste(name, QStringLiteral("x\ny"));
    EXPECT_EQ(name->text(), QStringLiteral("Abc")) << "a line break is refused";
    paste(name, QStringLiteral("-\u0142-"));
    EXPECT_EQ(name->text(), QStringLiteral("Abc")) << "a character the ANSI file cannot hold is refused";
    paste(name, QStringLiteral(" und 1"));
    type(name, QStringLiteral("234567890123"));
    // 'Abc und 1' is 9 characters, so of the twelve typed digits only the first 11 fit before the
    // limit of 20 is reached.
    EXPECT_EQ(name->text(), QStringLiteral("Abc und 123456789012")) << "20 characters at most";

    QLineEdit *houseNo = edit(3);
    type(houseNo, QStringLiteral("+1a2"));
    EXPECT_EQ(houseNo->text(), QStringLiteral("+12"));
    type(houseNo, QStringLiteral("-345"));
    // '+12' plus '-345' would be 7 characters. The field stops at 5, so only '-3' gets in.
    EXPECT_EQ(houseNo->text(), QStringLiteral("+12-3")) << "5 characters at most";

    // A 25-character name from a file is shown whole and can be shortened.
    folder.write(QStringLiteral("Messpunktverwaltung/lang.mv1"),
                 "Index*Messpunkt - Name\r\n1*F\xfcnfundzwanzig Zeichen!!!\r\n");
    open(listFile(QStringLiteral("lang.mv1")));
    selectRow(1);
    EXPECT_EQ(name->text(), QStringLiteral("Fünfundzwanzig Zeichen!!!"));
    // Moves the cursor to the end without selecting, so the typed 'x' would append. It is refused
    // because the text already has more than 20 characters.
    name->end(false);
    type(name, QStringLiteral("x"));
    EXPECT_EQ(name->text().size(), 25);
    key(name, Qt::Key_Backspace);
    EXPECT_EQ(name->text(), QStringLiteral("Fünfundzwanzig Zeichen!!"));
    // ... and taken over as it stands.
    click("msvBtnTakeOver");
    EXPECT_EQ(list().cell(1, 1), QStringLiteral("Fünfundzwanzig Zeichen!!"));
}

// The number fields check their range when focus leaves them. An out-of-range value shows a
// warning and keeps both focus and text, an in-range value lets focus move on, and an empty field
// is silently filled with 0. House number takes 0 to 1000 and postcode 0 to 99999, checked on tab
// and on mouse focus changes.
TEST_F(PointPage, NumberFieldsWarnKeepTheFocusAndFillEmptyWithZero)
{
    // Activates the window so that setFocus below really moves focus and the edits see focus
    // leave.
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    QLineEdit *houseNo = edit(3);
    QLineEdit *flatNo = edit(4);
    QLineEdit *postCode = edit(5);

    houseNo->setFocus(Qt::TabFocusReason);
    houseNo->setText(QStringLiteral("1001"));
    flatNo->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Eingabefehler! Ungültige Ganzzahl! Erwartet: 0 ... 1000")});
    EXPECT_EQ(prompter.messages().last().icon, Prompter::Icon::Warning);
    EXPECT_EQ(QApplication::focusWidget(), houseNo);
    EXPECT_EQ(houseNo->text(), QStringLiteral("1001"));

    prompter.clear();
    houseNo->setText(QStringLiteral("1000"));
    postCode->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), postCode);

    postCode->setText(QStringLiteral("-7"));
    flatNo->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Eingabefehler! Ungültige Ganzzahl! Erwartet: 0 ... 99999")});
    EXPECT_EQ(QApplication::focusWidget(), postCode);

    prompter.clear();
    postCode->clear();
    flatNo->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(postCode->text(), QStringLiteral("0"));
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), flatNo);
}

} // namespace
