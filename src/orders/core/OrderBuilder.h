#pragma once

#include "orders/core/OrderSnapshot.h"

#include <atomic>

// Writes a measurement order onto the card: one measurement file per chosen
// point, the extra band scans and the order file "startmmc.txt". Runs in the
// order worker; every question and message goes through the Prompter (whose
// GUI implementation forwards it to the user interface thread and waits).
class OrderBuilder
{
public:
    enum class Result {
        Finished, // the order file was written: the page runs FinishOrder
        Aborted,  // a check failed or the card is full: the page runs AbortOrder
        Cancelled // the program is closing: files written so far stay, no order file
    };

    // `cancel` is polled between files; once set, the order stops before the
    // next file and never writes the order file.
    static Result BuildOrder(const OrderSnapshot &order, const std::atomic<bool> *cancel = nullptr);
};
