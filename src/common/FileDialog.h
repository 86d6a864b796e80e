#pragma once

#include "common/Outcome.h"

#include <QString>
#include <QStringList>

#include <optional>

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
    // Open dialogs: several files may be chosen; a confirmed run then lists
    // them all in `fileNames` (and the first in `fileName`).
    bool multiSelect = false;
    QStringList fileNames;

    // Qt's form of `filter`: one entry per pair, the description as it
    // stands followed by the pair's patterns in parentheses, from which Qt
    // takes what it lists ("Messwert - Datei (.mwd) (*.mwd)"). The dialog
    // shows only the descriptions (Qt's HideNameFilterDetails).
    QStringList qtFilters() const;
    // What the dialog shows of each filter: the descriptions.
    QStringList filterDescriptions() const;

    // Presets an open dialog for one file kind: name cleared, filter, initial
    // folder, the file must exist.
    static void presetOpen(FileDialog &dialog, const QString &filter, const QString &initialDir);
    // Done when `path` is a file; else Missing with notLoadedMessage.
    static Status requireFile(const QString &path);
    // "Fehler: Die Datei " + path + " konnte nicht geladen werden!!"
    static QString notLoadedMessage(const QString &path);
};
