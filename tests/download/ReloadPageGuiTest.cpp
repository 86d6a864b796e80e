// The download page through its controls: listing, colours, fields,
// previews, storing, deleting and re-dating from the buttons.
#include "download/TPageReloadGM.h"
#include "orders/core/Unit_Laufwerke.h"
#include "support/HookedPrompter.h"
#include "support/MainWindow.h"
#include "support/RealDialogs.h"
#include "support/TestCard.h"
#include "support/TestFolder.h"
#include "support/TmpfsCard.h"
#include "support/WidgetFinders.h"
#include "ui/CheckListBox.h"
#include "ui/DriveCombo.h"
#include "ui/MainWindowServices.h"
#include "ui/QtPrompter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/mount.h>

namespace {

class ReloadPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both temporary folders must exist before the drive table and the card point into them;
        // an ASSERT in SetUp ends the test before its body runs.
        ASSERT_TRUE(cardDir.isValid() && diskDir.isValid());
        // The fake drive table has three drives: fixed C at the root, removable M on the card
        // folder labelled MMC, and fixed N on the second temporary folder. It is held in an
        // optional so TearDown can end it after the window that lists these drives is gone.
        driveTable.emplace(QVector<TLW::Drive>{
            {QLatin1Char('C'), QStringLiteral("/"), QString(), TLW::TypeFixed},
            {QLatin1Char('M'), card.root(), QStringLiteral("MMC"), TLW::TypeRemovable},
            {QLatin1Char('N'), diskDir.path() + QLatin1Char('/'), QStringLiteral("DATEN"), TLW::TypeFixed},
        });
        folder.installDefaultPlan();
        frame = MainWindow::create();
        // A fixed size gives the list real geometry, which clickItem, visualItemRect and the pixel
        // sampling in drawnColour depend on.
        frame->resize(1200, 860);
        frame->show();
        // qobject_cast yields null if the page named tbReloadGM is missing or of another type; the
        // ASSERT stops there rather than crashing in every helper.
        page = qobject_cast<TPageReloadGM *>(MainWindow::page(*frame, QStringLiteral("tbReloadGM")));
        ASSERT_NE(page, nullptr);
        // Triggering the menu action brings this page to the front, so each test starts on it, as
        // StartStateLegendAndMenuDate checks.
        menu()->trigger();
    }
    void TearDown() override
    {
        // Teardown runs in reverse of construction: the window first, then the drive table it was
        // built over.
        frame.reset();
        driveTable.reset();
    }

    QAction *menu() const
    {
        return frame->findChild<QAction *>(QStringLiteral("EledigteAuftrgevonMMCherunterladen1"));
    }
    // Every lookup passes the page as the root, so widgets of the same name elsewhere in the
    // window are not picked up.
    template <typename W> W *find(const QString &name) const
    {
        return WidgetFinders::child<W>(page, name);
    }
    CheckListBox *list() const { return find<CheckListBox>(QStringLiteral("samwStartDateiBox")); }
    QLineEdit *edit(int i) const { return find<QLineEdit>(QStringLiteral("samwEdit%1").arg(i)); }
    QPushButton *button(const char *name) const { return find<QPushButton>(QLatin1String(name)); }
    // The eight name-item boxes are numbered 0 to 7 in the order of the captions checked in
    // StartStateLegendAndMenuDate.
    QCheckBox *nameItem(int i) const { return find<QCheckBox>(QStringLiteral("samwCBdateiNameItem%1").arg(i)); }

    // Chooses the drive entry of `letter` as a user does.
    void choose(QChar letter)
    {
        DriveCombo *combo = find<DriveCombo>(QStringLiteral("samwDriveCombo"));
        // Combo entries begin with the letter and a colon, so MatchStartsWith finds "M:" whatever
        // label follows it. A letter not in the drive table gives -1 and fails the ASSERT.
        const int i = combo->findText(QString(letter) + QLatin1Char(':'), Qt::MatchStartsWith);
        ASSERT_GE(i, 0);
        combo->setCurrentIndex(i);
        // Qt emits activated only on user interaction, not on setCurrentIndex. The signal is
        // raised by hand so the page's handler for a user's choice runs.
        emit combo->activated(i);
    }
    void clickItem(int row)
    {
        QListWidget *l = list();
        const QRect r = l->visualItemRect(l->item(row));
        // The click goes a quarter of the item width right of centre, away from the check
        // indicator at the item's left. It selects the row; the tick checks in
        // StoreDeleteAndDateFromTheButtons rely on the tick staying unchanged.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center() + QPoint(r.width() / 4, 0));
    }
    void tick(std::initializer_list<int> rows)
    {
        for (int r : rows) {
            // Ticks go straight through each item's check state, with no click, so no row becomes
            // current.
            list()->item(r)->setCheckState(Qt::Checked);
        }
    }
    // Samples the rendered pixel four logical pixels inside the item's right edge, at its vertical
    // centre, where the row background shows rather than text.
    QColor drawnColour(int row)
    {
        QListWidget *l = list();
        // Without a forced layout, visualItemRect can still be empty right after the list is
        // filled.
        l->doItemsLayout(); // the view lays its items out lazily
        const QImage image = l->viewport()->grab().toImage();
        const QRect r = l->visualItemRect(l->item(row));
        const qreal dpr = image.devicePixelRatio();
        // Logical coordinates are scaled to image pixels. With a device pixel ratio of 2 and a
        // right edge at 300, x is (300 - 4) * 2 = 592.
        return image.pixelColor(int((r.right() - 4) * dpr), int(r.center().y() * dpr));
    }

    TestFolder folder;
    // Records every message the page shows and returns scripted answers; tests read it back
    // through texts, messages, lastText and folderDialogs.
    HookedPrompter prompter;
    QTemporaryDir cardDir, diskDir;
    // Members are initialised in declaration order, and cardDir comes before card, so the card's
    // path is valid when it is built.
    TestCard card{cardDir.path() + QLatin1Char('/')};
    std::optional<TLW::ScopedDriveTable> driveTable;
    std::unique_ptr<QMainWindow> frame;
    TPageReloadGM *page = nullptr;
};

// The page starts with an empty list and eleven read-only blank fields. It shows eight unticked
// name items in two columns, the legend colours and the button captions, and the date returns to
// today when the menu is triggered again.
TEST_F(ReloadPage, StartStateLegendAndMenuDate)
{
    EXPECT_EQ(MainWindow::pageControl(*frame)->currentWidget(), page);
    EXPECT_EQ(page->title(), QStringLiteral("Messwerte von MMC  Karte herunterladen"));
    EXPECT_EQ(list()->count(), 0);
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("cbSAMWallMP"))->isChecked());
    // Field 0 is hidden from the user but is still filled and cleared like the others.
    EXPECT_FALSE(edit(0)->isVisibleTo(page));
    for (int i = 0; i <= 10; ++i) {
        EXPECT_TRUE(edit(i)->text().isEmpty()) << i;
        EXPECT_TRUE(edit(i)->isReadOnly()) << i;
    }
    const QStringList captions = {"Messpunktnamen", "Messdatum",    "Bearbeiter (Nachname)", "Strasse",
                                  "Hausnummer",     "Etagennummer", "Postleitzahl",          "Ortschaft"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(nameItem(i)->text(), captions[i]);
        EXPECT_FALSE(nameItem(i)->isChecked());
    }
    // Items 4 and 7 share an x and items 0 and 4 share a y, so items 0 to 3 form the left column
    // and 4 to 7 the right.
    EXPECT_EQ(nameItem(4)->x(), nameItem(7)->x());
    EXPECT_EQ(nameItem(0)->y(), nameItem(4)->y());
    EXPECT_GT(nameItem(4)->x(), nameItem(3)->x()) << "two columns";
    EXPECT_EQ(find<QGroupBox>(QStringLiteral("samwCBdateiName"))->title(), QStringLiteral("Dateinamen vergeben nach"));
    const struct
    {
        const char *name;
        const char *text;
    } buttons[] = {{"samwBtnGraphVorschau", "Graphische Vorschau"},
                   {"samwBtnTabVorschau", "Tabellarische Vorschau"},
                   {"samwBtnSpeichern", "Auf der Festplatte speichern"},
                   {"samwBtnLoeschen", "Auf MMC-Card Löschen"},
                   {"samwChgDateBtn", "OK"}};
    for (const auto &b : buttons) {
        EXPECT_EQ(button(b.name)->text(), QString::fromUtf8(b.text));
    }

    const auto shapeColour = [&](const char *name) {
        return find<QFrame>(QLatin1String(name))->palette().color(QPalette::Window);
    };
    // These are the same two colours that drawnColour later expects behind measured and unmeasured
    // entries.
    EXPECT_EQ(shapeColour("samwShapeGM"), QColor(165, 254, 185));
    EXPECT_EQ(shapeColour("samwShapeNotGM"), QColor(254, 215, 133));

    QDateEdit *date = find<QDateEdit>(QStringLiteral("samwChgDate"));
    date->setDate(QDate(2001, 2, 3));
    // The date edit shows day, month and year separated by dots, with two-digit day and month.
    EXPECT_EQ(date->text(), QStringLiteral("03.02.2001"));
    // Triggering the menu again resets the date to today without showing any message.
    menu()->trigger();
    EXPECT_EQ(date->date(), QDate::currentDate());
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(ReloadPage, ListingDrawsBothColoursAndAClickShowsTheFields)
{
    card.fill(3); // 1 and 3 measured, 2 not
    TMeasHeader h = TestCard::header(QStringLiteral("Vovazo"));
    h.setText(TMeasHeader::Text::Town, QStringLiteral("Bad Tölz"));
    h.setText(TMeasHeader::Text::Remarks, QStringLiteral("Dachboden"));
    // Only point 3 gets this custom header, so list row 2 carries its name, town and remarks.
    card.writePoint(3, h);
    // Ticking "all" before any listing lets the next check show that a fresh listing clears it.
    find<QCheckBox>(QStringLiteral("cbSAMWallMP"))->click();
    choose(QLatin1Char('M'));
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(list()->item(2)->text().trimmed(), QStringLiteral("Vovazo"));
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("cbSAMWallMP"))->isChecked()) << "a new listing unticks it";
    // Row 0 (point 1, measured) must show the first legend colour and row 1 (point 2, not
    // measured) the second.
    EXPECT_EQ(drawnColour(0), QColor(165, 254, 185));
    EXPECT_EQ(drawnColour(1), QColor(254, 215, 133));

    clickItem(2);
    EXPECT_EQ(edit(0)->text(), QStringLiteral("2"));
    EXPECT_EQ(edit(1)->text(), QStringLiteral("Vovazo"));
    EXPECT_EQ(edit(2)->text(), QStringLiteral("15.03.2004"));
    EXPECT_EQ(edit(9)->text(), QStringLiteral("Bad Tölz"));
    EXPECT_EQ(edit(10)->text(), QStringLiteral("Dachboden"));

    // A file that cannot be read any more clears the fields.
    card.write(TestCard::fileName(1), QByteArray(10, 'x'));
    // Point 1's file has been overwritten with ten bytes, so selecting its row must clear all
    // fields and show exactly one message.
    clickItem(0);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_TRUE(edit(i)->text().isEmpty()) << i;
    }
    EXPECT_EQ(prompter.texts().size(), 1);

    // "Alle wählen" ticks and unticks every entry.
    find<QCheckBox>(QStringLiteral("cbSAMWallMP"))->click();
    EXPECT_EQ(list()->checkMarks(), (QVector<bool>{true, true, true}));
    find<QCheckBox>(QStringLiteral("cbSAMWallMP"))->click();
    EXPECT_EQ(list()->checkMarks(), (QVector<bool>{false, false, false}));

    // A drive without an order file: its message beside an empty list, not
    // beside the list of the card before.
    prompter.clear();
    choose(QLatin1Char('N'));
    // Switching to N, which has no order file, gives exactly one message, empties the list and the
    // fields, and leaves the combo on N.
    EXPECT_EQ(prompter.texts(), QStringList{CardDownload::kNoOrderFile});
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(edit(1)->text().isEmpty());
    EXPECT_TRUE(find<DriveCombo>(QStringLiteral("samwDriveCombo"))->currentText().startsWith(QLatin1Char('N')));
}

// Stands in for the graph and table windows until they exist: records the
// preview and offers "Zurück".
struct PreviewWindows
{
    // Each window creation appends its kind and the preview path the services report at that
    // moment.
    QVector<QPair<MainWindowServices::WindowKind, QString>> seen;
    // QPointer clears itself if the button is destroyed, so it never points at a deleted widget.
    QPointer<QPushButton> lastBack;
    void registerOn(MainWindowServices &frame)
    {
        for (auto kind : {MainWindowServices::WindowKind::Graph, MainWindowServices::WindowKind::Table}) {
            // One factory is registered per kind. Each call builds a bare widget whose "Zurück"
            // button calls returnFromPreview for that same kind.
            frame.registerWindowFactory(kind, [this, kind](MainWindowServices &f) -> QWidget * {
                auto *w = new QWidget;
                auto *back = new QPushButton(QStringLiteral("Zurück"), w);
                back->setObjectName(QStringLiteral("btnZurueckReload"));
                // f is captured by reference, so the services object must outlive the window. The
                // connection's context is w, so it ends when w is deleted.
                QObject::connect(back, &QPushButton::clicked, w, [&f, kind] { f.returnFromPreview(kind); });
                seen.append({kind, f.previewPath()});
                lastBack = back;
                return w;
            });
        }
    }
};

// Both preview buttons refuse when no row is selected and refuse a file of a foreign device code
// without opening a window. For a good file they open the matching window, hide the pages, and
// return to this page on "Zurück".
TEST_F(ReloadPage, PreviewsCheckTheEntryAndComeBackHere)
{
    card.fill(2);
    TMeasHeader other = TestCard::header(QStringLiteral("QDR"));
    // Point 2 gets device code 2, which the preview rejects with the file-version error checked
    // below.
    other.setDeviceCode(2);
    card.writePoint(2, other);
    PreviewWindows windows;
    windows.registerOn(MainWindow::services(*frame));
    choose(QLatin1Char('M'));

    button("samwBtnGraphVorschau")->click();
    button("samwBtnTabVorschau")->click();
    // With nothing selected, each button gives its own no-entry message, in click order.
    EXPECT_EQ(prompter.texts(), (QStringList{CardDownload::kGraphNoEntry, CardDownload::kTableNoEntry}));

    prompter.clear();
    clickItem(1);
    button("samwBtnGraphVorschau")->click();
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral(
                  "Fehler: Diese Fileversion kann nicht mit diesem Programm ausgewertet werden!! --> Abbruch")});
    // The rejected file must not reach a window factory.
    EXPECT_TRUE(windows.seen.isEmpty());

    // Row 0 holds card file 1. Each pass previews it, then uses the recorded back button to
    // return.
    for (const char *which : {"samwBtnGraphVorschau", "samwBtnTabVorschau"}) {
        clickItem(0);
        button(which)->click();
        ASSERT_FALSE(windows.seen.isEmpty());
        EXPECT_EQ(windows.seen.last().second, card.path(1));
        // While a preview window is up the page area is hidden; "Zurück" shows it again with this
        // page current.
        EXPECT_FALSE(MainWindow::pagesVisible(*frame)) << which;
        windows.lastBack->click();
        EXPECT_TRUE(MainWindow::pagesVisible(*frame)) << which;
        EXPECT_EQ(MainWindow::pageControl(*frame)->currentWidget(), page) << which;
    }
    // The records follow the loop order: the graph first, then the table.
    EXPECT_EQ(windows.seen[0].first, MainWindowServices::WindowKind::Graph);
    EXPECT_EQ(windows.seen[1].first, MainWindowServices::WindowKind::Table);
}

// The target folder through the real folder choice: an existing folder
// below "Messdaten" chosen by selecting it, as a technician does.
TEST_F(ReloadPage, StoresIntoAnExistingFolderChosenInTheFolderDialog)
{
    card.fill(2);
    choose(QLatin1Char('M'));
    tick({0, 1});
    nameItem(0)->setChecked(true);
    const QString target = folder.file(QStringLiteral("Messdaten/Tag 1"));
    ASSERT_TRUE(QDir().mkpath(target));

    // The real Qt prompter is installed for the rest of this body in place of the hooked one, so
    // the actual folder dialog and end message appear.
    QtPrompter real(frame.get());
    const Prompter::Scoped installed(&real);
    QString startedIn;
    QString end;
    RealDialogs::Person person;
    // The scripted person answers dialogs in order as they open: first the folder dialog, then the
    // end message, whose text is kept in end and answered with "OK".
    person
        .then([&](QWidget *dialog) {
            using namespace RealDialogs;
            // The "Suchen in:" combo is read only if found; otherwise startedIn stays empty and
            // the folder check below fails.
            if (QComboBox *lookIn = comboLabelled(dialog, QStringLiteral("Suchen in:"))) {
                startedIn = lookIn->currentText();
            }
            ASSERT_TRUE(waitUntilShown(dialog, {QStringLiteral("Tag 1")}));
            ASSERT_TRUE(clickEntry(dialog, QStringLiteral("Tag 1")));
            ASSERT_TRUE(clickButton(dialog, QStringLiteral("Auswählen")));
        })
        .then(RealDialogs::answerMessage(&end, QStringLiteral("OK")));
    // A real mouse event through QTest, rather than click(), so the modal dialogs open from a
    // genuine press.
    QTest::mouseClick(button("samwBtnSpeichern"), Qt::LeftButton);
    // Both scripted steps must have been used: the folder dialog and the end message.
    EXPECT_EQ(person.stepsLeft(), 0);
    // The dialog must open in "Messdaten". Both paths are converted from native separators and
    // cleaned before comparing.
    EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(startedIn)), QDir::cleanPath(folder.file(QStringLiteral("Messdaten"))));
    // With only name item 0 ticked, each file is named after its point, so rows 0 and 1 give
    // "Punkt 1.mwd" and "Punkt 2.mwd".
    EXPECT_EQ(QDir(target).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Punkt 1.mwd"), QStringLiteral("Punkt 2.mwd")}));
    EXPECT_EQ(end, CardDownload::kStored);
}

TEST_F(ReloadPage, StoreDeleteAndDateFromTheButtons)
{
    card.fill(4);
    choose(QLatin1Char('M'));
    // Rows 0 and 2 hold card files 1 and 3.
    tick({0, 2});
    nameItem(0)->setChecked(true);
    const QString target = diskDir.path() + QStringLiteral("/neu");
    // The scripted folder is a subfolder that does not exist yet. The Yes queued next answers the
    // question whether to create it.
    prompter.chooseFolderAnswer(target);
    prompter.answer(Prompter::Yes); // create the folder
    button("samwBtnSpeichern")->click();
    EXPECT_EQ(prompter.lastText(), CardDownload::kStored);
    EXPECT_EQ(QDir(target).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Punkt 1.mwd"), QStringLiteral("Punkt 3.mwd")}));
    // The label counts files written against files ticked: 2 of 2 here.
    EXPECT_EQ(find<QLabel>(QStringLiteral("samwLabelProgress"))->text(), QStringLiteral("Gespeichert: 2 von 2 Dateien"));
    // After storing, the page and the store button are enabled again.
    EXPECT_TRUE(page->isEnabled() && button("samwBtnSpeichern")->isEnabled());

    // Re-date entry 2 (ticked with 0) while its fields are shown; one file
    // fails, and the message comes while the button is still disabled.
    clickItem(2);
    QDateEdit *date = find<QDateEdit>(QStringLiteral("samwChgDate"));
    date->setDate(QDate(2025, 2, 1));
    // File 1 is cut to its first 300 bytes, so re-dating fails for point 1 while point 3 succeeds.
    card.write(TestCard::fileName(1), card.read(TestCard::fileName(1)).left(300));
    bool buttonWasDisabled = false;
    bool listWasDisabled = false;
    prompter.caption = QString();
    // The hook runs when the page shows a message and captures the enabled state of the button and
    // the list at that moment.
    prompter.hook = [&] {
        buttonWasDisabled = !button("samwChgDateBtn")->isEnabled();
        listWasDisabled = !list()->isEnabled();
    };
    prompter.clear();
    button("samwChgDateBtn")->click();
    // The hook is removed so later messages in this test do not overwrite the captured flags.
    prompter.hook = nullptr;
    EXPECT_EQ(prompter.texts(), QStringList{CardDownload::DateFailedMessage(1)});
    EXPECT_TRUE(buttonWasDisabled);
    EXPECT_TRUE(listWasDisabled);
    EXPECT_TRUE(button("samwChgDateBtn")->isEnabled());
    // Row 2 is point 3, whose re-dated file is read back into the fields.
    EXPECT_EQ(edit(2)->text(), QStringLiteral("01.02.2025")) << "the shown fields are read again";
    EXPECT_EQ(card.read(TestCard::fileName(3)).mid(450, 10), QByteArray("01.02.2025"));

    // Delete the ticked two: the card is listed again.
    prompter.clear();
    prompter.answer(Prompter::Yes);
    button("samwBtnLoeschen")->click();
    EXPECT_EQ(prompter.texts(), QStringList{CardDownload::DeleteQuestion(2, 4)});
    // The question's default is No, so pressing Enter cannot delete.
    EXPECT_EQ(prompter.messages().front().defaultButton, Prompter::No) << "Enter must not delete";
    // After deleting points 1 and 3 the card is listed again with points 2 and 4, and the fields
    // are cleared.
    ASSERT_EQ(list()->count(), 2);
    EXPECT_EQ(list()->item(0)->text().trimmed(), QStringLiteral("Punkt 2"));
    EXPECT_EQ(list()->item(1)->text().trimmed(), QStringLiteral("Punkt 4"));
    EXPECT_FALSE(QFileInfo::exists(card.path(1)));
    EXPECT_FALSE(QFileInfo::exists(card.path(3)));
    EXPECT_TRUE(edit(0)->text().isEmpty());
}

// What the buttons say before any work: an empty list, no name item, nothing
// ticked (the folder is asked only once the checks pass, and a cancelled
// folder choice stores nothing); the delete question counts the files, has
// "Nein" as its default and "Nein" deletes nothing; a card changed since it
// was listed is refused after the question.
TEST_F(ReloadPage, ChecksAndQuestionsBeforeTheWork)
{
    // With nothing listed, store, delete and re-date each report kNoEntries, in click order.
    button("samwBtnSpeichern")->click();
    button("samwBtnLoeschen")->click();
    button("samwChgDateBtn")->click();
    EXPECT_EQ(prompter.texts(), QStringList(3, CardDownload::kNoEntries));

    card.fill(3);
    choose(QLatin1Char('M'));
    prompter.clear();
    // Listed but with no name item, storing reports kNoNameItem. With a name item but nothing
    // ticked, storing and deleting each report kNothingTicked, and no folder dialog opens in any
    // of these cases.
    button("samwBtnSpeichern")->click();
    nameItem(0)->setChecked(true);
    button("samwBtnSpeichern")->click();
    button("samwBtnLoeschen")->click();
    EXPECT_EQ(prompter.texts(),
              (QStringList{CardDownload::kNoNameItem, CardDownload::kNothingTicked, CardDownload::kNothingTicked}));
    EXPECT_TRUE(prompter.folderDialogs().isEmpty());

    tick({0});
    prompter.clear();
    // An empty folder answer is taken as a cancelled choice: one dialog, no message, no file
    // written.
    prompter.chooseFolderAnswer(QString());
    button("samwBtnSpeichern")->click();
    EXPECT_EQ(prompter.folderDialogs().size(), 1);
    EXPECT_TRUE(prompter.texts().isEmpty()) << "a cancelled folder choice stores nothing, silently";
    EXPECT_TRUE(QDir(diskDir.path()).entryList(QDir::Files).isEmpty());

    // Row 2 is added to row 0, already ticked, so the question counts 2 of 3.
    tick({2});
    prompter.answer(Prompter::No);
    button("samwBtnLoeschen")->click();
    const auto asked = prompter.messages();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("Sind Sie sicher, dass Sie die Dateien löschen möchten?\n\n"
                                            "Es werden 2 von 3 Dateien auf der MMC-Card gelöscht."));
    EXPECT_EQ(asked[0].caption, QStringLiteral("ACHTUNG"));
    EXPECT_EQ(asked[0].buttons, Prompter::Yes | Prompter::No);
    EXPECT_EQ(asked[0].defaultButton, Prompter::No);
    EXPECT_TRUE(QFileInfo::exists(card.path(1)) && QFileInfo::exists(card.path(3)));

    // Rewriting the card's order file after the listing makes the card differ from what was
    // listed. Delete still asks first, then refuses; re-date refuses at once; no file is removed.
    card.writeOrder(2);
    prompter.clear();
    prompter.answer(Prompter::Yes);
    button("samwBtnLoeschen")->click();
    button("samwChgDateBtn")->click();
    EXPECT_EQ(prompter.texts(), (QStringList{CardDownload::DeleteQuestion(2, 3), CardDownload::kCardChanged,
                                             CardDownload::kCardChanged}));
    EXPECT_TRUE(QFileInfo::exists(card.path(1)) && QFileInfo::exists(card.path(3)));
}

// Three points measured on one day, stored under the date alone: one file
// is written, the page says so and names the two it did not write.
TEST_F(ReloadPage, TheLabelCountsTheFilesWrittenAndTheEndNamesTheOthers)
{
    card.fill(3);
    choose(QLatin1Char('M'));
    tick({0, 1, 2});
    nameItem(1)->setChecked(true); // "Messdatum" only
    // An existing folder is given, so no create question comes before the messages.
    prompter.chooseFolderAnswer(diskDir.path());
    button("samwBtnSpeichern")->click();
    // All three points give the same name from their shared date. The first is written, points 2
    // and 3 each get a duplicate message, and a summary follows.
    const QString target = diskDir.path() + QStringLiteral("/15.03.2004.mwd");
    const QStringList texts = prompter.texts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], CardDownload::DuplicateNameMessage(target));
    EXPECT_EQ(texts[1], CardDownload::DuplicateNameMessage(target));
    // The summary is StoreFailedMessage, a colon and a blank line, then one line per unwritten
    // file: the card file name, the point name in brackets and the reason.
    EXPECT_EQ(texts[2], CardDownload::StoreFailedMessage(2, 3) + QStringLiteral(":\n\nskmw0002.mwd (Punkt 2): ")
                            + CardDownload::kReasonDuplicate + QStringLiteral("\nskmw0003.mwd (Punkt 3): ")
                            + CardDownload::kReasonDuplicate);
    EXPECT_EQ(find<QLabel>(QStringLiteral("samwLabelProgress"))->text(),
              QStringLiteral("Gespeichert: 1 von 3 Dateien"));
    EXPECT_EQ(QDir(diskDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("15.03.2004.mwd")});
}

// A target folder that cannot be written (a read-only volume): one message
// naming the folder and how many files were not stored, not one per file.
TEST_F(ReloadPage, AReadOnlyTargetFolderIsSaidOnce)
{
    // TmpfsCard mounts a small tmpfs; the test is skipped when mounting is not permitted, with the
    // reason from mount.
    TmpfsCard disk;
    QString why;
    if (!disk.mount("256k", &why)) {
        GTEST_SKIP() << why.toStdString();
    }
    // mount(2) with MS_REMOUNT and MS_RDONLY makes the same mount read-only; on refusal the test
    // skips with strerror(errno).
    if (::mount(nullptr, QFile::encodeName(disk.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        GTEST_SKIP() << "remounting read-only refused: " << std::strerror(errno);
    }
    // Forty files, all ticked through "all", so a message per file would show forty times instead
    // of the one expected.
    card.fill(40);
    choose(QLatin1Char('M'));
    find<QCheckBox>(QStringLiteral("cbSAMWallMP"))->click();
    nameItem(0)->setChecked(true);
    prompter.chooseFolderAnswer(disk.path());
    button("samwBtnSpeichern")->click();
    EXPECT_EQ(prompter.texts(), QStringList{CardDownload::FolderNotWritableMessage(disk.path(), 40)});
    EXPECT_TRUE(prompter.texts().value(0).contains(disk.path() + QStringLiteral(" kann nicht geschrieben werden")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("samwLabelProgress"))->text(),
              QStringLiteral("Gespeichert: 0 von 40 Dateien"));
    // The page must be enabled again after the failed store.
    EXPECT_TRUE(page->isEnabled());
}

TEST(Screenshots, DownloadPage)
{
    // The picture is made only when LVX_SHOT_DIR names an output folder; otherwise the test is
    // skipped. It builds its own folder, prompter, card and drives instead of using the fixture.
    const QString out = qEnvironmentVariable("LVX_SHOT_DIR");
    if (out.isEmpty()) {
        GTEST_SKIP() << "pictures only for scripts/screens (LVX_SHOT_DIR)";
    }
    TestFolder folder;
    folder.installDefaultPlan();
    ScriptedPrompter prompter;
    QTemporaryDir cardDir;
    TestCard card(cardDir.path() + QLatin1Char('/'));
    const char *names[] = {"Wohnung Meier", "Keller Hauptstr. 12", "Dachboden", "SAT-Anlage Süd",
                           "Hausanschluss", "Büro 2. OG",          "Werkstatt"};
    for (int i = 0; i < 7; ++i) {
        TMeasHeader h = TestCard::header(QString::fromUtf8(names[i]), i % 3 == 1 ? 0 : 0x80);
        h.setText(TMeasHeader::Text::Street, QStringLiteral("Hauptstraße"));
        h.setText(TMeasHeader::Text::HouseNo, QString::number(10 + i));
        h.setText(TMeasHeader::Text::Town, QStringLiteral("München"));
        h.setText(TMeasHeader::Text::PostCode, QStringLiteral("80331"));
        h.setText(TMeasHeader::Text::FirstName, QStringLiteral("Eva"));
        h.setText(TMeasHeader::Text::LastName, QStringLiteral("Schmidt"));
        h.setText(TMeasHeader::Text::Remarks, QStringLiteral("Antennendose Wohnzimmer"));
        card.writePoint(i + 1, h);
    }
    // The order file is written for all seven points so the listing shows them.
    card.writeOrder(7);
    {
        const TLW::ScopedDriveTable drives({{QLatin1Char('C'), QStringLiteral("/"), QString(), TLW::TypeFixed},
                                            {QLatin1Char('E'), card.root(), QStringLiteral("MMC"), TLW::TypeRemovable}});
        const std::unique_ptr<QMainWindow> frameWindow = MainWindow::create();
        QMainWindow &frame = *frameWindow;
        frame.resize(1200, 860);
        frame.show();
        frame.findChild<QAction *>(QStringLiteral("EledigteAuftrgevonMMCherunterladen1"))->trigger();
        auto *page = MainWindow::page(frame, QStringLiteral("tbReloadGM"));
        auto *combo = page->findChild<DriveCombo *>(QStringLiteral("samwDriveCombo"));
        const int i = combo->findText(QStringLiteral("E:"), Qt::MatchStartsWith);
        combo->setCurrentIndex(i);
        emit combo->activated(i);
        auto *list = page->findChild<CheckListBox *>(QStringLiteral("samwStartDateiBox"));
        ASSERT_EQ(list->count(), 7);
        list->item(0)->setCheckState(Qt::Checked);
        list->item(3)->setCheckState(Qt::Checked);
        // Row 3 becomes current, and a click at its centre fills the fields shown in the picture.
        list->setCurrentRow(3);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
        page->findChild<QCheckBox *>(QStringLiteral("samwCBdateiNameItem0"))->setChecked(true);
        page->findChild<QCheckBox *>(QStringLiteral("samwCBdateiNameItem1"))->setChecked(true);
        // A short wait lets pending paint events run before the window is grabbed.
        QTest::qWait(50);
        const QString file = out + QStringLiteral("/download-page.png");
        EXPECT_TRUE(frame.grab().save(file)) << file.toStdString();
    }
}

} // namespace
