#pragma once

#include "views/common/basescalewgt.h"
#include "views/common/widgetscalehelper.h"

class QLabel;
class QPushButton;

namespace kx_app::views {

// The lobby: the host still has to admit the user; in its second use, the call
// is being transferred to another meeting (then it cannot be hung up here).
class CallWaitingRoomWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CallWaitingRoomWidget(QWidget *parent = nullptr);
    ~CallWaitingRoomWidget() override;

    void setTransferConfNumber(QString number);

    QLabel *textLabel() const { return m_text; }
    QPushButton *hangUpButton() const { return m_hangUp; }
    QWidget *hangUpRow() const { return m_hangUpRow; }
    bool isTransferring() const { return m_bTransfer; }

signals:
    void sigHangUp();

public slots:
    void slotOnHangUpAction();
    void slotOnLanguageChanged();

protected:
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void onScreenChanged() override;

private:
    void setLobbyTexts();

    CWidgetScaleHelper m_scaleHelper;
    QString m_transferNumber;
    bool m_bTransfer = false;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QWidget *m_hangUpRow = nullptr;
    QPushButton *m_hangUp = nullptr;
};

} // namespace kx_app::views
