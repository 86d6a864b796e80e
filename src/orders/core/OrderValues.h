#pragma once

#include "common/Outcome.h"
#include "orders/core/OrderSnapshot.h"
#include "orders/core/TMeasHeader.h"
#include "orders/core/TMeasValue.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <cstdint>
#include <optional>

// The values of a measurement order, made from the order page's snapshot
// alone: the header and values of the points' files and of the extra band
// scans. Everything is made before anything on the card is touched, so that
// an order that cannot be built never costs the card its earlier order.
struct OrderValues
{
    // Header and values of one kind of extra scan.
    struct BandScan
    {
        TMeasHeader header;
        QVector<TMeasValue> values;
    };

    // One kind of extra band scan: how many files, their prefix, the band in
    // MHz and the name the files are given before their number.
    struct ExtraScan
    {
        int count;
        const char *prefix;
        double start;
        double end;
        const char *name;
    };

    // The points' files: every one gets this header (the point's texts set
    // by the writer) and these values.
    TMeasHeader header;
    QVector<TMeasValue> values;
    // The extra scans in the order they are written (SAT, cable, total) and
    // each kind's header and values (made for the kinds the order asks for).
    std::array<ExtraScan, 3> scans{};
    std::array<BandScan, 3> scanData;

    // Checks the order's inputs (all but the card drive: points, frequency
    // choice, scan range, the plan the matching needs) and makes every value.
    // Fails with the message that ends the order (caption "FEHLER", "FEHLER
    // bei zusätzlichen Scans" for the extra scans' plan).
    static Outcome<OrderValues> make(const OrderSnapshot &order);

    // The values of a band scan as the extra scans carry them: see
    // OrderBuilder::BandScanValues.
    static std::optional<QVector<TMeasValue>> bandScanValues(std::uint16_t first, std::uint16_t last,
                                                             const QVector<QStringList> *planRows,
                                                             QString *error = nullptr);
};
