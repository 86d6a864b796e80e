/*
 * Implements the channel plan page: it registers a factory under "tbFreqEinteilung" during static
 * initialisation, builds the plan TextGrid and its table, and routes buttons, menu and grid
 * signals to the plan readers, writers and row operations. The last cell stored by PieSGSelectCell
 * is what a double click uses to open the shared edit dialog on that row.
 */
#include "channels/TPageFreqEinteilung.h"

#include "channels/ChannelColours.h"
#include "channels/ChannelPlanDialogs.h"
#include "channels/EditKanaele_Unit.h"
#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "common/TextGrid.h"
#include "ui/MainWindowServices.h"
#include "ui/MainWindowRegistry.h"
#include "ui/StringGrid.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {
// Runs during static initialisation; the flag only gives the call a place to run.
[[maybe_unused]] const bool registered = MainWindowRegistry::addPage(
    QStringLiteral("tbFreqEinteilung"), [](MainWindowServices &frame) { return new TPageFreqEinteilung(frame); });
} // namespace

TPageFreqEinteilung::TPageFreqEinteilung(MainWindowServices &frame, QWidget *parent)
    : PageBase(QStringLiteral("tbFreqEinteilung"), QStringLiteral("Kanal - Einteilung"), parent),
      m_services(frame)
{
    // The edit dialog lives for the whole run, owned by the main window.
    m_editDialog = new TFormEditK(frame.window());

    // The plan starts with two rows; this page never edits row 0, inserts above it or deletes it.
    m_plan = new TextGrid(TKE::PlanColumns, 2, this);
    setupUi(this, body(), m_plan);
    // Every cell is drawn by ChannelColours, reading the same plan the table shows.
    PieSG->setCellPainter([this](QPainter *p, const QRect &r, int col, int row) {
        return ChannelColours::DrawChannelCell(col, row, *m_plan, p, r, PieSG->font());
    });
    connectUi();
}

void TPageFreqEinteilung::connectUi()
{
    connect(RxSpeedButton7, &QPushButton::clicked, this, &TPageFreqEinteilung::RxSpeedButton7Click);
    connect(feBtnSaveFreq, &QPushButton::clicked, this, &TPageFreqEinteilung::feBtnSaveFreqClick);
    connect(PieSG, &StringGrid::cellSelected, this, &TPageFreqEinteilung::PieSGSelectCell);
    connect(PieSG, &StringGrid::cellDoubleClicked, this, [this] { PieSGDblClick(); });
    connect(PieSG, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { fePopUp_KE->popup(PieSG->viewport()->mapToGlobal(pos)); });
    connect(NeuerZeileEinfgen1, &QAction::triggered, this, &TPageFreqEinteilung::NeuerZeileEinfgen1Click);
    connect(MarkierteZeilenlschen1, &QAction::triggered, this, &TPageFreqEinteilung::MarkierteZeilenlschen1Click);
}

void TPageFreqEinteilung::loadDefaultPlan()
{
    QString name;
    QString path;
    ChannelPlanDialogs::LoadDefaultChannelPlan(m_services.settings(), AppPaths::programFolder(), &name, &path, *m_plan);
    // The label keeps its previous text when no path came back.
    if (!path.isEmpty()) {
        feDateiName->setText(path);
    }
}

void TPageFreqEinteilung::RxSpeedButton7Click()
{
    // The current label goes in and is shown again only when a plan was loaded; true asks for the
    // chosen file to be remembered in the settings.
    QString label = feDateiName->text();
    if (ChannelPlanDialogs::OpenChannelPlan(m_services.openDialog(), AppPaths::programFolder(), true, label,
                             m_services.settings(), *m_plan)) {
        feDateiName->setText(label);
    }
}

void TPageFreqEinteilung::feBtnSaveFreqClick()
{
    QString label = feDateiName->text();
    if (ChannelPlanDialogs::SaveChannelPlan(m_services.saveDialog(), AppPaths::programFolder(), label,
                             m_services.settings(), *m_plan)) {
        feDateiName->setText(label);
    }
}

void TPageFreqEinteilung::PieSGSelectCell(int col, int row)
{
    m_selCol = col;
    m_selRow = row;
}

void TPageFreqEinteilung::PieSGDblClick()
{
    // Column 0, row 0 and rows past the plan are refused; before any selection both stay 0, so
    // such a double click is refused too.
    if (m_selRow <= 0 || m_selCol <= 0 || m_selRow >= m_plan->rowCount()) {
        Prompter::instance().showMessage(
            QStringLiteral("Bitte in die Tabelle auf einen Kanal drücken, nicht an die Seiten!"));
        return;
    }
    if (m_editDialog) {
        m_editDialog->showForRow(m_plan, m_selRow);
    }
}

void TPageFreqEinteilung::NeuerZeileEinfgen1Click()
{
    // The new row goes at the top of the selection, never above row 1.
    TKE::InsertPlanRow(std::max(1, m_plan->selection().top), *m_plan);
}

void TPageFreqEinteilung::MarkierteZeilenlschen1Click()
{
    const TextGrid::Selection sel = m_plan->selection();
    // Deletion starts at row 1 at the earliest, so row 0 is never removed here.
    ChannelPlanDialogs::DeletePlanRows(std::max(1, sel.top), sel.bottom, *m_plan);
}
