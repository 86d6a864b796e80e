/*
 * The page for designing a measurement protocol. It edits a grid of fixed texts and "@"
 * placeholder variables, which are chosen from measurement point fields, channels of a loaded
 * channel plan and frequency kinds. The spin edits and the grid stay in step both ways: editing a
 * count resizes the grid, and any change of the grid's counts is shown back in the spin edits with
 * their signals blocked. Opening a design replaces the design shared through ProtocolDesignStore
 * and then tries to load the plan that design names. Every insert writes into the cell recorded by
 * the last cell-selection signal.
 */
#include "protocols/TPageCreateProtokoll.h"

#include "channels/ChannelPlanDialogs.h"
#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "protocols/DesignDialogs.h"
#include "protocols/ProtocolDesignStore.h"
#include "protocols/core/ProtocolDesignEdit.h"
#include "protocols/core/ProtocolVariables.h"
#include "ui/AlignGrid.h"
#include "ui/FontRecords.h"
#include "ui/MainWindowServices.h"
#include "ui/MainWindowRegistry.h"
#include "ui/RadioGroup.h"
#include "ui/SpinEdit.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {

// Registers the page under its key during static initialisation, so the main window can create it
// without including this header.
[[maybe_unused]] const bool registered = MainWindowRegistry::addPage(
    QStringLiteral("tbCreateProtokoll"), [](MainWindowServices &frame) { return new TPageCreateProtokoll(frame); });

using PV = ProtocolVariables;

} // namespace

// m_design refers to the frame's shared design, so a design opened here is also the one the
// protocol page fills.
TPageCreateProtokoll::TPageCreateProtokoll(MainWindowServices &frame, QWidget *parent)
    : PageBase(QStringLiteral("tbCreateProtokoll"), QStringLiteral("Design eines Messprotokolls erstellen"), parent),
      m_frame(frame), m_design(ProtocolDesignStore::of(frame))
{
    // At start: 10 × 5 cells, 50 × 15 pixels (a 5-pixel row would show nothing).
    m_grid = new TStringAlignGrid(ProtocolDesignEdit::kColumns, ProtocolDesignEdit::kRows, this);
    m_grid->setDefaultColWidth(ProtocolDesignEdit::kColWidth);
    m_grid->setDefaultRowHeight(ProtocolDesignEdit::kRowHeight);
    // Cells start with the page's own font in black until a cell font is chosen.
    m_grid->setGridFont(FontRecords::fromQFont(font(), Qt::black));
    // Only the plan's header row exists before a plan is loaded, so the channel list starts out
    // empty.
    m_plan = new TextGrid(TKE::PlanColumns, 1, this);
    setupUi(this, body(), m_grid, m_plan);
    // Every cell edit goes through editAllowed, which can reject the new text.
    AliGrid->setEditCheck([this](const QString &previous, const QString &now) { return editAllowed(previous, now); });

    showCounts();
    connectUi();
}

void TPageCreateProtokoll::connectUi()
{
    // textChanged fires both for arrow steps and for each typed digit. Arrow steps leave the line
    // edit unmodified and apply at once. Typed text sets the modified flag and is applied only on
    // editingFinished.
    auto applyCount = [](SpinEdit *spin, auto apply) {
        // Typed digits take effect when the edit is left or confirmed, so that
        // typing 15 does not cut the grid to 1 column on the way.
        connect(spin, &SpinEdit::textChanged, spin, [spin, apply] {
            if (!spin->lineEdit()->isModified()) {
                apply();
            }
        });
        connect(spin, &QAbstractSpinBox::editingFinished, spin, [spin, apply] {
            if (spin->lineEdit()->isModified()) {
                // The flag is cleared so that the following arrow steps apply at once again.
                spin->lineEdit()->setModified(false);
                apply();
            }
        });
    };
    applyCount(cpCountCol, [this] { cpCountColChange(); });
    applyCount(cpRowCount, [this] { cpRowCountChange(); });
    connect(cpClearAll, &QPushButton::clicked, this, &TPageCreateProtokoll::clearAll);
    connect(cpOpenDesign, &QPushButton::clicked, this, &TPageCreateProtokoll::openDesign);
    connect(cpSaveDesign, &QPushButton::clicked, this, &TPageCreateProtokoll::saveDesign);
    connect(cpTextFont, &QPushButton::clicked, this, &TPageCreateProtokoll::chooseCellFont);
    connect(cpNewRow, &QAction::triggered, this, &TPageCreateProtokoll::insertRow);
    connect(cpDeleteRows, &QAction::triggered, this, &TPageCreateProtokoll::deleteMarkedRows);
    connect(cpInsertPointVariable, &QPushButton::clicked, this, &TPageCreateProtokoll::insertPointVariable);
    connect(cpOpenPlan, &QPushButton::clicked, this, &TPageCreateProtokoll::openPlan);
    connect(cpInsertChannelVariable, &QPushButton::clicked, this, &TPageCreateProtokoll::insertChannelVariable);
    connect(cpInsertResultVariable, &QPushButton::clicked, this, &TPageCreateProtokoll::insertResultVariable);
    connect(AliGrid, &StringGrid::cellSelected, this, &TPageCreateProtokoll::AliGridSelectCell);
    connect(AliGrid, &StringGrid::cellDoubleClicked, this, [this] { AliGridDblClick(); });
    connect(AliGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { cpPopUp->popup(AliGrid->viewport()->mapToGlobal(pos)); });
    // The spin edits follow the grid wherever its counts change.
    connect(&m_grid->text(), &TextGrid::changed, this, &TPageCreateProtokoll::showCounts);
}

void TPageCreateProtokoll::frameCreated()
{
    // Preselects the first point field and the first frequency kind, so the inserts do not refuse
    // with the no-variable message right from the start.
    cpVarMPV->setCurrentRow(0);
    cpVarFreq->setItemIndex(0);
}

QString TPageCreateProtokoll::AtRefusedMessage()
{
    return QStringLiteral("@ - Zeichen als erstes Zeichen ist nicht erlaubt, da es als Kennzeichen für "
                          "Variablen genutzt wird");
}

QString TPageCreateProtokoll::NoVariableMessage()
{
    return QStringLiteral("Fehler: Bitte wählen Sie vorher eine Variable aus!!");
}

void TPageCreateProtokoll::showCounts()
{
    // The signal blocker stops setValue from calling the change handlers and resizing the grid a
    // second time. An empty spin edit (no value) is refilled even when its stored number already
    // matches.
    for (auto [spin, count] : {std::pair{cpCountCol, m_grid->colCount()}, std::pair{cpRowCount, m_grid->rowCount()}}) {
        if (spin->value() != count || !spin->hasValue()) {
            const QSignalBlocker block(spin);
            spin->setValue(count);
        }
    }
}

void TPageCreateProtokoll::cpCountColChange()
{
    if (cpCountCol->hasValue()) {
        // An empty field changes nothing. A typed value beyond the spin's range is clamped, e.g.
        // 500 with a maximum of 100 gives 100 columns.
        m_grid->setColCount(int(std::clamp(cpCountCol->value(), cpCountCol->minimum(), cpCountCol->maximum())));
    }
}

void TPageCreateProtokoll::cpRowCountChange()
{
    if (cpRowCount->hasValue()) {
        m_grid->setRowCount(int(std::clamp(cpRowCount->value(), cpRowCount->minimum(), cpRowCount->maximum())));
    }
}

void TPageCreateProtokoll::clearAll()
{
    ProtocolDesignEdit::Reset(*m_grid);
    // Resets the file label to its placeholder text as well as clearing the grid.
    cpDateiName->setText(QStringLiteral("DateiName"));
}

void TPageCreateProtokoll::openDesign()
{
    QString fileName = cpDateiName->text();
    QString planName = cpName_KE->text();
    // The labels are passed by copy and written back only when the dialog succeeds, so a cancel or
    // a bad file leaves both labels unchanged.
    if (!DesignDialogs::OpenDesign(m_frame.openDialog(), AppPaths::programFolder(), fileName, planName, *m_grid, m_design)) {
        return;
    }
    cpDateiName->setText(fileName);
    cpName_KE->setText(planName);
    // Shows the opened design's size in the spin edits.
    showCounts();
    // A design that names no plan has no channel variables to explain.
    if (planName.trimmed().isEmpty()) {
        return;
    }
    QString label = planName;
    // Looks the named plan up in the channel-plan folder. On success m_plan holds it and `label`
    // is its path.
    if (!ChannelPlanDialogs::FindChannelPlan(planName, m_frame.openDialog(), false, label, m_frame.settings(), *m_plan,
                              AppPaths::programFolder() + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/'),
                              AppPaths::programFolder())) {
        return;
    }
    // The label shows only the plan's file name, without its folder.
    cpName_KE->setText(AppPaths::fileNamePart(label));
    fillChannelList();
}

void TPageCreateProtokoll::saveDesign()
{
    QString fileName = cpDateiName->text();
    if (DesignDialogs::SaveDesign(m_frame.openDialog(), m_frame.saveDialog(), fileName, cpName_KE->text(), *m_grid,
                        AppPaths::programFolder())) {
        cpDateiName->setText(fileName);
    }
}

void TPageCreateProtokoll::chooseCellFont()
{
    // Starts the font dialog from the font of the last selected cell, which is (0, 0) before any
    // cell has been clicked.
    TFontRecord font = m_grid->cellFont(m_selCol, m_selRow);
    if (!Prompter::instance().chooseFont(font)) {
        return;
    }
    // The callback measures a text in a given font with the hidden LabelTextTest label, so
    // SetCellFont can size the cell to fit it.
    ProtocolDesignEdit::SetCellFont(*m_grid, m_selCol, m_selRow, font,
                                    [this](const TFontRecord &f, const QString &text) {
                                        return FontRecords::labelTextSize(*LabelTextTest, f, text);
                                    });
}

void TPageCreateProtokoll::insertRow()
{
    // A new row is inserted at the top row of the current selection.
    ProtocolDesignEdit::InsertRow(*m_grid, m_grid->text().selection().top);
}

void TPageCreateProtokoll::deleteMarkedRows()
{
    const TextGrid::Selection sel = m_grid->text().selection();
    // Passes the whole selected row range, so every marked row goes at once.
    ProtocolDesignEdit::DeleteRows(*m_grid, sel.top, sel.bottom);
}

void TPageCreateProtokoll::insertPointVariable()
{
    // Both a measurement point field and a mode must be chosen, or nothing is written and the
    // no-variable message is shown.
    if (cpVarMPV->currentRow() < 0 || cpLaufVariable->itemIndex() < 0) {
        Prompter::instance().showMessage(NoVariableMessage());
        return;
    }
    // Overwrites the selected cell with the generated variable text, replacing any text that was
    // there.
    m_grid->setCell(m_selCol, m_selRow, PV::PointText(cpLaufVariable->itemIndex(), cpVarMPV->currentRow()));
}

void TPageCreateProtokoll::openPlan()
{
    QString label = cpName_KE->text();
    if (!ChannelPlanDialogs::OpenChannelPlan(m_frame.openDialog(), AppPaths::programFolder(), false, label, m_frame.settings(),
                              *m_plan)) {
        return;
    }
    cpName_KE->setText(AppPaths::fileNamePart(label));
    // Rebuilds the channel list from the newly loaded plan.
    fillChannelList();
}

void TPageCreateProtokoll::insertChannelVariable()
{
    insertChannelOrResult(PV::ChannelText);
}

void TPageCreateProtokoll::insertResultVariable()
{
    insertChannelOrResult(PV::ResultText);
}

// The channel and result inserts differ only in the text builder they pass in, so they share this
// one check for a chosen channel, frequency and mode.
void TPageCreateProtokoll::insertChannelOrResult(QString (*text)(int mode, int channel, int freq))
{
    if (cpVar_Kanal->currentRow() < 0 || cpVarFreq->itemIndex() < 0 || cpLaufVariable->itemIndex() < 0) {
        Prompter::instance().showMessage(NoVariableMessage());
        return;
    }
    m_grid->setCell(m_selCol, m_selRow,
                    text(cpLaufVariable->itemIndex(), cpVar_Kanal->currentRow(), cpVarFreq->itemIndex()));
}

void TPageCreateProtokoll::fillChannelList()
{
    cpVar_Kanal->clear();
    // Row 0 of the plan is its header and is skipped, so list index i names plan row i + 1.
    for (int row = 1; row < m_plan->rowCount(); ++row) {
        auto *item = new QListWidgetItem(m_plan->cell(TKE::ColChannelName, row), cpVar_Kanal);
        const QString kind = m_plan->cell(TKE::ColKind, row);
        // "A" rows are shown on blue and "D" rows on red; any other kind keeps the list's default
        // colours.
        if (kind == QLatin1String("A") || kind == QLatin1String("D")) {
            item->setBackground(kind == QLatin1String("A") ? QColor(132, 192, 253) : QColor(255, 140, 140));
            item->setForeground(Qt::black);
        }
    }
    // Selects the first channel if there is one. An empty plan leaves no channel, and the channel
    // inserts then show the no-variable message.
    if (cpVar_Kanal->count() > 0) {
        cpVar_Kanal->setCurrentRow(0);
    }
}

void TPageCreateProtokoll::AliGridSelectCell(int col, int row)
{
    m_selCol = col;
    m_selRow = row;
}

void TPageCreateProtokoll::AliGridDblClick()
{
    const QString text = m_grid->cell(m_selCol, m_selRow);
    // Only texts that start with the variable marker get an explanation. Fixed text does nothing
    // on a double-click.
    if (!text.startsWith(PV::kMarker)) {
        return;
    }
    // The current channel names are passed along so that a channel index in the variable can be
    // explained by its name.
    QStringList channels;
    for (int i = 0; i < cpVar_Kanal->count(); ++i) {
        channels << cpVar_Kanal->item(i)->text();
    }
    const QString explanation = PV::Explain(text, channels);
    // A variable that Explain cannot resolve gives an empty text, and then no message is shown.
    if (!explanation.isEmpty()) {
        Prompter::instance().message(explanation, QStringLiteral("Variable steht für"), Prompter::Ok,
                                     Prompter::Icon::Information);
    }
}

bool TPageCreateProtokoll::editAllowed(const QString &previous, const QString &now)
{
    // When the edit is refused the caller keeps the previous text. The message explains why.
    if (ProtocolDesignEdit::EditAllowed(previous, now)) {
        return true;
    }
    Prompter::instance().showMessage(AtRefusedMessage());
    return false;
}
