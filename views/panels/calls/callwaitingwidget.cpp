/*
 * Shows either a meeting number or a queue position above an animation and a hang-up button. The
 * two labels sit in one container, and the latest non-blank value passed to onSetMeetingNumber or
 * onSetPeopleNumber decides which of them is visible. The hang-up click is forwarded as sigHangUp,
 * and the widget does not close itself. The stylesheet is applied at construction and again in
 * onScreenChanged, which also rescales the children through the helper that moveEvent supplies
 * with the size.
 */
#include "views/panels/calls/callwaitingwidget.h"

#include "views/common/sinanimationwidget.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx_app::views {

namespace {
const char *const kQss = ":/resources/qss/call-waiting-widget.qss";
}

CallWaitingWidget::CallWaitingWidget(QWidget *parent) : CBaseScaleWgt(parent)
{
    setObjectName(QStringLiteral("CallWaitingWidget"));
    resize(1280, 740);
    setMaximumSize(4096, 3112);
    setWindowTitle(QString());

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *bg = new QWidget(this);
    bg->setObjectName(QStringLiteral("bg"));
    bg->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(bg);

    auto *v = new QVBoxLayout(bg);
    v->setObjectName(QStringLiteral("verticalLayout_6"));
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    // With both labels visible the fixed parts take 281 + 90 + 96 + 64 + 32 + 96 = 659 of the
    // initial 740 px, and the last spacer gets 81. Once one label is hidden, everything below the
    // numbers moves up by 45 px and that spacer grows to 126.
    v->addItem(new QSpacerItem(20, 281, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *numbers = new QWidget(bg);
    numbers->setObjectName(QStringLiteral("verticalWidgetNumber"));
    auto *nv = new QVBoxLayout(numbers);
    nv->setObjectName(QStringLiteral("verticalLayout_4"));
    nv->setSpacing(0);
    nv->setContentsMargins(0, 0, 0, 0);
    // Neither label is hidden here, so both hold their 45 px, without text, until a first
    // non-blank value arrives.
    m_meetingNumber = new QLabel(numbers);
    m_meetingNumber->setObjectName(QStringLiteral("meetingNumber"));
    m_meetingNumber->setFixedHeight(45);
    m_meetingNumber->setAlignment(Qt::AlignCenter);
    m_meetingNumber->setTextFormat(Qt::PlainText);
    m_peopleNumber = new QLabel(numbers);
    m_peopleNumber->setObjectName(QStringLiteral("peopleNumber"));
    m_peopleNumber->setFixedHeight(45);
    m_peopleNumber->setAlignment(Qt::AlignCenter);
    m_peopleNumber->setTextFormat(Qt::PlainText);
    nv->addWidget(m_meetingNumber);
    nv->addWidget(m_peopleNumber);
    v->addWidget(numbers);
    v->addItem(new QSpacerItem(20, 96, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *paint = new SinAnimationWidget(bg);
    paint->setObjectName(QStringLiteral("widget_paint"));
    paint->setFixedHeight(64);
    v->addWidget(paint);
    v->addItem(new QSpacerItem(20, 32, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *row = new QWidget(bg);
    row->setObjectName(QStringLiteral("verticalWidget"));
    auto *h = new QHBoxLayout(row);
    h->setObjectName(QStringLiteral("horizontalLayout"));
    h->setSpacing(0);
    h->setContentsMargins(0, 0, 0, 0);
    m_hangUp = new QPushButton(row);
    m_hangUp->setObjectName(QStringLiteral("m_pBtnHangup"));
    m_hangUp->setFixedSize(96, 96);
    m_hangUp->setCursor(Qt::PointingHandCursor);
    h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    h->addWidget(m_hangUp);
    h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    v->addWidget(row);
    v->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));

    setScaledStyle(QString::fromLatin1(kQss));
    // Closing deletes the widget, so the owner's pointer is valid only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    connect(m_hangUp, &QPushButton::clicked, this, &CallWaitingWidget::slotOnHangUpAction);
}

CallWaitingWidget::~CallWaitingWidget()
{
    qInfo() << "~CallWaitingWidget";
    qInfo() << "done";
}

// A non-blank number brings its label to the front and hides the queue label. A blank one leaves
// the visibility alone but still replaces the text, so it can empty a label that is currently
// hidden.
void CallWaitingWidget::onSetMeetingNumber(QString s)
{
    qInfo() << "meeting number:" << s;
    if (!s.trimmed().isEmpty()) {
        m_meetingNumber->setVisible(true);
        m_peopleNumber->setVisible(false);
    }
    m_meetingNumber->setText(s);
}

// A non-blank position takes over from the meeting number; "3" is shown untranslated as
// "Waiting...# 3 now". Blank input only empties the queue label and does not change which label is
// visible.
void CallWaitingWidget::onSetPeopleNumber(QString s)
{
    if (!s.trimmed().isEmpty()) {
        m_meetingNumber->setVisible(false);
        m_peopleNumber->setVisible(true);
        // The two fragments are translated separately and carry the spaces around the number, so
        // translations must keep those spaces.
        m_peopleNumber->setText(tr("Waiting...# ") + s + tr(" now"));
    } else {
        m_peopleNumber->setText(QString());
    }
    qInfo() << "done";
}

void CallWaitingWidget::slotOnHangUpAction()
{
    emit sigHangUp();
}

void CallWaitingWidget::moveEvent(QMoveEvent *event)
{
    // The size is handed over before the base class sees the move, so the helper already has it
    // for anything the base handler triggers.
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleWgt::moveEvent(event);
}

void CallWaitingWidget::showEvent(QShowEvent *event)
{
    CBaseScaleWgt::showEvent(event);
}

void CallWaitingWidget::onScreenChanged()
{
    qInfo() << "CallWaitingWidget onScreenChanged:" << m_scale;
    // m_scale belongs to the base class and is only read here; the style is applied first, then
    // the children are rescaled.
    setScaledStyle(QString::fromLatin1(kQss));
    m_scaleHelper.rescaleChildren(m_scale, this, false);
}

} // namespace kx_app::views
