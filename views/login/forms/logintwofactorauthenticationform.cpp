/*
 * Builds the page that takes a code sent by SMS as the second sign-in step and passes it to the
 * engine. A send request from the entry field makes the engine ask for a code; OK or Return then
 * hands over the typed code with the same method name and index. Both calls read the index that
 * setMobileNumbers sets, so that method has to run first or they send 0. The OK button follows the
 * entry text, which is reset each time the page is shown. The page announces that a sign-in begins
 * but reads no result back.
 */
#include "views/login/forms/logintwofactorauthenticationform.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/linguist.h"
#include "custom_controls/verificationcodelineedit.h"
#include "engine/kxsdkmanager.h"
#include "views/login/loginflow.h"

namespace kx_app::views {

using models::CKXSdkManager;

using custom_controls::CVerificationCodeLineEdit;

namespace {
const char *const kStyle = ":/resources/qss/login/login-two-factor-authentication-form.qss";
}

CLoginTwoFactorAuthenticationForm::CLoginTwoFactorAuthenticationForm(const models::CKXSdkManagerRef &engine,
                                                                     QWidget *parent)
    : CBaseScaleWgt(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("CLoginTwoFactorAuthenticationForm"));
    resize(374, 502);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_pLblAccountSecurityTip = new QLabel(this);
    m_pLblAccountSecurityTip->setObjectName(QStringLiteral("m_pLblAccountSecurityTip"));
    m_pLblAccountSecurityTip->setWordWrap(true);
    m_pLblAccountSecurityTip->setMinimumHeight(25);
    verticalLayout->addWidget(m_pLblAccountSecurityTip);
    m_pLblMobileNumberTip = new QLabel(this);
    m_pLblMobileNumberTip->setObjectName(QStringLiteral("m_pLblMobileNumberTip"));
    m_pLblMobileNumberTip->setWordWrap(true);
    // With plain text the label shows a number as it stands; by default QLabel would render text
    // that looks like markup as rich text.
    m_pLblMobileNumberTip->setTextFormat(Qt::PlainText);
    m_pLblMobileNumberTip->setMinimumHeight(25);
    m_pLblMobileNumberTip->setMaximumHeight(25);
    verticalLayout->addWidget(m_pLblMobileNumberTip);
    verticalLayout->addSpacerItem(new QSpacerItem(20, 30, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_pEditVerificationCode = new CVerificationCodeLineEdit(this);
    m_pEditVerificationCode->setObjectName(QStringLiteral("m_pEditVerificationCode"));
    m_pEditVerificationCode->setMinimumHeight(32);
    m_pEditVerificationCode->setMaximumHeight(32);
    verticalLayout->addWidget(m_pEditVerificationCode);
    verticalLayout->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_pBtnOk = new QPushButton(this);
    m_pBtnOk->setObjectName(QStringLiteral("m_pBtnOk"));
    m_pBtnOk->setMinimumHeight(40);
    m_pBtnOk->setMaximumHeight(40);
    m_pBtnOk->setCursor(Qt::PointingHandCursor);
    verticalLayout->addWidget(m_pBtnOk);
    verticalLayout->addStretch();

    retranslateUi();
    connect(m_pBtnOk, &QPushButton::clicked, this, &CLoginTwoFactorAuthenticationForm::slotOnBtnOkClicked);
    // Return in the entry field takes the same path as a click on OK.
    connect(m_pEditVerificationCode, &QLineEdit::returnPressed, this,
            &CLoginTwoFactorAuthenticationForm::slotOnBtnOkClicked);
    connect(m_pEditVerificationCode, &QLineEdit::textChanged, this,
            &CLoginTwoFactorAuthenticationForm::slotOnTextChanged);
    connect(m_pEditVerificationCode, &CVerificationCodeLineEdit::sigSendVerificationCode, this,
            &CLoginTwoFactorAuthenticationForm::slotOnSendVerificationCode);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CLoginTwoFactorAuthenticationForm::slotOnLanguageChanged);
    // No textChanged has fired for the still empty field, so the button's first state is worked
    // out here by hand.
    slotOnTextChanged();
}

void CLoginTwoFactorAuthenticationForm::retranslateUi()
{
    m_pLblAccountSecurityTip->setText(tr("For your account security, two-factor authentication is required. "));
    m_pEditVerificationCode->setPlaceholderText(tr("Verification Code"));
    m_pBtnOk->setText(tr("OK"));
    // Until a number is known the label stays empty, rather than showing a sentence with a gap
    // where the number belongs.
    if (!m_qstrNumber.isEmpty())
        m_pLblMobileNumberTip->setText(tr("Authentication Code will be sent to %1").arg(m_qstrNumber));
}

void CLoginTwoFactorAuthenticationForm::setMobileNumbers(QString numbers)
{
    // The number is kept, not just shown, because retranslateUi has to build the sentence again in
    // the new language.
    m_qstrNumber = loginflow::firstMobileNumber(numbers);
    m_pLblMobileNumberTip->setText(tr("Authentication Code will be sent to %1").arg(m_qstrNumber));
    m_index = 1;
}

// m_scale is stored before setScaledStyle, which is handed only the sheet's path and not the
// scale.
void CLoginTwoFactorAuthenticationForm::updateScale(double scale)
{
    m_scale = scale;
    setScaledStyle(QString::fromLatin1(kStyle));
    m_pEditVerificationCode->setScale(scale);
}

void CLoginTwoFactorAuthenticationForm::showEvent(QShowEvent *event)
{
    m_pEditVerificationCode->reset();
    // QLineEdit signals only a real change of text, so the button is also refreshed directly. This
    // comes after the reset because it reads the text that the reset leaves.
    slotOnTextChanged();
    CBaseScaleWgt::showEvent(event);
}

void CLoginTwoFactorAuthenticationForm::slotOnBtnOkClicked()
{
    qInfo() << "CLoginTwoFactorAuthenticationForm::slotOnBtnOkClicked";
    // The signal goes out before the field is read and the engine is called, so a directly
    // connected listener runs first and must leave the entry alone.
    emit sigBeginLoginWithTwoFactorAuthCode();
    const QByteArray code = m_pEditVerificationCode->text().toUtf8();
    if (m_engine)
        m_engine->loginWithTwoFactorAuthCode(code.constData(), "cellphone", m_index);
}

void CLoginTwoFactorAuthenticationForm::slotOnSendVerificationCode()
{
    // The engine is tested at every use, since the form holds a reference to the adapter holder
    // and not a pointer taken once at construction.
    if (m_engine)
        m_engine->getTwoFactorAuthCode("cellphone", m_index);
}

void CLoginTwoFactorAuthenticationForm::slotOnTextChanged()
{
    m_pBtnOk->setEnabled(!m_pEditVerificationCode->text().isEmpty());
}

void CLoginTwoFactorAuthenticationForm::slotOnLanguageChanged()
{
    retranslateUi();
}

} // namespace kx_app::views
