/*
 * Words the notices about the archive's background work as German texts, and keeps state between
 * calls so each thing is told once. `m_toldNotTaken` is set when the user has been told that files
 * wait for the archive, and it is cleared as soon as the archive takes files again.
 * `m_toldUnreadable` remembers every unreadable path already reported; it is never cleared, so
 * each such path is named once per object. `listed` shortens long failure lists for both
 * `afterAdding` and `afterRetry`.
 */
#include "archive/core/ArchiveNotices.h"

namespace {

// A message box cannot show thousands of lines: the first ones and how
// many more.
constexpr qsizetype kListed = 20;

QString listed(const QVector<Failure> &failures)
{
    QString text;
    // For example, 25 failures give 20 lines followed by "... und 5 weitere.".
    for (qsizetype i = 0; i < failures.size() && i < kListed; ++i) {
        text += QLatin1Char('\n') + failures[i].text;
    }
    if (failures.size() > kListed) {
        text += QStringLiteral("\n... und %1 weitere.").arg(failures.size() - kListed);
    }
    return text;
}

} // namespace

QString ArchiveNotices::notTakenText(qint64 queued, const Failure &why)
{
    return QStringLiteral("Die Messwertdateien wurden gespeichert, konnten aber nicht ins Messarchiv aufgenommen werden:\n")
           + why.text + QStringLiteral("\n%1 Datei(en) werden aufgenommen, sobald das Messarchiv wieder erreichbar ist.")
                            .arg(queued);
}

QString ArchiveNotices::afterAdding(const ArchiveConnection::Added &added)
{
    QString text;
    // Failures of the list are reported on every call and are not deduplicated.
    for (const Failure &f : added.listFailures) {
        text += f.text + QLatin1Char('\n');
    }
    if (added.notTaken) {
        // The notice is given only once while the archive stays unreachable, and only when files
        // actually wait.
        if (!m_toldNotTaken && added.queued > 0) {
            text += notTakenText(added.queued, *added.notTaken);
            m_toldNotTaken = true;
        }
    } else if (added.added + added.alreadyIn > 0) {
        // Any file taken, including one already in the archive, shows the archive works again, so
        // a later outage is told anew.
        m_toldNotTaken = false;
    }
    // Files that are no measurement the archive can hold (an order never
    // measured, a cut file) stay on the disk; the page that wrote them has
    // said what it had to say about them.
    return text.trimmed();
}

QString ArchiveNotices::afterRetry(const Outcome<PendingArchive::Retried> &retried, qint64 waiting,
                                   const QString &listPath)
{
    QStringList parts;
    if (!retried) {
        // A failed retry is told only when files wait and the outage has not been told yet.
        if (waiting > 0 && !m_toldNotTaken) {
            m_toldNotTaken = true;
            parts << QStringLiteral("%1 Messwertdatei(en) warten auf die Aufnahme ins Messarchiv:\n").arg(waiting)
                         + retried.failure().text;
        }
        return parts.join(QStringLiteral("\n\n"));
    }
    const PendingArchive::Retried &r = *retried;
    if (r.added + r.alreadyIn > 0) {
        // Clearing the flag here lets the `stopped` case below tell the user within the same call.
        m_toldNotTaken = false;
        parts << QStringLiteral("%1 Messwertdatei(en), die auf das Messarchiv gewartet haben, wurden aufgenommen.")
                     .arg(r.added + r.alreadyIn);
    }
    if (!r.gone.isEmpty()) {
        parts << QStringLiteral("%1 Messwertdatei(en) haben auf das Messarchiv gewartet, sind aber nicht mehr da "
                                "und wurden von der Liste genommen:")
                         .arg(r.gone.size())
                     + listed(r.gone);
    }
    QVector<Failure> fresh;
    for (const Failure &f : r.unreadable) {
        // Paths are remembered for the life of this object, so a file that stays unreadable is
        // named only the first time.
        if (!m_toldUnreadable.contains(f.path)) {
            m_toldUnreadable.insert(f.path);
            fresh << f;
        }
    }
    if (!fresh.isEmpty()) {
        parts << QStringLiteral("%1 Messwertdatei(en) warten auf die Aufnahme ins Messarchiv, können zur Zeit aber "
                                "nicht gelesen werden. Sie bleiben auf der Liste %2 und werden später wieder versucht:")
                         .arg(fresh.size())
                         .arg(listPath)
                     + listed(fresh);
    }
    if (r.stopped && !m_toldNotTaken) {
        m_toldNotTaken = true;
        parts << QStringLiteral("%1 Messwertdatei(en) warten weiter auf die Aufnahme ins Messarchiv:\n").arg(r.remaining)
                     + r.stopped->text;
    }
    return parts.join(QStringLiteral("\n\n"));
}
