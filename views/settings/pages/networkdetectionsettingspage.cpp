/*
 * Drives a settings page that measures the connection to a chosen server through the engine's
 * network tool. updateNetwork() fills the route list from a worker thread, and a click on any of
 * the three buttons then enters PageChecking, which starts the tool and a timer. The timer only
 * counts time; when its steps run out, stopNetworkTimer() fetches the tool's report, releases the
 * tool and has the text parsed into one record per direction. The outcome selects the error page
 * or the data page. Error code, records and quality values are kept in members, so that
 * retranslate() and updateScale() can redraw them later.
 */
#include "views/settings/pages/networkdetectionsettingspage.h"

#include "engine/kxsdkmanager.h"
#include "helpers/generalutils.h"
#include "helpers/userconfigutils.h"
#include "models/loginmanager.h"
#include "views/common/comboboxignorescroll.h"

#include <QDebug>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextCodec>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace kx_app::views {

using helpers::CUserConfigUtils;
using models::CKXSdkManager;
using models::CLoginManager;

namespace {
const char *const kStyle = ":/resources/qss/settings/network-page.qss";

QLabel *makeLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
QPushButton *makeButton(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(120, 32);
    return b;
}
// Builds one page of the stack with its widgets in a centred column. The stretches of 1 above and
// 2 below leave a third of the spare height over the content. The widgets arrive without a parent;
// setParent() hands them to the page, which then deletes them.
QWidget *centredPage(const char *name, std::initializer_list<QWidget *> widgets, QWidget *page)
{
    page->setObjectName(QLatin1String(name));
    auto *v = new QVBoxLayout(page);
    v->setSpacing(12);
    v->addStretch(1);
    for (QWidget *w : widgets) {
        w->setParent(page);
        v->addWidget(w, 0, Qt::AlignHCenter);
    }
    v->addStretch(2);
    return page;
}
} // namespace

// Builds the four pages and wires the buttons and the timer. The engine is held as a reference to
// the caller's adapter, so each use reads the engine pointer anew and has to cope with null.
CNetworkDetectionSettingsPage::CNetworkDetectionSettingsPage(QWidget *parent, CLoginManager *login,
                                                             const settings::EngineRef &engine)
    : QWidget(parent), m_pLogin(login), m_engine(engine)
{
    setObjectName(QStringLiteral("tabSettingNetwork"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    auto *route = new QHBoxLayout;
    m_pLblLineSelect = makeLabel(this, "label_lineSelectTips");
    m_pCmbBoxLineSelect = new CComboBoxIgnoreScroll(this);
    m_pCmbBoxLineSelect->setObjectName(QStringLiteral("m_pCmbBoxLineSelect"));
    m_pCmbBoxLineSelect->setMinimumWidth(240);
    route->addWidget(m_pLblLineSelect);
    route->addWidget(m_pCmbBoxLineSelect);
    route->addStretch(1);
    outer->addLayout(route);

    // Pages are addressed by index, so the order of the addWidget() calls below must match
    // NetworkPage: start 0, checking 1, error 2, data 3. A page inserted in between needs the enum
    // changed with it.
    m_pStacked = new QStackedWidget(this);
    m_pStacked->setObjectName(QStringLiteral("stackedWidgetNetwork"));
    auto icon = [](const char *name, const char *image) {
        QLabel *l = makeLabel(nullptr, name);
        l->setFixedSize(80, 80);
        l->setStyleSheet(QStringLiteral("image: url(:/resources/images/network/%1.svg)").arg(QLatin1String(image)));
        return l;
    };
    m_pLblCheck = makeLabel(nullptr, "label_NetworkCheck");
    m_pLblStart = makeLabel(nullptr, "label_NetworkStart");
    m_pBtStart = makeButton(nullptr, "pBt_NetworkStart");
    m_pStacked->addWidget(centredPage("pageStart", {icon("label_NetworkIcon", "icon-check"), m_pLblCheck, m_pLblStart,
                                                    m_pBtStart}, new QWidget));
    m_pLblChecking = makeLabel(nullptr, "label_NetworkChecking");
    m_pLblProgress = makeLabel(nullptr, "label_Networkprogress");
    m_pLblWait = makeLabel(nullptr, "label_NetworkWait");
    m_pStacked->addWidget(centredPage("pageChecking", {icon("label_NetworkIcon_2", "icon-check"), m_pLblChecking,
                                                       m_pLblProgress, m_pLblWait}, new QWidget));
    m_pLblError = makeLabel(nullptr, "label_NetworkError");
    m_pLblErrorTips = makeLabel(nullptr, "label_NetworkErrorTips");
    m_pLblErrorTips->setAlignment(Qt::AlignCenter);
    m_pBtRestart = makeButton(nullptr, "pBt_NetworkRestart");
    m_pStacked->addWidget(centredPage("pageError", {icon("label_NetworkIcon_3", "icon-disconntce"), m_pLblError,
                                                    m_pLblErrorTips, m_pBtRestart}, new QWidget));

    auto *data = new QWidget;
    data->setObjectName(QStringLiteral("pageNetworkData"));
    auto *dv = new QVBoxLayout(data);
    dv->setContentsMargins(0, 12, 0, 0);
    auto *rh = new QHBoxLayout;
    m_pLblIconReceive = makeLabel(data, "label_iconReceive");
    m_pLblIconReceive->setFixedSize(24, 24);
    m_pLblTitleReceive = makeLabel(data, "label_titleReceive");
    m_pBtReCheck = makeButton(data, "pBt_reCheck");
    rh->addWidget(m_pLblIconReceive);
    rh->addWidget(m_pLblTitleReceive, 1);
    rh->addWidget(m_pBtReCheck);
    dv->addLayout(rh);
    m_pTableReceive = new QTableWidget(data);
    m_pTableReceive->setObjectName(QStringLiteral("tableWidget_receive"));
    dv->addWidget(m_pTableReceive);
    auto *line = new QFrame(data);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    dv->addWidget(line);
    auto *sh = new QHBoxLayout;
    m_pLblIconSend = makeLabel(data, "label_iconSend");
    m_pLblIconSend->setFixedSize(24, 24);
    m_pLblTitleSend = makeLabel(data, "label_titleSend");
    sh->addWidget(m_pLblIconSend);
    sh->addWidget(m_pLblTitleSend, 1);
    dv->addLayout(sh);
    m_pTableSend = new QTableWidget(data);
    m_pTableSend->setObjectName(QStringLiteral("tableWidget_send"));
    dv->addWidget(m_pTableSend);
    m_pStacked->addWidget(data);
    outer->addWidget(m_pStacked, 1);

    // The timer has no parent, so the destructor deletes it. With the defaults it fires every
    // 20000 / 160 = 125 ms.
    m_pNetworkCheckTimer = new QTimer;
    m_pNetworkCheckTimer->setInterval(m_nNetworkCheckDuration / m_nNetworkCheckSteps);
    connect(m_pNetworkCheckTimer, &QTimer::timeout, this, &CNetworkDetectionSettingsPage::slot_Netrork_timeout);
    connect(m_pBtStart, &QPushButton::clicked, this, &CNetworkDetectionSettingsPage::on_pBt_NetworkStart_clicked);
    connect(m_pBtRestart, &QPushButton::clicked, this, &CNetworkDetectionSettingsPage::on_pBt_NetworkRestart_clicked);
    connect(m_pBtReCheck, &QPushButton::clicked, this, &CNetworkDetectionSettingsPage::on_pBt_reCheck_clicked);

    // The tables need their three columns before retranslate() fills rows into them, and
    // updateScale() comes last because it sets heights on rows that already exist.
    CNetworkreportDataTableWidget::getInstance()->initTable(m_pTableReceive);
    CNetworkreportDataTableWidget::getInstance()->initTable(m_pTableSend);
    m_pStacked->setCurrentIndex(PageStart);
    retranslate();
    updateScale(1.0);
}

// The body runs while the child widgets still exist, which matters because ending a running check
// writes its result into labels and tables. The engine adapter must still be valid here too.
CNetworkDetectionSettingsPage::~CNetworkDetectionSettingsPage()
{
    // A running check ends like its last tick: report fetched, tool released.
    stopNetworkTimer();
    delete m_pNetworkCheckTimer;
}

// Raises the duration to at least one millisecond per step, so the integer division cannot give an
// interval of 0: 100 becomes 160 and fires every 1 ms, while 1600 fires every 10 ms.
void CNetworkDetectionSettingsPage::setCheckDuration(int ms)
{
    m_nNetworkCheckDuration = qMax(m_nNetworkCheckSteps, ms);
    m_pNetworkCheckTimer->setInterval(m_nNetworkCheckDuration / m_nNetworkCheckSteps);
}

int CNetworkDetectionSettingsPage::currentNetworkPage() const { return m_pStacked->currentIndex(); }

bool CNetworkDetectionSettingsPage::isChecking() const { return m_pNetworkCheckTimer->isActive(); }

// Sets the fixed texts again, then rebuilds the error tip and the result tables from the stored
// code and records, so a finished check stays on display in the new language.
void CNetworkDetectionSettingsPage::retranslate()
{
    m_pLblLineSelect->setText(tr("Line select"));
    m_pLblCheck->setText(tr("Network detection"));
    m_pLblStart->setText(tr("Click to start detection"));
    m_pBtStart->setText(tr("Start detection"));
    m_pLblChecking->setText(tr("Detecting your network"));
    // During a check the label holds the current percentage, which the next tick would only
    // restore after a visible jump back to zero.
    if (!isChecking())
        m_pLblProgress->setText(QStringLiteral("0%"));
    m_pLblWait->setText(tr("It takes a while to detect the network, please be patient"));
    m_pLblError->setText(tr("Network Detection Failed"));
    m_pBtRestart->setText(tr("Redetect"));
    m_pBtReCheck->setText(tr("Redetect"));
    // Without routes, item 0 is the placeholder text and has to be translated; with routes it is a
    // server address and must stay as it is.
    if (!m_bHasRoutes && m_pCmbBoxLineSelect->count() > 0)
        m_pCmbBoxLineSelect->setItemText(0, tr("No test route"));
    showNetworkCheckError();
    showNetworkCheckResult();
}

// A scale of zero or below counts as 1.0. Sizes follow from the unscaled ones, so repeated calls
// don't add up: 1.5 makes the buttons 180 by 48. The last quality values are passed through again
// because updateNetworkreport() also sizes the icons and tables.
void CNetworkDetectionSettingsPage::updateScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    helpers::CGeneralUtils::setScaledStyle(this, QLatin1String(kStyle), m_scale);
    for (QPushButton *b : {m_pBtStart, m_pBtRestart, m_pBtReCheck})
        b->setFixedSize(int(120 * m_scale), int(32 * m_scale));
    m_pCmbBoxLineSelect->setMinimumWidth(int(240 * m_scale));
    updateNetworkreport(m_nRecvQuality, m_nSendQuality);
}

// Switches the route box and all three start buttons together, since a check can be started from
// the start, error and data pages alike.
void CNetworkDetectionSettingsPage::setControlsEnabled(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(m_pCmbBoxLineSelect), static_cast<QWidget *>(m_pBtStart),
                       static_cast<QWidget *>(m_pBtRestart), static_cast<QWidget *>(m_pBtReCheck)})
        w->setEnabled(enabled);
}

// Reads server address, port and sign-in status here on the calling thread and gives the worker
// its own copies. The result comes back through the watcher to applyRoutes(). A null engine yields
// an empty list, which is shown as having no route.
void CNetworkDetectionSettingsPage::updateNetwork()
{
    qInfo();
    CLoginManager *login = m_pLogin;
    const int type = login->getServiceType();
    CUserConfigUtils *user = CUserConfigUtils::getInstance();
    const QByteArray address = user->getServerAddress(type).toUtf8();
    const int port = user->getServerPort(type);
    CKXSdkManager *engine = m_engine;
    const int status = login->getLoginStatus();
    // Before sign-in the security setting is taken from the stored choice for this service type.
    // Once signed in, normally or anonymously, the engine's current setting is left alone.
    if (engine && status != models::enums::LoggedIn && status != models::enums::AnonymousLoggedIn)
        engine->enableSecure(user->getUseHttps(type));
    // The engine may ask a location server: not on the GUI thread.
    const int request = ++m_routeRequest;
    // Each call takes a new number, and a result is applied only if its number is still the
    // latest. If calls 1 and 2 overlap and 1 finishes last, its list is dropped because 1 differs
    // from 2, so old routes cannot replace newer ones.
    QPointer<CNetworkDetectionSettingsPage> self(this);
    // The page is both parent and receiver, so destroying it removes the watcher and no result is
    // delivered. The worker itself is not cancelled by that, which is why its lambda must not
    // touch the page.
    auto *watcher = new QFutureWatcher<QList<QPair<QString, int>>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [self, watcher, request] {
        // Deletion waits for the event loop, so result() can still be read below, and a watcher
        // with an outdated result is released as well.
        watcher->deleteLater();
        if (self && request == self->m_routeRequest)
            self->applyRoutes(watcher->result());
    });
    // The adapter reference outlives the page; the page may be gone when this runs.
    const settings::EngineRef *engineRef = &m_engine;
    watcher->setFuture(QtConcurrent::run([address, port, engineRef]() {
        QList<QPair<QString, int>> routes;
        CKXSdkManager *e = *engineRef;
        if (!e)
            return routes;
        // Addresses come as bytes in the local encoding. They are decoded here for display and
        // encoded back with toLocal8Bit() when a check starts, so both conversions must stay a
        // pair.
        QTextCodec *local = QTextCodec::codecForLocale();
        for (const kx::engine::KXServerInfo &s : e->getServerList(address.constData(), unsigned(port), 0))
            routes.append({local->toUnicode(s.address), s.port});
        return routes;
    }));
}

// Replaces the whole route list. Each item shows the address and carries the port as its data, and
// setSettingNetworkPage() reads both from the selected item. An empty list leaves one placeholder
// without a port and locks the controls until a later fetch brings routes.
void CNetworkDetectionSettingsPage::applyRoutes(const QList<QPair<QString, int>> &routes)
{
    m_pCmbBoxLineSelect->clearItems();
    m_bHasRoutes = !routes.isEmpty();
    if (routes.isEmpty()) {
        m_pCmbBoxLineSelect->addItem(tr("No test route"), QVariant());
        setControlsEnabled(false);
    } else {
        for (const auto &r : routes)
            m_pCmbBoxLineSelect->addItem(r.first, r.second);
        m_pCmbBoxLineSelect->setCurrentRow(0);
        setControlsEnabled(true);
    }
    emit sigRoutesUpdated(routes.size());
}

// Shows a page and does the work that belongs to it. PageChecking also starts the test, and it
// calls this method again with PageError when the start fails; that nested call only shows the
// error, so it goes no deeper.
void CNetworkDetectionSettingsPage::setSettingNetworkPage(int index)
{
    qInfo() << "index:" << index;
    m_pStacked->setCurrentIndex(index);
    switch (index) {
    case PageChecking: {
        // A second request during a check must not initialise the tool again or reset the tick
        // count.
        if (isChecking())
            return;
        qInfo() << "startNetworkCheck";
        m_pLblProgress->setText(QStringLiteral("0%"));
        const QString host = m_pCmbBoxLineSelect->currentText();
        const int port = m_pCmbBoxLineSelect->currentData().toInt();
        CKXSdkManager *engine = m_engine;
        // The order of the conditions matters: the tool is initialised only with an engine and a
        // real route, so the placeholder text is never used as a host. A start before the routes
        // have arrived ends here too.
        if (!engine || !m_bHasRoutes || !engine->nettoolInit(host.toLocal8Bit().constData(), port)) {
            // Codes of zero or below select the general network message in
            // showNetworkCheckError(); -1 marks a check that did not start.
            m_nNetworkErrorCode = -1;
            setSettingNetworkPage(PageError);
            return;
        }
        // A negative bandwidth is raised to 0 first, as the cast to unsigned would turn -1 into
        // 4294967295.
        engine->nettoolSetUdpBandwidth(unsigned(qMax(0, engine->getBandwidth())));
        if (!engine->nettoolTestStart()) {
            // Nothing runs: release the tool and say so.
            engine->nettoolunInit();
            m_nNetworkErrorCode = -1;
            setSettingNetworkPage(PageError);
            return;
        }
        // The timer starts only after the tool runs, so an active timer means there is a tool to
        // release; isChecking() and stopNetworkTimer() rely on this.
        m_nNetworkCheckTick = 0;
        m_pNetworkCheckTimer->start();
        break;
    }
    case PageError:
        showNetworkCheckError();
        break;
    case PageData:
        showNetworkCheckResult();
        break;
    default:
        break;
    }
}

void CNetworkDetectionSettingsPage::on_pBt_NetworkStart_clicked()
{
    qInfo() << "on_pBt_NetworkStart_clicked";
    setSettingNetworkPage(PageChecking);
}

void CNetworkDetectionSettingsPage::on_pBt_NetworkRestart_clicked()
{
    qInfo() << "on_pBt_NetworkRestart_clicked";
    setSettingNetworkPage(PageChecking);
}

void CNetworkDetectionSettingsPage::on_pBt_reCheck_clicked()
{
    qInfo() << "on_pBt_reCheck_clicked";
    setSettingNetworkPage(PageChecking);
}

void CNetworkDetectionSettingsPage::slot_Netrork_timeout()
{
    if (m_nNetworkCheckSteps < m_nNetworkCheckTick) {
        stopNetworkTimer();
        return;
    }
    m_pLblProgress->setText(QString::number(m_nNetworkCheckTick * 100 / m_nNetworkCheckSteps) + QLatin1Char('%'));
    ++m_nNetworkCheckTick;
}

// Ends a running check, whether time ran out or the page is being destroyed. Without an active
// timer it does nothing, so a second call neither releases the tool twice nor evaluates an old
// report again.
void CNetworkDetectionSettingsPage::stopNetworkTimer()
{
    qInfo();
    if (!m_pNetworkCheckTimer || !m_pNetworkCheckTimer->isActive())
        return;
    m_pNetworkCheckTimer->stop();
    qInfo() << "stopNetworkCheck";
    CKXSdkManager *engine = m_engine;
    // The report has to be fetched before nettoolunInit() releases the tool. If the engine is
    // gone, the report is empty, fails to parse and leads to the error page.
    m_strNetworkReport = engine ? engine->nettoolGetReport() : std::string();
    if (engine)
        engine->nettoolunInit();
    getNetworkCheckResult();
}

// Turns the stored report text into a page. Text that is no JSON object leaves the code at 0 and
// gives the general message; a non-zero code from the report is kept for the error tip; otherwise
// the records go to the data page.
void CNetworkDetectionSettingsPage::getNetworkCheckResult()
{
    qInfo();
    m_nNetworkErrorCode = 0;
    // Each check shows its own figures only.
    m_downLinkResult = NetworkCheckDirection();
    m_upLinkResult = NetworkCheckDirection();
    const NetworkCheckReport report = parseNetworkCheckReport(
        QByteArray::fromStdString(m_strNetworkReport), &m_downLinkResult, &m_upLinkResult);
    if (!report.parsed) {
        setSettingNetworkPage(PageError);
        return;
    }
    if (report.errCode != 0) {
        m_nNetworkErrorCode = report.errCode;
        setSettingNetworkPage(PageError);
        return;
    }
    setSettingNetworkPage(PageData);
}

void CNetworkDetectionSettingsPage::showNetworkCheckResult()
{
    CNetworkreportDataTableWidget::getInstance()->updateTable(m_pTableReceive, m_downLinkResult);
    CNetworkreportDataTableWidget::getInstance()->updateTable(m_pTableSend, m_upLinkResult);
    // Quality values above 2 are shown as 2, the best grade. This call must follow updateTable(),
    // because it also sets the heights of the rows just created.
    updateNetworkreport(qMin(m_downLinkResult.net_quality, 2), qMin(m_upLinkResult.net_quality, 2));
}

void CNetworkDetectionSettingsPage::showNetworkCheckError()
{
    // Only positive codes are shown as a number: 5 gives "Error [5]", while 0 (unreadable report)
    // and -1 (not started) give the general text.
    if (m_nNetworkErrorCode <= 0)
        m_pLblErrorTips->setText(tr("No network or wireless LAN detected, \nplease check your network."));
    else
        m_pLblErrorTips->setText(tr("Error [%1] occurred, please try again later.").arg(m_nNetworkErrorCode));
}

// Stores both values before drawing, so updateScale() can repeat the call. Quality runs from 0 for
// poor to 2 for normal, the opposite direction to the level numbers in the tables, where 1 is
// normal and 3 is poor. Other values get an empty word.
void CNetworkDetectionSettingsPage::updateNetworkreport(int recvQuality, int sendQuality)
{
    m_nRecvQuality = recvQuality;
    m_nSendQuality = sendQuality;
    auto word = [](int q) {
        switch (q) {
        case 2:
            return tr("Normal");
        case 1:
            return tr("Available");
        case 0:
            return tr("Poor");
        default:
            return QString();
        }
    };
    auto iconName = [](int q, const char *dir) {
        switch (q) {
        case 2:
            return QStringLiteral("icon-%1-normal").arg(QLatin1String(dir));
        case 1:
            return QStringLiteral("icon-%1-abnormal").arg(QLatin1String(dir));
        case 0:
            return QStringLiteral("icon-%1-poor").arg(QLatin1String(dir));
        default:
            return QStringLiteral("%1");
        }
    };
    m_pLblIconReceive->setStyleSheet(
        QStringLiteral("image: url(:/resources/images/network/%1.svg)").arg(iconName(recvQuality, "download")));
    m_pLblIconSend->setStyleSheet(
        QStringLiteral("image: url(:/resources/images/network/%1.svg)").arg(iconName(sendQuality, "upload")));
    m_pLblTitleReceive->setText(tr("Network Reception: ") + word(recvQuality));
    m_pLblTitleSend->setText(tr("Network Sending: ") + word(sendQuality));
    m_pLblIconReceive->setFixedSize(int(24 * m_scale), int(24 * m_scale));
    m_pLblIconSend->setFixedSize(int(24 * m_scale), int(24 * m_scale));
    CNetworkreportDataTableWidget::getInstance()->updateScale(m_pTableReceive, m_scale);
    CNetworkreportDataTableWidget::getInstance()->updateScale(m_pTableSend, m_scale);
}

} // namespace kx_app::views
