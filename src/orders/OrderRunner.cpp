#include "orders/OrderRunner.h"

#include "common/Prompter.h"

#include <QThread>
#include <QTimer>

OrderRunner::OrderRunner(QObject *parent)
    : QObject(parent), m_unlockTimer(new QTimer(this))
{
    m_unlockTimer->setSingleShot(true);
    connect(m_unlockTimer, &QTimer::timeout, this, [this] {
        m_running = false;
        emit ended(m_result.value_or(OrderBuilder::Result::Aborted));
    });
}

OrderRunner::~OrderRunner()
{
    stop();
}

void OrderRunner::setUnlockDelays(int abortMs, int finishMs)
{
    m_abortDelay = abortMs;
    m_finishDelay = finishMs;
}

bool OrderRunner::start(OrderSnapshot order)
{
    if (m_running) {
        return false;
    }
    m_running = true;
    m_cancel = false;
    m_result.reset();
    m_worker = QThread::create([this, order = std::move(order)] {
        // threadErstellMWDExecute
        m_result = OrderBuilder::BuildOrder(order, &m_cancel);
    });
    m_worker->setObjectName(QStringLiteral("threadErstellMWD"));
    m_worker->setParent(this);
    connect(m_worker, &QThread::finished, this, &OrderRunner::workerDone);
    m_worker->start();
    return true;
}

void OrderRunner::workerDone()
{
    if (!m_worker) {
        return;
    }
    m_worker->deleteLater();
    m_worker = nullptr;
    if (m_result == OrderBuilder::Result::Finished) {
        FinishOrder();
    } else {
        AbortOrder();
    }
}

void OrderRunner::AbortOrder()
{
    m_unlockTimer->start(m_abortDelay);
}

void OrderRunner::FinishOrder()
{
    m_unlockTimer->start(m_finishDelay);
}

void OrderRunner::stop()
{
    if (m_worker) {
        m_cancel = true;
        // The worker may wait for an answer that nobody will give any more.
        Prompter::instance().cancelAll();
        m_worker->wait();
        m_worker->disconnect(this);
        delete m_worker;
        m_worker = nullptr;
    }
    if (m_running) {
        m_unlockTimer->stop();
        m_running = false;
        emit ended(m_result.value_or(OrderBuilder::Result::Aborted));
    }
}
