/*
 * Carries the arguments of a launch URL from the shared parser to an anonymous join. The
 * constructor fills the name and the device choices from the user's configuration, showEvent reads
 * the meeting number from the parser, and both join buttons end in slotOnJoinConf, the audio one
 * after setting a flag on the actions object. The parser singleton is the shared state: it has to
 * stay filled until the join call has read it, and is cleared before the dialog closes itself.
 */
#include "views/login/joinconfdisplaynamedlg.h"

#include <QCloseEvent>
#include <QDebug>
#include <QPushButton>
#include <QRegExpValidator>

#include "app/urljoinconfargsparser.h"
#include "custom_controls/clearline.h"
#include "custom_controls/hovercheckbox.h"
#include "helpers/userconfigutils.h"
#include "models/loginmanager.h"
#include "views/home/homeactions.h"
#include "views/home/homelogic.h"
#include "app/windowtitles.h"

namespace kx_app::views {

using custom_controls::CClearLine;
using helpers::CUserConfigUtils;
using models::CUrlJoinConfArgsParser;

// The join dereferences login without a check, so it must be non-null and outlive the dialog,
// while actions may be null. A non-empty displayName wins over the stored name.
CJoinConfDisplayNameDlg::CJoinConfDisplayNameDlg(models::CLoginManager *login, CHomeActions *actions,
                                                 const QString &displayName, QWidget *parent)
    : CBaseScaleDlg(parent)
    , ui(new CJoinForm)
    , m_pLogin(login)
    , m_pActions(actions)
{
    setObjectName(QStringLiteral("CJoinConfDisplayNameDlg"));
    CWindowTitleKeeper::setPurpose(this, tr("Join meeting"));
    ui->setupUi(this, QStringLiteral("m_pBtnJoinConf_Video"));
    m_pEditConfNumber = new CClearLine(ui->widget_ConfNumber);
    m_pEditConfNumber->setObjectName(QStringLiteral("m_pEditConfNumber"));
    m_pEditConfNumber->setFixedHeight(32);
    m_pEditConfNumber->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Display only: the join reads the number from the parser again, not from this field.
    m_pEditConfNumber->setEnabled(false);
    ui->confNumberLayout->addWidget(m_pEditConfNumber);
    ui->confNumberLayout->addStretch();
    ui->retranslate(tr("Join a Meeting"), tr("Video"));
    setWindowTitle(tr("Dialog"));

    // 1
    ui->m_pEditDisplayName->setText(displayName.isEmpty() ? CUserConfigUtils::getInstance()->getDisplayNameUtf8()
                                                          : displayName);
    // 2, 3 (the creator sets the modality)
    m_dragAreaHeight = ui->m_pFrameToolbar->height();
    // Done before the first show, because setWindowFlags hides a widget that is already visible.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    // 4
    ui->m_pEditDisplayName->setValidator(
        new QRegExpValidator(QRegExp(homelogic::displayNamePattern(false)), ui->m_pEditDisplayName));
    // 5
    CUserConfigUtils *config = CUserConfigUtils::getInstance();
    ui->m_pChkBoxDisableMic->setChecked(config->getDisableMicOnJoinConfInGeneral());
    ui->m_pChkBoxDisableCamera->setChecked(config->getDisableCameraOnJoinConfInGeneral());
    // 6
    connect(ui->m_pBtnClose, &QPushButton::clicked, this, &CJoinConfDisplayNameDlg::slotOnWinClose);
    connect(ui->m_pBtnJoinConf_Video, &QPushButton::clicked, this, &CJoinConfDisplayNameDlg::slotOnJoinConf);
    connect(ui->m_pBtnJoinConf_Audio, &QPushButton::clicked, this, &CJoinConfDisplayNameDlg::slotOnAudioConf);
    clearDefaultButtons();
}

CJoinConfDisplayNameDlg::~CJoinConfDisplayNameDlg()
{
    qInfo() << "~CJoinConfDisplayNameDlg";
    delete ui;
    qInfo() << "done";
}

void CJoinConfDisplayNameDlg::showEvent(QShowEvent *event)
{
    // Has to run before the base class's showEvent, so that the design geometry is recorded before
    // a scale is applied.
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleDlg::showEvent(event);
    CUrlJoinConfArgsParser *parser = CUrlJoinConfArgsParser::getInstance();
    // Any type other than ConfId is shown by its alias; slotOnJoinConf makes the same choice.
    m_pEditConfNumber->setText(parser->getUrlJoinConfType() == CUrlJoinConfArgsParser::ConfId
                                   ? parser->m_qstrConfId
                                   : parser->m_qstrConfAlias);
    centerWindowOnScreen();
}

void CJoinConfDisplayNameDlg::onScreenChanged()
{
    setScaledStyle(QStringLiteral(":/resources/qss/home/join-conf-display-name-dlg.qss"));
    m_scaleHelper.rescale(m_scale, this);
    m_pEditConfNumber->setScale(m_scale, true);
    ui->m_pEditDisplayName->setScale(m_scale, true);
    ui->m_pChkBoxDisableCamera->setScale(m_scale);
    ui->m_pChkBoxDisableMic->setScale(m_scale);
    m_dragAreaHeight = ui->m_pFrameToolbar->height();
}

void CJoinConfDisplayNameDlg::slotOnJoinConf()
{
    // The name is not an argument of the join call below; this method passes it on only by storing
    // it in the configuration.
    CUserConfigUtils::getInstance()->setDisplayNameUtf8(ui->m_pEditDisplayName->text());
    // The boxes say "disable" while the join call takes "on" flags, hence the negation: a ticked
    // box gives false.
    const bool cameraOn = !ui->m_pChkBoxDisableCamera->isChecked();
    const bool micOn = !ui->m_pChkBoxDisableMic->isChecked();
    CUrlJoinConfArgsParser *parser = CUrlJoinConfArgsParser::getInstance();
    const int joinType = parser->getUrlJoinConfType();
    const bool byId = joinType == CUrlJoinConfArgsParser::ConfId;
    const QString number = byId ? parser->m_qstrConfId : parser->m_qstrConfAlias;
    qInfo() << "serviceType:" << m_pLogin->m_serviceType
            << ", joinConfType:" << joinType;
    // Only a coordinator made without the program's call model has no actions.
    if (m_pActions)
        m_pActions->anonymousJoinConference(parser->m_qstrServerProtocol == QLatin1String("https"),
                                            parser->m_qstrServerAddress, parser->m_iServerPort, number,
                                            parser->m_qstrPassword, cameraOn, micOn, byId ? 1 : 2);
    else
        qWarning() << "no call model to join with";
    qInfo() << "clear url join conf data and close";
    // Cleared only after the join call has taken its arguments from the parser. This also runs
    // when there are no actions, so the dialog closes either way.
    parser->clear();
    close();
}

void CJoinConfDisplayNameDlg::slotOnAudioConf()
{
    // The flag has to be set before slotOnJoinConf, which starts the join and closes the dialog.
    if (m_pActions)
        m_pActions->setAudioModeFlag(true);
    slotOnJoinConf();
}

void CJoinConfDisplayNameDlg::slotOnWinClose()
{
    CUrlJoinConfArgsParser::getInstance()->clear();
    close();
}

void CJoinConfDisplayNameDlg::closeEvent(QCloseEvent *event)
{
    qInfo() << "kx_app::views::CJoinConfDisplayNameDlg::closeEvent";
    // Emitted after a join as well as after a cancel, so a receiver cannot tell the two apart by
    // this signal.
    emit sigClose();
    CBaseScaleDlg::closeEvent(event);
}

} // namespace kx_app::views
