#pragma once

#include "views/common/basescalewgt.h"
#include "views/common/widgetscalehelper.h"

class QLabel;
class QPushButton;

namespace kx_app::models {
class CCallController;
}

namespace kx_app::views {

// Overlay while the user calls one peer who has not answered yet: the peer's
// picture and name and a hang-up button reported by sigHangUp.
class CallP2pWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // call: the call model that downloads the peer's picture, handed in by the maker.
    explicit CallP2pWidget(models::CCallController *call, QWidget *parent = nullptr);
    ~CallP2pWidget() override;

    void setPeerName(const QString &name);
    void updateQss(double scale);

    QLabel *nameLabel() const { return m_name; }
    QLabel *headImageLabel() const { return m_headImg; }
    QPushButton *hangUpButton() const { return m_hangUpBtn; }
    QString headImagePath() const { return m_headPath; }
    QString shownHeadImage() const { return m_shownHead; }

signals:
    void sigHangUp();

protected slots:
    void slotOnHangUpBtnClicked();
    void slot_downloadFinished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateHeadImage();

    models::CCallController *m_pCall = nullptr;
    QString m_headPath;
    QString m_shownHead;
    CWidgetScaleHelper m_scaleHelper;
    QLabel *m_headImg = nullptr;
    QLabel *m_name = nullptr;
    QPushButton *m_hangUpBtn = nullptr;
};

} // namespace kx_app::views
