/*
 * Marks characters unsafe in file names: control codes, U+FFFD, both separators and : * ? " < > |.
 * hasUnsafeChar applies this check to each character of a name.
 */
#include "common/FileNameRules.h"

namespace FileNameRules {

bool isUnsafeChar(QChar c)
{
    const char16_t u = c.unicode();
    // Below 0x20 are the C0 controls; 0x7F up to 0x9F are DEL and the C1 block.
    if (u < 0x20 || (u >= 0x7F && u < 0xA0) || c == QChar::ReplacementCharacter) {
        return true;
    }
    return QStringView(u"/\\:*?\"<>|").contains(c);
}

bool hasUnsafeChar(QStringView name)
{
    for (QChar c : name) {
        if (isUnsafeChar(c)) {
            return true;
        }
    }
    return false;
}

} // namespace FileNameRules
