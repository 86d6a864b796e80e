#pragma once

#include "common/Outcome.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class FileDialog;
class IniSettings;
class TextGrid;

// The lists of the order page kept outside the order itself: its channel
// plan, channel lists (.klt), frequency lists (.fql) and the scan range
// rules. Stateless; the page passes what its controls hold.
class OrderLists
{
public:
    // What a channel list stores besides the plan path.
    struct ChannelListSettings
    {
        int unitIndex = 0;        // rgMasseinheit: 0 "dbµV", 1 "dbmV", 2 "dbµV/m"
        bool pictureOrCentre = false;
        bool sound1 = false;
        bool sound2 = false;
        bool wholeChannels = false;
        int resolutionIndex = -1; // slwCBaufloesung, -1 when none is selected
    };

    // A channel list file as read: the plan it was saved with and the
    // settings and items it stores, in the order in which the page applies
    // them. A settings row that is no number ends the reading there: the
    // later fields stay unset and `settingsFailure` says why.
    struct ChannelListFile
    {
        QString planPath;                     // row 1 as stored: the plan's full path then
        std::optional<int> unitIndex;
        std::optional<bool> pictureOrCentre, sound1, sound2, wholeChannels;
        std::optional<int> resolutionIndex;
        std::optional<QStringList> items;
        std::optional<QVector<bool>> checked;
        std::optional<Failure> settingsFailure;
    };

    // The result of loading a channel list on the page.
    struct LoadedChannelList
    {
        QString fileName;            // for slwNameKL
        bool planLoaded = false;     // the plan of the list is now in the grid
        QString planPath;
        QString planLabel;
        QStringList planItems;
        ChannelListFile list;        // what to apply (only when the plan was loaded)
    };

    static constexpr const char *kChannelListFilter = "Kanalliste (*.klt) | *.klt";
    static constexpr const char *kFrequencyListFilter = "Frequenzliste(*.fql)|*.fql";


    // Writes a channel list to `path` as it stands (an existing file is
    // replaced): "Version"/"01", the plan path, the settings rows and one row
    // per channel item. Refused when no plan is loaded, NotWritable when the
    // file cannot be written.
    static Status writeChannelList(const QString &path, const QString &planPath,
                                   const ChannelListSettings &settings, const QStringList &items,
                                   const QVector<bool> &checked);

    // Reads a channel list file; fails (Missing or Malformed) with "Fehler bei
    // der ausgewählten Datei! Es ist keine Kanaleinteilung" when it cannot be
    // read or does not start with "Version"/"01".
    static Outcome<ChannelListFile> readChannelList(const QString &path);

    // Adds a frequency (the edit's text and value, nothing when the edit
    // holds no number) in ascending order and returns where it went; Refused,
    // the list unchanged, when it is no number, off the raster or already
    // listed.
    static Outcome<qsizetype> addFrequency(QStringList &list, const QString &text, std::optional<double> value);

    // The lines of a .fql file as they are (no check, no sorting); fails with
    // "Fehler: Die Datei … konnte nicht geladen werden!!" when it cannot be
    // read or is too long for a list.
    static Outcome<QStringList> readFrequencyList(const QString &path);
    // Writes the entries one per line to `path` as it stands.
    static Status writeFrequencyList(const QString &path, const QStringList &list);

    // The scan range rules when an edit is left; values kept within the
    // edits' limits (start 4..2150, end 4,05..2150, raster 0,05..12).
    struct ScanRange
    {
        double start;
        double end;
        double raster;
    };
    static ScanRange ScanStartLeft(ScanRange r);
    static ScanRange ScanEndLeft(ScanRange r);
    static ScanRange ScanRasterLeft(ScanRange r);

    // The plan's channel names (column 1 of rows 1..n).
    static QStringList channelNames(const TextGrid &plan);

    // "Alle" of the channel list: checked, every channel but one named
    // exactly "S1"; unchecked, none.
    static QVector<bool> CheckAllChannels(const QStringList &names, bool checked);
    // The "UKW" rule after any change of a check mark: when the first channel
    // named exactly "UKW" and the one right after it are both checked, the one
    // after it is unchecked and the result is true (the page then shows
    // kUkwMessage).
    static bool ApplyUkwRule(const QStringList &names, QVector<bool> &checked);
    static constexpr const char *kUkwMessage =
        "S1 und UKW können nicht gleichzeitig gescannt werden, da sonst Fehler in der graphischen Auswertung "
        "geschehen würden !!";
};
