#pragma once

#include "engine/kxsdk/kxrecords.h"
#include "views/common/basescalewgt.h"

#include <vector>

class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kx_app::models { class CMeetingModel; }

namespace kx_app::views {

// Camera chooser with links to the video settings and, when virtual
// backgrounds are enabled, the background settings.
class menuVideoWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // meeting: the meeting model as its maker holds it.
    menuVideoWidget(double scale, models::CMeetingModel *meeting, QWidget *parent = nullptr);
    ~menuVideoWidget() override;

    void refreshDevices();

    QButtonGroup *cameraGroup() const { return m_camGroup; }
    QPushButton *settingsButton() const { return m_showVideoSets; }
    QPushButton *backgroundButton() const { return m_showBackgroundSets; }

signals:
    void sigShowVideoSetting();
    void sigShowBackgroundSetting();

public slots:
    void slot_checked_cam(int nId);
    void slot_clicked_showsets();
    void slot_clicked_showBackgroundSets();

private:
    models::CMeetingModel *m_pMeeting = nullptr;
    QLabel *m_labelTitle = nullptr;
    QFrame *m_line = nullptr;
    QPushButton *m_showVideoSets = nullptr;
    QPushButton *m_showBackgroundSets = nullptr;
    QVBoxLayout *m_vLayout = nullptr;
    QButtonGroup *m_camGroup = nullptr;
    std::vector<kx::engine::KXDevice> m_cams;
    kx::engine::KXDevice m_currentCam;
};

} // namespace kx_app::views
