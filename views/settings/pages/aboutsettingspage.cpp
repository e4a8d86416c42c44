/*
 * Builds the About page in a scroll area: logo, product name, version, update check, feedback and
 * the two legal links. The constructor creates everything, then has retranslate fill in the texts
 * and updateScale set style and sizes; both can be called again later. An update check runs on the
 * shared CDownloadThread while a waiting window covers the form, and its answer returns through
 * slt_updateMessage. Both links go through openLink, which checks the address before the
 * replaceable opener gets it.
 */
#include "views/settings/pages/aboutsettingspage.h"

#include "app/productname.h"
#include "custom_controls/clickedlabel.h"
#include "helpers/appconfigutils.h"
#include "helpers/generalutils.h"
#include "views/common/alertdlg.h"
#include "views/common/waitingdlg.h"
#include "views/update/downloadthread.h"
#include "views/update/feedbackdlg.h"
#include "views/update/updaterules.h"

#include <QDebug>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kx_app::views {

using custom_controls::CClickedLabel;
using helpers::CAppConfigUtils;

namespace {
const char *const kStyle = ":/resources/qss/settings/about-page.qss";

// One opener for the whole program, not one for each page: setLinkOpener assigns through the
// returned reference, and openLink calls whatever is set at that moment.
std::function<bool(const QUrl &)> &linkOpener()
{
    static std::function<bool(const QUrl &)> opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}

// Creates a button without text; retranslate() supplies that. The object name lets style sheet
// rules address the button.
QPushButton *makeButton(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(144, 32);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
} // namespace

// Requires a web scheme and a host. Text without a scheme, a file or mail address, and "https:"
// with nothing behind it are all refused; upper-case schemes pass because of toLower().
bool CAboutSettingsPage::isOpenableLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void CAboutSettingsPage::setLinkOpener(std::function<bool(const QUrl &)> opener)
{
    // An empty function brings the desktop opener back. Storing it as it is would make the next
    // click throw std::bad_function_call.
    linkOpener() = opener ? std::move(opener)
                          : [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

CAboutSettingsPage::CAboutSettingsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabSettingsAbout"));
    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    // The column follows the width of the view, and scroll bars appear only when its contents need
    // more room than there is.
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("wgtAbout"));
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(24, 48, 24, 24);
    v->setSpacing(12);

    m_pLblLogo = new QLabel(column);
    m_pLblLogo->setObjectName(QStringLiteral("lblLogo"));
    m_pLblLogo->setFixedSize(104, 104);
    m_pLabelVym = new QLabel(column);
    m_pLabelVym->setObjectName(QStringLiteral("label_Vym"));
    m_pLabelVym->setFixedHeight(32);
    m_pLabelVym->setAlignment(Qt::AlignCenter);
    m_pLabVersion = new QLabel(column);
    m_pLabVersion->setObjectName(QStringLiteral("m_pLabVersion"));
    m_pLabVersion->setFixedSize(140, 14);
    m_pLabVersion->setAlignment(Qt::AlignCenter);
    m_pBtnCheckUpdate = makeButton(column, "m_pBtnCheckUpdate");
    m_pBtnUploadDiagnosis = makeButton(column, "btnUploadDiagnosis");
    m_pLblAboutBottomImage = new QLabel(column);
    m_pLblAboutBottomImage->setObjectName(QStringLiteral("m_pLblAboutBottomImage"));
    m_pLblAboutBottomImage->setMinimumSize(238, 40);

    m_pWgtServiceAndPolicy = new QWidget(column);
    m_pWgtServiceAndPolicy->setObjectName(QStringLiteral("m_pWgtServiceAndPolicy"));
    m_pWgtServiceAndPolicy->setFixedHeight(20);
    auto *links = new QHBoxLayout(m_pWgtServiceAndPolicy);
    links->setContentsMargins(0, 0, 0, 0);
    links->setSpacing(4);
    m_pLblServiceAgreement = new CClickedLabel(m_pWgtServiceAndPolicy);
    m_pLblServiceAgreement->setObjectName(QStringLiteral("m_pLblServiceAgreement"));
    m_pLblServiceAgreement->setCursor(Qt::PointingHandCursor);
    m_pLblAnd = new QLabel(m_pWgtServiceAndPolicy);
    m_pLblAnd->setObjectName(QStringLiteral("m_pLblAnd"));
    m_pLblPrivacyPolicy = new CClickedLabel(m_pWgtServiceAndPolicy);
    m_pLblPrivacyPolicy->setObjectName(QStringLiteral("m_pLblPrivacyPolicy"));
    m_pLblPrivacyPolicy->setCursor(Qt::PointingHandCursor);
    links->addStretch(1);
    links->addWidget(m_pLblServiceAgreement);
    links->addWidget(m_pLblAnd);
    links->addWidget(m_pLblPrivacyPolicy);
    links->addStretch(1);

    m_pLabelCopyright = new QLabel(column);
    m_pLabelCopyright->setObjectName(QStringLiteral("label_copyright"));
    m_pLabelCopyright->setAlignment(Qt::AlignCenter);
    m_pLabelCopyright->setWordWrap(true);

    // The casts give all list elements one type; a braced list of mixed pointer types would not
    // compile here.
    for (QWidget *w : {static_cast<QWidget *>(m_pLblLogo), static_cast<QWidget *>(m_pLabelVym),
                       static_cast<QWidget *>(m_pLabVersion), static_cast<QWidget *>(m_pBtnCheckUpdate),
                       static_cast<QWidget *>(m_pBtnUploadDiagnosis)})
        v->addWidget(w, 0, Qt::AlignHCenter);
    v->addStretch(1);
    v->addWidget(m_pLblAboutBottomImage, 0, Qt::AlignHCenter);
    v->addWidget(m_pWgtServiceAndPolicy);
    v->addWidget(m_pLabelCopyright);
    // The column was created without a parent; the scroll area takes ownership here. Its layout
    // has to be set by then, or the column would not show its contents properly.
    scrollArea->setWidget(column);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scrollArea);

    // Read once: the row is part of how this installation looks.
    m_pWgtServiceAndPolicy->setVisible(CAppConfigUtils::getInstance()->getShowServiceAgreement());

    connect(m_pBtnCheckUpdate, &QPushButton::clicked, this, &CAboutSettingsPage::on_m_pBtnCheckUpdate_clicked);
    connect(m_pBtnUploadDiagnosis, &QPushButton::clicked, this, &CAboutSettingsPage::slt_UploadFeedBack);
    connect(m_pLblServiceAgreement, &CClickedLabel::clicked, this,
            &CAboutSettingsPage::slotOnBtnServiceAgreementURLClicked);
    connect(m_pLblPrivacyPolicy, &CClickedLabel::clicked, this, &CAboutSettingsPage::slotOnBtnPrivacyPolicyULRClicked);
    // These two calls come last because they use the widgets created above without testing them
    // for null.
    retranslate();
    updateScale(1.0);
}

// Holds all texts of the page, so calling it after a language change is enough to update them. The
// product name comes from productName() and not from this page's translations.
void CAboutSettingsPage::retranslate()
{
    m_pLabelVym->setText(models::productName());
    m_pLabVersion->setText(tr("Version: %1").arg(QLatin1String(update::kProgramVersion)));
    m_pBtnCheckUpdate->setText(tr("Check for Updates"));
    m_pBtnUploadDiagnosis->setText(tr("Feedback"));
    m_pLblServiceAgreement->setText(tr("Service Agreement"));
    m_pLblAnd->setText(tr("and"));
    m_pLblPrivacyPolicy->setText(tr("Privacy Policy"));
    // The argument is a lookup key: where no translation is loaded, tr() returns the key itself
    // and the label shows that.
    m_pLabelCopyright->setText(tr("COPYRIGHT_FULL_STRING"));
}

void CAboutSettingsPage::updateScale(double scale)
{
    // Zero, negative and NaN scales fail the comparison and count as 1.0.
    m_scale = scale > 0 ? scale : 1.0;
    helpers::CGeneralUtils::setScaledStyle(this, QLatin1String(kStyle), m_scale);
    // Sizes are computed from the unscaled numbers each time, so rounding does not add up over
    // several changes. The fraction is cut off, with a minimum of 1: at scale 1.1, 104 becomes 114
    // and 32 becomes 35.
    auto px = [this](int n) { return qMax(1, int(n * m_scale)); };
    m_pLblLogo->setFixedSize(px(104), px(104));
    m_pLabelVym->setFixedHeight(px(32));
    // Replaces the height of 14 from the constructor, which ends by calling this method: even at
    // scale 1.0 the label is 16 high. To change a size, change it here.
    m_pLabVersion->setFixedSize(px(140), px(16));
    m_pBtnCheckUpdate->setFixedSize(px(144), px(32));
    m_pBtnUploadDiagnosis->setFixedSize(px(144), px(32));
    m_pLblAboutBottomImage->setMinimumSize(px(238), px(40));
    m_pWgtServiceAndPolicy->setFixedHeight(px(20));
}

void CAboutSettingsPage::on_m_pBtnCheckUpdate_clicked()
{
    qInfo();
    CDownloadThread *thread = CDownloadThread::instance();
    // The thread object is shared, so a check may already be running that this page did not start.
    // The click is then dropped before any waiting window appears.
    if (thread->isRunning()) {
        qInfo() << "Download thread is running and can not check update again";
        return;
    }
    qInfo() << "Run download thread";
    showWaitingDlg();
    // Connected before the start, so that an early answer is not missed. The queued type runs the
    // slot from this page's event loop whichever thread emits, which the slot needs because it
    // touches widgets; the unique flag prevents double delivery when a click comes before an
    // earlier answer.
    connect(thread, &CDownloadThread::signal_updateMessage, this, &CAboutSettingsPage::slt_updateMessage,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    thread->Tstart();
}

void CAboutSettingsPage::slt_updateMessage(bool toUpdate)
{
    qInfo() << "toUpdate:" << toUpdate;
    hideWaitingDlg();
    // Drops the link after one answer, so a later check started elsewhere does not raise a message
    // from this page. The next click connects again.
    disconnect(CDownloadThread::instance(), &CDownloadThread::signal_updateMessage, this,
               &CAboutSettingsPage::slt_updateMessage);
    // When an update was found, this page only removes its waiting window and shows no message of
    // its own.
    if (toUpdate)
        return;
    // A check that got no answer must not read as "no newer version".
    if (CDownloadThread::instance()->checkFailed())
        AlertDlg::showAlert(window(), tr("Prompt"), tr("Checking for updates failed. Please try again later."));
    else
        AlertDlg::showAlert(window(), tr("Prompt"), tr("Not found new version."));
}

void CAboutSettingsPage::showWaitingDlg()
{
    QWidget *form = window();
    // Created on first use and kept for later checks. As a child of the top-level window it is
    // destroyed together with it.
    if (!m_pWaitingDlg) {
        m_pWaitingDlg = new CWaitingDlg;
        m_pWaitingDlg->setParent(form, Qt::SplashScreen);
    }
    m_pWaitingDlg->show();
    // The splash screen flag makes the dialog a window of its own despite its parent, so it is
    // placed in global coordinates. Position and size are set on each call, as the form may have
    // been moved or resized since the last check.
    m_pWaitingDlg->move(form->mapToGlobal(QPoint(0, 0)));
    m_pWaitingDlg->resize(form->size());
}

void CAboutSettingsPage::hideWaitingDlg()
{
    if (m_pWaitingDlg && m_pWaitingDlg->isVisible())
        m_pWaitingDlg->hide();
}

void CAboutSettingsPage::slt_UploadFeedBack()
{
    qInfo();
    emit sigFeedback();
    QWidget *host = this;
    // Climbs to the ancestor with this object name, or to the topmost widget when there is none.
    // The name must match the one the settings form sets, otherwise the dialog gets a different
    // parent.
    while (host->parentWidget() && host->objectName() != QLatin1String("CSettingsForm"))
        host = host->parentWidget();
    // Each click creates a new dialog. The host owns it through setParent, and show() returns at
    // once, so the page stays in use behind it.
    auto *dlg = new FeedBackDlg(nullptr);
    dlg->setParent(host, Qt::SplashScreen);
    dlg->show();
}

void CAboutSettingsPage::openLink(const QString &text)
{
    // Tolerant parsing repairs small slips in the configured text, such as a space in the path.
    // The check below therefore judges the repaired address, the same one that is opened.
    const QUrl url(text, QUrl::TolerantMode);
    if (!isOpenableLink(url)) {
        qWarning() << "link not opened: only http and https addresses are opened";
        return;
    }
    // The opener's result is only logged; the user gets no message when the desktop refuses.
    if (!linkOpener()(url))
        qWarning() << "the desktop could not open the link";
}

void CAboutSettingsPage::slotOnBtnServiceAgreementURLClicked(Qt::MouseButton mouseButton)
{
    qInfo() << "slotOnBtnServiceAgreementURLClicked";
    // The label reports which mouse button was used, and only the left one opens the link. The
    // address is read at the click, not kept from construction.
    if (mouseButton == Qt::LeftButton)
        openLink(CAppConfigUtils::getInstance()->getServiceAgreementURL());
}

void CAboutSettingsPage::slotOnBtnPrivacyPolicyULRClicked(Qt::MouseButton mouseButton)
{
    qInfo() << "slotOnBtnPrivacyPolicyULRClicked";
    // Takes the same route as the service agreement, so the policy's address passes the same check
    // in openLink.
    if (mouseButton == Qt::LeftButton)
        openLink(CAppConfigUtils::getInstance()->getPrivacyPolicyULR());
}

} // namespace kx_app::views
