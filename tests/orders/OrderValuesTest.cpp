// The values of an order made from the page's snapshot alone: no drive, no
// card, nothing written; the card is the builder's.
#include "orders/core/OrderValues.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/OrderBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Page = OrderSnapshot::FrequencyPage;

// A plan of one digital and one analog channel (title row first).
QVector<QStringList> plan()
{
    // Row 1 is a digital channel with only a centre frequency and a level. Row 2 is analog with
    // picture and sound carriers. The title row comes first, so the channel rows are 1 and 2, the
    // numbers that channelRow refers back to.
    return {
        {"Nr", "Kanal", "Art", "Norm", "Mitte", "Bild", "Ton1", "Ton2", "Unten", "Oben", "Pegel", "Programm"},
        {"1", "E21", "D", "DVB-T", "474,00", "", "", "", "470,00", "478,00", "-3,0", ""},
        {"2", "S06", "A", "PAL", "", "140,25", "145,75", "", "139,00", "146,00", "", ""},
    };
}

// A snapshot for the point typed by hand, both channels ticked, no drive.
OrderSnapshot snapshot()
{
    // The point name goes in the second element of manualPoint, and the first is left empty. No
    // drive is set, so OrderValues::make can succeed while the builder must stop.
    OrderSnapshot s;
    s.manualPoint = QStringList{QString(), QStringLiteral("Rathaus")};
    s.date = QStringLiteral("12.03.2024");
    s.unit = QStringLiteral("dbµV");
    s.planName = QStringLiteral("klein.dat");
    s.planRows = plan();
    s.channelItems = {QStringLiteral("E21"), QStringLiteral("S06")};
    s.channelChecked = {true, true};
    s.pictureOrCentre = true;
    return s;
}

} // namespace

TEST(OrderValues, CarriersOfTheTickedChannelsWithTheirPlanRows)
{
    OrderSnapshot s = snapshot();
    // Turning on sound1 adds the analog channel's first sound carrier. That is why two channels
    // give three values.
    s.sound1 = true;
    const Outcome<OrderValues> made = OrderValues::make(s);
    ASSERT_TRUE(made) << made.failure().text.toStdString();

    // Digital: the centre frequency only; analog: picture and first sound carrier.
    ASSERT_EQ(made->values.size(), 3);
    // Frequencies are 50 kHz codes: 474,00 MHz gives 474 / 0.05 = 9480. Likewise 140,25 gives 2805
    // and 145,75 gives 2915.
    EXPECT_EQ(made->values[0].frequency, 9480);
    EXPECT_EQ(made->values[0].channelRow, 1);
    EXPECT_EQ(made->values[0].normCode, 5);
    // The plan's level "-3,0" is kept in tenths, so it becomes -30.
    EXPECT_EQ(made->values[0].levelOffset, -30);
    EXPECT_EQ(made->values[1].frequency, 2805);
    EXPECT_EQ(made->values[2].frequency, 2915);
    EXPECT_EQ(made->values[2].channelRow, 2);
    EXPECT_EQ(made->values[2].normCode, 1);

    // The header takes its first and last frequency from the first and last value in list order,
    // not the lowest and highest: 9480 comes before 2915.
    const TMeasHeader &h = made->header;
    EXPECT_EQ(h.mode(), MeasCodes::kModeSingleValues);
    EXPECT_EQ(h.firstFrequency(), 9480);
    EXPECT_EQ(h.lastFrequency(), 2915);
    EXPECT_EQ(h.valueCount(), 3u);
    // Header texts are compared after trimming, so any padding around the stored text does not
    // matter.
    EXPECT_EQ(h.text(TMeasHeader::Text::PlanName).trimmed(), QStringLiteral("klein.dat"));
    EXPECT_EQ(h.text(TMeasHeader::Text::Date).trimmed(), QStringLiteral("12.03.2024"));
    // No extra scans asked for: none made.
    for (const OrderValues::BandScan &scan : made->scanData) {
        EXPECT_TRUE(scan.values.isEmpty());
    }

    // The builder, given the same snapshot, stops at the missing drive.
    OrderBuilder::FixedDecisions decisions(OrderBuilder::EarlierOrder::Cancel);
    const OrderBuilder::Result built = OrderBuilder::buildOrder(s, decisions);
    ASSERT_EQ(built, OrderBuilder::Result::Aborted);
    EXPECT_EQ(built.reason->text, QStringLiteral("Es wurde kein MMC-Card Laufwerk ausgewählt!"));
}

TEST(OrderValues, ScanMatchedWithThePlanAndAnExtraScan)
{
    OrderSnapshot s = snapshot();
    // The scan runs from 470,00 to 471,00 MHz in steps of 0,25, which gives codes 9400 to 9420 in
    // steps of 5. That is five values, all inside E21's band of 470 to 478, so each one gets row
    // 1.
    s.page = Page::Scan;
    s.scanStart = QStringLiteral("470,00");
    s.scanEnd = QStringLiteral("471,00");
    s.scanRaster = QStringLiteral("0,25");
    // satScans = 1 asks for one SAT scan, which lands in scanData[0]. The other two slots stay
    // empty.
    s.satScans = 1;
    const Outcome<OrderValues> made = OrderValues::make(s);
    ASSERT_TRUE(made) << made.failure().text.toStdString();

    EXPECT_EQ(made->header.mode(), MeasCodes::kModeScan);
    // A raster of 0,25 MHz divided by 0,05 gives 5.
    EXPECT_EQ(made->header.raster(), 5);
    ASSERT_EQ(made->values.size(), 5);
    for (qsizetype i = 0; i < made->values.size(); ++i) {
        EXPECT_EQ(made->values[i].frequency, 9400 + 5 * i);
        EXPECT_EQ(made->values[i].channelRow, 1) << "inside E21";
    }

    // The SAT scan: every 50 kHz code from 950 to 2150 MHz, outside the plan.
    EXPECT_EQ(made->scans[0].count, 1);
    const OrderValues::BandScan &sat = made->scanData[0];
    // 950 MHz is code 19000 and 2150 MHz is code 43000. With both ends included, (43000 - 19000) +
    // 1 = 24001 values.
    EXPECT_EQ(sat.header.firstFrequency(), 19000);
    EXPECT_EQ(sat.header.lastFrequency(), 43000);
    ASSERT_EQ(sat.values.size(), 24001);
    EXPECT_EQ(sat.header.valueCount(), 24001u);
    // The plan has three rows counting its title row, so a frequency outside every channel gets
    // row 3 + 2 = 5.
    EXPECT_EQ(sat.values.front().channelRow, 5) << "outside the plan: its row count + 2";
    EXPECT_TRUE(made->scanData[1].values.isEmpty());
    EXPECT_TRUE(made->scanData[2].values.isEmpty());
}

TEST(OrderValues, RefusedInputsEndTheOrderWithTheirMessage)
{
    // Each case changes one thing in the good snapshot and expects make to fail with exactly this
    // text and caption.
    const struct {
        const char *what;
        std::function<void(OrderSnapshot &)> change;
        QString text;
        QString caption;
    } cases[] = {
        {"no point", [](OrderSnapshot &s) { s.manualPoint.clear(); },
         QStringLiteral("Es wurde kein Messpunktname eingegeben!"), QStringLiteral("FEHLER")},
        {"no channel", [](OrderSnapshot &s) { s.channelChecked = {false, false}; },
         QStringLiteral("kein Kanal wurde ausgewählt"), QStringLiteral("FEHLER")},
        {"frequency too high",
         [](OrderSnapshot &s) {
             // 3276,80 MHz would be code 65536, one step past the highest allowed value, 3276,75
             // (code 65535).
             s.page = Page::FrequencyList;
             s.frequencyList = {QStringLiteral("3276,80")};
         },
         QStringLiteral("Der Eintrag \"3276,80\" der Frequenzliste ist keine gültige Frequenz. Erlaubt sind "
                        "Frequenzen bis 3276,75 MHz."),
         QStringLiteral("FEHLER")},
        {"extra scan without plan",
         [](OrderSnapshot &s) {
             // Matching to the plan is off and the channel list is empty, so asking for an extra
             // scan fails under the caption for extra scans.
             s.page = Page::FrequencyList;
             s.frequencyList = {QStringLiteral("474,00")};
             s.matchFrequencyList = false;
             s.channelItems.clear();
             s.totalScans = 1;
         },
         QStringLiteral("Es wurde keine Kanaleinteilung geladen"), QStringLiteral("FEHLER bei zusätzlichen Scans")},
        {"plan cell no number", [](OrderSnapshot &s) { s.planRows[2][TKE::ColPictureCarrier] = QStringLiteral("x"); },
         QStringLiteral("Die Kanaleinteilung enthält beim Kanal S06 keine gültige Zahl: 'x'"),
         QStringLiteral("FEHLER")},
    };
    // Each case starts from a fresh snapshot, so no change carries over to the next case.
    // SCOPED_TRACE names the case in any failure.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OrderSnapshot s = snapshot();
        c.change(s);
        const Outcome<OrderValues> made = OrderValues::make(s);
        ASSERT_FALSE(made);
        EXPECT_EQ(made.failure().text, c.text);
        EXPECT_EQ(made.failure().caption, c.caption);
    }
}
