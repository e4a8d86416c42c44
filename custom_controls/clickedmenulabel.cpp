/*
 * Builds a clickable row from two child labels between fixed spacers and recolours it as the
 * pointer comes and goes. setScale stores the factor, resizes the arrow and ends in applyLook,
 * which writes the text colour, font size and background in one go. The enter and leave handlers
 * call applyLook with the stored factor, so a hover never changes the sizes. A mouse release is
 * passed on as signal_clicked.
 */
#include "custom_controls/clickedmenulabel.h"
#include "custom_controls/controlspalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSpacerItem>

namespace kx_app {
namespace custom_controls {

CClickedMenuLabel::CClickedMenuLabel(QWidget *parent)
    : QWidget(parent)
{
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the background-color set in applyLook would not show.
    setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(24, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_labelText = new QLabel(this);
    m_labelText->setObjectName(QStringLiteral("m_labelText"));
    m_labelText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout->addWidget(m_labelText);
    m_labelImg = new QLabel(this);
    m_labelImg->setObjectName(QStringLiteral("m_labelImg"));
    m_labelImg->setFixedSize(16, 16);
    layout->addWidget(m_labelImg);
    layout->addItem(new QSpacerItem(24, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

void CClickedMenuLabel::setText(const QString &text)
{
    m_labelText->setText(text);
}

QString CClickedMenuLabel::text() const
{
    return m_labelText->text();
}

void CClickedMenuLabel::applyLook(bool hover)
{
    // The cast cuts off the fraction: a scale of 1.25 gives 17.5 and so 17 px.
    const int fontSize = int(14 * scale);
    m_labelText->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                   .arg(controlspalette::sheetColor(hover ? controlspalette::accent()
                                                                          : controlspalette::text()))
                                   .arg(fontSize));
    // A sheet without a selector also reaches the child labels, so text and arrow get the row's
    // background.
    setStyleSheet(QStringLiteral("background-color: %1;")
                      .arg(controlspalette::sheetColor(hover ? controlspalette::rowHover() : controlspalette::face())));
}

void CClickedMenuLabel::setScale(double newScale)
{
    // Zero and negative factors fall back to 1.0. The arrow keeps at least one pixel: 16 * 0.05 is
    // cut to 0 and raised to 1.
    scale = newScale > 0 ? newScale : 1.0;
    const int side = std::max(1, int(16 * scale));
    m_labelImg->setFixedSize(side, side);
    m_labelImg->setStyleSheet(
        QStringLiteral("image: url(:/resources/images/window-title-bar/arrow.svg);"));
    // The font size is part of the sheet, so a new scale takes effect once the sheet is written
    // again.
    applyLook(false);
}

void CClickedMenuLabel::enterEvent(QEvent *event)
{
    applyLook(true);
    QWidget::enterEvent(event);
}

void CClickedMenuLabel::leaveEvent(QEvent *event)
{
    applyLook(false);
    QWidget::leaveEvent(event);
}

void CClickedMenuLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // The menu that holds the row may be deleted by the receiver of the click.
    QPointer<CClickedMenuLabel> alive(this);
    emit signal_clicked();
    // The guard turns null if the row was destroyed during the emit; the base handler would then
    // run on a dead object.
    if (alive)
        QWidget::mouseReleaseEvent(event);
}

} // namespace custom_controls
} // namespace kx_app
