#pragma once

#include <QWidget>

// The cursor of the spectrum plots: a green bar one pixel wide laid over the
// plot at the mouse position. It lies under the mouse, so it reports moves to
// the plot below and its own clicks and button presses.
class CursorLine : public QWidget
{
    Q_OBJECT
public:
    explicit CursorLine(QWidget *plot);

    // Spans the plot area's height at x (plot pixels).
    void place(int x, const QRect &plotArea);

signals:
    void clicked();
    void pressed(Qt::MouseButton button);
    // Mouse moved over the line; position in the plot's pixels.
    void moved(const QPoint &plotPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};
