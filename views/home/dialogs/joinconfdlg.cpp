/*
 * Builds a frameless, window-modal dialog on the shared CJoinForm, with a CJoinConfCombo for the
 * meeting number, and passes the join to CHomeActions. The constructor fills in either the given
 * number or the stored history, hides rows that are switched off and lowers the design height to
 * match. showEvent records that geometry and onScreenChanged scales it. The video button and Enter
 * in either field run slotOnBtnJoinConfClicked, as does the audio button after setting its flag;
 * m_bJoinStarted blocks repeated entry there.
 */
#include "views/home/dialogs/joinconfdlg.h"

#include <QDebug>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>

#include "app/linguist.h"
#include "app/productname.h"
#include "custom_controls/clearline.h"
#include "custom_controls/hovercheckbox.h"
#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "models/loginmanager.h"
#include "views/common/alertdlg.h"
#include "views/home/dialogs/joinconfcombo.h"
#include "views/home/homeactions.h"
#include "views/home/homelogic.h"

namespace kx_app::views {

using helpers::CAppConfigUtils;
using helpers::CUserConfigUtils;
using models::CLoginManager;

CJoinConfDlg::CJoinConfDlg(CLoginManager *login, CHomeActions *actions, const QString &confNumber,
                           const QString &password, QWidget *parent)
    : CBaseScaleDlg(parent)
    , ui(new CJoinForm)
    , m_qstrPassword(password)
    , m_qstrConfNumber(confNumber)
    , m_pLogin(login)
    , m_pActions(actions)
{
    setObjectName(QStringLiteral("CJoinConfDlg"));
    ui->setupUi(this, QStringLiteral("m_pBtnJoinConf_Video"));
    m_pCmbBoxConfNumber = new CJoinConfCombo(ui->widget_ConfNumber);
    m_pCmbBoxConfNumber->setFixedHeight(32);
    ui->confNumberLayout->addWidget(m_pCmbBoxConfNumber);
    ui->confNumberLayout->addStretch();
    ui->retranslate(tr("Join a Meeting"), tr("Video"));

    // 1
    setWindowTitle(models::productName());
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    // 2, 3
    m_pCmbBoxConfNumber->initListView();
    ui->m_pEditDisplayName->setValidator(
        new QRegExpValidator(QRegExp(homelogic::displayNamePattern(true)), ui->m_pEditDisplayName));
    // 4
    setTabOrder(m_pCmbBoxConfNumber->lineEdit(), ui->m_pEditDisplayName);
    setTabOrder(ui->m_pEditDisplayName, ui->m_pBtnJoinConf_Video);
    setTabOrder(ui->m_pBtnJoinConf_Video, ui->m_pBtnJoinConf_Audio);
    setTabOrder(ui->m_pBtnJoinConf_Audio, ui->m_pChkBoxDisableMic);
    setTabOrder(ui->m_pChkBoxDisableMic, ui->m_pChkBoxDisableCamera);
    // 5: a signed-in user joins under the account's name unless another is
    // typed for this join; the stored name is what was last typed anywhere
    // (a guest join on this machine, a rename in an earlier call) and is
    // offered only when the account gives no name.
    ui->m_pEditDisplayName->setText(homelogic::offeredJoinName(login->m_loginStatus == models::enums::LoggedIn,
                                                               login->getDisplayName(),
                                                               CUserConfigUtils::getInstance()->getDisplayNameUtf8()));
    // 6
    if (!m_qstrConfNumber.isEmpty()) {
        // A number handed in is shown but cannot be edited, and the history is not loaded.
        // showEvent tests the disabled state and then leaves the focus alone.
        m_pCmbBoxConfNumber->setEditText(m_qstrConfNumber);
        m_pCmbBoxConfNumber->setEnabled(false);
    } else {
        // Empties both the list and the edit text, so the check after the loop sees only what
        // filling the history put there.
        m_pCmbBoxConfNumber->clear();
        const QStringList history = CUserConfigUtils::getInstance()->getConfIds();
        for (const QString &number : history)
            m_pCmbBoxConfNumber->addConfItem(number);
        // With a history, the dialog opens offering a number, the first stored one if the box is
        // still empty; without one, the placeholder shows.
        if (m_pCmbBoxConfNumber->currentText().isEmpty() && m_pCmbBoxConfNumber->count() > 0)
            m_pCmbBoxConfNumber->setCurrentIndex(0);
    }
    // 7
    m_pCmbBoxConfNumber->setPlaceholderText(tr("Input meeting ID(plus *password)"));
    // 8
    const kx::engine::KXFeatureSupport &features = m_pLogin->m_userInfo.featureSupport;
    // The three rows are hidden independently, and each takes its own height off the design
    // height. With all of them hidden, 422 - 48 - 48 - 56 leaves 270.
    if (!CAppConfigUtils::getInstance()->getShowDialingNumber()) {
        ui->widget_ConfNumber->hide();
        m_nDesignHeight -= 48;
    }
    if (!features.sitenameIsChangeable) {
        ui->username_widget->hide();
        m_nDesignHeight -= 48;
    }
    if (!features.switchingToAudioConference) {
        ui->widget_audio->hide();
        m_nDesignHeight -= 56;
    }
    // The unscaled size has to be in place before the first show, when showEvent passes width()
    // and height() to the scale helper as the base size.
    resize(m_nDesignWidth, m_nDesignHeight);
    // 9
    connect(ui->m_pBtnClose, &QPushButton::clicked, this, &CJoinConfDlg::close);
    connect(ui->m_pBtnJoinConf_Video, &QPushButton::clicked, this, &CJoinConfDlg::slotOnBtnJoinConfClicked);
    connect(ui->m_pBtnJoinConf_Audio, &QPushButton::clicked, this,
            &CJoinConfDlg::slotOnBtnJoinConfAudioClicked);
    connect(m_pCmbBoxConfNumber->lineEdit(), &QLineEdit::returnPressed, this,
            &CJoinConfDlg::slotOnBtnJoinConfClicked);
    // Connected after the number has been filled in, so slot_editTextChanged runs for later edits
    // and not for the initial text.
    connect(m_pCmbBoxConfNumber, &QComboBox::editTextChanged, this, &CJoinConfDlg::slot_editTextChanged);
    connect(ui->m_pEditDisplayName, &QLineEdit::returnPressed, this, &CJoinConfDlg::slotOnBtnJoinConfClicked);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CJoinConfDlg::slotOnLanguageChanged);
    clearDefaultButtons();
}

CJoinConfDlg::~CJoinConfDlg()
{
    qInfo() << "~CJoinConfDlg";
    // Only the form is owned here; the login model and the actions object belong to the caller.
    delete ui;
    qInfo() << "done";
}

void CJoinConfDlg::showEvent(QShowEvent *event)
{
    // The helper must read the design geometry before the base class handles the show event.
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleDlg::showEvent(event);
    CUserConfigUtils *config = CUserConfigUtils::getInstance();
    // The stored settings win at each show, so ticks from an earlier show of the same dialog are
    // replaced.
    ui->m_pChkBoxDisableMic->setChecked(config->getDisableMicOnJoinConfInGeneral());
    ui->m_pChkBoxDisableCamera->setChecked(config->getDisableCameraOnJoinConfInGeneral());
    // Typing starts in the number unless the number is given, and replaces
    // the recent number offered there.
    if (m_pCmbBoxConfNumber->isEnabled() && ui->widget_ConfNumber->isVisible()) {
        // Focus goes in first and the selection second, so the first key typed replaces the whole
        // offered number.
        m_pCmbBoxConfNumber->lineEdit()->setFocus();
        m_pCmbBoxConfNumber->lineEdit()->selectAll();
    }
}

void CJoinConfDlg::onScreenChanged()
{
    setStyleSheet(QString());
    setScaledStyle(QStringLiteral(":/resources/qss/home/join-conf-dlg.qss"));
    // The size comes from the design values each time, so moving between scales does not
    // accumulate rounding. At 1.5, 379 by 422 becomes 568 by 633, the fraction being dropped.
    setFixedSize(static_cast<int>(m_nDesignWidth * m_scale), static_cast<int>(m_nDesignHeight * m_scale));
    m_scaleHelper.rescaleChildren(m_scale, this, false);
    // The combo box and the controls below are given the scale separately, on top of the geometry
    // the helper has just set.
    m_pCmbBoxConfNumber->setScale(m_scale);
    ui->m_pEditDisplayName->setScale(m_scale, true);
    ui->m_pChkBoxDisableCamera->setScale(m_scale);
    ui->m_pChkBoxDisableMic->setScale(m_scale);
    // Taken last, once the rescale has given the toolbar its new height.
    m_dragAreaHeight = ui->m_pFrameToolbar->height();
}

void CJoinConfDlg::slotOnBtnJoinConfClicked()
{
    // The flag is up while the invalid-number message is open and after a join has begun; in both
    // cases a further click or Enter does nothing.
    if (m_bJoinStarted)
        return;
    CLoginManager *login = m_pLogin;
    qInfo() << "loginStatus:" << login->m_loginStatus;
    const QString number = m_pCmbBoxConfNumber->currentText().trimmed();
    qInfo().noquote() << "qstrConfNumber:" << homelogic::meetingIdOf(number);
    // Enter reaches this slot even when slot_editTextChanged has disabled the buttons, so an empty
    // number has to be caught here too. The dialog stays open.
    if (number.isEmpty()) {
        qInfo() << "Empty conf id";
        return;
    }
    if (!homelogic::isValidMeetingId(homelogic::meetingIdOf(number))) {
        // A repeated Enter while the message is open shows it only once.
        m_bJoinStarted = true;
        AlertDlg::showAlert(this, tr("Prompt"), tr("Invalid meeting ID."));
        // Lowered again so that a corrected number can be submitted from the same dialog.
        m_bJoinStarted = false;
        return;
    }
    QString displayName = ui->m_pEditDisplayName->text();
    // Stored as typed, before the account name can stand in for an empty field, so that fallback
    // never reaches the settings.
    CUserConfigUtils::getInstance()->setDisplayNameUtf8(displayName);
    // A clear box is not enough for the camera: the account's features must also allow it. The
    // microphone follows its box alone.
    const bool cameraOn = !ui->m_pChkBoxDisableCamera->isChecked() && login->m_userInfo.featureSupport.cameraEnabled;
    const bool micOn = !ui->m_pChkBoxDisableMic->isChecked();
    // The meeting password after "*" is a secret: only the ID goes to the log.
    qInfo().noquote() << "Join conf, loginStatus:" << login->m_loginStatus << "qstrServerAddress:" << QString()
                      << "qstrConfId:" << homelogic::meetingIdOf(number) << "qstrDisplayName:" << displayName
                      << "bEnableCamera:" << cameraOn << "bEnableMic:" << micOn;
    qInfo() << "Join conf -- LoggedIn";
    CHomeActions *actions = m_pActions;
    // The microphone and camera choices are handed over before joinConf, so they are already set
    // when the join begins.
    actions->enableMic(micOn);
    actions->enableCamera(cameraOn);
    if (displayName.isEmpty())
        displayName = login->m_qstrDisplayName;
    // Raised before joinConf, so a second trigger during that call is ignored. It stays up, which
    // limits the dialog to one join.
    m_bJoinStarted = true;
    // The number goes on as entered, including a "*password" part; the password given to the
    // constructor travels as a separate argument.
    actions->joinConf(number, displayName, m_qstrPassword, 0, 1);
    close();
}

void CJoinConfDlg::slotOnBtnJoinConfAudioClicked()
{
    // Set before the shared slot runs, because that slot performs the join before returning.
    m_pActions->setAudioModeFlag(true);
    slotOnBtnJoinConfClicked();
}

void CJoinConfDlg::slot_editTextChanged(QString str)
{
    // Spaces alone count as empty, matching the trimming in slotOnBtnJoinConfClicked: " " disables
    // both buttons and " 12" enables them.
    const bool on = !str.trimmed().isEmpty();
    ui->m_pBtnJoinConf_Video->setEnabled(on);
    ui->m_pBtnJoinConf_Audio->setEnabled(on);
}

void CJoinConfDlg::slotOnLanguageChanged()
{
    ui->retranslate(tr("Join a Meeting"), tr("Video"));
    // The combo box is created by this dialog and not by the form, so its placeholder is
    // translated separately. The text already entered is left alone.
    m_pCmbBoxConfNumber->setPlaceholderText(tr("Input meeting ID(plus *password)"));
}

} // namespace kx_app::views
