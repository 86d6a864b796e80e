#pragma once

#include "evaluation/core/EvalSelection.h"

#include <QString>

#include <cstdint>
#include <optional>

// Axes and sliders of a spectrum plot as "Start Anzeige" sets them.
struct AxisSetup
{
    double freqMin = 0; // frequency axis
    double freqMax = 0;
    double levelMin = 0; // level axis: B
    double levelMax = 0; // T + 5 (B + 10 when that is not above B)
    int sliderX = 0;     // sgaSliderX position (0..2150)
    int levelSliderMin = 0; // sgaSlider
    int levelSliderMax = 0;
    int levelSliderPos = 0;
};

// What the three cursor edits show.
struct CursorReadout
{
    QString channel;   // sgaEditCHname
    QString frequency; // sgaEditFreqWert
    QString level;     // sgaEditPegelWert
    bool found = false;
    qsizetype valueIndex = -1; // the value found
    QString limit;             // the limit check's result of that value, while limits are shown
    bool operator==(const CursorReadout &) const = default;
};

// A new frequency axis range and the horizontal slider position.
struct FreqRange
{
    double min = 0;
    double max = 0;
    int sliderX = 0;
    bool operator==(const FreqRange &) const = default;
};

// The texts drawn below the plot (header fields as stored, blanks kept).
struct HeaderTexts
{
    QString name;     // after "Messp.-Name: "
    QString date;     // after "Datum: "
    QString person;   // after "Bearbeiter: ": first name + " " + last name
    QString street;   // after "Strasse: ": street + "  " + house number
    QString postCode; // after "PLZ: "
    QString town;     // after "Ort: "
};

// The arithmetic of the spectrum plots: axis ranges and slider positions
// after "Start Anzeige", the cursor read-out, zoom, level spinner, sliders
// and the header texts, as plain numbers and texts. Stateless.
class SpectrumGeometry
{
public:
    // The read-out text of an edit without a value.
    static QString NoValueText() { return QStringLiteral("##"); }
    // Frequencies of the whole plot range, in MHz.
    static constexpr double kFreqAxisLimit = 2150;

    // Level axis bottom B for the text of sgaLabelEinheit: "dbµV" 10, "dbmV"
    // −70, "dbµV/m" 5, "µW/m^2" 0 (any other text 10).
    static double LevelBottom(const QString &unitName);

    // Axes and sliders after "Start Anzeige" for the plotted points. The
    // frequency axis is the points' range widened by 5 % on each side (not
    // below 0); one frequency alone gets ±1 MHz; no point at all 0..2150.
    static AxisSetup Axes(const PlotPoints &points, const QString &unitName);
    // The vertical slider for the level axis minimum already in `axes`: its
    // range sliderMin..sliderMax and its position, each as "%.0f" shows it.
    static void LevelSliders(AxisSetup &axes, double sliderMin, double sliderMax);

    // The frequency under the cursor (MHz) snapped to the 0,05 MHz grid as
    // text ("%0.2f") and its frequency code.
    static QString SnapText(double mhz);
    static std::int64_t SnapCode(const QString &snapText);

    // The value the cursor stands on for target code t: the first value whose
    // code is t, in selection order; else the value with the smallest code
    // above t by at most 20 (1 MHz), the first such in selection order.
    // −1 and nothing when there is none.
    static qsizetype FindCursorValue(const TEvalState &state, const QVector<TValueRange> &selection,
                                     std::int64_t t, int *rangeIndex = nullptr);

    // The whole read-out for the frequency under the mouse. Nothing (the
    // edits keep their texts) when the selection is empty.
    static std::optional<CursorReadout> Readout(const TEvalState &state, const QVector<TValueRange> &selection,
                                                double mhz, const QString &unitName);

    // Zoom by clicking the cursor line. `factorText` is the zoom factor item
    // ("2", "4", "6", "8"), `cursorText` the frequency read-out. Nothing when
    // the read-out holds no number or the factor is not one of the items.
    enum class ZoomMode { None, In, Out };
    static std::optional<FreqRange> Zoom(ZoomMode mode, const QString &factorText, double min, double max,
                                         const QString &cursorText);

    // Level axis spinner: the new maximum (the minimum stays).
    static double SpinnerUp(double min, double max);
    static double SpinnerDown(double min, double max);

    // Horizontal slider moved to `pos`: the span is kept.
    static FreqRange SliderX(int pos, double oldMin, double oldMax);
    // The horizontal slider position that follows a frequency axis minimum
    // ("%.0f" of it, inside 0..2150).
    static int SliderXFor(double freqMin);
    // Vertical slider moved to `pos` in sliderMin..sliderMax: the new level
    // axis minimum and maximum (span kept).
    static std::pair<double, double> SliderLevel(int pos, int sliderMin, int sliderMax, double oldMin,
                                                 double oldMax);

    static HeaderTexts Header(const TMeasHeader &header);
};
