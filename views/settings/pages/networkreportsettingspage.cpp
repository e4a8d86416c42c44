/*
 * Presents the engine's network diagnosis as a table with a status line and advice. The
 * constructor stacks two pages, a notice at index 0 and the report at index 1. updateWebReport
 * takes the diagnosis from the engine and passes it to applyDiag, which keeps a copy, has the
 * shared table filler fill the table and pick the page, then sets advice, icon and title. The kept
 * copy and status flags let retranslate and updateScale redraw without asking the engine again,
 * and the details window is built from the same copy.
 */
#include "views/settings/pages/networkreportsettingspage.h"

#include "engine/kxsdkmanager.h"
#include "helpers/generalutils.h"
#include "views/settings/pages/webreportdatatablewidget.h"
#include "views/settings/pages/webreportdetailsdlg.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kx_app::views {

using models::CKXSdkManager;

namespace {
const char *const kStyle = ":/resources/qss/settings/webreport-page.qss";

// The object name is what a style sheet's #name selector matches, so changing a name here can
// detach its styling.
QLabel *makeLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
} // namespace

CNetworkReportSettingsPage::CNetworkReportSettingsPage(QWidget *parent, const settings::EngineRef &engine)
    : QWidget(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("tabSettingReport"));
    m_pStacked = new QStackedWidget(this);
    m_pStacked->setObjectName(QStringLiteral("stackedWidget"));

    // Created without a parent; adding it to the stack further down gives it one, and with that an
    // owner. The report page works the same way.
    auto *none = new QWidget;
    none->setObjectName(QStringLiteral("pageNone"));
    auto *nv = new QVBoxLayout(none);
    m_pLblIconNone = makeLabel(none, "label_iconNone");
    m_pLblIconNone->setFixedSize(48, 48);
    m_pLblTitleNone = makeLabel(none, "label_titleNone");
    m_pLblPromptNone = makeLabel(none, "label_promptNone");
    // Spare height is split 1 to 2 around the notice, so it sits above the middle: 300 spare
    // pixels give 100 above and 200 below.
    nv->addStretch(1);
    nv->addWidget(m_pLblIconNone, 0, Qt::AlignHCenter);
    nv->addWidget(m_pLblTitleNone, 0, Qt::AlignHCenter);
    nv->addWidget(m_pLblPromptNone, 0, Qt::AlignHCenter);
    nv->addStretch(2);

    auto *report = new QWidget;
    report->setObjectName(QStringLiteral("pageReport"));
    auto *rv = new QVBoxLayout(report);
    rv->setContentsMargins(24, 24, 24, 24);
    rv->setSpacing(12);
    auto *head = new QHBoxLayout;
    m_pLblIconReport = makeLabel(report, "label_iconReport");
    m_pLblIconReport->setFixedSize(32, 32);
    m_pLblTitleReport = makeLabel(report, "label_titleReport");
    m_pBtDetails = new QPushButton(report);
    m_pBtDetails->setObjectName(QStringLiteral("pBt_details"));
    m_pBtDetails->setCursor(Qt::PointingHandCursor);
    m_pBtDetails->setFixedSize(120, 32);
    head->addWidget(m_pLblIconReport);
    // The stretch gives the title the spare width, which pushes the details button to the right
    // edge.
    head->addWidget(m_pLblTitleReport, 1);
    head->addWidget(m_pBtDetails);
    rv->addLayout(head);
    auto *prompt = new QWidget(report);
    prompt->setObjectName(QStringLiteral("widget_prompt"));
    auto *pv = new QVBoxLayout(prompt);
    pv->setContentsMargins(0, 0, 0, 0);
    m_pWgtMakeCallPrompt = new QWidget(prompt);
    m_pWgtMakeCallPrompt->setObjectName(QStringLiteral("m_pWgtMakeCallPrompt"));
    auto *mh = new QHBoxLayout(m_pWgtMakeCallPrompt);
    mh->setContentsMargins(0, 0, 0, 0);
    m_pLblPromptReport = makeLabel(m_pWgtMakeCallPrompt, "label_promptReport");
    m_pLblPromptReport->setWordWrap(true);
    mh->addWidget(m_pLblPromptReport);
    m_pWgtAdvice = new QWidget(prompt);
    m_pWgtAdvice->setObjectName(QStringLiteral("m_pWgtAdvice"));
    auto *ah = new QHBoxLayout(m_pWgtAdvice);
    ah->setContentsMargins(0, 0, 0, 0);
    m_pLblAdvice = makeLabel(m_pWgtAdvice, "m_pLblAdvice");
    m_pLblAdvice->setWordWrap(true);
    ah->addWidget(m_pLblAdvice);
    pv->addWidget(m_pWgtMakeCallPrompt);
    pv->addWidget(m_pWgtAdvice);
    rv->addWidget(prompt);
    m_pTableContent = new QTableWidget(report);
    m_pTableContent->setObjectName(QStringLiteral("tableWidget_content"));
    rv->addWidget(m_pTableContent);
    rv->addStretch(1);

    // The order of these two calls fixes the indices: the notice is 0 and the report is 1. The
    // page number applyDiag gets from the filler is used as such an index.
    m_pStacked->addWidget(none);
    m_pStacked->addWidget(report);
    m_pStacked->setCurrentIndex(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pStacked);

    // The filler is one shared instance that works on the table it is handed. The table is set up
    // here before updateScale passes it to the filler again.
    CWebreportDataTableWidget::getInstance()->initReportTable(m_pTableContent);
    m_pWgtAdvice->hide();
    connect(m_pBtDetails, &QPushButton::clicked, this, &CNetworkReportSettingsPage::on_pBt_details_clicked);
    retranslate();
    updateWebreportStatus(false, true);
    // Comes last because it resizes and restyles widgets that must exist by then.
    updateScale(1.0);
}

void CNetworkReportSettingsPage::retranslate()
{
    m_pLblTitleNone->setText(tr("No report currently"));
    m_pLblPromptNone->setText(tr("Please log in to check report"));
    m_pBtDetails->setText(tr("View Details"));
    m_pLblPromptReport->setText(tr("Please make a call to view more data."));
    // The title depends on the last result, so it is chosen again from the kept flags instead of
    // being set here.
    updateWebreportStatus(m_bReportNormal, m_bReportEmpty);
    // The range matches the codes applyAdvice has texts for. Just the text is renewed; whether the
    // advice is visible stays as applyDiag left it.
    if (m_diag.advice >= 1 && m_diag.advice <= 4)
        applyAdvice();
}

void CNetworkReportSettingsPage::updateScale(double scale)
{
    // Zero, a negative number or NaN fails the comparison and falls back to 1.0, so no widget is
    // given a zero or negative size.
    m_scale = scale > 0 ? scale : 1.0;
    helpers::CGeneralUtils::setScaledStyle(this, QLatin1String(kStyle), m_scale);
    CWebreportDataTableWidget::getInstance()->updateScale(m_pTableContent, m_scale);
    // Sizes are computed from the unscaled base, so repeated calls do not add up. At 1.25 the
    // button becomes 150 by 40.
    m_pBtDetails->setFixedSize(int(120 * m_scale), int(32 * m_scale));
    m_pLblIconReport->setFixedSize(int(32 * m_scale), int(32 * m_scale));
    updateWebreportStatus(m_bReportNormal, m_bReportEmpty);
}

// m_engine is a reference to the caller's holder, so the engine is looked up anew on each call,
// and the holder must outlive this page. With no engine, a default diagnosis and an empty text go
// through the same path.
void CNetworkReportSettingsPage::updateWebReport()
{
    qInfo();
    CKXSdkManager *engine = m_engine;
    applyDiag(engine ? engine->getDiag() : kx::engine::KXDiag(), engine ? engine->getDiagString() : std::string());
}

void CNetworkReportSettingsPage::applyDiag(const kx::engine::KXDiag &diag, const std::string &text)
{
    // Stored first, because the filler call and applyAdvice below read the member and not the
    // parameter.
    m_diag = diag;
    m_strDiag = text;
    // Starting values for the filler's three outputs; page 0 is the notice.
    int page = 0;
    bool bPrompt = false;
    bool bNormal = false;
    CWebreportDataTableWidget *filler = CWebreportDataTableWidget::getInstance();
    filler->updateReportTable(m_pTableContent, m_diag, &page, &bPrompt, &bNormal);
    // The filler sizes rows for the scale it was given last, which may be that
    // of another settings window on a screen of another scale.
    filler->resizeReportTable(m_pTableContent, m_scale);
    qInfo() << "bprompt:" << bPrompt;
    m_pStacked->setCurrentIndex(page);
    // Advice takes precedence over the prompt to make a call, and one branch hides what the other
    // may show, so the two are not shown together.
    if (m_diag.advice >= 1 && m_diag.advice <= 4) {
        applyAdvice();
        m_pWgtAdvice->show();
        m_pWgtMakeCallPrompt->hide();
    } else {
        m_pWgtAdvice->hide();
        m_pWgtMakeCallPrompt->setVisible(bPrompt);
    }
    m_bReportNormal = bNormal;
    // Emptiness is judged by the rows the filler left, so this has to follow the fill.
    m_bReportEmpty = m_pTableContent->rowCount() == 0;
    updateWebreportStatus(m_bReportNormal, m_bReportEmpty);
    qInfo() << "done";
}

// Turns the advice code in m_diag into a sentence. Codes 1 and 2 insert adviceParam, read as
// UTF-8, as the server address; 3 and 4 ignore it. Another code would leave the old text in place,
// which is why both callers check the range first.
void CNetworkReportSettingsPage::applyAdvice()
{
    const QString param = QString::fromUtf8(m_diag.adviceParam.c_str());
    switch (m_diag.advice) {
    case 1:
        m_pLblAdvice->setText(tr("Failed to resolve domain, please check if the domain service setting is correct. "
                                 "(Server address: %1)").arg(param));
        break;
    case 2:
        m_pLblAdvice->setText(tr("Network connection timeout, please check network connection or firewall setting. "
                                 "(Server address: %1)").arg(param));
        break;
    case 3:
        m_pLblAdvice->setText(tr("Can not receive bitstream, please check if the firewall among servers and relevant "
                                 "settings is correct."));
        break;
    case 4:
        m_pLblAdvice->setText(tr("Please refer to the detail information about error content."));
        break;
    default:
        break;
    }
}

// Emptiness outranks the normal flag: (true, true) still gives the error icon and "No report
// currently". The flags are not stored here, so a redraw goes back to those applyDiag kept.
void CNetworkReportSettingsPage::updateWebreportStatus(bool normal, bool empty)
{
    QString title;
    if (empty) {
        m_iconName = QStringLiteral("image_error");
        title = tr("No report currently");
    } else if (normal) {
        m_iconName = QStringLiteral("image_ok");
        title = tr("Network status is normal");
    } else {
        m_iconName = QStringLiteral("image_error");
        title = tr("Network status is abnormal");
    }
    // Replaces the label's whole own sheet. With image_ok the path ends in settings/image_ok.svg.
    m_pLblIconReport->setStyleSheet(QStringLiteral("image: url(:/resources/images/settings/%1.svg)").arg(m_iconName));
    m_pLblTitleReport->setText(title);
}

void CNetworkReportSettingsPage::on_pBt_details_clicked()
{
    // The QPointer turns null when the dialog is destroyed, so the next click builds a new one
    // from the diagnosis held then. While the dialog exists, it is shown again.
    if (!m_pWebreportDetailsDlg) {
        QWidget *host = window();
        m_pWebreportDetailsDlg = new CWebreportDetailsDlg(host, m_diag, m_strDiag);
        m_pWebreportDetailsDlg->applyScale(m_scale);
    }
    m_pWebreportDetailsDlg->show();
}

} // namespace kx_app::views
