/*
 * Moves page content down and builds paper sizes with the report's margins. append copies another
 * page's rectangles, strokes and texts with a vertical offset, which is how bands land on pages,
 * while moveDown shifts a page's own items in place. Millimetres convert at 72/25.4 points each.
 */
#include "report/core/ReportPage.h"

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

} // namespace

void ReportPage::append(const ReportPage &other, double dy)
{
    for (PageRect r : other.rects) {
        r.rect.translate(0, dy);
        rects.append(r);
    }
    for (PageStroke s : other.strokes) {
        for (QLineF &l : s.lines) {
            l.translate(0, dy);
        }
        strokes.append(std::move(s));
    }
    for (PageText t : other.texts) {
        t.at.ry() += dy;
        texts.append(std::move(t));
    }
}

void ReportPage::moveDown(double dy)
{
    for (PageRect &r : rects) {
        r.rect.translate(0, dy);
    }
    for (PageStroke &s : strokes) {
        for (QLineF &l : s.lines) {
            l.translate(0, dy);
        }
    }
    for (PageText &t : texts) {
        t.at.ry() += dy;
    }
}

PageGeometry PageGeometry::a4()
{
    // 210 × 297 mm give about 595 × 842 points.
    return paper(210 * kPointsPerMm, 297 * kPointsPerMm);
}

PageGeometry PageGeometry::paper(double width, double height)
{
    PageGeometry g;
    g.width = width;
    g.height = height;
    g.left = 20 * kPointsPerMm;
    g.top = 15 * kPointsPerMm;
    g.right = 15 * kPointsPerMm;
    g.bottom = 20 * kPointsPerMm;
    return g;
}
