/*
 * Lets the wheel change the value only while the slider has focus; otherwise the ignored event
 * passes to the parent.
 */
#include "views/settings/widgets/sliderbeauty.h"

#include <QWheelEvent>

CSliderBeauty::CSliderBeauty(QWidget *parent) : QSlider(parent) { setFocusPolicy(Qt::StrongFocus); }

void CSliderBeauty::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        QSlider::wheelEvent(event);
    else
        event->ignore();
}
