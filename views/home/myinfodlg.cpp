#include "views/home/myinfodlg.h"

#include <QCloseEvent>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "helpers/userconfigutils.h"
#include "views/home/homedlg.h"

namespace kx_app::views {

CMyHeadpicDlg::CMyHeadpicDlg(QWidget *parent) : CBaseScaleDlg(parent)
{
    setObjectName(QStringLiteral("CMyHeadpicDlg"));
    setWindowTitle(tr("Profile Picture"));
    auto *close = new QPushButton(tr("Close"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

CMyInfoDlg::CMyInfoDlg(QWidget *parent) : CBaseScaleDlg(parent)
{
    setObjectName(QStringLiteral("CMyInfoDlg"));
    setWindowTitle(tr("My Information"));
    resize(320, 200);
    m_pLblName = new QLabel(this);
    m_pLblName->setObjectName(QStringLiteral("m_pLblName"));
    m_pLblName->setTextFormat(Qt::PlainText);
    auto *headpic = new QPushButton(tr("Profile Picture"), this);
    headpic->setObjectName(QStringLiteral("m_pBtnHeadpic"));
    auto *close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("m_pBtnClose"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pLblName);
    layout->addWidget(headpic);
    layout->addWidget(close);
    connect(headpic, &QPushButton::clicked, this, &CMyInfoDlg::slotOnBtnHeadpicClicked);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void CMyInfoDlg::showEvent(QShowEvent *event)
{
    CBaseScaleDlg::showEvent(event);
    m_pLblName->setText(helpers::CUserConfigUtils::getInstance()->getDisplayNameUtf8());
    if (m_pHomeDlg)
        move(m_pHomeDlg->getContentTopLeft());
}

void CMyInfoDlg::closeEvent(QCloseEvent *event)
{
    CBaseScaleDlg::closeEvent(event);
    emit signal_close();
}

void CMyInfoDlg::slotOnBtnHeadpicClicked()
{
    CMyHeadpicDlg dlg(this);
    m_bChildModalDlgShown = true;
    dlg.exec();
    m_bChildModalDlgShown = false;
}

} // namespace kx_app::views
