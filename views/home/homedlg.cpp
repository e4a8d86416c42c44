#include "views/home/homedlg.h"

#include <QCloseEvent>
#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "views/main/coordinatorservices.h"
#include "views/main/maindlgmanager.h"
#include "views/settings/settingsform.h"
#include "views/web/webbrowserwrapperform.h"

namespace kx_app::views {

CHomeDlg::CHomeDlg(QWidget *parent) : CBaseScaleDlg(parent)
{
    setObjectName(QStringLiteral("CHomeDlg"));
    setWindowTitle(tr("Vymora - Home"));
    resize(720, 480);

    auto *title = new QLabel(tr("Vymora"), this);
    title->setStyleSheet(QStringLiteral("font-size: 20pt; color: #4381ff;"));

    auto *joinPage = new QWidget(this);
    m_pEditMeeting = new QLineEdit(joinPage);
    m_pEditMeeting->setObjectName(QStringLiteral("m_pEditMeeting"));
    m_pEditPassword = new QLineEdit(joinPage);
    m_pEditPassword->setObjectName(QStringLiteral("m_pEditPassword"));
    m_pEditPassword->setEchoMode(QLineEdit::Password);
    m_pBtnJoin = new QPushButton(tr("Join meeting"), joinPage);
    m_pBtnJoin->setObjectName(QStringLiteral("m_pBtnJoin"));
    m_pBtnJoin->setDefault(true);
    auto *form = new QFormLayout(joinPage);
    form->addRow(tr("Meeting ID"), m_pEditMeeting);
    form->addRow(tr("Meeting password"), m_pEditPassword);
    form->addRow(QString(), m_pBtnJoin);

    m_pConfListPage = new CWebBrowserWrapperForm(CWebBrowserWrapperForm::ConfList, nullptr);
    m_pContactsPage = new CWebBrowserWrapperForm(CWebBrowserWrapperForm::Contacts, nullptr);
    m_pSettingsForm = new CSettingsForm(nullptr);
    m_pStack = new QStackedWidget(this);
    m_pStack->addWidget(joinPage);
    m_pStack->addWidget(m_pConfListPage);
    m_pStack->addWidget(m_pContactsPage);
    // The settings page is the last page.
    m_pStack->addWidget(m_pSettingsForm);
    connect(m_pSettingsForm, &CSettingsForm::signalAddWidget, this, [](QWidget *, QLayoutItem *) {});
    connect(CMainDlgManager::getInstance(), &CMainDlgManager::sigDeliverFrame, m_pSettingsForm,
            &CSettingsForm::slotOnDeliverFrame);

    m_pBtnSettings = new QPushButton(tr("Settings"), this);
    m_pBtnSettings->setObjectName(QStringLiteral("m_pBtnSettings"));
    m_pBtnSettings->setCheckable(true);
    m_pBtnLogout = new QPushButton(tr("Sign out"), this);
    m_pBtnLogout->setObjectName(QStringLiteral("m_pBtnLogout"));
    m_pBtnClose = new QPushButton(tr("Close"), this);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_pBtnSettings);
    buttons->addWidget(m_pBtnLogout);
    buttons->addStretch();
    buttons->addWidget(m_pBtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_pStack, 1);
    layout->addLayout(buttons);

    m_pEditMeeting->setFocus();
    connect(m_pBtnJoin, &QPushButton::clicked, this, &CHomeDlg::slotOnJoin);
    connect(m_pBtnSettings, &QPushButton::toggled, this,
            [this](bool on) { m_pStack->setCurrentIndex(on ? m_pStack->indexOf(m_pSettingsForm) : 0); });
    connect(m_pBtnLogout, &QPushButton::clicked, this, [] { defaultCoordinatorServices()->logout(); });
    connect(m_pBtnClose, &QPushButton::clicked, this, &CHomeDlg::close);
    // Ctrl+Q closes like the close button, which ends the program.
    connect(new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_Q), this), &QShortcut::activated, this,
            &CHomeDlg::close);
}

QPoint CHomeDlg::getContentTopLeft() const
{
    return mapToGlobal(m_pStack->geometry().topLeft());
}

void CHomeDlg::releaseWebPages()
{
    qInfo() << "releaseWebPages";
    m_pConfListPage->releaseCurrentPage();
    m_pContactsPage->releaseCurrentPage();
}

void CHomeDlg::updateWebPages()
{
    qInfo() << "updateWebPages";
    m_pConfListPage->updatePage();
    m_pContactsPage->updatePage();
}

void CHomeDlg::stopWebPages()
{
    qInfo() << "stopWebPages";
    m_pConfListPage->stopWeb();
    m_pContactsPage->stopWeb();
}

void CHomeDlg::slotOnWinRestore()
{
    if (!m_bMaximized)
        return;
    m_bMaximized = false;
    setGeometry(m_normalGeometry);
}

void CHomeDlg::slotOnWinMax()
{
    if (m_bMaximized)
        return;
    QScreen *screen = getDisplayScreen();
    if (!screen)
        return;
    m_normalGeometry = geometry();
    m_bMaximized = true;
    setGeometry(screen->availableGeometry());
}

void CHomeDlg::onScreenChanged()
{
    qInfo() << "scale:" << scale();
    m_pConfListPage->updateScale(scale());
    m_pContactsPage->updateScale(scale());
    m_pSettingsForm->updateScale(scale());
}

void CHomeDlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
    emit sigClose();
}

void CHomeDlg::reject()
{
    close();
}

void CHomeDlg::slotOnJoin()
{
    const QString number = m_pEditMeeting->text().trimmed();
    qInfo().noquote() << "meeting:" << number;
    if (number.isEmpty())
        return;
    CCoordinatorServices *services = defaultCoordinatorServices();
    services->setMicCameraFromConfig();
    services->joinConf(number, QString(), m_pEditPassword->text(), 0, 1);
}

} // namespace kx_app::views
