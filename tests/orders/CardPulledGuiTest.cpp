// An order whose card is unmounted while the "Achtung" question is open, on
// the real order page with a real tmpfs card (needs root; skipped otherwise).
#include "orders/TPageLoadMessWerte.h"
#include "orders/core/Unit_Laufwerke.h"
#include "support/HookedPrompter.h"
#include "support/MainWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "support/TmpfsCard.h"
#include "support/WaitFor.h"
#include "ui/SpinEdit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CardPulledOrderPage, UnmountedDuringTheQuestionEndsInAbbruchAndWritesNothing)
{
    // Mounting the 1 MB tmpfs needs root. Without it the test is skipped with the reason.
    TmpfsCard card;
    QString why;
    if (!card.mount("1m", &why)) {
        GTEST_SKIP() << why.toStdString();
    }
    TestFolder folder;
    folder.installDefaultPlan();
    HookedPrompter prompter;
    prompter.caption = QStringLiteral("Achtung");
    // E: is the card, a removable drive labelled KARTE, and the check below expects the page to
    // select it.
    const TLW::ScopedDriveTable drives({{QLatin1Char('C'), QStringLiteral("/"), QString(), TLW::TypeFixed},
                                        {QLatin1Char('E'), card.root(), QStringLiteral("KARTE"), TLW::TypeRemovable}});

    auto frame = MainWindow::create();
    frame->show();
    MainWindow::menu(*frame, "VonLVXLaden1");
    auto *page = frame->findChild<TPageLoadMessWerte *>(QStringLiteral("tbLoadMessWerte"));
    ASSERT_NE(page, nullptr);
    // Both unlock delays are set to zero so the test does not wait on them.
    page->setUnlockDelays(0, 0);
    const auto find = [&](const char *name) { return frame->findChild<QWidget *>(QLatin1String(name)); };
    const auto progress = [&] { return qobject_cast<QLabel *>(find("slwLabelProgress"))->text(); };
    ASSERT_EQ(qobject_cast<QComboBox *>(find("slwDriveCombo"))->currentText(), QStringLiteral("E: [KARTE]"));

    // One point typed by hand, one frequency, nothing matched.
    qobject_cast<QLineEdit *>(find("slwLMEdit1"))->setText(QStringLiteral("Hand"));
    qobject_cast<QTabWidget *>(find("slwFreqControl"))->setCurrentWidget(find("slwSeiteBestFreq"));
    qobject_cast<QCheckBox *>(find("slwKanalAbgleich"))->setChecked(false);
    // The frequency is typed with a decimal comma, the number format the page reads.
    qobject_cast<SpinEdit *>(find("slwSEfreq"))->setText(QStringLiteral("474,00"));
    qobject_cast<QAbstractButton *>(find("slwBtnHinzu"))->click();

    // The earlier order.
    qobject_cast<QAbstractButton *>(find("slwBtnStartMess"))->click();
    // The first order finishes on the empty card and leaves exactly two files there.
    ASSERT_TRUE(waitFor([&] { return progress() == QStringLiteral("Neuer Auftrag: Fertig"); }, 10000));
    ASSERT_EQ(QDir(card.path()).entryList(QDir::Files).size(), 2);

    // The hook runs while the "Achtung" question about the earlier order is open, so the card is
    // gone by the time "Yes" is answered.
    prompter.hook = [&card] { EXPECT_TRUE(card.unmount()); };
    prompter.answer(Prompter::Yes);
    qobject_cast<QAbstractButton *>(find("slwBtnStartMess"))->click();
    EXPECT_TRUE(waitFor([&] { return progress() == QStringLiteral("Neuer Auftrag: Abbruch"); }, 10000))
        << progress().toStdString();
    // The second message is the missing-card notice. A total of two messages means nothing else
    // was reported after it.
    EXPECT_EQ(prompter.texts().value(1), QStringLiteral("Es befindet sich keine MM - Karte in diesem Wechsel-Laufwerk"));
    EXPECT_EQ(prompter.texts().size(), 2);
    EXPECT_FALSE(card.mounted());
    // With the card unmounted, the card path is the bare mount folder. It must stay empty, so
    // nothing of the order reached the disk underneath.
    EXPECT_EQ(QDir(card.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
        << "written into the bare mount folder";
    // The window is destroyed while the card and the drive table still exist.
    frame.reset();
}

} // namespace
