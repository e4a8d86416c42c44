#pragma once

#include <QWidget>

class QPushButton;

namespace kx_app::views {

// Covers the video area while the call is audio-only: a dark surface with one
// button, "Switch to video", and the watermark when enabled. It reports its
// button and the mouse to the layout manager.
class CLayoutAudioCover : public QWidget
{
    Q_OBJECT
public:
    explicit CLayoutAudioCover(QWidget *parent = nullptr);

    void setWaterMark(bool enabled, const QString &text);
    bool isWaterMarkEnabled() const { return m_bWaterMark; }
    void updateScale(double scale);
    QPushButton *exitButton() const { return m_pExitAudioBtn; }

signals:
    void sigMouseMove(QMouseEvent *event);
    void sigMousePress(QMouseEvent *event);
    void sigExitAudioMode();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPushButton *m_pExitAudioBtn = nullptr;
    bool m_bWaterMark = false;
    QString m_waterMarkText;
    double m_scale = 1.0;
};

} // namespace kx_app::views
