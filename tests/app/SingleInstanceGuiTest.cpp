/*
 * Checks that a second start reaches the first one: an instance listening under a key is told when
 * another with the same key starts. Then the real program is started twice offscreen, and the
 * second must end normally with code 0 while the first keeps running.
 */
#include "app/SingleInstance.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

TEST(SingleInstance, SecondStartActivatesTheFirst)
{
    // A fresh UUID in the key keeps this test away from a running program and from other test
    // runs.
    const QString key = QStringLiteral("lvx-test-") + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance first(key);
    ASSERT_FALSE(first.notifyRunning());
    ASSERT_TRUE(first.listen());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);

    SingleInstance second(key);
    EXPECT_TRUE(second.notifyRunning());
    EXPECT_TRUE(activated.wait(2000));
}

TEST(SingleInstance, TheRealProgramEndsAtOnceWhenItRunsAlready)
{
    // An instance already running for this user would answer in place of the first start.
    if (SingleInstance(SingleInstance::defaultKey()).notifyRunning()) {
        GTEST_SKIP() << "the program is running for this user already";
    }
    const QString exe = QStringLiteral(LVX_GUI_EXE);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(exe, {});
    ASSERT_TRUE(first.waitForStarted(5000));
    // Wait until the first one listens.
    QElapsedTimer t;
    t.start();
    bool listening = false;
    // Polls for up to 15 s, about 100 ms per try. A second start before the first listens would
    // find no one and stay running too.
    while (!listening && t.elapsed() < 15000) {
        QLocalSocket probe;
        probe.connectToServer(SingleInstance::defaultKey());
        listening = probe.waitForConnected(100);
        if (!listening) {
            QTest::qWait(100);
        }
    }
    ASSERT_TRUE(listening);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(exe, {});
    EXPECT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished(5000);
}

} // namespace
