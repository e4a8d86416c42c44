#include "views/share/chooser/preview.h"

#include <QPainter>
#include <QStyleOption>

CPreview::CPreview(QWidget *parent) : QWidget(parent) {}

void CPreview::paintEvent(QPaintEvent *)
{
    // Only the style sheet's picture, so that a plain widget shows "image:".
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}
