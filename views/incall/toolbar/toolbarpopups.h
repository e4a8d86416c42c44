#pragma once

#include <QLabel>
#include <QWidget>

#include "views/incall/toolbar/layouttoolbarbutton.h"

class QSlider;
class QPushButton;
class QVBoxLayout;

namespace kx_app::views {

// Plain forms of the popups and counters the in-call toolbar opens. They offer
// the operations the toolbar relies on; their full look and inner behaviour
// belong to the meeting panels.

// Microphone/speaker menu (audio) or camera menu (video): the engine's devices,
// the current one ticked, a click picks one; links to the settings.
class CToolbarDeviceMenu : public QWidget
{
    Q_OBJECT
public:
    enum Kind { Audio, Video };
    CToolbarDeviceMenu(Kind kind, double scale, QWidget *parent = nullptr);
    void refreshDevices();
    Kind kind() const { return m_kind; }
    QStringList itemTexts() const;

signals:
    void sigShowAudioSetting();
    void sigShowVideoSetting();
    void sigShowBackgroundSetting();

private:
    void addSection(int deviceType, const QString &title);
    void addLink(const QString &text, void (CToolbarDeviceMenu::*signal)());
    Kind m_kind;
    double m_scale;
    QVBoxLayout *m_pLayout = nullptr;
};

// Speaker volume: a slider (engine volume × 100 / 3) and a mute switch.
class CToolbarVolumePopup : public QWidget
{
    Q_OBJECT
public:
    CToolbarVolumePopup(double scale, QWidget *parent = nullptr);
    void initVolume(bool muted, float volume);
    int sliderValue() const;
    bool isMuted() const { return m_bMuted; }

private:
    void apply();
    QSlider *m_pSlider = nullptr;
    QPushButton *m_pBtnMute = nullptr;
    bool m_bMuted = false;
    bool m_bConnected = false;
};

// The "More" menu: the wanted items in a fixed order; every item hides the
// menu after its signal.
class CToolbarMoreMenu : public QWidget
{
    Q_OBJECT
public:
    CToolbarMoreMenu(double scale, QWidget *parent = nullptr);
    void setUnreadMessageCount(int count);
    void setMenuItems(bool showPic, bool requestSpeak, bool audioMode, bool chat, bool subConf, bool rename,
                      bool vote);
    QStringList itemTexts() const;
    // Clicks the item with this text (for tests and keyboard use).
    bool triggerItem(const QString &text);

signals:
    void signal_clicked_showPic();
    void signal_clicked_showAudioMode();
    void signal_clicked_requestSpeak();
    void signal_clicked_showMessage();
    void signal_clicked_showSubConf();
    void signal_clicked_changeDisplayName();
    void signal_clicked_showVote();

private:
    double m_scale;
    int m_iUnread = 0;
    QVBoxLayout *m_pLayout = nullptr;
};

// The "Manage" button with participant and on-hold counters.
class CToolbarNumberButton : public CLayoutToolBarButton
{
    Q_OBJECT
public:
    explicit CToolbarNumberButton(QWidget *parent = nullptr);
    void setParticipantNumber(const QString &number);
    void setHoldNumber(const QString &number);
    int holdNumber() const { return m_iHold; }
    void retranslate();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_iParticipants = 0;
    int m_iHold = 0;
};

// A small bubble over a toolbar button: the latest chat message, or the invite tip.
class CToolbarBubble : public QLabel
{
    Q_OBJECT
public:
    explicit CToolbarBubble(QWidget *parent = nullptr);
    void setMessage(const QString &sender, const QString &content);
    void showTips(bool force);
    void updateQss(double scale);

private:
    bool m_bWanted = false;
};

} // namespace kx_app::views
