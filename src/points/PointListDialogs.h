#pragma once

#include <QString>
#include <QStringList>

class FileDialog;
class TextGrid;

// The point list operations of the pages that choose a file in a dialog or
// show a message: they ask through the prompter, call the typed readers,
// writers and edits of TMV and show their failure.
class PointListDialogs
{
public:
    // True when a list was loaded; `label` then shows the file's name.
    static bool OpenList(FileDialog &dialog, const QString &programFolder, QString &label,
                         TextGrid &grid);
    // True when the list was written; `savedPath` gets the full path written.
    static bool SaveList(const FileDialog &openDialog, FileDialog &saveDialog, QString &label,
                         const TextGrid &grid, const QString &programFolder,
                         QString *savedPath = nullptr);
    // TMV::addPoint, TMV::takeOverPoint and TMV::deletePoint with the failure shown. Each
    // returns true when the grid was changed.
    static bool AddEntry(QStringList &edits, TextGrid &grid);
    static bool TakeOverEntry(const QStringList &edits, TextGrid &grid);
    // Deleting selects the entry that moved into the deleted one's place (or
    // the new last one) and shows it in `edits`; no entry left: empty edits.
    static bool DeleteEntry(QStringList &edits, TextGrid &grid);
};
