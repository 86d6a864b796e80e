#pragma once

#include "common/Outcome.h"

#include <QString>

// The caption of the messages that end an order.
inline const QString kOrderErrorCaption = QStringLiteral("FEHLER");

// A failure inside a step of an order: its message ends the order.
struct OrderError
{
    QString text;
    QString caption = kOrderErrorCaption;
    Failure::Kind kind = Failure::Kind::Refused;

    Failure failure() const { return Failure::make(kind, QString(), text, caption); }
};
