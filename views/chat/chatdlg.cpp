#include "views/chat/chatdlg.h"

#include <QDebug>

namespace kx_app::views {

CChatDlg *CChatDlg::getInstance()
{
    // Never destroyed: the process ends through the coordinator's exit path.
    static CChatDlg *dlg = new CChatDlg;
    return dlg;
}

CChatDlg::CChatDlg() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("CChatDlg"));
    setWindowTitle(tr("Chat"));
}

void CChatDlg::initConnect()
{
    qInfo() << "connected:" << m_bConnected;
    m_bConnected = true;
}

} // namespace kx_app::views
