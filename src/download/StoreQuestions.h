#pragma once

#include <QString>

// The questions of storing files on the disk, asked through the prompter.
class StoreQuestions
{
public:
    // "Die Datei existiert " + path + " bereits. Überschreiben?" (caption
    // "Achtung", "Ja"/"Nein"). True for "Ja": replace; false: keep and skip.
    static bool AskOverwrite(const QString &path);
};
