#pragma once

#include "views/common/basescalewgt.h"
#include "views/common/widgetscalehelper.h"

class QLabel;
class QPushButton;
class SinAnimationWidget;

namespace kx_app::models {
class CCallController;
}

namespace kx_app::views {

// Full-window overlay of a ringing call or meeting invitation: who calls, the
// invitation line, the caller's picture, hang-up and answer. It never calls the
// engine; its owner acts on the two signals.
class CallInviteWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // call: the call model that downloads the caller's picture, handed in by the maker.
    explicit CallInviteWidget(models::CCallController *call, QWidget *parent = nullptr);
    ~CallInviteWidget() override;

    void setInviteInfo(bool isP2p, const QString &peerName, const QString &confNumber);

    // The picture shown for a meeting invitation.
    static QString defaultHeadImage();

    QLabel *inviterLabel() const { return m_inviter; }
    QLabel *inviteInfoLabel() const { return m_inviteInfo; }
    QLabel *headImageLabel() const { return m_headImg; }
    QPushButton *answerButton() const { return m_answer; }
    QPushButton *hangUpButton() const { return m_hangUp; }
    bool isP2pInvitation() const { return m_bP2p; }
    QString headImagePath() const { return m_headPath; }
    // The picture the last refresh drew, empty when it kept the label's content.
    QString shownHeadImage() const { return m_shownHead; }

signals:
    void sigHangUp();
    void sigAnswer();

public slots:
    void slotOnAnswerAction();
    void slotOnHangUpAction();
    void slot_downloadFinished();

protected:
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void onScreenChanged() override;

private:
    void updateHeadImage();

    models::CCallController *m_pCall = nullptr;
    bool m_bP2p = false;
    QString m_headPath;
    QString m_shownHead;
    CWidgetScaleHelper m_scaleHelper;
    QWidget *m_callBg = nullptr;
    QLabel *m_headImg = nullptr;
    QLabel *m_inviter = nullptr;
    QLabel *m_inviteInfo = nullptr;
    SinAnimationWidget *m_paint = nullptr;
    QPushButton *m_hangUp = nullptr;
    QPushButton *m_answer = nullptr;
};

} // namespace kx_app::views
