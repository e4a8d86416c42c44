#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace kx_app::views {

// Plain forms of the four call overlays the in-call window lays over its
// content area (waiting to enter, invitation, on hold, transfer). They offer
// the operations the window relies on; their full look belongs to the call
// overlays of the meeting panels.
class CCallOverlayBase : public QWidget
{
    Q_OBJECT
public:
    explicit CCallOverlayBase(QWidget *parent = nullptr);
    QString titleText() const;
    QString detailText() const;
    bool hangUpShown() const;
    void updateScale(double scale);

signals:
    void sigHangUp();

protected:
    QLabel *m_pLblTitle = nullptr;
    QLabel *m_pLblDetail = nullptr;
    QPushButton *m_pBtnHangUp = nullptr;
};

// Waiting to enter a meeting: its number and the queue position.
class CCallWaitingOverlay : public CCallOverlayBase
{
    Q_OBJECT
public:
    explicit CCallWaitingOverlay(QWidget *parent = nullptr);
    void onSetMeetingNumber(const QString &number);
    void onSetPeopleNumber(const QString &number);
    QString meetingNumber() const { return m_number; }

private:
    void refresh();
    QString m_number;
    QString m_people;
};

// An incoming call or meeting invitation.
class CCallInviteOverlay : public CCallOverlayBase
{
    Q_OBJECT
public:
    explicit CCallInviteOverlay(QWidget *parent = nullptr);
    void setInviteInfo(bool isP2P, const QString &peer, const QString &confNumber);

signals:
    void sigAnswer();

private:
    QPushButton *m_pBtnAnswer = nullptr;
};

// On hold (the lobby) or being transferred.
class CCallWaitingRoomOverlay : public CCallOverlayBase
{
    Q_OBJECT
public:
    explicit CCallWaitingRoomOverlay(QWidget *parent = nullptr);
    void setTransferConfNumber(const QString &number);
};

} // namespace kx_app::views
