/*
 * Builds the program folder the limit check tests work on. `plan` defines four channels.
 * `threePoints` sets up the folder's Grenzwerte, Kanaleinteilung and Messdaten subfolders with the
 * installed profile and the plan, then calls `addPoint` for each point. `addPoint` orders one
 * point on a card folder of its own, lets EvalFixtures measure it with fixed levels per carrier,
 * and copies the result into Messdaten. `addUnmeasuredPointAndCableScan` adds a file reset to
 * unmeasured and a scan of the installed plan.
 */
#include "support/LimitFixtures.h"

#include "orders/core/MeasCodes.h"
#include "support/EvalFixtures.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

namespace LimitFixtures {

QVector<QStringList> plan()
{
    // Turns UTF-8 literals into a plan row.
    auto row = [](std::initializer_list<const char *> cells) {
        QStringList out;
        for (const char *c : cells) {
            out << QString::fromUtf8(c);
        }
        return out;
    };
    return {
        EvalFixtures::smallPlan().first(),
        row({"1", "E21", "A", "PAL", "", "471,25", "476,75", "477,00", "470,00", "478,00", "0", ""}),
        row({"2", "S30", "D", "QAM", "386,00", "", "", "", "382,00", "390,00", "0", ""}),
        row({"3", "K40", "D", "DVB-T", "626,00", "", "", "", "622,00", "630,00", "0", ""}),
        row({"4", "Sender", "A", "FM", "", "98,50", "", "", "98,40", "98,60", "0", ""}),
    };
}

QString installedProfile()
{
    return QStringLiteral(LVX_SOURCE_DIR "/data/Grenzwerte/EN 60728-1 Anschlussdose.grw");
}

Folder threePoints(const QString &folder)
{
    Folder out;
    // Absolute and with a trailing slash, so the subfolder names below can simply be appended.
    out.programFolder = QDir(folder).absolutePath() + QLatin1Char('/');
    QDir().mkpath(out.programFolder + QStringLiteral("Grenzwerte"));
    QDir().mkpath(out.programFolder + QStringLiteral("Kanaleinteilung"));
    QDir().mkpath(out.programFolder + QStringLiteral("Messdaten"));
    EXPECT_TRUE(QFile::copy(installedProfile(),
                            out.programFolder + QStringLiteral("Grenzwerte/EN 60728-1 Anschlussdose.grw")));
    EvalFixtures::writePlan(out.programFolder + QStringLiteral("Kanaleinteilung/") + QLatin1String(kPlanName), plan());
    for (int point = 1; point <= 3; ++point) {
        // Points 1 and 2 get E21's picture carrier at 650 tenths (65 dB); point 3 gets 550 (55
        // dB).
        addPoint(out, point, point == 3 ? 550 : 650);
    }
    return out;
}

void addPoint(Folder &f, int point, std::uint16_t e21Tenths)
{
    // Same conversion the order uses, so the comparisons below match the codes in the built file.
    const auto code = [](double mhz) { return std::uint16_t(MeasCodes::frequencyCode(mhz)); };
    OrderSnapshot order = EvalFixtures::orderFor(plan());
    // orderFor names the installed plan; the files here must name this test plan instead.
    order.planName = QLatin1String(kPlanName);
    // Index 1 of the manual point is the point's name.
    order.manualPoint[1] = QStringLiteral("Punkt ") + QString::number(point);
    order.channelChecked.fill(true);
    order.pictureOrCentre = order.sound1 = order.sound2 = true;
    // A fresh folder per point keeps each order on an empty card, where orderAndMeasure expects no
    // questions.
    const QString card = f.programFolder + QStringLiteral("Karte-Punkt%1").arg(point);
    QDir().mkpath(card);
    // Levels in tenths: E21's picture carrier as given, S30 at 55 dB, K40 and the FM station at 60
    // dB, everything else (E21's sound carriers included) at 50 dB.
    const QStringList files = EvalFixtures::orderAndMeasure(card, order, [&](std::uint16_t c) -> std::uint16_t {
        if (c == code(471.25)) {
            return e21Tenths;
        }
        if (c == code(386.00)) {
            return 550;
        }
        if (c == code(626.00)) {
            return 600;
        }
        if (c == code(98.50)) {
            return 600;
        }
        return 500;
    });
    // One point with one plan gives one file. files.value(0) yields an empty path if there is
    // none, so the copy then fails too.
    EXPECT_EQ(files.size(), 1);
    const QString target = f.programFolder + QStringLiteral("Messdaten/punkt%1.mwd").arg(point);
    EXPECT_TRUE(QFile::copy(files.value(0), target));
    f.files << target;
}

void addUnmeasuredPointAndCableScan(Folder &f)
{
    const auto code = [](double mhz) { return std::uint16_t(MeasCodes::frequencyCode(mhz)); };
    {
        OrderSnapshot order = EvalFixtures::orderFor(plan());
        order.planName = QLatin1String(kPlanName);
        order.manualPoint[1] = QStringLiteral("Punkt 4");
        order.channelChecked.fill(true);
        order.pictureOrCentre = order.sound1 = order.sound2 = true;
        const QString card = f.programFolder + QStringLiteral("Karte4");
        QDir().mkpath(card);
        // Levels of 0 throughout, since this point's values are never meant to count as measured.
        const QStringList files = EvalFixtures::orderAndMeasure(card, order, [](std::uint16_t) { return 0; });
        EXPECT_EQ(files.size(), 1);
        // As the order left it: the meter has not been there yet.
        QFile file(files.value(0));
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        // A single zero byte at the status offset clears every status bit, including the measured
        // bit that measureCard has just set.
        EXPECT_TRUE(file.seek(TMeasHeader::OffStatus));
        EXPECT_EQ(file.write(QByteArray(1, '\0')), 1);
        file.close();
        const QString target = f.programFolder + QStringLiteral("Messdaten/punkt4.mwd");
        EXPECT_TRUE(QFile::copy(files.value(0), target));
        f.files << target;
    }
    const QVector<QStringList> installed = EvalFixtures::installedPlan();
    // The scan names the installed plan, so it is written into the program folder under that name.
    EvalFixtures::writePlan(f.programFolder + QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat"), installed);
    OrderSnapshot order = EvalFixtures::orderFor(installed);
    order.manualPoint[1] = QStringLiteral("Kabel-Scan");
    order.page = OrderSnapshot::FrequencyPage::Scan;
    order.scanStart = QStringLiteral("110,00");
    order.scanEnd = QStringLiteral("480,00");
    // A raster of 0,25 MHz over 110 to 480 MHz.
    order.scanRaster = QStringLiteral("0,25");
    order.matchScan = true;
    const QString card = f.programFolder + QStringLiteral("Karte5");
    QDir().mkpath(card);
    // Peaks in tenths at four carrier frequencies. Every other scan code reads 300, which is 30
    // dB.
    const QHash<std::uint16_t, std::uint16_t> peaks{
        {code(112.25), 700}, {code(140.25), 700}, {code(303.25), 700}, {code(306.00), 650}};
    const QStringList files =
        EvalFixtures::orderAndMeasure(card, order, [&](std::uint16_t c) { return peaks.value(c, 300); });
    EXPECT_EQ(files.size(), 1);
    const QString target = f.programFolder + QStringLiteral("Messdaten/kabelscan.mwd");
    EXPECT_TRUE(QFile::copy(files.value(0), target));
    f.files << target;
}

} // namespace LimitFixtures
