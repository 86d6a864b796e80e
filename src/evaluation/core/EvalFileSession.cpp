#include "evaluation/core/EvalFileSession.h"

bool EvalFileSession::load(const QString &path)
{
    std::optional<TEvalState> loaded = m_files.load(path);
    if (!loaded) {
        return false;
    }
    m_state = std::move(loaded);
    m_choice.showLoad(*m_state);
    m_unitItems = m_state->unitItems;
    m_unitIndex = m_state->unitIndex;
    return true;
}

bool EvalFileSession::chooseUnit(int index)
{
    if (index < 0 || index >= m_unitItems.size() || index == m_unitIndex) {
        return false;
    }
    m_unitIndex = index;
    return true;
}
