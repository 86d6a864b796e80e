/*
 * Checks the two channel rules of OrderLists without any window. The first is the "Alle" check
 * list, which leaves out only an exact "S1". The second is the UKW rule, which unchecks the
 * channel after the first exact "UKW" when both are checked.
 */
#include "orders/core/OrderLists.h"

#include <gtest/gtest.h>

namespace {

TEST(OrderListRules, AlleChecksEveryChannelButS1)
{
    const QStringList names = {"K2", "S1", "UKW", "s1", "S1 ", "K5"};
    // Case and spacing matter: "s1" and "S1 " are other channels and are checked like the rest.
    EXPECT_EQ(OrderLists::CheckAllChannels(names, true), (QVector<bool>{true, false, true, true, true, true}));
    EXPECT_EQ(OrderLists::CheckAllChannels(names, false), QVector<bool>(6, false));
    EXPECT_TRUE(OrderLists::CheckAllChannels({}, true).isEmpty());
}

TEST(OrderListRules, UkwRuleUnchecksTheChannelAfterTheFirstUkw)
{
    // A case gives the names, the marks before, the expected return and the marks after. The rule
    // returns true only when it unchecked a channel, and it edits the marks in place, so each case
    // works on a copy.
    const struct
    {
        QStringList names;
        QVector<bool> checked;
        bool applies;
        QVector<bool> after;
    } cases[] = {
        {{"K2", "UKW", "S1"}, {false, true, true}, true, {false, true, false}},
        {{"K2", "UKW", "S1"}, {true, false, true}, false, {true, false, true}},
        {{"K2", "UKW", "S1"}, {false, true, false}, false, {false, true, false}},
        // Whatever follows "UKW" is unchecked, not only "S1".
        {{"UKW", "K5"}, {true, true}, true, {true, false}},
        // Only the first "UKW" counts; exact name only.
        {{"UKW", "K5", "UKW", "S1"}, {false, false, true, true}, false, {false, false, true, true}},
        {{"ukw", "S1"}, {true, true}, false, {true, true}},
        // "UKW" as the last channel: nothing follows.
        {{"K2", "UKW"}, {true, true}, false, {true, true}},
        {{}, {}, false, {}},
    };
    for (const auto &c : cases) {
        QVector<bool> checked = c.checked;
        EXPECT_EQ(OrderLists::ApplyUkwRule(c.names, checked), c.applies) << c.names.join(',').toStdString();
        EXPECT_EQ(checked, c.after) << c.names.join(',').toStdString();
    }
}

} // namespace
