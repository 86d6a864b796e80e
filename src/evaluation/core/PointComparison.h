#pragma once

#include "common/Outcome.h"
#include "evaluation/core/EvalFiles.h"
#include "evaluation/core/LegendBoxLayout.h"
#include "evaluation/core/SpectrumGeometry.h"
#include "evaluation/core/Unit_GrapAuswertung.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <optional>

// The points of one series of the comparison plot as they are compared:
// frequency codes and levels in whole tenths, so that equal frequencies and
// halves stay exact. The plot's numbers (x in MHz, y in dB) are made from
// them when the series is shown.
struct CompareSeries
{
    QVector<std::uint16_t> codes;
    QVector<std::int32_t> tenths;

    // Point i as the plot shows it.
    double xAt(qsizetype i) const;
    double yAt(qsizetype i) const { return tenths[i] / 10.0; }
    // All points as the plot shows them.
    QVector<double> x() const;
    QVector<double> y() const;

    qsizetype size() const { return codes.size(); }
    bool isEmpty() const { return codes.isEmpty(); }
    void append(std::uint16_t code, std::int32_t levelTenths)
    {
        codes.append(code);
        tenths.append(levelTenths);
    }
    void reserve(qsizetype n);
    void clear();
    // Index of the first point at `code`; −1 when there is none.
    qsizetype find(std::int64_t code) const;
};

// A file added by "Öffnen": fmgListMP shows the name, fmgDirList the path.
struct ListedFile
{
    QString path;
    QString name;
    bool operator==(const ListedFile &) const = default;
};

// What "Start Anzeige" draws: the two compared files (slots A and B), the
// unit radio group, the two curves, their legends, axes and sliders.
struct CompareStart
{
    QString pathA, pathB;
    TMeasFile slotA, slotB;
    QStringList unitItems;
    int unitIndex = 0;
    QString unitName; // the selected item: the unit the levels are shown in
    QString legendA, legendB;
    std::uint16_t lo = 0, hi = 0; // the common frequency window (codes)
    CompareSeries curveA, curveB;
    double levelTop = 0; // T
    AxisSetup axes;
};

// The difference curve and the zero line, with their axes and sliders.
struct CompareDifference
{
    CompareSeries difference;
    CompareSeries zeroLine;
    bool anyCommon = false;
    int dMin = 0, dMax = 0;
    AxisSetup axes;
};

// What the four read-outs show after a mouse move; nothing where an edit
// keeps its text.
struct CompareReadout
{
    std::optional<QString> frequency, levelA, levelB, difference;
    bool operator==(const CompareReadout &) const = default;
};

// The comparison of two measurement points: the files of the list, "Start
// Anzeige", the difference, the cursor read-out and the legend box, as data
// the comparison window shows. Stateless; asks nobody: what stops an action
// is returned as its failure for the window to show.
class PointComparison
{
public:
    static QString TooFewFilesMessage();
    static QString TooFewCheckedMessage();
    static QString NotReadMessage(const QString &path);
    static QString DeviceMismatchMessage();
    static QString UnitMismatchMessage();
    static QString NoCommonFrequencyMessage();
    static QString NoValuesMessage();   // difference or points before a start
    static QString InfoReadMessage(const QString &path);
    static QString BaseQuestion(const QString &legendA, const QString &legendB);
    static QString DifferenceLegend() { return QStringLiteral("Differenz"); }
    static QString ZeroLineLegend() { return QStringLiteral("Null - Linie"); }
    static QString LevelCaption(const QString &legend) { return QStringLiteral("Pegel: ") + legend; }
    // The zero line reaches at least this far (MHz).
    static constexpr double kZeroLineEnd = 2400;

    // "Öffnen": the chosen files in order, each read with `read` unless its
    // path is already listed (exact comparison; the files added in this run
    // count as listed). The files to append to the list; a file that cannot
    // be read is left out and its reader's failure added to `unread`, in
    // order.
    static QVector<ListedFile> AddFiles(const QStringList &listedPaths, const QStringList &chosen,
                                        const EvalFiles::Reader &read, QVector<Failure> *unread = nullptr);
    // The same with the program's reader.
    static QVector<ListedFile> AddFiles(const QStringList &listedPaths, const QStringList &chosen,
                                        QVector<Failure> *unread = nullptr);

    // The unit radio group of A's header: the stored unit, and the ordered
    // unit selected when it differs (an ordered unit outside 1..4 counts as
    // the stored one). When `previousItems` are the same items, the choice
    // `previousIndex` stays. Nothing for a stored unit outside 1..4.
    static std::optional<QStringList> UnitItems(const TMeasHeader &headerA, const QStringList &previousItems,
                                                int previousIndex, int *selected);

    // "Start Anzeige" for the listed files and their check marks, the files
    // read with `read`: the two curves, or the failure of the first check
    // that fails (a file that cannot be read: NotReadMessage after its
    // reader's failure), so the window keeps what it shows. The unit radio
    // group shown before is `previousUnits` with `previousUnitIndex` selected.
    static Outcome<CompareStart> Compare(const QStringList &paths, const QVector<bool> &checked,
                                         const EvalFiles::Reader &read, const QStringList &previousUnits = {},
                                         int previousUnitIndex = -1);
    // The same with the program's reader.
    static Outcome<CompareStart> Start(const QStringList &paths, const QVector<bool> &checked,
                                       const QStringList &previousUnits = {}, int previousUnitIndex = -1);

    // A file's values in the window lo..hi (codes) as a curve, sorted by
    // frequency (equal frequencies in file order), levels in `unitName`.
    // The curves and T of two files, walked as "Start Anzeige" does.
    static void Curves(const TMeasFile &a, const TMeasFile &b, std::uint16_t lo, std::uint16_t hi,
                       const QString &unitName, CompareSeries &curveA, CompareSeries &curveB, double &levelTop);
    // Frequency axis lo..hi, level axis bottom (−65 for "dbmV", else 0) to
    // T + 5, the sliders.
    static AxisSetup StartAxes(std::uint16_t lo, std::uint16_t hi, double levelTop, const QString &unitName);

    // "Differenz Ein": A − B when A is the base, else B − A, at the
    // frequencies both curves hold (each level rounded to whole dB, halves to
    // even); the zero line from 0 over every common frequency to 2400 MHz or
    // the last common one.
    static CompareDifference Difference(const CompareSeries &a, const CompareSeries &b, bool aIsBase);

    // The read-outs for the mouse at `mhz` (snapped by rounding mhz × 20).
    // `hasLegend`: a start happened.
    static CompareReadout Readout(double mhz, bool hasLegend, const CompareSeries &line1, const CompareSeries &line2,
                                  const CompareSeries &difference);

    // The legend box for legend texts of the given widths, the text height
    // of "|", inside `plotArea`; nothing when it would reach more than 2
    // pixels beyond the area's left or bottom edge.
    static std::optional<LegendBoxLayout> LegendBox(const QVector<int> &textWidths, int barHeight,
                                                    const QRect &plotArea);

    // The level spinner of this window: Up widens both ends by 1; Down
    // narrows both by 1 (span > 2) or 0,1 (1 < span < 2), else nothing.
    static std::pair<double, double> Spinner(bool up, double min, double max);
};
