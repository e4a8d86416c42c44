/*
 * Builds sign-in pages as Qt widgets and fills them from the user configuration and the sign-in
 * model, both reached through their singletons. The pages do not watch these sources: text changes
 * when the owner calls a refresh, fill or set method, so the model must have moved on before such
 * a call. Each rescale stores the new scale and sets font sizes from the unscaled constants, so
 * repeated calls do not add up. The account page does the most, keeping two alternative forms, a
 * login button that follows the typed text, and a code field and button styled as one box.
 */
#include "views/login/loginpages.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <vector>

#include "engine/kxsdkmanager.h"
#include "helpers/userconfigutils.h"
#include "models/loginmanager.h"

namespace kx_app::views {

using helpers::CUserConfigUtils;

namespace {

// Styles of the code field and the get-code button: %1 font size, %2 corner
// radius, %3 left padding. Built once when the program starts.
const QString s_verificationEditFocused = QStringLiteral(
    "#m_pEditVerification{color:#313131;font-size:%1px;border-left:1px solid #4381ff;"
    "border-top:1px solid #4381ff;border-bottom:1px solid #4381ff;border-right:none;"
    "border-top-left-radius:%2px;border-bottom-left-radius:%2px;border-top-right-radius:0px;"
    "border-bottom-right-radius:0px;padding-left:%3px;}");
// Differs from the focused style only in the border colour. Neither has a right border, because
// the button beside the field closes the box on that side.
const QString s_verificationEditNormal = QStringLiteral(
    "#m_pEditVerification{color:#313131;font-size:%1px;border-left:1px solid #d9d9d9;"
    "border-top:1px solid #d9d9d9;border-bottom:1px solid #d9d9d9;border-right:none;"
    "border-top-left-radius:%2px;border-bottom-left-radius:%2px;border-top-right-radius:0px;"
    "border-bottom-right-radius:0px;padding-left:%3px;}");
// The counterpart to the field: no left border, and rounding only on the right. The selector is
// the object name given in the CLoginInfoForm constructor, which differs from the member's name;
// the style stops applying if the two drift apart.
const QString s_getVerificationFocused = QStringLiteral(
    "#pBt_GetVerification{color:#4381ff;font-size:%1px;text-align:right;padding-right:10px;"
    "border-right:1px solid #4381ff;border-top:1px solid #4381ff;border-bottom:1px solid #4381ff;"
    "border-left:none;border-top-right-radius:%2px;border-bottom-right-radius:%2px;"
    "border-top-left-radius:0px;border-bottom-left-radius:0px;}"
    "#pBt_GetVerification:!enabled{color:#919191;}");
const QString s_getVerificationNormal = QStringLiteral(
    "#pBt_GetVerification{color:#4381ff;font-size:%1px;text-align:right;padding-right:10px;"
    "border-right:1px solid #d9d9d9;border-top:1px solid #d9d9d9;border-bottom:1px solid #d9d9d9;"
    "border-left:none;border-top-right-radius:%2px;border-bottom-right-radius:%2px;"
    "border-top-left-radius:0px;border-bottom-left-radius:0px;}"
    "#pBt_GetVerification:!enabled{color:#919191;}");

// Sizes before scaling.
const int kFontSize = 14;
const int kRadius = 4;
const int kLeftPadding = 10;

int scaled(int value, double scale)
{
    // Fractions are cut off, so 14 at 1.25 gives 17, and the floor of 1 keeps tiny scales from
    // producing a font size or radius of 0.
    return qMax(1, int(value * scale));
}

// The server line of a page, translated in that page's context.
QString serverLine(const char *context, int serviceType)
{
    // The caller passes its own class name as context, so each page can have its own translation
    // of the same words. An empty address turns the line into a prompt to set up a server.
    const QString address = CUserConfigUtils::getInstance()->getServerAddress(serviceType);
    const QString modify = QCoreApplication::translate(context, "Go to modify");
    if (address.isEmpty())
        return QCoreApplication::translate(context, "No Server Set up?") + QLatin1Char(' ') + modify;
    return QCoreApplication::translate(context, "Server: ") + address + QLatin1Char(' ') + modify;
}

void setFontScale(QWidget *widget, double scale)
{
    // Changes a copy of the current font, so family and weight stay as they are. Child widgets
    // that set no size of their own inherit the new one.
    QFont font = widget->font();
    font.setPixelSize(scaled(kFontSize, scale));
    widget->setFont(font);
}

} // namespace

// ---------------------------------------------------------------------------

CLoginTypeForm::CLoginTypeForm(QWidget *parent) : CBaseScaleWgt(parent)
{
    setObjectName(QStringLiteral("CLoginTypeForm"));
}

void CLoginTypeForm::rescale(double scale)
{
    m_scale = scale;
    setFontScale(this, scale);
}

// ---------------------------------------------------------------------------

const char *const CLoginOptionsForm::kPrivateCloudPicture = ":/resources/images/login/private_cloud.svg";
const char *const CLoginOptionsForm::kPublicCloudPicture = ":/resources/images/login/public_cloud.svg";

CLoginOptionsForm::CLoginOptionsForm(QWidget *parent) : CBaseScaleWgt(parent)
{
    setObjectName(QStringLiteral("CLoginOptionsForm"));
    m_pLblTitle = new QLabel(this);
    m_pLblTitle->setObjectName(QStringLiteral("m_pLblTitle"));
    m_pLblPicture = new QLabel(this);
    m_pLblPicture->setObjectName(QStringLiteral("m_pLblPicture"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pLblTitle);
    layout->addWidget(m_pLblPicture);
}

void CLoginOptionsForm::rescale(double scale)
{
    m_scale = scale;
    // Only the title follows the scale; the picture keeps the size it was loaded with.
    setFontScale(m_pLblTitle, scale);
}

void CLoginOptionsForm::setTitle(QString title)
{
    m_pLblTitle->setText(title);
    // The picture follows the model's progress, not the title passed in, so the model must already
    // be at the new page when the title is set.
    updateShowPic(models::CLoginManager::getInstance()->getLoginProgress());
}

void CLoginOptionsForm::updateShowPic(int progress)
{
    // Progress 1 shows the private cloud picture and 5 the public one. Any other value leaves the
    // last picture and its stored path in place.
    if (progress == 1)
        m_qstrPicture = QString::fromLatin1(kPrivateCloudPicture);
    else if (progress == 5)
        m_qstrPicture = QString::fromLatin1(kPublicCloudPicture);
    else
        return;
    m_pLblPicture->setPixmap(QPixmap(m_qstrPicture));
}

QString CLoginOptionsForm::title() const
{
    return m_pLblTitle->text();
}

// ---------------------------------------------------------------------------

CLoginInfoForm::CLoginInfoForm(QWidget *parent) : CBaseScaleWgt(parent)
{
    setObjectName(QStringLiteral("CLoginInfoForm"));
    m_pLblServer = new QLabel(this);
    m_pLblServer->setObjectName(QStringLiteral("m_pLblServer"));
    // The server address comes from the configuration; plain text keeps QLabel from reading markup
    // in it.
    m_pLblServer->setTextFormat(Qt::PlainText);

    // Created without a parent: the stacked widget takes ownership when the form is added to it
    // below.
    auto *passwordForm = new QWidget;
    m_pEditAccount = new QLineEdit(passwordForm);
    m_pEditAccount->setObjectName(QStringLiteral("m_pEditAccount"));
    m_pEditPassword = new QLineEdit(passwordForm);
    m_pEditPassword->setObjectName(QStringLiteral("m_pEditPassword"));
    m_pEditPassword->setEchoMode(QLineEdit::Password);
    auto *passwordLayout = new QVBoxLayout(passwordForm);
    passwordLayout->addWidget(m_pEditAccount);
    passwordLayout->addWidget(m_pEditPassword);

    auto *codeForm = new QWidget;
    m_pEditPhone = new QLineEdit(codeForm);
    m_pEditPhone->setObjectName(QStringLiteral("m_pEditPhone"));
    m_pEditVerification = new QLineEdit(codeForm);
    m_pEditVerification->setObjectName(QStringLiteral("m_pEditVerification"));
    m_pBtGetVerification = new QPushButton(tr("Get Code"), codeForm);
    m_pBtGetVerification->setObjectName(QStringLiteral("pBt_GetVerification"));
    m_pBtGetVerification->setMinimumWidth(110);
    auto *codeRow = new QHBoxLayout;
    // No gap between field and button, so that their borders meet and look like one box.
    codeRow->setSpacing(0);
    codeRow->addWidget(m_pEditVerification, 1);
    codeRow->addWidget(m_pBtGetVerification);
    auto *codeLayout = new QVBoxLayout(codeForm);
    codeLayout->addWidget(m_pEditPhone);
    codeLayout->addLayout(codeRow);

    m_pStackedForms = new QStackedWidget(this);
    m_pStackedForms->setObjectName(QStringLiteral("m_pStackedForms"));
    // The order of adding fixes the indexes: 0 is the password form, 1 the code form.
    // switchLoginForm() and updateLoginButton() rely on these numbers.
    m_pStackedForms->addWidget(passwordForm);
    m_pStackedForms->addWidget(codeForm);

    m_pBtnLogin = new QPushButton(tr("Sign in"), this);
    m_pBtnLogin->setObjectName(QStringLiteral("m_pBtnLogin"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pLblServer);
    layout->addWidget(m_pStackedForms);
    layout->addWidget(m_pBtnLogin);

    // textChanged also fires for setText(), so values filled in by refreshData() update the login
    // button just as typing does.
    for (QLineEdit *edit : {m_pEditAccount, m_pEditPassword, m_pEditPhone, m_pEditVerification})
        connect(edit, &QLineEdit::textChanged, this, &CLoginInfoForm::updateLoginButton);
    // The filter reads both widgets whichever of them got the event, so it is installed only once
    // both exist.
    m_pEditVerification->installEventFilter(this);
    m_pBtGetVerification->installEventFilter(this);
    // The empty fields have sent no change signal yet, so the first style and the disabled login
    // button have to be set by hand.
    applyVerificationStyle();
    updateLoginButton();
}

QString CLoginInfoForm::verificationEditStyle(bool focused, int fontSize, int radius, int leftPadding)
{
    // Each arg() fills all places of the lowest remaining number, so the order must stay font
    // size, radius, padding. With 14, 4 and 10, one call puts the 4 into both %2 corners.
    return (focused ? s_verificationEditFocused : s_verificationEditNormal)
        .arg(fontSize)
        .arg(radius)
        .arg(leftPadding);
}

QString CLoginInfoForm::getVerificationButtonStyle(bool focused, int fontSize, int radius)
{
    return (focused ? s_getVerificationFocused : s_getVerificationNormal).arg(fontSize).arg(radius);
}

void CLoginInfoForm::applyVerificationStyle()
{
    m_pEditVerification->setStyleSheet(verificationEditStyle(
        m_bVerificationFocused, scaled(kFontSize, m_scale), scaled(kRadius, m_scale),
        scaled(kLeftPadding, m_scale)));
    m_pBtGetVerification->setStyleSheet(getVerificationButtonStyle(
        m_bVerificationFocused, scaled(kFontSize, m_scale), scaled(kRadius, m_scale)));
}

bool CLoginInfoForm::eventFilter(QObject *watched, QEvent *event)
{
    // The field and the button draw as one box: both take the focus colour.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // Asks both widgets for their focus instead of trusting the event type: when focus moves
        // from the field to the button, the FocusOut alone would suggest that the box had lost it.
        const bool focused = m_pEditVerification->hasFocus() || m_pBtGetVerification->hasFocus();
        // Style sheets are set again only when the shared state really changes, which spares a
        // restyle on each focus event.
        if (focused != m_bVerificationFocused) {
            m_bVerificationFocused = focused;
            applyVerificationStyle();
        }
    }
    // The event is only observed; passing it on to the base class leaves normal focus handling
    // intact.
    return CBaseScaleWgt::eventFilter(watched, event);
}

void CLoginInfoForm::rescale(double scale)
{
    // The scale must be stored first, because applyVerificationStyle() reads it. That call is
    // needed besides the font change, since the two style sheets carry a font size, radius and
    // padding of their own.
    m_scale = scale;
    setFontScale(this, scale);
    applyVerificationStyle();
}

QString CLoginInfoForm::getPasswordText() const
{
    return m_pEditPassword->text();
}

void CLoginInfoForm::refreshData()
{
    // Overwrites whatever has been typed in the account field, and refreshPassword() does the same
    // for the password.
    m_pEditAccount->setText(CUserConfigUtils::getInstance()->getUser(serviceType()));
    refreshPassword();
}

void CLoginInfoForm::refreshPassword()
{
    models::CLoginManager *login = models::CLoginManager::getInstance();
    // The stored password is chosen by the model's progress: 2 asks for entry 1, any other
    // progress for entry 2. Called before the model has moved, this fills in the password of the
    // earlier page.
    m_pEditPassword->setText(login->getPasswd(login->getLoginProgress() == 2 ? 1 : 2));
}

void CLoginInfoForm::refreshServerInfo()
{
    m_pLblServer->setText(serverLine("kx_app::views::CLoginInfoForm", serviceType()));
}

void CLoginInfoForm::setPrivateCloudMode(bool privateCloud)
{
    m_bPrivateCloud = privateCloud;
    refreshServerInfo();
}

void CLoginInfoForm::switchLoginForm()
{
    // Flips between index 0 and 1. The button is worked out again by hand, because changing the
    // form sends no textChanged signal.
    m_pStackedForms->setCurrentIndex(m_pStackedForms->currentIndex() == 0 ? 1 : 0);
    updateLoginButton();
}

int CLoginInfoForm::currentFormIndex() const
{
    return m_pStackedForms->currentIndex();
}

void CLoginInfoForm::updateLoginButton()
{
    // Only the form on show counts: a complete account and password do not enable the button while
    // the code form is visible. Spaces count as text, as nothing is trimmed.
    const bool filled = currentFormIndex() == 0
                            ? !m_pEditAccount->text().isEmpty() && !m_pEditPassword->text().isEmpty()
                            : !m_pEditPhone->text().isEmpty() && !m_pEditVerification->text().isEmpty();
    m_pBtnLogin->setEnabled(filled);
}

// ---------------------------------------------------------------------------

CLoginJoinConfForm::CLoginJoinConfForm(QWidget *parent) : CBaseScaleWgt(parent)
{
    setObjectName(QStringLiteral("CLoginJoinConfForm"));
    m_pLblServer = new QLabel(this);
    m_pLblServer->setObjectName(QStringLiteral("m_pLblServer"));
    m_pLblServer->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pLblServer);
}

void CLoginJoinConfForm::rescale(double scale)
{
    m_scale = scale;
    setFontScale(this, scale);
}

void CLoginJoinConfForm::refreshServerInfo()
{
    // Service type 1 is the private cloud and 2 the public one.
    m_pLblServer->setText(serverLine("kx_app::views::CLoginJoinConfForm", m_bPrivateCloud ? 1 : 2));
}

void CLoginJoinConfForm::setPrivateCloudMode(bool privateCloud)
{
    // The flag must be set before the refresh, which picks the address by it.
    m_bPrivateCloud = privateCloud;
    refreshServerInfo();
}

// ---------------------------------------------------------------------------

CLoginSSOForm::CLoginSSOForm(QWidget *parent) : CBaseScaleWgt(parent)
{
    setObjectName(QStringLiteral("CLoginSSOForm"));
    m_pEditDomain = new QLineEdit(this);
    m_pEditDomain->setObjectName(QStringLiteral("m_pEditDomain"));
    auto *back = new QPushButton(tr("Back"), this);
    back->setObjectName(QStringLiteral("m_pBtnBack"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pEditDomain);
    layout->addWidget(back);
    // The click is passed on as the page's own signal; the page does not change the progress
    // itself.
    connect(back, &QPushButton::clicked, this, &CLoginSSOForm::signalOnBtnBackClicked);
}

void CLoginSSOForm::rescale(double scale)
{
    m_scale = scale;
    setFontScale(this, scale);
}

void CLoginSSOForm::fillDomain()
{
    // The service type is read from the model at each call, so the domain matches the service
    // chosen at that moment. Text typed before is replaced.
    const int serviceType = models::CLoginManager::getInstance()->getServiceType();
    m_pEditDomain->setText(CUserConfigUtils::getInstance()->getSSO(serviceType));
}

QString CLoginSSOForm::domain() const
{
    return m_pEditDomain->text();
}

// ---------------------------------------------------------------------------

CLoginWechatBindForm::CLoginWechatBindForm(QWidget *parent) : CBaseScaleWgt(parent)
{
    setObjectName(QStringLiteral("CLoginWechatBindForm"));
}

void CLoginWechatBindForm::rescale(double scale)
{
    m_scale = scale;
    setFontScale(this, scale);
}

// ---------------------------------------------------------------------------

CLoginTwoFactorAuthenticationForm::CLoginTwoFactorAuthenticationForm(QWidget *parent)
    : CBaseScaleWgt(parent)
{
    setObjectName(QStringLiteral("CLoginTwoFactorAuthenticationForm"));
    m_pLblHint = new QLabel(this);
    m_pLblHint->setObjectName(QStringLiteral("m_pLblHint"));
    // The numbers are shown literally, even if they contain characters that look like markup.
    m_pLblHint->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pLblHint);
}

void CLoginTwoFactorAuthenticationForm::rescale(double scale)
{
    m_scale = scale;
    setFontScale(this, scale);
}

void CLoginTwoFactorAuthenticationForm::setMobileNumbers(QString numbers)
{
    m_qstrNumbers = numbers;
    // The text is inserted as received, so a comma separated list appears in the hint in full.
    m_pLblHint->setText(tr("Authentication Code will be sent to %1").arg(numbers));
}

QString CLoginTwoFactorAuthenticationForm::hintText() const
{
    return m_pLblHint->text();
}

// ---------------------------------------------------------------------------

CLoginTwoFactorGraphicAuthenticationForm::CLoginTwoFactorGraphicAuthenticationForm(QWidget *parent)
    : CBaseScaleWgt(parent)
{
    setObjectName(QStringLiteral("CLoginTwoFactorGraphicAuthenticationForm"));
    m_pLblCode = new QLabel(this);
    m_pLblCode->setObjectName(QStringLiteral("m_pLblCode"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pLblCode);
}

void CLoginTwoFactorGraphicAuthenticationForm::rescale(double scale)
{
    m_scale = scale;
    setFontScale(this, scale);
}

void CLoginTwoFactorGraphicAuthenticationForm::refreshVerifyCode()
{
    // The two signals bracket the fetch and the end signal is sent on every path, also without an
    // engine or after a failed call, so a listener can pair them. The old picture is cleared
    // before the request, so a failure leaves the label empty and hasCode() false.
    emit sigBeginGetGraphicCode();
    m_pLblCode->clear();
    if (models::CKXSdkManager::m_pInstance) {
        // The engine writes the picture as a zero-terminated Base64 text.
        const unsigned size = 3145728;
        // The buffer holds 3 MiB (3 x 1024 x 1024 bytes), so it lives on the heap rather than the
        // stack, and it starts zero-filled.
        std::vector<char> buffer(size, 0);
        if (models::CKXSdkManager::m_pInstance->getTwoFactorGraphicAuthCode("graphic", buffer.data(), size)) {
            // The byte array below is built up to the first NUL; forcing one into the last byte
            // keeps that search inside the buffer even if the engine filled it completely.
            buffer[size - 1] = 0;
            QPixmap picture;
            // If the decoded bytes are not a readable image, the pixmap stays null and hasCode()
            // reports false.
            picture.loadFromData(QByteArray::fromBase64(QByteArray(buffer.data())));
            m_pLblCode->setPixmap(picture);
        }
    }
    emit sigEndGetGraphicCode();
}

bool CLoginTwoFactorGraphicAuthenticationForm::hasCode() const
{
    // Looks at the picture itself, so no separate flag has to be kept in step with
    // refreshVerifyCode().
    return !m_pLblCode->pixmap(Qt::ReturnByValue).isNull();
}

} // namespace kx_app::views
