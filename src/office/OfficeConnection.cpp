/*
 * Starts a headless office with a fresh profile and a private pipe, connects to it over UNO, and
 * ends it. prepare must run first: it bootstraps the local UNO context and builds the profile,
 * arguments, environment and connect string that connect uses. connect fills process, remote and
 * desktop; terminate and drop release them. Every UNO step runs through OfficeThread::run, with
 * the starting or closing text shown while the caller waits.
 */
#include "office/OfficeConnection.h"

#include "office/OfficeLock.h"
#include "office/OfficeSpreadsheetApp.h"
#include "office/OfficeThread.h"
#include "office/OfficeUno.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <cppuhelper/bootstrap.hxx>

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>

#include <unistd.h>

#include <atomic>

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

namespace {

// connect starts the office again only after this exit code.
constexpr int kOfficeRestartCode = 81;
constexpr int kMaxStarts = 3;
// How long terminate waits for the office to exit before killing it.
constexpr int kQuitWaitMs = 5000;
// Counts the pipes made in this process, so that two connections of one process never share a name
// even when the random part matches.
std::atomic<int> pipeCounter{0};

} // namespace

QString OfficeConnection::startingText()
{
    return QStringLiteral("Die Tabellenkalkulation wird gestartet …");
}

QString OfficeConnection::closingText()
{
    return QStringLiteral("Die Tabellenkalkulation wird beendet …");
}

bool OfficeConnection::prepare(const OfficeOptions &options, OfficeThread &thread)
{
    bool bootstrapped = false;
    // Either exception type leaves bootstrapped false, and prepare then returns before making a
    // profile.
    thread.run(
        [&] {
            try {
                m_local = OfficeUno::localContext();
                bootstrapped = m_local.is();
            } catch (const css::uno::Exception &) {
            } catch (const cppu::BootstrapException &) {
            }
        },
        startingText(), options.whileWaiting);
    if (!bootstrapped) {
        return false;
    }

    profile = OfficeLock::makeProfileFolder();
    // An empty path means no profile folder could be made.
    if (profile.isEmpty()) {
        return false;
    }
    // The office's own temporary folder lives in its profile, so that it goes
    // with the profile also when the office was killed.
    const QString temp = profile + QStringLiteral("/tmp");
    QDir().mkpath(temp);
    m_environment = options.environment;
    m_environment << QStringLiteral("TMPDIR=") + temp;
    // With pid 4711, counter 0 and random 0x1a2b the name is "lvx-office-4711-0-00001a2b": the
    // random part is padded to eight hex digits.
    pipeName = QStringLiteral("lvx-office-%1-%2-%3")
                   .arg(::getpid())
                   .arg(pipeCounter.fetch_add(1))
                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    m_arguments = {
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("--nodefault"),
        QStringLiteral("--nologo"),
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
        QStringLiteral("--accept=pipe,name=") + pipeName + QStringLiteral(";urp;"),
    };
    // The same pipe the office accepts on, asking for its component context.
    m_connect = toOU(QStringLiteral("uno:pipe,name=") + pipeName + QStringLiteral(";urp;StarOffice.ComponentContext"));
    return true;
}

bool OfficeConnection::connect(const OfficeOptions &options, OfficeThread &thread)
{
    bool connected = false;
    thread.run(
        [&] {
            QElapsedTimer clock;
            clock.start();
            // Milliseconds left of one deadline shared by all starts, never below 0, so a restart
            // only gets what earlier starts left.
            auto remaining = [&] { return int(qMax<qint64>(0, options.startDeadlineMs - clock.elapsed())); };
            for (int starts = 0; starts < kMaxStarts && !connected; ++starts) {
                // A process that cannot be started ends the loop with connected false.
                if (!process.start(options.program, m_arguments, m_environment)) {
                    break;
                }
                OfficeLock::recordOffice(profile, process.pid(), pipeName);
                // The watchdog ends the office when the start takes too long.
                OfficeCallGuard guard(process, remaining());
                try {
                    Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(m_local);
                    // Polls every 50 ms while the office runs: NoConnectException means the pipe
                    // does not accept yet; any other UNO exception ends this start unconnected.
                    while (process.running()) {
                        try {
                            remote.set(resolver->resolve(m_connect), UNO_QUERY_THROW);
                            desktop = css::frame::Desktop::create(remote);
                            connected = true;
                            break;
                        } catch (const css::connection::NoConnectException &) {
                            QThread::msleep(50);
                        }
                    }
                } catch (const css::uno::Exception &) {
                    connected = false;
                }
                if (!connected) {
                    // Gives a failed office up to a second to exit so that its exit code can be
                    // read.
                    process.waitForExit(1000);
                    // A fresh profile makes the office end with 81 once: start it again.
                    if (!(process.exited() && process.exitCode() == kOfficeRestartCode) || remaining() == 0) {
                        break;
                    }
                }
            }
        },
        startingText(), options.whileWaiting);
    return connected;
}

bool OfficeConnection::terminate(const OfficeOptions &options, OfficeThread &thread)
{
    bool clean = true;
    thread.run(
        [&] {
            // Only a running office with a desktop is asked; the guard bounds the call by the call
            // deadline.
            if (desktop.is() && process.running()) {
                try {
                    OfficeCallGuard guard(process, options.callDeadlineMs);
                    // Asks the office to close its desktop and end; no
                    // thread of ours is stopped here.
                    desktop->terminate();
                } catch (const css::uno::Exception &) {
                    // The connection goes down with the office.
                }
            }
            desktop.clear();
            remote.clear();
            // A pid of 0 or less means no office was started, which counts as clean; an office
            // still running after five seconds is killed and terminate returns false.
            if (process.pid() > 0 && !process.waitForExit(kQuitWaitMs)) {
                process.kill();
                clean = false;
            }
        },
        closingText(), options.whileWaiting);
    return clean;
}

void OfficeConnection::drop()
{
    // Only the references are released; the process is neither waited for nor killed.
    desktop.clear();
    remote.clear();
}
