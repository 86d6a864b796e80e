/*
 * Builds measurement files for the evaluation tests the way a meter leaves them. `header` fills a
 * TMeasHeader from a Head, `values` turns Value rows into stored records, and `write` joins both
 * through the card file writer. `writeScan`, `smallPlan`, `writePlan` and `installedPlan` supply
 * scans and channel plans. `orderAndMeasure` builds a real order on a folder posing as drive M:
 * and hands it to `measureCard`, which rewrites each file's levels as a meter would.
 */
#include "support/EvalFixtures.h"

#include "common/GridTextFile.h"
#include "common/TextGrid.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/OrderBuilder.h"
#include "orders/core/Unit_Laufwerke.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

namespace EvalFixtures {

TMeasHeader header(const Head &h, std::uint32_t count)
{
    using T = TMeasHeader::Text;
    // Starts from the writer's reset header so that fields Head does not cover keep their
    // defaults. Both frequency units are MHz, matching the codes `values` writes.
    TMeasHeader head = MFFM::ResetMeasHeader();
    head.setText(T::Name, h.name);
    head.setText(T::Street, h.street);
    head.setText(T::HouseNo, h.houseNo);
    head.setText(T::FlatNo, h.flatNo);
    head.setText(T::PostCode, h.postCode);
    head.setText(T::Town, h.town);
    head.setText(T::Remarks, h.remarks);
    head.setText(T::FirstName, h.firstName);
    head.setText(T::LastName, h.lastName);
    head.setText(T::Date, h.date);
    head.setText(T::PlanName, h.plan);
    // Every fixture file counts as measured.
    head.setStatusBits(MeasCodes::kMeasuredBit);
    head.setDeviceCode(std::uint8_t(h.device));
    head.setFrequencyUnit(MeasCodes::kUnitMHz);
    head.setFrequencyUnit2(MeasCodes::kUnitMHz);
    head.setStoredLevelUnit(std::uint8_t(h.stored));
    head.setOrderedLevelUnit(std::uint8_t(h.ordered));
    head.setMode(std::uint8_t(h.mode));
    head.setFirstFrequency(h.first);
    head.setLastFrequency(h.last);
    head.setRaster(h.raster);
    head.setValueCount(count);
    return head;
}

QVector<TMeasValue> values(const QVector<Value> &vals)
{
    QVector<TMeasValue> out;
    out.reserve(vals.size());
    for (const Value &v : vals) {
        TMeasValue m;
        // Frequencies are stored as codes of 1/20 MHz, so 471,25 MHz becomes 9425. Levels and
        // offsets are stored in tenths of a dB, so 65 dB becomes 650 and -3 dB becomes -30.
        m.frequency = std::uint16_t(std::lround(v.mhz * 20));
        m.level = std::uint16_t(std::lround(v.dB * 10));
        m.levelOffset = std::int16_t(std::lround(v.offsetDB * 10));
        m.channelRow = std::uint8_t(v.row);
        out << m;
    }
    return out;
}

void write(const QString &path, const Head &h, const QVector<Value> &vals)
{
    QVector<TMeasValue> recs = values(vals);
    // The count is taken before any padding, so an empty value list gives count 0 in the header
    // even though one record is written.
    const std::uint32_t count = std::uint32_t(recs.size());
    if (recs.isEmpty()) {
        recs << TMeasValue{}; // an order without values: one zero record, count 0
    }
    // ASSERT_TRUE only leaves this helper. The calling test goes on running, but it is marked
    // failed.
    ASSERT_TRUE(MFFM::WriteCardMeasFile(path, header(h, count), recs).ok()) << path.toStdString();
}

void writeScan(const QString &path, std::uint16_t first, std::uint16_t last, std::uint16_t raster, double dB)
{
    Head h;
    h.name = QStringLiteral("GESAMT-SCAN 1");
    h.mode = 2;
    h.first = first;
    h.last = last;
    h.raster = raster;
    QVector<Value> vals;
    // Walks the codes from first to last inclusive. For example, 9400..9560 with raster 20 gives
    // nine values from 470 to 478 MHz. Dividing by 20 gives MHz, and `values` multiplies back to
    // the same code.
    for (unsigned code = first; code <= last; code += raster) {
        vals << Value{code / 20.0, dB, 0, 0};
    }
    write(path, h, vals);
}

QVector<QStringList> smallPlan()
{
    return {
        {"Nr.", "Kanal", "A/D", "Norm", "Mitte", "Bildträger", "Tonträger 1", "Tonträger 2", "Untergrenze",
         "Obergrenze", "Offset", "Programm"},
        {"1", "E21", "A", "PAL", "474,00", "471,25", "476,75", "477,00", "470,00", "478,00", "-3", ""},
        {"2", "DVB-T K21", "D", "DVB-T", "474,00", "", "", "", "470,00", "478,00", "1", ""},
        {"3", "E22", "A", "PAL", "482,00", "479,25", "484,75", "", "478,00", "486,00", "0", ""},
        {"4", "K23", "D", "QAM", "", "", "", "", "486,00", "494,00", "0", ""},
        {"5", "UKW", "A", "FM", "97,80", "", "", "", "87,50", "108,00", "0", ""},
    };
}

void writePlan(const QString &path, const QVector<QStringList> &rows)
{
    // Twelve columns, the width of every plan row here. `assign` takes the title row and the
    // channel rows as given.
    TextGrid grid(12, 1);
    grid.assign(rows, 12);
    ASSERT_TRUE(GridTextFile::save(path, grid)) << path.toStdString();
}

QVector<QStringList> installedPlan()
{
    TextGrid grid(12, 1);
    // EXPECT rather than ASSERT, so a plan that cannot be read yields whatever rows the grid holds
    // and the test fails later on them.
    EXPECT_TRUE(GridTextFile::load(QStringLiteral(LVX_SOURCE_DIR "/data/Kanaleinteilung/LVXRS232_Kanaele.dat"), grid));
    QVector<QStringList> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        rows << grid.rowCells(r);
    }
    return rows;
}

OrderSnapshot orderFor(const QVector<QStringList> &plan)
{
    OrderSnapshot s;
    s.driveText = QStringLiteral("M: [MMC]");
    s.manualPoint = QStringList{"", "Handpunkt", "Weg", "1", "", "99999", "Ort", "", "Max", "Muster"};
    s.date = QStringLiteral("01.02.2024");
    s.unit = QStringLiteral("dbµV");
    s.planName = QStringLiteral("LVXRS232_Kanaele.dat");
    s.planRows = plan;
    // Row 0 is the title row, so each channel row r adds its channel name (column 1) as item r-1.
    // Every item starts unchecked; a short row gives an empty name.
    for (int r = 1; r < plan.size(); ++r) {
        s.channelItems << plan[r].value(1);
        s.channelChecked << false;
    }
    return s;
}

QStringList orderAndMeasure(const QString &cardFolder, OrderSnapshot order,
                            const std::function<std::uint16_t(std::uint16_t)> &levelOf)
{
    const QString root = QDir(cardFolder).absolutePath() + QLatin1Char('/');
    // The card is always addressed as M:, whatever drive text the caller's snapshot carried.
    order.driveText = QStringLiteral("M: [MMC]");
    const OrderBuilder::Result result = [&] {
        // The drive table maps M: to the card folder only while this lambda runs. So the order is
        // built against it, and the measuring below works on plain paths.
        const TLW::ScopedDriveTable card({{QLatin1Char('M'), root, QStringLiteral("MMC"), TLW::TypeRemovable}});
        // A fresh card: the order asks nothing.
        OrderBuilder::FixedDecisions decisions(OrderBuilder::EarlierOrder::Cancel);
        const OrderBuilder::Result built = OrderBuilder::buildOrder(order, decisions);
        EXPECT_EQ(decisions.asked(), 0);
        EXPECT_TRUE(decisions.cuts().isEmpty());
        return built;
    }();
    EXPECT_EQ(result, OrderBuilder::Result::Finished);
    // The order's files get their levels from the frequency alone; the file name is ignored.
    return measureCard(root, [&levelOf](const QString &, std::uint16_t code) { return levelOf(code); });
}

QStringList measureCard(const QString &cardFolder,
                        const std::function<std::uint16_t(const QString &fileName, std::uint16_t code)> &levelOf)
{
    const QString root = QDir(cardFolder).absolutePath() + QLatin1Char('/');
    QStringList paths;
    // Only *.mwd files in the root folder, sorted by name. That order is also the order of the
    // returned paths.
    for (const QString &name : QDir(root).entryList({QStringLiteral("*.mwd")}, QDir::Files, QDir::Name)) {
        const QString path = root + name;
        TMeasFile file;
        // An unreadable file fails the test, is skipped and is left out of the returned paths.
        if (MFFM::ReadWholeMeasFile(path, file) != MFFM::ReadResult::Ok) {
            ADD_FAILURE() << "cannot read " << path.toStdString();
            continue;
        }
        for (TMeasValue &v : file.values) {
            v.level = levelOf(name, v.frequency);
        }
        file.header.setStatusBits(MeasCodes::kMeasuredBit);
        // Same padding as in `write`: a file without values still gets one zero record. The
        // header's value count is left as read.
        if (file.values.isEmpty()) {
            file.values << TMeasValue{};
        }
        EXPECT_TRUE(MFFM::WriteCardMeasFile(path, file.header, file.values).ok());
        paths << path;
    }
    return paths;
}

} // namespace EvalFixtures
