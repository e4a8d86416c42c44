/*
 * Shows one text line with an icon in two modes, lobby and transfer, told apart by m_bTransfer.
 * The constructor starts in lobby mode with the hang-up button visible; a non-empty number given
 * to setTransferConfNumber switches the text and hides the button row. Because texts are set from
 * code, a language change has to write them again, and the remembered number lets the transfer
 * line be rebuilt. Styling is applied at construction and once more in onScreenChanged, while the
 * scale helper gets the widget's size from moveEvent.
 */
#include "views/panels/calls/callwaitingroomwidget.h"

#include "app/linguist.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx_app::views {

namespace {
const char *const kQss = ":/resources/qss/call-waitingroom-widget.qss";
}

CallWaitingRoomWidget::CallWaitingRoomWidget(QWidget *parent) : CBaseScaleWgt(parent)
{
    setObjectName(QStringLiteral("CallWaitingRoomWidget"));
    resize(928, 596);
    // Without this attribute a QWidget subclass does not paint the background given by its
    // stylesheet.
    setAttribute(Qt::WA_StyledBackground);

    auto *v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("verticalLayout_2"));
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    // This spacer and the one at the end share the free height equally. At 596 px with the button
    // row shown, 596 - 164 - 40 - 32 = 360 leaves 180 above and below; with the row hidden it is
    // 196 each, so the panel sits 16 px lower.
    v->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *h2 = new QHBoxLayout;
    h2->setObjectName(QStringLiteral("horizontalLayout_2"));
    h2->setSpacing(0);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("widget"));
    panel->setFixedSize(820, 164);
    auto *pv = new QVBoxLayout(panel);
    pv->setObjectName(QStringLiteral("verticalLayout"));
    pv->setSpacing(0);
    pv->setContentsMargins(0, 0, 0, 0);
    auto *h = new QHBoxLayout;
    h->setObjectName(QStringLiteral("horizontalLayout"));
    h->setSpacing(8);
    m_icon = new QLabel(panel);
    m_icon->setObjectName(QStringLiteral("label_icon"));
    m_icon->setFixedSize(32, 32);
    m_icon->setAlignment(Qt::AlignCenter);
    m_text = new QLabel(panel);
    m_text->setObjectName(QStringLiteral("label_text"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setTextFormat(Qt::PlainText);
    h->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    h->addWidget(m_icon);
    h->addWidget(m_text);
    h->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pv->addLayout(h);
    h2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    h2->addWidget(panel);
    h2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    v->addLayout(h2);
    v->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Fixed));

    // The button has a row widget of its own so that transfer mode can hide button and side
    // spacers together, which also frees the row's height.
    m_hangUpRow = new QWidget(this);
    m_hangUpRow->setObjectName(QStringLiteral("widget_HangUp"));
    auto *h3 = new QHBoxLayout(m_hangUpRow);
    h3->setObjectName(QStringLiteral("horizontalLayout_3"));
    h3->setSpacing(0);
    h3->setContentsMargins(0, 0, 0, 0);
    m_hangUp = new QPushButton(m_hangUpRow);
    m_hangUp->setObjectName(QStringLiteral("m_pBtnHangup"));
    m_hangUp->setFixedSize(104, 32);
    m_hangUp->setCursor(Qt::PointingHandCursor);
    h3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    h3->addWidget(m_hangUp);
    h3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    v->addWidget(m_hangUpRow);
    v->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    setLobbyTexts();

    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setScaledStyle(QString::fromLatin1(kQss));
    QFont font = m_text->font();
    font.setPixelSize(24);
    m_text->setFont(font);
    connect(m_hangUp, &QPushButton::clicked, this, &CallWaitingRoomWidget::slotOnHangUpAction);
    // Passing this as the receiver ends the connection when the overlay is deleted, which
    // WA_DeleteOnClose does on close.
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CallWaitingRoomWidget::slotOnLanguageChanged);
}

CallWaitingRoomWidget::~CallWaitingRoomWidget()
{
    qInfo() << "~CallWaitingRoomWidget";
    qInfo() << "done";
}

// Writes the lobby wording regardless of the mode, so a caller in transfer mode has to set m_text
// again afterwards. The context is spelled out as the bare class name, whereas tr() in this class
// looks up the namespace-qualified name.
void CallWaitingRoomWidget::setLobbyTexts()
{
    m_text->setText(QCoreApplication::translate(
        "CallWaitingRoomWidget", "Please hold on, the host is about to permit you to join."));
    m_hangUp->setText(QCoreApplication::translate("CallWaitingRoomWidget", "Hang Up"));
}

void CallWaitingRoomWidget::setTransferConfNumber(QString number)
{
    if (number.isEmpty()) {
        // Only the remembered number goes; what the overlay shows stays as it is.
        m_transferNumber.clear();
        // With the flag off, the next language change writes the lobby text.
        m_bTransfer = false;
        return;
    }
    m_transferNumber = number;
    m_bTransfer = true;
    // The number is inserted after translation, so the translated sentence can place %1 where its
    // grammar needs it.
    m_text->setText(tr("You are about to transfer to the meeting %1.").arg(number));
    m_hangUpRow->setVisible(false);
}

void CallWaitingRoomWidget::slotOnHangUpAction()
{
    emit sigHangUp();
}

void CallWaitingRoomWidget::slotOnLanguageChanged()
{
    // The order matters: this call also overwrites m_text, and the transfer line must then replace
    // it.
    setLobbyTexts();
    if (m_bTransfer)
        m_text->setText(tr("You are about to transfer to the meeting %1.").arg(m_transferNumber));
}

void CallWaitingRoomWidget::moveEvent(QMoveEvent *event)
{
    // The helper receives the current size here and nowhere else in this class, before the base
    // class handles the move.
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleWgt::moveEvent(event);
}

void CallWaitingRoomWidget::showEvent(QShowEvent *event)
{
    CBaseScaleWgt::showEvent(event);
}

void CallWaitingRoomWidget::onScreenChanged()
{
    qInfo() << "CallWaitingRoomWidget onScreenChanged:" << m_scale;
    setScaledStyle(QString::fromLatin1(kQss));
    m_scaleHelper.rescaleChildren(m_scale, this, false);
}

} // namespace kx_app::views
