#pragma once

#include <QString>

#include <vector>

// Where the handbook explains each page and window: F1 opens the chapter of
// the page or window it is pressed on. One table for the whole program, so
// that a new page needs one line here and a chapter.
namespace HandbookChapters {

struct Entry
{
    const char *objectName; // the page's or window's objectName
    const char *chapter;    // the chapter file in the handbook folder
    const char *anchor;     // a place inside the chapter, "" for its top
};

// Every page and window that has a chapter.
const std::vector<Entry> &table();

// The entry of `objectName`; nullptr when it has none.
const Entry *find(const QString &objectName);

// The start page of the handbook, with its table of contents.
inline constexpr const char *kIndex = "index.md";

// The handbook's folder: HTMLHelp/handbuch in the program folder, else the
// one installed with the program (a per-user program folder has no copy of
// its own, so that an update of the program brings its handbook along).
QString folder();
// The same for a program folder (ending in "/") and the executable's folder.
QString folderFor(const QString &programFolder, const QString &exeDir);

// The path of chapter file `chapter` in folder().
QString chapterPath(const QString &chapter);

} // namespace HandbookChapters
