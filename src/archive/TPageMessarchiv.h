#pragma once

#include "archive/ArchiveService.h"
#include "archive/MessarchivUi.h"
#include "archive/core/ArchiveBrowser.h"
#include "archive/core/ArchivePageRuns.h"
#include "ui/PageBase.h"

#include <QStringList>

#include <memory>

class ArchiveFolderRun;
class MainWindowServices;
class QTimer;

// "Messarchiv": finds measurements in the archive as the fields are typed,
// lists them, opens the chosen ones in the evaluation windows, shows a
// point's history, exports them as files, and adds folder trees. Every
// question to the archive goes to the service's worker: the page keeps
// answering, shows that it waits after a moment, and "Abbrechen" stops the
// waiting. A search typed while one runs replaces it.
class TPageMessarchiv : public PageBase
{
    Q_OBJECT
public:
    static constexpr const char *kPageName = "tbMessarchiv";

    explicit TPageMessarchiv(MainWindowServices &frame, QWidget *parent = nullptr);
    ~TPageMessarchiv() override;

    void pageShown() override;
    void frameClosing() override;

    // Handlers.
    void searchChanged();
    void search();
    // A click on a column title: the archive sorts every hit by it.
    void maListeHeaderClick(int column);
    void maBtnGraphClick();
    void maBtnTabelleClick();
    void maBtnVergleichClick();
    void maBtnVerlaufClick();
    void maBtnExportClick();
    // "Bericht erstellen ...": the acceptance report of the chosen measurements.
    void maBtnBerichtClick();
    void maBtnOrdnerClick();
    void maBtnAbbrechenClick();
    void maBtnNeuAufbauClick();
    void maBtnVerbindenClick();

    const ArchiveBrowser &browser() const { return m_browser; }
    // The measurements chosen in the list, in list order.
    QStringList chosen() const;
    bool folderRunning() const;
    // A search, an opening or an export waits for the archive.
    bool waiting() const { return m_search || m_action; }
    // The last "Ordner aufnehmen" or rebuild: its end report.
    const QString &lastReport() const { return m_runs.lastReport(); }

signals:
    void folderProgress(qint64 done, qint64 total);
    void folderFinished();
    // A search's answer is shown (or its failure).
    void searched();

private:
    // What a search brings back: the hits and whether the archive can only
    // be read.
    struct Found
    {
        ArchiveSearchResult result;
        bool readOnly = false;
    };
    void showFound(const Outcome<Found> &found);
    // Runs `work` as the page's action (opening, comparing, exporting,
    // checking before a folder run); a new action replaces one still waiting.
    template <typename T>
    void runAction(const QString &waitingText, ArchiveService::Work<T> work, ArchiveService::Done<T> done);
    void callStarted(const QString &waitingText);
    void callEnded();
    void showBusy();
    void showArchiveName(bool readOnly);
    void showFailure(const Failure &failure);
    void showPending();
    void startFolderRun(const QStringList &folders, bool rebuild);
    void folderRunFinished();
    void setRunning(bool running);
    void openChosen(bool graph);

    MainWindowServices &m_frame;
    ArchiveService &m_service;
    ArchiveBrowser m_browser;
    QTimer *m_typing = nullptr;
    QTimer *m_busyDelay = nullptr;
    ArchiveService::Call m_search;
    ArchiveService::Call m_action;
    QString m_waitingText;
    bool m_busyShown = false;
    std::unique_ptr<ArchiveFolderRun> m_run;
    ArchivePageRuns m_runs;
    MessarchivUi ui;
};
