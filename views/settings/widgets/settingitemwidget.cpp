/*
 * Lays out an icon and a text centred side by side and derives their sizes from one scale. The
 * constructor only stores the scale; sizes, font and colours are applied by restyle(), which first
 * runs from setIcon() or updateScale(). Changing the text leaves the styling alone.
 */
#include "views/settings/widgets/settingitemwidget.h"
#include "views/settings/widgets/settingspalette.h"

#include <QHBoxLayout>
#include <QLabel>

CSettingItemWidget::CSettingItemWidget(QWidget *parent, double scale)
    : QWidget(parent)
    , m_scale(scale > 0 ? scale : 1.0)
{
    m_pLblIcon = new QLabel(this);
    m_pLblIcon->setObjectName(QStringLiteral("settingItemIcon"));
    m_pLblText = new QLabel(this);
    m_pLblText->setObjectName(QStringLiteral("settingItemText"));
    m_pLblText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch();
    layout->addWidget(m_pLblIcon, 0, Qt::AlignCenter);
    layout->addWidget(m_pLblText, 0, Qt::AlignCenter);
    layout->addStretch();
}

void CSettingItemWidget::setText(const QString &text) { m_pLblText->setText(text); }

QString CSettingItemWidget::text() const { return m_pLblText->text(); }

void CSettingItemWidget::setIcon(const QString &path)
{
    m_iconPath = path;
    restyle();
}

void CSettingItemWidget::updateScale(double scale)
{
    // Zero or a negative scale falls back to 1, as in the constructor, so the sizes never collapse
    // or turn negative.
    m_scale = scale > 0 ? scale : 1.0;
    restyle();
}

void CSettingItemWidget::restyle()
{
    // Scale 1.5 gives a 48 pixel icon square, a 21 pixel font and a spacing of 12.
    const int side = int(32 * m_scale);
    m_pLblIcon->setFixedSize(side, side);
    m_pLblIcon->setStyleSheet(
        QStringLiteral("QLabel {image: url(%1); background: transparent; border: none;}").arg(m_iconPath));
    m_pLblText->setStyleSheet(
        QStringLiteral("QLabel {font-size: %1px; color: %2;}").arg(int(14 * m_scale)).arg(settingspalette::kItemText.name()));
    if (auto *l = qobject_cast<QHBoxLayout *>(layout()))
        l->setSpacing(int(8 * m_scale));
}
