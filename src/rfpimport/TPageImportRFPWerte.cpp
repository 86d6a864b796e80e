/*
 * The page that imports computed RFP values from a workbook into measurement files. A workbook
 * read fills a grid of its own, and only a successful read replaces the page's grid, table list
 * and choice lists. A table change reads the table again and, on failure, keeps or restores the
 * previous choice. Loading a point list or a channel plan fills a hidden grid and sets a flag.
 * Import gathers the page into a snapshot and runs RFPValueImport with hooks for questions, the
 * folder and progress. It then reports the outcome and emits the written files.
 */
#include "rfpimport/TPageImportRFPWerte.h"

#include "channels/ChannelPlanDialogs.h"
#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "download/StoreQuestions.h"
#include "download/core/StoreFileName.h"
#include "points/PointListDialogs.h"
#include "points/core/Unit_Messpunktverwaltung.h"
#include "rfpimport/WorkbookDialogs.h"
#include "rfpimport/core/RFPFileNames.h"
#include "ui/AlignGrid.h"
#include "ui/BusyScope.h"
#include "ui/CheckListBox.h"
#include "ui/MainWindowRegistry.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Registers the page's factory under its key during static initialisation.
[[maybe_unused]] const bool registered = MainWindowRegistry::addPage(
    QStringLiteral("tbImportRFPWerte"), [](MainWindowServices &frame) { return new TPageImportRFPWerte(frame); });

// Copies each grid row's cells, row by row.
QVector<QStringList> rowsOf(const TextGrid &grid)
{
    QVector<QStringList> rows;
    rows.reserve(grid.rowCount());
    for (int r = 0; r < grid.rowCount(); ++r) {
        rows << grid.rowCells(r);
    }
    return rows;
}

// Indexes of ticked entries; for example, marks true, false, true give 0 and 2.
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

} // namespace

TPageImportRFPWerte::TPageImportRFPWerte(MainWindowServices &frame, QWidget *parent)
    : PageBase(QStringLiteral("tbImportRFPWerte"), QStringLiteral("RFP - berechnete Werte Importieren"), parent),
      m_frame(frame)
{
    // The grids are owned by the page and made before setupUi, which hands them to the grid
    // widgets.
    m_grid = new TStringAlignGrid(2, 6, this);
    m_sortGrid = new TextGrid(TMV::FieldCount, 1, this);
    m_gridKE = new TextGrid(TKE::PlanColumns, 1, this);

    setupUi(this, body(), m_grid, m_sortGrid, m_gridKE);
    // connectUi has to follow setupUi, since the control pointers are null until then.
    connectUi();
}

void TPageImportRFPWerte::connectUi()
{
    connect(RxSpeedButton6, &QPushButton::clicked, this, &TPageImportRFPWerte::RxSpeedButton6Click);
    // activated fires only on a choice by the user, so the index changes made by showTables and
    // imprfpListTabChange do not start a new reading.
    connect(imprfpListTab, &QComboBox::activated, this, [this] { imprfpListTabChange(); });
    connect(imprfpOpenMesspunkt, &QPushButton::clicked, this, &TPageImportRFPWerte::imprfpOpenMesspunktClick);
    connect(imprfpOpenKanal, &QPushButton::clicked, this, &TPageImportRFPWerte::imprfpOpenKanalClick);
    connect(VrShadowButton1, &QPushButton::clicked, this, &TPageImportRFPWerte::VrShadowButton1Click);
}

void TPageImportRFPWerte::frameCreated()
{
    TIRFP::InitImportGrid(*m_grid);
}

void TPageImportRFPWerte::runLocked(const std::function<void()> &work)
{
    // The Unlock destructor restores the cursor and re-enables the page however work leaves,
    // including by an exception.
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
    // busy is declared after unlock, so it ends first and the page is re-enabled last.
    BusyScope busy(this);
    work();
}

void TPageImportRFPWerte::showTables()
{
    // Blocked so that refilling the box and setting its index emit nothing.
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
    // Point names come from column 1 below the title rows; frequencies come from row 1, starting
    // at the first value column.
    for (int row = TIRFP::kTitleRows; row < m_grid->rowCount(); ++row) {
        points << m_grid->cell(1, row);
    }
    QStringList frequencies;
    for (int col = TIRFP::kFirstValueCol; col < m_grid->colCount(); ++col) {
        frequencies << m_grid->cell(col, 1);
    }
    // Unticking the boxes with signals blocked only resets them and leaves the new lists as set.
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
    const QString path = WorkbookDialogs::ChooseWorkbook(m_frame.openDialog(), AppPaths::folder(AppPaths::kMeasData));
    // Without a chosen path the page stays exactly as it was.
    if (path.isEmpty()) {
        return;
    }
    // Capturing path by reference holds because runReading calls the work before returning.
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
            // On failure the previous grid and lists stay.
            WorkbookDialogs::ShowReadFailure(ok.failure());
        }
    });
}

void TPageImportRFPWerte::imprfpListTabChange()
{
    // An empty box means no workbook has been read yet.
    if (imprfpListTab->count() == 0) {
        Prompter::instance().showMessage(
            QStringLiteral("Fehler: Sie müssen vorher ein exportiertes RFP - Excel File öffnen!!"));
        return;
    }
    const int chosen = imprfpListTab->currentIndex();
    runReading([this, chosen] {
        TStringAlignGrid read;
        // The read works on a copy, so m_tables changes only according to the outcome below.
        TIRFP::TableList tables = m_tables;
        tables.current = chosen;
        const Status ok = WorkbookDialogs::ReadTable(read, tables);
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
    // OpenList receives the label's current text and updates it; the label and flag change only on
    // success.
    if (PointListDialogs::OpenList(m_frame.openDialog(), AppPaths::programFolder(), text, *m_sortGrid)) {
        imprfpLabelMesspunkt->setText(text);
        // The flag goes into the snapshot along with the hidden grid's rows.
        m_pointListLoaded = true;
    }
}

void TPageImportRFPWerte::imprfpOpenKanalClick()
{
    QString path;
    if (ChannelPlanDialogs::OpenChannelPlan(m_frame.openDialog(), AppPaths::programFolder(), false, path, m_frame.settings(), *m_gridKE)) {
        imprfpLabelKanal->setText(AppPaths::fileNamePart(path));
        m_planLoaded = true;
    }
}

RFPImportSnapshot TPageImportRFPWerte::takeSnapshot() const
{
    RFPImportSnapshot s;
    s.grid = rowsOf(m_grid->text());
    s.gridCols = m_grid->colCount();
    // A table counts as open once the workbook's sheets have been listed.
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
    // Copies as many marks as both sides hold; any further naming items keep their default.
    for (int i = 0; i < int(s.nameItems.size()) && i < marks.size(); ++i) {
        s.nameItems[size_t(i)] = marks[i];
    }
    s.today = QDate::currentDate();
    return s;
}

void TPageImportRFPWerte::VrShadowButton1Click()
{
    runLocked([this] {
        // The bar is reset before each run, so the previous import's progress does not show.
        imprfpProgress->setValue(0);
        RFPImportHooks hooks = RFPFileNames::hooks();
        hooks.askOverwrite = [](const QString &path) { return StoreQuestions::AskOverwrite(path); };
        hooks.chooseFolder = [] {
            const QString proposed = AppPaths::folder(AppPaths::kRfpImport);
            return Prompter::instance().chooseTargetFolder(QStringLiteral("Ordner für die importierten Messdateien"),
                                                         proposed);
        };
        hooks.progress = [this](int done, int total) {
            // The maximum is kept at least 1, since a range of 0 would turn the bar into a busy
            // indicator.
            imprfpProgress->setMaximum(std::max(total, 1));
            imprfpProgress->setValue(done);
            // Events are processed so the bar repaints, but user input is left out so nothing can
            // be clicked mid-import.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        const Outcome<RFPValueImport::Result> imported = RFPValueImport::importValues(takeSnapshot(), hooks);
        if (!imported) {
            // A cancelled folder choice says nothing.
            if (imported.failure().kind != Failure::Kind::Cancelled) {
                Prompter::instance().showFailure(imported.failure());
            }
            return;
        }
        if (const QString report = RFPValueImport::EndReport(*imported); !report.isEmpty()) {
            // One report at the end.
            Prompter::instance().showMessage(report);
        }
        // The written files go into the archive; it never undoes the import.
        emit m_frame.measFilesWritten(imported->written);
    });
}
