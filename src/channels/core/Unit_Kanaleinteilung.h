#pragma once

#include "common/Outcome.h"

#include <QString>

#include <optional>

class FileDialog;
class IniSettings;
class TextGrid;

// Channel plan files (.dat), the default plan, the cell colours and the row
// editing of the channel plan page. Stateless: every operation receives the
// grid, dialog, label text and settings it works on.
class TKE
{
public:
    // Columns of a plan row.
    enum Column {
        ColRowNo = 0,
        ColChannelName = 1,
        ColKind = 2,
        ColNorm = 3,
        ColCentreFreq = 4,
        ColPictureCarrier = 5,
        ColSoundCarrier1 = 6,
        ColSoundCarrier2 = 7,
        ColLowerLimit = 8,
        ColUpperLimit = 9,
        ColLevelOffset = 10,
        ColProgrammeName = 11,
        PlanColumns = 12,
    };

    static constexpr const char *kFilter = "Kanaleinteilung(*.dat)|*.dat";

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
    // Loads folder + planName without asking anybody. Only a plain file name
    // is looked up (no "/", "\", "." or ".."); the failure says that the plan
    // is not in the folder.
    static Status LoadNamedPlan(const QString &planName, const QString &folder, TextGrid &grid);
    // The settings keep a plan inside the program folder by its path relative
    // to that folder ("Kanaleinteilung/X.dat"), so that a copied program
    // folder works on its own plans; any other plan by its full path.
    static QString SettingsPlanValue(const QString &path, const QString &programFolder);
    // The full path of a remembered plan: a relative value lies in the
    // program folder, a full path is taken as it is.
    static QString PlanPathFromSettings(const QString &value, const QString &programFolder);

    // The plan's file name out of a measurement file's 40-character field.
    static QString TrimPlanName(const QString &field, int fieldLength);

    // The fill colour of a plan cell (0xRRGGBB): light red for digital rows,
    // light blue otherwise; none for the title row and the number column.
    static std::optional<unsigned> ChannelCellColour(int col, int row, const TextGrid &grid);
    static constexpr unsigned kAnalogColour = 0x84C0FD;
    static constexpr unsigned kDigitalColour = 0xFF8C8C;

    static void InsertPlanRow(int row, TextGrid &grid);
    static void DeletePlanRows(int firstRow, int lastRow, TextGrid &grid);

    // The message for a plan that cannot be loaded.
    static QString notLoadedMessage(const QString &path);
};
