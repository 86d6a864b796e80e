// From the points page over the order page to the download page, as a
// technician walks it with the real dialogs: a flat number longer than the
// card's field is marked as it is typed and asked about before the order is
// written; the download page then starts on the card the order went to, and
// a drive without an order leaves no other card's list behind its message.
#include "orders/TPageLoadMessWerte.h"
#include "orders/core/TMeasHeader.h"
#include "orders/core/Unit_Laufwerke.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "points/TPageMessVerwaltung.h"
#include "support/MainWindow.h"
#include "support/RealDialogs.h"
#include "support/ShownMainWindow.h"
#include "support/TestCard.h"
#include "support/TestFolder.h"
#include "support/UserActions.h"
#include "support/WaitFor.h"
#include "support/WidgetFinders.h"
#include "ui/CheckListBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace RealDialogs;

namespace {

const QString kOrderMenu = QStringLiteral("NEUE Messaufträge auf MMC-Card  erteilen");
const QString kDownloadMenu = QStringLiteral("ERLEDIGTE Messaufträge von MMC-Card herunterladen");

class OrderToDownload : public ::testing::Test, protected ShownMainWindow
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stickDir.isValid() && cardDir.isValid());
        folder.installDefaultPlan();
        // The flat number as the technician typed it on the points page.
        folder.write(QStringLiteral("Messpunktverwaltung/Tour.mv1"),
                     QByteArray("Index*Messpunkt - Name********\r\n"
                                "1*B\xF6hm*Lindenweg*4*3. OG links*79098*Freiburg**Anja*Gr\xF6\xDF\r\n"));
        // A USB stick before the card reader: the first removable drive is
        // not the card.
        drives.emplace(QVector<TLW::Drive>{{QLatin1Char('C'), QStringLiteral("/"), QString(), TLW::TypeFixed},
                                           {QLatin1Char('D'), stick(), QStringLiteral("STICK"), TLW::TypeRemovable},
                                           {QLatin1Char('E'), card(), QStringLiteral("MMC"), TLW::TypeRemovable}});
    }
    void TearDown() override
    {
        closeMainWindow();
        drives.reset();
    }

    QString stick() const { return stickDir.path() + QLatin1Char('/'); }
    QString card() const { return cardDir.path() + QLatin1Char('/'); }

    template <typename T = QWidget>
    T *find(const QString &name) const
    {
        return WidgetFinders::child<T>(MainWindow::pageControl(*window)->currentWidget(), name);
    }
    void click(const QString &name) const
    {
        auto *b = find<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        ASSERT_TRUE(UserActions::click(b)) << name.toStdString();
    }
    void menu(const QStringList &path) const
    {
        ASSERT_TRUE(UserActions::chooseMenu(*window, path)) << path.join(QStringLiteral(" > ")).toStdString();
    }
    static Person::Step openShown(const QString &name)
    {
        return [name](QWidget *dialog) {
            ASSERT_TRUE(waitUntilShown(dialog, {name})) << shownNames(dialog).join(QLatin1Char('|')).toStdString();
            ASSERT_TRUE(clickEntry(dialog, name));
            ASSERT_TRUE(clickButton(dialog, QStringLiteral("Öffnen")));
        };
    }
    QString progress() const { return find<QLabel>(QStringLiteral("slwLabelProgress"))->text(); }
    QStringList listed() const
    {
        QStringList texts = find<CheckListBox>(QStringLiteral("samwStartDateiBox"))->itemTexts();
        for (QString &t : texts) {
            t = t.trimmed();
        }
        return texts;
    }

    TestFolder folder;
    QTemporaryDir stickDir, cardDir;
    std::optional<TLW::ScopedDriveTable> drives;
};

} // namespace

// Typing a flat number longer than the card keeps: the edit turns orange and
// the page says what the card will hold; shortened, the mark goes.
TEST_F(OrderToDownload, ThePointsPageMarksATextTheCardCuts)
{
    ASSERT_TRUE(showMainWindow());
    menu({QStringLiteral("Einstellungen"), QStringLiteral("Messpunkt - Verwaltung")});
    auto *flat = find<QLineEdit>(QStringLiteral("msvEdit4"));
    auto *hint = find<QLabel>(QStringLiteral("msvCutHint"));
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(hint, nullptr);
    const QColor plain = flat->palette().color(QPalette::Base);
    QTest::mouseClick(flat, Qt::LeftButton);
    QTest::keyClicks(flat, QStringLiteral("3. OG"));
    EXPECT_FALSE(hint->isVisible());
    QTest::keyClicks(flat, QStringLiteral(" links"));
    EXPECT_EQ(flat->text(), QStringLiteral("3. OG links"));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), QStringLiteral("Wohnungsnr.: Die MMC - Karte hält nur 5 Zeichen: \"3. OG\""));
    EXPECT_EQ(flat->palette().color(QPalette::Base), TPageMessVerwaltung::kCutColour);
    EXPECT_EQ(flat->toolTip(), QStringLiteral("Die MMC - Karte hält nur 5 Zeichen: \"3. OG\""));
    savePicture(window.get(), QStringLiteral("messpunkt-zu-lang"));
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(flat, Qt::Key_Backspace);
    }
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(flat->palette().color(QPalette::Base), plain);
    EXPECT_TRUE(flat->toolTip().isEmpty());
}

// The order with the long flat number: the question names point, field, text
// and what the card keeps; "Nein" writes nothing, "Ja" writes the order. The
// download page then starts on that card and lists it; choosing the stick
// says there is no order there and shows no list.
TEST_F(OrderToDownload, TheOrderAsksAboutTheCutTextAndTheDownloadStartsOnItsCard)
{
    ASSERT_TRUE(showMainWindow());
    menu({QStringLiteral("Messwert - Erfassung"), kOrderMenu});
    auto *page = qobject_cast<TPageLoadMessWerte *>(MainWindow::page(*window, QStringLiteral("tbLoadMessWerte")));
    ASSERT_NE(page, nullptr);
    page->setUnlockDelays(0, 0);
    {
        Person person;
        person.then(openShown(QStringLiteral("Tour.mv1")));
        click(QStringLiteral("RxSpeedButton10"));
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    click(QStringLiteral("slwCBallMP"));
    {
        Person person;
        person.then(openShown(QStringLiteral("LVXRS232_Kanaele.dat")));
        click(QStringLiteral("RxSpeedButton12"));
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    ASSERT_TRUE(UserActions::tick(find<CheckListBox>(QStringLiteral("slwCLkanalNamen")), QStringLiteral("E5")));
    click(QStringLiteral("slwCBbildMitte"));
    ASSERT_TRUE(UserActions::chooseEntryStartingWith(find<QComboBox>(QStringLiteral("slwDriveCombo")), QStringLiteral("E:")));

    QString question, stopped;
    {
        Person person;
        person
            .then([&](QWidget *dialog) {
                savePicture(dialog, QStringLiteral("auftrag-kuerzung"));
                answerMessage(&question, QStringLiteral("Nein"))(dialog);
            })
            .then(answerMessage(&stopped, QStringLiteral("OK")));
        click(QStringLiteral("slwBtnStartMess"));
        ASSERT_TRUE(waitFor([&] { return progress() == QStringLiteral("Neuer Auftrag: Abbruch"); }, 20000))
            << progress().toStdString();
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    EXPECT_TRUE(question.contains(
        QStringLiteral("Messpunkt \"Böhm\", Wohnungsnr. (5 Zeichen):\n    \"3. OG links\" wird zu \"3. OG\"")))
        << question.toStdString();
    EXPECT_EQ(stopped, QStringLiteral("Es wurden keine Messwert - Dateien erzeugt"));
    EXPECT_TRUE(QDir(card()).entryList(QDir::Files).isEmpty());

    {
        Person person;
        person.then(answerMessage(&question, QStringLiteral("Ja")));
        click(QStringLiteral("slwBtnStartMess"));
        ASSERT_TRUE(waitFor([&] { return progress() == QStringLiteral("Neuer Auftrag: Fertig"); }, 20000))
            << progress().toStdString();
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    const auto header = MFFM::readMeasHeader(card() + QStringLiteral("skmw0001.mwd"));
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->shownText(TMeasHeader::Text::FlatNo), QStringLiteral("3. OG"));

    // The download page: on the card the order went to, already listed.
    menu({QStringLiteral("Messwert - Erfassung"), kDownloadMenu});
    auto *drive = find<QComboBox>(QStringLiteral("samwDriveCombo"));
    EXPECT_TRUE(drive->currentText().startsWith(QStringLiteral("E:"))) << drive->currentText().toStdString();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Böhm")});

    // The stick holds no order: its message, and no list of the card beside it.
    QString noOrder;
    {
        Person person;
        person.then(answerMessage(&noOrder, QStringLiteral("OK")));
        ASSERT_TRUE(UserActions::chooseEntryStartingWith(drive, QStringLiteral("D:")));
        ASSERT_TRUE(waitFor([&] { return person.stepsLeft() == 0; }));
    }
    EXPECT_EQ(noOrder, QStringLiteral("Fehler: Es befindet sich keine Messpunktdateien auf diesem Laufwerk!!"));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(drive->currentText().startsWith(QStringLiteral("D:")));
}

// Without an order in this run the page starts on the one card that holds an
// order file, listed; the first removable drive (the stick) is not chosen.
TEST_F(OrderToDownload, TheDownloadStartsOnTheOneCardWithAnOrder)
{
    TestCard(card()).fill(2);
    ASSERT_TRUE(showMainWindow());
    menu({QStringLiteral("Messwert - Erfassung"), kDownloadMenu});
    auto *drive = find<QComboBox>(QStringLiteral("samwDriveCombo"));
    EXPECT_TRUE(drive->currentText().startsWith(QStringLiteral("E:"))) << drive->currentText().toStdString();
    EXPECT_EQ(listed().size(), 2);
}
