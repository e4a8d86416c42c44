#pragma once

#include <QProgressBar>

// The microphone level meter: a row of rounded segments, blue up to the level.
class CProgressBarAudio : public QProgressBar
{
public:
    explicit CProgressBarAudio(QWidget *parent = nullptr);
    void setScale(double scale);
    double scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_scale = 1.0;
};
