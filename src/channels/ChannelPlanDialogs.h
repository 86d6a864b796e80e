#pragma once

#include <QString>

class FileDialog;
class IniSettings;
class TextGrid;

// The channel plan operations that choose a file in a dialog or show a
// message: they ask through the prompter, call the plan readers and writers
// of TKE and show their failure.
class ChannelPlanDialogs
{
public:
    // The plan remembered in the settings (the default plan on a first start).
    // `nameLabel` gets the file name, then `pathLabel` the full path.
    static void LoadDefaultChannelPlan(IniSettings &settings, const QString &programFolder,
                                       QString *nameLabel, QString *pathLabel, TextGrid &grid);
    // True when a plan was loaded; `label` then shows its full path.
    static bool OpenChannelPlan(FileDialog &dialog, const QString &programFolder, bool remember,
                                QString &label, IniSettings &settings, TextGrid &grid);
    // True when the plan was written.
    static bool SaveChannelPlan(FileDialog &dialog, const QString &programFolder, QString &label,
                                IniSettings &settings, const TextGrid &grid);
    // Loads folder + planName, else asks for it with OpenChannelPlan. Only a
    // plain file name is looked up (no "/", "\", "." or "..").
    static bool FindChannelPlan(const QString &planName, FileDialog &dialog, bool remember,
                                QString &label, IniSettings &settings, TextGrid &grid,
                                const QString &folder, const QString &programFolder);
    // TKE::deletePlanRows, showing its refusal.
    static void DeletePlanRows(int firstRow, int lastRow, TextGrid &grid);
};
