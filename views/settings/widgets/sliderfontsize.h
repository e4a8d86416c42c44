#pragma once

#include <QSlider>

// Three-step slider of the site-name size with small and large "A" at its ends.
class CSliderFontsize : public QSlider
{
public:
    explicit CSliderFontsize(QWidget *parent = nullptr);
    void setShowScale(bool show);
    void setScale(double scale);
    bool showScale() const { return m_bShowScale; }

    // The value a click at x (fraction of the width) jumps to, or -1 for none.
    static int valueForClick(double x);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_bShowScale = false;
    double m_scale = 1.0;
};
