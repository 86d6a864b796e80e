#pragma once

#include <QTimer>
#include <QWidget>

// A row of green lamps whose light runs to and fro while work is going on.
class ScannerLights : public QWidget
{
    Q_OBJECT
public:
    explicit ScannerLights(int lamps = 15, int intervalMs = 20, QWidget *parent = nullptr);

    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    int position() const { return m_pos; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void step();

    QTimer m_timer;
    int m_lamps;
    int m_pos = 0;
    int m_dir = 1;
};
