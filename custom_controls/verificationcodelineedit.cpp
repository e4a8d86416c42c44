/*
 * A line edit that carries a clear button, a send-code label and a countdown label inside its
 * right end. A click on the send label starts a one-second timer, swaps that label for the
 * countdown and emits sigSendVerificationCode; requesting the code is left to the receiver. Each
 * tick rewrites the countdown, and at zero the send label comes back. The clear button follows the
 * text and m_hasFocus, so every change of either goes through updateClearButton.
 */
#include "custom_controls/verificationcodelineedit.h"

#include "app/linguist.h"
#include "custom_controls/clearline.h"
#include "custom_controls/clickedlabel.h"
#include "custom_controls/controlspalette.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>

namespace kx_app {
namespace custom_controls {

namespace {
// With a timer interval of 1000 ms, one count is one second.
constexpr int kResendSeconds = 60;
} // namespace

CVerificationCodeLineEdit::CVerificationCodeLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    m_pushButton = new QPushButton(this);
    m_pushButton->setObjectName(QStringLiteral("m_pushButton"));
    m_pushButton->setFixedSize(16, 16);
    m_pushButton->setCursor(Qt::PointingHandCursor);
    setClearButtonStyle(m_pushButton);

    m_pLblSendCode = new CClickedLabel(this);
    m_pLblSendCode->setObjectName(QStringLiteral("m_pLblSendCode"));
    m_pLblSendCode->setText(tr("Send Code"));
    m_pLblSendCode->setCursor(Qt::PointingHandCursor);
    m_pLblSendCode->setContentsMargins(8, 0, 0, 0);
    m_pLblSendCode->setFixedWidth(120);
    m_pLblSendCode->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_pLblResendCodeTip = new QLabel(this);
    m_pLblResendCodeTip->setObjectName(QStringLiteral("m_pLblResendCodeTip"));
    m_pLblResendCodeTip->setContentsMargins(8, 0, 0, 0);
    m_pLblResendCodeTip->setFixedWidth(120);
    m_pLblResendCodeTip->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The two labels share one place and the same width, so swapping them does not move the clear
    // button.
    m_pLblResendCodeTip->hide();

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(8, 0, 8, 0);
    // The expanding spacer takes up the free width and pushes the other widgets to the right end
    // of the field.
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(m_pushButton);
    layout->addWidget(m_pLblSendCode);
    layout->addWidget(m_pLblResendCodeTip);

    connect(this, &QLineEdit::textChanged, this, &CVerificationCodeLineEdit::slot_textChanged);
    connect(m_pushButton, &QPushButton::clicked, this, &CVerificationCodeLineEdit::slot_clear);
    connect(m_pLblSendCode, &CClickedLabel::clicked, this, &CVerificationCodeLineEdit::slotOnSendCode);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CVerificationCodeLineEdit::slotOnLanguageChanged);

    updateClearButton();
}

// The timer does not exist before the first send, hence the null test.
bool CVerificationCodeLineEdit::isCounting() const
{
    return m_pResendTimer && m_pResendTimer->isActive();
}

// Uses m_hasFocus rather than hasFocus(), because the flag stays true while a mouse click has
// moved the focus to the clear button.
void CVerificationCodeLineEdit::updateClearButton()
{
    m_pushButton->setVisible(!text().isEmpty() && m_hasFocus);
}

void CVerificationCodeLineEdit::slot_textChanged(const QString &str)
{
    Q_UNUSED(str);
    updateClearButton();
}

// Clearing fires textChanged, which hides the button; the focus then returns from the button to
// the field so that typing can go on.
void CVerificationCodeLineEdit::slot_clear()
{
    clear();
    setFocus(Qt::OtherFocusReason);
}

// A translation of this text has to keep the %1, or the seconds have no place to go.
void CVerificationCodeLineEdit::updateCountdownText()
{
    m_pLblResendCodeTip->setText(tr("Resend in %1s").arg(m_countdown));
}

void CVerificationCodeLineEdit::slotOnSendCode(Qt::MouseButton event)
{
    qInfo() << "send verification code, button" << event;
    // The timer is made once and reused. The connection belongs inside this branch: made on every
    // send, it would add a further slot call per tick and speed up the countdown.
    if (!m_pResendTimer) {
        m_pResendTimer = new QTimer(this);
        m_pResendTimer->setInterval(1000);
        m_pResendTimer->setSingleShot(false);
        connect(m_pResendTimer, &QTimer::timeout, this,
                &CVerificationCodeLineEdit::slotOnTimerResendCode);
    }
    // Count and text are set before the label is shown, so no old value appears.
    m_countdown = kResendSeconds;
    updateCountdownText();
    m_pResendTimer->start();
    m_pLblSendCode->hide();
    m_pLblResendCodeTip->show();
    // Emitted last, so a directly connected receiver already finds isCounting() true and the
    // countdown visible.
    emit sigSendVerificationCode();
}

void CVerificationCodeLineEdit::slotOnTimerResendCode()
{
    // The first tick turns 60 into 59, and the sixtieth reaches 0, stops the timer and brings the
    // send label back.
    --m_countdown;
    updateCountdownText();
    if (m_countdown <= 0) {
        if (m_pResendTimer)
            m_pResendTimer->stop();
        m_pLblSendCode->show();
        m_pLblResendCodeTip->hide();
    }
}

// Texts set from code do not follow a language change by themselves, so both are written again;
// the countdown keeps its current number.
void CVerificationCodeLineEdit::slotOnLanguageChanged()
{
    m_pLblSendCode->setText(tr("Send Code"));
    updateCountdownText();
}

// Also follows a translator installed by other means than the language manager.
void CVerificationCodeLineEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        slotOnLanguageChanged();
    QLineEdit::changeEvent(event);
}

void CVerificationCodeLineEdit::reset()
{
    clear();
    m_pLblSendCode->show();
    m_pLblResendCodeTip->hide();
}

void CVerificationCodeLineEdit::setScale(double scale)
{
    if (scale <= 0)
        scale = 1.0;
    const int side = std::max(1, int(16 * scale));
    m_pushButton->setFixedSize(side, side);
    setClearButtonStyle(m_pushButton);
    // The right text margin adds up label, button and 8 px: 120 + 16 + 8 = 144 at scale 1, and 180
    // + 24 + 8 = 212 at scale 1.5. The 8 px do not scale, like the margins of the layout.
    const int labelWidth = int(120 * scale);
    m_pLblSendCode->setFixedWidth(labelWidth);
    m_pLblResendCodeTip->setFixedWidth(labelWidth);
    // Typed text stops before the send-code label (and the clear button) that
    // sit inside the field's right end.
    setTextMargins(0, 0, labelWidth + side + 8, 0);
    const int fontSize = int(14 * scale);
    // The selectors rely on the object names given in the constructor; renaming a label there
    // without changing its sheet would lose its colour and font size.
    m_pLblSendCode->setStyleSheet(
        QStringLiteral("#m_pLblSendCode{color: %1; font-size: %2px; text-align: right; "
                       "padding-right: 10px;}")
            .arg(controlspalette::sheetColor(controlspalette::accent()))
            .arg(fontSize));
    m_pLblResendCodeTip->setStyleSheet(
        QStringLiteral("#m_pLblResendCodeTip{color: %1; font-size: %2px; text-align: right; "
                       "padding-right: 10px;}")
            .arg(controlspalette::sheetColor(controlspalette::hint()))
            .arg(fontSize));
}

void CVerificationCodeLineEdit::focusInEvent(QFocusEvent *event)
{
    m_hasFocus = true;
    updateClearButton();
    QLineEdit::focusInEvent(event);
}

// Qt has already switched focusWidget() to the new widget when this event arrives. If a mouse
// click moved the focus to the clear button, the flag stays true; otherwise the button would be
// hidden between press and release and its click would be lost. Any other loss of focus hides it.
void CVerificationCodeLineEdit::focusOutEvent(QFocusEvent *event)
{
    m_hasFocus = event->reason() == Qt::MouseFocusReason
        && QApplication::focusWidget() == m_pushButton;
    updateClearButton();
    clearFocus();
    QLineEdit::focusOutEvent(event);
}

} // namespace custom_controls
} // namespace kx_app
