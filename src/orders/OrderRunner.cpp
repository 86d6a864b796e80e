#include "orders/OrderRunner.h"

#include "common/Prompter.h"
#include "orders/core/CardTextCuts.h"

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
        m_result = BuildOrder(order, &m_cancel);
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

namespace {

// The question about an earlier order, asked through the prompter (whose
// GUI implementation asks on the user interface thread and waits).
class PrompterDecisions : public OrderBuilder::Decisions
{
public:
    OrderBuilder::EarlierOrder earlierOrder() override
    {
        // Enter must not delete the earlier order.
        switch (Prompter::instance().ask(OrderBuilder::kEarlierOrderQuestion, QStringLiteral("Achtung"),
                                         Prompter::Yes | Prompter::No | Prompter::Cancel, Prompter::Icon::Question,
                                         Prompter::Cancel)) {
        case Prompter::Yes:
            return OrderBuilder::EarlierOrder::Delete;
        case Prompter::No:
            return OrderBuilder::EarlierOrder::Keep;
        default:
            return OrderBuilder::EarlierOrder::Cancel;
        }
    }

    // Enter must not write the cut texts.
    bool writeCutTexts(const QVector<CardTextCut> &cuts) override
    {
        return Prompter::instance().ask(CardTextCuts::question(cuts), QStringLiteral("Achtung"),
                                  Prompter::Yes | Prompter::No, Prompter::Icon::Warning, Prompter::No)
               == Prompter::Yes;
    }
};

// How a message of the order is shown: the checks and write errors as
// errors, the full card ("ACHTUNG") and a writer's own warning as warnings,
// a reader's message plain.
Prompter::Icon iconOf(const Failure &f)
{
    if (f.caption == QLatin1String("ACHTUNG")) {
        return Prompter::Icon::Warning;
    }
    if (f.caption.isEmpty()) {
        return f.kind == Failure::Kind::NotWritable ? Prompter::Icon::Warning : Prompter::Icon::None;
    }
    return Prompter::Icon::Error;
}

} // namespace

OrderBuilder::Result OrderRunner::BuildOrder(const OrderSnapshot &order, const std::atomic<bool> *cancel)
{
    PrompterDecisions decisions;
    OrderBuilder::Result result = OrderBuilder::buildOrder(order, decisions, cancel);
    Prompter &prompter = Prompter::instance();
    for (const Failure &f : std::as_const(result.warnings)) {
        prompter.message(f.text, f.caption, Prompter::Ok, iconOf(f));
    }
    if (result.reason) {
        prompter.message(result.reason->text, result.reason->caption, Prompter::Ok, iconOf(*result.reason));
    }
    return result;
}
