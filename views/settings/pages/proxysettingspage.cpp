/*
 * Edits a SOCKS5 proxy and switches it on or off with a checkable button. refreshProxySettings
 * loads the stored settings into the fields and into m_nProxyType, the type the page takes as
 * current, before it moves the switch. Any toggle runs slotOnChkBoxOpenproxy, which compares the
 * switch with m_nProxyType and returns if they agree. Otherwise it checks and stores the fields,
 * or stores the proxy as off, and then tells the proxy manager to update. The remaining code masks
 * the password and draws its field and eye button as one box.
 */
#include "views/settings/pages/proxysettingspage.h"

#include "app/networkproxymanager.h"
#include "helpers/userconfigutils.h"
#include "views/common/alertdlg.h"
#include "views/settings/model/proxysettings.h"
#include "views/settings/widgets/lineeditpassword.h"
#include "views/settings/widgets/settingspalette.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kx_app::views {

using helpers::CUserConfigUtils;
using settings::ProxySettings;

namespace {
// The sizes passed to this helper and to edit are the base sizes at scale 1. updateScale repeats
// the same numbers, so a change has to be made in both places.
QLabel *label(QWidget *parent, const char *name, int w, int h)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFixedSize(w, h);
    return l;
}
// Takes an existing line edit instead of creating one, so the CLineEditPassword can be set up the
// same way as the plain fields.
QLineEdit *edit(QLineEdit *e, const char *name, int w, int h)
{
    e->setObjectName(QLatin1String(name));
    e->setFixedSize(w, h);
    return e;
}
} // namespace

CProxySettingsPage::CProxySettingsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabSettingsProxy"));
    m_pColumn = new QWidget(this);
    m_pColumn->setObjectName(QStringLiteral("proxyWidget"));
    m_pLblTitle = new QLabel(m_pColumn);
    m_pLblTitle->setObjectName(QStringLiteral("lblProxyTitle"));
    m_pLblTitle->setFixedHeight(30);
    m_pLblIP = label(m_pColumn, "lblIPAddress", 200, 20);
    m_pLineEditIP = edit(new QLineEdit(m_pColumn), "lineEditIP", 200, 30);
    m_pLblPort = label(m_pColumn, "lblPort", 120, 20);
    m_pLineEditPort = edit(new QLineEdit(m_pColumn), "lineEditPort", 120, 30);
    m_pLblUser = label(m_pColumn, "lblusername", 200, 20);
    m_pLineEditUsername = edit(new QLineEdit(m_pColumn), "lineEditUsername", 200, 30);
    m_pLblPassword = label(m_pColumn, "lblPassword", 120, 20);
    m_pLineEditPassword = new CLineEditPassword(m_pColumn);
    // 92 plus the 28 of the button beside it makes 120, the width of the port field above, so the
    // pair lines up with it.
    edit(m_pLineEditPassword, "lineEditPassword", 92, 30);
    // Starts masked, which matches the unchecked state of the eye button.
    m_pLineEditPassword->setEchoMode(QLineEdit::Password);
    m_pBtPassword = new QPushButton(m_pColumn);
    m_pBtPassword->setObjectName(QStringLiteral("pBtPassword"));
    m_pBtPassword->setFixedSize(28, 30);
    m_pBtPassword->setCheckable(true);
    m_pBtPassword->setCursor(Qt::PointingHandCursor);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    grid->addWidget(m_pLblIP, 0, 0);
    grid->addWidget(m_pLblPort, 0, 1);
    grid->addWidget(m_pLineEditIP, 1, 0);
    grid->addWidget(m_pLineEditPort, 1, 1);
    grid->addWidget(m_pLblUser, 2, 0);
    grid->addWidget(m_pLblPassword, 2, 1);
    grid->addWidget(m_pLineEditUsername, 3, 0);
    auto *pw = new QHBoxLayout;
    // Without spacing the field and the button touch, as setPasswordStyle needs to draw one border
    // around both.
    pw->setSpacing(0);
    pw->addWidget(m_pLineEditPassword);
    pw->addWidget(m_pBtPassword);
    grid->addLayout(pw, 3, 1, Qt::AlignLeft);
    // Column 2 holds no widget and takes the spare width, which keeps the two field columns
    // together on the left.
    grid->setColumnStretch(2, 1);

    auto *switchPanel = new QWidget(m_pColumn);
    switchPanel->setObjectName(QStringLiteral("proxyWidget_c2"));
    auto *switchLayout = new QVBoxLayout(switchPanel);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    m_pBtnOpenproxy = new QPushButton(switchPanel);
    m_pBtnOpenproxy->setObjectName(QStringLiteral("btnOpenproxy"));
    m_pBtnOpenproxy->setFixedSize(120, 30);
    m_pBtnOpenproxy->setCheckable(true);
    m_pBtnOpenproxy->setCursor(Qt::PointingHandCursor);
    m_pLblOpenproxy = new QLabel(switchPanel);
    m_pLblOpenproxy->setObjectName(QStringLiteral("lblOpenproxy"));
    m_pLblOpenproxy->setProperty("hint", true);
    m_pLblOpenproxy->setWordWrap(true);
    m_pLblOpenproxy->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_pLblOpenproxy->setMinimumHeight(34);
    switchLayout->addWidget(m_pBtnOpenproxy);
    switchLayout->addWidget(m_pLblOpenproxy);

    auto *column = new QVBoxLayout(m_pColumn);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(m_pLblTitle);
    column->addLayout(grid);
    column->addWidget(switchPanel);
    column->addStretch();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pColumn);

    retranslate();
    setPasswordStyle(false);
    // toggled also fires when code changes the state, not just on a click. setSwitch therefore
    // runs this slot too, unless the state is unchanged or signals are blocked.
    connect(m_pBtnOpenproxy, &QPushButton::toggled, this, &CProxySettingsPage::slotOnChkBoxOpenproxy);
    connect(m_pBtPassword, &QPushButton::toggled, this, &CProxySettingsPage::slotOnChkBoxPassword);
    connect(m_pLineEditPassword, &CLineEditPassword::signal_mouseenter, this,
            &CProxySettingsPage::slotlineEditPasswordmouseenter);
    connect(m_pLineEditPassword, &CLineEditPassword::signal_mouseleave, this,
            &CProxySettingsPage::slotlineEditPasswordmouseleave);
}

void CProxySettingsPage::retranslate()
{
    m_pLblTitle->setText(tr("SOCKET 5 proxy settings"));
    m_pLblIP->setText(tr("IP Address"));
    m_pLineEditIP->setPlaceholderText(tr("Required"));
    m_pLblPort->setText(tr("Port"));
    m_pLineEditPort->setPlaceholderText(tr("Required"));
    m_pLblUser->setText(tr("Username"));
    m_pLineEditUsername->setPlaceholderText(tr("Optional"));
    m_pLblPassword->setText(tr("Password"));
    m_pLineEditPassword->setPlaceholderText(tr("Optional"));
    m_pLblOpenproxy->setText(
        tr("After modifying the proxy settings,  please restart the app for changes to take effect."));
    // The caption depends on the switch, so it is chosen from the current state and a language
    // change does not reset it.
    m_pBtnOpenproxy->setText(m_pBtnOpenproxy->isChecked() ? tr("Activated") : tr("Enable Proxy"));
}

void CProxySettingsPage::refreshProxySettings()
{
    const ProxySettings s = ProxySettings::fromStore(CUserConfigUtils::getInstance());
    // Must be set before setSwitch. The toggle then finds type and switch in agreement and
    // returns; with the old type still here, merely showing stored settings would write them again
    // and update the proxy.
    m_nProxyType = s.type;
    if (s.type == ProxySettings::Socks5) {
        m_pLineEditIP->setText(s.host.trimmed());
        m_pLineEditPort->setText(QString::number(s.port));
        m_pLineEditUsername->setText(s.user.trimmed());
        m_pLineEditPassword->setText(s.password.trimmed());
        setSwitch(true);
    } else {
        // For any other type the fields are emptied, so values typed but not stored are dropped.
        m_pLineEditIP->clear();
        m_pLineEditPort->clear();
        m_pLineEditUsername->clear();
        m_pLineEditPassword->clear();
        // Unchecking the eye button masks the field again through slotOnChkBoxPassword.
        m_pBtPassword->setChecked(false);
        setSwitch(false);
    }
}

// Sets the caption itself because setChecked emits nothing when the state stays the same, and the
// refusal path calls this with signals blocked.
void CProxySettingsPage::setSwitch(bool on)
{
    m_pBtnOpenproxy->setChecked(on);
    m_pBtnOpenproxy->setText(on ? tr("Activated") : tr("Enable Proxy"));
}

void CProxySettingsPage::slotOnChkBoxOpenproxy(bool checked)
{
    qInfo() << checked;
    m_pBtnOpenproxy->setText(checked ? tr("Activated") : tr("Enable Proxy"));
    // Nothing to do when the switch already matches the current type. With Socks5 current and
    // checked true, both sides are true and the slot returns; with checked false they differ and
    // the proxy is switched off below.
    if ((m_nProxyType == ProxySettings::Socks5) == checked)
        return;
    if (checked) {
        ProxySettings s;
        const auto check = ProxySettings::fromFields(m_pLineEditIP->text(), m_pLineEditPort->text(),
                                                     m_pLineEditUsername->text(), m_pLineEditPassword->text(), &s);
        // On a refused entry neither the store nor m_nProxyType is touched, so the page still
        // agrees with what is stored.
        if (check != ProxySettings::Ok) {
            QString text;
            if (check == ProxySettings::MissingHost)
                text = tr("Please input IP address.");
            else if (check == ProxySettings::MissingPort)
                text = tr("Please input port.");
            else
                text = tr("Please input a port from 1 to 65535.");
            qInfo() << "proxy refused, check:" << int(check);
            // A refused entry never shows as activated: the switch goes back off.
            {
                // Keeps the switch going back from running this slot a second time inside itself.
                // The inner scope ends the block before the alert opens.
                const QSignalBlocker block(m_pBtnOpenproxy);
                setSwitch(false);
            }
            AlertDlg::showAlert(this, tr("Prompt"), text);
            return;
        }
        s.toStore(CUserConfigUtils::getInstance());
        m_nProxyType = ProxySettings::Socks5;
    } else {
        // The fields keep their text, so the proxy can be switched on again without retyping while
        // the page is not refreshed.
        ProxySettings::storeSwitchedOff(CUserConfigUtils::getInstance());
        m_nProxyType = ProxySettings::None;
    }
    // Reached just after a change was stored. The call passes no settings, so storing has to come
    // first in both branches.
    models::CNetworkProxyManager::getInstance()->updateProxy();
}

void CProxySettingsPage::slotOnChkBoxPassword(bool checked)
{
    m_pLineEditPassword->setEchoMode(checked ? QLineEdit::Normal : QLineEdit::Password);
}

void CProxySettingsPage::slotlineEditPasswordmouseenter() { setPasswordStyle(true); }

void CProxySettingsPage::slotlineEditPasswordmouseleave() { setPasswordStyle(false); }

// Styles the password field and the eye button as one box: the field has no right border and
// rounds its left corners, the button has no left border and rounds its right ones. Both are
// restyled together so that the hover colour runs around the whole box.
void CProxySettingsPage::setPasswordStyle(bool hover)
{
    const double s = m_scale > 0 ? m_scale : 1.0;
    const QString border = (hover ? settingspalette::kFieldBorderHover : settingspalette::kFieldBorder).name();
    const QString face = settingspalette::kFieldFace.name();
    // Each arg call fills the lowest marker left, so the order of the calls matters: border, font
    // size, padding, then face for %4, although %4 stands first in the text. At scale 1.5 the font
    // is 18px and the padding 12px.
    const QString edit =
        QStringLiteral("QLineEdit#lineEditPassword{background:%4; border:1px solid %1; border-right:none;"
                       " border-top-left-radius:3px; border-bottom-left-radius:3px;"
                       " border-top-right-radius:0px; border-bottom-right-radius:0px;"
                       " font-size:%2px; padding-left:%3px;}")
            .arg(border)
            .arg(int(12 * s))
            .arg(int(8 * s))
            .arg(face);
    const QString button =
        QStringLiteral("QPushButton#pBtPassword{background:%4; image: url(:/resources/images/settings/%2.svg);"
                       " border:1px solid %1; border-left:none;"
                       " border-top-right-radius:3px; border-bottom-right-radius:3px;"
                       " border-top-left-radius:0px; border-bottom-left-radius:0px;}"
                       "QPushButton#pBtPassword::checked{image: url(:/resources/images/settings/%3.svg);}")
            .arg(border, QStringLiteral("icon_invisible"), QStringLiteral("icon_visible"), face);
    m_pLineEditPassword->setStyleSheet(edit);
    m_pBtPassword->setStyleSheet(button);
}

// Multiplies the base sizes from the constructor, not the current ones, so repeated calls do not
// add up. At 1.5 the address field becomes 300 by 45.
void CProxySettingsPage::updateScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    const double s = m_scale;
    m_pLblIP->setFixedSize(int(200 * s), int(20 * s));
    m_pLineEditIP->setFixedSize(int(200 * s), int(30 * s));
    m_pLblPort->setFixedSize(int(120 * s), int(20 * s));
    m_pLineEditPort->setFixedSize(int(120 * s), int(30 * s));
    m_pLblUser->setFixedSize(int(200 * s), int(20 * s));
    m_pLineEditUsername->setFixedSize(int(200 * s), int(30 * s));
    m_pLblPassword->setFixedSize(int(120 * s), int(20 * s));
    // Field and button scale separately but must still add up to the port field: at 1.25 that is
    // 115 plus 35, and 150 for the port.
    m_pLineEditPassword->setFixedSize(int(92 * s), int(30 * s));
    m_pBtPassword->setFixedSize(int(28 * s), int(30 * s));
    m_pBtnOpenproxy->setFixedSize(int(120 * s), int(30 * s));
    m_pLblTitle->setFixedHeight(int(30 * s));
    if (auto *l = m_pColumn->layout()) {
        const int h = int(24 * s), v = int(24 * s);
        l->setContentsMargins(h, v, h, v);
    }
    // The password sheet contains scaled pixel sizes, so it is rebuilt after m_scale is set. It
    // returns to the look without hover until the pointer enters again.
    setPasswordStyle(false);
}

} // namespace kx_app::views
