#pragma once

#include "views/common/basescalewgt.h"

class QHBoxLayout;
class QLabel;
class QSlider;
class QToolButton;

namespace kx_app::models { class CMeetingModel; }

namespace kx_app::views {

// The speaker volume popup: mute button, slider and value, 0 to 100 on screen
// for the engine's 0.0 to 3.0. Every change is written straight to the engine.
class CControlVolumeWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // meeting: the meeting model as its maker holds it.
    CControlVolumeWidget(double scale, models::CMeetingModel *meeting, QWidget *parent = nullptr);
    ~CControlVolumeWidget() override;

    void initVolume(bool muted, float volume);

    // engine volume (0.0 .. 3.0) -> popup value (0 .. 100), halves rounded up.
    static int toPopupValue(float volume);
    // popup value -> engine volume.
    static float toEngineVolume(int value);

    QLabel *valueLabel() const { return m_value; }
    QSlider *slider() const { return m_volume; }
    QToolButton *muteButton() const { return m_mute; }

public slots:
    void slot_setValue(int nValue);
    void slot_setMute(bool mute);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    models::CMeetingModel *m_pMeeting = nullptr;
    QLabel *m_value = nullptr;
    QSlider *m_volume = nullptr;
    QToolButton *m_mute = nullptr;
    QHBoxLayout *m_hLayout = nullptr;
};

} // namespace kx_app::views
