#include "archive/ArchiveService.h"

#include "archive/PasswordDialog.h"
#include "archive/core/ArchiveSql.h"
#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "ui/MainWindowServices.h"
#include "ui/MainWindowRegistry.h"

#include <QDir>
#include <QTimer>

#include <algorithm>

// One call as the service follows it from the window to a worker and back.
struct ArchiveService::Request
{
    Call call = std::make_shared<ArchiveCall>();
    QPointer<QObject> context;
    bool hasContext = false;
    ErasedWork work;
    bool askPassword = true;
    bool asked = false;
    std::optional<ArchiveLocation> at; // another archive than the settings'
};

ArchiveService &ArchiveService::of(MainWindowServices &frame)
{
    if (auto *service = frame.findChild<ArchiveService *>(QString(), Qt::FindDirectChildrenOnly)) {
        return *service;
    }
    return *new ArchiveService(frame);
}

ArchiveService::ArchiveService(MainWindowServices &frame)
    : QObject(&frame),
      m_frame(frame),
      m_where(settings().location(AppPaths::programFolder())),
      m_planFolder(AppPaths::standardPlanFolder()),
      m_pendingList(PendingArchive().listPath())
{
    m_ask = [this](const ArchiveLocation &where, const Failure &why) {
        return PasswordDialog::ask(m_frame.window(), where, why);
    };
}

ArchiveService::~ArchiveService()
{
    // Each worker ends after the work it runs; what is queued is dropped.
    m_worker.reset();
    m_retired.clear();
}

ArchiveSettings ArchiveService::settings() const
{
    return ArchiveSettings::read(m_frame.settings());
}

void ArchiveService::settingsChanged()
{
    const ArchiveLocation where = settings().location(AppPaths::programFolder());
    // The password is kept only for the same server, database and user.
    const QString password = where.sameArchive(m_where) ? m_where.password : QString();
    m_where = where;
    m_where.password = password;
    m_declined = false;
    retireWorker();
    emit changed();
}

void ArchiveService::reconnect()
{
    m_declined = false;
    retireWorker();
}

ArchiveWorker &ArchiveService::worker()
{
    if (!m_worker) {
        m_worker = std::make_unique<ArchiveWorker>(m_where, m_planFolder, m_pendingList);
    }
    return *m_worker;
}

void ArchiveService::retireWorker()
{
    if (!m_worker) {
        return;
    }
    std::deque<ArchiveWorker::Job> left = m_worker->retire();
    m_retired.push_back(std::move(m_worker));
    // What the old worker had not started goes to the new one.
    for (ArchiveWorker::Job &job : left) {
        worker().post(std::move(job));
    }
}

void ArchiveService::reap()
{
    m_retired.erase(std::remove_if(m_retired.begin(), m_retired.end(),
                                   [](const std::unique_ptr<ArchiveWorker> &w) { return w->finished(); }),
                    m_retired.end());
}

ArchiveService::Call ArchiveService::post(QObject *context, ErasedWork work, bool askPassword,
                                          std::optional<ArchiveLocation> at)
{
    auto request = std::make_shared<Request>();
    request->context = context;
    request->hasContext = context != nullptr;
    request->work = std::move(work);
    request->askPassword = askPassword;
    request->at = std::move(at);
    reap();
    dispatch(request);
    return request->call;
}

void ArchiveService::dispatch(const std::shared_ptr<Request> &request)
{
    ++m_running;
    ArchiveWorker::Job job = [this, request](ArchiveConnection &connection) {
        Answer answer;
        // A call given up before it started costs nothing.
        if (!request->call->cancelled()) {
            request->call->setStarted();
            answer = request->work(connection, *request->call);
            request->call->setEnded();
        }
        // The service outlives its workers: its destructor waits for them.
        QMetaObject::invokeMethod(
            this, [this, request, answer = std::move(answer)]() mutable { answered(request, std::move(answer)); },
            Qt::QueuedConnection);
    };
    if (request->at) {
        auto own = std::make_unique<ArchiveWorker>(*request->at, m_planFolder, m_pendingList);
        own->post(std::move(job));
        own->finishQueued();
        m_retired.push_back(std::move(own));
        return;
    }
    worker().post(std::move(job));
}

void ArchiveService::cancel(const Call &call)
{
    if (!call) {
        return;
    }
    call->cancel();
    // Later calls must not wait behind the work being given up, nor behind
    // other work the worker is stuck in (a server that does not answer):
    // they get a worker of their own.
    if (call->running() || (m_worker && m_worker->busy())) {
        retireWorker();
    }
}

void ArchiveService::answered(const std::shared_ptr<Request> &request, Answer answer)
{
    --m_running;
    reap();
    if (request->call->cancelled() || !request->call->started() || (request->hasContext && !request->context)) {
        return;
    }
    if (answer.failure && request->askPassword && m_ask && !m_asking && ArchiveSql::wantsPassword(*answer.failure)
        && (request->at || !m_declined)) {
        if (request->asked) {
            // A wrong password is asked for again only when the user says so.
            if (!request->at) {
                m_declined = true;
            }
        } else {
            request->asked = true;
            ArchiveLocation where = request->at ? *request->at : m_where;
            m_asking = true;
            const std::optional<QString> password = m_ask(where, *answer.failure);
            m_asking = false;
            if (request->call->cancelled() || (request->hasContext && !request->context)) {
                return;
            }
            if (!password) {
                if (!request->at) {
                    m_declined = true;
                }
            } else {
                where.password = *password;
                if (request->at) {
                    request->at = where;
                }
                if (!request->at || where.sameArchive(m_where)) {
                    m_where.password = *password;
                    retireWorker();
                }
                dispatch(request);
                return;
            }
        }
    }
    if (answer.deliver) {
        answer.deliver();
    }
}

void ArchiveService::filesWritten(const QStringList &paths)
{
    if (paths.isEmpty() || !settings().addNew) {
        return;
    }
    using Added = ArchiveConnection::Added;
    run<Added>(
        this,
        [paths](ArchiveConnection &c, const ArchiveCall &) -> Outcome<Added> {
            Added added = c.addWritten(paths);
            // A server that wants a password is asked; the files wait on the
            // list meanwhile.
            if (added.notTaken && ArchiveSql::wantsPassword(*added.notTaken)) {
                return *added.notTaken;
            }
            return added;
        },
        [this, paths](const Outcome<Added> &done) {
            Added added;
            if (done) {
                added = *done;
            } else {
                added.queued = paths.size();
                added.notTaken = done.failure();
            }
            const QString notice = m_notices.afterAdding(added);
            if (!notice.isEmpty()) {
                Prompter::instance().message(notice, QStringLiteral("Messarchiv"), Prompter::Ok, Prompter::Icon::Warning);
            }
            if (added.added > 0) {
                emit changed();
            }
            emit pendingChanged();
        });
}

void ArchiveService::retryPending(bool tell)
{
    // One retry at a time: a server that does not answer is waited for once.
    if (m_retrying || pendingFiles().isEmpty()) {
        return;
    }
    m_retrying = true;
    run<PendingArchive::Retried>(
        this, [](ArchiveConnection &c, const ArchiveCall &) { return c.retryPending(); },
        [this, tell](const Outcome<PendingArchive::Retried> &retried) {
            m_retrying = false;
            if (tell) {
                const QString notice =
                    m_notices.afterRetry(retried, pendingFiles().size(), QDir::toNativeSeparators(m_pendingList));
                if (!notice.isEmpty()) {
                    Prompter::instance().message(notice, QStringLiteral("Messarchiv"), Prompter::Ok,
                                                 Prompter::Icon::Warning);
                }
            }
            if (retried && retried->added > 0) {
                emit changed();
            }
            emit pendingChanged();
        },
        false);
}

QStringList ArchiveService::pendingFiles() const
{
    return PendingArchive(m_pendingList).entries();
}

QString ArchiveService::pendingListPath() const
{
    return m_pendingList;
}

namespace {
// Files that waited for the archive are added when the program starts, in
// the background: the window is up at once, whatever the server does. From
// then on the archive adds what the download and the import write.
const bool registered = MainWindowRegistry::addSetup([](MainWindowServices &frame) {
    ArchiveService *service = &ArchiveService::of(frame);
    QObject::connect(&frame, &MainWindowServices::measFilesWritten, service, &ArchiveService::filesWritten);
    QTimer::singleShot(0, service, [service] { service->retryPending(true); });
});
} // namespace
