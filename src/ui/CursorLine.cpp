/*
 * A one-pixel green bar that the plot moves with place(). Mouse events that land on it are passed
 * on as signals, with moves mapped back into the plot's pixels, so the plot can follow the mouse
 * as if the bar were not there.
 */
#include "ui/CursorLine.h"

#include <QMouseEvent>
#include <QPainter>

CursorLine::CursorLine(QWidget *plot) : QWidget(plot)
{
    setFixedWidth(1);
    setMouseTracking(true);
    // Takes the plot's cursor, so the pointer keeps its shape when it passes onto the bar.
    setCursor(plot->cursor());
}

void CursorLine::place(int x, const QRect &plotArea)
{
    setGeometry(x, plotArea.top(), 1, plotArea.height());
    raise();
}

void CursorLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 128, 0));
}

void CursorLine::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->button());
}

void CursorLine::mouseReleaseEvent(QMouseEvent *event)
{
    // A click counts only when the left button is let go over the bar itself.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

void CursorLine::mouseMoveEvent(QMouseEvent *event)
{
    emit moved(mapToParent(event->position().toPoint()));
}
