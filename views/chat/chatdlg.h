#pragma once

#include <QMap>
#include <QVector>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <string>

#include "engine/kxmetatypes.h"
#include "models/mirelmetatypes.h"
#include "views/chat/chatmessageinfo.h"
#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"

class QFrame;
class QLabel;
class QPushButton;
class QSpacerItem;
class CDisplayItemEdit;

namespace kx_app {
namespace custom_controls {
class CClickedLabel;
}
namespace models {
class CCallController;
class CLoginManager;
class CMeetingModel;
class CMirelChatBridge;
}
namespace views {

class CChatTipsWidget;
class CDisplayWidget;
class CSearchNameDlg;

// The meeting chat window, one for the process: the meeting conversation with
// public and private messages, history paging, unread counts for the toolbar
// while hidden, the host's chat permissions, and the choice of floating as its
// own window or sitting merged in the in-call window. It talks to the messaging
// library only through the bridge.
class CChatDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // Created on the first call, without a parent.
    static CChatDlg *getInstance();
    static const QMap<int, QString> &emojiTable();

    // Connects the window to its messaging bridge (sending, reading and the
    // chat events all go through it), to the call model (whether the user
    // hosts the meeting), to the sign-in model (how the user signed in and
    // whether chat is allowed) and to the meeting model (who may chat with
    // whom in the meeting, asked and set through it); later calls, and a call
    // without a bridge, do nothing. Until then the window counts as not
    // joined, the user as neither host nor signed in with an account, and the
    // chat options read as the engine's defaults.
    void initConnect(models::CMirelChatBridge *bridge, models::CCallController *call, models::CLoginManager *login,
                     models::CMeetingModel *meeting);
    bool isConnected() const { return m_bConnected; }

    void setInlayoutButtonEnabled(bool enabled);
    void setOutLayout();
    void emitInlayoutSignal(bool merged);
    void updateQss(double scale);
    void updateScaleAndCenter();
    bool isChatHotShown() const { return m_bChatHotShown; }
    void setChatHotShown(bool shown) { m_bChatHotShown = shown; }
    QWidget *createEmojiDlg(double scale);
    QWidget *createSearchDlg(double scale);
    void sendHotMessage(QString text);
    // Sends the text of a failed own message again, to the conversation it
    // was written to; the chat list and the floating bar both resend here.
    void resendMessage(int num, const QString &conversationId, const QString &text);
    void fillMessageInfo(const em::engine::EMMessageBody &body, CChatMessageInfo &info) const;
    void applyChatOptions(kx::engine::KXConfChatOptions options);
    static int normaliseChatRange(int range);

    // The window's parts, for the in-call window and tests.
    CDisplayWidget *displayWidget() const { return m_widgetDisplay; }
    CDisplayItemEdit *inputEdit() const { return m_textEditInput; }
    QWidget *child(const char *objectName) const;
    std::string targetId() const { return m_targetId; }
    int messageType() const { return m_messageType; }
    int lastMessageNum() const { return m_lastMessageNum; }
    int enterSendFlag() const { return m_enterSendFlag; }
    QWidget *emojiDlg() const { return m_emojiDlg; }
    QWidget *searchDlg() const { return m_searchDlg; }
    QWidget *sendSettingMenu() const { return m_sendSettingMenu; }
    QWidget *permissionsMenu() const { return m_permissionsMenu; }
    CChatTipsWidget *tipsWidget() const { return m_tipsWidget; }

    static bool m_bInlayout;

signals:
    void closeWindow();
    void signal_inlayout();
    void signal_outlayout();
    void signal_unreadMessageInfo(std::string username, std::string content, int unreadCount);
    void signal_hotMessageInfo(em::engine::EMMessageBody message);
    void signal_sendMessageStatus(int num, bool success);
    // A failed message went out again (from the list or the floating bar):
    // wherever else it shows failed, it shows sending until its outcome.
    void signal_resendGoingOut(int num);
    void signal_setChatButtonVisible(bool visible);
    void signal_ConfChatOptions(kx::engine::KXConfChatOptions options);
    void signal_select_atlenterkey(bool ctrlEnter);
    void signal_changdeConversation(QString strName, QString strEMUserId);

public slots:
    void on_pBt_close_clicked();
    void on_pBt_emoji_clicked();
    void on_pBt_send_clicked();
    void on_pBt_setting_clicked();
    void on_pBt_search_clicked();
    void on_pBt_inlayout_clicked();
    void on_pBt_control_clicked();
    void slot_addEmoji(int index);
    void slot_sendEmoji(int index);
    void slot_changdeConversation(QString strName, QString strEMUserId);
    void slot_messageShowMore();
    void slot_clicked_enter();
    void slot_clicked_altenter();
    void slot_clicked_allallowed();
    void slot_clicked_onlypublic();
    void slot_clicked_alldisabled();
    void sloteventEMError(em::engine::EMError &err);
    void sloteventLoginSucceed();
    void sloteventRegister(bool registered);
    void sloteventMessageReciveData(em::engine::EMMessageBody &message);
    void sloteventAllMessagesReceived(em::engine::EMMessagesReceived &messagesReceived);
    void sloteventMessageSendSucceed(em::engine::EMMessageSendBlock &messageBlock);
    void sloteventGroupMemberInfo(em::engine::EMGroupMemberInfo &memberInfo);
    void sloteventConversationMemberUpdateSuccessed();
    void sloteventJoinConversationSucceed(em::engine::EMConversationInfo &grpInfo);
    void sloteventNotifyChatInfo(kx::engine::KXChatGroupInfo &chatInfo);
    void sloteventInConfChatOptions(kx::engine::KXConfChatOptions options);
    void sloteventGroupMemberNameUpdated(em::engine::EMGroupMemberInfo &memberInfo);
    void slotOnLanguageChanged();
    void onScreenChanged() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    CChatDlg();
    ~CChatDlg() override;
    void buildForm();
    void initUI();
    void retranslateForm();
    // Reports of the message store (error type 12, code: what happened).
    static constexpr int kStoreProblem = 12;
    // What the library answers a resend of a message being published, or
    // one the server has already.
    static constexpr int kResendStillSending = 2;
    static constexpr int kResendAlreadySent = 3;
    // The status of a received message not yet read, and of a failed own one.
    static constexpr int kUnreadStatus = 1;
    static constexpr int kFailedStatus = 3;
    static constexpr int kStoreRecreated = 1;
    static constexpr int kStoreInMemory = 2;
    void showStoreProblem(int problem);
    static QString storeProblemText(int problem);
    void refreshButtonStyles();
    bool joined(const char *where = nullptr) const;
    bool inMeetingChat(const em::engine::EMMessageBody &message) const;
    // The meeting conversation's id, empty without a bridge.
    std::string groupId() const;
    // Whether the library stored the message (as sending, or failed).
    bool sendText(const QString &text);
    bool sendTo(int messageType, const std::string &conversationId, const QString &text);
    void addMessage(const em::engine::EMMessageBody &message);
    // Shows what was stored since the newest row shown; false when nothing was.
    bool showLastMessage();
    void showReceivedMessages();
    void messageShow();
    void messageShowUnread();
    void messageShowMore();
    void initSearchDlg(CSearchNameDlg *dialog);
    void preparePopup(QWidget *popup);
    QPoint globalOf(QWidget *w) const;

    // Form.
    QFrame *m_frameTitle = nullptr;
    QLabel *m_labelTitle = nullptr;
    QPushButton *m_pBtInlayout = nullptr;
    QPushButton *m_pBtClose = nullptr;
    QFrame *m_frameTips = nullptr;
    QLabel *m_labelImg = nullptr;
    QLabel *m_labelTips = nullptr;
    QFrame *m_frameStore = nullptr;
    QLabel *m_labelStore = nullptr;
    int m_storeProblem = 0; // the store's last problem report (its code), 0 none
    CDisplayWidget *m_widgetDisplay = nullptr;
    QFrame *m_frameControl = nullptr;
    QWidget *m_wigetPrivate = nullptr;
    QLabel *m_labelDes = nullptr;
    custom_controls::CClickedLabel *m_lineEdit = nullptr;
    QPushButton *m_pBtSearch = nullptr;
    QLabel *m_labelDes3 = nullptr;
    QLabel *m_labelDes2 = nullptr;
    QPushButton *m_pBtEmoji = nullptr;
    QPushButton *m_pBtControl = nullptr;
    QFrame *m_frameInput = nullptr;
    CDisplayItemEdit *m_textEditInput = nullptr;
    QFrame *m_frameNo = nullptr;
    QLabel *m_labelNo = nullptr;
    QFrame *m_frameSend = nullptr;
    QPushButton *m_pBtSend = nullptr;
    QPushButton *m_pBtSetting = nullptr;

    QWidget *m_emojiDlg = nullptr;
    QWidget *m_searchDlg = nullptr;
    QWidget *m_sendSettingMenu = nullptr;
    QWidget *m_permissionsMenu = nullptr;
    CChatTipsWidget *m_tipsWidget = nullptr;
    CWidgetScaleHelper m_scaleHelper;
    bool m_bReloadMessages = false;
    bool m_searchBtnPress = false;
    std::string m_targetId;
    qint32 m_messageType = 0;
    qint32 m_lastMessageNum = 0;
    qint32 m_enterSendFlag = 0;
    bool m_bChatHotShown = false;
    QString m_settingNormalStyle;
    QString m_settingHoverStyle;
    QString m_sendNormalStyle;
    QString m_sendHoverStyle;
    QString m_mergeStyle;
    bool m_bConnected = false;
    QPointer<models::CMirelChatBridge> m_pBridge;
    models::CCallController *m_pCall = nullptr;
    models::CLoginManager *m_pLogin = nullptr;
    bool signedInWithAccount() const;
    bool chatAllowedForUser() const;
    bool isConferenceHoster() const;
    models::CMeetingModel *m_pMeeting = nullptr;
    // The meeting's chat options as the engine holds them; the engine's
    // defaults while the window is not connected to a meeting model.
    kx::engine::KXConfChatOptions meetingChatOptions() const;
    void setMeetingChatRange(int range);
    // Messages received while visible are shown on the next turn of the event
    // loop, a page at a time, so that a burst never holds a frame back.
    QTimer *m_receivedTimer = nullptr;
    // Most messages read from the store and added per pass, and the time a
    // pass may take before it leaves the rest to the next one.
    static constexpr int kReceivedPerPass = 200;
    static constexpr int kReceivedPassMs = 8;
    static constexpr int kReceivedPauseMaxMs = 400;
    int m_receivedPauseMs = 0; // before the next pass
    // Messages received while hidden: the first of a turn of the event loop
    // is told at once, the others of that turn together at its end, however
    // many came: the unread count is read once, and the floating bar gets
    // the newest it keeps (CChatHot shows kHotShown).
    QTimer *m_unreadTimer = nullptr;
    bool m_unreadPending = false;
    static constexpr int kHotShown = 5;
    QVector<em::engine::EMMessageBody> m_hotPending;
    std::string m_unreadName;
    std::string m_unreadContent;
    void tellUnread();
    void emitHotMessages(const std::vector<em::engine::EMMessageBody> &list, size_t from);
};

} // namespace views
} // namespace kx_app
