/*
 * Shows a web page for authorisation inside a dialog and carries its answer back to the sign-in
 * model. The constructor does the whole setup in order: view, cache type, page, bridge, permitted
 * origin, load. The answer comes back as a signal of the bridge object, which slot_authInfo stores
 * in the model before it closes the dialog; the cancel button closes it with nothing stored.
 * Scaling is separate: onScreenChanged applies one factor to style sheets, widget sizes and page
 * zoom.
 */
#include "views/webengine/webwechatwrapperform.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "app/logging.h"
#include "engine/kxsdkmanager.h"
#include "helpers/appconfigutils.h"
#include "helpers/generalutils.h"
#include "helpers/userconfigutils.h"
#include "models/loginmanager.h"
#include "views/webengine/webbrowserwrapperform.h"
#include "views/webengine/webchannelquiet.h"
#include "views/webengine/webjscontextwechat.h"
#include "views/webengine/webpageenginecustomization.h"
#include "views/web/weburls.h"
#include "views/webengine/webpalette.h"

namespace kx_app::views {

// Both login and engine are used during construction, so they must be valid here. m_engine remains
// a reference to the caller's object and does not keep that object alive.
CWebWechatWrapperForm::CWebWechatWrapperForm(models::CLoginManager *login, const models::CKXSdkManagerRef &engine,
                                             QWidget *parent)
    : CBaseScaleDlg(parent), m_pLogin(login), m_engine(engine)
{
    setObjectName(QStringLiteral("CWebWechatWrapperForm"));
    resize(440, 610);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // The profile is obtained from a static function and is not owned here; the cache type and the
    // cache clearing below act on the profile itself, not just on this page.
    QWebEngineProfile *profile = CWebBrowserWrapperForm::profile();
    m_pWebView = new QWebEngineView(this);
    m_pWebView->setObjectName(QStringLiteral("webEngineView"));
    m_pWebView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // A disabled widget receives no mouse or key events, while the page's scripts go on running.
    m_pWebView->setEnabled(false);
    m_pWebView->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(m_pWebView);
    layout->addItem(new QSpacerItem(20, 26, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtCancel = new QPushButton(this);
    m_pBtCancel->setObjectName(QStringLiteral("pBtCancel"));
    m_pBtCancel->setFixedSize(104, 32);
    m_pBtCancel->setText(tr("Cancel"));
    row->addWidget(m_pBtCancel);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Fixed));

    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    clearDefaultButtons();

    profile->setHttpCacheType(
        static_cast<QWebEngineProfile::HttpCacheType>(helpers::CAppConfigUtils::getInstance()->getHttpCacheType()));
    qInfo() << "httpCacheType changed to:" << profile->httpCacheType();

    m_pPage = new CWebPageEngineCustomization(profile, m_pWebView);
    // The authorisation may pass through the third party's own pages.
    m_pPage->setRestrictNavigation(false);
    m_pWebView->setPage(m_pPage);
    m_pPage->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    m_pPage->setBackgroundColor(webpalette::wechatPage());

    m_pJsContext = new CWebJsContextWechat(this);
    // Navigation is unrestricted, so the bridge gets a check to tell whether the page now shown is
    // of the permitted origin. The null test covers the teardown, where the bridge outlives the
    // page.
    m_pJsContext->setPageCheck([this] { return m_pPage && m_pPage->showsAllowedOrigin(); });
    m_pChannel = new QWebChannel(m_pPage);
    m_pChannel->registerObject(QStringLiteral("qtWebObj"), m_pJsContext);
    m_pPage->setWebChannel(m_pChannel);
    keepWebChannelQuietWhenIdle(m_pChannel);
    connect(m_pJsContext, &CWebJsContextWechat::signal_authInfo, this, &CWebWechatWrapperForm::slot_authInfo);
    connect(m_pBtCancel, &QPushButton::clicked, this, &CWebWechatWrapperForm::on_pBtCancel_clicked);
    connect(m_pPage, &QWebEnginePage::loadFinished, this, &CWebWechatWrapperForm::slot_loadFinished);

    // Clearing comes before loadPage, which watches loads that begin shortly after a clearing.
    CWebPageEngineCustomization::clearHttpCache(profile);
    m_qstrAuthUrl = getWechatAuthUrl(m_engine, m_pLogin->getServiceType());
    const QUrl url(m_qstrAuthUrl);
    const QString origin = weburls::originOf(url);
    // An address without an origin gives an empty list, not a list holding one empty string.
    m_pPage->setAllowedOrigins(origin.isEmpty() ? QStringList() : QStringList{origin});
    if (m_qstrAuthUrl.isEmpty()) {
        qWarning() << "no authorisation address, the page stays blank";
        m_pPage->setUrl(QUrl(QStringLiteral("about:blank")));
    } else {
        m_pPage->loadPage(url);
    }
}

CWebWechatWrapperForm::~CWebWechatWrapperForm()
{
    // The page goes before its view.
    disconnect(m_pPage, nullptr, this, nullptr);
    delete m_pPage;
    // From here the bridge's page check answers false; the bridge is a child of the dialog and
    // still exists.
    m_pPage = nullptr;
    qInfo() << "done";
}

// The service type selects address, port and HTTPS use together. HTTPS is switched on the engine
// itself before the address is requested. A negative port becomes 0: -1 cast straight to unsigned
// would be 4294967295.
QString CWebWechatWrapperForm::getWechatAuthUrl(const models::CKXSdkManagerRef &engine, int serviceType)
{
    const helpers::CUserConfigUtils *config = helpers::CUserConfigUtils::getInstance();
    const QByteArray server = config->getServerAddress(serviceType).toUtf8();
    const int port = config->getServerPort(serviceType);
    const bool https = config->getUseHttps(serviceType);
    engine->enableSecure(https);
    const std::string url = engine->getThirdPartyAuthorizationUrl(
        server.constData(), unsigned(qMax(0, port)), "wechat");
    return QString::fromStdString(url);
}

void CWebWechatWrapperForm::on_pBtCancel_clicked()
{
    qInfo() << "cancel";
    close();
}

// Neither a good nor a failed load closes the dialog.
void CWebWechatWrapperForm::slot_loadFinished() {}

void CWebWechatWrapperForm::slot_authInfo(QString qstr)
{
    m_pLogin->setWechatAuthInfo(qstr);
    close();
}

void CWebWechatWrapperForm::onScreenChanged()
{
    const double s = scale();
    qInfo() << "scale:" << s;
    helpers::CGeneralUtils::setScaledStyle(this, QStringLiteral(":/resources/qss/web/web-wechat-wrapper-form.qss"), s);
    helpers::CGeneralUtils::setScaledStyle(m_pBtCancel, QStringLiteral(":/resources/qss/web/web-wechat-cancel-button.qss"),
                                           s);
    m_scaleHelper.rescale(s, this);
    // The drag strip is 40 px at scale 1, so 60 px at 1.5.
    m_dragAreaHeight = int(s * 40);
    m_pPage->setZoomFactor(s);
}

void CWebWechatWrapperForm::showEvent(QShowEvent *event)
{
    // Initialised ahead of the base class, so a rescale made while the event is handled finds the
    // helper ready.
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleDlg::showEvent(event);
}

} // namespace kx_app::views
