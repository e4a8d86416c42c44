/*
 * Builds and runs the home window: a menu column on the left and a stack of pages on the right,
 * where a menu row and its page share one index. Construction makes the settings form, then the
 * layout, then the pages and the connections. Showing the window starts two delayed steps, which
 * first match the contacts page to the account and then choose the first page. Requests from the
 * web pages arrive as signals, are checked against a running call and end in a dialog or in the
 * actions object. Maximising, dragging and rescaling share the scale and the maximised flag.
 */
#include "views/home/homedlg.h"

#include "app/logging.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDebug>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QOperatingSystemVersion>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/linguist.h"
#include "custom_controls/clickedlabel.h"
#include "custom_controls/homemenulist.h"
#include "engine/kxsdkmanager.h"
#include "helpers/appconfigutils.h"
#include "helpers/generalutils.h"
#include "models/loginmanager.h"
#include "views/common/alertdlg.h"
#include "views/home/dialogs/initiateconfdlg.h"
#include "views/home/dialogs/joinconfdlg.h"
#include "views/home/emptyform.h"
#include "views/home/homeactions.h"
#include "views/home/homelogic.h"
#include "views/home/homepalette.h"
#include "views/home/myinfodlg.h"
#include "views/settings/settingsform.h"
#include "views/web/webpageform.h"

namespace kx_app::views {

using custom_controls::CClickedLabel;
using custom_controls::CHomeMenuItem;
using custom_controls::CHomeMenuListView;
using helpers::CAppConfigUtils;
using helpers::CGeneralUtils;
using models::CLoginManager;

namespace {
const char *const kStyle = ":/resources/qss/home/home-dlg.qss";
const char *const kMeetingNormal = ":/resources/images/home/home-window/icon_meeting_normal.svg";
const char *const kMeetingHover = ":/resources/images/home/home-window/icon_meeting_hover.svg";
const char *const kContactNormal = ":/resources/images/home/home-window/icon_contact_normal.svg";
const char *const kContactHover = ":/resources/images/home/home-window/icon_contact_hover.svg";
const char *const kSettingNormal = ":/resources/images/home/home-window/icon_setting_normal.svg";
const char *const kSettingHover = ":/resources/images/home/home-window/icon_setting_hover.svg";

QPushButton *titleButton(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(28, 28);
    b->setCursor(Qt::PointingHandCursor);
    // Clicking a title button leaves the keyboard focus where it was in the content.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Gives the widget's rectangle in screen coordinates, so that a mouse event's global position can
// be tested against it whatever the widget's parent is.
QRect globalRectOf(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}
} // namespace

CHomeDlg::CHomeDlg(QWidget *parent, CLoginManager *login, models::CCallController *call,
                   const settings::EngineRef &engine, CHomeActions *actions)
    : CBaseScaleDlg(parent), m_engine(engine), m_pLogin(login), m_pActions(actions), m_pCall(call)
{
    // The form takes its preview frames from the program's frame store itself.
    m_pSettingsForm = new CSettingsForm(nullptr, call, login, m_engine);
    // The settings form has to exist by now, because setupWidgets puts it into the page stack, and
    // the connections below need the widgets that these two calls create.
    buildUi();
    qInfo() << "kx_app::views::CHomeDlg::CHomeDlg";
    setupWidgets();

    // The clicked row is used directly as the page index, which works only while the menu and the
    // stack hold their entries in the same order. The signal comes from mouse clicks alone; code
    // that changes the page goes through selectPage.
    connect(m_pLvMenus, &QListView::clicked, this, [this](const QModelIndex &index) {
        qInfo() << "menu item clicked: " << index.row() << ", content count: " << m_pStackedWgtContent->count();
        m_pStackedWgtContent->setCurrentIndex(index.row());
    });
    connect(login, &CLoginManager::loginStatusChanged, this, &CHomeDlg::slotOnLoginStatusChanged);
    connect(login, &CLoginManager::sigAvatarDownloadedOk, this, &CHomeDlg::slotOnAvatarDownloadedOk);
    connect(login, &CLoginManager::sigDisplayNameChanged, this, &CHomeDlg::slotOnDisplayNameChanged);
    connect(login, &CLoginManager::sigIsRegisteredChanged, this, &CHomeDlg::slotOnIsRegisteredChanged);
    connect(m_pBtnMin, &QPushButton::clicked, this, &CHomeDlg::slotOnWinMin);
    connect(m_pBtnMax, &QPushButton::clicked, this, &CHomeDlg::slotOnWinMax);
    connect(m_pBtnRestore, &QPushButton::clicked, this, &CHomeDlg::slotOnWinRestore);
    connect(m_pBtnClose, &QPushButton::clicked, this, &CHomeDlg::slotOnClose);
    connect(m_pLblAvatar, &CClickedLabel::clicked, this, &CHomeDlg::slotOnAvatarClicked);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CHomeDlg::slotOnLanguageChanged);
    connect(m_pSettingsForm, &CSettingsForm::signalAddWidget, this, &CHomeDlg::slotAddWidget);
    connect(&*m_engine, &models::CKXSdkManager::eventCommonInfo, this,
            &CHomeDlg::slotOnCommonInfo);
    // Connected after setupWidgets has added the pages, so the change signal sent when the first
    // page enters the empty stack does not reach the slot.
    connect(m_pStackedWgtContent, &QStackedWidget::currentChanged, this,
            &CHomeDlg::on_m_pStackedWgtContent_currentChanged);

    // Keyboard: Ctrl+J joins a meeting by number; Ctrl+Q closes without the
    // question, which ends the program like the close button.
    connect(new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_J), this), &QShortcut::activated, this,
            &CHomeDlg::slotOpenJoinDialog);
    connect(new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_Q), this), &QShortcut::activated, this,
            &CHomeDlg::close);

    // The dialogs are started through stored function objects, which callers test before use, so
    // they can be replaced or left empty. The lambda reads the members when it runs. exec() blocks
    // until the dialog ends, and the dialog is deleted right after instead of staying a child of
    // this window.
    m_runJoinDialog = [this](const QString &number, const QString &password) {
        auto *dlg = new CJoinConfDlg(m_pLogin, m_pActions, number, password, this);
        dlg->exec();
        delete dlg;
    };
    m_runInitiateDialog = [this] {
        auto *dlg = new CInitiateConfDlg(m_pLogin, m_pActions, this);
        dlg->exec();
        delete dlg;
    };
}

CHomeDlg::~CHomeDlg()
{
    qInfo() << "~CHomeDlg";
    // The menu's model only points at its entries; the entries are this
    // window's. The view (with its model) goes first so that nothing can reach
    // an entry once it is freed.
    delete m_pLvMenus;
    m_pLvMenus = nullptr;
    delete m_pMenuMeetings;
    delete m_pMenuContacts;
    delete m_pMenuSettings;
    qInfo() << "done";
}

// Creates the bare layout; pages, menu entries and styles follow in setupWidgets. At scale 1 the
// margins leave 1026 x 669 of the 1028 x 671 window. The menu column takes 96 of the width and the
// title bar 32 of the height, so the pages get 930 x 637.
void CHomeDlg::buildUi()
{
    setObjectName(QStringLiteral("CHomeDlg"));
    resize(1028, 671);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(1, 1, 1, 1);
    root->setSpacing(0);
    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    root->addWidget(frame);
    auto *columns = new QHBoxLayout(frame);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    m_pWgtOperationBar = new QWidget(frame);
    m_pWgtOperationBar->setObjectName(QStringLiteral("m_pWgtOperationBar"));
    m_pWgtOperationBar->setFixedWidth(96);
    m_pWgtOperationBar->setAttribute(Qt::WA_StyledBackground);
    auto *left = new QVBoxLayout(m_pWgtOperationBar);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addSpacing(64);
    auto *avatarRow = new QWidget(m_pWgtOperationBar);
    avatarRow->setObjectName(QStringLiteral("horizontalWidget"));
    avatarRow->setFixedHeight(48);
    auto *ar = new QHBoxLayout(avatarRow);
    ar->setContentsMargins(0, 0, 0, 0);
    m_pLblAvatar = new CClickedLabel(avatarRow);
    m_pLblAvatar->setObjectName(QStringLiteral("m_pLblAvatar"));
    m_pLblAvatar->setFixedSize(48, 48);
    m_pLblAvatar->setCursor(Qt::PointingHandCursor);
    ar->addWidget(m_pLblAvatar, 0, Qt::AlignCenter);
    left->addWidget(avatarRow);
    left->addSpacing(30);
    auto *menuBox = new QWidget(m_pWgtOperationBar);
    menuBox->setObjectName(QStringLiteral("verticalWidget_4"));
    menuBox->setMinimumHeight(300);
    auto *mb = new QVBoxLayout(menuBox);
    mb->setContentsMargins(0, 0, 0, 0);
    m_pLvMenus = new CHomeMenuListView(menuBox);
    m_pLvMenus->setObjectName(QStringLiteral("m_pLvMenus"));
    m_pLvMenus->setCursor(Qt::PointingHandCursor);
    mb->addWidget(m_pLvMenus);
    left->addWidget(menuBox);
    left->addStretch();
    columns->addWidget(m_pWgtOperationBar);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    m_pWgtTitleBar = new QWidget(frame);
    m_pWgtTitleBar->setObjectName(QStringLiteral("m_pWgtTitleBar"));
    m_pWgtTitleBar->setFixedHeight(32);
    m_pWgtTitleBar->setAttribute(Qt::WA_StyledBackground);
    auto *tb = new QHBoxLayout(m_pWgtTitleBar);
    tb->setContentsMargins(0, 0, 2, 0);
    tb->setSpacing(0);
    widget_bar = new QWidget(m_pWgtTitleBar);
    widget_bar->setObjectName(QStringLiteral("widget_bar"));
    widget_bar->setFixedWidth(320);
    widget_bar->setAttribute(Qt::WA_StyledBackground);
    tb->addWidget(widget_bar);
    tb->addStretch();
    m_pBtnMin = titleButton(m_pWgtTitleBar, "m_pBtnMin");
    m_pBtnMax = titleButton(m_pWgtTitleBar, "m_pBtnMax");
    m_pBtnRestore = titleButton(m_pWgtTitleBar, "m_pBtnRestore");
    m_pBtnClose = titleButton(m_pWgtTitleBar, "m_pBtnClose");
    tb->addWidget(m_pBtnMin);
    tb->addWidget(m_pBtnMax);
    tb->addWidget(m_pBtnRestore);
    tb->addWidget(m_pBtnClose);
    right->addWidget(m_pWgtTitleBar);
    m_pWgtContext = new QWidget(frame);
    m_pWgtContext->setObjectName(QStringLiteral("m_pWgtContext"));
    auto *ctx = new QVBoxLayout(m_pWgtContext);
    ctx->setContentsMargins(0, 0, 0, 0);
    m_pStackedWgtContent = new QStackedWidget(m_pWgtContext);
    m_pStackedWgtContent->setObjectName(QStringLiteral("m_pStackedWgtContent"));
    ctx->addWidget(m_pStackedWgtContent);
    right->addWidget(m_pWgtContext, 1);
    columns->addLayout(right, 1);
}

// Fills the menu and the page stack in step: each entry is added in the same order as its page, so
// that row and index agree. Picture mode gives home 0 and settings 1; otherwise it is meetings 0,
// contacts 1 and settings 2.
void CHomeDlg::setupWidgets()
{
    // Changing the flags hides a window that is already visible, so this belongs in construction,
    // before the first show.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setScaledStyle(QString::fromLatin1(kStyle));
    // The window system and the tests tell the main windows apart by title.
    setWindowTitle(tr("Vymora - Home"));

    m_pLvMenus->setViewMode(QListView::ListMode);
    m_pLvMenus->setMovement(QListView::Static);
    m_pLvMenus->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pLvMenus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pLvMenus->setResizeMode(QListView::Adjust);
    m_pLblAvatar->initStatusBadge();

    while (m_pStackedWgtContent->count() > 0)
        m_pStackedWgtContent->removeWidget(m_pStackedWgtContent->widget(0));

    m_bPictureMode = CAppConfigUtils::getInstance()->getHomeImage4ConferencePage();
    if (m_bPictureMode) {
        qInfo() << "HomeImage4ConferencePage enabled";
        m_pMenuMeetings = new CHomeMenuItem(MenuMeetings, kMeetingNormal, kMeetingHover, kMeetingHover, tr("Home"));
        m_pLvMenus->addItem(m_pMenuMeetings);
        m_pPicturePage = new QWidget;
        m_pPicturePage->setObjectName(QStringLiteral("m_pPicturePage"));
        m_pPicturePage->setStyleSheet(
            QStringLiteral("background: url(:/resources/images/home/home_qel.png) center no-repeat"));
        m_pStackedWgtContent->addWidget(m_pPicturePage);
    } else {
        m_pMenuMeetings =
            new CHomeMenuItem(MenuMeetings, kMeetingNormal, kMeetingHover, kMeetingHover, tr("Meetings"));
        m_pLvMenus->addItem(m_pMenuMeetings);
        // The web pages are made without a parent; adding them to the stack gives them one, and
        // with it an owner.
        m_pConfListPage = CWebPageForm::create(CWebPageForm::Conferences, {m_pLogin, m_pCall}, nullptr);
        connect(m_pConfListPage, &CWebPageForm::sigJoinConf, this, &CHomeDlg::slotJoinConf);
        connect(m_pConfListPage, &CWebPageForm::sigOneKeyJoin, this, &CHomeDlg::slotLaunchConf);
        m_pStackedWgtContent->addWidget(m_pConfListPage);
        m_pContactsPage = CWebPageForm::create(CWebPageForm::Contacts, {m_pLogin, m_pCall}, nullptr);
        m_pMenuContacts =
            new CHomeMenuItem(MenuContacts, kContactNormal, kContactHover, kContactHover, tr("Contacts"));
        m_pLvMenus->addItem(m_pMenuContacts);
        // reconcileContacts makes the same connection again when the page comes back. Unique
        // connections keep one request from starting two calls.
        connect(m_pContactsPage, &CWebPageForm::sigP2pCall, this, &CHomeDlg::slotP2pCall,
                Qt::UniqueConnection);
        m_pStackedWgtContent->addWidget(m_pContactsPage);
    }
    m_pMenuSettings = new CHomeMenuItem(MenuSettings, kSettingNormal, kSettingHover, kSettingHover, tr("Settings"));
    m_pLvMenus->addItem(m_pMenuSettings);
    // The form was created without a parent, and the stack takes it over here.
    m_pStackedWgtContent->addWidget(m_pSettingsForm);
    m_pBtnRestore->hide();

    QString theme = CAppConfigUtils::getInstance()->getThemeColor();
    // Without a configured colour the built-in theme colour is used, so the two style sheets below
    // get a usable value.
    if (theme.isEmpty())
        theme = homepalette::defaultTheme().name();
    m_pWgtOperationBar->setStyleSheet(
        QStringLiteral("#m_pWgtOperationBar{background-color:%1;border-top-left-radius: 4px;"
                       "border-bottom-left-radius: 4px;}")
            .arg(theme));
    m_pLvMenus->setStyleSheet(QStringLiteral("#m_pLvMenus{background-color:%1}").arg(theme));
}

// Returns the screen position where the page area begins, just right of the menu column and below
// the title bar. At scale 1 the margin adds 1 to each size, so a window at (200, 100) gives (200 +
// 97, 100 + 33) = (297, 133).
QPoint CHomeDlg::getContentTopLeft() const
{
    return QPoint(pos().x() + m_pWgtOperationBar->mapTo(this, QPoint(0, 0)).x() + m_pWgtOperationBar->width(),
                  pos().y() + m_pWgtTitleBar->mapTo(this, QPoint(0, 0)).y() + m_pWgtTitleBar->height());
}

void CHomeDlg::releaseWebPages()
{
    qInfo() << "releaseWebPages";
    // Picture mode creates neither web page, so here and in the two methods below both pointers
    // are tested.
    if (m_pConfListPage)
        m_pConfListPage->releaseCurrentPage();
    if (m_pContactsPage)
        m_pContactsPage->releaseCurrentPage();
}

void CHomeDlg::updateWebPages()
{
    qInfo() << "updateWebPages";
    if (m_pConfListPage)
        m_pConfListPage->updatePage();
    if (m_pContactsPage)
        m_pContactsPage->updatePage();
}

void CHomeDlg::stopWebPages()
{
    qInfo() << "stopWebPages";
    if (m_pConfListPage)
        m_pConfListPage->stopWeb();
    if (m_pContactsPage)
        m_pContactsPage->stopWeb();
}

// Setting the current row in code does not send the clicked signal, so the page has to be switched
// here as well. The row must be valid for both the menu and the stack.
void CHomeDlg::selectPage(int row)
{
    m_pLvMenus->setCurrentRow(row);
    m_pStackedWgtContent->setCurrentIndex(row);
}

void CHomeDlg::drawAvatar()
{
    // The image is drawn at the label's scaled size, with fractions cut off: 48 at scale 1, 60 at
    // 1.25, 72 at 1.5. A scale of zero or less counts as not yet known and gives 48.
    const int s = m_scale > 0 ? static_cast<int>(48 * m_scale) : 48;
    CGeneralUtils::drawRoundImageOnLabel(m_pLblAvatar, m_pLogin->getLoggedInUserAvatarPath(), s, s);
}

// --------------------------------------------------------------------------
// Show, hide, close
// --------------------------------------------------------------------------

void CHomeDlg::showEvent(QShowEvent *event)
{
    qInfo() << "content count:" << m_pStackedWgtContent->count() << ", windowState:" << windowState();
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleDlg::showEvent(event);
    // Each show centres the window again, except while it fills the screen through slotOnWinMax,
    // where moving it would push part of it off the screen.
    if (!m_bMaximized)
        centerWindowOnScreen();
    // The timer is created once and restarted by every show, so several shows within 500 ms lead
    // to a single timeout.
    if (!m_pTimerDelayShow) {
        m_pTimerDelayShow = new QTimer(this);
        m_pTimerDelayShow->setSingleShot(true);
        m_pTimerDelayShow->setInterval(500);
        connect(m_pTimerDelayShow, &QTimer::timeout, this, &CHomeDlg::slotOnTimerDelayHandle4WinShow,
                Qt::UniqueConnection);
    }
    m_pTimerDelayShow->start();
    // At 10 ms this runs well before the 500 ms timer, so the contacts page has been added or
    // removed by the time the first page is selected.
    QTimer::singleShot(10, this, &CHomeDlg::reconcileContacts);
}

// Makes the menu and the stack agree with the account's contacts feature. It runs after every
// show, since the account may have changed in between, and does nothing when the entry is already
// as wanted.
void CHomeDlg::reconcileContacts()
{
    if (m_bPictureMode || !m_pContactsPage)
        return;
    const bool wanted = m_pLogin->m_userInfo.featureSupport.contactWebPage;
    const bool present = m_pLvMenus->findItem(MenuContacts) != nullptr;
    if (!wanted && present) {
        m_pLvMenus->removeItem(MenuContacts);
        disconnect(m_pContactsPage, &CWebPageForm::sigP2pCall, this, &CHomeDlg::slotP2pCall);
        // Removing a page from the stack hides it but does not delete it, so the same object can
        // be inserted again for an account that has contacts.
        m_pStackedWgtContent->removeWidget(m_pContactsPage);
    } else if (wanted && !present) {
        m_pLvMenus->insertItem(m_pMenuContacts, MenuMeetings);
        connect(m_pContactsPage, &CWebPageForm::sigP2pCall, this, &CHomeDlg::slotP2pCall,
                Qt::UniqueConnection);
        // The page goes directly behind the meeting list: with the list at 0 it gets index 1 and
        // settings moves to 2. If the list is not in the stack, it goes to the front.
        if (m_pStackedWgtContent->indexOf(m_pContactsPage) < 0) {
            const int list = m_pStackedWgtContent->indexOf(m_pConfListPage);
            m_pStackedWgtContent->insertWidget(list < 0 ? 0 : list + 1, m_pContactsPage);
        }
    }
    // The menu row and the page index stay equal.
    const int row = m_pStackedWgtContent->currentIndex();
    if (row >= 0)
        m_pLvMenus->setCurrentRow(row);
    m_pLvMenus->viewport()->update();
}

void CHomeDlg::slotOnTimerDelayHandle4WinShow()
{
    qInfo() << "kx_app::views::CHomeDlg::slotOnTimerDelayHandle4WinShow";
    // Only the first show selects the start page; later shows return here and keep the page the
    // user left open.
    if (m_bDelayedShowHandled)
        return;
    m_bDelayedShowHandled = true;
    m_pLblAvatar->setRegisterState(m_pLogin->m_bIsRegistered);
    // The type is tested as well as the version, since the comparison only has a meaning within
    // one system. Windows 7 is version 6.1, so Windows 10 takes the direct branch.
    const bool oldWindows = QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows
                            && QOperatingSystemVersion::current() <= QOperatingSystemVersion::Windows7;
    if (oldWindows) {
        qInfo() << "Show default content delayed";
        if (!m_pEmptyForm) {
            m_pEmptyForm = new CEmptyForm;
            m_pStackedWgtContent->addWidget(m_pEmptyForm);
        }
        m_pLvMenus->setCurrentRow(0);
        // The blank page was just appended, so it is the last one, for example index 3 behind
        // meetings, contacts and settings. It has no menu row of its own, which is why row 0 is
        // marked directly and not through selectPage. The timer below replaces it with page 0
        // after 700 ms.
        m_pStackedWgtContent->setCurrentIndex(m_pStackedWgtContent->count() - 1);
        if (!m_pTimerShowContent) {
            m_pTimerShowContent = new QTimer;
            m_pTimerShowContent->setSingleShot(true);
            m_pTimerShowContent->setInterval(700);
            connect(m_pTimerShowContent, &QTimer::timeout, this, &CHomeDlg::slotOnTimerShowContent,
                    Qt::UniqueConnection);
        }
        m_pTimerShowContent->start();
    } else {
        qInfo() << "Show default content directly";
        selectPage(0);
    }
}

void CHomeDlg::slotOnTimerShowContent()
{
    qInfo() << "kx_app::views::CHomeDlg::slotOnTimerShowContent";
    selectPage(0);
}

void CHomeDlg::hideEvent(QHideEvent *event)
{
    qInfo() << "windowState:" << windowState();
    // Minimising keeps the panel's place; any other hide (sign-out, a call) ends it.
    if (!isMinimized())
        closeProfilePanel();
    CBaseScaleDlg::hideEvent(event);
}

void CHomeDlg::closeEvent(QCloseEvent *event)
{
    qInfo() << "kx_app::views::CHomeDlg::closeEvent";
    // The coordinator ends the program; the window itself stays.
    event->ignore();
    emit sigClose();
}

void CHomeDlg::reject()
{
    // Escape never gets here (the base ignores it); a rejection from outside
    // ends like a close.
    close();
}

// Asks first and closes only on OK. close() leads to closeEvent, which refuses the event and sends
// sigClose, so the window is still there when this returns.
void CHomeDlg::slotOnClose()
{
    qInfo() << "kx_app::views::CHomeDlg::slotOnClose";
    const auto answer = AlertDlg::showAlertWithButtons(this, tr("Note"), tr("Are you sure to close app?"),
                                                       QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                                       QDialogButtonBox::Ok);
    if (answer == QDialogButtonBox::Ok) {
        qInfo() << "Confirm to close";
        close();
    }
}

// --------------------------------------------------------------------------
// Models
// --------------------------------------------------------------------------

void CHomeDlg::slotOnLoginStatusChanged(models::enums::LoginStatus loginStatus)
{
    if (loginStatus == models::enums::LoggedIn) {
        drawAvatar();
        const int days = m_pLogin->m_userInfo.daysBeforePasswordExpiration;
        // Only a positive number of days brings up the prompt; zero and negative values are passed
        // over silently.
        if (days > 0) {
            const auto answer = AlertDlg::showAlertWithButtonTexts(
                this, tr("Prompt"),
                tr("Your password has %1 days to expire. Please consider changing it as soon as possible.").arg(days),
                tr("Change"), tr("OK"), QDialogButtonBox::Ok | QDialogButtonBox::Cancel, QDialogButtonBox::Ok);
            // The button texts are replaced, so the Ok answer belongs to the button labelled
            // "Change", while the one labelled "OK" answers Cancel and just dismisses the prompt.
            if (answer == QDialogButtonBox::Ok)
                m_pActions->runPasswordChange(this, m_pLogin);
        }
    } else {
        // A forced sign-out leaves no account for the panel to show.
        closeProfilePanel();
        // Only a completed sign-out goes back to the first page; the other states leave the open
        // page as it is.
        if (loginStatus == models::enums::NotLogin && m_pStackedWgtContent->count() > 0)
            selectPage(0);
    }
}

void CHomeDlg::slotOnAvatarDownloadedOk()
{
    qInfo() << "kx_app::views::CHomeDlg::slotOnAvatarDownloadedOk";
    drawAvatar();
}

void CHomeDlg::slotOnDisplayNameChanged()
{
    qInfo() << "kx_app::views::CHomeDlg::slotOnDisplayNameChanged";
}

void CHomeDlg::slotOnIsRegisteredChanged(bool isRegistered)
{
    qInfo() << "isRegistered:" << isRegistered;
    m_pLblAvatar->setRegisterState(isRegistered);
    // The list is reloaded only when registration comes back after having been lost; a repeated
    // report of being registered changes nothing but the badge. In picture mode there is no list
    // to reload.
    if (isRegistered && !m_pLogin->m_bPreviousIsRegistered && m_pConfListPage)
        m_pConfListPage->refreshWebData();
}

void CHomeDlg::slotOnCommonInfo(kx::engine::KXCommonInfo info)
{
    qInfo() << "kx_app::views::CHomeDlg::slotOnCommonInfo";
    // The notice is recognised by a piece of text anywhere in the message, not by a parsed field.
    if (QString::fromStdString(info.info).contains(QLatin1String("confListChanged")) && m_pConfListPage)
        m_pConfListPage->refreshWebData();
}

// --------------------------------------------------------------------------
// Requests of the web pages
// --------------------------------------------------------------------------

void CHomeDlg::joinOrAsk(const QString &number, const QString &password)
{
    // An empty number always opens the dialog, even when the setting skips it, because there would
    // be nothing to join. With a number, the setting decides between the dialog and an immediate
    // join.
    if (number.isEmpty() || !CAppConfigUtils::getInstance()->getSkipJoinConfDialog()) {
        if (m_runJoinDialog)
            m_runJoinDialog(number, password);
        return;
    }
    CHomeActions *actions = m_pActions;
    // The configured microphone and camera state is applied before the join, because no dialog has
    // asked the user for it on this path.
    actions->setMicCameraFromConfig();
    actions->joinConf(number, m_pLogin->m_qstrDisplayName, password, 0, 1);
}

// Tells whether a web page's request may go on, and logs the refusal under the request's name.
// Without an actions object there is no call to ask about, so the answer is yes.
bool CHomeDlg::pageMayStartACall(const char *request) const
{
    if (!m_pActions || !m_pActions->callUnderWay())
        return true;
    qWarning() << request << "ignored: a call is under way";
    return false;
}

void CHomeDlg::slotJoinConf(QString number, QString password)
{
    if (!pageMayStartACall("joinConf"))
        return;
    qInfo().noquote() << "join request, number:" << number;
    joinOrAsk(number, password);
}

// An empty number and password open the dialog with nothing filled in by a page.
void CHomeDlg::slotOpenJoinDialog()
{
    if (m_runJoinDialog)
        m_runJoinDialog(QString(), QString());
}

void CHomeDlg::slotLaunchConf(QString joinInfo)
{
    // A page's text: cut as every outside value in the log is.
    qInfo().noquote() << "joinInfo:" << logging::clipForLog(joinInfo);
    // The text is parsed before the call check, so malformed text is reported as such even during
    // a call.
    const homelogic::OneKeyJoin request = homelogic::parseOneKeyJoin(joinInfo);
    if (!request.valid) {
        qWarning() << "Not a JSON object";
        return;
    }
    if (!pageMayStartACall("oneKeyJoin"))
        return;
    if (!request.isInstant()) {
        // A request for a particular meeting carries no password here, so the dialog opens without
        // one, or the direct join is tried with an empty one.
        joinOrAsk(request.numericId, QString());
        return;
    }
    // The same setting that skips the join dialog also skips the start dialog. The meeting is then
    // launched at once with an empty number and the user's display name.
    if (CAppConfigUtils::getInstance()->getSkipJoinConfDialog()) {
        CHomeActions *actions = m_pActions;
        actions->setMicCameraFromConfig();
        actions->launchConf(QString(), m_pLogin->m_qstrDisplayName, 0, 1);
    } else if (m_runInitiateDialog) {
        m_runInitiateDialog();
    }
}

void CHomeDlg::slotP2pCall(QString text)
{
    qInfo().noquote() << "p2pCall string:" << logging::clipForLog(text);
    const homelogic::P2pCall call = homelogic::parseP2pCall(text);
    if (!call.valid) {
        qWarning() << "Not a JSON object";
        return;
    }
    qInfo().noquote() << "p2pCall userId:" << call.userId << " displayName:" << logging::clipForLog(call.displayName)
                      << " imageUrl:" << logging::clipForLog(logging::redactSecrets(call.imageUrl));
    if (!call.callable()) {
        // A request without a valid user id names nobody to call.
        qWarning() << "No valid user id to call";
        return;
    }
    if (!pageMayStartACall("p2pCall"))
        return;
    CHomeActions *actions = m_pActions;
    actions->setMicCameraFromConfig();
    // Name and picture are handed over before joinConf, so they are in place when the call begins.
    actions->setP2pName(call.displayName);
    actions->setP2pImage(call.imageUrl);
    // The user id takes the place of the meeting number, so id 1234 is sent as "1234". The call
    // type is 1 here, against 0 for joining a meeting, and display name and password stay empty.
    actions->joinConf(QString::number(call.userId), QString(), QString(), 1, 1);
}

// --------------------------------------------------------------------------
// Profile panel
// --------------------------------------------------------------------------

void CHomeDlg::slotOnAvatarClicked(Qt::MouseButton)
{
    qInfo() << "kx_app::views::CHomeDlg::slotOnAvatarClicked";
    // At most one panel is tracked at a time. A click while it is open only brings it to the
    // front; once the pointer has been cleared, the next click builds a new one with fresh
    // connections.
    if (!m_pMyInfoDlg) {
        m_pMyInfoDlg = new CMyInfoDlg(m_pLogin, m_pActions, this);
        m_pMyInfoDlg->setHomeDlg(this);
        m_pMyInfoDlg->installEventFilter(this);
        connect(m_pMyInfoDlg, &CMyInfoDlg::signal_close, this, &CHomeDlg::slotMyInfoDlgClose);
    }
    m_pMyInfoDlg->show();
    m_pMyInfoDlg->activateWindow();
    qInfo() << "exec finised CMyInfoDlg";
    // The avatar lies inside the menu column, which is also a drag area. Clearing the flag keeps
    // the window from following the mouse after the click.
    m_bDragging = false;
}

void CHomeDlg::closeProfilePanel()
{
    if (!m_pMyInfoDlg)
        return;
    qInfo() << "close the profile panel";
    CMyInfoDlg *dlg = m_pMyInfoDlg;
    // The pointer is cleared before anything is closed. Rejecting a child window can change the
    // active window, and eventFilter would otherwise try to close the same panel a second time.
    m_pMyInfoDlg = nullptr;
    // A password or avatar window runs its own loop inside the panel: it ends first.
    // The panel deletes itself later, so that loop returns to a living object.
    for (QDialog *child : dlg->findChildren<QDialog *>())
        if (child->isVisible())
            child->reject();
    dlg->close();
}

// The panel also closes by itself; forgetting it here keeps the next avatar click from using an
// object on its way out.
void CHomeDlg::slotMyInfoDlgClose()
{
    m_pMyInfoDlg = nullptr;
}

// Closes the profile panel when it loses the focus, so a click elsewhere dismisses it. Everything
// that does not concern the tracked panel goes on to the base class.
bool CHomeDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (m_pMyInfoDlg && watched == m_pMyInfoDlg && event->type() == QEvent::WindowDeactivate) {
        // A modal window opened from the panel also takes the focus away from it. The panel has to
        // survive that, since it is the parent of that window's work.
        if (!m_pMyInfoDlg->hasModalChild()) {
            CMyInfoDlg *dlg = m_pMyInfoDlg;
            m_pMyInfoDlg = nullptr;
            dlg->close();
        }
        // The event stops here in both cases, so the panel itself does not see the deactivation.
        return true;
    }
    return CBaseScaleDlg::eventFilter(watched, event);
}

// --------------------------------------------------------------------------
// Window: own maximise, dragging, scale, language
// --------------------------------------------------------------------------

void CHomeDlg::slotOnWinMax()
{
    qInfo() << "kx_app::views::CHomeDlg::slotOnWinMax";
    m_pBtnMax->hide();
    m_pBtnRestore->show();
    // The geometry is saved before the size changes, since restoreFromOwnMaximise relies on it for
    // the way back.
    m_normalGeometry = normalGeometry();
    // The window fills the screen under the mouse pointer, which need not be the one it was on;
    // the display screen is the fallback when the pointer is on none.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = getDisplayScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    // Maximising is done by size and position inside the available area, which leaves out task
    // bars and docks. The window state does not become maximised, so m_bMaximized is the only
    // record of it.
    setFixedSize(avail.size());
    move(avail.topLeft());
    m_bMaximized = true;
}

void CHomeDlg::restoreFromOwnMaximise()
{
    m_pBtnMax->show();
    m_pBtnRestore->hide();
    // Without a saved rectangle the size and position stay as they are, and only the buttons and
    // the flag change.
    if (m_normalGeometry.isValid()) {
        setFixedSize(m_normalGeometry.size());
        move(m_normalGeometry.topLeft());
    }
    m_bMaximized = false;
    // The flag has to be cleared first, because onScreenChanged passes its opposite on to the
    // rescaling. If the scale has not changed, the call returns at once.
    onScreenChanged();
}

void CHomeDlg::slotOnWinRestore()
{
    qInfo() << "kx_app::views::CHomeDlg::slotOnWinRestore";
    restoreFromOwnMaximise();
}

void CHomeDlg::slotOnWinMin()
{
    qInfo() << "kx_app::views::CHomeDlg::slotOnWinMin";
    setWindowState(windowState() | Qt::WindowMinimized);
}

void CHomeDlg::mousePressEvent(QMouseEvent *event)
{
    // This tests the window system's own maximised state. A window enlarged by slotOnWinMax does
    // not have it, so it can still be dragged.
    if (event->button() != Qt::LeftButton || (windowState() & Qt::WindowMaximized))
        return;
    const QPoint g = event->globalPos();
    if (globalRectOf(m_pWgtTitleBar).contains(g) || globalRectOf(m_pWgtOperationBar).contains(g)) {
        m_bDragging = true;
        // The distance from the window's corner to the pointer stays fixed for the whole drag.
        // With the window at (200, 100) and a press at (300, 110) it is (100, 10), so moving the
        // pointer to (350, 150) puts the window at (250, 140).
        m_dragX = g.x() - pos().x();
        m_dragY = g.y() - pos().y();
    }
}

void CHomeDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_bDragging)
        return;
    // The first move of a drag brings back the normal size; this clears the flag, so later moves
    // only change the position.
    if (m_bMaximized) {
        qInfo() << "restore before dragging";
        restoreFromOwnMaximise();
    }
    move(event->globalPos().x() - m_dragX, event->globalPos().y() - m_dragY);
}

void CHomeDlg::mouseReleaseEvent(QMouseEvent *)
{
    m_bDragging = false;
}

void CHomeDlg::onScreenChanged()
{
    qInfo() << "scale:" << m_scale;
    // Everything below is tied to the scale, so an unchanged value ends here. That makes the call
    // cheap for restoreFromOwnMaximise, which makes it every time.
    if (m_scale == m_lastScale)
        return;
    setStyleSheet(QString());
    m_pSettingsForm->updateScale(m_scale);
    setScaledStyle(QString::fromLatin1(kStyle));
    m_scaleHelper.rescaleChildren(m_scale, this, !m_bMaximized);
    // The avatar is a picture drawn for one size, so it has to be drawn again for the new scale.
    drawAvatar();
    if (m_pConfListPage)
        m_pConfListPage->updateScale(m_scale);
    // The contacts page is scaled even while reconcileContacts has taken it out of the stack, so
    // it fits when it is put back.
    if (m_pContactsPage)
        m_pContactsPage->updateScale(m_scale);
    updateTitleBarStyle();
    m_pLvMenus->updateItem(MenuMeetings, kMeetingNormal, kMeetingHover, kMeetingHover);
    if (!m_bPictureMode)
        m_pLvMenus->updateItem(MenuContacts, kContactNormal, kContactHover, kContactHover);
    m_pLvMenus->updateItem(MenuSettings, kSettingNormal, kSettingHover, kSettingHover);
    m_pLvMenus->setScale(m_scale);
    // Stored last, as the mark that this scale has been applied to all parts.
    m_lastScale = m_scale;
}

// The strip at the left of the title bar takes a different colour over the settings page than over
// the others, so this runs on every page change and after a rescale.
void CHomeDlg::updateTitleBarStyle()
{
    const QColor bar = m_pStackedWgtContent->currentWidget() == m_pSettingsForm ? homepalette::settingsTitleBar()
                                                                                : homepalette::titleBar();
    widget_bar->setStyleSheet(QStringLiteral("background-color: %1;").arg(bar.name()));
}

void CHomeDlg::on_m_pStackedWgtContent_currentChanged(int)
{
    updateTitleBarStyle();
}

void CHomeDlg::retranslateMenu()
{
    m_pLvMenus->updateItemText(MenuMeetings, m_bPictureMode ? tr("Home") : tr("Meetings"));
    m_pMenuMeetings->text = m_bPictureMode ? tr("Home") : tr("Meetings");
    if (m_pMenuContacts) {
        // The entry object gets the new text too, not just the menu. While the account has no
        // contacts the entry is out of the menu, and reconcileContacts later inserts this same
        // object with whatever text it holds.
        m_pMenuContacts->text = tr("Contacts");
        m_pLvMenus->updateItemText(MenuContacts, tr("Contacts"));
    }
    m_pLvMenus->updateItemText(MenuSettings, tr("Settings"));
}

// Texts set in code do not change by themselves with the language, so the title and the menu
// entries are set again; the pages are not touched here.
void CHomeDlg::slotOnLanguageChanged()
{
    setWindowTitle(tr("Vymora - Home"));
    retranslateMenu();
}

void CHomeDlg::slotAddWidget(QWidget *pWidget, QLayoutItem *)
{
    qInfo() << "kx_app::views::CHomeDlg::slotAddWidget";
    // A widget that the settings form adds later has missed the earlier rescaling of the window's
    // children, so it is brought to the current scale on its own. A null widget is ignored.
    if (pWidget)
        m_scaleHelper.rescaleChildren(m_scaleHelper.currentScale(), pWidget, false);
}

} // namespace kx_app::views
