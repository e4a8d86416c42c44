/*
 * Declares a menu whose entries last only from one setMenuItems() call to the next, together with
 * the signals that carry their clicks out. The slots are public, so an entry's action can also be
 * run without a click. The unread count is separate state that survives a rebuild, while the entry
 * pointers do not.
 */
#pragma once

#include "views/common/basescalewgt.h"

class QPushButton;
class QVBoxLayout;

namespace kx_app::custom_controls {
class CClickedLabel;
}

namespace kx_app::models { class CMeetingModel; }

namespace kx_app::views {

// The toolbar's "More" drop-up menu; each item appears only when the toolbar
// asks for it and reports its click by a signal, then hides the menu.
class CMenuMoreWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // meeting: the meeting model as its maker holds it.
    CMenuMoreWidget(double scale, models::CMeetingModel *meeting, QWidget *parent = nullptr);
    ~CMenuMoreWidget() override;

    // Replaces the whole set of entries, so pass every flag each time; one left false removes its
    // entry.
    void setMenuItems(bool showPic, bool requestSpeak, bool audioMode, bool showMessage, bool subConf,
                      bool changeDisplayName, bool vote);
    void setUnreadMessageCount(int count);

    // The rich text of the "Chat" item for an unread count.
    static QString chatItemText(const QString &chat, int unread);

    // These return null for an entry not asked for in the last setMenuItems(), and a pointer held
    // across another call dangles.
    QPushButton *showPicItem() const { return m_showPic; }
    QPushButton *requestSpeakItem() const { return m_requestSpeak; }
    QPushButton *audioModeItem() const { return m_showAudioMode; }
    custom_controls::CClickedLabel *messageItem() const { return m_showMessage; }
    QPushButton *subConfItem() const { return m_showSubConf; }
    QPushButton *changeDisplayNameItem() const { return m_showChangeDisplayName; }
    QPushButton *voteItem() const { return m_showVote; }

signals:
    void signal_clicked_showPic();
    void signal_clicked_showAudioMode();
    void signal_clicked_showMessage();
    void signal_clicked_showSubConf();
    // Emitted from the event loop after the menu hides, unlike the others, which are emitted
    // before it hides.
    void signal_clicked_requestSpeak();
    void signal_clicked_changeDisplayName();
    void signal_clicked_showVote();

public slots:
    void slot_clicked_showPic();
    void slot_clicked_requestSpeak();
    void slot_clicked_showAudioMode();
    void slot_clicked_showMessage();
    void slot_clicked_showSubConf();
    void slot_clicked_showChangeDisplayName();
    void slot_clicked_showVote();

private:
    QPushButton *makeItem(const char *objectName, const QString &text);

    models::CMeetingModel *m_pMeeting = nullptr;

    QVBoxLayout *m_vLayout = nullptr;
    QPushButton *m_showPic = nullptr;
    QPushButton *m_requestSpeak = nullptr;
    QPushButton *m_showAudioMode = nullptr;
    custom_controls::CClickedLabel *m_showMessage = nullptr;
    QPushButton *m_showSubConf = nullptr;
    QPushButton *m_showChangeDisplayName = nullptr;
    QPushButton *m_showVote = nullptr;
    bool m_bShowPic = false;
    bool m_bRequestSpeak = false;
    bool m_bAudioMode = false;
    bool m_bShowMessage = false;
    bool m_bSubConf = false;
    bool m_bChangeDisplayName = false;
    bool m_bVote = false;
    // Value from the model when the audio mode entry was last built; it is not kept up to date
    // between builds.
    int m_videoActive = 0;
    int m_unreadCount = 0;
};

} // namespace kx_app::views
