#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <optional>
#include <utility>

class QCustomPlot;

// One channel's levels over the measuring dates, as the history plot takes
// them: plain numbers.
struct HistoryPlotSeries
{
    QString name;
    QVector<double> msecs;  // the measuring days, msecs since the epoch (UTC)
    QVector<double> levels; // dB
    std::optional<std::pair<double, double>> window; // allowed levels, drawn as a band
};

// Levels over dates: one line with marks per channel, a date axis
// ("dd.MM.yyyy"), the allowed window of each channel as a band in its
// colour. The plotting library stays inside this unit.
class HistoryPlot : public QWidget
{
    Q_OBJECT
public:
    explicit HistoryPlot(QWidget *parent = nullptr);

    void setSeries(const QVector<HistoryPlotSeries> &series, const QString &unit);

    // What is drawn, for tests: lines, bands, the date axis' range (msecs).
    int lineCount() const;
    int bandCount() const;
    std::pair<double, double> dateRange() const;
    std::pair<double, double> levelRange() const;
    // The labels the date axis writes now.
    QStringList dateTicks() const;
    // Where the legend and the data are drawn, in the widget.
    QRect legendRect() const;
    QRect dataRect() const;
    // How each allowed window is drawn: its fill and its edges.
    struct BandLook
    {
        QColor fill;
        QColor edge;
        Qt::PenStyle edgeStyle;
        double edgeWidth;
    };
    QVector<BandLook> bandLooks() const;

    // The plot drawn at its size on the screen, for the picture and the print.
    QImage renderPicture();

private:
    QCustomPlot *m_plot;
    int m_lines = 0;
    int m_bands = 0;
};
