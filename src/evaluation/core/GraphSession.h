#pragma once

#include "evaluation/core/EvalFileSession.h"
#include "evaluation/core/EvalSelection.h"
#include "evaluation/core/LimitMarks.h"
#include "evaluation/core/PlotNavigation.h"
#include "evaluation/core/SpectrumGeometry.h"
#include "limits/core/LimitCheck.h"

#include <QPoint>

#include <optional>

// The colour of an on/off button's caption, which tells its state.
enum class CaptionColour { Green, Red, Teal };

// How an on/off button looks: its caption and the caption's colour.
struct SwitchLook
{
    QString caption;
    CaptionColour colour = CaptionColour::Green;
    bool operator==(const SwitchLook &) const = default;
};

// The graph window "Graphische Auswertung " as state: the loaded file, the
// selection page's choice, the selection "Start Anzeige" built, the three
// series, the three on/off switches, the unit, the cursor read-out, axes,
// sliders and zoom. One method per user action, named after the handler it
// serves; each returns what changed and the message to show. It asks nobody:
// the window shows the messages, and the files come through `EvalFiles`.
class GraphSession : public EvalFileSession
{
public:
    explicit GraphSession(EvalFiles files);

    // Loads `path`; a load that stops changes nothing (Nothing is returned).
    SessionUpdate LoadMeasFile(const QString &path);
    // "Öffnen" after the open dialog chose `path`.
    SessionUpdate RxSpeedButton1Click(const QString &path);
    SessionUpdate sgaStartGrapikClick();
    SessionUpdate sgaBtnHuellClick();
    SessionUpdate sgaBtnSpektrClick();
    SessionUpdate sgaBtnLabelClick();
    // "Grenzwerte": the loaded file judged against the active profile, its
    // windows and failing lines drawn, the read-out telling each result.
    SessionUpdate sgaBtnGrenzwerteClick();
    // The mouse over the plot at `pos`; `mhz` is the frequency under it when
    // it is inside the plot area.
    SessionUpdate XYPlotMouseMove(const QPoint &pos, bool inPlotArea, double mhz);
    SessionUpdate rgMasseinheit1Change(int index);

    // The plot's navigation acts on this.
    PlotNavigation &navigation() { return m_navigation; }
    const PlotNavigation &navigation() const { return m_navigation; }

    // What the window shows.
    const QVector<TValueRange> &selection() const { return m_selection; }
    const PlotPoints &lines() const { return m_lines; }          // sp_AnaLines, sp_DigiLines
    const EnvelopePoints &envelope() const { return m_envelope; } // sp_XYLine
    bool envelopeShown() const { return m_envelopeShown; }
    bool linesShown() const { return m_linesShown; }
    bool labelsShown() const { return m_labelsShown; }
    SwitchLook huellButton() const;  // sgaBtnHuell
    SwitchLook spektrButton() const; // sgaBtnSpektr
    SwitchLook labelButton() const;  // sgaBtnLabel
    SwitchLook limitButton() const;  // sgaBtnGrenzwerte
    bool limitsShown() const { return m_limitsShown; }
    const LimitMarks &limitMarks() const { return m_limitMarks; }
    // The loaded file's check while limits are shown.
    const std::optional<LimitCheckFile> &limitCheck() const { return m_limitCheck; }
    const CursorReadout &readout() const { return m_readout; }
    HeaderTexts header() const;
    QPoint lastMouse() const { return m_lastMouse; }

private:
    void clearPlot();
    void setReadout(const CursorReadout &readout);
    // The marks of the judged values in the selection, in the chosen unit.
    void buildLimitMarks();
    // The level axis raised to show the highest mark; true when it moved.
    bool raiseLevelAxisToMarks();
    // Judges the loaded file; the messages of a failure or the file's notes.
    QStringList judgeLoadedFile();
    // The check's row a value's read-out tells: its own row, else for a
    // scanned channel or the FM band the channel's result.
    const LimitCheckRow *limitRowAt(qsizetype valueIndex) const;

    PlotNavigation m_navigation{PlotNavigation::Kind::Graph};
    QVector<TValueRange> m_selection;
    PlotPoints m_lines;
    EnvelopePoints m_envelope;
    bool m_envelopeShown = false;
    bool m_linesShown = true;
    bool m_labelsShown = false;
    bool m_limitsShown = false;
    std::optional<LimitCheckFile> m_limitCheck;
    LimitMarks m_limitMarks;
    CursorReadout m_readout;
    QPoint m_lastMouse;
};
