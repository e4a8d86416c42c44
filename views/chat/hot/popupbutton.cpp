#include "views/chat/hot/popupbutton.h"
#include "views/common/seethroughshape.h"
#include "app/windowtitles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOption>

CPopUpButton::CPopUpButton(QWidget *parent) : CBaseScaleWgt(parent)
{
    setParent(parent);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    kx_app::CWindowTitleKeeper::setPurpose(this, tr("Chat button"));
    // A message arriving must not take the focus: under a window manager that
    // would close an open menu or interrupt what the user types.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("CPopUpButton"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_imgWidget = new QWidget(this);
    m_imgWidget->setObjectName(QStringLiteral("imgWidget"));
    layout->addWidget(m_imgWidget);
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
    setScaledStyle(QStringLiteral(":/resources/qss/chat/popup-button.qss"));
    // Its rounded corners would show black where no compositor blends them.
    kx_app::views::CSeeThroughShape::attach(this);
}

void CPopUpButton::onScreenChanged()
{
    m_scaleHelper.rescale(m_scale, this);
}

void CPopUpButton::mouseReleaseEvent(QMouseEvent *event)
{
    CBaseScaleWgt::mouseReleaseEvent(event);
    emit signal_clicked();
}

void CPopUpButton::paintEvent(QPaintEvent *)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}

void CPopUpButton::moveEvent(QMoveEvent *event)
{
    m_scaleHelper.init(32, 32, this);
    CBaseScaleWgt::moveEvent(event);
}
