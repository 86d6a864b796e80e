/*
 * Lays out a report document on pages in two passes. Layout feeds each block to a Flow, whose
 * addBlock overloads turn it into bands. A band is an unsplittable piece with coordinates from 0,
 * a space before, and flags for a forced new page, keeping with the next band and belonging to a
 * table body. Flow::pages then stacks the bands, opening a new page when a band and those it must
 * stay with do not fit, and repeats a table's heading on a continued page. It then adds a footer
 * rule, text and page number to every page, while Wrap and fittingPrefix break text with the given
 * metrics.
 */
#include "report/core/ReportLayout.h"

#include <algorithm>
#include <numeric>

namespace ReportLayout {

namespace {

constexpr std::uint32_t kGridColour = 0x808080;
constexpr std::uint32_t kHeadingFill = 0xE8E8E8;
constexpr std::uint32_t kRuleColour = 0x000000;
constexpr std::uint32_t kFooterColour = 0x555555;
constexpr double kRuleSpacing = 20;
constexpr double kFooterGap = 8;

// A piece of the flow that is never split: a line of a paragraph, a table
// row, a graph. Its content lies between 0 and `height` from its top.
struct Band
{
    double height = 0;
    ReportPage content;
    double spaceBefore = 0; // dropped at the top of a page
    // Starts a new page, but only when the current page already holds something.
    bool newPage = false;
    // pages tries to keep this band on one page with the next, as far as a fresh page can hold the
    // chain.
    bool keepWithNext = false;
    // Index into m_headings for body rows; -1 for every other band, including the table's first
    // heading band.
    int table = -1; // a row of table `table`'s body
};

// Left edge of a text of textWidth in the span from left to left + width; with left 10, width 100
// and textWidth 40, Right gives 70 and Centre 40.
double alignedX(ReportAlign align, double left, double width, double textWidth)
{
    switch (align) {
    case ReportAlign::Right:
        return left + width - textWidth;
    case ReportAlign::Centre:
        return left + (width - textWidth) / 2;
    case ReportAlign::Left:
        break;
    }
    return left;
}

// The longest start of `word` that fits `width`; at least one character.
qsizetype fittingPrefix(const QString &word, ReportFont font, double width, const TextMetrics &metrics)
{
    // Binary search over prefix lengths 1..size: mid rounds up so a fitting prefix always moves
    // low forward and the loop ends; since low starts at 1, one character is returned even when it
    // alone is wider than width.
    qsizetype low = 1;
    qsizetype high = word.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.width(font, word.left(mid)) <= width) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    // A surrogate pair stays whole.
    if (low < word.size() && word.at(low - 1).isHighSurrogate()) {
        // Normally the cut steps back before the high half; when the prefix is only that half, it
        // steps forward past the whole pair instead.
        low = low > 1 ? low - 1 : low + 1;
    }
    return std::min(low, word.size());
}

// Collects bands in block order; every block must be added before pages is called, which reads
// m_bands and m_headings without changing them.
class Flow
{
public:
    Flow(const PageGeometry &page, const TextMetrics &metrics) : m_page(page), m_metrics(metrics) {}

    void add(const ReportBlock &block)
    {
        std::visit([this](const auto &b) { addBlock(b); }, block);
    }

    QVector<ReportPage> pages(const ReportDocument &document) const;

private:
    // The height a band may have on an empty page; it is the room for splitting table rows and the
    // cap for keep-with-next chains.
    double freshHeight() const { return m_page.contentBottom() - m_page.top; }

    void push(Band band)
    {
        // The larger of this band's space before and the previous block's space after separates
        // them: spaceAfter 6 then spaceBefore 10 gives 10, not 16. Clearing m_gap gives it to the
        // first band of a block only.
        band.spaceBefore = std::max(band.spaceBefore, m_gap);
        m_gap = 0;
        m_bands.append(std::move(band));
    }

    void addBlock(const ReportParagraph &p);
    void addBlock(const ReportTable &t);
    // Where a table's columns stand on the page.
    struct Columns
    {
        QVector<double> left;
        QVector<double> widths;
    };
    Columns columnsOf(const ReportTable &t) const;
    // One row of cells as bands: one band, or when it is too tall for
    // `room`, several that each hold as many of every cell's lines as fit.
    QVector<Band> rowBands(const ReportTable &t, const Columns &columns, const QStringList &cells,
                           const QVector<ReportFont> &fonts, std::optional<std::uint32_t> fill, double room) const;
    void addBlock(const ReportGraph &g);
    void addBlock(const ReportRules &r);
    void addBlock(const ReportSignatures &s);

    // The lines of a text at `left`, `top` (band coordinates) in `width`.
    void placeLines(ReportPage &content, const QStringList &lines, ReportFont font, std::uint32_t colour,
                    ReportAlign align, double left, double top, double width) const
    {
        // Line i stands i line heights below top, placed at its baseline (top plus ascent); empty
        // lines draw nothing but keep their slot, so blank lines keep their spacing.
        const double lh = m_metrics.lineHeight(font);
        const double ascent = m_metrics.ascent(font);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].isEmpty()) {
                continue;
            }
            const double x = alignedX(align, left, width, m_metrics.width(font, lines[i]));
            content.texts.append({QPointF(x, top + i * lh + ascent), lines[i], font, colour});
        }
    }

    const PageGeometry &m_page;
    const TextMetrics &m_metrics;
    QVector<Band> m_bands;
    QVector<Band> m_headings; // per table: its heading row
    double m_gap = 0;         // the space after the block before
};

void Flow::addBlock(const ReportParagraph &p)
{
    const double width = m_page.contentWidth();
    const double lh = m_metrics.lineHeight(p.font);
    // A filled paragraph is one band holding its wrapped lines with kBoxPad above and below; three
    // lines of height 12 give 36 + 10 = 46 points.
    if (p.fill) {
        // A box of its own, never split.
        const QStringList lines = Wrap(p.text, p.font, width - 2 * kBoxPad, m_metrics);
        Band band;
        band.height = lines.size() * lh + 2 * kBoxPad;
        band.content.rects.append({QRectF(m_page.left, 0, width, band.height), *p.fill, 0x000000, 0.8});
        placeLines(band.content, lines, p.font, p.colour, ReportAlign::Left, m_page.left + kBoxPad, kBoxPad,
                   width - 2 * kBoxPad);
        band.spaceBefore = p.spaceBefore;
        band.newPage = p.newPage;
        band.keepWithNext = p.keepWithNext;
        push(std::move(band));
    } else {
        // Each line becomes its own band so the paragraph can break between lines; only the first
        // carries the block's space before and new-page flag.
        const QStringList lines = Wrap(p.text, p.font, width, m_metrics);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            Band band;
            band.height = lh;
            placeLines(band.content, {lines[i]}, p.font, p.colour, ReportAlign::Left, m_page.left, 0, width);
            if (i == 0) {
                band.spaceBefore = p.spaceBefore;
                band.newPage = p.newPage;
            }
            // No first line alone at the foot of a page; a heading stays
            // with what follows it.
            band.keepWithNext = (i == 0 && lines.size() > 1) || (i + 1 == lines.size() && p.keepWithNext);
            push(std::move(band));
        }
    }
    // Set after the bands are pushed, so it reaches the next block's first band.
    m_gap = p.spaceAfter;
}

Flow::Columns Flow::columnsOf(const ReportTable &t) const
{
    const double width = m_page.contentWidth();
    // Each column gets the content width in proportion to its weight: weights 1, 2, 1 on 400
    // points give 100, 200 and 100. With a total weight of 0 every width is 0.
    const double total = std::accumulate(t.columns.begin(), t.columns.end(), 0.0,
                                         [](double sum, const ReportColumn &c) { return sum + c.weight; });
    Columns columns;
    double x = m_page.left;
    for (const ReportColumn &c : t.columns) {
        columns.left.append(x);
        columns.widths.append(total > 0 ? width * c.weight / total : 0);
        x += columns.widths.last();
    }
    return columns;
}

QVector<Band> Flow::rowBands(const ReportTable &t, const Columns &columns, const QStringList &cells,
                             const QVector<ReportFont> &fonts, std::optional<std::uint32_t> fill, double room) const
{
    const qsizetype count = t.columns.size();
    QVector<QStringList> lines(count);
    QVector<qsizetype> perPart(count);
    qsizetype parts = 1;
    for (qsizetype c = 0; c < count; ++c) {
        // QStringList::value yields an empty text past the end, so a row with fewer cells than
        // columns still fills every column.
        lines[c] = Wrap(cells.value(c), fonts[c], columns.widths[c] - 2 * kCellPadX, m_metrics);
        const double lh = m_metrics.lineHeight(fonts[c]);
        // perPart is how many of a column's lines fit into room after the vertical padding, at
        // least 1. parts is the most pieces any column needs. With room 100, padding 2 and line
        // height 12, (100 - 4) / 12 gives 8 lines per part, so a cell of 20 lines makes 3 parts.
        perPart[c] = std::max<qsizetype>(1, qsizetype((room - 2 * kCellPadY) / lh));
        parts = std::max(parts, (lines[c].size() + perPart[c] - 1) / perPart[c]);
    }
    QVector<Band> out;
    for (qsizetype part = 0; part < parts; ++part) {
        QVector<QStringList> shown(count);
        double height = 0;
        for (qsizetype c = 0; c < count; ++c) {
            // With several parts each column shows its own slice, which can be empty in the later
            // parts of a short column.
            shown[c] = parts == 1 ? lines[c] : lines[c].mid(part * perPart[c], perPart[c]);
            // The band is as tall as its tallest column, counting at least one line even for an
            // empty cell.
            height = std::max(height, std::max<qsizetype>(1, shown[c].size()) * m_metrics.lineHeight(fonts[c]));
        }
        Band band;
        band.height = height + 2 * kCellPadY;
        if (fill) {
            const QRectF row(m_page.left, 0, m_page.contentWidth(), band.height);
            band.content.rects.append({row, *fill, std::nullopt, 0});
        }
        for (qsizetype c = 0; c < count; ++c) {
            const QRectF cell(columns.left[c], 0, columns.widths[c], band.height);
            if (t.grid) {
                band.content.rects.append({cell, std::nullopt, kGridColour, 0.5});
            }
            placeLines(band.content, shown[c], fonts[c], 0x000000, t.columns[c].align, columns.left[c] + kCellPadX,
                       kCellPadY, columns.widths[c] - 2 * kCellPadX);
            // With ruleEmpty, an empty cell past the first column gets a line just above its
            // bottom to write on, and so does every part of a split row.
            if (t.ruleEmpty && c > 0 && cells.value(c).trimmed().isEmpty()) {
                band.content.strokes.append({kRuleColour, 0.5, {QLineF(cell.left() + kCellPadX, band.height - 1,
                                                                       cell.right() - kCellPadX, band.height - 1)}});
            }
        }
        out.append(std::move(band));
    }
    return out;
}

void Flow::addBlock(const ReportTable &t)
{
    const Columns columns = columnsOf(t);
    // The index this table's heading takes in m_headings; a table without heading stores a band of
    // height 0 there, so pages repeats nothing for it.
    const int table = int(m_headings.size());

    QVector<ReportFont> fonts;
    for (const ReportColumn &c : t.columns) {
        fonts.append(c.font);
    }
    double headingHeight = 0;
    Band heading;
    if (t.heading) {
        QStringList titles;
        for (const ReportColumn &c : t.columns) {
            titles << c.title;
        }
        // The heading row is split for a third of a fresh page and only its first part is kept, so
        // the repeated heading never takes more than that.
        const QVector<Band> bands = rowBands(t, columns, titles, QVector<ReportFont>(t.columns.size(), ReportFont::TableHead),
                                             kHeadingFill, freshHeight() / 3);
        heading = bands.first();
        headingHeight = heading.height;
    }
    m_headings.append(heading);
    if (t.heading) {
        Band first = heading;
        first.spaceBefore = t.spaceBefore;
        // The first heading keeps with the first row so it never ends a page alone; its table
        // stays -1, so pages puts no second heading above it.
        first.keepWithNext = !t.rows.isEmpty();
        push(std::move(first));
    }
    for (qsizetype r = 0; r < t.rows.size(); ++r) {
        // Rows split for a fresh page less the heading, so a continued piece still fits below its
        // repeated heading.
        QVector<Band> bands = rowBands(t, columns, t.rows[r].cells, fonts, t.rows[r].fill, freshHeight() - headingHeight);
        for (qsizetype b = 0; b < bands.size(); ++b) {
            bands[b].table = table;
            // Without a heading the first row carries the table's space before.
            if (r == 0 && b == 0 && !t.heading) {
                bands[b].spaceBefore = t.spaceBefore;
            }
            push(std::move(bands[b]));
        }
    }
    m_gap = t.spaceAfter;
}

void Flow::addBlock(const ReportGraph &g)
{
    Band band;
    band.height = g.height;
    // The spectrum draws itself across the content width from band top 0; the band has no space
    // before of its own, only the previous block's gap.
    band.content = g.spectrum.draw(QRectF(m_page.left, 0, m_page.contentWidth(), g.height), m_metrics);
    push(std::move(band));
    m_gap = g.spaceAfter;
}

void Flow::addBlock(const ReportRules &r)
{
    Band band;
    // Each rule has a 20-point slot and is drawn 2 points above its bottom: 3 rules make a band of
    // 60 with lines at 18, 38 and 58.
    band.height = r.count * kRuleSpacing;
    PageStroke rules{kRuleColour, 0.5, {}};
    for (int i = 1; i <= r.count; ++i) {
        rules.lines.append(QLineF(m_page.left, i * kRuleSpacing - 2, m_page.left + m_page.contentWidth(),
                                  i * kRuleSpacing - 2));
    }
    band.content.strokes.append(rules);
    push(std::move(band));
    m_gap = r.spaceAfter;
}

void Flow::addBlock(const ReportSignatures &s)
{
    const double width = m_page.contentWidth();
    const double lineWidth = width * 0.45;
    const ReportFont valueFont = ReportFont::Body;
    const ReportFont labelFont = ReportFont::Small;
    const double labelHeight = m_metrics.lineHeight(labelFont);
    Band band;
    PageStroke lines{kRuleColour, 0.6, {}};

    // Place and date written over their line.
    const QStringList value = Wrap(s.placeDate, valueFont, lineWidth, m_metrics);
    const double valueHeight = value.size() * m_metrics.lineHeight(valueFont);
    // The place and date line stands 14 points plus the text's height down, the text just above it
    // and its label 2 points below.
    double y = 14 + valueHeight;
    placeLines(band.content, value, valueFont, 0x000000, ReportAlign::Left, m_page.left, y - valueHeight - 2, lineWidth);
    lines.lines.append(QLineF(m_page.left, y, m_page.left + lineWidth, y));
    const QStringList placeLabel = Wrap(s.placeDateLabel, labelFont, lineWidth, m_metrics);
    placeLines(band.content, placeLabel, labelFont, 0x000000, ReportAlign::Left, m_page.left, y + 2, lineWidth);
    y += 2 + placeLabel.size() * labelHeight;

    // Two signatures side by side, room to sign above each line.
    for (qsizetype i = 0; i < s.signers.size(); i += 2) {
        y += 40;
        double labels = 0;
        for (qsizetype k = i; k < std::min<qsizetype>(i + 2, s.signers.size()); ++k) {
            const double x = m_page.left + (k - i) * (width - lineWidth);
            lines.lines.append(QLineF(x, y, x + lineWidth, y));
            const QStringList label = Wrap(s.signers[k], labelFont, lineWidth, m_metrics);
            placeLines(band.content, label, labelFont, 0x000000, ReportAlign::Left, x, y + 2, lineWidth);
            labels = std::max(labels, label.size() * labelHeight);
        }
        y += 2 + labels;
    }
    band.content.strokes.append(lines);
    // The band ends 2 points below the lowest label.
    band.height = y + 2;
    band.spaceBefore = s.spaceBefore;
    push(std::move(band));
    m_gap = 0;
}

QVector<ReportPage> Flow::pages(const ReportDocument &document) const
{
    // Starts with one page, so the first band has a page to go on and an empty document still gets
    // a page with its footer.
    QVector<ReportPage> pages(1);
    const double top = m_page.top;
    const double bottom = m_page.contentBottom();
    double y = top;
    bool content = false;
    const auto newPage = [&] {
        pages.append(ReportPage());
        y = top;
        content = false;
    };
    for (qsizetype i = 0; i < m_bands.size(); ++i) {
        const Band &band = m_bands[i];
        // A forced new page is honoured only on a page with content, so a document that begins
        // with one does not start with a blank page.
        if (band.newPage && content) {
            newPage();
        }
        if (content) {
            // The band and whatever must stay with it, as far as a page holds.
            double need = band.spaceBefore + band.height;
            // Adds the bands chained by keepWithNext, stopping before a band that forces a new
            // page or once the chain would outgrow a fresh page, so an over-tall chain is kept
            // together only as far as one page holds.
            for (qsizetype j = i; j + 1 < m_bands.size() && m_bands[j].keepWithNext && !m_bands[j + 1].newPage; ++j) {
                const double more = need + m_bands[j + 1].spaceBefore + m_bands[j + 1].height;
                if (more > freshHeight()) {
                    break;
                }
                need = more;
            }
            // The 0.01 lets sums that exactly fill the page stay on it despite rounding.
            if (y + need > bottom + 0.01) {
                newPage();
            }
        }
        // At the top of a page a table body band first gets its table's heading; a table without
        // heading has a heading of height 0 and gets none.
        if (!content && band.table >= 0 && m_headings[band.table].height > 0) {
            // A table goes on over a new page: its heading again.
            pages.last().append(m_headings[band.table].content, y);
            y += m_headings[band.table].height;
        }
        // Space before counts only on a page with content, so every page starts flush at the top
        // margin.
        const double gap = content ? band.spaceBefore : 0;
        pages.last().append(band.content, y + gap);
        y += gap + band.height;
        content = true;
    }

    // The footers: a rule, the document's footer and the page number.
    const ReportFont font = ReportFont::Small;
    const double ascent = m_metrics.ascent(font);
    const int count = int(pages.size());
    // The footer rule stands kFooterGap below the content, inside the bottom margin, with its
    // texts 3 points under it.
    const double lineY = bottom + kFooterGap;
    for (int n = 0; n < count; ++n) {
        ReportPage &page = pages[n];
        page.strokes.append({kFooterColour, 0.4, {QLineF(m_page.left, lineY, m_page.width - m_page.right, lineY)}});
        // The page count is known only after every band is placed, which is why footers are a pass
        // of their own.
        const QString number = PageNumberText(n + 1, count);
        const double numberWidth = m_metrics.width(font, number);
        page.texts.append({QPointF(m_page.width - m_page.right - numberWidth, lineY + 3 + ascent), number, font,
                           kFooterColour});
        // A footer too long for its room gives way to the title: the
        // footer is never cut.
        const double room = m_page.contentWidth() - numberWidth - 12;
        // room keeps 12 points between the left text and the page number; when neither footer nor
        // title fits, the left side stays empty.
        const QString left = m_metrics.width(font, document.footer) <= room ? document.footer : document.title;
        if (!left.isEmpty() && m_metrics.width(font, left) <= room) {
            page.texts.append({QPointF(m_page.left, lineY + 3 + ascent), left, font, kFooterColour});
        }
    }
    return pages;
}

} // namespace

QVector<ReportPage> Layout(const ReportDocument &document, const PageGeometry &page, const TextMetrics &metrics)
{
    Flow flow(page, metrics);
    for (const ReportBlock &block : document.blocks) {
        flow.add(block);
    }
    return flow.pages(document);
}

QStringList Wrap(const QString &text, ReportFont font, double width, const TextMetrics &metrics)
{
    QString plain = text;
    // Line ends of every platform become '\n' and tabs become blanks before anything is measured.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    plain.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // A single-line text that fits is returned as it stands, blanks included; an empty text thus
    // gives one empty line.
    if (!plain.contains(QLatin1Char('\n')) && metrics.width(font, plain) <= width) {
        return {plain};
    }
    QStringList out;
    for (const QString &paragraph : plain.split(QLatin1Char('\n'))) {
        // SkipEmptyParts collapses runs of blanks; an empty paragraph yields no words and so an
        // empty line, which keeps blank lines.
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString line;
        for (QString word : words) {
            // Greedy filling: a word joins the line while the line still fits, otherwise the line
            // is written and the word starts anew.
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (metrics.width(font, candidate) <= width) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty()) {
                out << line;
                line.clear();
            }
            // A word too wide even alone is cut into fitting prefixes and its rest starts the next
            // line; the size check and the break stop the loop on a single character wider than
            // the line.
            while (metrics.width(font, word) > width && word.size() > 1) {
                const qsizetype n = fittingPrefix(word, font, width, metrics);
                if (n >= word.size()) {
                    break;
                }
                out << word.left(n);
                word = word.mid(n);
            }
            line = word;
        }
        // Each paragraph's last line is written, even when it is empty.
        out << line;
    }
    return out;
}

QString PageNumberText(int page, int pages)
{
    return QStringLiteral("Seite %1 von %2").arg(page).arg(pages);
}

} // namespace ReportLayout
