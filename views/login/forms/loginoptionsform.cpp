/*
 * Shows the choice between joining a meeting and logging in, for either the enterprise or the
 * cloud deployment. The form keeps no record of which one is active: the login progress in the
 * model decides both the picture and the target of each button. A click only writes the next
 * progress value to the model, and changing the visible page is left to whoever follows that
 * value.
 */
#include "views/login/forms/loginoptionsform.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/linguist.h"
#include "models/loginmanager.h"

namespace kx_app::views {

namespace {
const char *const kStyle = ":/resources/qss/login/login-options-form.qss";
}

using models::CLoginManager;
namespace enums = models::enums;

// Complete style sheet declarations rather than plain paths, since updateShowPic hands them
// unchanged to setStyleSheet.
const char *const CLoginOptionsForm::kPrivatePicture =
    "image: url(:/resources/images/login/image_private.svg);";
const char *const CLoginOptionsForm::kPublicPicture =
    "image: url(:/resources/images/login/image_public.svg);";

CLoginOptionsForm::CLoginOptionsForm(CLoginManager *login, QWidget *parent)
    : CBaseScaleWgt(parent), m_pLogin(login)
{
    setObjectName(QStringLiteral("CLoginOptionsForm"));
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

    m_pLblTitle = new QLabel(verticalWidget);
    m_pLblTitle->setObjectName(QStringLiteral("m_pLblTitle"));
    m_pLblTitle->setMinimumHeight(50);
    m_pLblTitle->setMaximumHeight(50);
    m_pLblTitle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pLblTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    verticalLayout->addWidget(m_pLblTitle);
    verticalLayout->addSpacerItem(new QSpacerItem(20, 64, QSizePolicy::Minimum, QSizePolicy::Fixed));

    label_image = new QLabel(verticalWidget);
    label_image->setObjectName(QStringLiteral("label_image"));
    label_image->setMinimumHeight(208);
    label_image->setMaximumHeight(208);
    label_image->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    verticalLayout->addWidget(label_image);
    verticalLayout->addSpacerItem(new QSpacerItem(20, 64, QSizePolicy::Minimum, QSizePolicy::Fixed));

    m_pBtnJoinConf = new QPushButton(verticalWidget);
    m_pBtnJoinConf->setObjectName(QStringLiteral("m_pBtnJoinConf"));
    m_pBtnJoinConf->setMinimumHeight(40);
    m_pBtnJoinConf->setMaximumHeight(40);
    m_pBtnJoinConf->setCursor(Qt::PointingHandCursor);
    verticalLayout->addWidget(m_pBtnJoinConf);
    verticalLayout->addSpacerItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_pBtnLogin = new QPushButton(verticalWidget);
    m_pBtnLogin->setObjectName(QStringLiteral("m_pBtnLogin"));
    m_pBtnLogin->setMinimumHeight(40);
    m_pBtnLogin->setMaximumHeight(40);
    m_pBtnLogin->setCursor(Qt::PointingHandCursor);
    verticalLayout->addWidget(m_pBtnLogin);
    // Absorbs the height left over. The fixed parts are 50 + 64 + 208 + 64 + 40 + 16 + 40 = 482
    // px, so 20 px remain at the initial height of 502 px.
    verticalLayout->addStretch();

    retranslateUi();
    connect(m_pBtnJoinConf, &QPushButton::clicked, this, &CLoginOptionsForm::slotOnBtnJoinConfClicked);
    connect(m_pBtnLogin, &QPushButton::clicked, this, &CLoginOptionsForm::slotOnBtnLoginClicked);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CLoginOptionsForm::slotOnLanguageChanged);
}

// The title is supplied from outside through setTitle and cannot be translated here. It is emptied
// and stays empty until the next setTitle call.
void CLoginOptionsForm::retranslateUi()
{
    m_pLblTitle->clear();
    m_pBtnJoinConf->setText(tr("Join a Meeting"));
    m_pBtnLogin->setText(tr("Log In"));
}

void CLoginOptionsForm::updateScale(double scale)
{
    m_scale = scale;
    setScaledStyle(QString::fromLatin1(kStyle));
}

// Also refreshes the picture from the model's current progress, so the progress has to be set
// before the title for the two to match.
void CLoginOptionsForm::setTitle(QString title)
{
    m_pLblTitle->setText(title);
    updateShowPic(m_pLogin->getLoginProgress());
}

// Decides by the argument alone and does not ask the model. For any value other than the two
// option pages, the empty style sheet removes a picture set earlier.
void CLoginOptionsForm::updateShowPic(int loginProgress)
{
    if (loginProgress == enums::EnterpriseOptions)
        label_image->setStyleSheet(QString::fromLatin1(kPrivatePicture));
    else if (loginProgress == enums::CloudOptions)
        label_image->setStyleSheet(QString::fromLatin1(kPublicPicture));
    else
        label_image->setStyleSheet(QString());
}

void CLoginOptionsForm::onScreenChanged()
{
    qInfo() << "CLoginOptionsForm::onScreenChanged";
}

// Stays within the deployment in use: EnterpriseOptions leads to EnterpriseJoinConf and
// CloudOptions to CloudJoinConf. With any other progress the click does nothing, so a late click
// cannot pull the model out of another step.
void CLoginOptionsForm::slotOnBtnJoinConfClicked()
{
    CLoginManager *login = m_pLogin;
    if (login->getLoginProgress() == enums::EnterpriseOptions)
        login->setLoginProgress(enums::EnterpriseJoinConf);
    else if (login->getLoginProgress() == enums::CloudOptions)
        login->setLoginProgress(enums::CloudJoinConf);
}

void CLoginOptionsForm::slotOnBtnLoginClicked()
{
    CLoginManager *login = m_pLogin;
    // The else matters: the progress is read again only if the first test failed, so the value
    // just written is never tested in the same click.
    if (login->getLoginProgress() == enums::EnterpriseOptions)
        login->setLoginProgress(enums::EnterpriseLogin);
    else if (login->getLoginProgress() == enums::CloudOptions)
        login->setLoginProgress(enums::CloudLogin);
}

void CLoginOptionsForm::slotOnLanguageChanged()
{
    retranslateUi();
}

} // namespace kx_app::views
