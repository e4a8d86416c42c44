#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace kx_app {
namespace custom_controls {

// The spinner of CWaitingButton: a rotating gradient ring. All spinners of the
// process share one angle.
class CWaitingImg : public QLabel
{
    Q_OBJECT
public:
    explicit CWaitingImg(QWidget *parent = nullptr);

    void start();
    void stop();
    bool isAnimating() const { return animate; }
    bool isTimerActive() const { return m_timer.isActive(); }
    static int sharedAngle();

public slots:
    void slot_timeout();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    bool animate = false;
};

// Push button that shows a spinner and drops clicks while waiting.
class CWaitingButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CWaitingButton(QWidget *parent = nullptr);

    void startWaiting();
    void stopWaiting();
    bool waiting() const { return isWaiting; }
    CWaitingImg *spinner() const { return m_pWaitingImg; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool isWaiting = false;
    CWaitingImg *m_pWaitingImg = nullptr;
};

} // namespace custom_controls
} // namespace kx_app
