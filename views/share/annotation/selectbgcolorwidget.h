/*
 * Declares a picker whose state is one marked swatch and one matching colour string. Its host
 * listens to changeDrawBg() or reads getBgColor().
 */
#pragma once

#include "views/common/basescalewgt.h"

class ColorButton;

namespace kx_app {
namespace views {

// Annotation background picker of the sharing overlay: black, white or transparent.
class SelectBgColorWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit SelectBgColorWidget(QWidget *parent = nullptr);
    QString getBgColor() const { return m_bgColor; }
    // Changes mark and string without emitting changeDrawBg().
    void resetToClear();
    void onScreenChanged() override;
    ColorButton *blackBg() const { return m_blackBg; }
    ColorButton *whiteBg() const { return m_whiteBg; }
    ColorButton *clearBg() const { return m_clearBg; }

signals:
    void changeDrawBg(QString color);

public slots:
    void selectBlackBg();
    void selectWhiteBg();
    void selectClearBg();

private:
    // The one place that changes the selection, so that mark and string cannot drift apart.
    void select(ColorButton *button, const QString &colour, bool notify);
    QString m_bgColor = QStringLiteral("rgb(255,255,255,0)");
    // The swatches are children of the picker's frame and are deleted with it.
    ColorButton *m_blackBg = nullptr;
    ColorButton *m_whiteBg = nullptr;
    ColorButton *m_clearBg = nullptr;
};

} // namespace views
} // namespace kx_app
