#pragma once

#include "common/GridTextFile.h"
#include "common/Outcome.h"

#include <QString>

#include <optional>

class FileDialog;
class IniSettings;
class TextGrid;

// Channel plan files (.dat), the default plan, the cell colours and the row
// editing of the channel plan page. Stateless: every operation receives the
// grid, dialog, label text and settings it works on.
//
// The readers and writers (readChannelPlan, writeChannelPlan,
// findChannelPlan, deletePlanRows) ask nobody and say nothing: they return
// the result or the failure with its message. The operations that show a
// dialog or a message (OpenChannelPlan, SaveChannelPlan, FindChannelPlan,
// LoadDefaultChannelPlan, DeletePlanRows) are the windows' own, in
// channels/ChannelPlanDialogs.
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

    // The plan file at `path`, as its lines hold it. Missing, unreadable or
    // far too large: "Fehler: Die Datei " + path + " konnte nicht geladen werden!!".
    static Outcome<GridTextFile::Content> readChannelPlan(const QString &path);
    // Writes the grid under `chosenName` with ".dat" in place of its
    // extension; the path written. An existing file is replaced, but only
    // once the new one is whole. NotWritable: "Datei " + path + " konnte
    // nicht angelegt werden".
    static Outcome<QString> writeChannelPlan(const QString &chosenName, const TextGrid &grid);
    // The plan `planName` in `folder` (with its trailing slash). Only a plain
    // file name is looked up (no "/", "\", "." or ".."). A plan that is not
    // there or cannot be read: "Die Kanaleinteilung " + folder + planName +
    // " existiert nicht im Standardpfad!".
    static Outcome<GridTextFile::Content> findChannelPlan(const QString &planName, const QString &folder);
    // The full path of the plan remembered in the settings; on a first start
    // (no plan remembered) the default plan, which is remembered from then on.
    static QString rememberedPlanPath(IniSettings &settings, const QString &programFolder);
    // Deletes rows first..last (cut to the grid) and renumbers; refused,
    // nothing deleted, when last is before first.
    static Status deletePlanRows(int firstRow, int lastRow, TextGrid &grid);

    // Remembers `path` in the settings as the plan last opened or saved.
    static void rememberPlan(IniSettings &settings, const QString &path, const QString &programFolder);
    // The full path of the plan remembered in the settings; nothing when none is.
    static std::optional<QString> rememberedPlan(IniSettings &settings, const QString &programFolder);
    // The settings keep a plan inside the program folder by its path relative
    // to that folder ("Kanaleinteilung/X.dat"), so that a copied program
    // folder works on its own plans; any other plan by its full path.
    static QString SettingsPlanValue(const QString &path, const QString &programFolder);
    // The full path of a remembered plan: a relative value lies in the
    // program folder, a full path is taken as it is.
    static QString PlanPathFromSettings(const QString &value, const QString &programFolder);

    // findChannelPlan into `grid` (left as it was on failure).
    static Status LoadNamedPlan(const QString &planName, const QString &folder, TextGrid &grid);
    // The plan's file name out of a measurement file's 40-character field.
    static QString TrimPlanName(const QString &field, int fieldLength);

    // The fill colour of a plan cell (0xRRGGBB): light red for digital rows,
    // light blue otherwise; none for the title row and the number column.
    static std::optional<unsigned> ChannelCellColour(int col, int row, const TextGrid &grid);
    static constexpr unsigned kAnalogColour = 0x84C0FD;
    static constexpr unsigned kDigitalColour = 0xFF8C8C;

    static void InsertPlanRow(int row, TextGrid &grid);

    // The message for a plan that cannot be loaded.
    static QString notLoadedMessage(const QString &path);
};
