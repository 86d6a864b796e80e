#pragma once

#include "common/FileBatch.h"
#include "download/core/CardDownload.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVector>

// One store run of the download (CardDownload::storeFiles): the ticked files
// of a listing copied into one folder, one step per file, then the copies
// committed and the run's end said. Asks and tells through the decisions.
class CardStoreRun
{
public:
    using StoreResult = CardDownload::StoreResult;

    CardStoreRun(const CardListing &listing, const CardDownload::StoreRequest &request,
                 CardDownload::StoreDecisions &decisions);

    StoreResult run();

private:
    enum class Stop { None, NoAccess, NoSpace, FolderRefused };

    void storeFile(const TCardFileEntry &entry);
    bool sourceLost();
    void listUndone(qsizetype from);
    void commitCopies();
    void finish();

    void notStored(const TCardFileEntry &entry, const QString &reason);
    // Said now, with the kind of what went wrong.
    void tell(Failure::Kind kind, const QString &path, const QString &text);

    const CardListing &m_listing;
    const CardDownload::StoreRequest &m_request;
    CardDownload::StoreDecisions &m_decisions;
    StoreResult m_result;
    QString m_folder;
    QByteArray m_buffer;
    QByteArray m_headerBytes;
    QSet<QString> m_written;
    QVector<const TCardFileEntry *> m_storedEntries;
    // The copies are synced in one step and named at the end of the run.
    FileBatch m_batch;
    Stop m_stop = Stop::None;
    int m_done = 0;
};
