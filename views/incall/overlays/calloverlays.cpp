/*
 * Shows a centred title, a detail line and a hang-up button for a call that is being joined,
 * offered, held or transferred. The base class builds the widgets, the button row and the style
 * sheet, while the derived classes fill in the texts, add an answer button or hide the hang-up
 * button. Clicks leave as signals, so the owner of the overlay decides what they do.
 */
#include "views/incall/overlays/calloverlays.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx_app::views {

CCallOverlayBase::CCallOverlayBase(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CCallOverlay"));
    // A QWidget subclass paints the background from its style sheet only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // Can run before the labels and buttons exist: the sheet belongs to the overlay and reaches
    // children added later by their object names.
    updateScale(1.0);
    m_pLblTitle = new QLabel(this);
    m_pLblTitle->setObjectName(QStringLiteral("m_pLblTitle"));
    m_pLblTitle->setAlignment(Qt::AlignCenter);
    // Numbers, peer and meeting names come from the server: plain text only.
    m_pLblTitle->setTextFormat(Qt::PlainText);
    m_pLblTitle->setWordWrap(true);
    m_pLblDetail = new QLabel(this);
    m_pLblDetail->setObjectName(QStringLiteral("m_pLblDetail"));
    m_pLblDetail->setAlignment(Qt::AlignCenter);
    m_pLblDetail->setTextFormat(Qt::PlainText);
    m_pLblDetail->setWordWrap(true);
    m_pBtnHangUp = new QPushButton(tr("Hang Up"), this);
    m_pBtnHangUp->setObjectName(QStringLiteral("m_pBtnHangUp"));
    m_pBtnHangUp->setCursor(Qt::PointingHandCursor);
    connect(m_pBtnHangUp, &QPushButton::clicked, this, &CCallOverlayBase::sigHangUp);

    auto *buttons = new QHBoxLayout;
    // The name is a contract: CCallInviteOverlay looks the row up by it to add its own button.
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->addStretch();
    buttons->addWidget(m_pBtnHangUp);
    buttons->addStretch();
    auto *l = new QVBoxLayout(this);
    // Stretches of 3 above and 4 below put the block a little over the middle: of 70 spare pixels
    // 30 go above it and 40 below.
    l->addStretch(3);
    l->addWidget(m_pLblTitle);
    l->addSpacing(12);
    l->addWidget(m_pLblDetail);
    l->addSpacing(32);
    l->addLayout(buttons);
    l->addStretch(4);
}

void CCallOverlayBase::updateScale(double scale)
{
    const double s = scale > 0 ? scale : 1.0;
    // Cuts down to whole pixels but never below 1. At a scale of 1.5 the title font is 33px and
    // the detail font 22px, from 22.5.
    auto px = [s](int v) { return QString::number(qMax(1, int(v * s))); };
    setStyleSheet(QStringLiteral("QWidget#CCallOverlay { background: #2a2a2a; }"
                                 "QLabel#m_pLblTitle { color: #ffffff; font-size: %1px; }"
                                 "QLabel#m_pLblDetail { color: #b8bbbe; font-size: %2px; }"
                                 "QPushButton { min-width: %3px; min-height: %4px; border-radius: 2px;"
                                 " color: #ffffff; font-size: %5px; border: none; }"
                                 "QPushButton#m_pBtnHangUp { background: #ff2f44; }"
                                 "QPushButton#m_pBtnAnswer { background: #22b35e; }")
                      .arg(px(22), px(15), px(104), px(32), px(14)));
}

QString CCallOverlayBase::titleText() const { return m_pLblTitle->text(); }
QString CCallOverlayBase::detailText() const { return m_pLblDetail->text(); }
// Asks for isHidden because isVisible would also be false while the overlay itself is not shown.
bool CCallOverlayBase::hangUpShown() const { return !m_pBtnHangUp->isHidden(); }

CCallWaitingOverlay::CCallWaitingOverlay(QWidget *parent) : CCallOverlayBase(parent) { refresh(); }

void CCallWaitingOverlay::onSetMeetingNumber(const QString &number)
{
    m_number = number;
    refresh();
}

void CCallWaitingOverlay::onSetPeopleNumber(const QString &number)
{
    m_people = number;
    refresh();
}

void CCallWaitingOverlay::refresh()
{
    m_pLblTitle->setText(m_number.isEmpty() ? tr("Joining the meeting...") : tr("Joining the meeting %1...").arg(m_number));
    // A blank position empties the line instead of leaving a sentence without its number.
    m_pLblDetail->setText(m_people.trimmed().isEmpty() ? QString() : tr("Waiting...# %1 now").arg(m_people));
}

CCallInviteOverlay::CCallInviteOverlay(QWidget *parent) : CCallOverlayBase(parent)
{
    m_pBtnAnswer = new QPushButton(tr("Answer"), this);
    m_pBtnAnswer->setObjectName(QStringLiteral("m_pBtnAnswer"));
    m_pBtnAnswer->setCursor(Qt::PointingHandCursor);
    // Index 1 lies between the leading stretch and the hang-up button, so the pair stays centred.
    if (auto *row = findChild<QHBoxLayout *>(QStringLiteral("buttons")))
        row->insertWidget(1, m_pBtnAnswer);
    connect(m_pBtnAnswer, &QPushButton::clicked, this, &CCallInviteOverlay::sigAnswer);
}

void CCallInviteOverlay::setInviteInfo(bool isP2P, const QString &peer, const QString &confNumber)
{
    m_pLblTitle->setText(peer);
    // The meeting number is used only for a meeting invitation; a direct call ignores it.
    m_pLblDetail->setText(isP2P ? tr("is calling you") : tr("invites you to the meeting %1").arg(confNumber));
}

CCallWaitingRoomOverlay::CCallWaitingRoomOverlay(QWidget *parent) : CCallOverlayBase(parent)
{
    setTransferConfNumber(QString());
}

void CCallWaitingRoomOverlay::setTransferConfNumber(const QString &number)
{
    // An empty number means waiting, any other a transfer, during which hanging up is not offered.
    // Both branches set the button, so the overlay can change between the two states.
    if (number.isEmpty()) {
        m_pLblTitle->setText(tr("Please wait, the host will let you in soon."));
        m_pLblDetail->clear();
        m_pBtnHangUp->show();
    } else {
        m_pLblTitle->setText(tr("You are about to transfer to the meeting %1.").arg(number));
        m_pLblDetail->clear();
        m_pBtnHangUp->hide();
    }
}

} // namespace kx_app::views
