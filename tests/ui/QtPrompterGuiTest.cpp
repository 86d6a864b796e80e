// The program's real dialogs, driven as a person drives them: what their
// lists show, fields typed into, entries and buttons clicked.
#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/FileDialog.h"
#include "common/TFontRecord.h"
#include "orders/core/OrderLists.h"
#include "points/core/Unit_Messpunktverwaltung.h"
#include "protocols/core/TProtocolDesign.h"
#include "protocols/core/XLSfile.h"
#include "rfpimport/core/Unit_ImportRFP.h"
#include "support/RealDialogs.h"
#include "support/WaitFor.h"
#include "ui/QtPrompter.h"
#include "ui/TPreviewPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace RealDialogs;
using B = Prompter::Button;

// Records what one message box displayed so a test can check it after the prompter call has
// returned. The answering step fills it while the box is still open, so each test declares its
// Shown before the Person that uses it, and reads the fields only once the call is back.
struct Shown
{
    QString title;
    QString text;
    QStringList buttons;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Set true only when the box object belongs to the application thread and the answering step
    // also runs there. The worker test relies on this to prove that a question asked from another
    // thread still appears on the user interface thread.
    bool onGuiThread = false;
};

// Reads the message box shown and presses the button reading `press` (Enter
// when empty).
Person::Step answerBox(Shown *shown, const QString &press)
{
    // The step keeps a raw pointer to the record and a copy of the caption. The Shown must
    // therefore outlive the step, which is why tests create it first.
    return [shown, press](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        shown->title = box->windowTitle();
        shown->text = box->text();
        shown->buttons = buttonTexts(box);
        shown->defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        shown->icon = box->icon();
        shown->onGuiThread = box->thread() == qApp->thread() && QThread::currentThread() == qApp->thread();
        // An empty caption means Enter is pressed, so the box's default button answers.
        // EnterPressesTheDefaultButton uses this both to get the answer and to read which button
        // was the default.
        if (press.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            // An ASSERT inside this void lambda ends only the step. The message lists every
            // caption shown so a mismatch can be seen at once.
            ASSERT_TRUE(clickButton(box, press)) << press.toStdString() << " among " << shown->buttons.join(QLatin1Char(' ')).toStdString();
        }
    };
}

// Creates or truncates the file and writes the bytes. The default of 252 bytes is the size
// ColumnsAreGerman expects to read back as "252 Bytes". A failed open ends only this helper; the
// calling test goes on with the failure recorded.
void touch(const QString &path, const QByteArray &bytes = QByteArray(252, 'x'))
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// The folder choice's name field and the folder it looks in; a dialog
// without them fails the test (and is closed by the person).
QLineEdit *folderField(QWidget *dialog)
{
    // EXPECT rather than ASSERT lets the helper still return a null field. Each caller then checks
    // for null with ASSERT_NE, which ends its step.
    QLineEdit *field = fieldLabelled(dialog, QStringLiteral("Ordner:"));
    EXPECT_NE(field, nullptr) << "no field \"Ordner:\" in " << dialog->windowTitle().toStdString();
    return field;
}

QString lookingIn(QWidget *dialog)
{
    QComboBox *combo = comboLabelled(dialog, QStringLiteral("Suchen in:"));
    EXPECT_NE(combo, nullptr);
    // An empty text on a missing combo makes later comparisons fail rather than dereference null.
    return combo ? combo->currentText() : QString();
}

TEST(QtPrompter, ButtonsCaptionsAndIcons)
{
    // As in the program no display name is set: a box without a caption
    // must name the meter by itself.
    QtPrompter prompter;
    // Each case gives the buttons requested, the caption to press, the answer expected and the
    // captions shown. Pressed captions omit the '&' mnemonic markers that "&Ja" and "&Nein" carry
    // in the shown list. The NoButton row expects a lone OK that answers Ok.
    const struct
    {
        Prompter::Buttons buttons;
        const char *press;
        B expected;
        QStringList shownButtons;
    } cases[] = {
        {Prompter::Ok, "OK", Prompter::Ok, {"OK"}},
        {Prompter::NoButton, "OK", Prompter::Ok, {"OK"}},
        {Prompter::Yes | Prompter::No, "Ja", Prompter::Yes, {"&Ja", "&Nein"}},
        {Prompter::Yes | Prompter::No, "Nein", Prompter::No, {"&Ja", "&Nein"}},
        {Prompter::Yes | Prompter::No | Prompter::Cancel, "Abbrechen", Prompter::Cancel, {"&Ja", "&Nein", "Abbrechen"}},
        {Prompter::Ok | Prompter::Cancel, "Abbrechen", Prompter::Cancel, {"OK", "Abbrechen"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.press);
        Shown shown;
        Person person;
        person.then(answerBox(&shown, QString::fromUtf8(c.press)));
        const B got = prompter.message(QStringLiteral("Text"), QStringLiteral("Achtung"), c.buttons,
                                       Prompter::Icon::Question);
        EXPECT_EQ(got, c.expected);
        // Both lists are sorted so the check compares which captions exist, not the order the
        // style lays the buttons out in.
        QStringList sorted = shown.buttons;
        sorted.sort();
        QStringList expected = c.shownButtons;
        expected.sort();
        EXPECT_EQ(sorted, expected);
        EXPECT_EQ(shown.title, QStringLiteral("Achtung"));
        EXPECT_EQ(shown.text, QStringLiteral("Text"));
    }

    // Maps each Prompter icon to the QMessageBox icon expected. Error is expected to show as
    // Critical.
    const struct { Prompter::Icon ours; QMessageBox::Icon qt; } icons[] = {
        {Prompter::Icon::None, QMessageBox::NoIcon},
        {Prompter::Icon::Information, QMessageBox::Information},
        {Prompter::Icon::Warning, QMessageBox::Warning},
        {Prompter::Icon::Error, QMessageBox::Critical},
        {Prompter::Icon::Question, QMessageBox::Question},
    };
    for (const auto &i : icons) {
        Shown shown;
        Person person;
        person.then(answerBox(&shown, QStringLiteral("OK")));
        // An empty caption is passed on purpose; the assertion below expects the program's name as
        // the title instead.
        prompter.message(QStringLiteral("x"), QString(), Prompter::Ok, i.ours);
        EXPECT_EQ(shown.icon, i.qt);
        // No caption: the program's name.
        EXPECT_EQ(shown.title, QStringLiteral("LVX 22 MMC"));
    }
}

TEST(QtPrompter, EnterPressesTheDefaultButton)
{
    QtPrompter prompter;
    Shown shown;
    {
        Person person;
        person.then(answerBox(&shown, QString()));
        // Cancel is named as default among Yes, No and Cancel. Enter must then return Cancel, and
        // the default button must read "Abbrechen".
        EXPECT_EQ(prompter.ask(QStringLiteral("Löschen?"), QStringLiteral("Achtung"),
                               Prompter::Yes | Prompter::No | Prompter::Cancel, Prompter::Icon::Question,
                               Prompter::Cancel),
                  Prompter::Cancel);
        EXPECT_EQ(shown.defaultButton, QStringLiteral("Abbrechen"));
    }
    Person person;
    person.then(answerBox(&shown, QString()));
    EXPECT_EQ(prompter.ask(QStringLiteral("Weiter?"), QString(), Prompter::Yes | Prompter::No,
                           Prompter::Icon::Question, Prompter::No),
              Prompter::No);
    // The caption includes the mnemonic marker because it is read straight from the box's default
    // button.
    EXPECT_EQ(shown.defaultButton, QStringLiteral("&Nein"));
}

TEST(QtPrompter, AWorkersQuestionIsShownOnTheUserInterfaceThread)
{
    QtPrompter prompter;
    Shown shown;
    Person person;
    person.then(answerBox(&shown, QStringLiteral("Nein")));
    std::atomic<int> answer{-1};
    // The question is asked from a separate thread, while the Person's step answers "Nein" on the
    // interface side.
    QThread *worker = QThread::create([&] {
        answer = prompter.message(QStringLiteral("Frage"), QStringLiteral("Achtung"), Prompter::Yes | Prompter::No,
                                  Prompter::Icon::Question);
    });
    worker->start();
    // waitFor keeps this thread responsive while the box is shown and answered. The following
    // wait() then joins the finished thread before it is deleted.
    EXPECT_TRUE(waitFor([&] { return worker->isFinished(); }));
    worker->wait();
    delete worker;
    // answer is atomic because the worker writes it and this thread reads it.
    EXPECT_EQ(answer, Prompter::No);
    EXPECT_TRUE(shown.onGuiThread);
    EXPECT_EQ(shown.text, QStringLiteral("Frage"));
}

TEST(QtPrompter, CancelAllAnswersTheShownQuestionAndAllLaterOnes)
{
    QtPrompter prompter;
    std::atomic<int> first{-1};
    std::atomic<int> second{-1};
    // The worker asks two questions in a row. The second comes only after the first has been
    // answered, and so after cancelAll.
    QThread *worker = QThread::create([&] {
        first = prompter.message(QStringLiteral("Löschen?"), QStringLiteral("Achtung"),
                                 Prompter::Yes | Prompter::No | Prompter::Cancel, Prompter::Icon::Question);
        second = prompter.message(QStringLiteral("danach"), QString(), Prompter::Ok, Prompter::Icon::None);
    });
    // Cancelled from inside the question's own event loop, as a closing
    // window does; the worker is answered without waiting for that loop.
    bool workerEnded = false;
    {
        Person person;
        person.then([&](QWidget *) {
            // cancelAll runs inside the open box's own event loop. Waiting up to 5000 ms there
            // shows that the worker is released without that loop first returning; workerEnded
            // records the outcome.
            prompter.cancelAll();
            workerEnded = worker->wait(5000);
        });
        worker->start();
        ASSERT_TRUE(waitFor([&] { return worker->isFinished(); }));
    }
    EXPECT_TRUE(workerEnded);
    delete worker;
    EXPECT_EQ(first, Prompter::Cancel);
    // The later question, with OK as its only button, is answered Ok without any step answering
    // it.
    EXPECT_EQ(second, Prompter::Ok);
    // The cancelled box closes only once its loop unwinds. The test waits until no modal widget
    // remains before asking on the interface thread.
    EXPECT_TRUE(waitFor([] { return QApplication::activeModalWidget() == nullptr; }));

    // A question of the user interface thread itself closes as cancelled too.
    QtPrompter own;
    Person person;
    person.then([&own](QWidget *) { own.cancelAll(); });
    // Cancelling a Yes/No question that has no Cancel button is expected to answer No.
    EXPECT_EQ(own.message(QStringLiteral("Frage"), QString(), Prompter::Yes | Prompter::No, Prompter::Icon::Question),
              Prompter::No);
}

// A folder with one file of every kind the program opens or saves, card
// files in the upper case of a FAT card among them.
class FileDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Extensions appear in both cases, so the filters must match patterns without regard to
        // case.
        for (const char *name : {"vovazo.mwd", "SKMW0001.MWD", "Plan.dat", "PUNKTE.MV1", "liste.klt", "f.fql",
                                 "design.dpd", "protokoll.xls", "RFP.XLS", "druck.pdf", "bild.bmp", "bild.jpg",
                                 "notiz.txt"}) {
            touch(path(QString::fromLatin1(name)));
        }
        // Every listing is expected to show this subfolder as well as the matching files.
        QDir(dir.path()).mkdir(QStringLiteral("Unterordner"));
    }
    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    QTemporaryDir dir;
    QtPrompter prompter;
};

TEST_F(FileDialogs, EveryFilterListsTheFilesOfItsPatternWhateverTheirCase)
{
    const QString folder = QStringLiteral("Unterordner");
    // filter uses the program's "description|pattern" form. shownFilter is the first entry of the
    // type combo, and files are the only files the listing may contain.
    const struct
    {
        QString filter;
        QString shownFilter; // as the dialog's type choice reads it
        QStringList files;
    } cases[] = {
        {QStringLiteral("Messwert - Datei (.mwd)|*.mwd"), QStringLiteral("Messwert - Datei (.mwd)"),
         {QStringLiteral("SKMW0001.MWD"), QStringLiteral("vovazo.mwd")}},
        {QStringLiteral("Messwert - Datei(.mwd)|*.mwd"), QStringLiteral("Messwert - Datei(.mwd)"),
         {QStringLiteral("SKMW0001.MWD"), QStringLiteral("vovazo.mwd")}},
        {QLatin1String(TKE::kFilter), QStringLiteral("Kanaleinteilung(*.dat)"), {QStringLiteral("Plan.dat")}},
        {QLatin1String(TMV::kFilter), QStringLiteral("Messpunktverwaltungsdatei(*.mv1)"), {QStringLiteral("PUNKTE.MV1")}},
        {QLatin1String(OrderLists::kChannelListFilter), QStringLiteral("Kanalliste (*.klt)"), {QStringLiteral("liste.klt")}},
        {QLatin1String(OrderLists::kFrequencyListFilter), QStringLiteral("Frequenzliste(*.fql)"), {QStringLiteral("f.fql")}},
        {QLatin1String(TProtocolDesign::kFilter), QStringLiteral("Design Messprotolldatei(*.dpd)"), {QStringLiteral("design.dpd")}},
        {QLatin1String(kXlsFilter), QStringLiteral("Excel-Datei(*.xls)"),
         {QStringLiteral("protokoll.xls"), QStringLiteral("RFP.XLS")}},
        {TIRFP::fileFilter(), QStringLiteral("RFP Excel-Datei(*.xls)"), {QStringLiteral("protokoll.xls"), QStringLiteral("RFP.XLS")}},
        {TPreviewPrinter::pdfFilter(), QStringLiteral("PDF-Datei(*.pdf)"), {QStringLiteral("druck.pdf")}},
        {QStringLiteral("Bitmap(*.bmp)|*.bmp | JPEG - File(*.jpg) | *.jpg"), QStringLiteral("Bitmap(*.bmp)"),
         {QStringLiteral("bild.bmp")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        QStringList shown;
        QStringList types;
        Person person;
        person.then([&](QWidget *dialog) {
            // The subfolder is always expected alongside the files; the listing fills
            // asynchronously, hence the wait.
            const QStringList expected = QStringList(c.files) << folder;
            EXPECT_TRUE(waitUntilShown(dialog, expected)) << shownNames(dialog).join(QLatin1Char(' ')).toStdString();
            shown = shownNames(dialog);
            if (QComboBox *type = comboLabelled(dialog, QStringLiteral("Dateien des Typs:"))) {
                types = comboEntries(type);
            }
            // The first file listed is taken as a person takes it.
            ASSERT_TRUE(clickEntry(dialog, c.files.front()));
            ASSERT_TRUE(clickButton(dialog, QStringLiteral("Öffnen")));
        });
        FileDialog dialog(FileDialog::Kind::Open);
        dialog.filter = c.filter;
        dialog.initialDir = dir.path();
        dialog.mustExist = true;
        // Pressing "Öffnen" on a selected entry makes runFileDialog return true.
        ASSERT_TRUE(prompter.runFileDialog(dialog));
        shown.sort(Qt::CaseInsensitive);
        QStringList expected = QStringList(c.files) << folder;
        expected.sort(Qt::CaseInsensitive);
        // The folder is listed to go into; no file of another kind.
        EXPECT_EQ(shown, expected);
        ASSERT_FALSE(types.isEmpty());
        EXPECT_EQ(types.front(), c.shownFilter);
        // fileName holds the full path of the entry clicked. filterIndex counts from 1, so the
        // first filter reads 1, while the save test expects 2 for the second.
        EXPECT_EQ(dialog.fileName, path(c.files.front()));
        EXPECT_EQ(dialog.filterIndex, 1);
    }
}

TEST_F(FileDialogs, ANameTypedIsOpenedAndSavedUnderTheFilterChosen)
{
    // Open: a name typed into "Dateiname:".
    {
        Person person;
        person.then([](QWidget *dialog) {
            ASSERT_TRUE(waitUntilShown(dialog, {QStringLiteral("SKMW0001.MWD")}));
            QLineEdit *name = fieldLabelled(dialog, QStringLiteral("Dateiname:"));
            ASSERT_NE(name, nullptr);
            // The exact upper-case name is typed and confirmed with Enter instead of clicking an
            // entry.
            typeInto(name, QStringLiteral("SKMW0001.MWD"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        FileDialog open(FileDialog::Kind::Open);
        open.filter = QStringLiteral("Messwert - Datei (.mwd)|*.mwd");
        open.initialDir = dir.path();
        open.mustExist = true;
        ASSERT_TRUE(prompter.runFileDialog(open));
        EXPECT_EQ(open.fileName, path(QStringLiteral("SKMW0001.MWD")));
    }

    // Save: the second filter chosen, a new name typed.
    QStringList types;
    Person person;
    person.then([&](QWidget *dialog) {
        ASSERT_TRUE(waitUntilShown(dialog, {QStringLiteral("bild.bmp")}));
        QComboBox *type = comboLabelled(dialog, QStringLiteral("Dateien des Typs:"));
        ASSERT_NE(type, nullptr);
        types = comboEntries(type);
        // Switching the type refreshes the listing, so the test waits for bild.jpg to appear and
        // checks that bild.bmp has gone.
        ASSERT_TRUE(chooseInCombo(type, QStringLiteral("JPEG - File(*.jpg)")));
        EXPECT_TRUE(waitUntilShown(dialog, {QStringLiteral("bild.jpg")}));
        EXPECT_FALSE(shownNames(dialog).contains(QStringLiteral("bild.bmp")));
        QLineEdit *name = fieldLabelled(dialog, QStringLiteral("Dateiname:"));
        ASSERT_NE(name, nullptr);
        // A new name with a space. No file of that name exists, so the dialog must accept it for
        // saving.
        typeInto(name, QStringLiteral("Spektrum Rathaus.jpg"));
        ASSERT_TRUE(clickButton(dialog, QStringLiteral("Speichern")));
    });
    FileDialog save(FileDialog::Kind::Save);
    save.filter = QStringLiteral("Bitmap(*.bmp)|*.bmp | JPEG - File(*.jpg) | *.jpg");
    save.initialDir = dir.path();
    ASSERT_TRUE(prompter.runFileDialog(save));
    // The combo lists both descriptions in filter order, without the spaces around the separating
    // bars.
    EXPECT_EQ(types, (QStringList{QStringLiteral("Bitmap(*.bmp)"), QStringLiteral("JPEG - File(*.jpg)")}));
    EXPECT_EQ(save.fileName, path(QStringLiteral("Spektrum Rathaus.jpg")));
    EXPECT_EQ(save.filterIndex, 2);
}

TEST_F(FileDialogs, ColumnsAreGerman)
{
    const QString notes = path(QStringLiteral("notiz.txt"));
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Fixes the modification time so the date column can be compared exactly, in the form
        // "13.12.2024 10:07".
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 12, 13), QTime(10, 7)), QFileDevice::FileModificationTime));
    }
    // 1536 bytes is 1.5 × 1024, expected to read "1,5 kB" with a German decimal comma. The
    // 252-byte file stays in "Bytes".
    touch(path(QStringLiteral("gross.txt")), QByteArray(1536, 'x'));
    QStringList titles;
    QStringList row;
    QStringList bigRow;
    Person person;
    person.then([&](QWidget *dialog) {
        ASSERT_TRUE(waitUntilShown(dialog, {QStringLiteral("notiz.txt"), QStringLiteral("gross.txt")}));
        // The types come in after the names.
        EXPECT_TRUE(waitFor([&] { return !rowTexts(dialog, QStringLiteral("notiz.txt")).value(2).isEmpty(); }));
        titles = columnTitles(dialog);
        row = rowTexts(dialog, QStringLiteral("notiz.txt"));
        bigRow = rowTexts(dialog, QStringLiteral("gross.txt"));
        ASSERT_TRUE(clickButton(dialog, QStringLiteral("Abbrechen")));
    });
    FileDialog open(FileDialog::Kind::Open);
    open.filter = QStringLiteral("Textdatei(*.txt)|*.txt");
    open.initialDir = dir.path();
    // "Abbrechen" makes runFileDialog return false.
    EXPECT_FALSE(prompter.runFileDialog(open));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Name"), QStringLiteral("Größe"), QStringLiteral("Typ"),
                                   QStringLiteral("Änderungsdatum")}));
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row[1], QStringLiteral("252 Bytes"));
    EXPECT_EQ(row[2], QStringLiteral("Einfaches Textdokument"));
    EXPECT_EQ(row[3], QStringLiteral("13.12.2024 10:07"));
    ASSERT_EQ(bigRow.size(), 4);
    EXPECT_EQ(bigRow[1], QStringLiteral("1,5 kB"));
}

// The folder choice: an existing folder chosen by selecting it or from
// inside it, a new one named and created after the question.
class FolderChoice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // mkpath also creates Alpha, the parent of Innen. datei.mwd is written so the folder
        // choice can be checked to leave files out.
        for (const char *sub : {"Alpha/Innen", "Beta", "Gamma"}) {
            ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(sub)));
        }
        touch(path(QStringLiteral("datei.mwd")));
    }
    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    QTemporaryDir dir;
    QtPrompter prompter;
};

TEST_F(FolderChoice, ASelectedFolderIsChosen)
{
    QStringList shown;
    Person person;
    person.then([&](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Zielordner"));
        ASSERT_TRUE(waitUntilShown(dialog, {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
        shown = shownNames(dialog);
        ASSERT_TRUE(clickEntry(dialog, QStringLiteral("Beta")));
        QLineEdit *name = folderField(dialog);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("Beta"));
        savePicture(dialog, QStringLiteral("folder-choice"));
        ASSERT_TRUE(clickButton(dialog, QStringLiteral("Auswählen")));
    });
    // chooseTargetFolder takes a title and a starting folder and returns the full path of the
    // folder chosen.
    EXPECT_EQ(prompter.chooseTargetFolder(QStringLiteral("Zielordner"), dir.path()), path(QStringLiteral("Beta")));
    // Folders only: files are not to be chosen. (The list sorts itself a
    // moment after it is filled.)
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
}

TEST_F(FolderChoice, TheFolderEnteredIsChosenAndTheUpButtonLeavesIt)
{
    {
        Person person;
        person.then([&](QWidget *dialog) {
            ASSERT_TRUE(waitUntilShown(dialog, {QStringLiteral("Alpha")}));
            // Double-clicking enters Alpha. The name field is then empty and "Suchen in:" shows
            // Alpha, so "Auswählen" chooses the folder being looked in.
            ASSERT_TRUE(doubleClickEntry(dialog, QStringLiteral("Alpha")));
            ASSERT_TRUE(waitUntilShown(dialog, {QStringLiteral("Innen")}));
            EXPECT_EQ(shownNames(dialog), QStringList{QStringLiteral("Innen")});
            QLineEdit *name = folderField(dialog);
            ASSERT_NE(name, nullptr);
            EXPECT_TRUE(name->text().isEmpty());
            EXPECT_EQ(lookingIn(dialog), QDir::toNativeSeparators(path(QStringLiteral("Alpha"))));
            ASSERT_TRUE(clickButton(dialog, QStringLiteral("Auswählen")));
        });
        EXPECT_EQ(prompter.chooseTargetFolder(QString(), dir.path()), path(QStringLiteral("Alpha")));
    }
    // Started inside a folder, one level up, then the folder above chosen
    // by pressing Enter.
    Person person;
    person.then([&](QWidget *dialog) {
        ASSERT_TRUE(waitUntilShown(dialog, {QStringLiteral("Innen")}));
        ASSERT_TRUE(clickButton(dialog, QStringLiteral("Übergeordneter Ordner")));
        ASSERT_TRUE(waitUntilShown(dialog, {QStringLiteral("Gamma")}));
        QLineEdit *name = folderField(dialog);
        ASSERT_NE(name, nullptr);
        QTest::keyClick(name, Qt::Key_Return);
    });
    // Starting in Alpha and going up one level, Enter on the empty field chooses the temporary
    // folder. That result is compared in cleaned form.
    EXPECT_EQ(prompter.chooseTargetFolder(QString(), path(QStringLiteral("Alpha"))), QDir::cleanPath(dir.path()));
}

TEST_F(FolderChoice, ANewFolderIsNamedAndCreatedAfterTheQuestion)
{
    const QString fresh = path(QStringLiteral("Beta/Neu 2024"));
    Shown question;
    {
        Person person;
        person.then([&](QWidget *dialog) {
                  ASSERT_TRUE(waitUntilShown(dialog, {QStringLiteral("Beta")}));
                  ASSERT_TRUE(doubleClickEntry(dialog, QStringLiteral("Beta")));
                  // Beta contains nothing, so an empty listing shows that the dialog is now inside
                  // it.
                  ASSERT_TRUE(waitFor([&] { return shownNames(dialog).isEmpty(); }));
                  QLineEdit *name = folderField(dialog);
                  ASSERT_NE(name, nullptr);
                  typeInto(name, QStringLiteral("Neu 2024"));
                  ASSERT_TRUE(clickButton(dialog, QStringLiteral("Auswählen")));
              })
            .then(answerBox(&question, QStringLiteral("Ja")));
        EXPECT_EQ(prompter.chooseTargetFolder(QString(), dir.path()), fresh);
    }
    EXPECT_TRUE(QFileInfo(fresh).isDir());
    // The question names the full path of the folder to be created.
    EXPECT_EQ(question.text, Prompter::CreateFolderQuestion(fresh));

    // "Nein" creates nothing and chooses nothing.
    {
        Person person;
        person.then(chooseFolderNamed(QStringLiteral("Nie"))).then(answerBox(&question, QStringLiteral("Nein")));
        // Answering "Nein" returns an empty path, and the line after it checks that no folder
        // appeared.
        EXPECT_TRUE(prompter.chooseTargetFolder(QString(), dir.path()).isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Nie"))));

    // A full path typed is taken as it stands.
    const QString elsewhere = path(QStringLiteral("Gamma/Karte/Tag 1"));
    Person person;
    person.then([&](QWidget *dialog) {
              QLineEdit *name = folderField(dialog);
              ASSERT_NE(name, nullptr);
              typeInto(name, QDir::toNativeSeparators(elsewhere));
              QTest::keyClick(name, Qt::Key_Return);
          })
        .then(answerBox(&question, QStringLiteral("Ja")));
    EXPECT_EQ(prompter.chooseTargetFolder(QString(), path(QStringLiteral("Alpha"))), elsewhere);
    EXPECT_TRUE(QFileInfo(elsewhere).isDir());
}

TEST_F(FolderChoice, AProposedFolderThatIsMissingIsOfferedByItsName)
{
    const QString proposed = path(QStringLiteral("Messdaten/RFP_DatenImport"));
    QString offered;
    QString shownFolder;
    Shown question;
    {
        Person person;
        person.then([&](QWidget *dialog) {
                  QLineEdit *name = folderField(dialog);
                  ASSERT_NE(name, nullptr);
                  // Messdaten is missing too, so the dialog is expected to look in the temporary
                  // folder and offer the proposal by its path relative to it.
                  offered = name->text();
                  shownFolder = lookingIn(dialog);
                  ASSERT_TRUE(clickButton(dialog, QStringLiteral("Auswählen")));
              })
            .then(answerBox(&question, QStringLiteral("Ja")));
        EXPECT_EQ(prompter.chooseTargetFolder(QString(), proposed), proposed);
    }
    EXPECT_EQ(offered, QDir::toNativeSeparators(QStringLiteral("Messdaten/RFP_DatenImport")));
    EXPECT_EQ(shownFolder, QDir::toNativeSeparators(QDir::cleanPath(dir.path())));
    // The folder exists only after "Ja"; showing the dialog alone created nothing.
    EXPECT_TRUE(QFileInfo(proposed).isDir());

    // Now it exists: the dialog opens inside it and "Auswählen" takes it.
    Person person;
    person.then([&](QWidget *dialog) {
        QLineEdit *name = folderField(dialog);
        ASSERT_NE(name, nullptr);
        // Once the proposal exists, the dialog opens inside it with an empty field, and
        // "Auswählen" returns it unchanged.
        EXPECT_TRUE(name->text().isEmpty());
        ASSERT_TRUE(clickButton(dialog, QStringLiteral("Auswählen")));
    });
    EXPECT_EQ(prompter.chooseTargetFolder(QString(), proposed), proposed);
}

TEST_F(FolderChoice, CancelChoosesNothing)
{
    Person person;
    person.then([](QWidget *dialog) {
        QLineEdit *name = folderField(dialog);
        ASSERT_NE(name, nullptr);
        typeInto(name, QStringLiteral("Neu"));
        ASSERT_TRUE(clickButton(dialog, QStringLiteral("Abbrechen")));
    });
    // A name typed before "Abbrechen" is neither returned nor created.
    EXPECT_TRUE(prompter.chooseTargetFolder(QString(), dir.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Neu"))));
}

TEST(QtPrompter, TheFontDialogTakesTheFamilyAndSizeClicked)
{
    QtPrompter prompter;
    TFontRecord font;
    font.name = QStringLiteral("DejaVu Sans");
    font.setSize(10);
    // A colour is set before the dialog so the test can check afterwards that choosing a font
    // leaves it unchanged.
    font.colour = 0x0000FF;
    Person person;
    person.then([](QWidget *dialog) {
        ASSERT_TRUE(waitFor([&] { return clickEntry(dialog, QStringLiteral("DejaVu Serif")); }));
        // The style entry may read "Bold" or "Fett" depending on the dialog's language, so either
        // is accepted.
        ASSERT_TRUE(clickEntry(dialog, QStringLiteral("Bold")) || clickEntry(dialog, QStringLiteral("Fett")));
        ASSERT_TRUE(clickEntry(dialog, QStringLiteral("14")));
        ASSERT_TRUE(clickButton(dialog, QStringLiteral("OK")));
    });
    ASSERT_TRUE(prompter.chooseFont(font));
    EXPECT_EQ(font.name, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(font.size, 14);
    // kBold is a bit in style; only that bit is checked, not the whole value.
    EXPECT_TRUE(font.style & TFontRecord::kBold);
    // The dialog has no colour: the font keeps its own.
    EXPECT_EQ(font.colour, 0x0000FFu);
}

} // namespace
