#pragma once

#include "common/TextGrid.h"
#include "evaluation/core/EvalFiles.h"
#include "evaluation/core/SelectionChoice.h"
#include "evaluation/core/SessionUpdate.h"

#include <optional>

// The table window "Tabellarische Auswertung" as state: the loaded file, the
// selection page's choice, the unit and the table itself (the grid's texts,
// its only data, which the user may also edit). One method per user action,
// named after the handler it serves; each returns what changed and the
// message to show. It asks nobody: files come through `EvalFiles`.
class TableSession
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

    SelectionChoice &choice() { return m_choice; }
    const SelectionChoice &choice() const { return m_choice; }

    // What the window shows.
    const std::optional<TEvalState> &state() const { return m_state; }
    TEvalPage page() const { return m_state ? m_state->page : TEvalPage::Start; }
    QString fileName() const { return m_state ? m_state->fileName : QString(); } // FD_DateiName
    const QStringList &unitItems() const { return m_unitItems; }               // rgMasseinheit1
    int unitIndex() const { return m_unitIndex; }
    QString unitName() const { return m_unitItems.value(m_unitIndex); }
    // SortGrid's texts: header block and table part.
    TextGrid &table() { return m_grid; }
    const TextGrid &table() const { return m_grid; }
    // FD_GridKE: the plan the loaded file names.
    const TextGrid &planTable() const { return m_plan; }

private:
    EvalFiles m_files;
    std::optional<TEvalState> m_state;
    SelectionChoice m_choice{false};
    QStringList m_unitItems;
    int m_unitIndex = -1;
    TextGrid m_grid;
    TextGrid m_plan{12, 1};
};
