/*
 * Declares a two-button shape picker whose current choice is read with getPloygonType, typically
 * when signal_selected arrives.
 */
#pragma once

#include "views/common/basescalewgt.h"

class ColorButton;

namespace kx_app {
namespace views {

// Shape picker of the whiteboard: circle or rectangle.
class SelectPloygonWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit SelectPloygonWidget(QWidget *parent = nullptr);
    int getPloygonType() const { return m_ploygonType; }
    void setPloygonType(int type);
    void onScreenChanged() override;
    ColorButton *circlePloygon() const { return m_circle; }
    ColorButton *rectPloygon() const { return m_rect; }

signals:
    void signal_selected();

public slots:
    void selectCirclePic();
    void selectRectPic();

private:
    void showType(int type);
    // 1 is circle, 0 rectangle. The constructor draws neither button checked, so the starting
    // value shows only once showType has run.
    int m_ploygonType = 0;
    ColorButton *m_circle = nullptr;
    ColorButton *m_rect = nullptr;
};

} // namespace views
} // namespace kx_app
