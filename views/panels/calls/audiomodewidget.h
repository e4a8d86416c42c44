#pragma once

#include <QWidget>

class CAudioModeButton;
class QMouseEvent;

namespace kx_app::views {

// Covers the video area in audio-only mode: one round "Switch to video" button
// and, when enabled, the user's watermark. Mouse activity and the button press
// go to the owner as signals.
class CAudioModeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CAudioModeWidget(QWidget *parent = nullptr);
    ~CAudioModeWidget() override;

    void setWaterMark(bool enabled, const QString &text);
    bool isWaterMarkEnabled() const { return m_bWaterMark; }
    void updateScale(double scale);

    CAudioModeButton *exitButton() const { return m_exitBtn; }
    QString waterMarkText() const { return m_waterMarkText; }
    // Whether the last paint drew the watermark.
    bool paintedWaterMark() const { return m_bPaintedWaterMark; }

signals:
    void sigMouseMove(QMouseEvent *event);
    void sigMousePress(QMouseEvent *event);
    void sigMouseRelease(QMouseEvent *event);
    void sigExitAudioMode();

public slots:
    void slotOnLanguageChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    CAudioModeButton *m_exitBtn = nullptr;
    double m_scale = 1.0;
    bool m_bWaterMark = false;
    QString m_waterMarkText;
    bool m_bPaintedWaterMark = false;
};

} // namespace kx_app::views
