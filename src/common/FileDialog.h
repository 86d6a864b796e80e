#pragma once

#include <QString>
#include <QStringList>

// The state of one open or save dialog, as the main window shares it between
// the pages: each file kind presets its file name, filter and initial folder,
// the prompter shows it and stores the chosen name back.
class FileDialog
{
public:
    enum class Kind { Open, Save };

    explicit FileDialog(Kind kind = Kind::Open) : kind(kind) {}

    Kind kind;
    QString fileName;    // preset name; after a confirmed run the chosen full path
    QString filter;      // "Beschreibung(*.ext)|*.ext[|...]"
    QString initialDir;
    QString title;
    int filterIndex = 1; // 1-based, as chosen
    bool mustExist = false;

    // Qt's form of `filter`: one "Beschreibung (*.ext)" entry per pair.
    QStringList qtFilters() const;
};
