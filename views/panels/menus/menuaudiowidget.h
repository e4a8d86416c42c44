#pragma once

#include "engine/kxsdk/kxrecords.h"
#include "views/common/basescalewgt.h"

#include <vector>

class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

namespace kx_app::models { class CMeetingModel; }

namespace kx_app::views {

// Microphone and speaker chooser with a link to the audio settings. A choice
// goes straight to the engine and leaves the menu open.
class menuAudioWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // meeting: the meeting model as its maker holds it.
    menuAudioWidget(double scale, models::CMeetingModel *meeting, QWidget *parent = nullptr);
    ~menuAudioWidget() override;

    void refreshDevices();

    QButtonGroup *micGroup() const { return m_micGroup; }
    QButtonGroup *speakerGroup() const { return m_speakerGroup; }
    QPushButton *settingsButton() const { return m_showAudioSets; }
    QFrame *line() const { return m_line; }

signals:
    void sigShowAudioSetting();

public slots:
    void slot_checked_mic(int nId);
    void slot_checked_speaker(int nId);
    void slot_clicked_showsets();

private:
    models::CMeetingModel *m_pMeeting = nullptr;

    QLabel *m_labelMicTitle = nullptr;
    QLabel *m_labelSpeakerTitle = nullptr;
    QFrame *m_line = nullptr;
    QPushButton *m_showAudioSets = nullptr;
    QSpacerItem *m_spacer = nullptr;
    QVBoxLayout *m_vLayout = nullptr;
    QButtonGroup *m_micGroup = nullptr;
    QButtonGroup *m_speakerGroup = nullptr;
    std::vector<kx::engine::KXDevice> m_mics;
    kx::engine::KXDevice m_currentMic;
    std::vector<kx::engine::KXDevice> m_speakers;
    kx::engine::KXDevice m_currentSpeaker;
};

// Builds one device section of the device menus (shared by the audio and video menus).
void addDeviceSection(QWidget *menu, QVBoxLayout *layout, double scale, QLabel *title, QButtonGroup *group,
                      const std::vector<kx::engine::KXDevice> &devices, const kx::engine::KXDevice &current,
                      const QString &defaultName, const QString &defaultText);

// Picks a device by id: false when the id is the current one or unknown.
bool chooseDevice(const std::vector<kx::engine::KXDevice> &devices, kx::engine::KXDevice &current, int id);

} // namespace kx_app::views
