#pragma once

#include <QWidget>

#include "engine/kxmetatypes.h"
#include "views/settings/settingsengine.h"

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class CComboBoxIgnoreScroll;
class CProgressBarAudio;

namespace kx_app::views {

// Page 2: microphone with its level meter, speaker with a test sound, and noise
// reduction. The meter timer runs only while the page is current and visible.
class CAudioSettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit CAudioSettingsPage(QWidget *parent,
                                const settings::EngineRef &engine);

    void load();
    void updateScale(double scale);
    void retranslate();

    // Whether the page is the current one of the form (the engine meter follows).
    void setCurrent(bool current) { m_bCurrent = current; }
    void startMeter();
    void stopMeter();
    bool isMeterRunning() const;

    CProgressBarAudio *meter() const { return m_pPgbMic; }
    CComboBoxIgnoreScroll *micCombo() const { return m_pCbbMic; }
    CComboBoxIgnoreScroll *speakerCombo() const { return m_pCbbSpeaker; }

    // The test sound beside the program.
    static QString testSoundFile();

public slots:
    void slt_refreshAudioDevices();
    void refreshMicComboBox();
    void refreshSpeakerComboBox();
    void slt_micSelected(int index);
    void slt_speakerSelected(int index);
    void slt_updateMicVolume();
    void slt_playTestSound();
    void slotOnChkBoxAINoiseReduction(bool checked);

private:
    const settings::EngineRef &m_engine;
    void refreshCombo(kx::engine::KX_DEVICE_TYPE type);
    void selectDevice(kx::engine::KX_DEVICE_TYPE type, int index);

    bool m_bCurrent = false;
    std::vector<kx::engine::KXDevice> m_audioCaptureDevices;
    std::vector<kx::engine::KXDevice> m_audioPlaybackDevices;
    kx::engine::KXDevice m_currentMic;
    kx::engine::KXDevice m_currentSpeaker;
    QTimer *m_pMicMeterTimer = nullptr;
    QLabel *m_pLblMic = nullptr;
    CComboBoxIgnoreScroll *m_pCbbMic = nullptr;
    CProgressBarAudio *m_pPgbMic = nullptr;
    QLabel *m_pLblSpeaker = nullptr;
    CComboBoxIgnoreScroll *m_pCbbSpeaker = nullptr;
    QPushButton *m_pBtnPlayTestSound = nullptr;
    QLabel *m_pLblPlayTestSoundTip = nullptr;
    QCheckBox *m_pChkBoxAINoiseReduction = nullptr;
    QLabel *m_pLblAINoiseReduction = nullptr;
    QWidget *m_pColumn = nullptr;
    QList<QLabel *> m_spacers;
    double m_scale = 1.0;
};

} // namespace kx_app::views
