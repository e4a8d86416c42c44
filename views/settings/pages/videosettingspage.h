#pragma once

#include <QList>
#include <QWidget>

#include "engine/kxmetatypes.h"
#include "views/settings/settingsengine.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;
class CComboBoxIgnoreScroll;

namespace kx_app::models {
class CCallController;
}

namespace kx_app::views {

// Page 1: the camera with its live preview, render type, gallery size, high frame
// rate and 1080p. Camera, render type and 1080p are engine state.
class CVideoSettingsPage : public QWidget
{
    Q_OBJECT
public:
    // renderMode: 0 the engine draws into the preview's native window, else the
    // form draws the frames it receives. call: the call model told the gallery
    // size, as the settings form hands it in.
    CVideoSettingsPage(int renderMode, QWidget *parent, models::CCallController *call,
                       const settings::EngineRef &engine);

    void load();
    void updateScale(double scale);
    void retranslate();

    QWidget *previewHost() const { return m_pWgtVideoPreview; }
    QVBoxLayout *previewLayout() const { return m_pVlyVideoDisplay; }
    CComboBoxIgnoreScroll *cameraCombo() const { return m_pCbbCamera; }

public slots:
    void slt_refreshVedioDevices();
    void refreshCameraComboBox();
    void slt_cameraSelected(int index);
    void slotOnbuttonClicked(int id);
    void slotOnMaxParticipantsInGalleryMode(int id);
    void slotOnChkBoxEnableHightFrameRateToggled(bool checked);
    void slotOnChkBoxEnable1080p(bool checked);
    void slotOnChkBoxHardEncode(bool checked);
    void slotOnChkBoxHardDecode(bool checked);

private:
    models::CCallController *m_pCall = nullptr;
    const settings::EngineRef &m_engine;
    int m_nRenderMode = 1;
    int m_renderType = -1;
    std::vector<kx::engine::KXDevice> m_videoDevices;
    kx::engine::KXDevice m_currentCamera;
    QLabel *m_pLblCamera = nullptr;
    CComboBoxIgnoreScroll *m_pCbbCamera = nullptr;
    QLabel *m_pLblVideo = nullptr;
    QWidget *m_pWgtVideoPreview = nullptr;
    QVBoxLayout *m_pVlyVideoDisplay = nullptr;
    QLabel *m_pLblRenderType = nullptr;
    QRadioButton *m_pRbAuto = nullptr;
    QRadioButton *m_pRbD3d = nullptr;
    QRadioButton *m_pRbGdi = nullptr;
    QButtonGroup *m_pRenderTypeGroup = nullptr;
    QLabel *m_pLblParticipants = nullptr;
    QRadioButton *m_pRb9 = nullptr;
    QRadioButton *m_pRb16 = nullptr;
    QRadioButton *m_pRb25 = nullptr;
    QButtonGroup *m_pParticipantsGroup = nullptr;
    QCheckBox *m_pChkBoxEnableHightFrameRate = nullptr;
    QLabel *m_pLblEnableHighrate = nullptr;
    QCheckBox *m_pChkBoxEnable1080p = nullptr;
    QCheckBox *m_pChkBoxHardEncode = nullptr;
    QCheckBox *m_pChkBoxHardDecode = nullptr;
    QWidget *m_pColumn = nullptr;
    double m_scale = 1.0;
};

} // namespace kx_app::views
