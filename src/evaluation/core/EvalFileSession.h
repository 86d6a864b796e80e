#pragma once

#include "evaluation/core/EvalFiles.h"
#include "evaluation/core/SelectionChoice.h"
#include "common/SessionUpdate.h"

#include <optional>

// What the graph and the table window's sessions share: one loaded file, the
// selection page's choice and the unit radio group.
class EvalFileSession
{
public:
    SelectionChoice &choice() { return m_choice; }
    const SelectionChoice &choice() const { return m_choice; }

    const std::optional<TEvalState> &state() const { return m_state; }
    TEvalPage page() const { return m_state ? m_state->page : TEvalPage::Start; }
    // FG_DateiName / FD_DateiName: the loaded file's name without folders.
    QString fileName() const { return m_state ? m_state->fileName : QString(); }
    // rgMasseinheit1: its items and the chosen one.
    const QStringList &unitItems() const { return m_unitItems; }
    int unitIndex() const { return m_unitIndex; }
    QString unitName() const { return m_unitItems.value(m_unitIndex); }

protected:
    EvalFileSession(EvalFiles files, bool ukwRule) : m_files(std::move(files)), m_choice(ukwRule) {}

    // Loads `path` through the files given: the state, the choice of the
    // selection page and the unit group of the file. The load's failure, and
    // nothing changed, when it stops.
    Status load(const QString &path);
    // The unit group's item `index` chosen; false when it is no item or the
    // chosen one already.
    bool chooseUnit(int index);

    EvalFiles m_files;
    std::optional<TEvalState> m_state;
    SelectionChoice m_choice;
    QStringList m_unitItems;
    int m_unitIndex = -1;
};
