#include "archive/TPageMessarchiv.h"

#include "archive/ArchiveService.h"
#include "archive/TFormVerlauf.h"
#include "archive/core/ArchiveFolderRun.h"
#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "evaluation/Unit_MoreGraph.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "report/TFormAbnahmebericht.h"
#include "ui/MainWindowServices.h"
#include "ui/MainWindowRegistry.h"
#include "ui/NamedWidgets.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

[[maybe_unused]] const bool registered = MainWindowRegistry::addPage(
    QLatin1String(TPageMessarchiv::kPageName), [](MainWindowServices &frame) { return new TPageMessarchiv(frame); });

// A cell that sorts by its key, not by its text (dates, numbers).
class SortItem : public QTableWidgetItem
{
public:
    SortItem(const QString &text, const QVariant &key) : QTableWidgetItem(text) { setData(Qt::UserRole + 1, key); }
    bool operator<(const QTableWidgetItem &other) const override
    {
        const QVariant a = data(Qt::UserRole + 1), b = other.data(Qt::UserRole + 1);
        if (a.typeId() == QMetaType::QString) {
            return a.toString().localeAwareCompare(b.toString()) < 0;
        }
        return a.toLongLong() < b.toLongLong();
    }
};

constexpr int kShaRole = Qt::UserRole;
constexpr int kPointKeyRole = Qt::UserRole + 2;

} // namespace

QVector<QLineEdit *> MessarchivUi::searchFields() const
{
    return {maSuchePunkt, maSucheStrasse, maSucheOrt, maSucheBearbeiter, maSucheVon, maSucheBis, maSucheKanal};
}

QVector<QPushButton *> MessarchivUi::resultButtons() const
{
    return {maBtnGraph, maBtnTabelle, maBtnVergleich, maBtnVerlauf, maBtnExport, maBtnBericht};
}

void MessarchivUi::setupUi(PageBase *page)
{
    auto *search = new QGridLayout;
    const struct
    {
        QLineEdit **edit;
        const char *name;
        const char *label;
        int row, col;
    } fields[] = {
        {&maSuchePunkt, "maSuchePunkt", "Messpunkt:", 0, 0},
        {&maSucheStrasse, "maSucheStrasse", "Straße:", 0, 2},
        {&maSucheOrt, "maSucheOrt", "Ort:", 0, 4},
        {&maSucheBearbeiter, "maSucheBearbeiter", "Bearbeiter:", 1, 0},
        {&maSucheVon, "maSucheVon", "Datum von:", 1, 2},
        {&maSucheBis, "maSucheBis", "bis:", 1, 4},
        {&maSucheKanal, "maSucheKanal", "Kanal:", 2, 0},
    };
    for (const auto &f : fields) {
        *f.edit = named<QLineEdit>(f.name, page);
        auto *label = new QLabel(QString::fromUtf8(f.label), page);
        label->setBuddy(*f.edit);
        search->addWidget(label, f.row, f.col);
        search->addWidget(*f.edit, f.row, f.col + 1);
    }
    maSucheVon->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    maSucheBis->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    maLabelStatus = named<QLabel>("maLabelStatus", page);
    QFont bold = maLabelStatus->font();
    bold.setBold(true);
    maLabelStatus->setFont(bold);
    search->addWidget(maLabelStatus, 2, 2, 1, 4);
    page->body()->addLayout(search);

    maLabelFehler = named<QLabel>("maLabelFehler", page);
    maLabelFehler->setWordWrap(true);
    maLabelFehler->setStyleSheet(QStringLiteral("color: #a00000;"));
    maLabelFehler->hide();
    auto *trouble = new QHBoxLayout;
    trouble->addWidget(maLabelFehler, 1);
    maBtnVerbinden = named<QPushButton>("maBtnVerbinden", QStringLiteral("Erneut verbinden"), page);
    maBtnVerbinden->hide();
    maBtnNeuAufbau = named<QPushButton>("maBtnNeuAufbau", QStringLiteral("Archiv neu aufbauen"), page);
    maBtnNeuAufbau->hide();
    trouble->addWidget(maBtnVerbinden);
    trouble->addWidget(maBtnNeuAufbau);
    page->body()->addLayout(trouble);

    maListe = named<QTableWidget>("maListe", page);
    maListe->setColumnCount(ArchiveBrowser::Columns);
    maListe->setHorizontalHeaderLabels(ArchiveBrowser::columnTitles());
    maListe->setSelectionBehavior(QAbstractItemView::SelectRows);
    maListe->setSelectionMode(QAbstractItemView::ExtendedSelection);
    maListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    maListe->verticalHeader()->setVisible(false);
    maListe->horizontalHeader()->setSectionResizeMode(ArchiveBrowser::ColAddress, QHeaderView::Stretch);
    maListe->setSortingEnabled(true);
    page->body()->addWidget(maListe, 1);

    auto *buttons = new QHBoxLayout;
    const struct
    {
        QPushButton **button;
        const char *name;
        const char *text;
    } made[] = {
        {&maBtnGraph, "maBtnGraph", "Graphisch anzeigen"},
        {&maBtnTabelle, "maBtnTabelle", "Als Tabelle anzeigen"},
        {&maBtnVergleich, "maBtnVergleich", "Zwei vergleichen"},
        {&maBtnVerlauf, "maBtnVerlauf", "Verlauf"},
        {&maBtnExport, "maBtnExport", "Exportieren ..."},
        {&maBtnBericht, "maBtnBericht", "Bericht erstellen ..."},
        {&maBtnOrdner, "maBtnOrdner", "Ordner aufnehmen ..."},
    };
    for (const auto &m : made) {
        *m.button = named<QPushButton>(m.name, QString::fromUtf8(m.text), page);
        buttons->addWidget(*m.button);
        if (m.button == &maBtnBericht) {
            buttons->addStretch(1);
        }
    }
    page->body()->addLayout(buttons);

    auto *progress = new QHBoxLayout;
    maProgress = named<QProgressBar>("maProgress", page);
    maProgress->setVisible(false);
    maLabelProgress = named<QLabel>("maLabelProgress", page);
    maBtnAbbrechen = named<QPushButton>("maBtnAbbrechen", QStringLiteral("Abbrechen"), page);
    maBtnAbbrechen->setVisible(false);
    maLabelAusstehend = named<QLabel>("maLabelAusstehend", page);
    progress->addWidget(maProgress, 1);
    progress->addWidget(maLabelProgress);
    progress->addWidget(maBtnAbbrechen);
    progress->addStretch();
    progress->addWidget(maLabelAusstehend);
    page->body()->addLayout(progress);
}

TPageMessarchiv::TPageMessarchiv(MainWindowServices &frame, QWidget *parent)
    : PageBase(QLatin1String(kPageName), QStringLiteral("Messarchiv"), parent),
      m_frame(frame),
      m_service(ArchiveService::of(frame)),
      m_browser(m_service.connection())
{
    ui.setupUi(this);
    m_typing = new QTimer(this);
    m_typing->setSingleShot(true);
    m_typing->setInterval(250);
    connect(m_typing, &QTimer::timeout, this, &TPageMessarchiv::search);
    for (QLineEdit *edit : ui.searchFields()) {
        connect(edit, &QLineEdit::textChanged, this, &TPageMessarchiv::searchChanged);
    }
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
    connect(ui.maListe, &QTableWidget::cellDoubleClicked, this, [this] { maBtnGraphClick(); });
    connect(&m_service, &ArchiveService::changed, this, [this] {
        if (isVisible()) {
            search();
        }
    });
}

TPageMessarchiv::~TPageMessarchiv() = default;

void TPageMessarchiv::pageShown()
{
    if (folderRunning()) {
        return;
    }
    // Files that waited for the archive go in first, then the list is
    // looked up anew.
    m_service.retryPending();
    search();
}

void TPageMessarchiv::frameClosing()
{
    if (m_run) {
        m_run->cancel();
        m_run->wait();
    }
}

void TPageMessarchiv::searchChanged()
{
    m_typing->start();
}

void TPageMessarchiv::search()
{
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
    // A date being typed is no error yet: the list waits for a whole one.
    if (const Outcome<ArchiveQuery> q = ArchiveBrowser::queryOf(f); !q) {
        ui.maLabelStatus->setText(q.failure().text);
        showPending();
        return;
    }
    const Outcome<QVector<ArchiveBrowser::Row>> rows = m_browser.search(f, m_service.passwordQuestion());
    showPending();
    if (!rows) {
        showFailure(rows.failure());
        return;
    }
    ui.maLabelFehler->hide();
    ui.maBtnVerbinden->hide();
    ui.maBtnNeuAufbau->hide();
    m_damageOffered = false;
    for (QPushButton *b : ui.resultButtons()) {
        b->setEnabled(true);
    }
    QTableWidget *list = ui.maListe;
    const int sortColumn = list->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder order = list->horizontalHeader()->sortIndicatorOrder();
    list->setSortingEnabled(false);
    list->clearContents();
    list->setRowCount(int(rows->size()));
    for (int r = 0; r < rows->size(); ++r) {
        const ArchiveBrowser::Row &row = (*rows)[r];
        for (int c = 0; c < ArchiveBrowser::Columns; ++c) {
            auto *item = new SortItem(row.texts.value(c), row.sortKeys.value(c));
            item->setData(kShaRole, row.sha256);
            item->setData(kPointKeyRole, row.pointKey);
            if (c == ArchiveBrowser::ColValues) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            list->setItem(r, c, item);
        }
    }
    list->setSortingEnabled(true);
    // The list keeps the order the user chose by clicking a column; newest
    // first until then.
    if (sortColumn >= 0 && sortColumn < ArchiveBrowser::Columns && list->property("userSorted").toBool()) {
        list->sortItems(sortColumn, order);
    } else {
        list->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    if (!list->property("sortWatched").toBool()) {
        list->setProperty("sortWatched", true);
        connect(list->horizontalHeader(), &QHeaderView::sectionClicked, list,
                [list] { list->setProperty("userSorted", true); });
    }
    list->resizeColumnToContents(ArchiveBrowser::ColPoint);
    list->resizeColumnToContents(ArchiveBrowser::ColDate);
    ui.maLabelStatus->setText(m_browser.countText());
}

void TPageMessarchiv::showFailure(const Failure &failure)
{
    const ArchiveLocation &where = m_service.connection().location();
    ui.maListe->setRowCount(0);
    for (QPushButton *b : ui.resultButtons()) {
        b->setEnabled(false);
    }
    ui.maLabelFehler->setText(failure.text);
    ui.maLabelFehler->show();
    if (ArchiveConnection::isDamage(where, failure)) {
        ui.maLabelStatus->setText(QStringLiteral("Archiv beschädigt"));
        ui.maBtnNeuAufbau->show();
        ui.maBtnVerbinden->hide();
        if (!m_damageOffered) {
            m_damageOffered = true;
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
    ui.maLabelStatus->setText(ArchiveService::unreachableText());
    ui.maBtnNeuAufbau->hide();
    ui.maBtnVerbinden->show();
}

void TPageMessarchiv::showPending()
{
    const qsizetype waiting = m_service.connection().pending().entries().size();
    ui.maLabelAusstehend->setText(
        waiting > 0 ? QStringLiteral("%1 Datei(en) warten auf die Aufnahme ins Messarchiv").arg(waiting) : QString());
}

void TPageMessarchiv::maBtnVerbindenClick()
{
    m_service.connection().close();
    m_service.connection().allowPasswordQuestion();
    pageShown();
}

QStringList TPageMessarchiv::chosen() const
{
    QList<int> rows;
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

void TPageMessarchiv::openChosen(bool graph)
{
    const QStringList shas = chosen();
    if (shas.size() != 1) {
        Prompter::instance().showMessage(ArchiveBrowser::chooseOneText());
        return;
    }
    const Outcome<QStringList> paths = m_browser.takeOut(shas);
    if (!paths) {
        Prompter::instance().error(paths.failure().text);
        return;
    }
    m_frame.openPreview(graph ? MainWindowServices::WindowKind::Graph : MainWindowServices::WindowKind::Table, paths->value(0),
                        QLatin1String(kPageName));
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
    if (shas.size() != 2) {
        Prompter::instance().showMessage(ArchiveBrowser::chooseTwoText());
        return;
    }
    const Outcome<QStringList> paths = m_browser.takeOut(shas);
    if (!paths) {
        Prompter::instance().error(paths.failure().text);
        return;
    }
    if (auto *window = qobject_cast<TFormMoreGraph *>(m_frame.openNewWindow(MainWindowServices::WindowKind::Comparison))) {
        window->compareFiles(*paths);
    }
}

void TPageMessarchiv::maBtnVerlaufClick()
{
    const QStringList shas = chosen();
    if (shas.size() != 1) {
        Prompter::instance().showMessage(ArchiveBrowser::chooseOneText());
        return;
    }
    const ArchiveEntry *e = m_browser.entry(shas.first());
    if (!e) {
        return;
    }
    // The channel searched for is shown first.
    const QString channel = ui.maSucheKanal->text().trimmed();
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
    const QString folder = Prompter::instance().chooseTargetFolder(
        QStringLiteral("Ordner für die exportierten Messwertdateien"), AppPaths::folder(AppPaths::kMeasData));
    if (folder.isEmpty()) {
        return;
    }
    const Outcome<ArchiveExport> done = m_browser.exportTo(shas, folder);
    if (!done) {
        Prompter::instance().error(done.failure().text);
        return;
    }
    Prompter::instance().showMessage(ArchiveBrowser::exportedText(*done, folder));
}

void TPageMessarchiv::maBtnBerichtClick()
{
    const QStringList shas = chosen();
    if (shas.isEmpty()) {
        Prompter::instance().showMessage(ArchiveBrowser::chooseSomeText());
        return;
    }
    const Outcome<QStringList> paths = m_browser.takeOut(shas);
    if (!paths) {
        Prompter::instance().error(paths.failure().text);
        return;
    }
    if (auto *report = qobject_cast<TFormAbnahmebericht *>(
            m_frame.openNewWindow(MainWindowServices::WindowKind::AcceptanceReport))) {
        report->takeFiles(*paths);
    }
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
    // The worker connects on its own: the password must be known first.
    const Outcome<MeasArchive *> open = m_service.connection().archive(m_service.passwordQuestion());
    if (!open) {
        showFailure(open.failure());
        return;
    }
    startFolderRun({folder}, false);
}

void TPageMessarchiv::maBtnNeuAufbauClick()
{
    if (folderRunning()) {
        return;
    }
    m_service.connection().close();
    startFolderRun({AppPaths::folder(AppPaths::kMeasData)}, true);
}

void TPageMessarchiv::maBtnAbbrechenClick()
{
    if (m_run && m_running) {
        m_run->cancel();
        m_cancelling = true;
        ui.maLabelProgress->setText(QStringLiteral("Wird abgebrochen ..."));
    }
}

bool TPageMessarchiv::folderRunning() const
{
    return m_running;
}

void TPageMessarchiv::setRunning(bool running)
{
    for (QLineEdit *edit : ui.searchFields()) {
        edit->setEnabled(!running);
    }
    for (QPushButton *b : ui.resultButtons()) {
        b->setEnabled(!running);
    }
    ui.maBtnOrdner->setEnabled(!running);
    ui.maBtnNeuAufbau->setEnabled(!running);
    ui.maBtnAbbrechen->setVisible(running);
    ui.maProgress->setVisible(running);
}

void TPageMessarchiv::startFolderRun(const QStringList &folders, bool rebuild)
{
    m_rebuilding = rebuild;
    m_run = std::make_unique<ArchiveFolderRun>(m_service.connection().location(), folders,
                                               rebuild ? ArchiveFolderRun::Work::Rebuild : ArchiveFolderRun::Work::Add,
                                               TGA::StandardPlanFolder());
    connect(m_run.get(), &ArchiveFolderRun::progress, this, [this](qint64 done, qint64 total) {
        if (!m_run) {
            return;
        }
        ui.maProgress->setMaximum(int(std::max<qint64>(total, 1)));
        ui.maProgress->setValue(int(done));
        if (!m_cancelling) {
            ui.maLabelProgress->setText(ArchiveFolderRun::progressText(done, total));
        }
        emit folderProgress(done, total);
    });
    connect(m_run.get(), &ArchiveFolderRun::finished, this, &TPageMessarchiv::folderRunFinished);
    ui.maProgress->setValue(0);
    ui.maLabelProgress->setText(rebuild ? QStringLiteral("Das Messarchiv wird neu aufgebaut ...")
                                        : QStringLiteral("Dateien werden gesucht ..."));
    m_running = true;
    m_cancelling = false;
    setRunning(true);
    m_run->start();
}

void TPageMessarchiv::folderRunFinished()
{
    m_run->wait();
    m_running = false;
    const Outcome<ArchiveFolderSummary> result = *m_run->result();
    setRunning(false);
    if (!result) {
        m_lastReport = result.failure().text;
        ui.maLabelProgress->setText(QString());
        Prompter::instance().error(m_lastReport, QStringLiteral("Messarchiv"));
    } else {
        m_lastReport = ArchiveFolderRun::summaryText(*result);
        if (m_rebuilding) {
            m_lastReport = QStringLiteral("Das Messarchiv wurde neu aufgebaut. Die beschädigte Datei liegt jetzt unter ")
                           + m_run->asidePath() + QStringLiteral(".\n\n") + m_lastReport;
        }
        ui.maLabelProgress->setText(result->cancelled ? QStringLiteral("Abgebrochen") : QStringLiteral("Fertig"));
        Prompter::instance().message(m_lastReport, QStringLiteral("Messarchiv"), Prompter::Ok,
                                     result->unreadable.isEmpty() ? Prompter::Icon::Information
                                                                  : Prompter::Icon::Warning);
    }
    emit folderFinished();
    search();
}
