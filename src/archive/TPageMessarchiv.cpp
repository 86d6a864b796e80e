/*
 * A browser page for the measurement archive. Typed search fields, debounced by `m_typing`, become
 * an `ArchiveQuery` through `m_browser`, which runs on the service's worker. The answer refills
 * the table, and each cell carries its row's sha256 and point key. Result buttons take the chosen
 * measurements out into files via `runAction` and pass the written paths to the main window, or
 * open a history window. Two calls may wait at once, `m_search` and `m_action`; they share one
 * busy display, hidden only when neither waits. Adding a folder or rebuilding runs in `m_run`,
 * tracked by `m_runs`, and searches are refused until it ends.
 */
#include "archive/TPageMessarchiv.h"

#include "archive/ArchiveService.h"
#include "archive/TFormVerlauf.h"
#include "archive/core/ArchiveFolderRun.h"
#include "archive/core/ArchiveSql.h"
#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "ui/MainWindowServices.h"
#include "ui/MainWindowRegistry.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace {

// Registers a factory for this page under `kPageName` while statics are initialised; the bool only
// makes the call run.
[[maybe_unused]] const bool registered = MainWindowRegistry::addPage(
    QLatin1String(TPageMessarchiv::kPageName), [](MainWindowServices &frame) { return new TPageMessarchiv(frame); });

// Item data roles. Every cell of a row holds both values, so any cell of the row can answer for
// it.
constexpr int kShaRole = Qt::UserRole;
constexpr int kPointKeyRole = Qt::UserRole + 2;

} // namespace

TPageMessarchiv::TPageMessarchiv(MainWindowServices &frame, QWidget *parent)
    : PageBase(QLatin1String(kPageName), QStringLiteral("Messarchiv"), parent),
      m_frame(frame),
      m_service(ArchiveService::of(frame))
{
    ui.setupUi(this);
    // Each keystroke restarts this 250 ms timer, so a search starts only after typing pauses.
    m_typing = new QTimer(this);
    m_typing->setSingleShot(true);
    m_typing->setInterval(250);
    connect(m_typing, &QTimer::timeout, this, &TPageMessarchiv::search);
    // What answers at once shows no sign of waiting; what takes longer does.
    m_busyDelay = new QTimer(this);
    m_busyDelay->setSingleShot(true);
    m_busyDelay->setInterval(300);
    connect(m_busyDelay, &QTimer::timeout, this, &TPageMessarchiv::showBusy);
    connect(ui.maListe->horizontalHeader(), &QHeaderView::sectionClicked, this, &TPageMessarchiv::maListeHeaderClick);
    for (QLineEdit *edit : ui.searchFields()) {
        connect(edit, &QLineEdit::textChanged, this, &TPageMessarchiv::searchChanged);
    }
    connect(ui.maSucheNurGemessene, &QCheckBox::toggled, this, &TPageMessarchiv::searchChanged);
    const std::pair<QPushButton *, void (TPageMessarchiv::*)()> handlers[] = {
        {ui.maBtnGraph, &TPageMessarchiv::maBtnGraphClick},
        {ui.maBtnTabelle, &TPageMessarchiv::maBtnTabelleClick},
        {ui.maBtnVergleich, &TPageMessarchiv::maBtnVergleichClick},
        {ui.maBtnVerlauf, &TPageMessarchiv::maBtnVerlaufClick},
        {ui.maBtnExport, &TPageMessarchiv::maBtnExportClick},
        {ui.maBtnBericht, &TPageMessarchiv::maBtnBerichtClick},
        {ui.maBtnOrdner, &TPageMessarchiv::maBtnOrdnerClick},
        {ui.maBtnAbbrechen, &TPageMessarchiv::maBtnAbbrechenClick},
        {ui.maBtnNeuAufbau, &TPageMessarchiv::maBtnNeuAufbauClick},
        {ui.maBtnVerbinden, &TPageMessarchiv::maBtnVerbindenClick},
    };
    for (const auto &[button, handler] : handlers) {
        connect(button, &QPushButton::clicked, this, handler);
    }
    // A double-click opens the selected row as a graph, like the graph button.
    connect(ui.maListe, &QTableWidget::cellDoubleClicked, this, [this] { maBtnGraphClick(); });
    // When the service reports a change, the name is refreshed without the read-only mark, which
    // only a search answer can tell. The list is searched again only if the page is visible;
    // otherwise `pageShown` does it later.
    connect(&m_service, &ArchiveService::changed, this, [this] {
        showArchiveName(false);
        if (isVisible()) {
            search();
        }
    });
    connect(&m_service, &ArchiveService::pendingChanged, this, &TPageMessarchiv::showPending);
    showArchiveName(false);
}

TPageMessarchiv::~TPageMessarchiv()
{
    // Both waiting calls are cancelled because their callbacks capture `this`.
    m_service.cancel(m_search);
    m_service.cancel(m_action);
}

void TPageMessarchiv::pageShown()
{
    // While a folder run works, nothing starts here; its end looks the list up anyway.
    if (folderRunning()) {
        return;
    }
    // Files that waited for the archive go in (the list is looked up anew
    // when they are in), and the list is looked up now.
    m_service.retryPending(true);
    showPending();
    search();
}

void TPageMessarchiv::frameClosing()
{
    m_service.cancel(m_search);
    m_service.cancel(m_action);
    // A folder run is cancelled and then waited for, so it has ended before the main window
    // closes.
    if (m_run) {
        m_run->cancel();
        m_run->wait();
    }
}

void TPageMessarchiv::searchChanged()
{
    m_typing->start();
}

void TPageMessarchiv::maListeHeaderClick(int column)
{
    // The first click on a column sorts ascending (dates: newest first), a
    // second one the other way round.
    const bool descending = column == m_browser.sortColumn() ? !m_browser.sortDescending() : column == ArchiveBrowser::ColDate;
    m_browser.sortBy(column, descending);
    ui.maListe->horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    search();
}

void TPageMessarchiv::search()
{
    // Stops a pending debounce so the same search does not run twice.
    m_typing->stop();
    if (folderRunning()) {
        return;
    }
    ArchiveBrowser::Fields f;
    f.point = ui.maSuchePunkt->text();
    f.street = ui.maSucheStrasse->text();
    f.town = ui.maSucheOrt->text();
    f.operatorName = ui.maSucheBearbeiter->text();
    f.from = ui.maSucheVon->text();
    f.to = ui.maSucheBis->text();
    f.channel = ui.maSucheKanal->text();
    f.measuredOnly = ui.maSucheNurGemessene->isChecked();
    // A date being typed is no error yet: the list waits for a whole one.
    const Outcome<ArchiveQuery> query = m_browser.query(f);
    if (!query) {
        ui.maLabelStatus->setText(query.failure().text);
        return;
    }
    // The newest search is the one that counts: one still waiting is given up.
    m_service.cancel(m_search);
    callStarted(QStringLiteral("Das Messarchiv wird durchsucht ..."));
    const ArchiveQuery q = *query;
    // The query is copied into the work, which runs on the worker. `Found` carries the result and
    // the archive's read-only flag back to the page.
    m_search = m_service.run<Found>(
        this,
        [q](ArchiveConnection &c, const ArchiveCall &) -> Outcome<Found> {
            const Outcome<MeasArchive *> archive = c.archive();
            if (!archive) {
                return archive.failure();
            }
            Outcome<ArchiveSearchResult> found = (*archive)->search(q);
            if (!found) {
                return found.failure();
            }
            return Found{std::move(*found), (*archive)->readOnly()};
        },
        [this](const Outcome<Found> &found) {
            // Cleared before `callEnded`, so `waiting()` no longer counts this search.
            m_search.reset();
            callEnded();
            showFound(found);
        });
}

void TPageMessarchiv::showFound(const Outcome<Found> &found)
{
    // The waiting-files count is refreshed with every answer, because `pageShown` may have retried
    // them.
    showPending();
    if (!found) {
        showFailure(found.failure());
        emit searched();
        return;
    }
    showArchiveName(found->readOnly);
    ui.maLabelFehler->hide();
    ui.maBtnVerbinden->hide();
    ui.maBtnNeuAufbau->hide();
    m_runs.archiveAnswered();
    for (QPushButton *b : ui.resultButtons()) {
        b->setEnabled(true);
    }
    // Adding needs an archive that can be written.
    ui.maBtnOrdner->setEnabled(!found->readOnly);
    // The browser turns the result into rows in its sort order. The table is cleared and refilled,
    // with one item per column per row.
    const QVector<ArchiveBrowser::Row> rows = m_browser.setResult(found->result);
    QTableWidget *list = ui.maListe;
    list->clearContents();
    list->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const ArchiveBrowser::Row &row = rows[r];
        for (int c = 0; c < ArchiveBrowser::Columns; ++c) {
            auto *item = new QTableWidgetItem(row.texts.value(c));
            item->setData(kShaRole, row.sha256);
            item->setData(kPointKeyRole, row.pointKey);
            if (c == ArchiveBrowser::ColValues) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            list->setItem(r, c, item);
        }
    }
    list->resizeColumnToContents(ArchiveBrowser::ColPoint);
    list->resizeColumnToContents(ArchiveBrowser::ColDate);
    ui.maLabelStatus->setText(m_browser.countText());
    emit searched();
}

void TPageMessarchiv::showArchiveName(bool readOnly)
{
    ui.maLabelArchiv->setText(QStringLiteral("Messarchiv: ") + m_service.location().shortName()
                              + (readOnly ? QStringLiteral(" (nur lesen)") : QString()));
}

void TPageMessarchiv::callStarted(const QString &waitingText)
{
    // The text is kept for `showBusy`. If the bar already shows, the text changes at once. A
    // running delay is not restarted, so with overlapping calls the bar appears 300 ms after the
    // first one.
    m_waitingText = waitingText;
    if (m_busyShown) {
        ui.maLabelProgress->setText(waitingText);
    } else if (!m_busyDelay->isActive()) {
        m_busyDelay->start();
    }
}

void TPageMessarchiv::callEnded()
{
    // While the other call still waits, the busy display stays.
    if (waiting()) {
        return;
    }
    m_busyDelay->stop();
    if (m_busyShown) {
        m_busyShown = false;
        ui.maProgress->setVisible(false);
        // `showBusy` had set the range to 0..0 (a bar that only moves); 0..100 restores a bar that
        // shows a value.
        ui.maProgress->setRange(0, 100);
        ui.maBtnAbbrechen->setVisible(false);
        ui.maLabelProgress->clear();
    }
}

void TPageMessarchiv::showBusy()
{
    // Does nothing once every call has answered, or while a folder run owns the bar.
    if (!waiting() || folderRunning()) {
        return;
    }
    m_busyShown = true;
    // No measure of how far: the bar only moves.
    ui.maProgress->setRange(0, 0);
    ui.maProgress->setVisible(true);
    ui.maLabelProgress->setText(m_waitingText);
    ui.maBtnAbbrechen->setVisible(true);
}

template <typename T>
void TPageMessarchiv::runAction(const QString &waitingText, ArchiveService::Work<T> work, ArchiveService::Done<T> done)
{
    // One action at a time: starting another gives up the answer of the one still waiting. The
    // wrapper clears `m_action` and the busy display before `done` runs.
    m_service.cancel(m_action);
    callStarted(waitingText);
    m_action = m_service.run<T>(this, std::move(work), [this, done](const Outcome<T> &result) {
        m_action.reset();
        callEnded();
        done(result);
    });
}

void TPageMessarchiv::showFailure(const Failure &failure)
{
    const ArchiveLocation &where = m_service.location();
    // Any failure empties the list and disables the result buttons until a search answers again.
    ui.maListe->setRowCount(0);
    for (QPushButton *b : ui.resultButtons()) {
        b->setEnabled(false);
    }
    ui.maLabelFehler->setText(failure.text);
    ui.maLabelFehler->show();
    // A damaged archive offers the rebuild button instead of the reconnect button.
    // `m_runs.offerRebuild` decides whether to ask at once; "Yes" starts the rebuild straight
    // away.
    if (ArchiveConnection::isDamage(where, failure)) {
        ui.maLabelStatus->setText(ArchiveBrowser::statusOf(failure));
        ui.maBtnNeuAufbau->show();
        ui.maBtnVerbinden->hide();
        if (m_runs.offerRebuild()) {
            const Prompter::Button answer = Prompter::instance().message(
                failure.text + QStringLiteral("\n\nSoll das Messarchiv jetzt aus dem Ordner ")
                    + AppPaths::folder(AppPaths::kMeasData)
                    + QStringLiteral(" neu aufgebaut werden? Die beschädigte Datei wird aufbewahrt."),
                QStringLiteral("Messarchiv"), Prompter::Yes | Prompter::No, Prompter::Icon::Warning);
            if (answer == Prompter::Yes) {
                maBtnNeuAufbauClick();
            }
        }
        return;
    }
    ui.maLabelStatus->setText(ArchiveBrowser::statusOf(failure));
    ui.maBtnNeuAufbau->hide();
    ui.maBtnVerbinden->show();
}

void TPageMessarchiv::showPending()
{
    // The label is empty when no file waits.
    const qsizetype waitingFiles = m_service.pendingFiles().size();
    ui.maLabelAusstehend->setText(waitingFiles > 0
                                      ? QStringLiteral("%1 Datei(en) warten auf die Aufnahme ins Messarchiv").arg(waitingFiles)
                                      : QString());
}

void TPageMessarchiv::maBtnVerbindenClick()
{
    // After reconnecting, `pageShown` retries waiting files and searches again.
    m_service.reconnect();
    pageShown();
}

QStringList TPageMessarchiv::chosen() const
{
    QList<int> rows;
    // Rows are sorted by index, so the hashes follow the list's order, not the order of the
    // clicks. The hash is read from column 0, which every row has.
    for (const QModelIndex &index : ui.maListe->selectionModel()->selectedRows()) {
        rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    QStringList shas;
    for (int r : rows) {
        shas << ui.maListe->item(r, 0)->data(kShaRole).toString();
    }
    return shas;
}

namespace {

// Takes measurements out of the archive into `folder`, to be opened as files.
ArchiveService::Work<ArchiveExport> takeOut(const QStringList &shas, const QString &folder)
{
    // The work copies the hashes and folder. The export's progress callback answers false once the
    // call is cancelled.
    return [shas, folder](ArchiveConnection &c, const ArchiveCall &call) -> Outcome<ArchiveExport> {
        const Outcome<MeasArchive *> archive = c.archive();
        if (!archive) {
            return archive.failure();
        }
        return (*archive)->exportFiles(shas, folder,
                                       [&call](qint64, qint64, const QString &) { return !call.cancelled(); });
    };
}

} // namespace

void TPageMessarchiv::openChosen(bool graph)
{
    const QStringList shas = chosen();
    // Graph and table open exactly one measurement.
    if (shas.size() != 1) {
        Prompter::instance().showMessage(ArchiveBrowser::chooseOneText());
        return;
    }
    const Outcome<QString> folder = m_browser.takeOutFolder();
    if (!folder) {
        Prompter::instance().error(folder.failure().text);
        return;
    }
    runAction<ArchiveExport>(QStringLiteral("Die Messung wird aus dem Messarchiv geholt ..."), takeOut(shas, *folder),
                             [this, graph](const Outcome<ArchiveExport> &paths) {
                                 if (!paths) {
                                     Prompter::instance().error(paths.failure().text);
                                     return;
                                 }
                                 // Opens the first written file; `value(0)` gives an empty path if
                                 // none was written.
                                 m_frame.openPreview(graph ? MainWindowServices::WindowKind::Graph
                                                           : MainWindowServices::WindowKind::Table,
                                                     paths->written.value(0), QLatin1String(kPageName));
                             });
}

void TPageMessarchiv::maBtnGraphClick()
{
    openChosen(true);
}

void TPageMessarchiv::maBtnTabelleClick()
{
    openChosen(false);
}

void TPageMessarchiv::maBtnVergleichClick()
{
    const QStringList shas = chosen();
    // A comparison needs exactly two chosen measurements.
    if (shas.size() != 2) {
        Prompter::instance().showMessage(ArchiveBrowser::chooseTwoText());
        return;
    }
    const Outcome<QString> folder = m_browser.takeOutFolder();
    if (!folder) {
        Prompter::instance().error(folder.failure().text);
        return;
    }
    // Two measurements of one point differ by their dates: each is named
    // with its date in the list, the legend and the read-outs' titles.
    QStringList names;
    // A hash the browser no longer knows gets an empty name, so `names` stays aligned with `shas`.
    for (const QString &sha : shas) {
        const ArchiveEntry *e = m_browser.entry(sha);
        names << (e ? ArchiveBrowser::datedName(*e) : QString());
    }
    runAction<ArchiveExport>(QStringLiteral("Die Messungen werden aus dem Messarchiv geholt ..."), takeOut(shas, *folder),
                             [this, names](const Outcome<ArchiveExport> &paths) {
                                 if (!paths) {
                                     Prompter::instance().error(paths.failure().text);
                                     return;
                                 }
                                 m_frame.openComparison(paths->written, names);
                             });
}

void TPageMessarchiv::maBtnVerlaufClick()
{
    const QStringList shas = chosen();
    if (shas.size() != 1) {
        Prompter::instance().showMessage(ArchiveBrowser::chooseOneText());
        return;
    }
    // Without the browser's entry for the row, nothing opens.
    const ArchiveEntry *e = m_browser.entry(shas.first());
    if (!e) {
        return;
    }
    // The channel searched for is shown first.
    const QString channel = ui.maSucheKanal->text().trimmed();
    // With the channel field empty, an empty list is passed, and `TFormVerlauf` picks what it
    // ticks first. The frame takes the window through `openChild`.
    auto *window = new TFormVerlauf(m_frame, m_service, e->pointKey, e->pointName,
                                    channel.isEmpty() ? QStringList() : QStringList{channel});
    m_frame.openChild(window);
}

void TPageMessarchiv::maBtnExportClick()
{
    const QStringList shas = chosen();
    if (shas.isEmpty()) {
        Prompter::instance().showMessage(ArchiveBrowser::chooseSomeText());
        return;
    }
    // The export goes straight into the folder the user picks; an empty answer means the choice
    // was dropped.
    const QString folder = Prompter::instance().chooseTargetFolder(
        QStringLiteral("Ordner für die exportierten Messwertdateien"), AppPaths::folder(AppPaths::kMeasData));
    if (folder.isEmpty()) {
        return;
    }
    runAction<ArchiveExport>(QStringLiteral("Die Messwertdateien werden exportiert ..."), takeOut(shas, folder),
                             [folder](const Outcome<ArchiveExport> &done) {
                                 if (!done) {
                                     Prompter::instance().error(done.failure().text);
                                     return;
                                 }
                                 Prompter::instance().showMessage(ArchiveBrowser::exportedText(*done, folder));
                             });
}

void TPageMessarchiv::maBtnBerichtClick()
{
    const QStringList shas = chosen();
    if (shas.isEmpty()) {
        Prompter::instance().showMessage(ArchiveBrowser::chooseSomeText());
        return;
    }
    const Outcome<QString> folder = m_browser.takeOutFolder();
    if (!folder) {
        Prompter::instance().error(folder.failure().text);
        return;
    }
    runAction<ArchiveExport>(QStringLiteral("Die Messungen werden aus dem Messarchiv geholt ..."), takeOut(shas, *folder),
                             [this](const Outcome<ArchiveExport> &paths) {
                                 if (!paths) {
                                     Prompter::instance().error(paths.failure().text);
                                     return;
                                 }
                                 m_frame.openReport(paths->written);
                             });
}

void TPageMessarchiv::maBtnOrdnerClick()
{
    if (folderRunning()) {
        return;
    }
    const QString folder =
        Prompter::instance().chooseFolder(QStringLiteral("Ordner aufnehmen"), AppPaths::folder(AppPaths::kMeasData));
    if (folder.isEmpty()) {
        return;
    }
    // The folder run connects on its own: the archive is looked at first,
    // so that a password is known and an archive that cannot take the files
    // says so before anything is read.
    runAction<bool>(
        QStringLiteral("Verbindung zum Messarchiv ..."),
        [](ArchiveConnection &c, const ArchiveCall &) -> Outcome<bool> {
            const Outcome<MeasArchive *> archive = c.archive();
            if (!archive) {
                return archive.failure();
            }
            // A read-only archive is refused here, before the folder run reads any file.
            if ((*archive)->readOnly()) {
                return ArchiveSql::failure(ArchiveSql::Problem::ReadOnly, c.location());
            }
            return true;
        },
        [this, folder](const Outcome<bool> &open) {
            if (!open) {
                Prompter::instance().error(open.failure().text, QStringLiteral("Messarchiv"));
                return;
            }
            // The run only starts when the archive opened and can be written.
            startFolderRun({folder}, false);
        });
}

void TPageMessarchiv::maBtnNeuAufbauClick()
{
    if (folderRunning()) {
        return;
    }
    // The worker's connection to the damaged file goes first.
    m_service.reconnect();
    // A rebuild reads the whole measurement-data folder.
    startFolderRun({AppPaths::folder(AppPaths::kMeasData)}, true);
}

void TPageMessarchiv::maBtnAbbrechenClick()
{
    // A folder run is cancelled first when `m_runs` accepts the cancel and returns a text.
    // Otherwise the button gives up any waiting search or action.
    if (m_run) {
        if (const std::optional<QString> said = m_runs.cancel()) {
            m_run->cancel();
            ui.maLabelProgress->setText(*said);
            return;
        }
    }
    if (waiting()) {
        m_service.cancel(m_search);
        m_service.cancel(m_action);
        // Both are cleared before `callEnded`, so `waiting()` is false and the busy display goes.
        m_search.reset();
        m_action.reset();
        callEnded();
        ui.maLabelStatus->setText(QStringLiteral("Abgebrochen"));
    }
}

bool TPageMessarchiv::folderRunning() const
{
    return m_runs.running();
}

void TPageMessarchiv::setRunning(bool running)
{
    for (QLineEdit *edit : ui.searchFields()) {
        edit->setEnabled(!running);
    }
    for (QPushButton *b : ui.resultButtons()) {
        b->setEnabled(!running);
    }
    // Adding and rebuilding stay off while a run works; `maBtnOrdnerClick` and
    // `maBtnNeuAufbauClick` also check `folderRunning`.
    ui.maBtnOrdner->setEnabled(!running);
    ui.maBtnNeuAufbau->setEnabled(!running);
    ui.maBtnAbbrechen->setVisible(running);
    ui.maProgress->setVisible(running);
}

void TPageMessarchiv::startFolderRun(const QStringList &folders, bool rebuild)
{
    // The folder run takes over the bar: the busy delay stops and the range goes back to 0..100,
    // so it shows a value.
    m_busyDelay->stop();
    m_busyShown = false;
    ui.maProgress->setRange(0, 100);
    m_run = std::make_unique<ArchiveFolderRun>(m_service.location(), folders,
                                               rebuild ? ArchiveFolderRun::Work::Rebuild : ArchiveFolderRun::Work::Add,
                                               AppPaths::standardPlanFolder());
    // The guard skips signals that arrive after `m_run` is gone. The maximum is at least 1: with a
    // total of 0 the range would be 0..0, the moving bar, but here it becomes 0..1 with value 0.
    connect(m_run.get(), &ArchiveFolderRun::progress, this, [this](qint64 done, qint64 total) {
        if (!m_run) {
            return;
        }
        ui.maProgress->setMaximum(int(std::max<qint64>(total, 1)));
        ui.maProgress->setValue(int(done));
        if (const std::optional<QString> said = m_runs.progress(done, total)) {
            ui.maLabelProgress->setText(*said);
        }
        emit folderProgress(done, total);
    });
    connect(m_run.get(), &ArchiveFolderRun::finished, this, &TPageMessarchiv::folderRunFinished);
    ui.maProgress->setValue(0);
    ui.maLabelProgress->setText(m_runs.start(rebuild));
    setRunning(true);
    // The signals are connected before the run starts.
    m_run->start();
}

void TPageMessarchiv::folderRunFinished()
{
    // Waits for the run to end before its result and aside path are read.
    m_run->wait();
    const ArchivePageRuns::End end = m_runs.finish(*m_run->result(), m_run->asidePath());
    setRunning(false);
    ui.maLabelProgress->setText(end.progress);
    if (end.failed) {
        Prompter::instance().error(end.report, QStringLiteral("Messarchiv"));
    } else {
        Prompter::instance().message(end.report, QStringLiteral("Messarchiv"), Prompter::Ok,
                                     end.warning ? Prompter::Icon::Warning : Prompter::Icon::Information);
    }
    emit folderFinished();
    // The list is looked up again after the report, since searches were refused while the run
    // worked.
    search();
}
