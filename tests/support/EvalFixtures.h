#pragma once

#include "orders/core/OrderSnapshot.h"
#include "orders/core/TMeasFile.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>

// Measurement files for the evaluation tests, written by the program's own
// card file writer (MFFM::WriteMeasFile) as the meter leaves them: header
// fields filled in, levels measured, the measured bit set.
namespace EvalFixtures {

struct Value
{
    double mhz = 0;
    double dB = 0;       // measured level in dB (stored as tenths)
    double offsetDB = 0; // level offset in dB
    int row = 0;         // channel row
};

// A header of an LVX file: the point's texts, the plan name (empty: no plan),
// stored and ordered unit, mode; first, last and raster as frequency codes.
struct Head
{
    QString name = QStringLiteral("Messpunkt 1");
    QString street = QStringLiteral("Hauptstraße");
    QString houseNo = QStringLiteral("12");
    QString flatNo = QStringLiteral("3");
    QString postCode = QStringLiteral("12345");
    QString town = QStringLiteral("Musterstadt");
    QString remarks = QStringLiteral("Keller");
    QString firstName = QStringLiteral("Max");
    QString lastName = QStringLiteral("Muster");
    QString date = QStringLiteral("01.02.2024");
    QString plan;
    int device = 1;
    int stored = 1;
    int ordered = 1;
    int mode = 1;
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    std::uint16_t raster = 0;
};

// A header of the point `name` with the given units and device.
inline Head named(const QString &name, int stored = 1, int ordered = 1, int device = 1)
{
    Head h;
    h.name = name;
    h.stored = stored;
    h.ordered = ordered;
    h.device = device;
    return h;
}

// A header of the point `name` measured on `date` (TT.MM.JJJJ) with plan `plan`.
inline Head dated(const QString &name, const QString &date, const QString &plan)
{
    Head h;
    h.name = name;
    h.date = date;
    h.plan = plan;
    return h;
}

TMeasHeader header(const Head &h, std::uint32_t count);
QVector<TMeasValue> values(const QVector<Value> &vals);
// Writes header and values (count = number of values) to `path`; the test
// fails when the writer refuses.
void write(const QString &path, const Head &h, const QVector<Value> &vals);
// A scan without plan: first..last (codes) in steps of raster, every level `dB`.
void writeScan(const QString &path, std::uint16_t first, std::uint16_t last, std::uint16_t raster,
               double dB = 50);

// A small plan (title row + rows): E21 analog, "DVB-T K21" digital with
// the same band, E22 analog with empty sound carrier 2, K23 digital with an
// empty centre frequency, UKW. Written as a .dat file by `writePlan`.
QVector<QStringList> smallPlan();
void writePlan(const QString &path, const QVector<QStringList> &rows);

// The installed default plan's rows (title row first).
QVector<QStringList> installedPlan();
// An order of one point typed by hand for `plan` (named
// "LVXRS232_Kanaele.dat"), every channel listed and none checked.
OrderSnapshot orderFor(const QVector<QStringList> &plan);
// Builds the order on `cardFolder` (as drive M:), then measures every file
// as the meter does: level = levelOf(frequency code) tenths, measured bit
// set. The paths of the measurement files, sorted by name; the test fails
// when the order does not finish.
QStringList orderAndMeasure(const QString &cardFolder, OrderSnapshot order,
                            const std::function<std::uint16_t(std::uint16_t code)> &levelOf);
// The meter working through the order on `cardFolder`: every measurement
// file gets the level levelOf(file name, frequency code) in tenths at each of
// its values and the measured bit. The paths of the files, sorted by name.
QStringList measureCard(const QString &cardFolder,
                        const std::function<std::uint16_t(const QString &fileName, std::uint16_t code)> &levelOf);

} // namespace EvalFixtures
