/*
 * Builds the page that joins a meeting by number without signing in, and turns its input into an
 * anonymous join request. Showing the page loads server, name, recent numbers and device choices
 * from the user configuration. Editing the number switches the two join buttons on or off, and
 * both buttons as well as the Return key end in joinConference. That method checks server and
 * number, stores the display name, sets the audio flag on the call model and then hands the
 * request to the login model. The server link only changes the login progress, which showEvent
 * later consults to decide whether to keep what was typed.
 */
#include "views/login/forms/loginjoinconfform.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QVBoxLayout>

#include "app/linguist.h"
#include "custom_controls/clearline.h"
#include "custom_controls/clickedlabel.h"
#include "custom_controls/hovercheckbox.h"
#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "views/common/alertdlg.h"
#include "views/home/dialogs/joinconfcombo.h"
#include "views/login/loginflow.h"

namespace kx_app::views {

using custom_controls::CClearLine;
using custom_controls::CClickedLabel;
using custom_controls::CHoverCheckBox;
using helpers::CAppConfigUtils;
using helpers::CUserConfigUtils;
using models::CLoginManager;
namespace enums = models::enums;

namespace {

const char *const kStyle = ":/resources/qss/login/login-join-conf-form.qss";

// The Fixed vertical policy keeps the gap at its height when the form grows. The layout takes
// ownership of the spacer, so no caller has to free it.
void addFixedGap(QBoxLayout *layout, int width, int height)
{
    layout->addSpacerItem(new QSpacerItem(width, height, QSizePolicy::Minimum, QSizePolicy::Fixed));
}

QPushButton *joinButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    // Style sheet selectors and findChild match on this name, so renaming it can detach the button
    // from its styling without any build error.
    button->setObjectName(QLatin1String(name));
    button->setMinimumHeight(40);
    button->setMaximumHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    // With both flags off, a surrounding QDialog does not press this button on Return. The join on
    // Return comes from the returnPressed signals of the two edits instead.
    button->setDefault(false);
    button->setAutoDefault(false);
    return button;
}

CHoverCheckBox *checkBox(QWidget *parent, const char *name)
{
    auto *box = new CHoverCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumHeight(16);
    box->setMaximumHeight(16);
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

} // namespace

// Works in a fixed order: widget tree, texts, initial state, then connections. Connecting last
// means that nothing done during setup can run one of the slots on a half-built form.
CLoginJoinConfForm::CLoginJoinConfForm(CLoginManager *login, models::CCallController *call, QWidget *parent)
    : CBaseScaleWgt(parent), m_pLogin(login), m_pCall(call)
{
    setObjectName(QStringLiteral("CLoginJoinConfForm"));
    resize(374, 502);
    auto *horizontalLayout_3 = new QHBoxLayout(this);
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    auto *verticalWidget = new QWidget(this);
    verticalWidget->setObjectName(QStringLiteral("verticalWidget"));
    verticalWidget->setMinimumWidth(280);
    horizontalLayout_3->addWidget(verticalWidget);
    auto *verticalLayout_2 = new QVBoxLayout(verticalWidget);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    verticalLayout_2->setSpacing(0);

    // The number field and the gap below it share one container, so hiding the container takes
    // away 32 + 16 = 48 px and leaves no hole in the column.
    widget_ConfNumber = new QWidget(verticalWidget);
    widget_ConfNumber->setObjectName(QStringLiteral("widget_ConfNumber"));
    auto *verticalLayout_3 = new QVBoxLayout(widget_ConfNumber);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    verticalLayout_3->setSpacing(0);
    m_pCmbBoxConfNumber = new CJoinConfCombo(widget_ConfNumber);
    m_pCmbBoxConfNumber->setObjectName(QStringLiteral("m_pCmbBoxConfNumber"));
    m_pCmbBoxConfNumber->setMinimumHeight(32);
    m_pCmbBoxConfNumber->setMaximumHeight(32);
    verticalLayout_3->addWidget(m_pCmbBoxConfNumber);
    addFixedGap(verticalLayout_3, 20, 16);
    verticalLayout_2->addWidget(widget_ConfNumber);

    auto *username_widget = new QWidget(verticalWidget);
    username_widget->setObjectName(QStringLiteral("username_widget"));
    auto *verticalLayout = new QVBoxLayout(username_widget);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->setSpacing(0);
    m_pEditDisplayName = new CClearLine(username_widget);
    m_pEditDisplayName->setObjectName(QStringLiteral("m_pEditDisplayName"));
    m_pEditDisplayName->setMinimumHeight(32);
    m_pEditDisplayName->setMaximumHeight(32);
    m_pEditDisplayName->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pEditDisplayName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalLayout->addWidget(m_pEditDisplayName);
    addFixedGap(verticalLayout, 20, 16);
    verticalLayout_2->addWidget(username_widget);

    // Same arrangement for the server row: hiding this container removes the 25 px row together
    // with its 24 px gap, 49 px in all.
    widget_serverset = new QWidget(verticalWidget);
    widget_serverset->setObjectName(QStringLiteral("widget_serverset"));
    auto *verticalLayout_4 = new QVBoxLayout(widget_serverset);
    verticalLayout_4->setContentsMargins(0, 0, 0, 0);
    verticalLayout_4->setSpacing(0);
    auto *widget_server = new QWidget(widget_serverset);
    widget_server->setObjectName(QStringLiteral("widget_server"));
    widget_server->setMinimumHeight(25);
    widget_server->setMaximumHeight(25);
    auto *horizontalLayout_6 = new QHBoxLayout(widget_server);
    horizontalLayout_6->setSpacing(6);
    horizontalLayout_6->setContentsMargins(0, 0, 0, 0);
    label_ServerValue = new QLabel(widget_server);
    label_ServerValue->setObjectName(QStringLiteral("label_ServerValue"));
    label_ServerValue->setTextFormat(Qt::PlainText);
    label_ServerValue->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout_6->addWidget(label_ServerValue);
    label_ServerSet = new CClickedLabel(widget_server);
    label_ServerSet->setObjectName(QStringLiteral("label_ServerSet"));
    label_ServerSet->setCursor(Qt::PointingHandCursor);
    label_ServerSet->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout_6->addWidget(label_ServerSet);
    horizontalLayout_6->addStretch();
    verticalLayout_4->addWidget(widget_server);
    addFixedGap(verticalLayout_4, 20, 24);
    verticalLayout_2->addWidget(widget_serverset);

    auto *horizontalLayout_2 = new QHBoxLayout;
    label_confParams = new QLabel(verticalWidget);
    label_confParams->setObjectName(QStringLiteral("label_confParams"));
    label_confParams->setMinimumHeight(20);
    label_confParams->setMaximumHeight(20);
    horizontalLayout_2->addWidget(label_confParams);
    horizontalLayout_2->addSpacerItem(new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_2->addLayout(horizontalLayout_2);
    addFixedGap(verticalLayout_2, 20, 8);

    auto *horizontalLayout = new QHBoxLayout;
    m_pChkBoxDisableCamera = checkBox(verticalWidget, "m_pChkBoxDisableCamera");
    horizontalLayout->addWidget(m_pChkBoxDisableCamera);
    horizontalLayout->addSpacerItem(new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_2->addLayout(horizontalLayout);
    addFixedGap(verticalLayout_2, 20, 16);
    auto *horizontalLayout_4 = new QHBoxLayout;
    m_pChkBoxDisableMic = checkBox(verticalWidget, "m_pChkBoxDisableMic");
    horizontalLayout_4->addWidget(m_pChkBoxDisableMic);
    horizontalLayout_4->addSpacerItem(new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_2->addLayout(horizontalLayout_4);
    addFixedGap(verticalLayout_2, 20, 24);

    m_pBtnJoinConf_Video = joinButton(verticalWidget, "m_pBtnJoinConf_Video");
    verticalLayout_2->addWidget(m_pBtnJoinConf_Video);
    auto *widget_audio = new QWidget(verticalWidget);
    widget_audio->setObjectName(QStringLiteral("widget_audio"));
    auto *verticalLayout_5 = new QVBoxLayout(widget_audio);
    verticalLayout_5->setContentsMargins(0, 0, 0, 0);
    verticalLayout_5->setSpacing(0);
    addFixedGap(verticalLayout_5, 20, 16);
    m_pBtnJoinConf_Audio = joinButton(widget_audio, "m_pBtnJoinConf_Audio");
    verticalLayout_5->addWidget(m_pBtnJoinConf_Audio);
    verticalLayout_2->addWidget(widget_audio);
    // Takes up the spare height so that the rows stay packed at the top. With every row visible
    // the fixed parts add up to 341 px, so at the initial height of 502 px this spacer gets the
    // other 161 px.
    verticalLayout_2->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Writes to labels, edits and buttons without null checks, so it can run only after all of
    // them exist.
    retranslateUi();

    // initWidgets
    m_pCmbBoxConfNumber->initListView();
    // With a validator set, QLineEdit emits returnPressed only for acceptable text, so Return in
    // the name field starts a join only when the name fits the pattern. The edit is the
    // validator's parent and frees it.
    m_pEditDisplayName->setValidator(
        new QRegExpValidator(QRegExp(loginflow::displayNamePattern(), Qt::CaseSensitive), m_pEditDisplayName));
    // Each call places its second widget right after its first, so the calls form one chain and
    // have to stay in this order.
    setTabOrder(m_pCmbBoxConfNumber->lineEdit(), m_pEditDisplayName);
    setTabOrder(m_pEditDisplayName, m_pBtnJoinConf_Video);
    setTabOrder(m_pBtnJoinConf_Video, m_pBtnJoinConf_Audio);
    setTabOrder(m_pBtnJoinConf_Audio, m_pChkBoxDisableMic);
    setTabOrder(m_pChkBoxDisableMic, m_pChkBoxDisableCamera);
    // This text is not part of retranslateUi, so slotOnLanguageChanged sets it again. Keep the two
    // strings identical, or the hint changes its wording after a language switch.
    m_pCmbBoxConfNumber->setPlaceholderText(tr("Input meeting ID(plus *password)"));
    // The edit signal is not connected yet, so the starting state of the buttons has to be
    // computed by hand.
    updateJoinButtonState();
    if (!CAppConfigUtils::getInstance()->getShowDialingNumber())
        widget_ConfNumber->hide();

    // initConnections
    connect(label_ServerSet, &CClickedLabel::clicked, this, &CLoginJoinConfForm::slotOnBtnServerSetClicked);
    connect(m_pBtnJoinConf_Video, &QPushButton::clicked, this, &CLoginJoinConfForm::slotOnBtnJoinConfClicked);
    // Return in the field does not pass through the buttons and ignores their disabled state,
    // which is why joinConference tests for an empty number itself.
    connect(m_pCmbBoxConfNumber->lineEdit(), &QLineEdit::returnPressed, this,
            &CLoginJoinConfForm::slotOnBtnJoinConfClicked);
    connect(m_pEditDisplayName, &QLineEdit::returnPressed, this, &CLoginJoinConfForm::slotOnBtnJoinConfClicked);
    connect(m_pBtnJoinConf_Audio, &QPushButton::clicked, this,
            &CLoginJoinConfForm::slotOnBtnJoinConfAudioClicked);
    connect(m_pCmbBoxConfNumber, &QComboBox::editTextChanged, this, &CLoginJoinConfForm::slot_editTextChanged);
    // Passing this form as receiver lets Qt drop the connection when the form is destroyed,
    // although the linguist is a shared instance.
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CLoginJoinConfForm::slotOnLanguageChanged);
}

// The child widgets are deleted through Qt's parent chain. The two models are only borrowed and
// are left alone.
CLoginJoinConfForm::~CLoginJoinConfForm() = default;

// Puts the wording for a missing server into both server labels, whatever is configured. Once a
// server may be set, refreshServerAddress has to follow, or the address disappears from the page.
void CLoginJoinConfForm::retranslateUi()
{
    m_pEditDisplayName->setPlaceholderText(tr("Username in meeting"));
    label_ServerValue->setText(tr("No Server Set up?"));
    label_ServerSet->setText(tr("Go to set"));
    label_confParams->setText(tr("Membership options"));
    m_pChkBoxDisableCamera->setText(tr("Turn off Camera"));
    m_pChkBoxDisableMic->setText(tr("Turn off Microphone"));
    m_pBtnJoinConf_Video->setText(tr("Video"));
    m_pBtnJoinConf_Audio->setText(tr("Audio"));
}

void CLoginJoinConfForm::setServerSettingVisible(bool visible)
{
    widget_serverset->setVisible(visible);
}

// Looks the address up by the login model's current service type, so a change of that type shows
// only after another call. An address "srv1" gives "Server: srv1" with the link "Go to modify"; an
// empty one gives the wording for a missing server.
void CLoginJoinConfForm::refreshServerAddress()
{
    const QString address =
        CUserConfigUtils::getInstance()->getServerAddress(m_pLogin->getServiceType());
    if (address.isEmpty()) {
        label_ServerValue->setText(tr("No Server Set up?"));
        label_ServerSet->setText(tr("Go to set"));
    } else {
        label_ServerValue->setText(tr("Server: ") + address);
        label_ServerSet->setText(tr("Go to modify"));
    }
}

void CLoginJoinConfForm::updateScale(double scale)
{
    m_scale = scale;
    setScaledStyle(QString::fromLatin1(kStyle));
    // The custom controls take the factor through their own setScale, so a new control of this
    // kind has to be added here as well.
    m_pCmbBoxConfNumber->setScale(scale);
    m_pEditDisplayName->setScale(scale, true);
    m_pChkBoxDisableMic->setScale(scale);
    m_pChkBoxDisableCamera->setScale(scale);
}

void CLoginJoinConfForm::onScreenChanged()
{
    qInfo() << "CLoginJoinConfForm::onScreenChanged";
}

// Tests only for presence, not for validity: "   " trims to nothing and disables both buttons,
// while "12" enables them and is judged by joinConference later.
void CLoginJoinConfForm::updateJoinButtonState()
{
    const bool enabled = !m_pCmbBoxConfNumber->currentText().trimmed().isEmpty();
    m_pBtnJoinConf_Video->setEnabled(enabled);
    m_pBtnJoinConf_Audio->setEnabled(enabled);
}

void CLoginJoinConfForm::showEvent(QShowEvent *event)
{
    const CLoginManager *login = m_pLogin;
    // Coming back from the advanced settings without being logged in keeps the number and name
    // already typed. Reloading them here would throw away the input made before that detour.
    if (login->getLoginStatus() != enums::LoggedIn && login->m_previousLoginProgress == enums::AdvancedSettings) {
        qInfo() << "don't update the value of join conf dialog after set advanced setting";
    } else {
        CUserConfigUtils *config = CUserConfigUtils::getInstance();
        refreshServerAddress();
        m_pEditDisplayName->setText(config->getDisplayNameUtf8());
        // The list is emptied before it is refilled, since otherwise each showing would append the
        // same recent numbers again.
        m_pCmbBoxConfNumber->clear();
        for (const QString &number : config->getConfIds())
            m_pCmbBoxConfNumber->addConfItem(number);
        // After the refill an empty field takes the first recent number, if there is one. With no
        // stored numbers the field stays empty and the buttons stay disabled.
        if (m_pCmbBoxConfNumber->currentText().isEmpty() && m_pCmbBoxConfNumber->count() > 0)
            m_pCmbBoxConfNumber->setCurrentIndex(0);
        else
            m_pCmbBoxConfNumber->setEditText(m_pCmbBoxConfNumber->currentText());
    }
    CUserConfigUtils *config = CUserConfigUtils::getInstance();
    // Both boxes are reset from the stored settings on every showing, including the return from
    // the advanced settings. A tick made on this page counts for the next join but is not written
    // back by this form.
    m_pChkBoxDisableMic->setChecked(config->getDisableMicOnJoinConfInGeneral());
    m_pChkBoxDisableCamera->setChecked(config->getDisableCameraOnJoinConfInGeneral());
    qInfo().noquote() << "recent meetings:" << m_pCmbBoxConfNumber->count()
                      << ", display name:" << m_pEditDisplayName->text();
    CBaseScaleWgt::showEvent(event);
    qInfo() << "sizeHint:" << sizeHint() << ", height:" << height();
}

void CLoginJoinConfForm::slotOnBtnServerSetClicked(Qt::MouseButton mouseButton)
{
    // The label reports the button used, and only a left click acts. The form does not open the
    // settings itself, it just moves the login progress.
    if (mouseButton == Qt::LeftButton)
        m_pLogin->setLoginProgress(enums::AdvancedSettings);
}

void CLoginJoinConfForm::slotOnBtnJoinConfClicked()
{
    joinConference(false);
}

void CLoginJoinConfForm::slotOnBtnJoinConfAudioClicked()
{
    joinConference(true);
}

// Checks run from the server to the number, and each failure returns before anything is stored or
// sent. Only a pass through all of them reaches the display name and the join request.
void CLoginJoinConfForm::joinConference(bool audioOnly)
{
    CLoginManager *login = m_pLogin;
    CUserConfigUtils *config = CUserConfigUtils::getInstance();
    // The status is read once, so the server check and the branches at the end decide on the same
    // value even if the model changes while an alert is open.
    const enums::LoginStatus status = login->getLoginStatus();
    const int serviceType = login->getServiceType();
    qInfo() << "login status:" << status;
    QString server;
    // An address is needed only for a join without login. For a logged-in user the string stays
    // empty and no alert about a missing server appears.
    if (status != enums::LoggedIn) {
        server = config->getServerAddress(serviceType);
        if (server.isEmpty()) {
            qWarning() << "Empty server address";
            AlertDlg::showAlert(window(), tr("Prompt"), loginflow::noServerText(serviceType == enums::Enterprise));
            return;
        }
    }
    const QString text = m_pCmbBoxConfNumber->currentText().trimmed();
    if (text.isEmpty()) {
        qInfo() << "Empty conf id";
        return;
    }
    // The whole trimmed text is tested, including any part after "*". A rejected number leaves the
    // stored display name untouched.
    if (!loginflow::isMeetingNumberValid(text)) {
        AlertDlg::showAlert(this, tr("Prompt"), tr("Invalid meeting ID."));
        return;
    }
    // Stored before the status is examined, so the name is remembered even if no join is sent.
    // showEvent reads it back on a later showing.
    config->setDisplayNameUtf8(m_pEditDisplayName->text());
    // The boxes say "turn off" while the login model is told what is on, hence the negation: a
    // ticked camera box gives cameraOn == false.
    const bool cameraOn = !m_pChkBoxDisableCamera->isChecked();
    const bool micOn = !m_pChkBoxDisableMic->isChecked();
    // The meeting password after "*" is never logged: only the number part.
    qInfo().noquote() << "status:" << status << ", server:" << server
                      << ", meeting:" << text.section(QLatin1Char('*'), 0, 0)
                      << ", display name:" << m_pEditDisplayName->text() << ", camera:" << cameraOn
                      << ", microphone:" << micOn;
    // Only these two states start an anonymous join. Any other state short of LoggedIn, such as a
    // login still in progress, is just logged below.
    if (status == enums::NotLogin || status == enums::LoginFailed) {
        qInfo() << "Join conf -- anonymous, serviceType:" << serviceType;
        // The audio-only choice belongs to this join alone: a video join
        // clears what an earlier audio join set.
        m_pCall->setAudioModeFlag(audioOnly);
        // The audio flag is set before this call, so it already holds the choice for this join
        // when the request starts. The text is passed on whole: "1234*56" goes out as typed,
        // although the log shows just "1234".
        login->anonymousJoinConference(config->getUseHttps(serviceType), server,
                                       config->getServerPort(serviceType), text, QString(), cameraOn,
                                       micOn, true);
    } else if (status != enums::LoggedIn) {
        qInfo() << "Can not join conf for invalid login status:" << status;
    }
}

// Also runs when code changes the text, so clearing and refilling the list in showEvent keeps the
// buttons in step without an extra call.
void CLoginJoinConfForm::slot_editTextChanged(QString str)
{
    Q_UNUSED(str);
    updateJoinButtonState();
}

// The order matters: retranslateUi overwrites the server labels with the wording for a missing
// server, and refreshServerAddress then restores the configured address in the new language.
void CLoginJoinConfForm::slotOnLanguageChanged()
{
    retranslateUi();
    m_pCmbBoxConfNumber->setPlaceholderText(tr("Input meeting ID(plus *password)"));
    refreshServerAddress();
}

} // namespace kx_app::views
