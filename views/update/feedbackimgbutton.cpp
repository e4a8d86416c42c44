/*
 * A picture tile that stretches its image over its whole area and shows a delete button in the top
 * right corner while the mouse is over it. Clicking the button only emits the tile's index; the
 * owner removes the picture and updates the tile.
 */
#include "views/update/feedbackimgbutton.h"

#include "helpers/generalutils.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

FeedBackImgButton::FeedBackImgButton(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FeedBackImgButton"));
    setWindowTitle(QStringLiteral("Form"));
    m_img = new QLabel(this);
    m_img->setObjectName(QStringLiteral("m_img"));
    m_img->setScaledContents(true);
    m_deleteBtn = new QPushButton(this);
    m_deleteBtn->setObjectName(QStringLiteral("m_deleteBtn"));
    m_deleteBtn->setCursor(Qt::PointingHandCursor);
    m_deleteBtn->hide();
    setScale(1.0);
    connect(m_deleteBtn, &QPushButton::clicked, this, &FeedBackImgButton::slotRemoveImageAction);
}

void FeedBackImgButton::setImage(const QImage &image)
{
    m_img->setPixmap(QPixmap::fromImage(image));
}

void FeedBackImgButton::setScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    // At a scale of 1.5 this gives 21 pixels; the minimum of 1 keeps tiny scales from producing a
    // zero size.
    const int side = qMax(1, int(14 * m_scale));
    m_deleteBtn->setFixedSize(side, side);
    kx_app::helpers::CGeneralUtils::setScaledStyle(
        m_deleteBtn, QStringLiteral(":/resources/qss/update/feedback-img-button.qss"), m_scale);
    // The button's width changed without the tile being resized, so the layout is redone by hand.
    // Null is fine because the handler ignores its event.
    resizeEvent(nullptr);
}

void FeedBackImgButton::slotRemoveImageAction() { emit sigeleteTag(m_index); }

void FeedBackImgButton::enterEvent(QEvent *) { m_deleteBtn->show(); }

void FeedBackImgButton::leaveEvent(QEvent *) { m_deleteBtn->hide(); }

void FeedBackImgButton::resizeEvent(QResizeEvent *)
{
    m_img->setGeometry(rect());
    m_deleteBtn->move(width() - m_deleteBtn->width(), 0);
    m_deleteBtn->raise();
}
