#pragma once

#include "archive/core/ArchiveConnection.h"
#include "archive/core/ArchiveSettings.h"

#include <QObject>
#include <QStringList>

#include <memory>

class MainWindowServices;

// The program's archive as its pages and windows share it: one connection
// made from the settings, the password question, and the step every page
// that writes measurement files takes after writing them. Lives as a child
// of the frame for the whole run.
class ArchiveService : public QObject
{
    Q_OBJECT
public:
    // The frame's service, made on first use.
    static ArchiveService &of(MainWindowServices &frame);

    ArchiveConnection &connection() { return *m_connection; }
    ArchiveSettings settings() const;
    // The settings were changed: the next use connects to what they name.
    void settingsChanged();

    // Asks for the server's password in the program's password dialog;
    // tests put their own answer in.
    ArchiveConnection::PasswordQuestion passwordQuestion() const { return m_ask; }
    void setPasswordQuestion(ArchiveConnection::PasswordQuestion ask) { m_ask = std::move(ask); }

    // After measurement files were written (download, import): adds them
    // when the settings say so. The archive never stops or undoes the
    // writing: what it cannot take waits on the list, and the user is told
    // once.
    void filesWritten(const QStringList &paths);
    // Adds the files waiting on the list; tells nobody (the page shows what
    // waits).
    void retryPending();

    // The text the archive's page shows while the archive cannot be reached.
    static QString unreachableText() { return QStringLiteral("Archiv nicht erreichbar"); }

signals:
    // The archive changed (files added, settings changed): pages showing it
    // look again.
    void changed();

private:
    explicit ArchiveService(MainWindowServices &frame);

    MainWindowServices &m_frame;
    std::unique_ptr<ArchiveConnection> m_connection;
    ArchiveConnection::PasswordQuestion m_ask;
};

namespace ArchiveHook {
// The single step after files were written: see ArchiveService::filesWritten.
void filesWritten(MainWindowServices &frame, const QStringList &paths);
}
