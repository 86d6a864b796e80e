/*
 * Animates a row of lamps. The timer calls step at the set interval; step moves the lit position
 * one lamp at a time and turns back at either end. paintEvent draws the lit lamp bright, its
 * neighbours dimmer and the rest dark, and draws every lamp dark when stopped.
 */
#include "ui/ScannerLights.h"

#include <QPainter>

ScannerLights::ScannerLights(int lamps, int intervalMs, QWidget *parent)
    : QWidget(parent), m_lamps(lamps)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ScannerLights::step);
}

void ScannerLights::start()
{
    // Every start begins again at the first lamp, moving right.
    m_pos = 0;
    m_dir = 1;
    m_timer.start();
    update();
}

void ScannerLights::stop()
{
    m_timer.stop();
    update();
}

QSize ScannerLights::sizeHint() const
{
    return {m_lamps * 14 + 4, 16};
}

void ScannerLights::step()
{
    // The direction flips before moving whenever the next step would leave 0..m_lamps-1. For
    // example, with 15 lamps at position 14 moving +1, the direction becomes -1 and the position
    // goes to 13.
    if (m_pos + m_dir < 0 || m_pos + m_dir >= m_lamps) {
        m_dir = -m_dir;
    }
    m_pos += m_dir;
    update();
}

void ScannerLights::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Each lamp slot is at least 6 pixels wide. The diameter is the smaller of slot width minus 2
    // and height minus 4, so each circle fits both ways.
    const int w = std::max(6, (width() - 4) / m_lamps);
    const int d = std::min(w - 2, height() - 4);
    for (int i = 0; i < m_lamps; ++i) {
        const bool lit = isRunning() && i == m_pos;
        const bool near = isRunning() && std::abs(i - m_pos) == 1;
        QColor c = lit ? QColor(0, 255, 0) : near ? QColor(0, 170, 0) : QColor(0, 70, 0);
        p.setBrush(c);
        p.setPen(QColor(0, 40, 0));
        p.drawEllipse(2 + i * w, (height() - d) / 2, d, d);
    }
}
