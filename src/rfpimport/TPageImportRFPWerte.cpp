#include "rfpimport/TPageImportRFPWerte.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "download/core/StoreFileName.h"
#include "points/core/Unit_Messpunktverwaltung.h"
#include "rfpimport/core/RFPFileNames.h"
#include "ui/AlignGrid.h"
#include "ui/BusyScope.h"
#include "ui/CheckListBox.h"
#include "ui/FrameRegistry.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

[[maybe_unused]] const bool registered = FrameRegistry::addPage(
    QStringLiteral("tbImportRFPWerte"), [](Frame &frame) { return new TPageImportRFPWerte(frame); });

const char *const kNameItems[] = {
    "Messpunktnamen", "Datum", "Bearbeiter (Nachname)", "Strasse", "Hausnummer", "Etagennummer", "Postleitzahl", "Ortschaft",
};

const QString kNothingLoaded = QStringLiteral("DateiName");

QVector<QStringList> rowsOf(const TextGrid &grid)
{
    QVector<QStringList> rows;
    rows.reserve(grid.rowCount());
    for (int r = 0; r < grid.rowCount(); ++r) {
        rows << grid.rowCells(r);
    }
    return rows;
}

QVector<int> checkedItems(const CheckListBox *list)
{
    QVector<int> items;
    const QVector<bool> marks = list->checkMarks();
    for (int i = 0; i < marks.size(); ++i) {
        if (marks[i]) {
            items << i;
        }
    }
    return items;
}

QPushButton *button(const QString &name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setToolTip(hint);
    return b;
}

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

TPageImportRFPWerte::TPageImportRFPWerte(Frame &frame, QWidget *parent)
    : PageBase(QStringLiteral("tbImportRFPWerte"), QStringLiteral("RFP - berechnete Werte Importieren"), parent),
      m_frame(frame)
{
    m_grid = new TStringAlignGrid(2, 6, this);
    m_sortGrid = new TextGrid(TMV::FieldCount, 1, this);
    m_gridKE = new TextGrid(TKE::PlanColumns, 1, this);

    // Workbook and table.
    RxSpeedButton6 = button(QStringLiteral("RxSpeedButton6"), QStringLiteral("RFP - Excel - Datei öffnen"),
                            QStringLiteral("Ein exportiertes RFP - Excel - File öffnen"), this);
    rfpmwDateiName = label(QStringLiteral("rfpmwDateiName"), kNothingLoaded, this);
    imprfpListTab = new QComboBox(this);
    imprfpListTab->setObjectName(QStringLiteral("imprfpListTab"));
    imprfpListTab->setMinimumWidth(180);
    imprfpAliGrid = new AlignGrid(m_grid, this);
    imprfpAliGrid->setObjectName(QStringLiteral("imprfpAliGrid"));
    imprfpAliGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Point list and plan matching.
    imprfpOpenMesspunkt = button(QStringLiteral("imprfpOpenMesspunkt"), QStringLiteral("Öffnen"),
                                 QStringLiteral("Messpunktverwaltungsdatei öffnen"), this);
    imprfpLabelMesspunkt = label(QStringLiteral("imprfpLabelMesspunkt"), kNothingLoaded, this);
    imprfpOpenKanal = button(QStringLiteral("imprfpOpenKanal"), QStringLiteral("Öffnen"),
                             QStringLiteral("Kanaleinteilung öffnen"), this);
    imprfpLabelKanal = label(QStringLiteral("imprfpLabelKanal"), kNothingLoaded, this);
    imprfpRGmesspunkt = new QCheckBox(QStringLiteral("RFP - Messpunkte mit einer Messpunktverwaltungsdatei abgleichen"), this);
    imprfpRGmesspunkt->setObjectName(QStringLiteral("imprfpRGmesspunkt"));
    imprfpRGkanal = new QCheckBox(QStringLiteral("RFP - Kanäle mit einer Kanaleinteilung abgleichen"), this);
    imprfpRGkanal->setObjectName(QStringLiteral("imprfpRGkanal"));
    auto *sortGrid = new StringGrid(m_sortGrid, this);
    sortGrid->setObjectName(QStringLiteral("imprfpSortGrid"));
    sortGrid->hide();
    auto *gridKE = new StringGrid(m_gridKE, this);
    gridKE->setObjectName(QStringLiteral("imprfpGridKE"));
    gridKE->hide();

    // Choices.
    imprfpListMP = new CheckListBox(this);
    imprfpListMP->setObjectName(QStringLiteral("imprfpListMP"));
    imprfpCBallMP = new QCheckBox(QStringLiteral("Alle wählen"), this);
    imprfpCBallMP->setObjectName(QStringLiteral("imprfpCBallMP"));
    imprfpPopMP = new QMenu(this);
    imprfpPopMP->setObjectName(QStringLiteral("imprfpPopMP"));
    imprfpListFreq = new CheckListBox(this);
    imprfpListFreq->setObjectName(QStringLiteral("imprfpListFreq"));
    imprfpCBallFreq = new QCheckBox(QStringLiteral("Alle wählen"), this);
    imprfpCBallFreq->setObjectName(QStringLiteral("imprfpCBallFreq"));
    imprfpPopFreq = new QMenu(this);
    imprfpPopFreq->setObjectName(QStringLiteral("imprfpPopFreq"));
    imprfpCBdateiName = new CheckListBox(this);
    imprfpCBdateiName->setObjectName(QStringLiteral("imprfpCBdateiName"));
    QStringList items;
    for (const char *item : kNameItems) {
        items << QString::fromUtf8(item);
    }
    imprfpCBdateiName->setItems(items);
    imprfpProgress = new QProgressBar(this);
    imprfpProgress->setObjectName(QStringLiteral("imprfpProgress"));
    imprfpProgress->setValue(0);
    VrShadowButton1 = button(QStringLiteral("VrShadowButton1"), QStringLiteral("Import"),
                             QStringLiteral("Die gewählten Werte als Messdateien speichern"), this);

    // Layout: workbook row, grid, then matching and the three choice lists.
    auto *top = new QHBoxLayout;
    top->addWidget(RxSpeedButton6);
    top->addWidget(rfpmwDateiName, 1);
    top->addWidget(new QLabel(QStringLiteral("Tabelle wählen"), this));
    top->addWidget(imprfpListTab);
    body()->addLayout(top);
    body()->addWidget(imprfpAliGrid, 3);

    auto *match = new QGroupBox(this);
    auto *matchLayout = new QGridLayout(match);
    matchLayout->addWidget(imprfpRGmesspunkt, 0, 0, 1, 3);
    matchLayout->addWidget(imprfpOpenMesspunkt, 1, 0);
    matchLayout->addWidget(imprfpLabelMesspunkt, 1, 1, 1, 2);
    matchLayout->addWidget(imprfpRGkanal, 2, 0, 1, 3);
    matchLayout->addWidget(imprfpOpenKanal, 3, 0);
    matchLayout->addWidget(imprfpLabelKanal, 3, 1, 1, 2);
    matchLayout->addWidget(sortGrid, 4, 0);
    matchLayout->addWidget(gridKE, 4, 1);
    matchLayout->setRowStretch(5, 1);

    auto *names = new QWidget(this);
    auto *namesLayout = new QVBoxLayout(names);
    namesLayout->setContentsMargins(0, 0, 0, 0);
    namesLayout->addWidget(new QLabel(QStringLiteral("Dateinamen vergeben nach"), names));
    namesLayout->addWidget(imprfpCBdateiName);
    namesLayout->addWidget(imprfpProgress);
    namesLayout->addWidget(VrShadowButton1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(match, 2);
    bottom->addWidget(checkListColumn(QStringLiteral("Messpunkte wählen"), imprfpListMP, imprfpCBallMP, imprfpPopMP), 1);
    bottom->addWidget(checkListColumn(QStringLiteral("Frequenzen wählen\n(in MHz)"), imprfpListFreq, imprfpCBallFreq, imprfpPopFreq), 1);
    bottom->addWidget(names, 1);
    body()->addLayout(bottom, 2);

    connect(RxSpeedButton6, &QPushButton::clicked, this, &TPageImportRFPWerte::RxSpeedButton6Click);
    connect(imprfpListTab, &QComboBox::activated, this, [this] { imprfpListTabChange(); });
    connect(imprfpOpenMesspunkt, &QPushButton::clicked, this, &TPageImportRFPWerte::imprfpOpenMesspunktClick);
    connect(imprfpOpenKanal, &QPushButton::clicked, this, &TPageImportRFPWerte::imprfpOpenKanalClick);
    connect(VrShadowButton1, &QPushButton::clicked, this, &TPageImportRFPWerte::VrShadowButton1Click);
}

QWidget *TPageImportRFPWerte::checkListColumn(const QString &text, CheckListBox *list, QCheckBox *all, QMenu *popup)
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(text, column));
    layout->addWidget(list, 1);
    layout->addWidget(all);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QAction *tick = popup->addAction(QStringLiteral("Markierte Kanäle  Auswählen"));
    QAction *untick = popup->addAction(QStringLiteral("Markierte Kanäle NICHT auswählen"));
    connect(tick, &QAction::triggered, list, [list] { list->setHighlightedChecked(true); });
    connect(untick, &QAction::triggered, list, [list] { list->setHighlightedChecked(false); });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, popup,
            [list, popup](const QPoint &at) { popup->popup(list->viewport()->mapToGlobal(at)); });
    connect(all, &QCheckBox::toggled, list, [list](bool on) { list->setAllChecked(on); });
    return column;
}

void TPageImportRFPWerte::frameCreated()
{
    TIRFP::InitImportGrid(*m_grid);
}

void TPageImportRFPWerte::runLocked(const std::function<void()> &work)
{
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Unlock
    {
        TPageImportRFPWerte *page;
        ~Unlock()
        {
            QApplication::restoreOverrideCursor();
            page->setEnabled(true);
        }
    } unlock{this};
    work();
}

void TPageImportRFPWerte::runReading(const std::function<void()> &work)
{
    setEnabled(false);
    struct Unlock
    {
        TPageImportRFPWerte *page;
        ~Unlock() { page->setEnabled(true); }
    } unlock{this};
    BusyScope busy(this);
    work();
}

void TPageImportRFPWerte::showTables()
{
    const QSignalBlocker block(imprfpListTab);
    imprfpListTab->clear();
    imprfpListTab->addItems(m_tables.names);
    imprfpListTab->setCurrentIndex(m_tables.current);
}

void TPageImportRFPWerte::takeReading(const TStringAlignGrid &read)
{
    m_grid->assign(read);
    fillLists();
}

void TPageImportRFPWerte::fillLists()
{
    QStringList points;
    for (int row = TIRFP::kTitleRows; row < m_grid->rowCount(); ++row) {
        points << m_grid->cell(1, row);
    }
    QStringList frequencies;
    for (int col = TIRFP::kFirstValueCol; col < m_grid->colCount(); ++col) {
        frequencies << m_grid->cell(col, 1);
    }
    const QSignalBlocker blockMP(imprfpCBallMP);
    const QSignalBlocker blockFreq(imprfpCBallFreq);
    imprfpListMP->setItems(points);
    imprfpListFreq->setItems(frequencies);
    imprfpCBallMP->setChecked(false);
    imprfpCBallFreq->setChecked(false);
}

// Every reading fills a grid of its own; the page's grid, lists and ticks
// change only with a reading that succeeded, so that a reading that failed
// half-way (the office gone) never leaves half a table next to the lists of
// another one.
void TPageImportRFPWerte::RxSpeedButton6Click()
{
    // The file dialog first, with the window free; then the office.
    const QString path = TIRFP::ChooseWorkbook(m_frame.openDialog(), AppPaths::folder(AppPaths::kMeasData));
    if (path.isEmpty()) {
        return;
    }
    runReading([this, &path] {
        TStringAlignGrid read;
        TIRFP::TableList tables;
        const Status ok = TIRFP::readWorkbook(path, read, tables);
        // A workbook whose first sheet holds no table still lists its sheets,
        // so that another one can be chosen; the table shown stays.
        if (ok || !tables.names.isEmpty()) {
            m_tables = tables;
            showTables();
        }
        if (ok) {
            rfpmwDateiName->setText(AppPaths::fileNamePart(path));
            takeReading(read);
        } else {
            TIRFP::ShowReadFailure(ok.failure());
        }
    });
}

void TPageImportRFPWerte::imprfpListTabChange()
{
    if (imprfpListTab->count() == 0) {
        Prompter::instance().showMessage(
            QStringLiteral("Fehler: Sie müssen vorher ein exportiertes RFP - Excel File öffnen!!"));
        return;
    }
    const int chosen = imprfpListTab->currentIndex();
    runReading([this, chosen] {
        TStringAlignGrid read;
        TIRFP::TableList tables = m_tables;
        tables.current = chosen;
        const Status ok = TIRFP::ReadTable(read, tables);
        if (ok) {
            m_tables.current = chosen;
            takeReading(read);
        } else if (ok.failure().kind == Failure::Kind::Malformed) {
            // A sheet without a table: chosen, but the table shown stays.
            m_tables.current = chosen;
        } else {
            // The workbook is gone or the office failed: the page is as it
            // was, the choice too.
            const QSignalBlocker block(imprfpListTab);
            imprfpListTab->setCurrentIndex(m_tables.current);
        }
    });
}

void TPageImportRFPWerte::imprfpOpenMesspunktClick()
{
    QString text = imprfpLabelMesspunkt->text();
    if (TMV::OpenList(m_frame.openDialog(), AppPaths::programFolder(), text, *m_sortGrid)) {
        imprfpLabelMesspunkt->setText(text);
        m_pointListLoaded = true;
    }
}

void TPageImportRFPWerte::imprfpOpenKanalClick()
{
    QString path;
    if (TKE::OpenChannelPlan(m_frame.openDialog(), AppPaths::programFolder(), false, path, m_frame.settings(), *m_gridKE)) {
        imprfpLabelKanal->setText(AppPaths::fileNamePart(path));
        m_planLoaded = true;
    }
}

RFPImportSnapshot TPageImportRFPWerte::takeSnapshot() const
{
    RFPImportSnapshot s;
    s.grid = rowsOf(m_grid->text());
    s.gridCols = m_grid->colCount();
    s.tableOpen = imprfpListTab->count() > 0;
    s.points = checkedItems(imprfpListMP);
    s.frequencies = checkedItems(imprfpListFreq);
    s.matchPoints = imprfpRGmesspunkt->isChecked();
    s.matchChannels = imprfpRGkanal->isChecked();
    s.pointListLoaded = m_pointListLoaded;
    s.planLoaded = m_planLoaded;
    s.pointList = rowsOf(*m_sortGrid);
    s.plan = rowsOf(*m_gridKE);
    s.planLabel = imprfpLabelKanal->text();
    const QVector<bool> marks = imprfpCBdateiName->checkMarks();
    for (int i = 0; i < int(s.nameItems.size()) && i < marks.size(); ++i) {
        s.nameItems[size_t(i)] = marks[i];
    }
    s.today = QDate::currentDate();
    return s;
}

void TPageImportRFPWerte::VrShadowButton1Click()
{
    runLocked([this] {
        imprfpProgress->setValue(0);
        RFPImportHooks hooks = RFPFileNames::hooks();
        hooks.askOverwrite = [](const QString &path) { return StoreFileName::AskOverwrite(path); };
        hooks.chooseFolder = [] {
            const QString proposed = AppPaths::folder(AppPaths::kRfpImport);
            return Prompter::instance().chooseTargetFolder(QStringLiteral("Ordner für die importierten Messdateien"),
                                                         proposed);
        };
        hooks.progress = [this](int done, int total) {
            imprfpProgress->setMaximum(std::max(total, 1));
            imprfpProgress->setValue(done);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        const Outcome<RFPValueImport::Result> imported = RFPValueImport::importValues(takeSnapshot(), hooks);
        if (!imported) {
            // A cancelled folder choice says nothing.
            if (imported.failure().kind != Failure::Kind::Cancelled) {
                Prompter::instance().showFailure(imported.failure());
            }
        } else if (const QString report = RFPValueImport::EndReport(*imported); !report.isEmpty()) {
            // One report at the end.
            Prompter::instance().showMessage(report);
        }
    });
}
