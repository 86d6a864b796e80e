#pragma once

#include <QChar>
#include <QStringView>

// Which characters a file name of ours may hold. Card file names from the
// order file and names built from header fields for the hard disk follow the
// same rule, so that neither can leave its folder or confuse the card reader.
namespace FileNameRules {

// Control characters (also the C1 block and the replacement character), the
// two folder separators "/" and "\" and : * ? " < > |.
bool isUnsafeChar(QChar c);
// True when any character of `name` is unsafe.
bool hasUnsafeChar(QStringView name);

} // namespace FileNameRules
