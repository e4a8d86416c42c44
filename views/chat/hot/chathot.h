#pragma once

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QRectF>
#include <QVector>

#include "engine/kxmetatypes.h"
#include "models/mirelmetatypes.h"
#include "views/chat/chatmessageinfo.h"
#include "views/common/basescalewgt.h"
#include "views/common/widgetscalehelper.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class CInputEdit;
namespace kx_app::views {
class CChatDlg;
}

// The floating chat bar over the meeting video: fading rows of the latest
// incoming messages above a small dark strip with emoji, chat, target chooser,
// one-line input and fold buttons.
class CChatHot : public kx_app::views::CBaseScaleWgt
{
    Q_OBJECT
public:
    struct Entry
    {
        kx_app::views::CChatMessageInfo info;
        qint32 life = 10;
        // The whole text (the painted content may be cut short) and whether
        // this own message failed to go out; a failed row stays until resent.
        QString text;
        bool failed = false;
    };

    explicit CChatHot(QWidget *parent = nullptr);
    ~CChatHot() override;

    // The chat window the bar sends, resends and picks through, and which
    // fills incoming rows; without one the bar only shows what it is given.
    // The outcome of what the bar sent (and of its resends) the bar hears
    // straight from that window, as the window's own list does.
    void setChatWindow(kx_app::views::CChatDlg *chat);

    void addHotMessage(kx_app::views::CChatMessageInfo info);
    void updatePosition(QWidget *videoArea, double scale);
    void setConversationName(QString strName, QString strEMUserId);
    void updateBottomBar();
    void onScreenChanged() override;

    // For the group and tests.
    QVector<Entry> entries() const;
    bool timerRunning() const;
    int permission() const { return m_permission; }
    bool inputMode() const { return m_bInputMode; }
    int ctrlEnterMode() const { return m_ctrlEnterMode; }
    QWidget *part(const char *objectName) const;
    QWidget *emojiPicker() const { return m_emojiDlg; }
    QWidget *searchDialog() const { return m_searchDlg; }
    // Where the resend mark of the failed message with this number was last painted.
    QRectF resendArea(int num) const { return m_resendAreas.value(num); }
    // The texts of one painted row: prefix, name, suffix and whether it is private.
    static void rowTexts(const kx_app::views::CChatMessageInfo &info, QString &prefix, QString &name,
                         QString &suffix);
    // The width of one painted row at the given scale.
    static int rowWidth(const kx_app::views::CChatMessageInfo &info, const QFontMetrics &fm, double scale);

signals:
    void signal_showFlag(bool flag);

public slots:
    void slot_timeout();
    void slot_buttonback();
    void slot_buttonemoji();
    void slot_buttonsearch();
    void slot_buttonmessage();
    void slot_ConfChatOptions(kx::engine::KXConfChatOptions options);
    void slot_hotMessageInfo(em::engine::EMMessageBody message);
    void slot_select_atlenterkey(bool flag);
    void slotOnLanguageChanged();
    void slot_sendMessageStatus(int num, bool success);
    // The message went out again from the chat window's list: no longer
    // failed here either, its outcome marks it again.
    void slot_resendGoingOut(int num);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QPointer<kx_app::views::CChatDlg> m_chat;
    void sendInput();
    void resend(int num);
    QHash<int, QRectF> m_resendAreas;

    QVector<Entry> m_entries;
    QTimer *m_timer = nullptr;
    mutable QMutex m_mutex;
    int m_permission = -1;
    bool m_bInputMode = false;
    int m_ctrlEnterMode = 0;
    QWidget *m_emojiDlg = nullptr;
    QWidget *m_searchDlg = nullptr;
    kx_app::views::CWidgetScaleHelper m_scaleHelper;

    QWidget *m_widget_bottom = nullptr;
    QPushButton *m_emoji = nullptr;
    QPushButton *m_message = nullptr;
    QWidget *m_searchwidget = nullptr;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_search = nullptr;
    CInputEdit *m_input = nullptr;
    QLabel *m_des = nullptr;
    QFrame *m_line = nullptr;
    QPushButton *m_back = nullptr;
};
