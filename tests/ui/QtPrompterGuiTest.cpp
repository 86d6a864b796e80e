#include "common/FileDialog.h"
#include "support/WaitFor.h"
#include "ui/QtPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

// Acts on the next modal dialog as soon as it is shown.
void whenShown(std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

QPushButton *buttonWithText(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *b : box->buttons()) {
        if (b->text() == text) {
            return qobject_cast<QPushButton *>(b);
        }
    }
    return nullptr;
}

struct Shown
{
    QString title;
    QString text;
    QStringList buttons;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool onGuiThread = false;
};

// Shows the next message box's state and presses the button with `press`
// (or Enter when empty).
void answerBox(Shown *shown, const QString &press)
{
    whenShown([shown, press](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        shown->title = box->windowTitle();
        shown->text = box->text();
        for (QAbstractButton *b : box->buttons()) {
            shown->buttons << b->text();
        }
        shown->defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        shown->icon = box->icon();
        shown->onGuiThread = box->thread() == qApp->thread() && QThread::currentThread() == qApp->thread();
        if (press.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            QPushButton *b = buttonWithText(box, press);
            ASSERT_NE(b, nullptr) << press.toStdString();
            b->click();
        }
    });
}

using B = Prompter::Button;

TEST(QtPrompter, ButtonsCaptionsAndIcons)
{
    // As in the program no display name is set: a box without a caption
    // must name the meter by itself.
    QtPrompter prompter;
    const struct
    {
        Prompter::Buttons buttons;
        const char *press;
        B expected;
        QStringList shownButtons;
    } cases[] = {
        {Prompter::Ok, "OK", Prompter::Ok, {"OK"}},
        {Prompter::NoButton, "OK", Prompter::Ok, {"OK"}},
        {Prompter::Yes | Prompter::No, "&Ja", Prompter::Yes, {"&Ja", "&Nein"}},
        {Prompter::Yes | Prompter::No, "&Nein", Prompter::No, {"&Ja", "&Nein"}},
        {Prompter::Yes | Prompter::No | Prompter::Cancel, "Abbrechen", Prompter::Cancel, {"&Ja", "&Nein", "Abbrechen"}},
        {Prompter::Ok | Prompter::Cancel, "Abbrechen", Prompter::Cancel, {"OK", "Abbrechen"}},
    };
    for (const auto &c : cases) {
        Shown shown;
        answerBox(&shown, QString::fromUtf8(c.press));
        const B got = prompter.message(QStringLiteral("Text"), QStringLiteral("Achtung"), c.buttons,
                                       Prompter::Icon::Question);
        EXPECT_EQ(got, c.expected) << c.press;
        QStringList sorted = shown.buttons;
        sorted.sort();
        QStringList expected = c.shownButtons;
        expected.sort();
        EXPECT_EQ(sorted, expected) << c.press;
        EXPECT_EQ(shown.title, QStringLiteral("Achtung"));
        EXPECT_EQ(shown.text, QStringLiteral("Text"));
    }

    const struct { Prompter::Icon ours; QMessageBox::Icon qt; } icons[] = {
        {Prompter::Icon::None, QMessageBox::NoIcon},
        {Prompter::Icon::Information, QMessageBox::Information},
        {Prompter::Icon::Warning, QMessageBox::Warning},
        {Prompter::Icon::Error, QMessageBox::Critical},
        {Prompter::Icon::Question, QMessageBox::Question},
    };
    for (const auto &i : icons) {
        Shown shown;
        answerBox(&shown, QStringLiteral("OK"));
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
    answerBox(&shown, QString());
    EXPECT_EQ(prompter.ask(QStringLiteral("Löschen?"), QStringLiteral("Achtung"),
                           Prompter::Yes | Prompter::No | Prompter::Cancel, Prompter::Icon::Question, Prompter::Cancel),
              Prompter::Cancel);
    EXPECT_EQ(shown.defaultButton, QStringLiteral("Abbrechen"));

    answerBox(&shown, QString());
    EXPECT_EQ(prompter.ask(QStringLiteral("Weiter?"), QString(), Prompter::Yes | Prompter::No,
                           Prompter::Icon::Question, Prompter::No),
              Prompter::No);
    EXPECT_EQ(shown.defaultButton, QStringLiteral("&Nein"));
}

TEST(QtPrompter, AWorkersQuestionIsShownOnTheUserInterfaceThread)
{
    QtPrompter prompter;
    Shown shown;
    answerBox(&shown, QStringLiteral("&Nein"));
    std::atomic<int> answer{-1};
    QThread *worker = QThread::create([&] {
        answer = prompter.message(QStringLiteral("Frage"), QStringLiteral("Achtung"), Prompter::Yes | Prompter::No,
                                  Prompter::Icon::Question);
    });
    worker->start();
    EXPECT_TRUE(waitFor([&] { return worker->isFinished(); }));
    worker->wait();
    delete worker;
    EXPECT_EQ(answer, Prompter::No);
    EXPECT_TRUE(shown.onGuiThread);
    EXPECT_EQ(shown.text, QStringLiteral("Frage"));
}

TEST(QtPrompter, CancelAllAnswersTheShownQuestionAndAllLaterOnes)
{
    QtPrompter prompter;
    std::atomic<int> first{-1};
    std::atomic<int> second{-1};
    QThread *worker = QThread::create([&] {
        first = prompter.message(QStringLiteral("Löschen?"), QStringLiteral("Achtung"),
                                 Prompter::Yes | Prompter::No | Prompter::Cancel, Prompter::Icon::Question);
        second = prompter.message(QStringLiteral("danach"), QString(), Prompter::Ok, Prompter::Icon::None);
    });
    // Cancelled from inside the question's own event loop, as a closing
    // window does; the worker is answered without waiting for that loop.
    bool workerEnded = false;
    whenShown([&](QWidget *) {
        prompter.cancelAll();
        workerEnded = worker->wait(5000);
    });
    worker->start();
    ASSERT_TRUE(waitFor([&] { return worker->isFinished(); }));
    EXPECT_TRUE(workerEnded);
    delete worker;
    EXPECT_EQ(first, Prompter::Cancel);
    EXPECT_EQ(second, Prompter::Ok);
    EXPECT_TRUE(waitFor([] { return QApplication::activeModalWidget() == nullptr; }));

    // A question of the user interface thread itself closes as cancelled too.
    QtPrompter own;
    whenShown([&own](QWidget *) { own.cancelAll(); });
    EXPECT_EQ(own.message(QStringLiteral("Frage"), QString(), Prompter::Yes | Prompter::No, Prompter::Icon::Question),
              Prompter::No);
}

} // namespace
