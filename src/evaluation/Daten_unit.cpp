/*
 * Implements the "Tabellarische Auswertung" window and registers a factory for it with
 * MainWindowRegistry under WindowKind::Table. DatenUi builds the controls, and each handler passes
 * its action to TableSession and shows the SessionUpdate that comes back through showUpdate. Every
 * action that reads or rewrites the table first ends any cell edit in the grid, so the grid's
 * texts are current. The printer is made at the first print and kept for the window's life.
 */
#include "evaluation/Daten_unit.h"

#include "common/Prompter.h"
#include "evaluation/EvalFormParts.h"
#include "evaluation/EvalSelectionPage.h"
#include "evaluation/core/TableSheet.h"
#include "protocols/DesignDialogs.h"
#include "ui/MainWindowServices.h"
#include "ui/MainWindowRegistry.h"
#include "ui/NamedWidgets.h"
#include "ui/RadioGroup.h"
#include "ui/StringGrid.h"
#include "ui/WindowPrinting.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Runs during static initialisation, so the factory is known before any window is asked for; the
// bool only carries the call.
[[maybe_unused]] const bool registered = MainWindowRegistry::addWindow(
    MainWindowServices::WindowKind::Table, [](MainWindowServices &frame) -> QWidget * { return new TFormDaten(frame); });

} // namespace

TFormDaten::TFormDaten(MainWindowServices &frame, QWidget *parent)
    : QWidget(parent), m_frame(frame), m_session(EvalFormParts::programFiles(frame.openDialog(), frame.settings()))
{
    setObjectName(QStringLiteral("FormDaten"));
    setWindowTitle(QStringLiteral("Tabellarische Auswertung"));
    setAttribute(Qt::WA_DeleteOnClose);
    XLSfile1.setObjectName(QStringLiteral("XLSfile1"));
    // Must come before connectControls, which connects to the pointers setupUi fills in.
    ui.setupUi(this, m_session);
    connectControls();

    // FormCreate.
    showUpdate(SessionUpdate::Page);
    resize(1000, 700);
    if (frame.previewFlag()) {
        ui.btnZurueckReload->show();
        LoadMeasFile(frame.previewPath());
    }
}

TFormDaten::~TFormDaten() = default;

void TFormDaten::connectControls()
{
    connect(ui.Dateioeffnen1, &QToolButton::clicked, this, &TFormDaten::Dateioeffnen1Click);
    connect(ui.Speichern1, &QToolButton::clicked, this, &TFormDaten::Speichern1Click);
    connect(ui.Drucken1, &QToolButton::clicked, this, &TFormDaten::Drucken1Click);
    connect(ui.btnZurueckReload, &QPushButton::clicked, this, &TFormDaten::btnZurueckReloadClick);
    connect(ui.sgaSeiteLVX->startButton(), &QPushButton::clicked, this, &TFormDaten::sgaStartGrapikClick);
    connect(ui.SortGrid, &StringGrid::cellSelected, this, &TFormDaten::SortGridSelectCell);
    connect(ui.rgMasseinheit1, &RadioGroup::changed, this,
            [this](int index) { showUpdate(m_session.rgMasseinheit1Change(index)); });
}

// Page takes precedence over Choice: when both are set, only showPage runs, which itself calls
// showLoad on the selection page. Units is handled independently, and messages are shown one by
// one after the controls are updated.
void TFormDaten::showUpdate(const SessionUpdate &update)
{
    using P = SessionUpdate;
    if (update.has(P::Page)) {
        EvalFormParts::showPage(ui.pages, m_session.page(), ui.sgaSeiteLVX, ui.FD_DateiName, m_session.fileName());
    } else if (update.has(P::Choice)) {
        ui.sgaSeiteLVX->showChoice();
    }
    if (update.has(P::Units)) {
        EvalFormParts::showUnits(ui.rgMasseinheit1, m_session.unitItems(), m_session.unitIndex());
    }
    for (const QString &message : update.messages) {
        Prompter::instance().showMessage(message);
    }
}

bool TFormDaten::LoadMeasFile(const QString &path)
{
    // What is being typed into a cell belongs to the grid before the header
    // block is written anew.
    ui.SortGrid->finishEditing();
    const SessionUpdate update = m_session.LoadMeasFile(path);
    showUpdate(update);
    // A stopped load reports Nothing, so false means nothing was changed.
    return update.parts != SessionUpdate::Nothing;
}

void TFormDaten::Dateioeffnen1Click()
{
    const QStringList chosen =
        EvalFormParts::chooseMeasFiles(m_frame.openDialog(), QStringLiteral("Messwert - Datei(.mwd)|*.mwd"));
    // Only the first chosen file is loaded; an empty choice (cancelled dialog) leaves the window
    // as it is.
    if (!chosen.isEmpty()) {
        ui.SortGrid->finishEditing();
        showUpdate(m_session.Dateioeffnen1Click(chosen.first()));
    }
}

void TFormDaten::sgaStartGrapikClick()
{
    ui.SortGrid->finishEditing();
    showUpdate(m_session.sgaStartGrapikClick());
}

void TFormDaten::Speichern1Click()
{
    // What is being typed into a cell belongs to the table.
    ui.SortGrid->finishEditing();
    DesignDialogs::SaveGridAsXls(m_frame.saveDialog(), m_session.table(), m_session.fileName(), XLSfile1);
}

void TFormDaten::Drucken1Click()
{
    // What is being typed into a cell belongs to the printout.
    ui.SortGrid->finishEditing();
    // Made once, so choices from earlier prints carry over to later ones.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    WindowPrinting::PrintTableGrid(*m_printer, *ui.SortGrid);
}

void TFormDaten::SortGridSelectCell(int col, int row)
{
    // Whether the cell may be edited is decided from its column and row alone.
    ui.SortGrid->setCellsEditable(TableSession::SortGridSelectCell(col, row));
}

void TFormDaten::btnZurueckReloadClick()
{
    m_frame.returnFromPreview(MainWindowServices::WindowKind::Table);
    ui.btnZurueckReload->hide();
}

QList<int> TFormDaten::columnWidths() const
{
    QList<int> out;
    // The count comes from the table, not the grid, so the list matches the table's columns.
    for (int c = 0; c < m_session.table().colCount(); ++c) {
        out << ui.SortGrid->columnWidth(c);
    }
    return out;
}

QList<int> TFormDaten::rowHeights() const
{
    QList<int> out;
    out.reserve(m_session.table().rowCount());
    for (int r = 0; r < m_session.table().rowCount(); ++r) {
        out << ui.SortGrid->rowHeight(r);
    }
    return out;
}
