#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/TextGrid.h"
#include "ui/CheckListBox.h"

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

const QColor kLightRed = QColor::fromRgb(0xFF8C8C);
const QColor kLightBlue = QColor::fromRgb(0x84C0FD);

TEST(CheckListBox, TextColourIsKeptOnlyWhereItReads)
{
    EXPECT_NEAR(CheckListBox::contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(CheckListBox::contrastRatio(kLightRed, kLightRed), 1.0, 1e-9);
    EXPECT_LT(CheckListBox::contrastRatio(kLightRed, Qt::white), 4.5);

    const struct { QColor background; QColor preferred; QColor expected; } cases[] = {
        {kLightRed, Qt::white, Qt::black},               // digital items of the channel list
        {kLightBlue, Qt::black, Qt::black},              // analog items: kept
        {QColor(0, 0, 128), Qt::white, Qt::white},       // dark ground: white kept
        {QColor(0, 0, 128), QColor(0, 0, 255), Qt::white}, // unreadable on dark: white
        {Qt::white, Qt::yellow, Qt::black},
    };
    for (const auto &c : cases) {
        const QColor got = CheckListBox::readableText(c.background, c.preferred);
        EXPECT_EQ(got, c.expected) << c.background.name().toStdString() << " " << c.preferred.name().toStdString();
        EXPECT_GE(CheckListBox::contrastRatio(c.background, got), 4.5);
    }
}

// The highest contrast against `ground` of the pixels in `rect`.
double bestContrast(const QImage &image, const QRect &rect, const QColor &ground)
{
    double best = 1.0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            best = std::max(best, CheckListBox::contrastRatio(image.pixelColor(x, y), ground));
        }
    }
    return best;
}

TEST(CheckListBox, DigitalItemsAreDrawnReadableOnTheirColour)
{
    CheckListBox list;
    list.resize(240, 120);
    list.setItems({QStringLiteral("MMMMMMMM"), QStringLiteral("WWWWWWWW"), QStringLiteral("HHHHHHHH")},
                  {true, true, false});
    // The channel lists' rule over a plan: digital, analog, a kind of neither.
    TextGrid plan(TKE::PlanColumns, 4);
    plan.setCell(TKE::ColKind, 1, QStringLiteral("D"));
    plan.setCell(TKE::ColKind, 2, QStringLiteral("A"));
    list.setColourRule(CheckListBox::planColours(plan));
    // The current item is tinted by the style; make it the plain one.
    list.setCurrentRow(2);
    list.show();
    QApplication::processEvents();
    const QImage image = list.viewport()->grab().toImage();

    for (int row : {0, 1}) {
        const QColor ground = row == 0 ? kLightRed : kLightBlue;
        const QRect r = list.visualItemRect(list.item(row));
        // The item shows its colour ...
        EXPECT_EQ(image.pixelColor(r.right() - 2, r.center().y()), ground) << row;
        // ... its text reads on it (right of the check box) ...
        const QRect text(r.left() + 30, r.top(), 60, r.height());
        EXPECT_GE(bestContrast(image, text, ground), 4.5) << row;
        // ... and so does the tick in its check box.
        const QRect box(r.left(), r.top(), 26, r.height());
        EXPECT_GE(bestContrast(image, box, ground), 4.5) << row;
    }
}

// Dark pixels (text, frames) in `rect` of `image`, per row from its top.
QVector<int> inkPerRow(const QImage &image, const QRect &rect)
{
    QVector<int> rows;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        int ink = 0;
        for (int x = rect.left(); x <= rect.right(); ++x) {
            ink += qGray(image.pixel(x, y)) < 140 ? 1 : 0;
        }
        rows << ink;
    }
    return rows;
}

// The dots of a capital umlaut stand above the letter: an item row as high
// as the font leaves them whole ("Ölberg", not "Olberg").
TEST(CheckListBox, RowsShowTheDotsOfCapitalUmlauts)
{
    CheckListBox list;
    list.resize(240, 140);
    list.setItems({QStringLiteral("Ölberg"), QStringLiteral("Olberg"), QStringLiteral("Äußere Straße"),
                   QStringLiteral("Aussere Strasse"), QStringLiteral("x")});
    list.setCurrentRow(4); // no focus frame on the items compared
    list.show();
    QApplication::processEvents();
    const QImage image = list.viewport()->grab().toImage();
    for (int row : {0, 2}) {
        const QRect with = list.visualItemRect(list.item(row)).adjusted(26, 0, 0, 0);
        const QRect without = list.visualItemRect(list.item(row + 1)).adjusted(26, 0, 0, 0);
        const QVector<int> a = inkPerRow(image, with);
        const QVector<int> b = inkPerRow(image, without);
        // The first row of the plain letter; the umlaut must have ink above it.
        const qsizetype top = std::find_if(b.cbegin(), b.cend(), [](int ink) { return ink > 0; }) - b.cbegin();
        ASSERT_LT(top, b.size()) << row;
        int dots = 0;
        for (qsizetype y = 0; y < top; ++y) {
            dots += a[y];
        }
        EXPECT_GT(dots, 0) << list.item(row)->text().toStdString() << ": the dots are cut off";
        EXPECT_GE(with.height(), list.fontMetrics().height() + 2);
    }
}

// On a coloured list (the comparison window's yellow one) the check boxes
// stay white boxes, as on every other list.
TEST(CheckListBox, CheckBoxesStayWhiteOnAColouredList)
{
    CheckListBox list;
    QPalette yellow = list.palette();
    yellow.setColor(QPalette::Base, QColor(255, 255, 0));
    list.setPalette(yellow);
    list.resize(240, 100);
    list.setItems({QStringLiteral("Vorher"), QStringLiteral("Nachher")}, {false, false});
    list.setCurrentRow(-1);
    list.show();
    QApplication::processEvents();
    const QImage image = list.viewport()->grab().toImage();
    const QRect item = list.visualItemRect(list.item(0));
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.rect = item;
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = list.item(0)->text();
    const QRect box = list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
    ASSERT_TRUE(box.isValid());
    EXPECT_EQ(image.pixelColor(box.center()), QColor(Qt::white));
    const QRect last = list.visualItemRect(list.item(1));
    EXPECT_EQ(image.pixelColor(last.center().x(), last.bottom() + 10), QColor(255, 255, 0)) << "the list stays yellow";
}

TEST(CheckListBox, CheckingAllOrTheHighlightedItems)
{
    CheckListBox list;
    list.setItems({QStringLiteral("K2"), QStringLiteral("S1"), QStringLiteral("K3")});
    int changes = 0;
    QObject::connect(&list, &QListWidget::itemChanged, [&changes] { ++changes; });

    list.setCheckMarks({true, false, true});
    EXPECT_EQ(list.checkedTexts(), (QStringList{"K2", "K3"}));
    list.setAllChecked(true);
    EXPECT_EQ(list.checkMarks(), (QVector<bool>{true, true, true}));
    list.setAllChecked(false);
    EXPECT_TRUE(list.checkedTexts().isEmpty());

    list.item(0)->setSelected(true);
    list.item(2)->setSelected(true);
    list.setHighlightedChecked(true);
    EXPECT_EQ(list.checkedTexts(), (QStringList{"K2", "K3"}));
    list.setHighlightedChecked(false);
    EXPECT_TRUE(list.checkedTexts().isEmpty());
    // Set by the program: no change signals that would run the page's rules.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(list.itemTexts(), (QStringList{"K2", "S1", "K3"}));
}

} // namespace
