#pragma once

#include <QWidget>

// Three animated sine waves, redrawn on every timer tick while shown.
class SinAnimationWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SinAnimationWidget(QWidget *parent = nullptr);

    bool isRunning() const { return running; }
    double phase() const { return m_phase; }

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool running = false;
    int timerId = -1;
    double m_phase = 0;
};
