/*
 * Offers the first choice of the sign-in, private or public cloud, as two picture buttons with
 * captions. A click does not open a page itself: it sets the progress value on the shared sign-in
 * model, choosing between an options step and a login step by a configuration flag. The model
 * comes from the caller and is used without a null test, so it has to be valid for as long as the
 * page can be clicked. Texts are set again when the language changes, and the style sheet when the
 * scale or the screen changes.
 */
#include "views/login/forms/logintypeform.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/linguist.h"
#include "helpers/appconfigutils.h"
#include "models/loginmanager.h"

namespace kx_app::views {

namespace {
const char *const kStyle = ":/resources/qss/login/login-type-form.qss";
}

using models::CLoginManager;
namespace enums = models::enums;

CLoginTypeForm::CLoginTypeForm(CLoginManager *login, QWidget *parent)
    : CBaseScaleWgt(parent), m_pLogin(login)
{
    setObjectName(QStringLiteral("CLoginTypeForm"));
    resize(374, 502);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    auto *verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    // A margin of -1 leaves that side at the layout's default; only the bottom is fixed at 0.
    verticalLayout_2->setContentsMargins(-1, -1, -1, 0);
    verticalLayout->addLayout(verticalLayout_2);

    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    auto *verticalLayout_3 = new QVBoxLayout(widget);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    auto *horizontalLayout = new QHBoxLayout;
    // This stretch and its partner after the column share the spare width equally, which keeps the
    // buttons centred.
    horizontalLayout->addStretch();
    auto *verticalLayout_4 = new QVBoxLayout;
    verticalLayout_4->addSpacerItem(new QSpacerItem(20, 48, QSizePolicy::Minimum, QSizePolicy::Fixed));

    // Both helpers make children of widget, so Qt deletes the buttons and labels with the page.
    // The object name is set because style sheet rules can select a widget by it.
    auto pictureButton = [widget](const char *name) {
        auto *button = new QToolButton(widget);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(128, 128);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoRaise(false);
        return button;
    };
    auto caption = [widget](const char *name) {
        auto *label = new QLabel(widget);
        label->setObjectName(QLatin1String(name));
        label->setMinimumHeight(20);
        label->setMaximumHeight(20);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    m_pBtnPrivateCloud = pictureButton("m_pBtnPrivateCloud");
    labelPrivateCloud = caption("labelPrivateCloud");
    m_pBtnPublicCloud = pictureButton("m_pBtnPublicCloud");
    labelPublicCloud = caption("labelPublicCloud");
    verticalLayout_4->addWidget(m_pBtnPrivateCloud, 0, Qt::AlignHCenter);
    verticalLayout_4->addWidget(labelPrivateCloud);
    verticalLayout_4->addSpacerItem(new QSpacerItem(20, 32, QSizePolicy::Minimum, QSizePolicy::Fixed));
    verticalLayout_4->addWidget(m_pBtnPublicCloud, 0, Qt::AlignHCenter);
    verticalLayout_4->addWidget(labelPublicCloud);
    // Takes up the spare height, so the buttons stay at the top under their fixed gap instead of
    // spreading out.
    verticalLayout_4->addStretch();
    horizontalLayout->addLayout(verticalLayout_4);
    horizontalLayout->addStretch();
    verticalLayout_3->addLayout(horizontalLayout);

    auto *horizontalLayout_2 = new QHBoxLayout;
    m_pLblCompany = new QLabel(this);
    m_pLblCompany->setObjectName(QStringLiteral("m_pLblCompany"));
    m_pLblCompany->setLayoutDirection(Qt::LeftToRight);
    m_pLblCompany->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    horizontalLayout_2->addWidget(m_pLblCompany);
    // The factors 9 and 1 divide the height between the choice and the company line: of 500
    // pixels, about 450 and 50, unless a minimum height needs more.
    verticalLayout_2->addWidget(widget, 9);
    verticalLayout_2->addLayout(horizontalLayout_2, 1);

    retranslateUi();
    // Styles the page at the scale the base class starts with, so it has its look even before the
    // first updateScale.
    setScaledStyle(QString::fromLatin1(kStyle));
    updateCaptions();

    connect(m_pBtnPrivateCloud, &QToolButton::clicked, this, &CLoginTypeForm::slotOnBtnPrivateCloudClicked);
    connect(m_pBtnPublicCloud, &QToolButton::clicked, this, &CLoginTypeForm::slotOnBtnPublicCloudClicked);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CLoginTypeForm::slotOnLanguageChanged);
}

void CLoginTypeForm::retranslateUi()
{
    // The source text is a key, and the name shown comes from the loaded translation. Without one,
    // tr returns the key itself and the label shows it.
    m_pLblCompany->setText(tr("COMPANY_SHORT_NAME"));
}

// The labels hold finished strings, not keys, so this has to run again after each change of
// language.
void CLoginTypeForm::updateCaptions()
{
    labelPrivateCloud->setText(tr("Private Cloud User"));
    labelPublicCloud->setText(tr("Cloud User"));
}

void CLoginTypeForm::updateScale(double scale)
{
    m_scale = scale;
    setScaledStyle(QString::fromLatin1(kStyle));
}

void CLoginTypeForm::onScreenChanged()
{
    qInfo() << "CLoginTypeForm::onScreenChanged";
    // The scale is unchanged here; the sheet is just applied again at the stored value.
    setScaledStyle(QString::fromLatin1(kStyle));
}

void CLoginTypeForm::slotOnBtnPrivateCloudClicked()
{
    // Read at each click, so a changed setting counts from the next click on. With the flag set, a
    // private-cloud user goes to EnterpriseOptions, otherwise straight to EnterpriseLogin.
    const bool options = helpers::CAppConfigUtils::getInstance()->getShowDialingNumber();
    m_pLogin->setLoginProgress(options ? enums::EnterpriseOptions
                                                           : enums::EnterpriseLogin);
}

void CLoginTypeForm::slotOnBtnPublicCloudClicked()
{
    const bool options = helpers::CAppConfigUtils::getInstance()->getShowDialingNumber();
    // The same rule for the public cloud: CloudOptions with the flag set, CloudLogin without it.
    m_pLogin->setLoginProgress(options ? enums::CloudOptions : enums::CloudLogin);
}

void CLoginTypeForm::slotOnLanguageChanged()
{
    retranslateUi();
    updateCaptions();
}

} // namespace kx_app::views
