#include "views/incall/layoutbackgrounddlg.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QScreen>
#include <QVBoxLayout>

#include "views/main/coordinatorservices.h"
#include "views/main/maindlgmanager.h"

namespace kx_app::views {

CLayoutBackgroundDlg::CLayoutBackgroundDlg(QWidget *parent) : CBaseScaleDlg(parent)
{
    setObjectName(QStringLiteral("CLayoutBackgroundDlg"));
    setWindowTitle(tr("Vymora - Meeting"));
    resize(800, 500);
    setStyleSheet(QStringLiteral("QDialog#CLayoutBackgroundDlg { background: #1f2329; } QLabel { color: white; }"));

    m_pLblTitle = new QLabel(this);
    m_pLblTitle->setObjectName(QStringLiteral("m_pLblTitle"));
    m_pLblTitle->setAlignment(Qt::AlignCenter);
    m_pLblTitle->setStyleSheet(QStringLiteral("font-size: 18pt;"));
    m_pLblFrames = new QLabel(this);
    m_pLblFrames->setObjectName(QStringLiteral("m_pLblFrames"));
    m_pLblFrames->setAlignment(Qt::AlignCenter);
    m_pBtnLeave = new QPushButton(tr("Leave"), this);
    m_pBtnLeave->setObjectName(QStringLiteral("m_pBtnLeave"));
    m_pBtnLeave->setDefault(true);
    m_pBtnLeave->setStyleSheet(QStringLiteral("background: #e84e4e; color: white; padding: 6px 18px;"));
    m_pBtnClose = new QPushButton(tr("Close"), this);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pBtnLeave);
    buttons->addWidget(m_pBtnClose);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_pLblTitle);
    layout->addWidget(m_pLblFrames);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_pBtnLeave, &QPushButton::clicked, this, &CLayoutBackgroundDlg::slotOnLeave);
    connect(m_pBtnClose, &QPushButton::clicked, this, &CLayoutBackgroundDlg::close);
    // Ctrl+Q closes like the close button, which ends the program.
    connect(new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_Q), this), &QShortcut::activated, this,
            &CLayoutBackgroundDlg::close);
    connect(CMainDlgManager::getInstance(), &CMainDlgManager::sigDeliverFrame, this,
            &CLayoutBackgroundDlg::slotOnFrame);
}

void CLayoutBackgroundDlg::showEvent(QShowEvent *event)
{
    CBaseScaleDlg::showEvent(event);
    const QString number = defaultCoordinatorServices()->confNumber();
    m_pLblTitle->setText(tr("In meeting %1").arg(number));
    m_frames = 0;
    m_pLblFrames->clear();
    m_pBtnLeave->setFocus();
}

void CLayoutBackgroundDlg::slotOnFrame()
{
    // The frame itself is drawn by the layouts; here only its arrival shows.
    ++m_frames;
    if (m_frames == 1 || m_frames % 15 == 0)
        m_pLblFrames->setText(tr("Video frames received: %1").arg(m_frames));
}

void CLayoutBackgroundDlg::slotOnWinRestore()
{
    if (isFullScreen()) {
        showNormal();
        return;
    }
    if (!m_bMaximized)
        return;
    m_bMaximized = false;
    setGeometry(m_normalGeometry);
}

void CLayoutBackgroundDlg::slotOnWinMax()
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

void CLayoutBackgroundDlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
    emit sigClose();
}

void CLayoutBackgroundDlg::reject()
{
    close();
}

void CLayoutBackgroundDlg::slotOnLeave()
{
    qInfo() << "leave";
    defaultCoordinatorServices()->leaveConf();
}

} // namespace kx_app::views
