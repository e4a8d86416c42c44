/*
 * Shows a clickable picture over a caption that can switch between a normal and a checked look.
 * The setters for texts, pictures and state only store their values and let apply() choose what to
 * show, so their order doesn't matter. A left click inside the button ends in clicked(), and
 * hovering only turns a pale background on and off.
 */
#include "views/share/sharetoolbutton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kx_app {
namespace views {

CShareToolButton::CShareToolButton(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(2);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("image"));
    // Both labels let mouse events through, so a press on the picture or the caption reaches the
    // button itself.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    updateScale(1.0);
}

void CShareToolButton::setCheckable(bool checkable)
{
    m_checkable = checkable;
    apply();
}

void CShareToolButton::setChecked(bool checked)
{
    m_checked = checked;
    apply();
}

void CShareToolButton::setTexts(const QString &normal, const QString &checked)
{
    m_normalText = normal;
    m_checkedText = checked;
    apply();
}

void CShareToolButton::setImageStyleSheets(const QString &normal, const QString &checked)
{
    m_normalImage = normal;
    m_checkedImage = checked;
    apply();
}

QString CShareToolButton::text() const
{
    return m_text->text();
}

QString CShareToolButton::imageStyleSheet() const
{
    return m_image->styleSheet();
}

void CShareToolButton::updateScale(double scale)
{
    // Zero or a negative scale falls back to 1.0. Sizes are cut to whole pixels: 1.25 gives a 40
    // px picture, a 22 px caption (from 22.5) and a 15 px font.
    m_scale = scale > 0 ? scale : 1.0;
    m_image->setFixedSize(int(32 * m_scale), int(32 * m_scale));
    m_text->setFixedHeight(int(18 * m_scale));
    m_text->setStyleSheet(QStringLiteral("font-size: %1px; color: #ffffff").arg(int(12 * m_scale)));
}

void CShareToolButton::apply()
{
    // A checked state set on a button that isn't checkable is kept but not shown until
    // setCheckable(true).
    const bool showChecked = m_checkable && m_checked;
    m_text->setText(showChecked ? m_checkedText : m_normalText);
    m_image->setStyleSheet(showChecked ? m_checkedImage : m_normalImage);
}

// Taking the press makes the release come here, not to a draggable parent.
void CShareToolButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void CShareToolButton::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Letting go outside the button cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->pos()))
        return;
    // Toggled before the signal, so a slot on clicked() already reads the new state.
    if (m_checkable)
        setChecked(!m_checked);
    emit clicked();
}

void CShareToolButton::enterEvent(QEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void CShareToolButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void CShareToolButton::paintEvent(QPaintEvent *)
{
    if (!m_hovered)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 36));
    p.drawRoundedRect(rect(), 4, 4);
}

} // namespace views
} // namespace kx_app
