#pragma once

#include "common/Outcome.h"
#include "common/TFontRecord.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

struct TMeasFile;
class TMeasHeader;
class TProtocolDesign;
class TStringAlignGrid;
class TextGrid;
class LimitProfile;
struct LimitCheckFile;

// The size of a text in a font, in pixels: what the protocol page's hidden
// auto-sizing label reports. The page measures with the screen's fonts; the
// core's tests and benchmarks use FixedPitchMeasurer.
using TTextMeasurer = std::function<QSize(const TFontRecord &font, const QString &text)>;

// Filling a protocol ("Start Anzeige"): the current design applied to the
// protocol grid, then every placeholder replaced by the texts and levels of
// the ticked measurement files. Stateless; asks nobody: what stops the
// filling is its failure, what the user should know besides is its note.
class ProtocolFill
{
public:
    static QString NoDesignMessage();
    static QString AbortMessage();
    // What a channel variable shows when it has no value.
    static constexpr const char *kNoValue = "-";

    // What a filling of every file gives besides the grid.
    struct Filled
    {
        int files = 0;
        // The files holding fewer values than their headers announce (filled
        // with what they hold), named in one text; empty when there are none.
        QString note;
    };
    // Fills `grid` from `design` and the files `paths` (the ticked files in
    // list order). `planGrid` and `planLabel` are the page's hidden plan grid
    // and plan label: channel variables are filled only while the label is
    // not empty; a file whose plan exists in the program's plan folder loads
    // it (the label then holds its path), otherwise the plan already loaded
    // is used. No design: Refused with NoDesignMessage, nothing filled. A
    // file that cannot be read: AbortMessage after the reader's failure; what
    // was filled stays. Result variables ("@G_") show the limit check's
    // result of their channel value against `limits` (the active profile),
    // judged with the plan the channel variables use; "-" without a profile
    // or a value.
    static Outcome<Filled> FillProtocol(const TProtocolDesign &design, const QStringList &paths,
                                        const QString &programFolder, TStringAlignGrid &grid, TextGrid &planGrid,
                                        QString &planLabel, const TTextMeasurer &measure,
                                        const LimitProfile *limits = nullptr);

    // Whether the design holds a result variable ("@G_"), which needs a limit
    // profile to be filled.
    static bool HasResultVariables(const TProtocolDesign &design);

    // The result text of the value at frequency code `code` of plan row
    // `planRow` in a judged file, a failure with its level ("zu niedrig um
    // 0,4 dB (59,6 dBµV)"); a scan's channel gives its judged peak and the FM
    // band its worst station for the picture carrier or centre frequency
    // (`centre`). "-" when the check holds no such value; "nicht gemessen"
    // for a file the meter has not measured.
    static QString ResultText(const LimitCheckFile &checked, int planRow, double code, bool centre);
    static QString NotMeasuredText();

    // The text of measurement point field f (index in cpVarMPV) of a file:
    // header texts with their full width, "Masseinheit" the name of the stored
    // level unit; empty for any other f.
    static QString PointFieldText(const TMeasHeader &header, int field);

    // The level text of a channel variable whose plan frequency is `code`
    // (frequency code, may lie between two codes), or "-". `unit` is the name
    // of the file's stored level unit. Single values: the first value at the
    // code, wherever it stands; a scan: the value its raster puts there.
    static QString LevelText(const TMeasFile &file, double code, const QString &unit);

    // Every character `size` pixels wide, the text |height| pixels high.
    static QSize FixedPitchSize(const TFontRecord &font, const QString &text);
};
