/*
 * Loads one evaluation file into the shared state and keeps the unit choice that the graph and
 * table sessions build on.
 */
#include "evaluation/core/EvalFileSession.h"

Status EvalFileSession::load(const QString &path)
{
    Outcome<TEvalState> loaded = m_files.load(path);
    if (!loaded) {
        return loaded.failure();
    }
    // Replaced only after a successful load.
    m_state = std::move(*loaded);
    m_choice.showLoad(*m_state);
    m_unitItems = m_state->unitItems;
    m_unitIndex = m_state->unitIndex;
    return success();
}

bool EvalFileSession::chooseUnit(int index)
{
    if (index < 0 || index >= m_unitItems.size() || index == m_unitIndex) {
        return false;
    }
    m_unitIndex = index;
    return true;
}
