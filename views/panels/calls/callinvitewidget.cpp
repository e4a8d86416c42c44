/*
 * Shows an incoming invitation: the caller's picture and name, a line saying what the invitation
 * is for, an animation and two buttons. The owner fills it through setInviteInfo and learns the
 * user's choice from sigAnswer or sigHangUp; the widget itself neither answers nor ends the call.
 * The picture has two sources, the default image for meetings and the path downloaded by the call
 * model for point-to-point calls. Invitation data, a finished download and a screen change all
 * lead to updateHeadImage, which picks between them.
 */
#include "views/panels/calls/callinvitewidget.h"

#include "helpers/appconfigutils.h"
#include "helpers/generalutils.h"
#include "helpers/peertext.h"
#include "models/callcontroller.h"
#include "views/common/sinanimationwidget.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kx_app::views {

using helpers::CAppConfigUtils;
using helpers::CGeneralUtils;
using models::CCallController;

namespace {
// Shared by the constructor and onScreenChanged, so both apply the same style sheet.
const char *const kQss = ":/resources/qss/call-invite-widget.qss";
}

QString CallInviteWidget::defaultHeadImage()
{
    return QStringLiteral(":/resources/images/layout-operationbar/icon_noselect.png");
}

CallInviteWidget::CallInviteWidget(CCallController *call, QWidget *parent)
    : CBaseScaleWgt(parent), m_pCall(call)
{
    setObjectName(QStringLiteral("CallInviteWidget"));
    resize(1280, 740);
    setMaximumSize(4096, 3112);
    setWindowTitle(QString());

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_callBg = new QWidget(this);
    m_callBg->setObjectName(QStringLiteral("callBg"));
    m_callBg->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(m_callBg);

    auto *v = new QVBoxLayout(m_callBg);
    v->setObjectName(QStringLiteral("verticalLayout_4"));
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    // This spacer and the last one in the column both expand, so spare height goes above and below
    // the content while the gaps between the rows stay fixed.
    v->addItem(new QSpacerItem(20, 141, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *imgRow = new QWidget(m_callBg);
    imgRow->setObjectName(QStringLiteral("verticalWidgetImg"));
    auto *h = new QHBoxLayout(imgRow);
    h->setObjectName(QStringLiteral("horizontalLayout"));
    h->setSpacing(0);
    h->setContentsMargins(0, 0, 0, 0);
    m_headImg = new QLabel(imgRow);
    m_headImg->setObjectName(QStringLiteral("headImg"));
    m_headImg->setFixedSize(128, 128);
    h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    h->addWidget(m_headImg);
    h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    v->addWidget(imgRow);
    v->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *labels = new QWidget(m_callBg);
    labels->setObjectName(QStringLiteral("verticalWidgetLabel"));
    auto *lv = new QVBoxLayout(labels);
    lv->setObjectName(QStringLiteral("verticalLayout_5"));
    lv->setSpacing(8);
    lv->setContentsMargins(60, 0, 60, 0);
    m_inviter = new QLabel(labels);
    m_inviter->setObjectName(QStringLiteral("inviter"));
    m_inviter->setMinimumHeight(45);
    m_inviter->setAlignment(Qt::AlignCenter);
    // The name comes from the other side, so plain text keeps any markup in it from being
    // rendered; the default format would detect rich text.
    m_inviter->setTextFormat(Qt::PlainText);
    m_inviteInfo = new QLabel(labels);
    m_inviteInfo->setObjectName(QStringLiteral("inviteInfo"));
    m_inviteInfo->setFixedHeight(35);
    m_inviteInfo->setAlignment(Qt::AlignCenter);
    m_inviteInfo->setTextFormat(Qt::PlainText);
    lv->addWidget(m_inviter);
    lv->addWidget(m_inviteInfo);
    v->addWidget(labels);
    v->addItem(new QSpacerItem(20, 96, QSizePolicy::Minimum, QSizePolicy::Fixed));

    m_paint = new SinAnimationWidget(m_callBg);
    m_paint->setObjectName(QStringLiteral("widget_paint"));
    m_paint->setFixedHeight(64);
    v->addWidget(m_paint);
    v->addItem(new QSpacerItem(20, 32, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *btnRow = new QWidget(m_callBg);
    btnRow->setObjectName(QStringLiteral("verticalWidget"));
    auto *bh = new QHBoxLayout(btnRow);
    bh->setObjectName(QStringLiteral("horizontalLayout_2"));
    bh->setSpacing(0);
    bh->setContentsMargins(0, 0, 0, 0);
    m_hangUp = new QPushButton(btnRow);
    m_hangUp->setObjectName(QStringLiteral("hangUpButton"));
    m_hangUp->setFixedSize(96, 96);
    m_hangUp->setCursor(Qt::PointingHandCursor);
    m_answer = new QPushButton(btnRow);
    m_answer->setObjectName(QStringLiteral("answerButton"));
    m_answer->setFixedSize(104, 104);
    m_answer->setCursor(Qt::PointingHandCursor);
    bh->addItem(new QSpacerItem(85, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bh->addWidget(m_hangUp);
    bh->addItem(new QSpacerItem(64, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    bh->addWidget(m_answer);
    bh->addItem(new QSpacerItem(85, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    v->addWidget(btnRow);
    v->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    setScaledStyle(QString::fromLatin1(kQss));
    // Closing the window also deletes it, so an owner that keeps a pointer must expect it to go
    // stale after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    connect(m_answer, &QPushButton::clicked, this, &CallInviteWidget::slotOnAnswerAction);
    connect(m_hangUp, &QPushButton::clicked, this, &CallInviteWidget::slotOnHangUpAction);
    connect(m_pCall, &CCallController::signal_downloadFinished, this,
            &CallInviteWidget::slot_downloadFinished);
}

CallInviteWidget::~CallInviteWidget()
{
    qInfo() << "~CallInviteWidget";
    qInfo() << "done";
}

// Stores the call kind before the picture is chosen, because updateHeadImage decides by it. The
// conference number matters only for meetings, and there only when the configuration allows it:
// number 1234 gives "is inviting you to join the meeting 1234", otherwise the line ends at
// "meeting". Point-to-point calls ignore the number.
void CallInviteWidget::setInviteInfo(bool isP2p, const QString &peerName, const QString &confNumber)
{
    m_bP2p = isP2p;
    m_inviter->setVisible(true);
    // The line reads on from the name: without one it would start with a blank.
    m_inviter->setText(peerName.trimmed().isEmpty() ? tr("Someone") : kx_app::helpers::peerName(peerName));
    if (isP2p) {
        m_inviteInfo->setText(tr("is inviting you"));
    } else if (CAppConfigUtils::getInstance()->getShowDialingNumber()) {
        m_inviteInfo->setText(tr("is inviting you to join the meeting %1").arg(confNumber));
    } else {
        m_inviteInfo->setText(tr("is inviting you to join the meeting"));
    }
    updateHeadImage();
}

void CallInviteWidget::updateHeadImage()
{
    // A point-to-point call whose picture has not arrived keeps the label as it is
    // rather than pretending the caller has the default face.
    const QString path = m_bP2p ? m_headPath : defaultHeadImage();
    // Cleared first and set again only after a successful draw, so it never names a picture that
    // failed to load. With an empty path the label keeps its pixmap while this stays empty.
    m_shownHead.clear();
    if (path.trimmed().isEmpty())
        return;
    // The image is rendered for the label's current size, so a resized label needs another call.
    if (CGeneralUtils::drawRoundImageOnLabel(m_headImg, path, m_headImg->width(), m_headImg->height()))
        m_shownHead = path;
}

void CallInviteWidget::slot_downloadFinished()
{
    // The path is kept even when a meeting is shown or setInviteInfo has not run yet; a later
    // point-to-point invitation then draws it at once.
    m_headPath = m_pCall->m_p2pImgPath;
    updateHeadImage();
}

void CallInviteWidget::slotOnAnswerAction()
{
    // Clicks queued while the owner still handles the answer must not answer twice.
    const QSignalBlocker block(m_answer);
    qInfo() << "slotOnAnswerAction";
    emit sigAnswer();
}

void CallInviteWidget::slotOnHangUpAction()
{
    // The guard lasts until the emit has returned and touches the button once more on leaving, so
    // a directly connected handler must not delete this widget outright. Closing it is fine, as Qt
    // defers that deletion.
    const QSignalBlocker block(m_hangUp);
    qInfo() << "slotOnHangUpAction";
    emit sigHangUp();
}

void CallInviteWidget::moveEvent(QMoveEvent *event)
{
    // The helper receives the current size on every move, before the base class handles the event.
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleWgt::moveEvent(event);
}

void CallInviteWidget::showEvent(QShowEvent *event)
{
    CBaseScaleWgt::showEvent(event);
}

void CallInviteWidget::onScreenChanged()
{
    qInfo() << "CallInviteWidget onScreenChanged:" << m_scale;
    setScaledStyle(QString::fromLatin1(kQss));
    m_scaleHelper.rescaleChildren(m_scale, this, false);
    // Comes after the rescale because the picture is drawn to the label's new width and height;
    // drawn earlier, it would keep the old size.
    updateHeadImage();
}

} // namespace kx_app::views
