/*
 * Builds the outgoing-call overlay in code and redraws its picture on demand. The constructor
 * makes the widgets but applies no stylesheet and draws no picture; updateQss does both, so the
 * owner has to call it once after construction and again for a new scale. Independently of that, a
 * finished download reported by the call model makes the widget reread the picture path and
 * redraw. A hang-up click is only passed on as sigHangUp, so what happens to the call and to this
 * window is up to the owner.
 */
#include "views/panels/calls/callp2pwidget.h"

#include "helpers/generalutils.h"
#include "helpers/peertext.h"
#include "models/callcontroller.h"
#include "views/panels/calls/callinvitewidget.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx_app::views {

using helpers::CGeneralUtils;
using models::CCallController;

CallP2pWidget::CallP2pWidget(CCallController *call, QWidget *parent) : CBaseScaleWgt(parent), m_pCall(call)
{
    setObjectName(QStringLiteral("CallP2pWidget"));
    resize(1280, 740);
    setMaximumSize(4096, 3112);
    setWindowTitle(QStringLiteral("Form"));

    auto *v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("verticalLayout_3"));
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    // At the initial height of 740 the fixed parts take 145 + 128 + 8 + 45 + 192 + 96 = 614 px,
    // provided the name fits its 45 px minimum. The expanding spacer at the bottom absorbs the
    // other 126.
    v->addItem(new QSpacerItem(20, 145, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *imgRow = new QWidget(this);
    imgRow->setObjectName(QStringLiteral("widget_2"));
    auto *h3 = new QHBoxLayout(imgRow);
    h3->setObjectName(QStringLiteral("horizontalLayout_3"));
    h3->setContentsMargins(0, 0, 0, 0);
    m_headImg = new QLabel(imgRow);
    m_headImg->setObjectName(QStringLiteral("m_pHeadImg"));
    m_headImg->setFixedSize(128, 128);
    h3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    h3->addWidget(m_headImg);
    h3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    v->addWidget(imgRow);
    v->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed));

    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("m_pName"));
    m_name->setMinimumHeight(45);
    m_name->setAlignment(Qt::AlignCenter);
    // Plain text keeps a name that contains markup from being rendered as rich text.
    m_name->setTextFormat(Qt::PlainText);
    v->addWidget(m_name);
    v->addItem(new QSpacerItem(20, 192, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *btnRow = new QWidget(this);
    btnRow->setObjectName(QStringLiteral("widget"));
    auto *h = new QHBoxLayout(btnRow);
    h->setObjectName(QStringLiteral("horizontalLayout"));
    h->setContentsMargins(0, 0, 0, 0);
    m_hangUpBtn = new QPushButton(btnRow);
    m_hangUpBtn->setObjectName(QStringLiteral("m_pHangUpBtn"));
    m_hangUpBtn->setFixedSize(96, 96);
    m_hangUpBtn->setCursor(Qt::PointingHandCursor);
    h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    h->addWidget(m_hangUpBtn);
    h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    v->addWidget(btnRow);
    v->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // An accepted close() deletes the object, so the owner must not use its pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    connect(m_hangUpBtn, &QPushButton::clicked, this, &CallP2pWidget::slotOnHangUpBtnClicked);
    connect(m_pCall, &CCallController::signal_downloadFinished, this,
            &CallP2pWidget::slot_downloadFinished);
    m_scaleHelper.init(width(), height(), this);
}

CallP2pWidget::~CallP2pWidget()
{
    qInfo() << "~CallP2pWidget";
    qInfo() << "done";
}

void CallP2pWidget::setPeerName(const QString &name)
{
    m_name->setText(kx_app::helpers::peerName(name));
}

void CallP2pWidget::updateQss(double scale)
{
    // Zero, negative and NaN scales all fail the comparison and become 1.0.
    m_scale = scale > 0 ? scale : 1.0;
    setScaledStyle(QStringLiteral(":/resources/qss/call-p2p-widget.qss"));
    m_scaleHelper.rescaleChildren(m_scale, this, false);
    // Drawn last, because the picture takes its size from the label, which the rescale may have
    // changed.
    updateHeadImage();
}

// A path of blanks only counts as no picture and selects the default image; any other path is used
// untrimmed. m_shownHead is emptied before drawing, so it names a file only if the draw succeeded.
void CallP2pWidget::updateHeadImage()
{
    const QString path =
        m_headPath.trimmed().isEmpty() ? CallInviteWidget::defaultHeadImage() : m_headPath;
    m_shownHead.clear();
    if (CGeneralUtils::drawRoundImageOnLabel(m_headImg, path, m_headImg->width(), m_headImg->height()))
        m_shownHead = path;
}

void CallP2pWidget::slotOnHangUpBtnClicked()
{
    qInfo() << "CallP2pWidget hang up";
    emit sigHangUp();
}

void CallP2pWidget::slot_downloadFinished()
{
    // The signal delivers no path to this slot, so it is read from the call model. Until this
    // first runs, m_headPath is empty and the default image is drawn.
    m_headPath = m_pCall->m_p2pImgPath;
    updateHeadImage();
}

void CallP2pWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
}

} // namespace kx_app::views
