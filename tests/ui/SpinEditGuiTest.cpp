/*
 * Tests SpinEdit the way a user does: keys are typed into its line edit, and focus then moves to a
 * second edit in the same shown window. Limiting and formatting happen only when the edit loses
 * focus, so each test types and then leaves, except where it checks the raw text while typing.
 */
#include "ui/SpinEdit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Typing into a spin edit and leaving it, as a person does.
struct TypedSpinEdit : ::testing::Test
{
    QWidget window;
    // As the tests below show, 4 and 2150 are the limits, 0.05 is the step and 2 is the number of
    // decimals.
    SpinEdit *edit = new SpinEdit(4, 2150, 0.05, 2, &window);
    QLineEdit *other = new QLineEdit(&window);

    void SetUp() override
    {
        auto *l = new QVBoxLayout(&window);
        l->addWidget(edit);
        l->addWidget(other);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Select-all makes the typed text replace the old one. Moving focus away makes the edit finish
    // its value, and the short wait lets the events be processed.
    QString typeAndLeave(const QString &text)
    {
        edit->setFocus();
        edit->lineEdit()->selectAll();
        QTest::keyClicks(edit->lineEdit(), text);
        other->setFocus();
        QTest::qWait(1);
        return edit->text();
    }
};

TEST_F(TypedSpinEdit, LeavingKeepsTheValueWithinTheLimitsWithTwoDecimals)
{
    // Short input is padded ("20,1" gives "20,10"), and values outside the limits are clamped to
    // 2150 or 4.
    const struct { const char *typed; const char *left; } cases[] = {
        {"20,07", "20,07"}, {"474,25", "474,25"}, {"20,1", "20,10"}, {"5000", "2150,00"}, {"3", "4,00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(typeAndLeave(QString::fromUtf8(c.typed)), QString::fromUtf8(c.left)) << c.typed;
    }
}

TEST_F(TypedSpinEdit, TypingFiresOnEveryChangeAndIsNotLimitedUntilLeft)
{
    QSignalSpy changes(edit, &SpinEdit::textChanged);
    edit->setFocus();
    edit->lineEdit()->selectAll();
    QTest::keyClicks(edit->lineEdit(), QStringLiteral("3000"));
    EXPECT_EQ(edit->text(), QStringLiteral("3000"));
    // At least one signal for each of the four keys typed.
    EXPECT_GE(changes.count(), 4);
    QTest::keyClicks(edit->lineEdit(), QStringLiteral("x")); // letters are refused
    EXPECT_EQ(edit->text(), QStringLiteral("3000"));
}

TEST_F(TypedSpinEdit, AnEmptyEditStaysEmptyAndArrowsStep)
{
    edit->setFocus();
    edit->lineEdit()->selectAll();
    QTest::keyClick(edit->lineEdit(), Qt::Key_Backspace);
    other->setFocus();
    QTest::qWait(1);
    EXPECT_EQ(edit->text(), QString());
    edit->setText(QStringLiteral("470,00"));
    // Stepping adds 0.05, and at the upper limit 2150 the value stays there and is shown with two
    // decimals.
    edit->stepBy(1);
    EXPECT_EQ(edit->text(), QStringLiteral("470,05"));
    edit->setText(QStringLiteral("2150"));
    edit->stepBy(1);
    EXPECT_EQ(edit->text(), QStringLiteral("2150,00"));
}

} // namespace
