#pragma once

#include "archive/core/ArchiveConnection.h"
#include "archive/core/ArchiveNotices.h"
#include "archive/core/ArchiveSettings.h"
#include "archive/core/ArchiveWorker.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MainWindowServices;

// The program's archive as its pages and windows share it: where it lives
// (from the settings, with the server's password once given), the workers
// that talk to it, the password question, and the step every page that
// writes measurement files takes after writing them. Every database call
// runs in a worker's thread with that worker's connection; the window gets
// the answers through its event loop and never waits. Lives as a child of
// the frame for the whole run.
class ArchiveService : public QObject
{
    Q_OBJECT
public:
    // Asks for the password of `where`; nothing: the user declined.
    using PasswordQuestion = std::function<std::optional<QString>(const ArchiveLocation &where, const Failure &why)>;
    template <typename T>
    using Work = std::function<Outcome<T>(ArchiveConnection &, const ArchiveCall &)>;
    template <typename T>
    using Done = std::function<void(const Outcome<T> &)>;
    using Call = std::shared_ptr<ArchiveCall>;

    // The frame's service, made on first use.
    static ArchiveService &of(MainWindowServices &frame);
    ~ArchiveService() override;

    ArchiveSettings settings() const;
    // The archive the settings name, with the password when one was given.
    const ArchiveLocation &location() const { return m_where; }
    // The settings were changed: the next call goes to what they name.
    void settingsChanged();

    // Asks for the server's password in the program's password dialog;
    // tests put their own answer in.
    PasswordQuestion passwordQuestion() const { return m_ask; }
    void setPasswordQuestion(PasswordQuestion ask) { m_ask = std::move(ask); }

    // Runs `work` in the worker of the archive; `done` gets its result on
    // the window's thread, unless the call was cancelled or `context` is
    // gone by then. A server that wants a password makes the service ask
    // (when `askPassword`, once per call; after a declined question or a
    // wrong password not again until `reconnect`) and run the work again.
    template <typename T>
    Call run(QObject *context, Work<T> work, Done<T> done, bool askPassword = true)
    {
        return post(context, erase<T>(std::move(work), std::move(done)), askPassword, std::nullopt);
    }
    // The same against another archive (the settings page checks what is
    // typed): a worker of its own, let go when the work is done.
    template <typename T>
    Call runAt(const ArchiveLocation &where, QObject *context, Work<T> work, Done<T> done)
    {
        return post(context, erase<T>(std::move(work), std::move(done)), true, where);
    }
    // Stops waiting for `call`: its result is dropped. Work that is running
    // is left to its worker, which later calls no longer use, so that they
    // do not wait behind it.
    void cancel(const Call &call);

    // The next call connects anew and may ask for the password again.
    void reconnect();

    // After measurement files were written (download, import): adds them
    // when the settings say so, in the background. The archive never stops
    // or undoes the writing: what it cannot take waits on the list, and the
    // user is told once.
    void filesWritten(const QStringList &paths);
    // Adds the files waiting on the list, in the background; `tell`: says
    // once what became of them (the program's start).
    void retryPending(bool tell);
    // The files waiting for the archive.
    QStringList pendingFiles() const;
    QString pendingListPath() const;

    // Work given to a worker whose answer has not come back yet.
    int callsRunning() const { return m_running; }

    // The text the archive's page shows while the archive cannot be reached.
    static QString unreachableText() { return QStringLiteral("Archiv nicht erreichbar"); }

signals:
    // The archive changed (files added, settings changed): pages showing it
    // look again.
    void changed();
    // The list of waiting files may have changed.
    void pendingChanged();

private:
    // What a worker hands back: the failure, if any, and the step that gives
    // the result to its receiver on the window's thread.
    struct Answer
    {
        std::optional<Failure> failure;
        std::function<void()> deliver;
    };
    using ErasedWork = std::function<Answer(ArchiveConnection &, const ArchiveCall &)>;
    struct Request;

    template <typename T>
    static ErasedWork erase(Work<T> work, Done<T> done)
    {
        return [work = std::move(work), done = std::move(done)](ArchiveConnection &c, const ArchiveCall &call) {
            auto result = std::make_shared<Outcome<T>>(work(c, call));
            Answer answer;
            if (!*result) {
                answer.failure = result->failure();
            }
            answer.deliver = [done, result] { done(*result); };
            return answer;
        };
    }

    explicit ArchiveService(MainWindowServices &frame);
    Call post(QObject *context, ErasedWork work, bool askPassword, std::optional<ArchiveLocation> at);
    void dispatch(const std::shared_ptr<Request> &request);
    void answered(const std::shared_ptr<Request> &request, Answer answer);
    ArchiveWorker &worker();
    void retireWorker();
    void reap();

    MainWindowServices &m_frame;
    ArchiveLocation m_where;
    QString m_planFolder;
    QString m_pendingList;
    std::unique_ptr<ArchiveWorker> m_worker;
    std::vector<std::unique_ptr<ArchiveWorker>> m_retired;
    PasswordQuestion m_ask;
    ArchiveNotices m_notices;
    bool m_declined = false;
    bool m_asking = false;
    bool m_retrying = false;
    int m_running = 0;
};
