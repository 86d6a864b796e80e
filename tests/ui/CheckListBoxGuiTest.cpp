#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/TextGrid.h"
#include "ui/CheckListBox.h"

#include <QApplication>
#include <QImage>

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
