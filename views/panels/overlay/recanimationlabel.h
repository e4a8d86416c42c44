#pragma once

#include <QLabel>

// The recording indicator of the in-call status strip: the recording icon
// darkening step by step in a one-second rhythm while shown. Its timer runs
// only while it is shown.
class RecAnimationLabel : public QLabel
{
    Q_OBJECT
public:
    explicit RecAnimationLabel(QWidget *parent = nullptr);

    bool isTicking() const { return m_timerId >= 0; }
    bool hasTicked() const { return m_bTicked; }
    double phase() const { return m_phase; }
    // Alpha of the darkening for a phase.
    static int shadeAlpha(double phase);

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool m_bTicked = false;
    int m_timerId = -1;
    double m_phase = 0;
};
