/*
 * Builds a frameless, window-modal dialog on the shared CJoinForm and starts a meeting through
 * CHomeActions with an empty number. The constructor hides rows and lowers the design height to
 * match; showEvent records that design geometry, and onScreenChanged sizes everything from it. The
 * OK button, Enter in the name field and the audio button all end in slotOnInitiateConfOkClicked,
 * where m_bJoinStarted lets one meeting start per dialog.
 */
#include "views/home/dialogs/initiateconfdlg.h"

#include <QDebug>
#include <QPushButton>
#include <QRegExpValidator>

#include "app/linguist.h"
#include "app/productname.h"
#include "custom_controls/clearline.h"
#include "custom_controls/hovercheckbox.h"
#include "helpers/userconfigutils.h"
#include "models/loginmanager.h"
#include "views/home/homeactions.h"
#include "views/home/homelogic.h"

namespace kx_app::views {

using custom_controls::CClearLine;
using helpers::CUserConfigUtils;
using models::CLoginManager;

CInitiateConfDlg::CInitiateConfDlg(CLoginManager *login, CHomeActions *actions, QWidget *parent)
    : CBaseScaleDlg(parent), ui(new CJoinForm), m_pLogin(login), m_pActions(actions)
{
    setObjectName(QStringLiteral("CInitiateConfDlg"));
    ui->setupUi(this, QStringLiteral("m_pBtnInitiateConf"));
    m_pBtnInitiateConf = ui->m_pBtnJoinConf_Video;
    m_pEditConfNumber = new CClearLine(ui->widget_ConfNumber);
    m_pEditConfNumber->setObjectName(QStringLiteral("m_pEditConfNumber"));
    m_pEditConfNumber->setFixedHeight(32);
    m_pEditConfNumber->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The field is for display only: it is disabled and shows the translated "Random number" text,
    // and its content is not read when the meeting starts.
    m_pEditConfNumber->setEnabled(false);
    ui->confNumberLayout->addWidget(m_pEditConfNumber);
    ui->confNumberLayout->addStretch();
    // Sets the first texts. It has to come after m_pEditConfNumber is created, because the slot
    // writes into that field.
    slotOnLanguageChanged();

    setWindowTitle(models::productName());
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    ui->m_pEditDisplayName->setValidator(
        new QRegExpValidator(QRegExp(homelogic::displayNamePattern(true)), ui->m_pEditDisplayName));
    setTabOrder(ui->m_pEditDisplayName, m_pBtnInitiateConf);
    setTabOrder(m_pBtnInitiateConf, ui->m_pBtnJoinConf_Audio);
    setTabOrder(ui->m_pBtnJoinConf_Audio, ui->m_pChkBoxDisableMic);
    setTabOrder(ui->m_pChkBoxDisableMic, ui->m_pChkBoxDisableCamera);
    // Each hidden row takes its height off the design height, which onScreenChanged later
    // multiplies by the scale. With the audio row below hidden as well, 422 - 48 - 56 leaves 318;
    // with only the audio row hidden it is 366.
    if (!m_pLogin->m_userInfo.featureSupport.sitenameIsChangeable) {
        ui->username_widget->hide();
        m_nDesignHeight -= 48;
    }
    ui->widget_audio->hide();
    m_nDesignHeight -= 56;
    // The same name the join dialog offers.
    ui->m_pEditDisplayName->setText(homelogic::offeredJoinName(m_pLogin->m_loginStatus == models::enums::LoggedIn,
                                                               m_pLogin->getDisplayName(),
                                                               CUserConfigUtils::getInstance()->getDisplayNameUtf8()));
    // The unscaled size is set here because showEvent hands width() and height() to the scale
    // helper as the base size.
    resize(m_nDesignWidth, m_nDesignHeight);

    connect(ui->m_pBtnClose, &QPushButton::clicked, this, &CInitiateConfDlg::close);
    connect(m_pBtnInitiateConf, &QPushButton::clicked, this, &CInitiateConfDlg::slotOnInitiateConfOkClicked);
    connect(ui->m_pEditDisplayName, &QLineEdit::returnPressed, this,
            &CInitiateConfDlg::slotOnInitiateConfOkClicked);
    connect(ui->m_pBtnJoinConf_Audio, &QPushButton::clicked, this,
            &CInitiateConfDlg::slotOnBtnJoinConfAudioClicked);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CInitiateConfDlg::slotOnLanguageChanged);
    clearDefaultButtons();
}

// The form object was allocated by the constructor and is owned here. The login model and the
// actions object were passed in and are not deleted.
CInitiateConfDlg::~CInitiateConfDlg()
{
    qInfo() << "~CInitiateConfDlg";
    delete ui;
    qInfo() << "done";
}

void CInitiateConfDlg::showEvent(QShowEvent *event)
{
    // Recording comes before the base class handles the event, so the helper reads the geometry as
    // the constructor left it.
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleDlg::showEvent(event);
    CUserConfigUtils *config = CUserConfigUtils::getInstance();
    // Both boxes are reloaded from the stored settings at each show, so a tick made during an
    // earlier show is not kept.
    ui->m_pChkBoxDisableMic->setChecked(config->getDisableMicOnJoinConfInGeneral());
    ui->m_pChkBoxDisableCamera->setChecked(config->getDisableCameraOnJoinConfInGeneral());
}

void CInitiateConfDlg::onScreenChanged()
{
    setStyleSheet(QString());
    setScaledStyle(QStringLiteral(":/resources/qss/home/initiate-conf-dlg.qss"));
    // The casts drop the fraction: at scale 1.25 a width of 379 gives 473.75 and becomes 473.
    setFixedSize(static_cast<int>(m_nDesignWidth * m_scale), static_cast<int>(m_nDesignHeight * m_scale));
    m_scaleHelper.rescaleChildren(m_scale, this, false);
    m_pEditConfNumber->setScale(m_scale, true);
    ui->m_pEditDisplayName->setScale(m_scale, true);
    ui->m_pChkBoxDisableCamera->setScale(m_scale);
    ui->m_pChkBoxDisableMic->setScale(m_scale);
    // Read after the rescale, because the toolbar's height changes with it.
    m_dragAreaHeight = ui->m_pFrameToolbar->height();
}

void CInitiateConfDlg::slotOnInitiateConfOkClicked()
{
    if (m_bJoinStarted)
        return;
    qInfo();
    CLoginManager *login = m_pLogin;
    const int status = login->m_loginStatus;
    // This case returns with the dialog still open. A user who is not signed in but has a server
    // address gets further: the name is stored, nothing is launched and the dialog closes.
    if (status != models::enums::LoggedIn && login->m_qstrServerAddress.isEmpty()) {
        qInfo() << "Empty server address";
        return;
    }
    QString displayName = ui->m_pEditDisplayName->text();
    CUserConfigUtils::getInstance()->setDisplayNameUtf8(displayName);
    // The camera starts only if the box is clear and the account's features allow it; the
    // microphone depends on its box alone.
    const bool cameraOn = !ui->m_pChkBoxDisableCamera->isChecked() && login->m_userInfo.featureSupport.cameraEnabled;
    const bool micOn = !ui->m_pChkBoxDisableMic->isChecked();
    if (status == models::enums::LoggedIn) {
        qInfo() << "Join conf -- LoggedIn";
        CHomeActions *actions = m_pActions;
        actions->enableMic(micOn);
        actions->enableCamera(cameraOn);
        // The fallback applies to this meeting only; the setting written above keeps the name as
        // typed, even when empty.
        if (displayName.isEmpty())
            displayName = login->m_qstrDisplayName;
        hide();
        // Set before the launch, so that a second trigger arriving during launchConf returns at
        // the top. Nothing clears it again.
        m_bJoinStarted = true;
        actions->launchConf(QString(), displayName, 0, 1);
    } else {
        qInfo() << "Can not join conf for invalid login status:" << status;
    }
    close();
}

void CInitiateConfDlg::slotOnBtnJoinConfAudioClicked()
{
    // The flag must be set first, since the shared slot launches the meeting before it returns.
    m_pActions->setAudioModeFlag(true);
    slotOnInitiateConfOkClicked();
}

void CInitiateConfDlg::slotOnLanguageChanged()
{
    ui->retranslate(tr("Initiate a Meeting"), tr("Initiate"));
    m_pEditConfNumber->setText(tr("Random number"));
}

} // namespace kx_app::views
