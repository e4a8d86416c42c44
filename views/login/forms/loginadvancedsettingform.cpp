/*
 * Edits the server address, port and HTTPS choice stored for the login manager's current service
 * type. showEvent fills the fields from the user configuration, and slotOnBtnOkClicked checks the
 * port, writes the three values back and moves the login flow to its previous step. The
 * configuration singleton is the store between those two, so the page keeps no copy beyond what
 * its widgets hold. Scaling arrives through setScale, and a language change sets the texts again.
 */
#include "views/login/forms/loginadvancedsettingform.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/linguist.h"
#include "custom_controls/clearline.h"
#include "custom_controls/hovercheckbox.h"
#include "helpers/userconfigutils.h"
#include "models/loginmanager.h"
#include "views/common/alertdlg.h"
#include "views/login/loginflow.h"

namespace kx_app::views {

using custom_controls::CClearLine;
using helpers::CUserConfigUtils;
using models::CLoginManager;

namespace {
const char *const kStyle = ":/resources/qss/login/login-advanced-setting-form.qss";

// Builds an edit whose equal minimum and maximum fix its height at 32. The name becomes the object
// name, by which a style sheet can select the field.
CClearLine *field(QWidget *parent, const char *name)
{
    auto *edit = new CClearLine(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumHeight(32);
    edit->setMaximumHeight(32);
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return edit;
}
} // namespace

CLoginAdvancedSettingForm::CLoginAdvancedSettingForm(CLoginManager *login, QWidget *parent)
    : CBaseScaleWgt(parent), m_pLogin(login)
{
    setObjectName(QStringLiteral("CLoginAdvancedSettingForm"));
    resize(374, 502);
    auto *horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    auto *verticalWidget = new QWidget(this);
    verticalWidget->setObjectName(QStringLiteral("verticalWidget"));
    verticalWidget->setMinimumWidth(280);
    horizontalLayout->addWidget(verticalWidget);
    auto *verticalLayout = new QVBoxLayout(verticalWidget);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_pEditServer = field(verticalWidget, "m_pEditServer");
    verticalLayout->addWidget(m_pEditServer);
    verticalLayout->addSpacerItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_pEditPort = field(verticalWidget, "m_pEditPort");
    verticalLayout->addWidget(m_pEditPort);
    verticalLayout->addSpacerItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *widget_ChkBoxUseHttps = new QWidget(verticalWidget);
    widget_ChkBoxUseHttps->setObjectName(QStringLiteral("widget_ChkBoxUseHttps"));
    widget_ChkBoxUseHttps->setMinimumHeight(20);
    widget_ChkBoxUseHttps->setMaximumHeight(20);
    auto *rowLayout = new QHBoxLayout(widget_ChkBoxUseHttps);
    rowLayout->setSpacing(0);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    m_pChkBoxUseHttps = new custom_controls::CHoverCheckBox(widget_ChkBoxUseHttps);
    m_pChkBoxUseHttps->setObjectName(QStringLiteral("m_pChkBoxUseHttps"));
    m_pChkBoxUseHttps->setMinimumHeight(20);
    m_pChkBoxUseHttps->setMaximumHeight(20);
    m_pChkBoxUseHttps->setCursor(Qt::PointingHandCursor);
    rowLayout->addWidget(m_pChkBoxUseHttps);
    rowLayout->addStretch();
    verticalLayout->addWidget(widget_ChkBoxUseHttps);
    verticalLayout->addSpacerItem(new QSpacerItem(20, 24, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_pBtnOk = new QPushButton(verticalWidget);
    m_pBtnOk->setObjectName(QStringLiteral("m_pBtnOk"));
    m_pBtnOk->setMinimumHeight(40);
    m_pBtnOk->setMaximumHeight(40);
    m_pBtnOk->setCursor(Qt::PointingHandCursor);
    verticalLayout->addWidget(m_pBtnOk);
    // The stretch takes the spare height and keeps the fields at the top.
    verticalLayout->addStretch();

    retranslateUi();
    connect(m_pBtnOk, &QPushButton::clicked, this, &CLoginAdvancedSettingForm::slotOnBtnOkClicked);
    // Return in either field saves just as the button does.
    connect(m_pEditServer, &QLineEdit::returnPressed, this, &CLoginAdvancedSettingForm::slotOnBtnOkClicked);
    connect(m_pEditPort, &QLineEdit::returnPressed, this, &CLoginAdvancedSettingForm::slotOnBtnOkClicked);
    connect(m_pChkBoxUseHttps, &QCheckBox::toggled, this,
            &CLoginAdvancedSettingForm::slotOnChkBoxUseHttpsToggled);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CLoginAdvancedSettingForm::slotOnLanguageChanged);
}

CLoginAdvancedSettingForm::~CLoginAdvancedSettingForm() = default;

// Sets placeholders and captions but not the field contents, so a language change does not disturb
// an edit in progress.
void CLoginAdvancedSettingForm::retranslateUi()
{
    m_pEditServer->setPlaceholderText(tr("Server"));
    m_pEditPort->setPlaceholderText(tr("Port(Optional)"));
    m_pChkBoxUseHttps->setText(tr("HTTPS"));
    m_pBtnOk->setText(tr("Save"));
}

// setScaledStyle is given just the path, so the factor is stored in m_scale first. The two fields
// and the box then receive the factor through calls of their own.
void CLoginAdvancedSettingForm::setScale(double scale)
{
    m_scale = scale;
    setScaledStyle(QString::fromLatin1(kStyle));
    m_pEditServer->setScale(scale, true);
    m_pEditPort->setScale(scale, true);
    m_pChkBoxUseHttps->setScale(scale);
}

// Logs and does nothing else; the page changes its size through setScale.
void CLoginAdvancedSettingForm::onScreenChanged()
{
    qInfo() << "CLoginAdvancedSettingForm::onScreenChanged";
}

// Reads the service type anew, so a switch made while the page was hidden is picked up. Text typed
// but not saved is overwritten here. The fields are filled before the base class handles the
// event.
void CLoginAdvancedSettingForm::showEvent(QShowEvent *event)
{
    qInfo() << "CLoginAdvancedSettingForm::showEvent";
    const int serviceType = m_pLogin->getServiceType();
    const CUserConfigUtils *config = CUserConfigUtils::getInstance();
    m_pEditServer->setText(config->getServerAddress(serviceType));
    m_pChkBoxUseHttps->setChecked(config->getUseHttps(serviceType));
    m_pEditPort->setText(QString::number(config->getServerPort(serviceType)));
    CBaseScaleWgt::showEvent(event);
}

void CLoginAdvancedSettingForm::slotOnBtnOkClicked()
{
    const QString address = m_pEditServer->text().trimmed();
    const bool https = m_pChkBoxUseHttps->isChecked();
    int port = 0;
    // The port is checked before anything is written, so a rejected one leaves the stored settings
    // untouched and the page open. The HTTPS choice is passed along with the text and must
    // therefore be read first.
    if (!loginflow::parsePort(m_pEditPort->text(), https, &port)) {
        AlertDlg::showAlert(this, tr("Prompt"), tr("The value of port can only be number from 1 to 65535."));
        return;
    }
    CLoginManager *login = m_pLogin;
    const int serviceType = login->getServiceType();
    CUserConfigUtils *config = CUserConfigUtils::getInstance();
    // The three values go under one service type, the same key that showEvent uses to read them
    // back.
    config->setServerPort(serviceType, port);
    config->setUseHttps(serviceType, https);
    config->setServerAddress(serviceType, address);
    // Leaves the page by restoring the progress value the model holds as the previous one. This
    // comes after the writes, so whatever reacts to the change finds the new settings stored.
    login->setLoginProgress(login->m_previousLoginProgress);
}

void CLoginAdvancedSettingForm::slotOnChkBoxUseHttpsToggled(bool checked)
{
    Q_UNUSED(checked);
}

void CLoginAdvancedSettingForm::slotOnLanguageChanged()
{
    retranslateUi();
}

} // namespace kx_app::views
