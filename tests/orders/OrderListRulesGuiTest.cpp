/*
 * Checks the OrderLists rules for channel check marks and frequency lists, and the
 * OrderListDialogs wrapper that reports a refused frequency through the prompter. Each test walks
 * a table of cases: it copies the input, calls the rule, and compares both the return value and
 * the changed list. Each frequency case runs twice. The first run goes through
 * OrderLists::addFrequency, whose Outcome holds either the insert index or a Refused failure. The
 * second goes through OrderListDialogs::AddFrequency, with a ScriptedPrompter recording the
 * message it shows.
 */
#include "orders/core/OrderLists.h"
#include "orders/OrderListDialogs.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace {

TEST(OrderListRules, AlleChecksEveryChannelButS1)
{
    // Only the exact name "S1" is left out by "Alle". Lower-case "s1" and "S1 " with a trailing
    // space count as other channels and are checked. With false every entry is false, and no names
    // give an empty vector.
    const QStringList names = {"K2", "S1", "UKW", "s1", "S1 ", "K5"};
    EXPECT_EQ(OrderLists::CheckAllChannels(names, true), (QVector<bool>{true, false, true, true, true, true}));
    EXPECT_EQ(OrderLists::CheckAllChannels(names, false), QVector<bool>(6, false));
    EXPECT_TRUE(OrderLists::CheckAllChannels({}, true).isEmpty());
}

TEST(OrderListRules, UkwRuleUnchecksTheChannelAfterTheFirstUkw)
{
    // Each case holds the channel names, the marks before the call, whether ApplyUkwRule reports
    // that it acted, and the marks it must leave. The rule acts only when the first exact "UKW"
    // and the channel right after it are both checked; it then unchecks that next channel.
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
    // The marks are copied for each case because ApplyUkwRule changes the vector in place; the
    // joined names label a failing case.
    for (const auto &c : cases) {
        QVector<bool> checked = c.checked;
        EXPECT_EQ(OrderLists::ApplyUkwRule(c.names, checked), c.applies) << c.names.join(',').toStdString();
        EXPECT_EQ(checked, c.after) << c.names.join(',').toStdString();
    }
}

TEST(OrderListRules, AddFrequencyKeepsTheListAscendingAndSaysWhere)
{
    // These are the failure texts of addFrequency. The off-raster text also answers input that is
    // no number, as the last case shows.
    const QString offRaster = QStringLiteral("Fehler: die 2. Stelle nach dem Komma muss 0 oder 5 sein!! z.B. 20,85");
    const QString twice = QStringLiteral("Fehler: Diese Frequenz ist bereits vorhanden!!");
    // at is the index where the text must be inserted, or empty when refused; message is empty on
    // success. For example, "150" into {"100","200"} goes to index 1, giving 100, 150, 200.
    const struct
    {
        QStringList list;
        QString text;
        std::optional<double> value;
        std::optional<qsizetype> at;
        QString message;
    } cases[] = {
        {{}, "100", 100.0, 0, {}},
        {{"100", "200"}, "50", 50.0, 0, {}},
        {{"100", "200"}, "150", 150.0, 1, {}},
        {{"100", "200"}, "250", 250.0, 2, {}},
        // Equal as numbers, not as texts.
        {{"100", "200"}, "200,00", 200.0, std::nullopt, twice},
        // A line of a loaded file that is no number takes no part in the order.
        {{"100", "abc", "300"}, "200", 200.0, 3, {}},
        {{"100", "200"}, "20,87", 20.87, std::nullopt, offRaster},
        // The edit holds no number.
        {{"100"}, "1.000", std::nullopt, std::nullopt, offRaster},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QStringList list = c.list;
        const Outcome<qsizetype> at = OrderLists::addFrequency(list, c.text, c.value);
        // The Outcome is turned into an optional index so that success and refusal compare against
        // c.at in one check. Every refusal must also carry the Refused kind.
        EXPECT_EQ(at ? std::optional<qsizetype>(*at) : std::nullopt, c.at);
        EXPECT_EQ(at ? QString() : at.failure().text, c.message);
        if (!at) {
            EXPECT_EQ(at.failure().kind, Failure::Kind::Refused);
        }
        // The list after the call must be the input with the text inserted at c.at, or the
        // unchanged input on refusal, so a refused frequency leaves no partial change.
        QStringList expected = c.list;
        if (c.at) {
            expected.insert(*c.at, c.text);
        }
        EXPECT_EQ(list, expected);

        // The handler's operation shows the refusal.
        ScriptedPrompter prompter;
        // The dialog operation must return the same index as the core rule. It must show the
        // failure text exactly once, or nothing when the frequency is accepted.
        QStringList shown = c.list;
        EXPECT_EQ(OrderListDialogs::AddFrequency(shown, c.text, c.value), c.at);
        EXPECT_EQ(prompter.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}

} // namespace
