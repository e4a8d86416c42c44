/*
 * Collects the old password and a new one typed twice, checks them locally and then changes the
 * password through the engine. slotOnBtnSaveClicked drives this: a failure ends in a prompt
 * bubble, while success updates the login manager and emits sigPasswordChanged for the owner. The
 * account's strength flag decides whether rules are shown and validated and which engine call is
 * used. The rule text is cached in m_qstrPasswordTips, which initPasswordTips must fill after
 * construction, and the bubble is a separate window that has to follow the form's show, hide, move
 * and resize.
 */
#include "views/login/forms/loginchangepasswordform.h"

#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>

#include "app/linguist.h"
#include "custom_controls/clearline.h"
#include "custom_controls/waitingbutton.h"
#include "engine/kxsdkmanager.h"
#include "models/loginmanager.h"
#include "views/common/alertdlg.h"
#include "views/login/forms/loginpromptbubble.h"
#include "views/login/loginflow.h"

namespace kx_app::views {

using models::CKXSdkManager;

using custom_controls::CClearLine;
using models::CLoginManager;
namespace enums = models::enums;

namespace {
const char *const kStyle = ":/resources/qss/login/login-change-password-form.qss";
const int kPromptMs = 8000;

// Builds a masked edit with a fixed height of 32, so the three password fields look and behave
// alike.
CClearLine *passwordField(QWidget *parent, const char *name)
{
    auto *edit = new CClearLine(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumHeight(32);
    edit->setMaximumHeight(32);
    edit->setEchoMode(QLineEdit::Password);
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edit->setPasswordMode();
    return edit;
}
} // namespace

CLoginChangePassWordForm::CLoginChangePassWordForm(CLoginManager *login, const models::CKXSdkManagerRef &engine,
                                                   QWidget *parent)
    : CBaseScaleWgt(parent), m_pLogin(login), m_engine(engine)
{
    setObjectName(QStringLiteral("CLoginChangePassWordForm"));
    resize(374, 502);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *verticalWidget = new QWidget(this);
    verticalWidget->setObjectName(QStringLiteral("verticalWidget"));
    verticalWidget->setMinimumWidth(280);
    outer->addWidget(verticalWidget);
    auto *layout = new QVBoxLayout(verticalWidget);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    // The wrapper holds the field (32) and the gap below it (16), which makes 48. Hiding the
    // wrapper in resetInput therefore removes both and leaves no empty strip above the new
    // password.
    widget_oldPasswd = new QWidget(verticalWidget);
    widget_oldPasswd->setObjectName(QStringLiteral("widget_oldPasswd"));
    widget_oldPasswd->setMinimumHeight(48);
    widget_oldPasswd->setMaximumHeight(48);
    auto *oldLayout = new QVBoxLayout(widget_oldPasswd);
    oldLayout->setContentsMargins(0, 0, 0, 0);
    oldLayout->setSpacing(0);
    m_pEditOldPasswd = passwordField(widget_oldPasswd, "m_pEditOldPasswd");
    oldLayout->addWidget(m_pEditOldPasswd);
    oldLayout->addStretch();
    layout->addWidget(widget_oldPasswd);
    m_pEditNewPasswd = passwordField(verticalWidget, "m_pEditNewPasswd");
    layout->addWidget(m_pEditNewPasswd);
    layout->addSpacerItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_pEditConfirmPasswd = passwordField(verticalWidget, "m_pEditConfirmPasswd");
    layout->addWidget(m_pEditConfirmPasswd);
    layout->addSpacerItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Fixed));
    label_PasswordTips = new QLabel(verticalWidget);
    label_PasswordTips->setObjectName(QStringLiteral("label_PasswordTips"));
    label_PasswordTips->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_PasswordTips->setWordWrap(true);
    // The rules are shown literally, with no rich-text interpretation.
    label_PasswordTips->setTextFormat(Qt::PlainText);
    layout->addWidget(label_PasswordTips);
    layout->addSpacerItem(new QSpacerItem(20, 24, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_pBtnSave = new custom_controls::CWaitingButton(verticalWidget);
    m_pBtnSave->setObjectName(QStringLiteral("m_pBtnSave"));
    m_pBtnSave->setMinimumHeight(40);
    m_pBtnSave->setMaximumHeight(40);
    m_pBtnSave->setCursor(Qt::PointingHandCursor);
    // Return in a field already reaches the save slot through returnPressed. As an auto-default
    // button in a dialog, this one could be clicked by the same key press and run the slot again.
    m_pBtnSave->setAutoDefault(false);
    layout->addWidget(m_pBtnSave);
    layout->addStretch();

    retranslateUi();
    // textChanged has not fired yet, so the initial disabled state must be set by hand.
    updateSaveButton();
    connect(m_pBtnSave, &QPushButton::clicked, this, &CLoginChangePassWordForm::slotOnBtnSaveClicked);
    for (CClearLine *edit : {m_pEditOldPasswd, m_pEditNewPasswd, m_pEditConfirmPasswd}) {
        connect(edit, &QLineEdit::returnPressed, this, &CLoginChangePassWordForm::slotOnBtnSaveClicked);
        connect(edit, &QLineEdit::textChanged, this, &CLoginChangePassWordForm::slot_textChanged);
    }
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CLoginChangePassWordForm::slotOnLanguageChanged);
}

// Releases the bubble while the form is still a complete object, detaching it first just as
// showPromptMessage does before replacing one.
CLoginChangePassWordForm::~CLoginChangePassWordForm()
{
    if (m_pPromptWidget) {
        m_pPromptWidget->setAttachedWidget(nullptr);
        delete m_pPromptWidget;
    }
}

void CLoginChangePassWordForm::retranslateUi()
{
    m_pEditOldPasswd->setPlaceholderText(tr("Enter the old password"));
    m_pEditNewPasswd->setPlaceholderText(tr("Enter a new password"));
    m_pEditConfirmPasswd->setPlaceholderText(tr("Enter again"));
    m_pBtnSave->setText(tr("Save"));
}

// Read from the user info on each call, so the answer follows the model and is not fixed at
// construction.
bool CLoginChangePassWordForm::strengthCheckEnabled() const
{
    return m_pLogin->getUserInfo().passwordStrengthCheckEnabled;
}

// Prepares the form for a caller that already knows the old password. The hidden field still
// counts in updateSaveButton and is still compared on save, so oldPassword must not be empty.
// Nothing in this class shows the row again.
void CLoginChangePassWordForm::resetInput(const QString &oldPassword)
{
    m_pEditOldPasswd->setText(oldPassword);
    widget_oldPasswd->hide();
    m_pEditNewPasswd->clear();
    m_pEditConfirmPasswd->clear();
}

void CLoginChangePassWordForm::updatePasswordTips()
{
    // With the check off or no engine there are no rules to show. The cached text is cleared along
    // with the label, because other methods test it to see whether tips are in use and the
    // rejection prompt quotes it.
    if (!strengthCheckEnabled() || !m_engine) {
        m_qstrPasswordTips.clear();
        label_PasswordTips->clear();
        return;
    }
    m_qstrPasswordTips = loginflow::passwordRules(m_engine->getPasswordPolicy());
    label_PasswordTips->setText(m_qstrPasswordTips);
    label_PasswordTips->adjustSize();
}

// The owner calls this after building the form, since the constructor does not. The label is
// hidden when the strength check is off, so it takes no space in the layout.
void CLoginChangePassWordForm::initPasswordTips()
{
    const bool on = strengthCheckEnabled();
    label_PasswordTips->setVisible(on);
    if (on)
        updatePasswordTips();
}

void CLoginChangePassWordForm::setScale(double scale)
{
    m_scale = scale;
    setScaledStyle(QString::fromLatin1(kStyle));
    for (CClearLine *edit : {m_pEditOldPasswd, m_pEditNewPasswd, m_pEditConfirmPasswd})
        edit->setScale(scale, true);
    // Non-empty text means that tips are in use; setting them again lets adjustSize measure the
    // label under the new style.
    if (!m_qstrPasswordTips.isEmpty())
        updatePasswordTips();
}

// The dialog calls this when it moves and resizeEvent when the form changes size. Without a
// visible bubble it does nothing.
void CLoginChangePassWordForm::updatePromptPosition()
{
    if (m_pPromptWidget && m_pPromptWidget->isVisible())
        m_pPromptWidget->updatePosition();
}

void CLoginChangePassWordForm::onScreenChanged()
{
    qInfo() << "CLoginChangePassWordForm::onScreenChanged";
}

QString CLoginChangePassWordForm::promptText() const
{
    return m_pPromptWidget ? m_pPromptWidget->text() : QString();
}

// As a window of its own the bubble does not follow the form's visibility, so showEvent and
// hideEvent pass the change on to it.
void CLoginChangePassWordForm::showEvent(QShowEvent *event)
{
    qInfo() << "CLoginChangePassWordForm::showEvent";
    CBaseScaleWgt::showEvent(event);
    if (m_pPromptWidget)
        m_pPromptWidget->showIfActive();
}

void CLoginChangePassWordForm::hideEvent(QHideEvent *event)
{
    qInfo() << "CLoginChangePassWordForm::hideEvent";
    if (m_pPromptWidget)
        m_pPromptWidget->hideIfActive();
    CBaseScaleWgt::hideEvent(event);
}

void CLoginChangePassWordForm::resizeEvent(QResizeEvent *event)
{
    qInfo() << "CLoginChangePassWordForm::resizeEvent";
    CBaseScaleWgt::resizeEvent(event);
    updatePromptPosition();
}

// The button needs text in all three fields, including the old password when its row is hidden.
void CLoginChangePassWordForm::updateSaveButton()
{
    m_pBtnSave->setEnabled(!m_pEditOldPasswd->text().isEmpty() && !m_pEditNewPasswd->text().isEmpty()
                           && !m_pEditConfirmPasswd->text().isEmpty());
}

void CLoginChangePassWordForm::slot_textChanged(QString str)
{
    Q_UNUSED(str);
    updateSaveButton();
}

// Replaces an earlier bubble instead of reusing it, so one message is held at a time and the
// newest wins.
void CLoginChangePassWordForm::showPromptMessage(const QString &text)
{
    if (m_pPromptWidget) {
        m_pPromptWidget->setAttachedWidget(nullptr);
        delete m_pPromptWidget;
    }
    m_pPromptWidget = new CLoginPromptBubble(this);
    // These flags make the bubble a top-level window. Changing window flags hides a widget, so
    // this must come before showPrompt.
    m_pPromptWidget->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    m_pPromptWidget->setAttachedWidget(this);
    // Both sizes are cut to whole pixels: at scale 1.25 the wrap width is 400 and the font size
    // 12, from 12.5.
    m_pPromptWidget->setWrapWidth(int(320 * m_scale));
    m_pPromptWidget->setFontPixelSize(int(10 * m_scale));
    m_pPromptWidget->setVerticalPosition(30);
    m_pPromptWidget->showPrompt(text, kPromptMs);
}

// Runs the local checks in a fixed order and stops at the first failure, before the engine is
// touched. With old "a", new "a" and confirmation "b", the prompt says that old and new are the
// same, not that the confirmation differs.
void CLoginChangePassWordForm::slotOnBtnSaveClicked()
{
    const QString oldPassword = m_pEditOldPasswd->text().trimmed();
    const QString newPassword = m_pEditNewPasswd->text().trimmed();
    const QString confirm = m_pEditConfirmPasswd->text().trimmed();
    CLoginManager *login = m_pLogin;
    if (login->getPasswd() != oldPassword) {
        showPromptMessage(tr("Original password is wrong!"));
        return;
    }
    if (newPassword == oldPassword) {
        showPromptMessage(tr("The new and old password is the same."));
        return;
    }
    if (newPassword != confirm) {
        showPromptMessage(tr("Your new password and confirmation password do not match."));
        return;
    }
    CKXSdkManager *sdk = m_engine;
    // A missing engine gives the same message as a failed change.
    if (!sdk) {
        showPromptMessage(tr("Change new password failed."));
        return;
    }
    // The byte arrays are named locals because constData points into them and must stay valid
    // during the engine calls.
    const QByteArray oldUtf8 = oldPassword.toUtf8();
    const QByteArray newUtf8 = newPassword.toUtf8();
    const bool strength = strengthCheckEnabled();
    bool ok;
    if (strength) {
        // Zero means accepted. Any other result ends here, before the waiting state starts, and
        // the prompt quotes the cached rules.
        if (sdk->validatePassword(newUtf8.constData()) != 0) {
            showPromptMessage(tr("Invalid, ") + m_qstrPasswordTips);
            return;
        }
        m_pBtnSave->startWaiting();
        ok = sdk->changePasswordAES(oldUtf8.constData(), newUtf8.constData());
        // Waiting ends before the result is examined, so the failure return below does not leave
        // the button busy.
        m_pBtnSave->stopWaiting();
    } else {
        m_pBtnSave->startWaiting();
        ok = sdk->changePassword(oldUtf8.constData(), newUtf8.constData());
        m_pBtnSave->stopWaiting();
    }
    if (!ok) {
        showPromptMessage(tr("Change new password failed."));
        return;
    }
    // The model is updated after the engine has accepted the change, so a failure leaves the old
    // password in place there.
    login->setCurrentPasswd(newPassword);
    qInfo() << (strength ? "changePasswordAES successfully." : "changePassword successfully.");
    // Storing the password under the service type and confirming it to the user happen just for a
    // logged-in session; in other states the signal alone reports success.
    if (login->getLoginStatus() == enums::LoggedIn) {
        login->setPasswd(login->getServiceType(), newPassword);
        AlertDlg::showAlert(this, tr("Prompt"), tr("Password changed successfully."));
    }
    // Emitted last, when the model already holds the new password, because a receiver may close
    // the window that contains this form, as the dialog does.
    emit sigPasswordChanged();
}

void CLoginChangePassWordForm::slotOnLanguageChanged()
{
    retranslateUi();
    // The tips are cached text rather than a caption set by retranslateUi, so they are built again
    // when in use.
    if (!m_qstrPasswordTips.isEmpty())
        updatePasswordTips();
}

} // namespace kx_app::views
