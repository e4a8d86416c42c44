/*
 * Builds the sign-in page in code and turns user input into calls on the sign-in model. A two-page
 * stack holds account with password at index 0 and mobile number with code at index 1, and that
 * index decides which fields enable Log In and which model call is made. Input flows from the
 * edits through slots to the model, and the model's status signal comes back to start or stop the
 * waiting display. Stored data enters through the refresh methods, which the owner calls once the
 * model's login step is set. The resend timer, with its counter, and the four cached style sheets
 * are state shared by several methods.
 */
#include "views/login/forms/logininfoform.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "app/linguist.h"
#include "custom_controls/clearline.h"
#include "custom_controls/clickedlabel.h"
#include "custom_controls/waitingbutton.h"
#include "engine/kxsdkmanager.h"
#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "models/loginmanager.h"
#include "views/common/alertdlg.h"
#include "views/login/loginpalette.h"
#include "views/common/modualdlgsmanager.h"
#include "views/login/loginflow.h"
#include "views/web/webmodule.h"

namespace kx_app::views {

using models::CKXSdkManager;

using custom_controls::CClearLine;
using custom_controls::CClickedLabel;
using custom_controls::CWaitingButton;
using helpers::CAppConfigUtils;
using helpers::CUserConfigUtils;
using models::CLoginManager;
namespace enums = models::enums;

namespace {

const char *const kStyle = ":/resources/qss/login/login-info-form.qss";

// The joined code field: the edit draws the left, top and bottom of the frame,
// the button the right, top and bottom; %1 font size, %2 radius, %3 padding,
// then the colours.
const char *const kEditSheet =
    "#m_pEditVerification{color:%5;font-size:%1;border-left:1px solid %4;"
    "border-top:1px solid %4;border-bottom:1px solid %4;border-right:0px;"
    "border-top-left-radius:%2;border-bottom-left-radius:%2;border-top-right-radius:0px;"
    "border-bottom-right-radius:0px;padding-left:%3;}";
// The placeholders differ from the edit's sheet: the padding is fixed here, so %3 is already the
// frame colour, %4 the text colour and %5 the text colour while disabled. The arguments in
// verificationButtonStyle must keep this order.
const char *const kButtonSheet =
    "#pBt_GetVerification{color:%4;font-size:%1;text-align:right;padding-right:10px;"
    "border-right:1px solid %3;border-top:1px solid %3;border-bottom:1px solid %3;"
    "border-left:0px;border-top-right-radius:%2;border-bottom-right-radius:%2;"
    "border-top-left-radius:0px;border-bottom-left-radius:0px;}"
    "#pBt_GetVerification:!enabled{color:%5;}";

// Gives a whole pixel length for a style sheet. The cast cuts the fraction off instead of
// rounding, so 14 at scale 1.25 is 17.5 and becomes "17px".
QString px(double value)
{
    return QString::number(int(value)) + QStringLiteral("px");
}

// The object name is what the "#name" selectors of a style sheet match, so renaming a field here
// without changing the sheets loses its look. Equal minimum and maximum heights fix the row at 32
// while the width stays free.
CClearLine *lineEdit(QWidget *parent, const char *name)
{
    auto *edit = new CClearLine(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumHeight(32);
    edit->setMaximumHeight(32);
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return edit;
}

CClickedLabel *wayLabel(QWidget *parent, const char *name)
{
    auto *label = new CClickedLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(40, 40);
    label->setCursor(Qt::PointingHandCursor);
    label->setScaledContents(false);
    return label;
}

// Adds a gap that keeps its height when the window grows; the layout takes ownership of the
// spacer. The expanding spacers in the constructor absorb the spare height instead.
void addFixedGap(QBoxLayout *layout, int height)
{
    layout->addSpacerItem(new QSpacerItem(20, height, QSizePolicy::Minimum, QSizePolicy::Fixed));
}

} // namespace

// The engine is kept as a reference, not a copy, so the object passed in must outlive the form.
// Widgets are created first, then texts and visibility are set, and signals are connected last, so
// the initial setup does not run the slots.
CLoginInfoForm::CLoginInfoForm(CLoginManager *login, const models::CKXSdkManagerRef &engine, QWidget *parent)
    : CBaseScaleWgt(parent), m_pLogin(login), m_engine(engine)
{
    setObjectName(QStringLiteral("CLoginInfoForm"));
    resize(374, 502);
    auto *horizontalLayout_2 = new QHBoxLayout(this);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    auto *verticalWidget = new QWidget(this);
    verticalWidget->setObjectName(QStringLiteral("verticalWidget"));
    verticalWidget->setMinimumWidth(280);
    horizontalLayout_2->addWidget(verticalWidget);
    auto *verticalLayout_2 = new QVBoxLayout(verticalWidget);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    // This spacer and the one below the Log In button both expand, so spare height is shared above
    // and below the input block while the sign-in icons stay near the bottom.
    verticalLayout_2->addSpacerItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    stackedWidget_login = new QStackedWidget(verticalWidget);
    stackedWidget_login->setObjectName(QStringLiteral("stackedWidget_login"));
    // Each page needs exactly 96: a row of 32, a gap of 16, a second row of 32 and a closing gap
    // of 16. Changing a row height or a gap means changing this sum too.
    stackedWidget_login->setMinimumHeight(96);
    stackedWidget_login->setMaximumHeight(96);
    stackedWidget_login->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    verticalLayout_2->addWidget(stackedWidget_login);

    // Created without a parent because addWidget on the stack takes it over. The order of the two
    // addWidget calls fixes the page numbers, account 0 and phone 1, which the rest of the class
    // compares against.
    auto *Accountpage = new QWidget;
    Accountpage->setObjectName(QStringLiteral("Accountpage"));
    auto *verticalLayout = new QVBoxLayout(Accountpage);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->setSpacing(0);
    m_pEditAccount = lineEdit(Accountpage, "m_pEditAccount");
    verticalLayout->addWidget(m_pEditAccount);
    addFixedGap(verticalLayout, 16);
    auto *widget_Password = new QWidget(Accountpage);
    widget_Password->setObjectName(QStringLiteral("widget_Password"));
    widget_Password->setMinimumHeight(32);
    widget_Password->setMaximumHeight(32);
    auto *horizontalLayout_11 = new QHBoxLayout(widget_Password);
    horizontalLayout_11->setContentsMargins(0, 0, 0, 0);
    m_pEditPasswd = lineEdit(widget_Password, "m_pEditPasswd");
    m_pEditPasswd->setEchoMode(QLineEdit::Password);
    m_pEditPasswd->setPasswordMode();
    horizontalLayout_11->addWidget(m_pEditPasswd);
    verticalLayout->addWidget(widget_Password);
    addFixedGap(verticalLayout, 16);
    stackedWidget_login->addWidget(Accountpage);

    auto *Phonepage = new QWidget;
    Phonepage->setObjectName(QStringLiteral("Phonepage"));
    auto *verticalLayout_3 = new QVBoxLayout(Phonepage);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    verticalLayout_3->setSpacing(0);
    m_pEditCellphone = lineEdit(Phonepage, "m_pEditCellphone");
    verticalLayout_3->addWidget(m_pEditCellphone);
    addFixedGap(verticalLayout_3, 16);
    auto *widget_Verification = new QWidget(Phonepage);
    widget_Verification->setObjectName(QStringLiteral("widget_Verification"));
    widget_Verification->setMinimumHeight(32);
    widget_Verification->setMaximumHeight(32);
    auto *horizontalLayout_10 = new QHBoxLayout(widget_Verification);
    horizontalLayout_10->setContentsMargins(0, 0, 0, 0);
    // No spacing between edit and button: each draws part of one frame, and a gap would split it.
    // Both are 32 high for the same reason.
    horizontalLayout_10->setSpacing(0);
    m_pEditVerification = lineEdit(widget_Verification, "m_pEditVerification");
    m_pEditVerification->setEchoMode(QLineEdit::Normal);
    horizontalLayout_10->addWidget(m_pEditVerification);
    pBt_GetVerification = new QPushButton(widget_Verification);
    pBt_GetVerification->setObjectName(QStringLiteral("pBt_GetVerification"));
    pBt_GetVerification->setFixedSize(120, 32);
    pBt_GetVerification->setCursor(Qt::PointingHandCursor);
    horizontalLayout_10->addWidget(pBt_GetVerification);
    verticalLayout_3->addWidget(widget_Verification);
    addFixedGap(verticalLayout_3, 16);
    stackedWidget_login->addWidget(Phonepage);
    stackedWidget_login->setCurrentIndex(0);

    widget_serverset = new QWidget(verticalWidget);
    widget_serverset->setObjectName(QStringLiteral("widget_serverset"));
    widget_serverset->setMinimumHeight(25);
    widget_serverset->setMaximumHeight(25);
    auto *horizontalLayout_6 = new QHBoxLayout(widget_serverset);
    horizontalLayout_6->setSpacing(6);
    horizontalLayout_6->setContentsMargins(0, 0, 0, 0);
    label_ServerValue = new QLabel(widget_serverset);
    label_ServerValue->setObjectName(QStringLiteral("label_ServerValue"));
    // The label later shows a configured server address. Plain text keeps Qt from interpreting any
    // markup in that value.
    label_ServerValue->setTextFormat(Qt::PlainText);
    label_ServerValue->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout_6->addWidget(label_ServerValue);
    label_ServerSet = new CClickedLabel(widget_serverset);
    label_ServerSet->setObjectName(QStringLiteral("label_ServerSet"));
    label_ServerSet->setCursor(Qt::PointingHandCursor);
    label_ServerSet->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout_6->addWidget(label_ServerSet);
    horizontalLayout_6->addStretch();
    verticalLayout_2->addWidget(widget_serverset);
    addFixedGap(verticalLayout_2, 24);

    m_pBtnLogin = new CWaitingButton(verticalWidget);
    m_pBtnLogin->setObjectName(QStringLiteral("m_pBtnLogin"));
    m_pBtnLogin->setMinimumHeight(40);
    m_pBtnLogin->setMaximumHeight(40);
    m_pBtnLogin->setCursor(Qt::PointingHandCursor);
    verticalLayout_2->addWidget(m_pBtnLogin);
    verticalLayout_2->addSpacerItem(new QSpacerItem(20, 30, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *widgetoptions = new QWidget(verticalWidget);
    widgetoptions->setObjectName(QStringLiteral("widgetoptions"));
    auto *horizontalLayout = new QHBoxLayout(widgetoptions);
    horizontalLayout->setSpacing(12);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout_2->addWidget(widgetoptions);

    auto *horizontalLayout_7 = new QHBoxLayout;
    horizontalLayout_7->addStretch();
    m_pWidgetwechat = new QWidget(verticalWidget);
    m_pWidgetwechat->setObjectName(QStringLiteral("m_pWidgetwechat"));
    // The width covers the 40 pixel icon and the 32 pixel gap beside it. Keeping the gap inside
    // this widget means that hiding the widget removes both, and the remaining icons stay centred
    // between the stretches.
    m_pWidgetwechat->setFixedSize(82, 50);
    auto *horizontalLayout_12 = new QHBoxLayout(m_pWidgetwechat);
    horizontalLayout_12->setContentsMargins(0, 0, 0, 0);
    m_pLblwechat = wayLabel(m_pWidgetwechat, "m_pLblwechat");
    horizontalLayout_12->addWidget(m_pLblwechat);
    horizontalLayout_12->addSpacerItem(new QSpacerItem(32, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    horizontalLayout_7->addWidget(m_pWidgetwechat);
    m_pLblOtherlogin = wayLabel(verticalWidget, "m_pLblOtherlogin");
    horizontalLayout_7->addWidget(m_pLblOtherlogin);
    m_pWgtLinkdood = new QWidget(verticalWidget);
    m_pWgtLinkdood->setObjectName(QStringLiteral("m_pWgtLinkdood"));
    m_pWgtLinkdood->setFixedSize(82, 50);
    auto *horizontalLayout_13 = new QHBoxLayout(m_pWgtLinkdood);
    horizontalLayout_13->setSpacing(0);
    horizontalLayout_13->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_13->addSpacerItem(new QSpacerItem(32, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pLblLinkdoodLogin = wayLabel(m_pWgtLinkdood, "m_pLblLinkdoodLogin");
    horizontalLayout_13->addWidget(m_pLblLinkdoodLogin);
    horizontalLayout_7->addWidget(m_pWgtLinkdood);
    horizontalLayout_7->addStretch();
    verticalLayout_2->addLayout(horizontalLayout_7);
    addFixedGap(verticalLayout_2, 20);

    retranslateUi();

    const CAppConfigUtils *app = CAppConfigUtils::getInstance();
    // Starting visibility comes from the program's configuration. For the SSO label,
    // setServerSettingVisible later decides again, with one more condition.
    m_pWidgetwechat->setVisible(app->getEnableWeChat4Login());
    m_pWgtLinkdood->setVisible(app->getEnableLinkdood4Login());
    m_pLblOtherlogin->setVisible(app->getShowSSOLogin());

    // Both fields of the current page are still empty, so Log In starts disabled.
    updateLoginButtonState();
    connect(label_ServerSet, &CClickedLabel::clicked, this, &CLoginInfoForm::slotOnBtnServerSetClicked);
    connect(m_pLblOtherlogin, &CClickedLabel::clicked, this, &CLoginInfoForm::slotOnBtnOtherClicked);
    connect(m_pLblwechat, &CClickedLabel::clicked, this, &CLoginInfoForm::slotOnBtnWechatClicked);
    connect(m_pLblLinkdoodLogin, &CClickedLabel::clicked, this, &CLoginInfoForm::slotOnBtnLinkdoodClicked);
    connect(m_pBtnLogin, &QPushButton::clicked, this, &CLoginInfoForm::slotOnBtnLoginClicked);
    connect(pBt_GetVerification, &QPushButton::clicked, this,
            &CLoginInfoForm::slotOnBtnGetVerificationClicked);
    // All four fields share the same two slots. Return takes the same path as a click on Log In,
    // and the slots look at the current page themselves, so they need not know which field sent
    // the signal.
    for (CClearLine *edit : {m_pEditAccount, m_pEditPasswd, m_pEditCellphone, m_pEditVerification}) {
        connect(edit, &QLineEdit::returnPressed, this, &CLoginInfoForm::slotOnBtnLoginClicked);
        connect(edit, &QLineEdit::textChanged, this, &CLoginInfoForm::slot_textChanged);
    }
    connect(&m_resendTimer, &QTimer::timeout, this, &CLoginInfoForm::slotOnTimerOut);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CLoginInfoForm::slotOnLanguageChanged);
    connect(m_pLogin, &CLoginManager::loginStatusChanged, this,
            &CLoginInfoForm::slotOnLoginStatusChanged);
    // Whether Log In is enabled depends on the visible page, so a page change has to recompute it
    // even though no text changed.
    connect(stackedWidget_login, &QStackedWidget::currentChanged, this,
            [this](int) { updateLoginButtonState(); });
    // A stored password may be shown only after the user has emptied the
    // field: whatever is typed from then on is the user's own.
    connect(m_pEditPasswd, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The text has to pass through empty for this to apply. Typing over a full selection
        // changes the text in one step, so the button stays off in that case.
        if (text.isEmpty() && m_bStoredPassword) {
            m_bStoredPassword = false;
            m_pEditPasswd->visibleButton()->setEnabled(true);
        }
    });

    // The edit and the button look like one field, so both are watched and eventFilter restyles
    // them together.
    m_pEditVerification->installEventFilter(this);
    pBt_GetVerification->installEventFilter(this);
    // One tick a second, so m_countdown can be read as seconds.
    m_resendTimer.setInterval(1000);
    updateSendButtonText();
    // Fills the four cached sheets, which are empty until now; the focus and hover handling
    // applies them without building them again.
    updateVerificationStyles();
}

CLoginInfoForm::~CLoginInfoForm() = default;

// Sets the texts for the starting state, "Send" and no server, whatever the real state is. A
// caller that runs it later must follow it with refreshServerAddress and updateSendButtonText, as
// slotOnLanguageChanged does.
void CLoginInfoForm::retranslateUi()
{
    m_pEditAccount->setPlaceholderText(tr("Account/Mobile/Email"));
    m_pEditPasswd->setPlaceholderText(tr("Password"));
    m_pEditCellphone->setPlaceholderText(tr("Mobile Number"));
    m_pEditVerification->setPlaceholderText(tr("Verification Code"));
    pBt_GetVerification->setText(tr("Send"));
    label_ServerValue->setText(tr("No Server Set up?"));
    label_ServerSet->setText(tr("Go to set"));
    m_pBtnLogin->setText(tr("Log In"));
}

// Loads the saved account, password and number for the service that matches the model's current
// login step, so that step must be set before the call. In a step other than the two handled here,
// serviceType stays 0 and those three fields keep their content, while the code field is still
// cleared and the server line reread.
void CLoginInfoForm::refreshData()
{
    const int progress = m_pLogin->getLoginProgress();
    int serviceType = 0;
    if (progress == enums::EnterpriseLogin)
        serviceType = enums::Enterprise;
    else if (progress == enums::CloudLogin)
        serviceType = enums::Cloud;
    if (serviceType != 0) {
        CUserConfigUtils *config = CUserConfigUtils::getInstance();
        m_pEditAccount->setText(config->getUser(serviceType));
        setStoredPassword(m_pLogin->getPasswd(serviceType));
        m_pEditCellphone->setText(config->getPhoneNumber(serviceType));
    }
    m_pEditVerification->clear();
    refreshServerAddress();
}

// Reloads the password alone, leaving account, number and code as the user has them. In other
// login steps nothing changes.
void CLoginInfoForm::refreshPassword()
{
    const int progress = m_pLogin->getLoginProgress();
    if (progress == enums::EnterpriseLogin)
        setStoredPassword(m_pLogin->getPasswd(enums::Enterprise));
    else if (progress == enums::CloudLogin)
        setStoredPassword(m_pLogin->getPasswd(enums::Cloud));
}

// Single entry for passwords that come from the program, used by both refresh methods and by
// setPassword. A non-empty one locks the show-password button until the field has been emptied; an
// empty one leaves the button usable.
void CLoginInfoForm::setStoredPassword(const QString &password)
{
    // Back to the hidden form first, so a stored password never appears in the clear.
    m_pEditPasswd->visibleButton()->setChecked(false);
    m_pEditPasswd->setEchoMode(QLineEdit::Password);
    // setText emits textChanged at once, so the constructor's handler runs here while the flag
    // still has its old value. The two assignments after it set flag and button from the new
    // password, whatever the handler did.
    m_pEditPasswd->setText(password);
    m_bStoredPassword = !password.isEmpty();
    m_pEditPasswd->visibleButton()->setEnabled(!m_bStoredPassword);
}

// Picks the address by the model's service type, not by the login step that refreshData uses. The
// link text changes along with the address, so the two labels agree.
void CLoginInfoForm::refreshServerAddress()
{
    const QString address =
        CUserConfigUtils::getInstance()->getServerAddress(m_pLogin->getServiceType());
    if (address.isEmpty()) {
        label_ServerValue->setText(tr("No Server Set up?"));
        label_ServerSet->setText(tr("Go to set"));
    } else {
        label_ServerValue->setText(tr("Server: ") + address);
        label_ServerSet->setText(tr("Go to modify"));
    }
}

// Shows the server line for the private cloud and settles the SSO icon for both kinds of service:
// configuration must allow it and the specific toolbar must be off. This overrides the visibility
// set in the constructor.
void CLoginInfoForm::setServerSettingVisible(bool privateCloud)
{
    widget_serverset->setVisible(privateCloud);
    const CAppConfigUtils *app = CAppConfigUtils::getInstance();
    m_pLblOtherlogin->setVisible(app->getShowSSOLogin() && !app->getSpecificToolbar4Qel());
    m_pLblOtherlogin->setAlignment(privateCloud ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter);
}

// Switches between pages 0 and 1. The stack's currentChanged signal then updates the Log In
// button, so no extra call is needed here.
void CLoginInfoForm::switchLoginMode()
{
    stackedWidget_login->setCurrentIndex(stackedWidget_login->currentIndex() == 0 ? 1 : 0);
}

int CLoginInfoForm::getCurrentPageIndex() const
{
    return stackedWidget_login->currentIndex();
}

QString CLoginInfoForm::getPassword() const
{
    return m_pEditPasswd->text();
}

// Looks at the visible page alone: a filled account page does not enable Log In while the phone
// page is shown. Both fields of the page must have text.
void CLoginInfoForm::updateLoginButtonState()
{
    bool enabled;
    if (stackedWidget_login->currentIndex() == 0)
        enabled = !m_pEditAccount->text().isEmpty() && !m_pEditPasswd->text().isEmpty();
    else
        enabled = !m_pEditCellphone->text().isEmpty() && !m_pEditVerification->text().isEmpty();
    m_pBtnLogin->setEnabled(enabled);
}

// m_scale has to be stored first, since updateVerificationStyles builds its sheets from it. That
// call comes last and gives the code field and its button their own sheets at the new size.
void CLoginInfoForm::updateScale(double scale)
{
    m_scale = scale;
    setScaledStyle(QString::fromLatin1(kStyle));
    m_pEditAccount->setScale(scale, true);
    m_pEditPasswd->setScale(scale, true);
    m_pEditCellphone->setScale(scale, true);
    m_pEditVerification->setScale(scale, false);
    updateVerificationStyles();
}

void CLoginInfoForm::onScreenChanged()
{
    qInfo() << "CLoginInfoForm::onScreenChanged";
}

// Depends on nothing but its arguments and the palette. At scale 1.5 it gives a font of 21px, a
// radius of 3px and a left padding of 12px; at 0 or below it gives the sizes for scale 1. `active`
// changes the frame colour and leaves the text colour alone.
QString CLoginInfoForm::verificationEditStyle(double scale, bool active)
{
    if (scale <= 0)
        scale = 1.0;
    return QString::fromLatin1(kEditSheet)
        .arg(px(14 * scale), px(2 * scale), px(8 * scale),
             (active ? loginpalette::accent() : loginpalette::idleBorder()).name(),
             loginpalette::fieldText().name());
}

// Uses the same font and radius sizes and the same frame colour choice as the edit's sheet, so the
// two halves match. The text has the accent colour in both states and the disabled colour while
// the countdown runs.
QString CLoginInfoForm::verificationButtonStyle(double scale, bool active)
{
    if (scale <= 0)
        scale = 1.0;
    return QString::fromLatin1(kButtonSheet)
        .arg(px(14 * scale), px(2 * scale), (active ? loginpalette::accent() : loginpalette::idleBorder()).name(),
             loginpalette::accent().name(), loginpalette::disabledText().name());
}

// Rebuilds the cached sheets after a change of scale and applies the idle pair, whichever pair was
// in use before. The next focus or hover event picks the active pair again.
void CLoginInfoForm::updateVerificationStyles()
{
    m_normalEditSheet = verificationEditStyle(m_scale, false);
    m_activeEditSheet = verificationEditStyle(m_scale, true);
    m_normalButtonSheet = verificationButtonStyle(m_scale, false);
    m_activeButtonSheet = verificationButtonStyle(m_scale, true);
    setNormalVerificationStyle();
}

void CLoginInfoForm::setNormalVerificationStyle()
{
    m_pEditVerification->setStyleSheet(m_normalEditSheet);
    pBt_GetVerification->setStyleSheet(m_normalButtonSheet);
}

void CLoginInfoForm::setActiveVerificationStyle()
{
    m_pEditVerification->setStyleSheet(m_activeEditSheet);
    pBt_GetVerification->setStyleSheet(m_activeButtonSheet);
}

// Keeps the joined frame highlighted while the edit has focus or the pointer is over either half.
// For example, entering with the pointer highlights it, a click gives the edit focus, and moving
// the pointer away changes nothing until the focus goes too. Events are passed on to the base
// class, so the widgets still handle them.
bool CLoginInfoForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pEditVerification || watched == pBt_GetVerification) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Focus on the button alone does not highlight the frame; hovering over it does.
            if (watched == m_pEditVerification)
                setActiveVerificationStyle();
            break;
        case QEvent::Enter:
            setActiveVerificationStyle();
            break;
        // When focus moves from the button to the edit, Qt sends FocusOut before FocusIn, so the
        // frame still ends up highlighted.
        case QEvent::FocusOut:
            setNormalVerificationStyle();
            break;
        case QEvent::Leave:
            // Without this test, moving the pointer off would remove the highlight while the user
            // is still typing the code.
            if (!m_pEditVerification->hasFocus())
                setNormalVerificationStyle();
            break;
        default:
            break;
        }
    }
    return CBaseScaleWgt::eventFilter(watched, event);
}

void CLoginInfoForm::showEvent(QShowEvent *event)
{
    CBaseScaleWgt::showEvent(event);
    qInfo().noquote() << "account:" << m_pEditAccount->text();
}

// Changes nothing but the login step in the model; this form does not switch pages itself.
void CLoginInfoForm::slotOnBtnServerSetClicked(Qt::MouseButton mouseButton)
{
    if (mouseButton == Qt::LeftButton)
        m_pLogin->setLoginProgress(enums::AdvancedSettings);
}

// Moves the model to the SSO step that belongs to the current service type. With another service
// type the click has no effect.
void CLoginInfoForm::slotOnBtnOtherClicked(Qt::MouseButton mouseButton)
{
    if (mouseButton != Qt::LeftButton)
        return;
    CLoginManager *login = m_pLogin;
    if (login->getServiceType() == enums::Enterprise)
        login->setLoginProgress(enums::EnterpriseSsoLogin);
    else if (login->getServiceType() == enums::Cloud)
        login->setLoginProgress(enums::CloudSsoLogin);
}

void CLoginInfoForm::slotOnBtnWechatClicked(Qt::MouseButton mouseButton)
{
    if (mouseButton != Qt::LeftButton)
        return;
    const int serviceType = m_pLogin->getServiceType();
    // The bytes are kept in a local variable because the engine call below takes a bare pointer
    // into them.
    const QByteArray server = CUserConfigUtils::getInstance()->getServerAddress(serviceType).toUtf8();
    qInfo().noquote() << "server:" << server;
    // The engine reference may be empty, in which case the call is skipped. Its result is not used
    // here, and the dialog is created either way.
    if (m_engine)
        m_engine->isThirdPartySupported(server.constData(), "wechat");
    // The authorisation page hands its result to the sign-in model itself.
    std::unique_ptr<QDialog> dialog(webmodule::get().createWechatDialog(m_pLogin, m_engine, this));
    if (!dialog) {
        // Only without the web engine module, which the log names.
        AlertDlg::showAlert(window(), tr("Prompt"),
                            QCoreApplication::translate("kx_app::views::CWebBrowserLoadFailedForm",
                                                        "Failed to load, please check your network."));
        return;
    }
    // Runs modally and returns once the dialog is closed; the unique_ptr then deletes it. The
    // return value can be ignored because the result reaches the model by another way.
    dialog->exec();
}

void CLoginInfoForm::slotOnBtnLinkdoodClicked(Qt::MouseButton mouseButton)
{
    Q_UNUSED(mouseButton);
}

// Serves the button and the Return key. The account page needs a server address and passes account
// and password exactly as typed, while the phone page trims number and code. The waiting display
// is not started here: it follows the model's status signal.
void CLoginInfoForm::slotOnBtnLoginClicked()
{
    CLoginManager *login = m_pLogin;
    if (stackedWidget_login->currentIndex() == 0) {
        const QString server = CUserConfigUtils::getInstance()->getServerAddress(login->getServiceType());
        qInfo().noquote() << "server:" << server;
        if (server.isEmpty()) {
            tellNoServer();
            return;
        }
        login->login(server, m_pEditAccount->text(), m_pEditPasswd->text(), false);
    } else {
        login->loginPhoneNumber(m_pEditCellphone->text().trimmed(), m_pEditVerification->text().trimmed());
    }
}

// Shared by sign-in and code request, so both give the same advice; the text depends on whether
// the service is the private cloud.
void CLoginInfoForm::tellNoServer()
{
    const bool privateCloud = m_pLogin->getServiceType() == enums::Enterprise;
    qWarning() << "No server address, privateCloud:" << privateCloud;
    AlertDlg::showAlert(window(), tr("Prompt"), loginflow::noServerText(privateCloud));
}

// Requests a code and blocks further requests while the countdown runs. The checks for number and
// server come first, so a refused click leaves the button usable and starts no countdown.
void CLoginInfoForm::slotOnBtnGetVerificationClicked()
{
    const QString number = m_pEditCellphone->text().trimmed();
    if (number.isEmpty())
        return;
    if (CUserConfigUtils::getInstance()->getServerAddress(m_pLogin->getServiceType()).isEmpty()) {
        tellNoServer();
        return;
    }
    // The counter and the timer must both be set before updateSendButtonText, which reads them:
    // here it shows "30s to resend" straight away. The countdown does not depend on the outcome of
    // the request.
    m_countdown = 30;
    m_pLogin->loginGetVerificationCode(number);
    m_resendTimer.start();
    pBt_GetVerification->setEnabled(false);
    updateSendButtonText();
}

void CLoginInfoForm::slot_textChanged(QString str)
{
    Q_UNUSED(str);
    updateLoginButtonState();
}

// The old value is tested and the new one shown. The first tick sees 30 and shows 29, the
// thirtieth sees 1 and shows 0, and the thirty-first sees 0, stops the timer and shows "Send". The
// counter is then -1 until the next request sets it again.
void CLoginInfoForm::slotOnTimerOut()
{
    const int left = m_countdown--;
    if (left <= 0) {
        m_resendTimer.stop();
        pBt_GetVerification->setEnabled(true);
    }
    updateSendButtonText();
}

// The timer's activity, not the counter, chooses the text, so the timer must be started or stopped
// before this is called.
void CLoginInfoForm::updateSendButtonText()
{
    if (m_resendTimer.isActive())
        pBt_GetVerification->setText(tr("%1s to resend").arg(m_countdown));
    else
        pBt_GetVerification->setText(tr("Send"));
}

// The order matters: retranslateUi puts back the starting texts, and the next two calls replace
// them with the real state. With 12 seconds left, the button goes to "Send" and then to "12s to
// resend" in the new language.
void CLoginInfoForm::slotOnLanguageChanged()
{
    retranslateUi();
    refreshServerAddress();
    updateSendButtonText();
}

// Takes the answer to a token request, where code 0 means success and message is JSON with a
// "token" entry. The waiting dialog is dismissed first, so this happens on every path, including
// the early returns.
void CLoginInfoForm::slotReceiveLinkdoodTokenSuccess(int code, QString message, QString strAppId)
{
    emit signalHideWaitingDlg();
    if (code != 0) {
        qInfo() << "Failed to get Linkdood token.";
        CModualDlgsManager::closeAllModualDlgs(false);
        // Calling an empty std::function throws, hence the test before asking for the parent. It
        // is asked now, after the open dialogs were closed, so the answer fits the windows that
        // are left.
        AlertDlg::showAlert(m_promptParent ? m_promptParent() : window(), tr("Prompt"),
                            QStringLiteral("Failed to get Linkdood token."));
        return;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8(), &error);
    // Text that cannot be parsed ends the attempt with a log entry and no prompt, and the model is
    // not called.
    if (error.error != QJsonParseError::NoError) {
        qInfo() << "parse json error:" << error.error;
        return;
    }
    // Valid JSON without a "token" string gives an empty string here, not an error.
    m_pLogin->loginLinkdood(doc.object().value(QStringLiteral("token")).toString(),
                                                strAppId);
}

// Every status other than LoggingIn ends the waiting display, so success and failure need no cases
// of their own.
void CLoginInfoForm::slotOnLoginStatusChanged(models::enums::LoginStatus loginStatus)
{
    if (loginStatus == enums::LoggingIn)
        m_pBtnLogin->startWaiting();
    else
        m_pBtnLogin->stopWaiting();
}

} // namespace kx_app::views
