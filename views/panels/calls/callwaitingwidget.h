#pragma once

#include "views/common/basescalewgt.h"
#include "views/common/widgetscalehelper.h"

class QLabel;
class QPushButton;

namespace kx_app::views {

// Overlay while a meeting is being joined: the meeting number, or the queue
// position once the server reports one, and a hang-up button.
class CallWaitingWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CallWaitingWidget(QWidget *parent = nullptr);
    ~CallWaitingWidget() override;

    QLabel *meetingNumberLabel() const { return m_meetingNumber; }
    QLabel *peopleNumberLabel() const { return m_peopleNumber; }
    QPushButton *hangUpButton() const { return m_hangUp; }

signals:
    void sigHangUp();

public slots:
    void onSetMeetingNumber(QString s);
    void onSetPeopleNumber(QString s);
    void slotOnHangUpAction();

protected:
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void onScreenChanged() override;

private:
    CWidgetScaleHelper m_scaleHelper;
    QLabel *m_meetingNumber = nullptr;
    QLabel *m_peopleNumber = nullptr;
    QPushButton *m_hangUp = nullptr;
};

} // namespace kx_app::views
