/*
 * The table window's session. A load goes through the base class, then writes the header block
 * into m_grid and sizes m_plan; "Start Anzeige" rebuilds the grid from the loaded state, m_choice
 * and the chosen unit. Each handler returns a SessionUpdate naming the window parts to redraw,
 * with any failure text.
 */
#include "evaluation/core/TableSession.h"

#include "evaluation/core/TableSheet.h"

#include <algorithm>

TableSession::TableSession(EvalFiles files)
    : EvalFileSession(std::move(files), false), m_grid(TableSheet::kColumns, 0)
{
    // No fixed rows or columns: every cell is the table's.
    m_grid.setFixedRows(0);
    m_grid.setFixedCols(0);
}

SessionUpdate TableSession::LoadMeasFile(const QString &path)
{
    if (const Status loaded = load(path); !loaded) {
        // A failed load returns only the failure, and neither the header nor the plan is touched.
        return SessionUpdate() << loaded.failure();
    }
    TableSheet::WriteHeaderBlock(m_state->header, m_grid);
    // At least one column: 5 plan rows and 0 columns give a 5×1 plan.
    m_plan.assign(m_state->planRows, std::max(m_state->planColumns, 1));
    return SessionUpdate::Page | SessionUpdate::Choice | SessionUpdate::Units | SessionUpdate::Table;
}

SessionUpdate TableSession::Dateioeffnen1Click(const QString &path)
{
    SessionUpdate update = LoadMeasFile(path);
    // afterOpen runs only when the load returned parts to redraw.
    if (update.parts != SessionUpdate::Nothing) {
        m_choice.afterOpen();
    }
    return update;
}

SessionUpdate TableSession::sgaStartGrapikClick()
{
    // Before any load there is nothing to build.
    if (!m_state) {
        return SessionUpdate::Nothing;
    }
    SessionUpdate update(SessionUpdate::Table);
    QString error;
    if (!TableSheet::BuildTable(*m_state, m_choice.input(), unitName(), m_grid, &error)) {
        // The table part is redrawn even when building fails, with the error added.
        update << error;
    }
    return update;
}

SessionUpdate TableSession::rgMasseinheit1Change(int index)
{
    // The unit only takes effect at the next "Start Anzeige".
    chooseUnit(index);
    return SessionUpdate::Nothing;
}

bool TableSession::SortGridSelectCell(int col, int row)
{
    return TableSheet::IsEditableCell(col, row);
}
