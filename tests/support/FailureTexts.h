#pragma once

#include "common/Outcome.h"

#include <QStringList>

// The messages a failure stands for, as the user is told them: what caused
// it first, then its own text.
inline QStringList failureTexts(const Failure &failure)
{
    QStringList texts = failure.cause ? failureTexts(*failure.cause) : QStringList();
    texts << failure.text;
    return texts;
}

// The same for an outcome: nothing when it holds a value.
template <typename T>
QStringList failureTexts(const Outcome<T> &outcome)
{
    return outcome ? QStringList() : failureTexts(outcome.failure());
}
