#pragma once

#include "archive/core/ArchiveLocation.h"
#include "archive/core/MeasArchive.h"
#include "common/Outcome.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

// Adding folder trees to the archive, or rebuilding a damaged archive from
// them, in a thread of its own with a connection of its own, so that the
// windows stay responsive. Progress is announced as it goes; `cancel` stops
// after the file being added (what was added stays).
class ArchiveFolderRun : public QObject
{
    Q_OBJECT
public:
    enum class Work { Add, Rebuild };

    ArchiveFolderRun(const ArchiveLocation &where, const QStringList &folders, Work work,
                     const QString &planFolder = QString(), QObject *parent = nullptr);
    ~ArchiveFolderRun() override;

    void start();
    void cancel() { m_cancel = true; }
    bool running() const;
    // Waits for the thread (for the end of the program).
    void wait();

    // Once finished: what was done, summed over the folders; the failure that
    // stopped it otherwise.
    const std::optional<Outcome<ArchiveFolderSummary>> &result() const { return m_result; }
    // Rebuilt: where the damaged file now lies.
    const QString &asidePath() const { return m_aside; }

    // "Bearbeitet: 12 von 340 Dateien"
    static QString progressText(qint64 done, qint64 total);
    // The end report: added, already in, unreadable files listed; cancelled.
    static QString summaryText(const ArchiveFolderSummary &summary);

signals:
    void progress(qint64 done, qint64 total, const QString &path);
    void finished();

private:
    void run();

    ArchiveLocation m_where;
    QStringList m_folders;
    Work m_work;
    QString m_planFolder;
    std::atomic<bool> m_cancel{false};
    std::unique_ptr<QThread> m_thread;
    std::optional<Outcome<ArchiveFolderSummary>> m_result;
    QString m_aside;
};
