/*
 * Turns the archive page's run events into the texts it shows. start records whether the run
 * rebuilds and clears the cancelling mark. cancel sets that mark, which silences progress until
 * the next start. finish clears running, adds the rebuild note to the report and keeps that
 * report. The rebuild offer is a latch that only archiveAnswered resets.
 */
#include "archive/core/ArchivePageRuns.h"

#include "archive/core/ArchiveFolderRun.h"

QString ArchivePageRuns::start(bool rebuild)
{
    m_running = true;
    m_cancelling = false;
    m_rebuilding = rebuild;
    return rebuild ? QStringLiteral("Das Messarchiv wird neu aufgebaut ...") : QStringLiteral("Dateien werden gesucht ...");
}

std::optional<QString> ArchivePageRuns::progress(qint64 done, qint64 total) const
{
    if (m_cancelling) {
        return std::nullopt;
    }
    return ArchiveFolderRun::progressText(done, total);
}

std::optional<QString> ArchivePageRuns::cancel()
{
    if (!m_running) {
        return std::nullopt;
    }
    m_cancelling = true;
    return QStringLiteral("Wird abgebrochen ...");
}

ArchivePageRuns::End ArchivePageRuns::finish(const Outcome<ArchiveFolderSummary> &result, const QString &asidePath)
{
    m_running = false;
    End end;
    // A failed run leaves `warning` false and `progress` empty, so the page shows no end word
    // after a failure.
    if (!result) {
        end.failed = true;
        end.report = result.failure().text;
    } else {
        end.report = ArchiveFolderRun::summaryText(*result);
        if (m_rebuilding) {
            end.report = QStringLiteral("Das Messarchiv wurde neu aufgebaut. Die beschädigte Datei liegt jetzt unter ")
                         + asidePath + QStringLiteral(".\n\n") + end.report;
        }
        end.warning = !result->unreadable.isEmpty();
        end.progress = result->cancelled ? QStringLiteral("Abgebrochen") : QStringLiteral("Fertig");
    }
    m_lastReport = end.report;
    return end;
}

bool ArchivePageRuns::offerRebuild()
{
    // Damage reported again before the archive answers a search gives false, so the rebuild is
    // offered only once.
    if (m_damageOffered) {
        return false;
    }
    m_damageOffered = true;
    return true;
}
