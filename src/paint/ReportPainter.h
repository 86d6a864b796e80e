#pragma once

#include "common/Outcome.h"
#include "report/core/ReportDocument.h"
#include "report/core/ReportPage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QVector>

#include <array>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

// The acceptance report on paper: its fonts, their metrics on the device
// painted on, and the painting of the pages ReportLayout computes. One place
// for the window's preview, print and PDF and for the command line's PDF, so
// that they give the same pages. Needs Qt Gui only.
namespace ReportPainter {

// The report's PDF files: A4 portrait at this resolution.
constexpr int kPdfResolution = 1200;

// The font of a kind of text.
QFont fontOf(ReportFont font);

// The report's texts measured on a device, in points.
class DeviceMetrics : public TextMetrics
{
public:
    explicit DeviceMetrics(QPaintDevice *device);
    ~DeviceMetrics() override;
    double width(ReportFont font, const QString &text) const override;
    double ascent(ReportFont font) const override;
    double lineHeight(ReportFont font) const override;

private:
    const QFontMetricsF &metrics(ReportFont font) const;

    QPaintDevice *m_device;
    double m_pointsPerDot;
    mutable std::array<std::unique_ptr<QFontMetricsF>, 16> m_metrics;
    mutable QHash<QString, double> m_widths[16];
};

// The paper of a device in points, with the report's margins.
PageGeometry geometryOf(const QPagedPaintDevice &device);

// The document laid out for the device's paper, measured on the device.
QVector<ReportPage> layout(const ReportDocument &document, QPagedPaintDevice &device);

// One page on a painter of a device with `dotsPerPoint` device units per point.
void paintPage(QPainter &painter, const ReportPage &page, double dotsPerPoint);

// The pages on the device (a printer, a PDF writer), each on a new page of
// its own. False when the device refused a page or the painting.
bool paintPages(QPagedPaintDevice &device, const QVector<ReportPage> &pages);

// The document as a PDF file, A4 portrait, whole or not at all. The number
// of pages written.
Outcome<int> writePdf(const QString &path, const ReportDocument &document);

} // namespace ReportPainter
