#pragma once

#include "views/common/basescalewgt.h"
#include "views/common/widgetscalehelper.h"

#include <QColor>
#include <QVector>

class ColorButton;
class QFrame;
class QLabel;
class QPushButton;

namespace kx_app {
namespace views {

// Pen colour and thickness picker, with separate settings for the pen and the marker.
class ColorWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit ColorWidget(QWidget *parent = nullptr);

    QColor getColor() const;
    qint16 getSize() const;
    bool isNitePen() const { return m_isNitePen; }
    void setNitePen(bool nitePen);
    void resetDefaults();
    void onScreenChanged() override;

    // For tests: the swatch of a palette place (0 black .. 7 purple in grid order) and the
    // thickness buttons 1..4.
    ColorButton *swatch(int gridIndex) const { return m_swatches.value(gridIndex); }
    QPushButton *sizeButton(int step) const { return m_sizes.value(step - 1); }

signals:
    void changeColor();
    void changeSize();

public slots:
    void onClickedBlackColor();
    void onClickedWhiteColor();
    void onClickedBlueColor();
    void onClickedGreenColor();
    void onClickedYellowColor();
    void onClickedOrangleColor();
    void onClickedRedColor();
    void onClickedPurpleColor();
    void onButtonSize1Clicked();
    void onButtonSize2Clicked();
    void onButtonSize3Clicked();
    void onButtonSize4Clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitMaskToFrame();
    void colourClicked(int gridIndex);
    void sizeClicked(int step);
    void refreshSelection();

    QColor m_penColor;
    QColor m_nitePenColor;
    qint16 m_penSize = 3;
    qint16 m_nitePenSize = 4;
    bool m_isNitePen = false;
    QFrame *m_pBgFrame = nullptr;
    QLabel *m_labelSel = nullptr;
    // Sizes, margins and spacings of the picker follow the scale like its fonts.
    CWidgetScaleHelper m_scaleHelper;
    QVector<ColorButton *> m_swatches;
    QVector<QPushButton *> m_sizes;
};

} // namespace views
} // namespace kx_app
