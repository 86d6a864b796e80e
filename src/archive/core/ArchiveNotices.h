#pragma once

#include "archive/core/ArchiveConnection.h"
#include "archive/core/PendingArchive.h"
#include "common/Outcome.h"

#include <QSet>
#include <QString>

// What the user is told of the archive's work in the background, each thing
// once: that written files could not be taken (until the archive took files
// again), what became of the files that waited, which of them cannot be read
// now. Empty texts: nothing to tell.
class ArchiveNotices
{
public:
    // After files just written were given to the archive.
    QString afterAdding(const ArchiveConnection::Added &added);
    // After the waiting files were tried again; `listPath` is the list's
    // file, named where files stay on it.
    QString afterRetry(const Outcome<PendingArchive::Retried> &retried, qint64 waiting, const QString &listPath);

    static QString notTakenText(qint64 queued, const Failure &why);

private:
    bool m_toldNotTaken = false;
    QSet<QString> m_toldUnreadable;
};
