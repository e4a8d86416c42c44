#pragma once

#include <QSlider>

// Slider that leaves the wheel to the page unless it has the focus.
class CSliderBeauty : public QSlider
{
public:
    explicit CSliderBeauty(QWidget *parent = nullptr);
    void setScale(double scale) { m_scale = scale > 0 ? scale : 1.0; }

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    double m_scale = 1.0;
};
