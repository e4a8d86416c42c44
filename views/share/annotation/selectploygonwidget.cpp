/*
 * Offers circle and rectangle as two image buttons and keeps the choice as an integer, 1 for
 * circle and 0 for rectangle. A click stores the type, lets showType swap the pictures of both
 * buttons and then emits signal_selected. setPloygonType takes the same path without the signal,
 * so code can preset the shape without setting off the listeners.
 */
#include "views/share/annotation/selectploygonwidget.h"

#include "views/share/annotation/annotationpalette.h"
#include "views/share/annotation/colorbutton.h"
#include "views/share/annotation/pickerform.h"

#include <QDebug>
#include <QVBoxLayout>

namespace kx_app {
namespace views {

SelectPloygonWidget::SelectPloygonWidget(QWidget *parent) : CBaseScaleWgt(parent)
{
    QHBoxLayout *row = PickerForm::build(this, QStringLiteral("SelectPloygonWidget"), false);
    m_circle = PickerForm::swatch(row, QStringLiteral("circlePloygon"), annotation::swatchClear());
    m_rect = PickerForm::swatch(row, QStringLiteral("rectPloygon"), annotation::swatchClear());
    m_circle->setCircleImage();
    m_rect->setRectImage();
    connect(m_circle, &QPushButton::clicked, this, &SelectPloygonWidget::selectCirclePic);
    connect(m_rect, &QPushButton::clicked, this, &SelectPloygonWidget::selectRectPic);
}

// Draws one button checked and the other plain. A value other than 0 or 1 leaves both pictures as
// they are.
void SelectPloygonWidget::showType(int type)
{
    if (type == 1) {
        m_circle->setCircleCheckedImage();
        m_rect->setRectImage();
    } else if (type == 0) {
        m_circle->setCircleImage();
        m_rect->setRectCheckedImage();
    }
}

void SelectPloygonWidget::setPloygonType(int type)
{
    m_ploygonType = type;
    showType(type);
}

void SelectPloygonWidget::selectCirclePic()
{
    // Stored before the signal, so a slot that calls getPloygonType reads the new shape.
    m_ploygonType = 1;
    showType(1);
    emit signal_selected();
}

void SelectPloygonWidget::selectRectPic()
{
    m_ploygonType = 0;
    showType(0);
    emit signal_selected();
}

void SelectPloygonWidget::onScreenChanged()
{
    qInfo() << "SelectPloygonWidget onScreenChanged";
    setScaledStyle(QStringLiteral(":/resources/qss/share/selectbgcolorwidget.qss"));
}

} // namespace views
} // namespace kx_app
