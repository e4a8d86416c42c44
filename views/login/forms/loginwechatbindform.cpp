/*
 * Takes an account and a password and starts an ordinary sign-in with them through the sign-in
 * model. Each time the page is shown, both fields are filled from what is stored for the current
 * service type, replacing anything typed earlier. Edits in either field run one slot, which keeps
 * the Bind button in step and decides when the password may be made visible. Bind reads the
 * fields, looks up the server address for the service type and calls the model; the page itself
 * handles no result.
 */
#include "views/login/forms/loginwechatbindform.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/linguist.h"
#include "custom_controls/clearline.h"
#include "helpers/userconfigutils.h"
#include "models/loginmanager.h"

namespace kx_app::views {

using custom_controls::CClearLine;
using helpers::CUserConfigUtils;
using models::CLoginManager;

namespace {
const char *const kStyle = ":/resources/qss/login/login-wechat-bind-form.qss";

// Gives both entries the same fixed height and alignment; the parent owns the returned field.
CClearLine *field(QWidget *parent, const char *name)
{
    auto *edit = new CClearLine(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    edit->setMinimumHeight(32);
    edit->setMaximumHeight(32);
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return edit;
}
} // namespace

CLoginWechatBindForm::CLoginWechatBindForm(CLoginManager *login, QWidget *parent)
    : CBaseScaleWgt(parent), m_pLogin(login)
{
    setObjectName(QStringLiteral("CLoginWechatBindForm"));
    resize(374, 502);
    auto *horizontalLayout_2 = new QHBoxLayout(this);
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    auto *verticalWidget = new QWidget(this);
    verticalWidget->setObjectName(QStringLiteral("verticalWidget"));
    verticalWidget->setMinimumWidth(280);
    horizontalLayout_2->addWidget(verticalWidget);
    auto *verticalLayout = new QVBoxLayout(verticalWidget);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    auto *verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(-1, 0, -1, -1);
    m_pEditAccount = field(verticalWidget, "m_pEditAccount");
    verticalLayout_2->addWidget(m_pEditAccount);
    verticalLayout_2->addSpacerItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_pEditPasswd = field(verticalWidget, "m_pEditPasswd");
    m_pEditPasswd->setEchoMode(QLineEdit::Password);
    m_pEditPasswd->setPasswordMode();
    verticalLayout_2->addWidget(m_pEditPasswd);
    verticalLayout_2->addSpacerItem(new QSpacerItem(20, 24, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setSpacing(0);
    m_pBtnBind = new QPushButton(verticalWidget);
    m_pBtnBind->setObjectName(QStringLiteral("m_pBtnBind"));
    m_pBtnBind->setMinimumHeight(40);
    m_pBtnBind->setMaximumHeight(40);
    m_pBtnBind->setCursor(Qt::PointingHandCursor);
    horizontalLayout->addWidget(m_pBtnBind);
    verticalLayout_2->addLayout(horizontalLayout);
    verticalLayout->addLayout(verticalLayout_2);
    verticalLayout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    retranslateUi();
    // Run once by hand, as the fields are empty and have signalled nothing yet; Bind therefore
    // starts disabled.
    updateBindButton();
    connect(m_pBtnBind, &QPushButton::clicked, this, &CLoginWechatBindForm::slotOnBtnBindClicked);
    // Both fields share one slot, because the button depends on the two texts together.
    connect(m_pEditAccount, &QLineEdit::textChanged, this, &CLoginWechatBindForm::slot_textChanged);
    connect(m_pEditPasswd, &QLineEdit::textChanged, this, &CLoginWechatBindForm::slot_textChanged);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CLoginWechatBindForm::slotOnLanguageChanged);
}

CLoginWechatBindForm::~CLoginWechatBindForm()
{
    qInfo() << "CLoginWechatBindForm::~CLoginWechatBindForm done";
}

void CLoginWechatBindForm::retranslateUi()
{
    m_pEditAccount->setPlaceholderText(tr("Account"));
    m_pEditPasswd->setPlaceholderText(tr("Password"));
    m_pBtnBind->setText(tr("Bind"));
}

void CLoginWechatBindForm::updateBindButton()
{
    m_pBtnBind->setEnabled(!m_pEditAccount->text().isEmpty() && !m_pEditPasswd->text().isEmpty());
}

// Beyond the style sheet, each field is told the scale itself.
void CLoginWechatBindForm::updateScale(double scale)
{
    m_scale = scale;
    setScaledStyle(QString::fromLatin1(kStyle));
    m_pEditAccount->setScale(scale, true);
    m_pEditPasswd->setScale(scale, true);
}

void CLoginWechatBindForm::onScreenChanged()
{
    qInfo() << "CLoginWechatBindForm::onScreenChanged";
}

void CLoginWechatBindForm::showEvent(QShowEvent *event)
{
    qInfo() << "CLoginWechatBindForm::showEvent";
    // The service type selects both the stored account and the stored password, so it is read anew
    // at each show, in case it changed while the page was hidden.
    const int serviceType = m_pLogin->getServiceType();
    m_pEditAccount->setText(CUserConfigUtils::getInstance()->getUser(serviceType));
    const QString stored = m_pLogin->getPasswd(serviceType);
    // A stored password stays hidden: it can be shown only once the user has
    // emptied the field and typed one.
    m_pEditPasswd->visibleButton()->setChecked(false);
    // The echo mode is set before the text goes in, so the stored password is not drawn in clear
    // even if the field was left readable the last time.
    m_pEditPasswd->setEchoMode(QLineEdit::Password);
    // A changed text runs slot_textChanged at once, while m_bStoredPassword still has its value
    // from the previous show. The flag and the button are therefore set after this line, which
    // overrides whatever the slot did.
    m_pEditPasswd->setText(stored);
    m_bStoredPassword = !stored.isEmpty();
    // With a stored password of "abc" the flag is true and the button is disabled; with nothing
    // stored the flag is false and the button can be used from the start.
    m_pEditPasswd->visibleButton()->setEnabled(!m_bStoredPassword);
    CBaseScaleWgt::showEvent(event);
}

void CLoginWechatBindForm::slotOnBtnBindClicked()
{
    // Only the account is trimmed: blanks can be part of a password.
    const QString account = m_pEditAccount->text().trimmed();
    const QString password = m_pEditPasswd->text();
    CLoginManager *login = m_pLogin;
    // The address comes from the user's configuration, as this page has no field for it.
    const QString server = CUserConfigUtils::getInstance()->getServerAddress(login->getServiceType());
    qInfo().noquote() << "qstrServerAddress:" << server;
    login->login(server, account, password, false);
}

void CLoginWechatBindForm::slot_textChanged(QString str)
{
    // The slot serves both fields and the argument does not tell which one changed, so the texts
    // are read from the fields instead.
    Q_UNUSED(str);
    // Shortening a stored "abc" to "ab" changes nothing here. Only when the field is empty does
    // the flag drop and the button become usable, and both stay so while a new password is typed,
    // until the page is shown again.
    if (m_pEditPasswd->text().isEmpty() && m_bStoredPassword) {
        m_bStoredPassword = false;
        m_pEditPasswd->visibleButton()->setEnabled(true);
    }
    updateBindButton();
}

void CLoginWechatBindForm::slotOnLanguageChanged()
{
    // Only placeholders and the button's text change, so what the user has typed survives a change
    // of language.
    retranslateUi();
}

} // namespace kx_app::views
