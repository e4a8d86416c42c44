/*
 * Shows a title above one fixed sentence; the owner supplies the object name and the title, while
 * the sentence comes from retranslate.
 */
#include "views/settings/pages/placeholdersettingspage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kx_app::views {

// The title label stays empty until setTitle is called.
CPlaceholderSettingsPage::CPlaceholderSettingsPage(const QString &objectName, QWidget *parent) : QWidget(parent)
{
    setObjectName(objectName);
    m_pLblTitle = new QLabel(this);
    m_pLblTitle->setObjectName(QStringLiteral("placeholderPageTitle"));
    m_pLblText = new QLabel(this);
    m_pLblText->setObjectName(QStringLiteral("placeholderPageText"));
    m_pLblText->setProperty("hint", true);
    m_pLblText->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(m_pLblTitle);
    layout->addWidget(m_pLblText);
    layout->addStretch();
    retranslate();
}

void CPlaceholderSettingsPage::setTitle(const QString &title) { m_pLblTitle->setText(title); }

// Leaves the title alone, so after a language change the owner has to call setTitle again.
void CPlaceholderSettingsPage::retranslate()
{
    m_pLblText->setText(tr("This page is not available in this version."));
}

} // namespace kx_app::views
