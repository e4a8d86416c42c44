/*
 * Runs the sign-in window: a title bar and header above a stack of pages, of which one is shown
 * for the current login progress. Buttons and slots ask the login manager for a new progress; its
 * signal comes back to onLoginProgressChanged, which sets the header, builds the page if needed,
 * refreshes it and shows it. Pages are created on first use and the rest after the first show,
 * each with a function that scales it. The first show also starts a delayed step that finishes the
 * start-up under a waiting cover. Closing only emits a signal and leaves the window standing.
 */
#include "views/login/logindlg.h"

#include <QCloseEvent>
#include <QDebug>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "app/linguist.h"
#include "app/productname.h"
#include "engine/kxsdkmanager.h"
#include "helpers/appconfigutils.h"
#include "models/loginmanager.h"
#include "views/common/alertdlg.h"
#include "views/common/clickedtitlebuttonlabel.h"
#include "views/common/waitingdlg.h"
#include "views/login/forms/changepassworddlg.h"
#include "views/login/forms/loginadvancedsettingform.h"
#include "views/login/forms/loginchangepasswordform.h"
#include "views/login/forms/logininfoform.h"
#include "views/login/forms/loginjoinconfform.h"
#include "views/login/forms/loginoptionsform.h"
#include "views/login/forms/loginssoform.h"
#include "views/login/forms/logintwofactorauthenticationform.h"
#include "views/login/forms/logintwofactorgraphicauthenticationform.h"
#include "views/login/forms/logintypeform.h"
#include "views/login/forms/loginwechatbindform.h"
#include "views/login/loginflow.h"
#include "views/login/loginlogo.h"
#include "views/login/safesecretpromptdlg.h"
#include "views/settings/containersettingsformwidget.h"

namespace kx_app::views {

using helpers::CAppConfigUtils;
using models::CKXSdkManager;
using models::CLoginManager;
namespace enums = models::enums;

namespace {

const char *const kStyle = ":/resources/qss/login/login-dlg.qss";

// Collects the configuration values that the loginflow functions decide on. It is read anew on
// each call, so the first page, the back button and the back target follow the configuration as it
// is at that moment.
loginflow::Deployment deployment()
{
    const CAppConfigUtils *app = CAppConfigUtils::getInstance();
    loginflow::Deployment d;
    d.type = app->getDeploymentType();
    d.showDialingNumber = app->getShowDialingNumber();
    d.specificToolbar = app->getSpecificToolbar4Qel();
    return d;
}

// Keyboard users start typing where the page begins: its first field or button.
void focusFirstInput(QWidget *page)
{
    // The focus chain is a ring that also runs through widgets outside the page, so foreign
    // widgets are skipped and the walk ends on coming back to the page. If nothing fits, the focus
    // stays where it was.
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w))
            continue;
        // Visibility is tested relative to the page, so this also works while the window itself is
        // not shown yet. The TabFocus bit leaves out widgets that take focus by mouse click only.
        if (w->isVisibleTo(page) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// The object name is what a style sheet can select the button by. Without a focus policy the title
// bar buttons stay out of the Tab order and never take the focus from a page's field.
QPushButton *titleBarButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(28, 28);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The order matters: setupUi creates the widgets that initWidgets fills and initConnections wires
// up, and showing the first page needs all of them. The first page is shown by calling
// onLoginProgressChanged directly, which does not change the progress held by the login manager.
CLoginDlg::CLoginDlg(QWidget *parent, CLoginManager *login, models::CCallController *call,
                     const models::CKXSdkManagerRef &engine)
    : CBaseScaleDlg(parent), m_pLogin(login), m_pCall(call), m_engine(engine)
{
    // Its pass restyles the pages; the first show's pass is the only one needed
    // until the window lands on a screen of another size.
    m_bRescaleOnNewAreaOnly = true;
    setupUi();
    initWidgets();
    initConnections();

    const loginflow::Deployment d = deployment();
    const int first = loginflow::firstProgress(d);
    if (d.type == CAppConfigUtils::EnterpriseOnly) {
        qInfo() << "set shown page to m_pLoginInfoForm";
        // This call builds the options page through optionsForm(), so m_pLoginOptionsForm is set
        // by the time the next line uses it.
        onLoginProgressChanged(enums::EnterpriseOptions);
        m_pLoginOptionsForm->updateShowPic(enums::EnterpriseOptions);
    } else if (first == enums::CloudOptions) {
        qInfo() << "set shown page to m_pLoginOptionsForm";
        onLoginProgressChanged(enums::CloudOptions);
        m_pLoginOptionsForm->updateShowPic(enums::CloudOptions);
    } else if (first == enums::CloudLogin) {
        qInfo() << "set shown page to m_pLoginInfoForm";
        onLoginProgressChanged(enums::CloudLogin);
    }
    // Otherwise the type page comes first.
    if (m_pStackedWgtContent->count() == 0)
        buildPage(TypePage);
}

CLoginDlg::~CLoginDlg() = default;

void CLoginDlg::setupUi()
{
    setObjectName(QStringLiteral("CLoginDlg"));
    // Four pixels more each way than the fixed 375 by 667 frame, which leaves room around it for
    // the layout's margin of 1.
    resize(379, 671);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    auto *horizontalLayout_6 = new QHBoxLayout(this);
    horizontalLayout_6->setContentsMargins(1, 1, 1, 1);
    horizontalLayout_6->setSpacing(0);
    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFixedSize(375, 667);
    horizontalLayout_6->addWidget(frame);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);

    m_pWgtTitlebar = new QWidget(frame);
    m_pWgtTitlebar->setObjectName(QStringLiteral("m_pWgtTitlebar"));
    m_pWgtTitlebar->setMinimumHeight(30);
    m_pWgtTitlebar->setMaximumHeight(30);
    auto *titlebarLayout = new QHBoxLayout(m_pWgtTitlebar);
    titlebarLayout->setContentsMargins(0, 0, 1, 0);
    titlebarLayout->setSpacing(0);
    titlebarLayout->addStretch();
    m_pBtnSetting = titleBarButton(m_pWgtTitlebar, "m_pBtnSetting");
    m_pBtnMin = titleBarButton(m_pWgtTitlebar, "m_pBtnMin");
    m_pBtnClose = titleBarButton(m_pWgtTitlebar, "m_pBtnClose");
    titlebarLayout->addWidget(m_pBtnSetting);
    titlebarLayout->addWidget(m_pBtnMin);
    titlebarLayout->addWidget(m_pBtnClose);
    frameLayout->addWidget(m_pWgtTitlebar);

    auto *widget_hLayoutTitle = new QWidget(frame);
    widget_hLayoutTitle->setObjectName(QStringLiteral("widget_hLayoutTitle"));
    auto *titleLayout = new QVBoxLayout(widget_hLayoutTitle);
    // These side margins of 27 add up to the 54 that fitHeaderTexts takes off the frame's width;
    // change both together.
    titleLayout->setContentsMargins(27, 0, 27, 0);
    titleLayout->setSpacing(0);
    auto *widget_Back = new QWidget(widget_hLayoutTitle);
    widget_Back->setObjectName(QStringLiteral("widget_Back"));
    widget_Back->setMinimumHeight(24);
    widget_Back->setMaximumHeight(24);
    auto *backLayout = new QHBoxLayout(widget_Back);
    backLayout->setContentsMargins(0, 0, 0, 0);
    m_pBtnBack = new QPushButton(widget_Back);
    m_pBtnBack->setObjectName(QStringLiteral("m_pBtnBack"));
    m_pBtnBack->setFixedSize(24, 24);
    m_pBtnBack->setCursor(Qt::PointingHandCursor);
    m_pBtnBack->setFocusPolicy(Qt::NoFocus);
    backLayout->addWidget(m_pBtnBack);
    backLayout->addStretch();
    titleLayout->addWidget(widget_Back);
    titleLayout->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));

    // The text header: a title row of 30 and a notice row of 25 make up its fixed height of 55. It
    // takes turns with the logo header m_pWgtTitle, and the options pages hide both.
    widget_hLayout_oTitle = new QWidget(widget_hLayoutTitle);
    widget_hLayout_oTitle->setObjectName(QStringLiteral("widget_hLayout_oTitle"));
    widget_hLayout_oTitle->setMinimumHeight(55);
    widget_hLayout_oTitle->setMaximumHeight(55);
    auto *oTitleLayout = new QVBoxLayout(widget_hLayout_oTitle);
    oTitleLayout->setContentsMargins(0, 0, 0, 0);
    oTitleLayout->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    label_TitleOther = new QLabel(widget_hLayout_oTitle);
    label_TitleOther->setObjectName(QStringLiteral("label_TitleOther"));
    label_TitleOther->setMinimumHeight(30);
    label_TitleOther->setMaximumHeight(30);
    titleRow->addWidget(label_TitleOther);
    auto *widget_Titlebutton = new QWidget(widget_hLayout_oTitle);
    widget_Titlebutton->setObjectName(QStringLiteral("widget_Titlebutton"));
    auto *titleButtonLayout = new QHBoxLayout(widget_Titlebutton);
    titleButtonLayout->setContentsMargins(0, 0, 0, 0);
    titleButtonLayout->addStretch();
    label_Titlebutton = new CClickedTitlebuttonLabel(widget_Titlebutton);
    label_Titlebutton->setObjectName(QStringLiteral("label_Titlebutton"));
    label_Titlebutton->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titleButtonLayout->addWidget(label_Titlebutton, 0, Qt::AlignRight | Qt::AlignVCenter);
    titleRow->addWidget(widget_Titlebutton);
    oTitleLayout->addLayout(titleRow);
    widget_TitleTips = new QWidget(widget_hLayout_oTitle);
    widget_TitleTips->setObjectName(QStringLiteral("widget_TitleTips"));
    widget_TitleTips->setMinimumHeight(25);
    widget_TitleTips->setMaximumHeight(25);
    auto *tipsLayout = new QHBoxLayout(widget_TitleTips);
    tipsLayout->setContentsMargins(0, 0, 0, 0);
    label_TitleTips = new QLabel(widget_TitleTips);
    label_TitleTips->setObjectName(QStringLiteral("label_TitleTips"));
    label_TitleTips->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tipsLayout->addWidget(label_TitleTips);
    oTitleLayout->addWidget(widget_TitleTips);
    titleLayout->addWidget(widget_hLayout_oTitle);
    titleLayout->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));

    m_pWgtTitle = new QWidget(widget_hLayoutTitle);
    m_pWgtTitle->setObjectName(QStringLiteral("m_pWgtTitle"));
    m_pWgtTitle->setMinimumHeight(50);
    m_pWgtTitle->setMaximumHeight(50);
    m_pLayoutTitle = new QHBoxLayout(m_pWgtTitle);
    m_pLayoutTitle->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(m_pWgtTitle);
    frameLayout->addWidget(widget_hLayoutTitle);

    auto *widget_StackedWgtContent = new QWidget(frame);
    widget_StackedWgtContent->setObjectName(QStringLiteral("widget_StackedWgtContent"));
    auto *verticalLayout_6 = new QVBoxLayout(widget_StackedWgtContent);
    verticalLayout_6->setContentsMargins(27, 0, 27, 24);
    verticalLayout_6->setSpacing(0);
    m_pStackedWgtContent = new QStackedWidget(widget_StackedWgtContent);
    m_pStackedWgtContent->setObjectName(QStringLiteral("m_pStackedWgtContent"));
    verticalLayout_6->addWidget(m_pStackedWgtContent);
    // Only the page area has a stretch factor, so it takes the height the title bar and header
    // leave and grows when a header is hidden.
    frameLayout->addWidget(widget_StackedWgtContent, 1);
}

// Sets the state that fits the type page: logo shown, text header and back button hidden. The
// first onLoginProgressChanged call adjusts it for other pages.
void CLoginDlg::initWidgets()
{
    setWindowTitle(models::productName());
    m_pLogoBtn = new QPushButton(m_pWgtTitle);
    m_pLogoBtn->setObjectName(QStringLiteral("m_pLogoBtn"));
    m_pLogoBtn->setFixedSize(320, 36);
    m_pLogoBtn->setIconSize(QSize(320, 36));
    m_pLogoBtn->setAutoFillBackground(true);
    m_pLogoBtn->setFocusPolicy(Qt::NoFocus);
    setLogoIcon();
    m_pTitleLbl = new QLabel(m_pWgtTitle);
    m_pTitleLbl->setObjectName(QStringLiteral("m_pTitleLbl"));
    m_pTitleLbl->setFixedSize(320, 36);
    m_pTitleLbl->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_pLayoutTitle->addWidget(m_pLogoBtn, 0, Qt::AlignCenter);
    m_pLayoutTitle->addWidget(m_pTitleLbl, 0, Qt::AlignCenter);
    m_pTitleLbl->hide();
    widget_hLayout_oTitle->hide();
    m_pBtnBack->hide();
    m_pBtnSetting->show();
    // Type 0 matches page index 0 of the info page, the password login; slotOnBtnTitleClicked
    // keeps the two in step.
    label_Titlebutton->setTitleType(0);
    label_TitleTips->setText(tr("Please set valid server settings"));
}

void CLoginDlg::initConnections()
{
    CLoginManager *login = m_pLogin;
    connect(m_pBtnBack, &QPushButton::clicked, this, &CLoginDlg::slotOnBtnBackClicked);
    connect(label_Titlebutton, &CClickedTitlebuttonLabel::signal_clicked, this, &CLoginDlg::slotOnBtnTitleClicked);
    // The pages change the progress in the login manager, and the window follows through this
    // signal rather than being told by each page.
    connect(login, &CLoginManager::loginProgressChanged, this, &CLoginDlg::onLoginProgressChanged);
    connect(login, &CLoginManager::loginStatusChanged, this, &CLoginDlg::slotOnLoginStatusChanged);
    connect(m_pBtnSetting, &QPushButton::clicked, this, &CLoginDlg::openSettings);
    connect(m_pBtnMin, &QPushButton::clicked, this, [this] {
        qInfo() << "minimize";
        showMinimized();
    });
    connect(m_pBtnClose, &QPushButton::clicked, this, [this] {
        qInfo() << "close dialog";
        // Goes through closeEvent, which refuses the close and emits sigClose instead.
        close();
    });
    followLanguage();
    // Ctrl+Q closes like the close button, which ends the program.
    connect(new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_Q), this), &QShortcut::activated, this,
            &CLoginDlg::close);
}

// Creates a page once; later calls return the same widget. Each case sets the typed member, a
// scaler that forwards to that form's own scaling method, and the connections that page needs. The
// common part below registers the page, places it in the stack and prepares it for scaling.
QWidget *CLoginDlg::buildPage(PageSlot slot)
{
    if (m_pages[slot])
        return m_pages[slot];
    QWidget *page = nullptr;
    std::function<void(double)> scaler;
    switch (slot) {
    case TypePage:
        page = m_pLoginTypeForm = new CLoginTypeForm(m_pLogin);
        scaler = [this](double scale) { m_pLoginTypeForm->updateScale(scale); };
        break;
    case OptionsPage:
        page = m_pLoginOptionsForm = new CLoginOptionsForm(m_pLogin);
        scaler = [this](double scale) { m_pLoginOptionsForm->updateScale(scale); };
        break;
    case InfoPage:
        page = m_pLoginInfoForm = new CLoginInfoForm(m_pLogin, m_engine);
        scaler = [this](double scale) { m_pLoginInfoForm->updateScale(scale); };
        // setInfoPromptParent may have been called before this page existed; it then only stored
        // the function, which is handed over here.
        if (m_infoPromptParent)
            m_pLoginInfoForm->setPromptParent(m_infoPromptParent);
        connect(m_pLoginInfoForm, &CLoginInfoForm::signalShowWaitingDlg, this, &CLoginDlg::slotshowWaitingDlg);
        connect(m_pLoginInfoForm, &CLoginInfoForm::signalHideWaitingDlg, this, &CLoginDlg::slothideWaitingDlg);
        break;
    case JoinConfPage:
        page = m_pLoginJoinConfForm = new CLoginJoinConfForm(m_pLogin, m_pCall);
        scaler = [this](double scale) { m_pLoginJoinConfForm->updateScale(scale); };
        break;
    case AdvancedSettingPage:
        page = m_pLoginAdvancedSettingForm = new CLoginAdvancedSettingForm(m_pLogin);
        scaler = [this](double scale) { m_pLoginAdvancedSettingForm->setScale(scale); };
        break;
    case SsoPage:
        page = m_pLoginSSOForm = new CLoginSSOForm(m_pLogin);
        scaler = [this](double scale) { m_pLoginSSOForm->updateScale(scale); };
        // The page has its own back button, which takes the same path as the one in the header.
        connect(m_pLoginSSOForm, &CLoginSSOForm::signalOnBtnBackClicked, this, &CLoginDlg::slotOnBtnBackClicked);
        break;
    case WechatBindPage:
        page = m_pLoginWechatBindForm = new CLoginWechatBindForm(m_pLogin);
        scaler = [this](double scale) { m_pLoginWechatBindForm->updateScale(scale); };
        break;
    case ChangePasswordPage:
        page = m_pLoginChangePassWordForm = new CLoginChangePassWordForm(m_pLogin, m_engine);
        scaler = [this](double scale) { m_pLoginChangePassWordForm->setScale(scale); };
        connect(m_pLoginChangePassWordForm, &CLoginChangePassWordForm::sigPasswordChanged, this,
                &CLoginDlg::slotOnExpiredPasswordChanged);
        break;
    case SmsPage:
        page = m_pLoginTwoFactorAuthenticationForm = new CLoginTwoFactorAuthenticationForm(m_engine);
        scaler = [this](double scale) { m_pLoginTwoFactorAuthenticationForm->updateScale(scale); };
        // The verification pages put up the window's waiting cover when they submit a code; the
        // window takes it down on a later login status or page change.
        connect(m_pLoginTwoFactorAuthenticationForm,
                &CLoginTwoFactorAuthenticationForm::sigBeginLoginWithTwoFactorAuthCode, this,
                &CLoginDlg::slotshowWaitingDlg);
        break;
    case GraphicPage:
        page = m_pLoginTwoFactorGraphicAuthenticationForm = new CLoginTwoFactorGraphicAuthenticationForm(m_engine);
        scaler = [this](double scale) { m_pLoginTwoFactorGraphicAuthenticationForm->updateScale(scale); };
        connect(m_pLoginTwoFactorGraphicAuthenticationForm,
                &CLoginTwoFactorGraphicAuthenticationForm::sigBeginLoginWithTwoFactorAuthCode, this,
                &CLoginDlg::slotshowWaitingDlg);
        connect(m_pLoginTwoFactorGraphicAuthenticationForm,
                &CLoginTwoFactorGraphicAuthenticationForm::sigBeginGetGraphicCode, this,
                &CLoginDlg::slotshowWaitingDlg);
        connect(m_pLoginTwoFactorGraphicAuthenticationForm,
                &CLoginTwoFactorGraphicAuthenticationForm::sigEndGetGraphicCode, this,
                &CLoginDlg::slothideWaitingDlg);
        break;
    case PageCount:
        return nullptr;
    }
    m_pages[slot] = page;
    followLanguage();
    // scalePage finds the scaler by the page's pointer and ignores a widget without an entry, so a
    // page has to be registered here to be scaled.
    m_pageScalers.insert(page, scaler);
    // The stack follows slot order, not build order: the index is the number of lower slots
    // already built. With slots 0 and 2 in the stack, building slot 1 counts one page and goes
    // between them.
    int index = 0;
    for (int i = 0; i < slot; ++i)
        index += m_pages[i] ? 1 : 0;
    // The stack takes ownership of the page, which was created without a parent. The first page
    // inserted becomes the current one; later insertions leave the shown page as it is, even when
    // its index moves.
    m_pStackedWgtContent->insertWidget(index, page);
    if (m_scaleHelper.isInitialised()) {
        // The first show polished every page and recorded its design geometry
        // before setting the window's scale: the same for a page built later.
        page->ensurePolished();
        m_scaleHelper.addPage(page);
    }
    return page;
}

// Qt calls slots in the order they were connected, so dropping the connection and making it again
// puts the window last. buildPage repeats this after each page it creates, since that page may
// have connected itself in its constructor.
void CLoginDlg::followLanguage()
{
    // The window re-sets its header after the pages have re-translated their
    // own texts (the options page clears the title the window gives it): its
    // connection comes after those of the pages built so far.
    disconnect(m_languageConnection);
    m_languageConnection = connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
                                   &CLoginDlg::slotOnLanguageChanged);
}

// Fills in the pages the first show did without. Those already built are left alone, so their
// contents and the shown page survive.
void CLoginDlg::buildAllPages()
{
    for (int slot = 0; slot < PageCount; ++slot)
        buildPage(PageSlot(slot));
}

// This and the accessors below build their page on first use, so callers get a valid form even
// before buildAllPages has run. Code that must not create a page, such as moveEvent, tests the
// member pointer instead.
CLoginTypeForm *CLoginDlg::typeForm()
{
    buildPage(TypePage);
    return m_pLoginTypeForm;
}

CLoginOptionsForm *CLoginDlg::optionsForm()
{
    buildPage(OptionsPage);
    return m_pLoginOptionsForm;
}

CLoginInfoForm *CLoginDlg::infoForm()
{
    buildPage(InfoPage);
    return m_pLoginInfoForm;
}

CLoginJoinConfForm *CLoginDlg::joinConfForm()
{
    buildPage(JoinConfPage);
    return m_pLoginJoinConfForm;
}

CLoginAdvancedSettingForm *CLoginDlg::advancedSettingForm()
{
    buildPage(AdvancedSettingPage);
    return m_pLoginAdvancedSettingForm;
}

CLoginSSOForm *CLoginDlg::ssoForm()
{
    buildPage(SsoPage);
    return m_pLoginSSOForm;
}

CLoginWechatBindForm *CLoginDlg::wechatBindForm()
{
    buildPage(WechatBindPage);
    return m_pLoginWechatBindForm;
}

CLoginChangePassWordForm *CLoginDlg::changePasswordForm()
{
    buildPage(ChangePasswordPage);
    return m_pLoginChangePassWordForm;
}

CLoginTwoFactorAuthenticationForm *CLoginDlg::smsForm()
{
    buildPage(SmsPage);
    return m_pLoginTwoFactorAuthenticationForm;
}

CLoginTwoFactorGraphicAuthenticationForm *CLoginDlg::graphicForm()
{
    buildPage(GraphicPage);
    return m_pLoginTwoFactorGraphicAuthenticationForm;
}

// Works in either order with the building of the info page: the function is kept for buildPage
// and, if the page already exists, also passed on at once.
void CLoginDlg::setInfoPromptParent(std::function<QWidget *()> promptParent)
{
    m_infoPromptParent = std::move(promptParent);
    if (m_pLoginInfoForm)
        m_pLoginInfoForm->setPromptParent(m_infoPromptParent);
}

void CLoginDlg::setLogoIcon()
{
    // The Chinese logo carries the subtitle; the English one the name alone.
    const bool chinese = models::CLinguist::getInstance()->getLanguage() == models::CLinguist::ZH_CN;
    // The text is looked up under the "StartupPlaceholder" context, not this class's, so its
    // translation is lost if either the context or the source string changes here alone.
    const QString subtitle =
        chinese ? QCoreApplication::translate("StartupPlaceholder", "Video conferencing") : QString();
    // initWidgets calls this before any scale pass has run, so a scale that is not positive counts
    // as 1. onScreenChanged paints the logo again with the real one.
    const double scale = m_scale > 0 ? m_scale : 1.0;
    m_pLogoBtn->setIcon(QIcon(loginlogo::paint(models::productName(), subtitle, scale, devicePixelRatioF())));
}

// Depends on the current texts, the scale and the frame's width, so it has to be called again
// after any of them changes.
void CLoginDlg::fitHeaderTexts()
{
    // Long titles and notices (and longer translations) shrink until they fit
    // the window's width instead of being cut.
    const int available = frame->width() - int(54 * m_scale);
    const auto fit = [](QLabel *label, int width, int designSize, int smallest, double scale) {
        // Tries sizes downwards from the design size and stops at the first that fits. The
        // smallest size is used without measuring, so a very long text can still be wider than the
        // label. At scale 1.5 the title goes from 36 down to 24 and the notice from 18 down to 13.
        // The lower bound of 1 is there because a pixel size must be positive.
        int size = std::max(1, int(designSize * scale));
        const int lowest = std::max(1, int(smallest * scale));
        QFont font = label->font();
        for (; size > lowest; --size) {
            font.setPixelSize(size);
            if (QFontMetrics(font).horizontalAdvance(label->text()) <= width)
                break;
        }
        // A widget's own style sheet wins over the window's, so this size holds against the one in
        // the login style sheet.
        label->setStyleSheet(QStringLiteral("font-size: %1px;").arg(size));
    };
    // The title shares its row with the switch link when that is shown: it
    // keeps a gap to the link instead of running into it.
    const int link = label_Titlebutton->isVisibleTo(this)
                         ? label_Titlebutton->sizeHint().width() + int(16 * m_scale)
                         : 0;
    // At scale 1 a link 80 wide reserves 80 + 16 = 96, which leaves the title 225 of the 321.
    fit(label_TitleOther, available - link, 24, 16, m_scale);
    fit(label_TitleTips, available, 12, 9, m_scale);
}

// Switches from the logo to the text header with the switch link hidden. It does not touch the
// notice row, so each caller shows or hides widget_TitleTips itself.
void CLoginDlg::showTextHeader(const QString &title)
{
    m_pWgtTitle->hide();
    widget_hLayout_oTitle->show();
    label_TitleOther->show();
    label_Titlebutton->hide();
    // Drops the picture that the EnterpriseLogin header may have put into this label.
    label_TitleOther->setPixmap(QPixmap());
    label_TitleOther->setText(title);
}

// Sets the header for a progress without changing the progress or the page on show, so
// slotOnLanguageChanged can call it again just to translate the texts. It may build the options or
// info page, since their state decides part of the header.
void CLoginDlg::applyTitles(enums::LoginProgress progress)
{
    switch (progress) {
    case enums::SelectServiceType:
        m_pWgtTitle->show();
        m_pLogoBtn->show();
        widget_hLayout_oTitle->hide();
        break;
    case enums::EnterpriseOptions:
    case enums::CloudOptions:
        // The options page carries the title itself, so both of the window's headers are hidden.
        m_pWgtTitle->hide();
        widget_hLayout_oTitle->hide();
        optionsForm()->setTitle(progress == enums::EnterpriseOptions ? tr("Private Cloud User")
                                                                          : tr("Cloud User"));
        break;
    case enums::EnterpriseLogin:
    case enums::CloudLogin:
        showTextHeader(infoForm()->getCurrentPageIndex() == 0 ? tr("Password Login")
                                                                    : tr("Verification Login"));
        // Must come after showTextHeader, which hides the link; the login pages are the only ones
        // that bring it back, and only if the configuration allows it.
        label_Titlebutton->setVisible(CAppConfigUtils::getInstance()->getEnableMessage4Login());
        widget_TitleTips->hide();
        if (progress == enums::EnterpriseLogin && CAppConfigUtils::getInstance()->getSpecificToolbar4Qel()) {
            // The customer edition shows its own picture instead of the title.
            label_TitleOther->setPixmap(QPixmap(QStringLiteral(":/resources/images/login/login_qel.png")));
        }
        break;
    case enums::EnterpriseJoinConf:
    case enums::CloudJoinConf:
        showTextHeader(tr("Join a Meeting"));
        widget_TitleTips->hide();
        break;
    case enums::EnterpriseSsoLogin:
    case enums::CloudSsoLogin:
        showTextHeader(tr("SSO Domain Name"));
        widget_TitleTips->hide();
        break;
    case enums::AdvancedSettings:
        showTextHeader(tr("Advanced Settings"));
        widget_TitleTips->show();
        label_TitleTips->setText(tr("Please set valid server settings"));
        break;
    case enums::WechatBind:
        showTextHeader(tr("Bind Account"));
        widget_TitleTips->hide();
        break;
    case enums::EnterpriseTwoFactorAuth:
    case enums::CloudTwoFactorAuth:
        showTextHeader(tr("Two-Factor Authentication"));
        widget_TitleTips->show();
        // The text is emptied but its row stays visible, so the header keeps its full height and
        // the page below does not move up.
        label_TitleTips->clear();
        break;
    case enums::EnterpriseChangePassword:
    case enums::CloudChangePassword:
        showTextHeader(tr("Update Password"));
        widget_TitleTips->show();
        label_TitleTips->setText(tr("For your account security, please change the password."));
        break;
    case enums::EnterpriseGraphicAuth:
    case enums::CloudGraphicAuth:
        showTextHeader(tr("Graphic Code Authentication"));
        widget_TitleTips->show();
        label_TitleTips->clear();
        break;
    default:
        break;
    }
    // Comes last because it measures the texts and checks whether the link is shown, both of which
    // were settled above.
    fitHeaderTexts();
}

// The one place that turns a progress into a visible page. It sets the back button and header
// first, then refreshes the target page with what it needs and shows it. Login and password pages
// return early because they have steps of their own after being shown.
void CLoginDlg::onLoginProgressChanged(models::enums::LoginProgress loginProgress)
{
    qInfo() << "loginProgress:" << loginProgress;
    qInfo() << "DeploymentType:" << CAppConfigUtils::getInstance()->getDeploymentType();
    // Leaves before m_shownProgress changes, so header, page and later translations stay with the
    // previous progress.
    if (loginProgress == enums::ReservedPage)
        return;
    m_pBtnBack->setVisible(!loginflow::isBackButtonHidden(deployment(), loginProgress));
    // Remembered separately because the constructor shows a page without setting the manager's
    // progress. Language changes and the login mode switch go by what is really on show.
    m_shownProgress = loginProgress;
    applyTitles(loginProgress);

    const enums::LoginProgress previous = m_pLogin->m_previousLoginProgress;
    QWidget *page = nullptr;
    switch (loginProgress) {
    case enums::SelectServiceType:
        page = typeForm();
        break;
    case enums::EnterpriseOptions:
    case enums::CloudOptions:
        page = optionsForm();
        break;
    case enums::EnterpriseLogin:
    case enums::CloudLogin:
        qInfo() << "previous login progress:" << previous;
        infoForm()->setServerSettingVisible(loginProgress == enums::EnterpriseLogin);
        // How the user got here decides how much is reloaded: nothing after the SSO or password
        // page, only the server address after the advanced settings, and the stored data in the
        // other cases.
        if (previous == enums::EnterpriseSsoLogin || previous == enums::CloudSsoLogin
            || previous == enums::EnterpriseChangePassword || previous == enums::CloudChangePassword) {
            // the typed values stay: an account whose password expired was never
            // stored, so the stored values would empty its name
        } else if (previous == enums::AdvancedSettings) {
            // The settings page may have changed the server, while the name and password typed
            // before going there have to survive.
            infoForm()->refreshServerAddress();
        } else {
            infoForm()->refreshData();
        }
        showPage(infoForm());
        // Runs after the refresh above, so that the button reflects the values now in the fields.
        infoForm()->updateLoginButtonState();
        focusFirstInput(infoForm());
        return;
    case enums::EnterpriseJoinConf:
    case enums::CloudJoinConf:
        joinConfForm()->setServerSettingVisible(loginProgress == enums::EnterpriseJoinConf);
        // Only a return from the advanced settings needs the address read again; other input on
        // the page is left as it is.
        if (previous == enums::AdvancedSettings)
            joinConfForm()->refreshServerAddress();
        page = joinConfForm();
        break;
    case enums::EnterpriseSsoLogin:
    case enums::CloudSsoLogin:
        ssoForm()->refreshDomain();
        page = ssoForm();
        break;
    case enums::AdvancedSettings:
        page = advancedSettingForm();
        break;
    case enums::WechatBind:
        page = wechatBindForm();
        break;
    case enums::EnterpriseTwoFactorAuth:
    case enums::CloudTwoFactorAuth:
        page = smsForm();
        break;
    case enums::EnterpriseChangePassword:
    case enums::CloudChangePassword:
        showPage(changePasswordForm());
        changePasswordForm()->updatePasswordTips();
        // The password comes from the info page, not from the login manager, which is one reason
        // the typed values there must not be reloaded on the way.
        changePasswordForm()->resetInput(infoForm()->getPassword());
        focusFirstInput(changePasswordForm());
        return;
    case enums::EnterpriseGraphicAuth:
    case enums::CloudGraphicAuth:
        page = graphicForm();
        break;
    default:
        return;
    }
    showPage(page);
    focusFirstInput(page);
}

// Scales before switching, so a page built or left behind at another scale does not appear in its
// old size first.
void CLoginDlg::showPage(QWidget *page)
{
    // Before the window's first pass the page is restyled with the window.
    if (m_bWindowScaled)
        scalePage(page);
    m_pStackedWgtContent->setCurrentWidget(page);
}

void CLoginDlg::scalePage(QWidget *page)
{
    // Also covers a null page, which onScreenChanged passes when the stack is empty: it has no
    // entry, so nothing happens.
    const auto scaler = m_pageScalers.constFind(page);
    if (scaler == m_pageScalers.constEnd())
        return;
    // m_pageScale holds the scale each page was last styled for, so showing it again costs
    // nothing. A page done at 1.0 is skipped while m_scale is 1.0 and is restyled once when it
    // becomes 1.25.
    const auto done = m_pageScale.constFind(page);
    if (done != m_pageScale.constEnd() && done.value() == m_scale)
        return;
    m_pageScale.insert(page, m_scale);
    scaler.value()(m_scale);
    // During the window's own pass the flag is false and the geometry is left to that pass, which
    // rescales the page together with the window. Outside it the page has to be rescaled alone.
    if (m_bWindowScaled)
        m_scaleHelper.rescaleChildren(m_scale, page, false);
}

// Pages already styled for the current scale, such as the one on show, are skipped by scalePage,
// so calling this more than once is cheap.
void CLoginDlg::scaleWaitingPages()
{
    for (int i = 0; i < m_pStackedWgtContent->count(); ++i)
        scalePage(m_pStackedWgtContent->widget(i));
}

// loginflow::backTarget decides where back leads and reports through handled whether there is such
// a page. The window then changes only the manager's progress; the page follows by signal.
void CLoginDlg::slotOnBtnBackClicked()
{
    CLoginManager *login = m_pLogin;
    const enums::LoginProgress progress = login->getLoginProgress();
    qInfo() << "loginProgress:" << progress << ", PreviousLoginProgress:" << login->m_previousLoginProgress;
    bool handled = false;
    const enums::LoginProgress target =
        loginflow::backTarget(deployment(), progress, login->m_previousLoginProgress, &handled);
    if (handled) {
        login->setLoginProgress(target);
        return;
    }
    // Without a target, leaving a verification or password step means giving up the running
    // sign-in. The test is a range over the enum, so it relies on the order of those values.
    if (progress >= enums::EnterpriseTwoFactorAuth && progress <= enums::CloudGraphicAuth)
        login->onLoggingInFailed(true);
}

void CLoginDlg::slotOnExpiredPasswordChanged()
{
    CLoginManager *login = m_pLogin;
    const enums::LoginProgress progress = login->getLoginProgress();
    qInfo() << "loginProgress:" << progress << ", loginStatus:" << login->getLoginStatus();
    // The signed-in user's change ends in its own window; this is the change
    // asked for during sign-in, which would otherwise leave the user on a page
    // with nothing more to do.
    if (progress != enums::EnterpriseChangePassword && progress != enums::CloudChangePassword)
        return;
    // The service type follows from which of the two password pages is on show, and decides both
    // whose stored password is updated and which login page comes next.
    const int serviceType = progress == enums::EnterpriseChangePassword ? enums::Enterprise : enums::Cloud;
    const QString password = login->getPasswd();
    // The engine kept the expired sign-in open for the change; the next sign-in
    // starts afresh. A remembered password is now the old one: it follows.
    if (m_engine)
        m_engine->logout();
    // A stored password is replaced only if there was one. If none was remembered, the new one is
    // not stored either.
    if (!login->getPasswd(serviceType).isEmpty())
        login->setPasswd(serviceType, password);
    login->setLoginProgress(serviceType == enums::Enterprise ? enums::EnterpriseLogin : enums::CloudLogin);
    // Has to follow the progress change: coming from a password page, onLoginProgressChanged keeps
    // the typed values, which would leave the old password in the field.
    infoForm()->setPassword(password);
    infoForm()->updateLoginButtonState();
    // Shown last, so the login page with the new password is already in place behind the message.
    AlertDlg::showAlert(this, tr("Prompt"),
                        tr("Password changed successfully. Log in with the new password."));
}

// Switches the info page between its login modes, then takes the new index from the page itself,
// so link and title follow the page's state instead of keeping their own.
void CLoginDlg::slotOnBtnTitleClicked()
{
    infoForm()->switchLoginMode();
    const int index = infoForm()->getCurrentPageIndex();
    label_Titlebutton->setTitleType(index);
    // The title is only touched while a login page is on show, as other pages use the same label
    // for their own titles.
    if (m_shownProgress == enums::EnterpriseLogin || m_shownProgress == enums::CloudLogin)
        label_TitleOther->setText(index == 0 ? tr("Password Login") : tr("Verification Login"));
    fitHeaderTexts();
}

// Reacts to the change, not just to the new status: NotLogin after LoggingIn is a sign-in that did
// not succeed, NotLogin after LoggedIn is a sign-out.
void CLoginDlg::slotOnLoginStatusChanged(models::enums::LoginStatus loginStatus)
{
    qInfo() << "loginStatus:" << loginStatus;
    CLoginManager *login = m_pLogin;
    switch (loginStatus) {
    case enums::NotLogin:
        if (login->m_previousLoginStatus == enums::LoggingIn) {
            // Zero days left is what counts as expired. Any answer other than Ok leaves the user
            // on the current page.
            if (login->getUserInfo().daysBeforePasswordExpiration == 0) {
                const auto answer = AlertDlg::showAlertWithOkText(
                    this, tr("Prompt"), tr("Your password has expired, please change it."), true, tr("Change"));
                if (answer == QDialogButtonBox::Ok) {
                    const enums::LoginProgress progress = login->getLoginProgress();
                    login->setLoginProgress(progress == enums::EnterpriseLogin
                                                    || progress == enums::EnterpriseTwoFactorAuth
                                                ? enums::EnterpriseChangePassword
                                                : enums::CloudChangePassword);
                }
            }
        } else if (login->m_previousLoginStatus == enums::LoggedIn) {
            // After a sign-out the window is used again, so the password field is brought up to
            // date before the user sees it.
            infoForm()->refreshPassword();
        }
        break;
    case enums::LoggedIn:
        hideWaitingDlg();
        // A password about to expire is the home window's notice.
        break;
    case enums::AnonymousLoggedIn:
        hideWaitingDlg();
        break;
    default:
        break;
    }
}

void CLoginDlg::slotOnTwoFactorAuthentication(QString qstrMobileNumbers)
{
    qInfo().noquote() << "mobile numbers:" << qstrMobileNumbers;
    CLoginManager *login = m_pLogin;
    // Moves on only from a login page. If the verification page is already showing, the progress
    // stays and just the numbers are updated. The progress changes first, so the page is on show
    // when the cover is taken down.
    if (login->getLoginProgress() == enums::EnterpriseLogin)
        login->setLoginProgress(enums::EnterpriseTwoFactorAuth);
    else if (login->getLoginProgress() == enums::CloudLogin)
        login->setLoginProgress(enums::CloudTwoFactorAuth);
    smsForm()->setMobileNumbers(qstrMobileNumbers);
    hideWaitingDlg();
}

void CLoginDlg::slotOnTwoFactorGraphicAuthentication()
{
    qInfo() << "slotOnTwoFactorGraphicAuthentication";
    CLoginManager *login = m_pLogin;
    if (login->getLoginProgress() == enums::EnterpriseLogin)
        login->setLoginProgress(enums::EnterpriseGraphicAuth);
    else if (login->getLoginProgress() == enums::CloudLogin)
        login->setLoginProgress(enums::CloudGraphicAuth);
    // Must come before refreshVerifyCode: the graphic page raises and lowers the same cover while
    // it fetches the picture, and hiding it afterwards could remove the cover of the running
    // fetch.
    hideWaitingDlg();
    graphicForm()->refreshVerifyCode();
}

void CLoginDlg::slotOnLanguageChanged()
{
    setWindowTitle(models::productName());
    // A default that applyTitles then replaces or clears on pages with a notice of their own, so
    // it has to come first.
    label_TitleTips->setText(tr("Please set valid server settings"));
    applyTitles(m_shownProgress);
    label_Titlebutton->retranslateUi();
    setLogoIcon();
}

// Qt calls this for the first show, for later shows and when the window comes back from being
// minimised. The code tells these apart by m_bLoaded and by whether the event came from the window
// system.
void CLoginDlg::showEvent(QShowEvent *event)
{
    qInfo() << "m_bLoaded:" << m_bLoaded << ", windowState:" << windowState();
    // Comes before the base class's handling, so that the design sizes are recorded before the
    // window's scale is set.
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleDlg::showEvent(event);
    // A negative delay switches off the whole start-up step, including the waiting cover; the
    // window is then simply shown.
    if (m_startupDelayMs < 0)
        return;
    // The short timer returns to the event loop first, so the cover is put up after this event has
    // been handled. Later shows do not raise it.
    if (!m_bLoaded)
        QTimer::singleShot(10, this, &CLoginDlg::showWaitingDlg);
    if (isWaitingDlgVisible())
        m_pWaitingDlg->move(pos() + frame->pos());
    // Coming back from minimised (the window coordinator brings a window
    // forward that way) is no new show: a launch link it holds is already
    // being carried out, and running it again would spend a token twice.
    if (m_bLoaded && event->spontaneous()) {
        qInfo() << "shown again by the window system";
        return;
    }
    // With this dialog as context, Qt drops the call if the window is destroyed before the delay
    // has passed.
    QTimer::singleShot(m_startupDelayMs, this, &CLoginDlg::slotOnTimerDelayHandle4WinShow);
}

void CLoginDlg::hideEvent(QHideEvent *event)
{
    qInfo() << "windowState:" << windowState();
    CBaseScaleDlg::hideEvent(event);
}

void CLoginDlg::moveEvent(QMoveEvent *event)
{
    qInfo() << "CLoginDlg::moveEvent";
    // A page not built yet shows no prompt bubble.
    if (m_pLoginChangePassWordForm)
        m_pLoginChangePassWordForm->updatePromptPosition();
    CBaseScaleDlg::moveEvent(event);
}

void CLoginDlg::resizeEvent(QResizeEvent *event)
{
    qInfo() << "size:" << event->size();
    CBaseScaleDlg::resizeEvent(event);
}

// The cover is created on first use and then kept. It may be called while the cover is already
// visible, which just puts it in place again.
void CLoginDlg::showWaitingDlg()
{
    qInfo() << "showWaitingDlg";
    if (!m_pWaitingDlg) {
        m_pWaitingDlg = new CWaitingDlg;
        // The window flags make the cover a window of its own that still belongs to this dialog.
        // setParent hides a widget, so it has to come before show().
        m_pWaitingDlg->setParent(this, Qt::SplashScreen | Qt::FramelessWindowHint);
    }
    m_pWaitingDlg->show();
    // As a separate window the cover is placed in screen coordinates. With the dialog at (100, 50)
    // and the frame at (2, 2) inside it, the cover goes to (102, 52).
    m_pWaitingDlg->move(pos() + frame->pos());
    m_pWaitingDlg->setFixedSize(frame->size());
}

// May be called at any time: it does nothing when the cover was never created or is already
// hidden, so the callers need not keep count.
void CLoginDlg::hideWaitingDlg()
{
    qInfo() << "hideWaitingDlg";
    if (m_pWaitingDlg && m_pWaitingDlg->isVisible())
        m_pWaitingDlg->hide();
}

bool CLoginDlg::isWaitingDlgVisible() const
{
    return m_pWaitingDlg && m_pWaitingDlg->isVisible();
}

void CLoginDlg::closeEvent(QCloseEvent *event)
{
    qInfo() << "CLoginDlg::closeEvent";
    // The coordinator ends the program; the window itself stays until then.
    event->ignore();
    emit sigClose();
}

// In a QDialog the Escape key calls reject(), which would hide the window without a close event.
// Sending it through close() makes Escape end in sigClose like the close button.
void CLoginDlg::reject()
{
    close();
}

// Applies m_scale to the whole window. The steps depend on each other: the page's own style and
// the window's sheet come first, then the geometry, then whatever is measured from the new sizes.
void CLoginDlg::onScreenChanged()
{
    qInfo() << "CLoginDlg::onScreenChanged";
    setStyleSheet(QString());
    // Restyling all ten pages was most of this pass, which the first picture
    // waits for: only the page on show is restyled before it.
    m_bWindowScaled = false;
    // Forgets what was done before, so every page is styled again the next time it is scaled, even
    // if the scale value has not changed.
    m_pageScale.clear();
    scalePage(m_pStackedWgtContent->currentWidget());
    setScaledStyle(QString::fromLatin1(kStyle));
    label_Titlebutton->setScale(m_scale);
    m_scaleHelper.rescale(m_scale, this);
    // Needs the frame's new width, so it has to follow the rescale.
    fitHeaderTexts();
    // The area by which the window can be dragged reaches a little below the title bar: 30 + 10 =
    // 40 at scale 1.
    m_dragAreaHeight = m_pWgtTitlebar->height() + int(10 * m_scale);
    setLogoIcon();
    // An icon size is not part of the widget geometry, so it is set by hand: 320 by 36 becomes 400
    // by 45 at scale 1.25.
    m_pLogoBtn->setIconSize(QSize(int(320 * m_scale), int(36 * m_scale)));
    m_bWindowScaled = true;
    // On a later screen change (after the start-up) every page follows at once.
    if (m_bLoaded)
        scaleWaitingPages();
}

// Runs once per show that showEvent lets through. The first time it completes the window and asks
// for the deferred start-up; later it only reports the new show. In both cases the cover is taken
// down and sigStartupHandled comes last.
void CLoginDlg::slotOnTimerDelayHandle4WinShow()
{
    qInfo() << "slotOnTimerDelayHandle4WinShow";
    // The program's composition root carries out what the show asks for.
    if (m_bLoaded) {
        emit sigShownAgain();
    } else {
        // Set before the work starts, so that a show arriving while the start-up is still running
        // counts as a later one and does not start it twice.
        m_bLoaded = true;
        buildAllPages();
        // Only the page on show was styled in the first pass, so the pages just built get their
        // scale here, before the user can reach them.
        scaleWaitingPages();
        emit sigDeferredStartup();
    }
    hideWaitingDlg();
    emit sigStartupHandled();
}

// Blocks its caller until the notice is closed, while exec() keeps handling events. The cover is
// taken down first so that it does not lie over the notice, and is put back for the rest of the
// start-up.
void CLoginDlg::runStartupNotice()
{
    // The rest of the start-up waits until the notice is closed.
    hideWaitingDlg();
    auto *notice = new CSafeSecretPromptDlg;
    notice->setParent(this, Qt::Dialog | Qt::FramelessWindowHint);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setWindowModality(Qt::WindowModal);
    // The notice deletes itself when closed, so the pointer must not be used after this line.
    notice->exec();
    showWaitingDlg();
}

// Brings the window in line with the progress the manager already holds, for cases where no change
// signal will come.
void CLoginDlg::showCurrentProgress()
{
    onLoginProgressChanged(m_pLogin->getLoginProgress());
}

// Returns at once, unlike the notice above. The settings window blocks this one while it is open,
// so a second click cannot open another, and it deletes itself when closed.
void CLoginDlg::openSettings()
{
    auto *settings = new CContainerSettingsFormWidget(this, m_pCall, m_pLogin, m_engine);
    settings->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    settings->setAttribute(Qt::WA_DeleteOnClose);
    settings->setWindowModality(Qt::WindowModal);
    settings->show();
}

} // namespace kx_app::views
