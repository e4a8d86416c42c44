#pragma once

#include <QDateTime>
#include <QTimer>
#include <QWidget>

class QLabel;
class QMovie;
class QPushButton;
class CDisplayItemEdit;

// One row of the chat message list: a centred time line, a name line and the
// message bubble; own messages stand on the right with a sending indicator and a
// resend button, the others' on the left.
class CDisplayItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDisplayItemWidget(QWidget *parent = nullptr);
    ~CDisplayItemWidget() override;

    void setName(const QString &name);
    void setTime(const QString &time);
    void setContent(const QString &content);
    void setDirection(quint8 direction) { m_direction = direction; }
    void setConversationId(const QString &id);
    void setReceiverName(const QString &name);
    void initUi();
    void setTimeVisible(bool flag);
    QSize adjustSize(double scale);
    void updateScale(double scale);
    int calcRealwidth(CDisplayItemEdit *bubble) const;
    // Characters of a line the width estimate measures at most.
    static constexpr int kMeasuredChars = 512;

    void showSending();
    void showSendFailed();
    void showSendSucceeded();
    // Still sending when the send timer ran out: the resend button offered.
    void showSendSlow();
    // What an own row shows of its send, as sendStateShown tells it.
    enum SendState { SendSending = 1, SendFailed = 2, SendSucceeded = 3, SendSlow = 4 };

    // For tests and the list.
    QString timeText() const { return m_timeText; }
    QDateTime time() const { return m_time; }
    QString richContent() const { return m_richContent; }
    // What the bubble lays out: the message, or its beginning when it is
    // longer than a row shows (isCut; the whole is offered by wholeButton).
    QString shownContent() const { return m_shownContent; }
    QString content() const { return m_plainContent; }
    bool isCut() const { return m_bCut; }
    QPushButton *wholeButton() const { return m_wholeButton; }
    // Opens the viewer of the whole message (what wholeButton does).
    QWidget *showWholeMessage();
    bool isPrivate() const { return m_bPrivate; }
    bool isSending() const { return m_bSending; }
    bool isOwn() const { return m_direction == 1; }
    CDisplayItemEdit *bubble() const { return m_bubble; }
    QLabel *sendingLabel() const { return m_sendingLabel; }
    QPushButton *resendButton() const { return m_resendButton; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *privateLabel() const { return m_privateLabel; }
    QLabel *sendToLabel() const { return m_sendToLabel; }
    QWidget *timeLine() const { return m_timeLine; }
    QTimer *sendTimer() { return &m_sendTimer; }

    bool isFailed() const { return m_bFailed; }

protected:
    // A row with the whole-message button says where it stands (see buttonplaces.h).
    void moveEvent(QMoveEvent *event) override;

signals:
    // The resend button of a failed own message: send it again to its
    // conversation (the same message; the row shows it sending again).
    void resendRequested(const QString &conversationId, const QString &text);
    // An own row shows a send state (SendState): sending, failed, sent, or
    // still sending past the send timer (the resend button shown).
    void sendStateShown(int state);

public slots:
    void slotOnLanguageChanged();

private:
    void replaceEmojiWithImages();
    void applyScale();
    void onSendTimeout();
    void onResendClicked();
    void updateWholeButtonText();

    QString m_name;
    QString m_timeText;
    QString m_plainContent;
    QString m_richContent;
    QString m_shownContent;
    bool m_bCut = false;
    quint8 m_direction = 2;
    QString m_conversationId;
    QString m_receiverName;
    bool m_bPrivate = false;
    double m_scale = 0;
    bool m_bScaleApplied = false;
    bool m_bFilled = false; // the bubble holds its text
    bool m_bSending = false;
    bool m_bFailed = false;
    // Sent again once: a late report about this row offers no second resend.
    // (A resend is the same message again, so it may be offered again.)
    bool m_bResent = false;
    QTimer m_sendTimer;
    QDateTime m_time;
    bool m_bTimeShown = true;

    QWidget *m_timeLine = nullptr;
    QLabel *m_timeLabel = nullptr;
    QWidget *m_nameLine = nullptr;
    QLabel *m_sendToLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_privateLabel = nullptr;
    QLabel *m_sendingLabel = nullptr;
    QMovie *m_movie = nullptr;
    QPushButton *m_resendButton = nullptr;
    CDisplayItemEdit *m_bubble = nullptr;
    QWidget *m_wholeLine = nullptr;
    QPushButton *m_wholeButton = nullptr;
    QTimer *m_placeTimer = nullptr;
};
