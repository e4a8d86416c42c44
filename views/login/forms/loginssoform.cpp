/*
 * Edits the single sign-on domain, which is stored separately for the enterprise and the cloud
 * service. refreshDomain fills the field from the user configuration, and saving by button or
 * Return writes it back and emits the back signal. The form neither contacts a server nor changes
 * the login progress.
 */
#include "views/login/forms/loginssoform.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/linguist.h"
#include "custom_controls/clearline.h"
#include "helpers/userconfigutils.h"
#include "models/loginmanager.h"

namespace kx_app::views {

using helpers::CUserConfigUtils;
using models::CLoginManager;
namespace enums = models::enums;

namespace {
const char *const kStyle = ":/resources/qss/login/login-sso-form.qss";
}

CLoginSSOForm::CLoginSSOForm(CLoginManager *login, QWidget *parent)
    : CBaseScaleWgt(parent), m_pLogin(login)
{
    setObjectName(QStringLiteral("CLoginSSOForm"));
    resize(374, 502);
    auto *horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    auto *verticalWidget = new QWidget(this);
    verticalWidget->setObjectName(QStringLiteral("verticalWidget"));
    verticalWidget->setMinimumWidth(280);
    horizontalLayout->addWidget(verticalWidget);
    auto *verticalLayout = new QVBoxLayout(verticalWidget);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_pEditDomain = new custom_controls::CClearLine(verticalWidget);
    m_pEditDomain->setObjectName(QStringLiteral("m_pEditDomain"));
    m_pEditDomain->setMinimumHeight(32);
    m_pEditDomain->setMaximumHeight(32);
    m_pEditDomain->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalLayout->addWidget(m_pEditDomain);
    verticalLayout->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_pBtnSave = new QPushButton(verticalWidget);
    m_pBtnSave->setObjectName(QStringLiteral("m_pBtnSave"));
    m_pBtnSave->setMinimumHeight(40);
    m_pBtnSave->setMaximumHeight(40);
    m_pBtnSave->setCursor(Qt::PointingHandCursor);
    m_pBtnSave->setDefault(true);
    verticalLayout->addWidget(m_pBtnSave);
    // Keeps the field and button at the top: they need 32 + 20 + 40 = 92 px, and the rest of the
    // height goes here.
    verticalLayout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    retranslateUi();
    connect(m_pBtnSave, &QPushButton::clicked, this, &CLoginSSOForm::slotOnBtnSaveClicked);
    connect(m_pEditDomain, &QLineEdit::returnPressed, this, &CLoginSSOForm::slotOnBtnSaveClicked);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CLoginSSOForm::slotOnLanguageChanged);
}

void CLoginSSOForm::retranslateUi()
{
    m_pEditDomain->setPlaceholderText(tr("Input the domain name"));
    m_pBtnSave->setText(tr("Save"));
}

// The constructor does not load the domain, so this has to be called once the login progress is
// set. With a progress other than the two single sign-on steps, the field keeps its present text.
void CLoginSSOForm::refreshDomain()
{
    const int progress = m_pLogin->getLoginProgress();
    if (progress == enums::EnterpriseSsoLogin)
        m_pEditDomain->setText(CUserConfigUtils::getInstance()->getSSO(enums::Enterprise));
    else if (progress == enums::CloudSsoLogin)
        m_pEditDomain->setText(CUserConfigUtils::getInstance()->getSSO(enums::Cloud));
}

void CLoginSSOForm::updateScale(double scale)
{
    m_scale = scale;
    setScaledStyle(QString::fromLatin1(kStyle));
    // The edit takes the scale factor through its own setScale, in addition to the form's style
    // sheet.
    m_pEditDomain->setScale(scale, true);
}

void CLoginSSOForm::onScreenChanged()
{
    qInfo() << "CLoginSSOForm::onScreenChanged";
}

// Surrounding blanks are dropped, and an empty field is stored as an empty domain without any
// message. The entry is chosen by service type here but by login progress in refreshDomain, so
// both must point to the same deployment for a saved domain to appear again.
void CLoginSSOForm::slotOnBtnSaveClicked()
{
    const QString domain = m_pEditDomain->text().trimmed();
    CUserConfigUtils::getInstance()->setSSO(m_pLogin->getServiceType(), domain);
    // Emitted after the domain is stored, so a directly connected receiver that reads the
    // configuration already finds the new value.
    emit signalOnBtnBackClicked();
}

// Renews only the placeholder and the button text, so a domain being typed survives a language
// switch.
void CLoginSSOForm::slotOnLanguageChanged()
{
    retranslateUi();
}

} // namespace kx_app::views
