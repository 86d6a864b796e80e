#pragma once

#include "orders/core/OrderSnapshot.h"
#include "orders/core/TMeasValue.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <optional>

// Writes a measurement order onto the card: one measurement file per chosen
// point, the extra band scans and the order file "startmmc.txt". Runs in the
// order worker; every question and message goes through the Prompter (whose
// GUI implementation forwards it to the user interface thread and waits).
// The chosen drive is bound to its volume at the start: once the card is
// pulled or unmounted, nothing more is written (the bare mount folder lies on
// the system disk).
class OrderBuilder
{
public:
    enum class Result {
        Finished, // the order file was written: the page runs FinishOrder
        Aborted,  // a check failed, the card is full or gone: the page runs AbortOrder
        Cancelled // the program is closing: files written so far stay, no order file
    };

    // `cancel` is polled between files; once set, the order stops before the
    // next file and never writes the order file.
    static Result BuildOrder(const OrderSnapshot &order, const std::atomic<bool> *cancel = nullptr);

    // The values of a band scan as the extra scans carry them: one for every
    // frequency code from `first` to `last`, both included, level 0. With
    // `planRows` (a channel plan, title row first) each value gets the channel
    // that holds it (offset, norm code, row) or the outside-the-plan row;
    // without, offset, norm code and row stay 0. Nothing, with `error` set to
    // the German message, when a channel's cell used for a value is no number.
    static std::optional<QVector<TMeasValue>> BandScanValues(std::uint16_t first, std::uint16_t last,
                                                            const QVector<QStringList> *planRows,
                                                            QString *error = nullptr);
};
