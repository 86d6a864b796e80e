#pragma once

#include "orders/core/OrderBuilder.h"

#include <QObject>

#include <atomic>
#include <optional>

class QThread;
class QTimer;

// The life of one order at a time: the worker thread that runs BuildOrder on
// a snapshot of the page, its cancel flag, and the waits before the page is
// unlocked (AbortOrder 1 s, FinishOrder 5 s).
class OrderRunner : public QObject
{
    Q_OBJECT
public:
    explicit OrderRunner(QObject *parent = nullptr);
    ~OrderRunner() override;

    // Starts the worker (threadErstellMWD); false while an order runs.
    bool start(OrderSnapshot order);
    // From start until the page is unlocked.
    bool running() const { return m_running; }
    // Closing: a question the worker waits for is answered "Abbrechen", the
    // worker stops before its next file and is waited for; never ended by
    // force. The order ends at once as aborted.
    void stop();

    // OrderBuilder::buildOrder with the question asked through the prompter
    // (default "Abbrechen"), then the warnings and the reason shown, each in
    // a message box with its caption and "OK". Runs in the worker.
    static OrderBuilder::Result BuildOrder(const OrderSnapshot &order, const std::atomic<bool> *cancel = nullptr);

    // Delays of AbortOrder and FinishOrder; tests shorten them.
    void setUnlockDelays(int abortMs, int finishMs);

signals:
    // The order has ended and its wait is over: the page is unlocked now.
    void ended(OrderBuilder::Result result);

private:
    void workerDone();
    // The waits after a failed and after a written order.
    void AbortOrder();
    void FinishOrder();

    QThread *m_worker = nullptr;
    std::atomic<bool> m_cancel{false};
    std::optional<OrderBuilder::Result> m_result;
    QTimer *m_unlockTimer;
    int m_abortDelay = 1000;
    int m_finishDelay = 5000;
    bool m_running = false;
};
