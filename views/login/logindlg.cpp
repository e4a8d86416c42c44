#include "views/login/logindlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "app/networkproxymanager.h"
#include "app/urljoinconfargsparser.h"
#include "helpers/appconfigutils.h"
#include "helpers/resourceusagemonitor.h"
#include "helpers/userconfigutils.h"
#include "views/chat/chatdlg.h"
#include "views/common/waitingdlg.h"
#include "views/login/safesecretpromptdlg.h"
#include "views/main/coordinatorservices.h"
#include "views/main/maindlgmanager.h"
#include "views/settings/containersettingsformwidget.h"
#include "views/update/downloadthread.h"

#include "models/eloginmanager.h"
#include "models/loginmanager.h"

namespace kx_app::views {

using helpers::CAppConfigUtils;
using helpers::CUserConfigUtils;
using models::CUrlJoinConfArgsParser;

CLoginDlg::CLoginDlg(QWidget *parent) : CBaseScaleDlg(parent)
{
    setObjectName(QStringLiteral("CLoginDlg"));
    setWindowTitle(tr("Vymora - Sign in"));
    resize(480, 420);

    auto *title = new QLabel(tr("Vymora"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 20pt; color: #4381ff;"));

    m_pEditServer = new QLineEdit(this);
    m_pEditServer->setObjectName(QStringLiteral("m_pEditServer"));
    m_pEditServer->setText(CUserConfigUtils::getInstance()->getCurrentServerAddress());
    m_pEditAccount = new QLineEdit(this);
    m_pEditAccount->setObjectName(QStringLiteral("m_pEditAccount"));
    m_pEditPassword = new QLineEdit(this);
    m_pEditPassword->setObjectName(QStringLiteral("m_pEditPassword"));
    m_pEditPassword->setEchoMode(QLineEdit::Password);
    m_pBtnLogin = new QPushButton(tr("Sign in"), this);
    m_pBtnLogin->setObjectName(QStringLiteral("m_pBtnLogin"));
    m_pBtnLogin->setDefault(true);

    m_pEditMeeting = new QLineEdit(this);
    m_pEditMeeting->setObjectName(QStringLiteral("m_pEditMeeting"));
    m_pEditDisplayName = new QLineEdit(this);
    m_pEditDisplayName->setObjectName(QStringLiteral("m_pEditDisplayName"));
    m_pBtnJoin = new QPushButton(tr("Join meeting"), this);
    m_pBtnJoin->setObjectName(QStringLiteral("m_pBtnJoin"));

    m_pBtnSettings = new QPushButton(tr("Settings"), this);
    m_pBtnSettings->setObjectName(QStringLiteral("m_pBtnSettings"));
    m_pBtnClose = new QPushButton(tr("Close"), this);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));

    auto *form = new QFormLayout;
    form->addRow(tr("Server"), m_pEditServer);
    form->addRow(tr("Account"), m_pEditAccount);
    form->addRow(tr("Password"), m_pEditPassword);
    form->addRow(QString(), m_pBtnLogin);
    form->addRow(tr("Meeting ID"), m_pEditMeeting);
    form->addRow(tr("Display name"), m_pEditDisplayName);
    form->addRow(QString(), m_pBtnJoin);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_pBtnSettings);
    buttons->addStretch();
    buttons->addWidget(m_pBtnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);

    // Typing order: server, account, password, then Return signs in.
    setTabOrder(m_pEditServer, m_pEditAccount);
    setTabOrder(m_pEditAccount, m_pEditPassword);
    setTabOrder(m_pEditPassword, m_pBtnLogin);

    connect(m_pBtnLogin, &QPushButton::clicked, this, &CLoginDlg::slotOnLogin);
    connect(m_pBtnJoin, &QPushButton::clicked, this, &CLoginDlg::slotOnJoin);
    connect(m_pEditMeeting, &QLineEdit::returnPressed, this, &CLoginDlg::slotOnJoin);
    connect(m_pBtnSettings, &QPushButton::clicked, this, &CLoginDlg::slotOnSettings);
    connect(m_pBtnClose, &QPushButton::clicked, this, &CLoginDlg::close);
    // Ctrl+Q closes like the close button, which ends the program.
    connect(new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_Q), this), &QShortcut::activated, this,
            &CLoginDlg::close);
}

void CLoginDlg::showEvent(QShowEvent *event)
{
    qInfo() << "m_bLoaded:" << m_bLoaded << ", windowState:" << windowState();
    CBaseScaleDlg::showEvent(event);
    m_pEditServer->setFocus();
    if (m_startupDelayMs < 0)
        return;
    if (!m_bLoaded)
        QTimer::singleShot(10, this, &CLoginDlg::showWaitingDlg);
    if (isWaitingDlgVisible())
        m_pWaitingDlg->move(pos());
    QTimer::singleShot(m_startupDelayMs, this, &CLoginDlg::slotOnTimerDelayHandle4WinShow);
}

void CLoginDlg::showWaitingDlg()
{
    qInfo() << "showWaitingDlg";
    if (!m_pWaitingDlg) {
        m_pWaitingDlg = new CWaitingDlg;
        m_pWaitingDlg->setParent(this, Qt::SplashScreen | Qt::FramelessWindowHint);
    }
    m_pWaitingDlg->show();
    m_pWaitingDlg->move(pos());
    m_pWaitingDlg->setFixedSize(size());
}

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
    // The coordinator ends the program; the window itself stays until then.
    event->ignore();
    emit sigClose();
}

void CLoginDlg::reject()
{
    close();
}

void CLoginDlg::slotOnTimerDelayHandle4WinShow()
{
    qInfo() << "slotOnTimerDelayHandle4WinShow";
    if (m_bLoaded) {
        const int type = CUrlJoinConfArgsParser::getInstance()->getUrlJoinConfType();
        qInfo() << "UrlJoinConfType:" << type;
        if (type != CUrlJoinConfArgsParser::None)
            CMainDlgManager::getInstance()->execUrlJoinConfInUnloginStatus(type);
    } else {
        runFirstStartup();
    }
    hideWaitingDlg();
    emit sigStartupHandled();
}

void CLoginDlg::onLoginProgressChanged(models::enums::LoginProgress loginProgress)
{
    qInfo() << "loginProgress:" << int(loginProgress);
    qInfo() << "DeploymentType:" << CAppConfigUtils::getInstance()->getDeploymentType();
}

void CLoginDlg::runFirstStartup()
{
    m_bLoaded = true;
    models::CNetworkProxyManager::getInstance()->updateProxy();
    CCoordinatorServices *services = defaultCoordinatorServices();
    services->initKXSdkManagerInstance();
    onLoginProgressChanged(models::CLoginManager::getInstance()->getLoginProgress());
    CMainDlgManager::getInstance()->initialize();
    models::CELoginManager::initialize();
    CChatDlg::getInstance()->initConnect();

    if (CAppConfigUtils::getInstance()->getShowLoginWarning()) {
        // The rest of the start-up waits until the notice is confirmed.
        hideWaitingDlg();
        auto *notice = new CSafeSecretPromptDlg(this);
        notice->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->setWindowModality(Qt::WindowModal);
        notice->exec();
        showWaitingDlg();
    }

    const int type = CUrlJoinConfArgsParser::getInstance()->getUrlJoinConfType();
    qInfo() << "UrlJoinConfType:" << type;
    if (type != CUrlJoinConfArgsParser::None)
        CMainDlgManager::getInstance()->execUrlJoinConfInUnloginStatus(type);
    else
        services->tryAutoLogin();

    CDownloadThread::instance()->Tstart();

    if (CAppConfigUtils::getInstance()->getDisableResourceMonitor())
        qInfo() << "Disable resource monitor";
    else
        helpers::CResourceUsageMonitor::getInstance()->startMonitor();

    qInfo() << "Output screens info:";
    for (QScreen *screen : QGuiApplication::screens())
        qInfo() << screen->name() << screen->size();
}

void CLoginDlg::rememberServer(const QString &server)
{
    // What the server settings page does: without a service type the entered
    // server is a private deployment.
    CUserConfigUtils *config = CUserConfigUtils::getInstance();
    const int serviceType = config->getServiceType() == 0 ? 1 : config->getServiceType();
    if (serviceType == 1)
        config->setServerAddress(1, server);
    config->setServiceType(serviceType);
    defaultCoordinatorServices()->setServiceType(serviceType);
}

void CLoginDlg::slotOnLogin()
{
    const QString server = m_pEditServer->text().trimmed();
    const QString account = m_pEditAccount->text().trimmed();
    qInfo().noquote() << "account:" << account << ", server:" << server;
    if (server.isEmpty() || account.isEmpty() || m_pEditPassword->text().isEmpty())
        return;
    rememberServer(server);
    defaultCoordinatorServices()->login(server, account, m_pEditPassword->text());
}

void CLoginDlg::slotOnJoin()
{
    const QString server = m_pEditServer->text().trimmed();
    const QString number = m_pEditMeeting->text().trimmed();
    qInfo().noquote() << "meeting:" << number << ", server:" << server;
    if (server.isEmpty() || number.isEmpty())
        return;
    rememberServer(server);
    if (!m_pEditDisplayName->text().trimmed().isEmpty())
        CUserConfigUtils::getInstance()->setDisplayNameUtf8(m_pEditDisplayName->text().trimmed());
    defaultCoordinatorServices()->anonymousJoinConference(false, server, 0, number, QString(), true,
                                                          true, 1);
}

void CLoginDlg::slotOnSettings()
{
    auto *settings = new CContainerSettingsFormWidget(this);
    settings->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    settings->setAttribute(Qt::WA_DeleteOnClose);
    settings->setWindowModality(Qt::WindowModal);
    settings->show();
}

} // namespace kx_app::views
