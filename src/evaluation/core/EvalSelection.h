#pragma once

#include "evaluation/core/Unit_GrapAuswertung.h"

#include <QString>
#include <QVector>

#include <optional>

// What "Start Anzeige" chooses on the visible selection page of a graph or
// table window, and the points it plots. The window collects its controls
// into a SelectionInput; everything else is computed here.
struct SelectionInput
{
    TEvalPage page = TEvalPage::Start;

    // Channel page: check marks of sgaCLkanalNamen (item i = channel entry i)
    // and the four boxes.
    QVector<bool> channelChecked;
    bool wholeChannels = false;   // sgaCBgesKanal ("ges. Kanal " / "ges. Kanal mit ")
    bool pictureOrCentre = false; // sgaCBbildMitte
    bool sound1 = false;          // sgaCBtontraeger
    bool sound2 = false;          // sgaCBton2

    // Frequency page: check marks of sgaBFclFreq (item j = value j).
    QVector<bool> frequencyChecked;

    // Scan page: sgaSFminFreq and sgaSFmaxFreq in MHz; nothing for an empty
    // spin edit, which counts as its limit (first or last frequency).
    std::optional<double> scanStart;
    std::optional<double> scanEnd;
};

// One value the carrier selection found: its index, its channel entry and
// the carrier's name as the table writes it.
struct CarrierValue
{
    qsizetype index = 0;
    int channel = 0;
    QString carrierName; // "Bildtraeger", "Mittenfrequenz", "Tontraeger1", "Tontraeger 2"

    bool operator==(const CarrierValue &) const = default;
};

// The plot's three series and the numbers "Start Anzeige" tracks.
struct PlotPoints
{
    QVector<double> anaX, anaY;   // sp_AnaLines (blue)
    QVector<double> digiX, digiY; // sp_DigiLines (red)
    // The lowest non-zero x and the highest x; nothing without a point.
    std::optional<double> lowestX;
    std::optional<double> highestX;
    double levelTop = 0; // T: starts at 0; whenever y > T, T = y + 4
    qsizetype count() const { return anaX.size() + digiX.size(); }
};

// The envelope sp_XYLine: the selected points sorted by frequency (stable).
struct EnvelopePoints
{
    QVector<double> x, y;
};

class EvalSelection
{
public:
    static QString NoFrequencyMessage();     // channel page, no carrier box checked
    static QString StartDecimalMessage();    // scan start not on the 50 kHz raster
    static QString EndDecimalMessage();      // scan end not on the raster
    static QString EndBelowStartMessage();   // scan end below start

    // The carrier names the table writes.
    static QString PictureCarrierName();
    static QString CentreFrequencyName();
    static QString SoundCarrier1Name();
    static QString SoundCarrier2Name();

    // The values of the checked channels' carriers, in list order: picture
    // carrier (analog) or centre frequency (digital) when that box is checked,
    // then for analog entries sound carrier 1 and 2 when their boxes are
    // checked. A carrier without a value in its entry's run adds nothing.
    static QVector<CarrierValue> CarrierValues(const TEvalState &state, const SelectionInput &in);

    // The graph's selection. On a refusal (no carrier box on the channel page
    // without whole channels, scan limits off the raster or reversed) the
    // message text goes to `error` and the result is empty. The scan range is
    // clamped to the values present.
    static QVector<TValueRange> GraphSelection(const TEvalState &state, const SelectionInput &in,
                                               QString *error);

    // The scan page's range of value indices for a..b (MHz) without any check:
    // round((x × 20 − first) / raster), halves to even, clamped to 0..N−1.
    // Nothing when the file holds no value.
    static std::optional<TValueRange> ScanRange(const TEvalState &state, double a, double b);

    // The plot points of a selection in `unitName` (the unit selected in
    // rgMasseinheit1). Digital only with channel entries and a digital entry.
    static PlotPoints Points(const TEvalState &state, const QVector<TValueRange> &selection,
                             const QString &unitName);
    static EnvelopePoints Envelope(const TEvalState &state, const QVector<TValueRange> &selection,
                                   const QString &unitName);
};
