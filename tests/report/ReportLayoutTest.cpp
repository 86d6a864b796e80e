// The acceptance report's layout as data, measured with metrics of known
// widths: texts wrap and are never cut, tables continue over pages with
// their heading row, headings stay with what follows, sections start new
// pages, and every page is numbered.
#include "report/core/ReportLayout.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Every character as wide as half the font's size; lines 1,2 × the size.
class FixedMetrics : public TextMetrics
{
public:
    // Font sizes in points: Title 20, Heading and Result 14, Subheading 11, both graph labels 7,
    // the table fonts and Small 8; Body and BodyBold break out of the switch to the closing return
    // of 10, which also covers any font not listed.
    static double size(ReportFont f)
    {
        switch (f) {
        case ReportFont::Title: return 20;
        case ReportFont::Heading:
        case ReportFont::Result: return 14;
        case ReportFont::Subheading: return 11;
        case ReportFont::GraphLabel:
        case ReportFont::GraphLabelBold: return 7;
        case ReportFont::TableHead:
        case ReportFont::TableCell:
        case ReportFont::TableCellBold:
        case ReportFont::Small: return 8;
        case ReportFont::Body:
        case ReportFont::BodyBold: break;
        }
        return 10;
    }
    // Counts QString code units, so "Kanal" in TableCell is 5 × 8 / 2 = 20 points wide and a Body
    // character is 5 points.
    double width(ReportFont f, const QString &text) const override { return text.size() * size(f) / 2; }
    // The baseline sits 0.9 × size below a line's top; the tests subtract this from a text's y to
    // find where its glyphs begin.
    double ascent(ReportFont f) const override { return size(f) * 0.9; }
    double lineHeight(ReportFont f) const override { return size(f) * 1.2; }
};

// Small pages make page breaks come early: 300 × 400 points, content 20..280
// across and 20..360 down.
PageGeometry smallPage()
{
    // The content area is 260 points wide and 340 points tall, so a Body line of 12 points leaves
    // room for about 28 lines.
    PageGeometry g;
    g.width = 300;
    g.height = 400;
    g.left = g.top = g.right = 20;
    g.bottom = 40;
    return g;
}

// Keeps the page's own order, so tests can check which text comes first and how often one appears.
QStringList textsOf(const ReportPage &page)
{
    QStringList out;
    for (const PageText &t : page.texts) {
        out << t.text;
    }
    return out;
}

// Nothing of a page beyond its content area, but the footer below it: the
// page number and the document's footer text, inside the paper.
void expectInside(const ReportPage &page, const PageGeometry &g, const TextMetrics &m, int n)
{
    // The 0.01 allowances absorb rounding in the layout's arithmetic; each failure message carries
    // the page index and the text.
    for (const PageText &t : page.texts) {
        EXPECT_GE(t.at.x(), g.left - 0.01) << n << " " << t.text.toStdString();
        EXPECT_LE(t.at.x() + m.width(t.font, t.text), g.width - g.right + 0.01) << n << " " << t.text.toStdString();
        EXPECT_GE(t.at.y() - m.ascent(t.font), g.top - 0.01) << n << " " << t.text.toStdString();
        // A baseline below the content area's bottom, 360 here, is allowed only for the page
        // number or a text starting with "Abnahmebericht", and it must still lie on the 400-point
        // paper.
        if (t.at.y() > g.height - g.bottom + 0.01) {
            EXPECT_TRUE(t.text.startsWith(QStringLiteral("Seite ")) || t.text.startsWith(QStringLiteral("Abnahmebericht")))
                << n << " " << t.text.toStdString();
            EXPECT_LE(t.at.y(), g.height - 0.01) << n << " " << t.text.toStdString();
        }
    }
    // Rectangles get no footer allowance: each must keep to the content area's top, bottom and
    // right edge; the left edge is not checked.
    for (const PageRect &r : page.rects) {
        EXPECT_GE(r.rect.top(), g.top - 0.01) << n;
        EXPECT_LE(r.rect.bottom(), g.height - g.bottom + 0.01) << n;
        EXPECT_LE(r.rect.right(), g.width - g.right + 0.01) << n;
    }
}

// Every block built here has 6 points of space before it.
ReportParagraph paragraph(const QString &text, ReportFont font, bool newPage = false, bool keepWithNext = false)
{
    ReportParagraph p;
    p.text = text;
    p.font = font;
    p.spaceBefore = 6;
    p.newPage = newPage;
    p.keepWithNext = keepWithNext;
    return p;
}

// Column weights 1, 1 and 2 share the 260-point content width, 65, 65 and 130 points; row r gets
// "K" + r and a level of 40 + r with ",5", e.g. "41,5" in row 1.
ReportTable table(int rows, const QString &longCell = QString())
{
    ReportTable t;
    t.columns = {{QStringLiteral("Kanal"), 1, ReportAlign::Left, ReportFont::TableCell},
                 {QStringLiteral("Pegel"), 1, ReportAlign::Right, ReportFont::TableCell},
                 {QStringLiteral("Ergebnis"), 2, ReportAlign::Left, ReportFont::TableCell}};
    for (int r = 1; r <= rows; ++r) {
        // Only row 2 takes longCell, and only when it is not empty; odd rows carry a value in
        // their optional member, even rows none.
        t.rows.append({{QStringLiteral("K%1").arg(r), QStringLiteral("%1,5").arg(40 + r),
                        r == 2 && !longCell.isEmpty() ? longCell : QStringLiteral("OK")},
                       r % 2 ? std::optional<std::uint32_t>(0xA8E6A8) : std::nullopt});
    }
    return t;
}

} // namespace

TEST(ReportLayout, WrapBreaksAtBlanksAndWithinWordsTooWideForALine)
{
    const FixedMetrics m; // Body: 5 points a character
    struct Case { const char *text; double width; QStringList lines; };
    // At 5 points a character, width 55 fits 11 characters: "Wohnanlage am" is 13, so it breaks
    // after "Wohnanlage". Width 40 fits 8, so the 17-letter word is cut into 8 + 8 + 1. "\r\n"
    // counts as one line break, and empty text still gives one empty line.
    const Case cases[] = {
        {"Anlage bestanden", 200, {"Anlage bestanden"}},
        {"Wohnanlage am Park Haus B", 55, {"Wohnanlage", "am Park", "Haus B"}},
        {"Hausverteilanlage", 40, {"Hausvert", "eilanlag", "e"}},
        {"Erste Zeile\nZweite", 200, {"Erste Zeile", "Zweite"}},
        {"a\r\n\r\nb", 200, {"a", "", "b"}},
        {"", 50, {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QStringList lines = ReportLayout::Wrap(QString::fromUtf8(c.text), ReportFont::Body, c.width, m);
        EXPECT_EQ(lines, c.lines);
        for (const QString &line : lines) {
            EXPECT_LE(m.width(ReportFont::Body, line), c.width);
        }
    }
    // Nothing is lost: every character of a long remark is on a line.
    const QString remark = QStringLiteral("Verstärker im Keller nachgeregelt, Dämpfung des Abzweigers "
                                          "Treppenhaus 3. OG erneuert; Messung danach wiederholt.");
    // Width 90 fits 18 characters. Blanks are removed on both sides because a line break may drop
    // the blank it falls on; every other character must appear once and in order.
    EXPECT_EQ(ReportLayout::Wrap(remark, ReportFont::Body, 90, m).join(QString()).remove(QLatin1Char(' ')),
              QString(remark).remove(QLatin1Char(' ')));
}

TEST(ReportLayout, ATableOverPagesRepeatsItsHeadingAndKeepsEveryRowWhole)
{
    const FixedMetrics m;
    const PageGeometry g = smallPage();
    ReportDocument doc;
    doc.title = QStringLiteral("Abnahmebericht");
    doc.footer = QStringLiteral("Abnahmebericht – Haus");
    doc.blocks.append(paragraph(QStringLiteral("Messpunkt 1"), ReportFont::Heading, false, true));
    doc.blocks.append(table(60));
    const QVector<ReportPage> pages = ReportLayout::Layout(doc, g, m);
    // 60 rows cannot fit on one or two 340-point pages.
    ASSERT_GE(pages.size(), 3);

    QStringList rows;
    for (int n = 0; n < pages.size(); ++n) {
        SCOPED_TRACE(n);
        const QStringList texts = textsOf(pages[n]);
        // The heading row on top of every page the table stands on.
        EXPECT_EQ(texts.count(QStringLiteral("Ergebnis")), 1);
        EXPECT_TRUE(texts.contains(ReportLayout::PageNumberText(n + 1, int(pages.size()))));
        EXPECT_TRUE(texts.contains(QStringLiteral("Abnahmebericht – Haus")));
        for (const QString &t : texts) {
            // The anchored pattern matches only first-column cells such as "K12", not the heading
            // "Kanal".
            if (QRegularExpression(QStringLiteral("^K\\d+$")).match(t).hasMatch()) {
                rows << t;
            }
        }
        expectInside(pages[n], g, m, n);
    }
    QStringList expected;
    for (int r = 1; r <= 60; ++r) {
        expected << QStringLiteral("K%1").arg(r);
    }
    EXPECT_EQ(rows, expected) << "every row once, in order";
    // A right-aligned level ends at its column's right edge less the padding.
    for (const PageText &t : pages[0].texts) {
        if (t.text == QStringLiteral("41,5")) {
            // The first two columns span 260 / 4 × 2 = 130 points from the left edge at 20, ending
            // at 150; "41,5" in TableCell is 16 points wide, so it starts at 150 − kCellPadX − 16.
            EXPECT_NEAR(t.at.x() + m.width(t.font, t.text), g.left + 260.0 / 4 * 2 - ReportLayout::kCellPadX, 0.01);
        }
    }
}

TEST(ReportLayout, HeadingsStayWithWhatFollowsAndSectionsStartNewPages)
{
    const FixedMetrics m;
    const PageGeometry g = smallPage();
    ReportDocument doc;
    // Body text that fills most of the first page, then a heading that would
    // end it, then a table.
    ReportParagraph filler = paragraph(QString(), ReportFont::Body);
    // Each line is "ZeileNN " plus 40 x's, 48 characters or 240 points, so it fits the 260-point
    // width without wrapping; 25 lines of 12 points take 300 of the 340 points.
    for (int i = 0; i < 25; ++i) {
        filler.text += QStringLiteral("Zeile%1 ").arg(i, 2, 10, QLatin1Char('0')) + QString(40, QLatin1Char('x'))
                       + QLatin1Char('\n');
    }
    // Drops the final newline, which would otherwise give an empty 26th line.
    filler.text.chop(1);
    doc.blocks.append(filler);
    doc.blocks.append(paragraph(QStringLiteral("Übersicht"), ReportFont::Subheading, false, true));
    doc.blocks.append(table(3));
    // newPage forces this heading onto a third page, even though the small table and the
    // subheading fit on the second.
    doc.blocks.append(paragraph(QStringLiteral("Messpunkt 2"), ReportFont::Heading, true, true));
    doc.blocks.append(paragraph(QStringLiteral("kurz"), ReportFont::Body));
    const QVector<ReportPage> pages = ReportLayout::Layout(doc, g, m);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_FALSE(textsOf(pages[0]).contains(QStringLiteral("Übersicht")));
    const QStringList second = textsOf(pages[1]);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(second.first(), QStringLiteral("Übersicht")) << "the heading moved down with its table";
    EXPECT_TRUE(second.contains(QStringLiteral("K1")));
    EXPECT_EQ(textsOf(pages[2]).first(), QStringLiteral("Messpunkt 2"));
    for (int n = 0; n < pages.size(); ++n) {
        expectInside(pages[n], g, m, n);
    }
}

TEST(ReportLayout, ACellTallerThanAPageContinuesLineByLine)
{
    const FixedMetrics m;
    const PageGeometry g = smallPage();
    QString remark;
    for (int i = 0; i < 400; ++i) {
        remark += QStringLiteral("Wort%1 ").arg(i);
    }
    ReportDocument doc;
    doc.blocks.append(table(3, remark.trimmed()));
    const QVector<ReportPage> pages = ReportLayout::Layout(doc, g, m);
    ASSERT_GE(pages.size(), 2);
    QString shown;
    for (int n = 0; n < pages.size(); ++n) {
        for (const PageText &t : pages[n].texts) {
            if (t.text.startsWith(QStringLiteral("Wort"))) {
                shown += t.text + QLatin1Char(' ');
            }
        }
        expectInside(pages[n], g, m, n);
    }
    EXPECT_EQ(shown.simplified(), remark.simplified()) << "every word once, in order";
}

TEST(ReportLayout, AFooterTooLongForItsRoomGivesWayToTheTitle)
{
    const FixedMetrics m;
    ReportDocument doc;
    doc.title = QStringLiteral("Abnahmebericht");
    // 217 characters, far too wide for any line of the 260-point footer room.
    doc.footer = QStringLiteral("Abnahmebericht – ") + QString(200, QLatin1Char('W'));
    const QVector<ReportPage> pages = ReportLayout::Layout(doc, smallPage(), m);
    ASSERT_EQ(pages.size(), 1);
    // Exactly two texts: the page number and the title in the footer's place; an empty document
    // still gets one page.
    EXPECT_EQ(textsOf(pages[0]), (QStringList{QStringLiteral("Seite 1 von 1"), QStringLiteral("Abnahmebericht")}));
}
