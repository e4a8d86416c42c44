#include "views/login/joinconfdisplaynamedlg.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/urljoinconfargsparser.h"
#include "helpers/userconfigutils.h"
#include "views/main/coordinatorservices.h"

namespace kx_app::views {

using helpers::CUserConfigUtils;
using models::CUrlJoinConfArgsParser;

CJoinConfDisplayNameDlg::CJoinConfDisplayNameDlg(const QString &displayName, QWidget *parent)
    : CBaseScaleDlg(parent)
{
    setObjectName(QStringLiteral("CJoinConfDisplayNameDlg"));
    setWindowTitle(tr("Join meeting"));
    m_pEditName = new QLineEdit(displayName, this);
    m_pEditName->setObjectName(QStringLiteral("m_pEditName"));
    auto *join = new QPushButton(tr("Join"), this);
    join->setDefault(true);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(join);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Display name"), this));
    layout->addWidget(m_pEditName);
    layout->addLayout(buttons);
    connect(join, &QPushButton::clicked, this, &CJoinConfDisplayNameDlg::slotOnJoin);
    connect(cancel, &QPushButton::clicked, this, &CJoinConfDisplayNameDlg::close);
}

void CJoinConfDisplayNameDlg::closeEvent(QCloseEvent *event)
{
    emit sigClose();
    CBaseScaleDlg::closeEvent(event);
}

void CJoinConfDisplayNameDlg::slotOnJoin()
{
    CUrlJoinConfArgsParser *parser = CUrlJoinConfArgsParser::getInstance();
    const QString name = m_pEditName->text().trimmed();
    CUserConfigUtils *config = CUserConfigUtils::getInstance();
    if (!name.isEmpty())
        config->setDisplayNameUtf8(name);
    const bool byId = parser->getUrlJoinConfType() == CUrlJoinConfArgsParser::ConfId;
    qInfo() << "join by" << (byId ? "id" : "alias");
    defaultCoordinatorServices()->anonymousJoinConference(
        parser->m_qstrServerProtocol == QLatin1String("https"), parser->m_qstrServerAddress,
        parser->m_iServerPort, byId ? parser->m_qstrConfId : parser->m_qstrConfAlias,
        parser->m_qstrPassword, !config->getDisableCameraOnJoinConfInGeneral(),
        !config->getDisableMicOnJoinConfInGeneral(), byId ? 1 : 2);
    parser->clear();
    close();
}

} // namespace kx_app::views
