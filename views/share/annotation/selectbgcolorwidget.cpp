/*
 * Offers three background swatches and keeps the chosen one as a colour string. Clicks and
 * resetToClear() both go through select(), which moves the mark, stores the string and, for
 * clicks, announces it with changeDrawBg().
 */
#include "views/share/annotation/selectbgcolorwidget.h"

#include "views/share/annotation/annotationpalette.h"
#include "views/share/annotation/colorbutton.h"
#include "views/share/annotation/pickerform.h"

#include <QDebug>
#include <QVBoxLayout>

namespace kx_app {
namespace views {

SelectBgColorWidget::SelectBgColorWidget(QWidget *parent) : CBaseScaleWgt(parent)
{
    QHBoxLayout *row = PickerForm::build(this, QStringLiteral("SelectBgColorWidget"), false);
    m_blackBg = PickerForm::swatch(row, QStringLiteral("blackBg"), annotation::swatchBlack());
    m_whiteBg = PickerForm::swatch(row, QStringLiteral("whiteBg"), annotation::swatchWhite());
    m_clearBg = PickerForm::swatch(row, QStringLiteral("clearBg"), annotation::swatchClear());
    m_clearBg->setTransparentImage();
    // Matches the initial m_bgColor, so mark and value agree before the first click.
    m_clearBg->setSelected(true);
    connect(m_blackBg, &QPushButton::clicked, this, &SelectBgColorWidget::selectBlackBg);
    connect(m_whiteBg, &QPushButton::clicked, this, &SelectBgColorWidget::selectWhiteBg);
    connect(m_clearBg, &QPushButton::clicked, this, &SelectBgColorWidget::selectClearBg);
}

// The string is stored before the signal, so a slot that calls getBgColor() already gets the new
// value. A click on the marked swatch is announced again.
void SelectBgColorWidget::select(ColorButton *button, const QString &colour, bool notify)
{
    for (ColorButton *b : {m_blackBg, m_whiteBg, m_clearBg})
        b->setSelected(b == button);
    m_bgColor = colour;
    if (notify)
        emit changeDrawBg(colour);
}

// Goes back to transparent without a signal; the caller has to reset the drawn background itself.
void SelectBgColorWidget::resetToClear()
{
    select(m_clearBg, QStringLiteral("rgb(255,255,255,0)"), false);
}

void SelectBgColorWidget::selectBlackBg() { select(m_blackBg, QStringLiteral("rgb(0,0,0,255)"), true); }
void SelectBgColorWidget::selectWhiteBg() { select(m_whiteBg, QStringLiteral("rgb(255,255,255,255)"), true); }
// The fourth number is the alpha: 0 makes the white fully transparent, 255 is opaque.
void SelectBgColorWidget::selectClearBg() { select(m_clearBg, QStringLiteral("rgb(255,255,255,0)"), true); }

void SelectBgColorWidget::onScreenChanged()
{
    qInfo() << "SelectBgColorWidget onScreenChanged";
    setScaledStyle(QStringLiteral(":/resources/qss/share/selectbgcolorwidget.qss"));
}

} // namespace views
} // namespace kx_app
