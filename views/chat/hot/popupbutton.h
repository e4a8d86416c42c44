#pragma once

#include "views/common/basescalewgt.h"
#include "views/common/widgetscalehelper.h"

// The small button that stands for the floating chat bar while it is folded.
class CPopUpButton : public kx_app::views::CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CPopUpButton(QWidget *parent = nullptr);
    void setScale(double scale) { m_scale = scale > 0 ? scale : 1.0; }
    void onScreenChanged() override;

signals:
    void signal_clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    kx_app::views::CWidgetScaleHelper m_scaleHelper;
    QWidget *m_imgWidget = nullptr;
};
