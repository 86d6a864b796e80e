#pragma once

#include "common/TextGrid.h"
#include "evaluation/core/EvalFileSession.h"

// The table window "Tabellarische Auswertung" as state: the loaded file, the
// selection page's choice, the unit and the table itself (the grid's texts,
// its only data, which the user may also edit). One method per user action,
// named after the handler it serves; each returns what changed and the
// message to show. It asks nobody: files come through `EvalFiles`.
class TableSession : public EvalFileSession
{
public:
    explicit TableSession(EvalFiles files);

    // Loads `path`: the header block, the plan table, the selection page. A
    // load that stops changes nothing (Nothing is returned).
    SessionUpdate LoadMeasFile(const QString &path);
    // "Öffnen" after the open dialog chose `path`.
    SessionUpdate Dateioeffnen1Click(const QString &path);
    SessionUpdate sgaStartGrapikClick();
    // The unit radio group has no action of its own: the unit chosen takes
    // effect at the next "Start Anzeige".
    SessionUpdate rgMasseinheit1Change(int index);
    // A cell was selected: may it be edited?
    static bool SortGridSelectCell(int col, int row);

    // SortGrid's texts: the header block and the table part.
    TextGrid &table() { return m_grid; }
    const TextGrid &table() const { return m_grid; }
    // FD_GridKE: the plan the loaded file names.
    const TextGrid &planTable() const { return m_plan; }

private:
    TextGrid m_grid;
    TextGrid m_plan{12, 1};
};
