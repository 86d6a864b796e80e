#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <optional>

// How long the window takes to answer a click on `button`: press and
// release go into the event queue as the windowing system would put them
// there, and the time runs until the button says it was clicked. A window
// whose thread is busy elsewhere answers late. Nothing: no answer within
// `limitMs`.
inline std::optional<qint64> clickAnswerMs(QAbstractButton *button, int limitMs = 5000)
{
    bool clicked = false;
    const QMetaObject::Connection c = QObject::connect(button, &QAbstractButton::clicked, button, [&] { clicked = true; });
    // Near the left edge: on a push button's face, on a radio button's mark.
    const QPoint inside(qMin(10, button->width() / 2), button->height() / 2);
    const QPointF at = QPointF(inside);
    const QPointF global = QPointF(button->mapToGlobal(inside));
    QElapsedTimer took;
    took.start();
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
    while (!clicked && took.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QObject::disconnect(c);
    return clicked ? std::optional<qint64>(took.elapsed()) : std::nullopt;
}
