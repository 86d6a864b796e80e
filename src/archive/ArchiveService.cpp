#include "archive/ArchiveService.h"

#include "archive/PasswordDialog.h"
#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "ui/MainWindowServices.h"
#include "ui/MainWindowRegistry.h"

#include <QTimer>

ArchiveService &ArchiveService::of(MainWindowServices &frame)
{
    if (auto *service = frame.findChild<ArchiveService *>(QString(), Qt::FindDirectChildrenOnly)) {
        return *service;
    }
    return *new ArchiveService(frame);
}

ArchiveService::ArchiveService(MainWindowServices &frame)
    : QObject(&frame), m_frame(frame)
{
    m_connection = std::make_unique<ArchiveConnection>(settings().location(AppPaths::programFolder()),
                                                       TGA::StandardPlanFolder());
    m_ask = [this](const ArchiveLocation &where, const Failure &why) {
        return PasswordDialog::ask(m_frame.window(), where, why);
    };
}

ArchiveSettings ArchiveService::settings() const
{
    return ArchiveSettings::read(m_frame.settings());
}

void ArchiveService::settingsChanged()
{
    m_connection->setLocation(settings().location(AppPaths::programFolder()));
    emit changed();
}

void ArchiveService::filesWritten(const QStringList &paths)
{
    if (paths.isEmpty() || !settings().addNew) {
        return;
    }
    const ArchiveConnection::Added done = m_connection->addWritten(paths, m_ask);
    if (!done.notice.isEmpty()) {
        Prompter::instance().message(done.notice, QStringLiteral("Messarchiv"), Prompter::Ok,
                                     Prompter::Icon::Warning);
    }
    if (done.added > 0) {
        emit changed();
    }
}

void ArchiveService::retryPending()
{
    const Outcome<PendingArchive::Retried> retried = m_connection->retryPending();
    if (retried && retried->added > 0) {
        emit changed();
    }
}

void ArchiveHook::filesWritten(MainWindowServices &frame, const QStringList &paths)
{
    ArchiveService::of(frame).filesWritten(paths);
}

namespace {
// Files that waited for the archive are added when the program starts, once
// the window is up: a server that does not answer must not hold up the start.
const bool registered = MainWindowRegistry::addSetup([](MainWindowServices &frame) {
    ArchiveService *service = &ArchiveService::of(frame);
    QTimer::singleShot(0, service, [service] { service->retryPending(); });
});
} // namespace
