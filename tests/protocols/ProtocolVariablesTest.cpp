/*
 * Checks that ProtocolVariables::Parse accepts only the point form "@I_<mode>_<field>" and the
 * channel form "@D_<mode>_<channel>_<freq>" within their digit limits. It also checks that
 * PointText and ChannelText write those forms, and that Explain turns valid texts into German
 * descriptions using a channel name list and gives an empty text otherwise.
 */
#include "protocols/core/ProtocolVariables.h"

#include <gtest/gtest.h>

using PV = ProtocolVariables;

TEST(ProtocolVariables, ParseTakesExactlyTheTwoForms)
{
    struct Case
    {
        const char *text;
        bool ok;
        PV::Kind kind;
        int mode, field, channel, freq;
    };
    // Limits accepted here are mode 0 to 2, a field of up to two digits, a channel of up to three
    // digits and a one-digit frequency. Leading zeros, a trailing space, a missing "@", another
    // letter and a digit outside 0-9 all fail. The kind and numbers listed for failing cases are
    // never compared.
    const Case cases[] = {
        {"@I_0_0", true, PV::Kind::Point, 0, 0, 0, 0},
        {"@I_2_15", true, PV::Kind::Point, 2, 15, 0, 0},
        {"@D_1_120_4", true, PV::Kind::Channel, 1, 0, 120, 4},
        {"@D_0_0_9", true, PV::Kind::Channel, 0, 0, 0, 9},
        {"@I_3_0", false, PV::Kind::Point, 0, 0, 0, 0},
        {"@I_1_01", false, PV::Kind::Point, 0, 0, 0, 0},
        {"@I_1_100", false, PV::Kind::Point, 0, 0, 0, 0},
        {"@I_1_", false, PV::Kind::Point, 0, 0, 0, 0},
        {"@I_1_-1", false, PV::Kind::Point, 0, 0, 0, 0},
        {"@D_1_1000_0", false, PV::Kind::Point, 0, 0, 0, 0},
        {"@D_1_1_10", false, PV::Kind::Point, 0, 0, 0, 0},
        {"@D_1_1", false, PV::Kind::Point, 0, 0, 0, 0},
        {"@D_1_1_2 ", false, PV::Kind::Point, 0, 0, 0, 0},
        {"I_1_1", false, PV::Kind::Point, 0, 0, 0, 0},
        {"@X_1_1", false, PV::Kind::Point, 0, 0, 0, 0},
        {"@I_1_١", false, PV::Kind::Point, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const auto p = PV::Parse(QString::fromUtf8(c.text));
        // ASSERT stops at the first case whose acceptance differs, so the checks below never read
        // an empty optional.
        ASSERT_EQ(p.has_value(), c.ok) << c.text;
        if (!p) {
            continue;
        }
        EXPECT_EQ(p->kind, c.kind) << c.text;
        EXPECT_EQ(p->mode, c.mode) << c.text;
        // A point variable carries its number in field and a channel variable in channel, so only
        // the member of the expected kind is compared.
        EXPECT_EQ(p->kind == PV::Kind::Point ? p->field : p->channel,
                  c.kind == PV::Kind::Point ? c.field : c.channel) << c.text;
        // Only channel variables have a frequency, so point cases skip this check.
        if (c.kind == PV::Kind::Channel) {
            EXPECT_EQ(p->freq, c.freq) << c.text;
        }
    }
    EXPECT_EQ(PV::PointText(1, 1), QStringLiteral("@I_1_1"));
    EXPECT_EQ(PV::ChannelText(2, 3, 3), QStringLiteral("@D_2_3_3"));
}

TEST(ProtocolVariables, Explanations)
{
    const QStringList channels = {QStringLiteral("K2"), QStringLiteral("K3"), QStringLiteral("K4"),
                                  QStringLiteral("S10")};
    struct Case
    {
        const char *text;
        const char *explanation;
    };
    // Fields 1 and 9 have names while field 10 gives "", although Parse accepts it. Channel index
    // 4 lies past the four names given. Text that is no variable gives "" too.
    const Case cases[] = {
        {"@I_1_1", "Strasse: Variable läuft nach rechts weiter."},
        {"@I_0_9", "Masseinheit: feste Variable."},
        {"@D_2_3_3", "Kanal - Tonträger 1 von S10: Variable läuft nach unten weiter."},
        {"@D_0_0_4", "Kanal - Tonträger 2  von K2: feste Variable."},
        {"@D_0_4_0", ""},
        {"@I_0_10", ""},
        {"Kanal", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PV::Explain(QString::fromUtf8(c.text), channels), QString::fromUtf8(c.explanation)) << c.text;
    }
}
