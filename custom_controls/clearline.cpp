/*
 * Places two buttons inside a line edit and keeps the text clear of them. Text changes and focus
 * events both end in updateButtons(), which decides from the text, the focus flag and the password
 * mode what to show, then has reserveButtonSpace() adjust the right text margin. Clicks on the
 * buttons empty the field or switch the echo mode, and give the focus back to the field.
 * setPasswordMode() is needed before the second button can appear or be toggled.
 */
#include "custom_controls/clearline.h"

#include "helpers/generalutils.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>

namespace kx_app {
namespace custom_controls {

void setClearButtonStyle(QWidget *button)
{
    helpers::CGeneralUtils::setScaledStyle(button, QStringLiteral(":/resources/qss/clear-line-button.qss"), 1.0);
}

CClearLine::CClearLine(QWidget *parent)
    : QLineEdit(parent)
{
    // Turns off the line edit's own menu with cut, copy and paste; the keyboard shortcuts still
    // work.
    setContextMenuPolicy(Qt::PreventContextMenu);

    m_pushButton = new QPushButton(this);
    m_pushButton->setObjectName(QStringLiteral("m_pushButton"));
    m_pushButton->setFixedSize(16, 16);
    m_pushButton->setCursor(Qt::PointingHandCursor);
    setClearButtonStyle(m_pushButton);

    m_pushButtonVisible = new QToolButton(this);
    m_pushButtonVisible->setObjectName(QStringLiteral("m_pushButtonVisible"));
    m_pushButtonVisible->setFixedSize(16, 16);
    m_pushButtonVisible->setCursor(Qt::PointingHandCursor);
    setClearButtonStyle(m_pushButtonVisible);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(16);
    layout->setContentsMargins(8, 0, 8, 0);
    // The stretching spacer pushes both buttons to the right edge.
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Fixed));
    layout->addWidget(m_pushButton);
    layout->addWidget(m_pushButtonVisible);

    connect(this, &QLineEdit::textChanged, this, &CClearLine::slot_textChanged);
    connect(m_pushButton, &QPushButton::clicked, this, &CClearLine::slot_clear);
    connect(m_pushButtonVisible, &QToolButton::clicked, this, &CClearLine::slot_toggled);

    updateButtons();
}

// Must run after each change of the text or of m_hasFocus. The show-password button is hidden
// first, so only the one branch that needs it has to show it again.
void CClearLine::updateButtons()
{
    m_pushButtonVisible->hide();
    if (text().isEmpty()) {
        m_pushButton->hide();
    } else if (m_hasFocus) {
        m_pushButton->show();
        if (isPasswordMode)
            m_pushButtonVisible->show();
    } else {
        m_pushButton->hide();
    }
    reserveButtonSpace();
}

void CClearLine::reserveButtonSpace()
{
    // The text stops before the buttons shown inside the field and uses the
    // whole width while they are hidden (a placeholder is only ever shown then).
    int reserve = 0;
    const int gap = layout() ? layout()->spacing() : 0;
    // isHidden() tells whether a button was hidden explicitly, so the sum is right even before the
    // field is on screen. At scale 1, one button reserves 16 + 16 = 32 pixels and two reserve 64.
    for (QWidget *b : {static_cast<QWidget *>(m_pushButton), static_cast<QWidget *>(m_pushButtonVisible)})
        if (!b->isHidden())
            reserve += b->width() + gap;
    if (textMargins().right() != reserve)
        setTextMargins(0, 0, reserve, 0);
}

void CClearLine::slot_textChanged(const QString &str)
{
    Q_UNUSED(str);
    updateButtons();
}

// Emptying the field emits textChanged, which hides the buttons; the focus then returns from the
// clicked button.
void CClearLine::slot_clear()
{
    clear();
    setFocus(Qt::OtherFocusReason);
}

void CClearLine::slot_toggled(bool checked)
{
    setEchoMode(checked ? QLineEdit::Normal : QLineEdit::Password);
    setFocus(Qt::OtherFocusReason);
}

// Leaves the echo mode as it is: setChecked() does not emit clicked, so slot_toggled() does not
// run and the caller has to choose the hidden display.
void CClearLine::setPasswordMode()
{
    isPasswordMode = true;
    m_pushButtonVisible->setCheckable(true);
    m_pushButtonVisible->setChecked(false);
}

void CClearLine::setScale(double scale, bool useOwnStyleName)
{
    if (scale <= 0)
        scale = 1.0;
    // A scale of 1.5 gives 24 pixels; a very small one, such as 0.05, would round down to 0 and is
    // raised to 1.
    const int side = std::max(1, int(16 * scale));
    m_pushButton->setFixedSize(side, side);
    m_pushButtonVisible->setFixedSize(side, side);
    if (useOwnStyleName != styleNameSet) {
        setObjectName(QStringLiteral("CClearLine"));
        styleNameSet = useOwnStyleName;
    }
    helpers::CGeneralUtils::setScaledStyle(this, QStringLiteral(":/resources/qss/clear-line.qss"),
                                           scale);
    setClearButtonStyle(m_pushButton);
    setClearButtonStyle(m_pushButtonVisible);
    // The margin depends on the button width, which has just changed.
    reserveButtonSpace();
}

void CClearLine::focusInEvent(QFocusEvent *event)
{
    m_hasFocus = true;
    updateButtons();
    QLineEdit::focusInEvent(event);
}

void CClearLine::focusOutEvent(QFocusEvent *event)
{
    // A click on the clear button takes the focus from the field; keep the button
    // up so that the click still lands.
    QWidget *focus = QApplication::focusWidget();
    // By now focusWidget() is the widget receiving the focus. Leaving by Tab, or by a click
    // elsewhere, clears the flag and hides the buttons.
    m_hasFocus = event->reason() == Qt::MouseFocusReason && focus == m_pushButton;
    updateButtons();
    clearFocus();
    QLineEdit::focusOutEvent(event);
}

} // namespace custom_controls
} // namespace kx_app
