#pragma once

#include "orders/core/TMeasHeader.h"

#include <QString>

#include <optional>

// The card file readers under the card formats' own names, for the windows:
// the value, or nothing after the failure's message.
class CardFileDialogs
{
public:
    // MFFM::readCheckedMeasHeader, showing its failure.
    static std::optional<TMeasHeader> ReadCheckedMeasHeader(const QString &path);
};
