/*
 * Adds folders to an archive, or rebuilds it from folders, on a thread of its own. It reports
 * progress by signal and keeps one result for the owner. start makes the thread once, and run
 * opens its own archive inside that thread. finished is forwarded from QThread::finished, after
 * m_result has been set. The destructor waits for the thread, because run uses this object's
 * members.
 */
#include "archive/core/ArchiveFolderRun.h"

ArchiveFolderRun::ArchiveFolderRun(const ArchiveLocation &where, const QStringList &folders, Work work,
                                   const QString &planFolder, QObject *parent)
    : QObject(parent), m_where(where), m_folders(folders), m_work(work), m_planFolder(planFolder)
{
}

ArchiveFolderRun::~ArchiveFolderRun()
{
    cancel();
    // The thread reads this object's members, so the object may not go before the thread has
    // ended.
    wait();
}

void ArchiveFolderRun::start()
{
    // A second start is ignored, even after the first run has ended: one run per object.
    if (m_thread) {
        return;
    }
    m_thread.reset(QThread::create([this] { run(); }));
    // The result is set before the thread ends; `finished` reaches the
    // receivers in their own thread.
    connect(m_thread.get(), &QThread::finished, this, &ArchiveFolderRun::finished);
    m_thread->start();
}

bool ArchiveFolderRun::running() const
{
    // False both before start and after the thread has ended.
    return m_thread && m_thread->isRunning();
}

void ArchiveFolderRun::wait()
{
    if (m_thread) {
        m_thread->wait();
    }
}

void ArchiveFolderRun::run()
{
    // Called from the worker thread. It emits progress there and asks the work to go on only while
    // m_cancel is unset.
    const ArchiveProgress progressOf = [this](qint64 done, qint64 total, const QString &path) {
        emit progress(done, total, path);
        return !m_cancel.load();
    };
    ArchiveFolderSummary sum;
    // Counts add up across folders; once any folder reports a cancel, the flag stays set.
    const auto addUp = [&sum](const ArchiveFolderSummary &s) {
        sum.files += s.files;
        sum.added += s.added;
        sum.alreadyIn += s.alreadyIn;
        sum.unreadable += s.unreadable;
        sum.cancelled = sum.cancelled || s.cancelled;
    };
    // A rebuild takes all folders in one call; its aside path is kept beside the folder summary.
    if (m_work == Work::Rebuild) {
        const Outcome<ArchiveRebuild> rebuilt = MeasArchive::rebuild(m_where, m_folders, progressOf, m_planFolder);
        if (!rebuilt) {
            m_result = rebuilt.failure();
            return;
        }
        m_aside = rebuilt->asidePath;
        m_result = rebuilt->folders;
        return;
    }
    // The archive is opened in this thread and used by this thread alone.
    auto archive = MeasArchive::open(m_where, m_planFolder);
    if (!archive) {
        m_result = archive.failure();
        return;
    }
    for (const QString &folder : std::as_const(m_folders)) {
        const Outcome<ArchiveFolderSummary> one = (*archive)->addFolder(folder, progressOf);
        // The first failing folder ends the run with its failure, and the counts of the folders
        // before it are dropped.
        if (!one) {
            m_result = one.failure();
            return;
        }
        addUp(*one);
        // A cancel skips the remaining folders, and the partial sum is kept with cancelled set.
        if (sum.cancelled) {
            break;
        }
    }
    m_result = sum;
}

QString ArchiveFolderRun::progressText(qint64 done, qint64 total)
{
    // 3 done of 10 gives "Bearbeitet: 3 von 10 Dateien".
    return QStringLiteral("Bearbeitet: %1 von %2 Dateien").arg(done).arg(total);
}

QString ArchiveFolderRun::summaryText(const ArchiveFolderSummary &s)
{
    // A cancelled run starts with "Abgebrochen. " before the three counts.
    QString text = s.cancelled ? QStringLiteral("Abgebrochen. ") : QString();
    text += QStringLiteral("%1 Messwertdatei(en) gefunden, %2 neu aufgenommen, %3 schon im Messarchiv.")
                .arg(s.files)
                .arg(s.added)
                .arg(s.alreadyIn);
    if (!s.unreadable.isEmpty()) {
        text += QStringLiteral("\n\n%1 Datei(en) konnten nicht gelesen werden:").arg(s.unreadable.size());
        // A message box cannot show thousands of lines: the first ones and
        // how many more.
        constexpr qsizetype kListed = 50;
        // With 120 unreadable files, 50 lines are listed and then "... und 70 weitere." follows.
        for (qsizetype i = 0; i < s.unreadable.size() && i < kListed; ++i) {
            const Failure &f = s.unreadable[i];
            text += QLatin1Char('\n');
            // The readers' texts do not all name the file.
            if (!f.path.isEmpty() && !f.text.contains(f.path)) {
                text += f.path + QStringLiteral(": ");
            }
            text += f.text;
        }
        if (s.unreadable.size() > kListed) {
            text += QStringLiteral("\n... und %1 weitere.").arg(s.unreadable.size() - kListed);
        }
    }
    return text;
}
