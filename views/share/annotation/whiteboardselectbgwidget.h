/*
 * Declares a background picker that reports black, white and picture choices through three
 * separate signals.
 */
#pragma once

#include "views/common/basescalewgt.h"

class ColorButton;

namespace kx_app {
namespace views {

// Whiteboard background picker: black, white or a picture to upload.
class WhiteBoardSelectBgWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit WhiteBoardSelectBgWidget(QWidget *parent = nullptr);
    void onScreenChanged() override;
    ColorButton *blackBg() const { return m_blackBg; }
    ColorButton *whiteBg() const { return m_whiteBg; }
    ColorButton *selectImg() const { return m_selectImg; }

signals:
    void sigClickedBlackBtn();
    void sigClickedWhiteBtn();
    void sigClickedSelectBtn();

public slots:
    // These can be called from code as well: a call moves the mark and emits the matching signal
    // just as a click does.
    void slotClickedBlackBtn();
    void slotClickedWhiteBtn();
    void slotClickedSelectBtn();

private:
    // Expects one of the three buttons; a null pointer would clear the mark on all of them.
    void selectOnly(ColorButton *button);
    ColorButton *m_blackBg = nullptr;
    ColorButton *m_whiteBg = nullptr;
    ColorButton *m_selectImg = nullptr;
};

} // namespace views
} // namespace kx_app
