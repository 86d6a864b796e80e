#pragma once

#include "archive/core/MeasArchive.h"
#include "common/Outcome.h"

#include <QString>

#include <optional>

// The archive page's folder runs as state: adding a folder tree or
// rebuilding a damaged archive, one at a time, with its progress, its
// cancelling and its end report; and the offer to rebuild a damaged archive,
// made once until the archive answers again. The page forwards each event
// and shows what comes back; the run itself is an ArchiveFolderRun.
class ArchivePageRuns
{
public:
    // A run starts: the page's controls are locked; the progress line to show.
    QString start(bool rebuild);
    bool running() const { return m_running; }
    // The progress line for files done of total; none while the run is being
    // cancelled (the line says so).
    std::optional<QString> progress(qint64 done, qint64 total) const;
    // "Abbrechen" while a run goes: the progress line to show; none when no
    // run goes (the button then stops the waiting for the archive).
    std::optional<QString> cancel();

    // How a run ended, as the page tells it.
    struct End
    {
        bool failed = false;  // the run stopped: `report` is the failure's text
        bool warning = false; // files could not be read: the report warns
        QString report;       // the end report (the rebuilt archive says where the damaged file lies)
        QString progress;     // the progress line: empty, "Abgebrochen" or "Fertig"
    };
    End finish(const Outcome<ArchiveFolderSummary> &result, const QString &asidePath);
    // The last run's end report.
    const QString &lastReport() const { return m_lastReport; }

    // A damaged archive: true when the rebuild is to be offered now (once,
    // until the archive answers a search again).
    bool offerRebuild();
    void archiveAnswered() { m_damageOffered = false; }

private:
    bool m_running = false;
    bool m_cancelling = false;
    bool m_rebuilding = false;
    bool m_damageOffered = false;
    QString m_lastReport;
};
