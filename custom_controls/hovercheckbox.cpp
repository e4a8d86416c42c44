/*
 * Keeps two ready-made style sheets, one per text colour, and swaps them as the pointer enters and
 * leaves. setScale builds both and applies the normal one; until it has run, both are empty and a
 * hover changes nothing.
 */
#include "custom_controls/hovercheckbox.h"
#include "custom_controls/controlspalette.h"

namespace kx_app {
namespace custom_controls {

namespace {
// The %3 place occurs twice, so one value sets both width and height and the indicator stays
// square.
const char kTemplate[] =
    "QCheckBox{font-size: %1; color: %2;}"
    "QCheckBox::indicator{width: %3; height: %3; margin-right: 0px;}"
    "QCheckBox::indicator::unchecked{image: url(:/resources/images/%4.svg);}"
    "QCheckBox::indicator::checked{image: url(:/resources/images/%5.svg);}";

// Sizes are cut to whole pixels: a scale of 1.5 gives an 18 px font and a 24 px indicator.
QString build(double scale, const QColor &color)
{
    return QString::fromLatin1(kTemplate)
        .arg(QString::number(int(12 * scale)) + QStringLiteral("px"), controlspalette::sheetColor(color),
             QString::number(int(16 * scale)) + QStringLiteral("px"),
             QStringLiteral("checkbox_unchecked"), QStringLiteral("checkbox_checked"));
}
} // namespace

CHoverCheckBox::CHoverCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
}

void CHoverCheckBox::setScale(double newScale)
{
    scale = newScale > 0 ? newScale : 1.0;
    m_normalStyle = build(scale, controlspalette::text());
    m_hoverStyle = build(scale, controlspalette::accent());
    setStyleSheet(m_normalStyle);
}

void CHoverCheckBox::enterEvent(QEvent *event)
{
    setStyleSheet(m_hoverStyle);
    QCheckBox::enterEvent(event);
}

void CHoverCheckBox::leaveEvent(QEvent *event)
{
    setStyleSheet(m_normalStyle);
    QCheckBox::leaveEvent(event);
}

} // namespace custom_controls
} // namespace kx_app
