/*
 * Reads a card file's checked measurement header through MFFM and, on failure, shows its text and
 * returns nothing.
 */
#include "orders/CardFileDialogs.h"

#include "common/Prompter.h"
#include "orders/core/Unit_MakeFileForMMC.h"

std::optional<TMeasHeader> CardFileDialogs::ReadCheckedMeasHeader(const QString &path)
{
    Outcome<TMeasHeader> read = MFFM::readCheckedMeasHeader(path);
    if (!read) {
        Prompter::instance().showMessage(read.failure().text);
        return std::nullopt;
    }
    return std::move(read).value();
}
