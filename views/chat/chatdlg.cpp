/*
 * Runs the chat window of a meeting: sends what the user types, shows the stored conversation in
 * pages and passes, and signals unread messages while hidden. The single dialog is built first and
 * gets its bridge and models later through initConnect; actions that need the bridge stop at
 * joined() until then. m_lastMessageNum, the position of the newest row shown, links the methods
 * that read new messages. Bridge signals drive arrivals and reloads, and two single-shot timers
 * gather bursts. The meeting's chat range decides which controls are shown, and resendMessage
 * reads its permission from them.
 */
#include "views/chat/chatdlg.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtDebug>

#include "app/linguist.h"
#include "app/windowtitles.h"
#include "custom_controls/clickedlabel.h"
#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "models/meetingmodel.h"
#include "models/mirelchatbridge.h"
#include "views/chat/chattipswidget.h"
#include "views/chat/emoji/chatemoji.h"
#include "views/chat/emoji/emojidlg.h"
#include "views/chat/list/displayitemedit.h"
#include "views/chat/list/displaywidget.h"
#include "views/chat/menus/menusendpermissionswidget.h"
#include "views/chat/menus/menusendsettingwidget.h"
#include "views/chat/target/searchnamedlg.h"

namespace kx_app {
namespace views {

using models::CLoginManager;
using models::CMirelChatBridge;
using namespace em::engine;

// Static, so the state belongs to the class and not to one dialog. True while the chat is merged
// into the main window; refreshButtonStyles must follow a change so that the button's icon agrees.
bool CChatDlg::m_bInlayout = false;

namespace {
const char kChatQss[] = ":/resources/qss/chat/chat-dlg.qss";
// %1 takes the icon name for the current state. The disabled rule names a fixed icon, so a
// disabled button looks the same whether the chat is merged or not.
const char kMergeTemplate[] =
    "#pBt_inlayout{image:url(:/resources/images/chat/%1.svg);outline:none;border:none;}"
    "#pBt_inlayout:hover{background:#e1e1e1;}"
    "#pBt_inlayout:disabled{image:url(:/resources/images/chat/icon_merge_disable.svg);}";
const char kSendNormalTemplate[] = "#pBt_send{font-size:%1px;color:#313131;border:none;}";
const char kSendHoverTemplate[] = "#pBt_send{font-size:%1px;color:#4381ff;border:none;}";
const char kSettingTemplate[] =
    "#pBt_setting{image:url(:/resources/images/chat/%1.svg);outline:none;border:none;}";

// The object name is what the style sheet selectors match. NoFocus leaves the keyboard focus in
// the text input when the button is clicked, so the user can go on typing.
QPushButton *iconButton(const char *name, int w, int h, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(w, h);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel *label(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A positive height is fixed; 0 leaves the frame free to grow, which the word-wrapped store notice
// relies on.
QFrame *frame(const char *name, int height, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    if (height > 0)
        f->setFixedHeight(height);
    return f;
}
} // namespace

CChatDlg *CChatDlg::getInstance()
{
    // Never destroyed: the process ends through the coordinator's exit path.
    static CChatDlg *dlg = new CChatDlg;
    return dlg;
}

const QMap<int, QString> &CChatDlg::emojiTable()
{
    return chatEmojiTable();
}

// Chooses which identity stands for the user: fillMessageInfo and initSearchDlg compare the
// external id when this is true and the chat user id otherwise. Without a login object it is
// false.
bool CChatDlg::signedInWithAccount() const
{
    return m_pLogin && m_pLogin->m_loginStatus == models::enums::LoggedIn;
}

// A missing login object counts as not allowed. The join handler then returns before it shows the
// chat button.
bool CChatDlg::chatAllowedForUser() const
{
    return m_pLogin && m_pLogin->getUserInfo().featureSupport.chatInConference;
}

bool CChatDlg::isConferenceHoster() const
{
    return m_pCall && m_pCall->isConferenceHoster();
}

CChatDlg::CChatDlg() : CBaseScaleDlg(nullptr)
{
    // The widgets have to exist before initUI, which installs event filters on them and connects
    // their signals without null checks.
    buildForm();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // With 1, Ctrl+Enter sends and plain Enter starts a new line; other values mean the reverse.
    // Without a configuration object the member keeps its initial value.
    if (helpers::CUserConfigUtils *cfg = helpers::CUserConfigUtils::getInstance())
        m_enterSendFlag = cfg->getEnterSendMessageFlag();
    initUI();
}

CChatDlg::~CChatDlg()
{
    // The tip and the popups are deleted here, not left to the base class as children. The popups'
    // destroyed handlers write to members of this dialog, which are still alive in this body but
    // would be gone by the time the base destructor deletes children. Deleting a popup pointer
    // that is null does nothing.
    if (m_tipsWidget) {
        m_tipsWidget->setParent(nullptr);
        delete m_tipsWidget;
    }
    delete m_emojiDlg;
    delete m_searchDlg;
    delete m_sendSettingMenu;
    delete m_permissionsMenu;
}

void CChatDlg::buildForm()
{
    setObjectName(QStringLiteral("CChatDlgClass"));
    resize(560, 512);
    // The frames are stacked from the title down to the send row. The input and send frames are
    // alternatives to frame_No: applyChatOptions shows the first two while chat is on and the last
    // while it is off.
    auto *v = new QVBoxLayout(this);
    v->setSpacing(0);
    v->setContentsMargins(1, 1, 1, 1);

    m_frameTitle = frame("frame_title", 40, this);
    auto *title = new QHBoxLayout(m_frameTitle);
    title->setContentsMargins(30, 0, 0, 0);
    title->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_labelTitle = label("label_title", m_frameTitle);
    title->addWidget(m_labelTitle);
    title->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtInlayout = iconButton("pBt_inlayout", 16, 16, m_frameTitle);
    title->addWidget(m_pBtInlayout);
    m_pBtClose = iconButton("pBt_close", 28, 28, m_frameTitle);
    title->addWidget(m_pBtClose);
    v->addWidget(m_frameTitle);

    m_frameTips = frame("frame_tips", 30, this);
    auto *tips = new QHBoxLayout(m_frameTips);
    tips->setSpacing(10);
    tips->setContentsMargins(10, 0, 10, 0);
    m_labelImg = label("label_img", m_frameTips);
    m_labelImg->setFixedSize(16, 16);
    m_labelImg->setPixmap(QPixmap(QStringLiteral(":/resources/images/chat/tips_warning.svg")));
    m_labelImg->setScaledContents(true);
    m_labelTips = label("label_tips", m_frameTips);
    tips->addWidget(m_labelImg);
    tips->addWidget(m_labelTips);
    tips->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    v->addWidget(m_frameTips);

    // The store's notice: the history of this meeting is not being kept, or
    // was damaged and started anew.
    // It grows to a second line where the window is narrow (merged).
    m_frameStore = frame("frame_store_tips", 0, this);
    // A minimum in place of a fixed height, so that the wrapped text can take a second line.
    m_frameStore->setMinimumHeight(30);
    auto *store = new QHBoxLayout(m_frameStore);
    store->setContentsMargins(10, 4, 10, 4);
    m_labelStore = label("label_store_tips", m_frameStore);
    m_labelStore->setWordWrap(true);
    store->addWidget(m_labelStore);
    m_frameStore->hide();
    v->addWidget(m_frameStore);

    m_widgetDisplay = new CDisplayWidget(this);
    m_widgetDisplay->setObjectName(QStringLiteral("widget_display"));
    m_widgetDisplay->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    v->addWidget(m_widgetDisplay);

    m_frameControl = frame("frame_control", 30, this);
    auto *control = new QHBoxLayout(m_frameControl);
    control->setSpacing(10);
    control->setContentsMargins(10, 0, 10, 0);
    m_wigetPrivate = new QWidget(m_frameControl);
    m_wigetPrivate->setObjectName(QStringLiteral("wiget_private"));
    auto *priv = new QHBoxLayout(m_wigetPrivate);
    priv->setSpacing(0);
    priv->setContentsMargins(0, 0, 0, 0);
    m_labelDes = label("label_des", m_wigetPrivate);
    priv->addWidget(m_labelDes);
    priv->addSpacerItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_lineEdit = new custom_controls::CClickedLabel(m_wigetPrivate);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    // The label shows the name of the chosen member. As plain text, markup inside a name is
    // displayed literally and not interpreted.
    m_lineEdit->setTextFormat(Qt::PlainText);
    m_lineEdit->setMinimumSize(42, 28);
    m_lineEdit->setCursor(Qt::PointingHandCursor);
    priv->addWidget(m_lineEdit);
    m_pBtSearch = iconButton("pBt_search", 16, 16, m_wigetPrivate);
    priv->addWidget(m_pBtSearch);
    control->addWidget(m_wigetPrivate);
    m_labelDes3 = label("label_des3", m_frameControl);
    // Style sheets select these two by role: digits in a selector would confuse
    // the scaling of its line.
    m_labelDes3->setProperty("chatRole", QStringLiteral("privateMark"));
    control->addWidget(m_labelDes3);
    m_labelDes2 = label("label_des2", m_frameControl);
    m_labelDes2->setProperty("chatRole", QStringLiteral("publicOnly"));
    control->addWidget(m_labelDes2);
    control->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtEmoji = iconButton("pBt_emoji", 16, 16, m_frameControl);
    control->addWidget(m_pBtEmoji);
    m_pBtControl = iconButton("pBt_control", 24, 16, m_frameControl);
    control->addWidget(m_pBtControl);
    v->addWidget(m_frameControl);

    m_frameInput = frame("frame_input", 80, this);
    auto *input = new QHBoxLayout(m_frameInput);
    input->setContentsMargins(10, 0, 10, 0);
    m_textEditInput = new CDisplayItemEdit(m_frameInput);
    m_textEditInput->setObjectName(QStringLiteral("textEdit_input"));
    // Pasted markup would bring pictures and links of its own: the input takes text.
    m_textEditInput->setAcceptRichText(false);
    input->addWidget(m_textEditInput);
    v->addWidget(m_frameInput);

    m_frameNo = frame("frame_No", 110, this);
    auto *no = new QVBoxLayout(m_frameNo);
    m_labelNo = label("label_No", m_frameNo);
    m_labelNo->setAlignment(Qt::AlignCenter);
    no->addWidget(m_labelNo);
    no->addSpacerItem(new QSpacerItem(20, 51, QSizePolicy::Minimum, QSizePolicy::Fixed));
    v->addWidget(m_frameNo);

    m_frameSend = frame("frame_send", 30, this);
    auto *send = new QHBoxLayout(m_frameSend);
    send->setContentsMargins(10, 0, 10, 0);
    send->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtSend = new QPushButton(m_frameSend);
    m_pBtSend->setObjectName(QStringLiteral("pBt_send"));
    m_pBtSend->setFixedSize(40, 28);
    m_pBtSend->setCursor(Qt::PointingHandCursor);
    m_pBtSend->setFocusPolicy(Qt::NoFocus);
    send->addWidget(m_pBtSend);
    m_pBtSetting = iconButton("pBt_setting", 16, 16, m_frameSend);
    send->addWidget(m_pBtSetting);
    v->addWidget(m_frameSend);
    v->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));

    // Called once the last widget exists, because it writes to the labels, the input and the send
    // button unchecked.
    retranslateForm();
    connect(m_pBtClose, &QPushButton::clicked, this, &CChatDlg::on_pBt_close_clicked);
    connect(m_pBtEmoji, &QPushButton::clicked, this, &CChatDlg::on_pBt_emoji_clicked);
    connect(m_pBtSend, &QPushButton::clicked, this, &CChatDlg::on_pBt_send_clicked);
    connect(m_pBtSetting, &QPushButton::clicked, this, &CChatDlg::on_pBt_setting_clicked);
    connect(m_pBtSearch, &QPushButton::clicked, this, &CChatDlg::on_pBt_search_clicked);
    connect(m_pBtInlayout, &QPushButton::clicked, this, &CChatDlg::on_pBt_inlayout_clicked);
    connect(m_pBtControl, &QPushButton::clicked, this, &CChatDlg::on_pBt_control_clicked);
}

void CChatDlg::retranslateForm()
{
    setWindowTitle(QCoreApplication::translate("CChatDlgClass", "CChatDlg"));
    CWindowTitleKeeper::setPurpose(this, tr("Chat"));
    m_labelTitle->setText(QCoreApplication::translate("CChatDlgClass", "Chat"));
    m_labelTips->setText(
        QCoreApplication::translate("CChatDlgClass", "Network unavailable. Please check and try again."));
    m_labelDes->setText(QCoreApplication::translate("CChatDlgClass", "Send to:"));
    m_lineEdit->setText(QCoreApplication::translate("CChatDlgClass", "All"));
    m_labelDes3->setText(QCoreApplication::translate("CChatDlgClass", "(Private)"));
    m_labelDes2->setText(QCoreApplication::translate("CChatDlgClass", "Publicly Only"));
    m_textEditInput->setPlaceholderText(QCoreApplication::translate("CChatDlgClass", "Send message..."));
    m_labelNo->setText(QCoreApplication::translate("CChatDlgClass", "No Chat"));
    m_pBtSend->setText(QCoreApplication::translate("CChatDlgClass", "Send"));
    // The notice is rebuilt from the stored problem number, so one that is on screen changes
    // language too. With 0 there is nothing to translate.
    if (m_storeProblem)
        m_labelStore->setText(storeProblemText(m_storeProblem));
}

void CChatDlg::initUI()
{
    m_bInlayout = false;
    // Schedules showReceivedMessages while the chat is visible. Single shot: each pass decides
    // whether another is needed and after what pause.
    m_receivedTimer = new QTimer(this);
    m_receivedTimer->setSingleShot(true);
    connect(m_receivedTimer, &QTimer::timeout, this, &CChatDlg::showReceivedMessages);
    // Fires tellUnread for messages that arrive while the chat is hidden. It is started with 0 ms,
    // so it runs when control returns to the event loop, and being active means the first message
    // of the turn has already been told.
    m_unreadTimer = new QTimer(this);
    m_unreadTimer->setSingleShot(true);
    connect(m_unreadTimer, &QTimer::timeout, this, &CChatDlg::tellUnread);
    setScaledStyle(QLatin1String(kChatQss));
    refreshButtonStyles();
    m_textEditInput->setFocus();
    // eventFilter takes Enter from the input, the tip for the merge button, and the shared hover
    // look of the send and setting buttons further down.
    m_textEditInput->installEventFilter(this);
    m_pBtInlayout->installEventFilter(this);
    m_tipsWidget = new CChatTipsWidget(this);
    m_tipsWidget->setText(QStringLiteral("test show"));
    m_tipsWidget->installEventFilter(this);
    m_tipsWidget->setText(tr("Merge into main window"));
    m_tipsWidget->hide();
    helpers::CAppConfigUtils *app = helpers::CAppConfigUtils::getInstance();
    // The private chat controls start from the application's configuration alone; applyChatOptions
    // later combines it with the meeting's range. A missing configuration object hides them.
    m_wigetPrivate->setVisible(app && app->getEnablePrivateChat());
    m_pBtSend->installEventFilter(this);
    m_pBtSetting->installEventFilter(this);
    connect(this, &CChatDlg::signal_sendMessageStatus, m_widgetDisplay, &CDisplayWidget::slot_sendMessageStatus);
    connect(this, &CChatDlg::signal_resendGoingOut, m_widgetDisplay, &CDisplayWidget::slot_resendGoingOut);
    connect(m_widgetDisplay, &CDisplayWidget::signal_resendMessage, this, &CChatDlg::resendMessage);
    connect(m_widgetDisplay, &CDisplayWidget::signal_messageShowMore, this, &CChatDlg::slot_messageShowMore);
    connect(m_lineEdit, &custom_controls::CClickedLabel::clicked, this, [this] { on_pBt_search_clicked(); });
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CChatDlg::slotOnLanguageChanged);
}

void CChatDlg::initConnect(CMirelChatBridge *bridge, models::CCallController *call, CLoginManager *login,
                           models::CMeetingModel *meeting)
{
    qInfo() << "connected:" << m_bConnected;
    // Takes effect once: later calls are ignored, even with other objects, or the slots would run
    // twice per signal. A null bridge leaves the dialog unconnected, so a later call can still
    // succeed.
    if (m_bConnected || !bridge)
        return;
    m_bConnected = true;
    // The dialog keeps these pointers but does not delete them, so the objects must outlive its
    // use of them. Call, login and meeting may be null and are checked where they are used.
    m_pBridge = bridge;
    m_pCall = call;
    m_pLogin = login;
    m_pMeeting = meeting;
    CMirelChatBridge *e = bridge;
    connect(e, &CMirelChatBridge::signaleventEMError, this, &CChatDlg::sloteventEMError);
    connect(e, &CMirelChatBridge::signaleventLoginSucceed, this, &CChatDlg::sloteventLoginSucceed);
    connect(e, &CMirelChatBridge::signaleventRegister, this, &CChatDlg::sloteventRegister);
    connect(e, &CMirelChatBridge::signaleventMessageReciveData, this, &CChatDlg::sloteventMessageReciveData);
    connect(e, &CMirelChatBridge::signaleventAllMessagesReceived, this, &CChatDlg::sloteventAllMessagesReceived);
    connect(e, &CMirelChatBridge::signaleventMessageSendSucceed, this, &CChatDlg::sloteventMessageSendSucceed);
    connect(e, &CMirelChatBridge::signaleventGroupMemberInfo, this, &CChatDlg::sloteventGroupMemberInfo);
    connect(e, &CMirelChatBridge::signaleventConversationMemberUpdateSuccessed, this,
            &CChatDlg::sloteventConversationMemberUpdateSuccessed);
    connect(e, &CMirelChatBridge::signaleventJoinConversationSucceed, this,
            &CChatDlg::sloteventJoinConversationSucceed);
    connect(e, &CMirelChatBridge::signaleventNotifyChatInfo, this, &CChatDlg::sloteventNotifyChatInfo);
    connect(e, &CMirelChatBridge::signaleventGroupMemberNameUpdated, this,
            &CChatDlg::sloteventGroupMemberNameUpdated);
    if (meeting)
        connect(meeting, &models::CMeetingModel::sigChatOptions, this, &CChatDlg::sloteventInConfChatOptions);
}

QWidget *CChatDlg::child(const char *objectName) const
{
    return findChild<QWidget *>(QLatin1String(objectName));
}

// Rebuilds the button styles from m_scale and m_bInlayout, so it has to run after either changes.
// The hover variants are stored as well, which lets eventFilter swap finished strings.
void CChatDlg::refreshButtonStyles()
{
    const QString merge = m_bInlayout ? QStringLiteral("icon_merge_out") : QStringLiteral("icon_merge");
    // Truncated to whole pixels: a scale of 1.5 gives 21, and 1.25 gives 17 from 17.5.
    const int px = int(m_scale * 14);
    m_settingNormalStyle = QString::fromLatin1(kSettingTemplate).arg(QStringLiteral("drop-down"));
    m_settingHoverStyle = QString::fromLatin1(kSettingTemplate).arg(QStringLiteral("drop-down_hover"));
    m_sendNormalStyle = QString::fromLatin1(kSendNormalTemplate).arg(px);
    m_sendHoverStyle = QString::fromLatin1(kSendHoverTemplate).arg(px);
    m_mergeStyle = QString::fromLatin1(kMergeTemplate).arg(merge);
    m_pBtSetting->setStyleSheet(m_settingNormalStyle);
    m_pBtSend->setStyleSheet(m_sendNormalStyle);
    m_textEditInput->updateScale(m_scale);
    m_pBtInlayout->setStyleSheet(m_mergeStyle);
}

std::string CChatDlg::groupId() const
{
    return m_pBridge ? m_pBridge->groupId() : std::string();
}

// The guard to pass before m_pBridge is dereferenced: true implies that it is not null. The
// argument names the caller for the log; without one a refusal is silent, which suits the methods
// that run for arriving messages.
bool CChatDlg::joined(const char *where) const
{
    if (m_pBridge && m_pBridge->isJoined())
        return true;
    if (where)
        qInfo() << where << "m_eConnectFlag false";
    return false;
}

QPoint CChatDlg::globalOf(QWidget *w) const
{
    return w->mapToGlobal(QPoint(0, 0));
}

void CChatDlg::preparePopup(QWidget *popup)
{
    // The popup stays a child of the dialog but becomes a window of its own. setParent also hides
    // a widget, so the callers show it afterwards.
    popup->setParent(this, Qt::SplashScreen | Qt::FramelessWindowHint);
    // The filter is how a popup gets closed: eventFilter reacts when its window is deactivated.
    popup->installEventFilter(this);
}

// ------------------------------------------------------------- events

bool CChatDlg::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowDeactivate) {
        QWidget **popups[] = {&m_emojiDlg, &m_searchDlg, &m_sendSettingMenu, &m_permissionsMenu};
        for (QWidget **p : popups) {
            if (*p && watched == *p) {
                // The member is cleared before close(), so a further deactivation during closing
                // no longer matches, and the next click on the button builds a new popup.
                QWidget *w = *p;
                *p = nullptr;
                w->close();
                return true;
            }
        }
        // The tip is kept for the dialog's lifetime, so it is hidden here and not closed like the
        // popups above.
        if (watched == m_tipsWidget) {
            if (!m_tipsWidget->isHidden())
                m_tipsWidget->hide();
            return true;
        }
    }
    if (watched == m_pBtInlayout && (type == QEvent::Enter || type == QEvent::Leave)) {
        // The tip offers merging, so it does not appear once the chat is merged. Leaving the
        // button hides it in either state.
        if (type == QEvent::Enter && !m_bInlayout) {
            m_tipsWidget->show();
            // Placed 10 pixels below the button's lower edge: with a button 16 pixels high, 26
            // below its top.
            m_tipsWidget->move(globalOf(m_pBtInlayout) + QPoint(0, m_pBtInlayout->height() + 10));
        } else if (type == QEvent::Leave) {
            m_tipsWidget->hide();
        }
        return true;
    }
    if (watched == m_textEditInput && type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const Qt::KeyboardModifiers mods = key->modifiers();
            // Tested first, so Ctrl+Shift+Enter counts as Ctrl+Enter. Returning true keeps the key
            // from the input, which would otherwise handle it a second time.
            if (mods & Qt::ControlModifier) {
                if (m_enterSendFlag == 1)
                    on_pBt_send_clicked();
                else
                    m_textEditInput->textCursor().insertText(QStringLiteral("\n"));
                return true;
            }
            // The Enter key of the number pad carries KeypadModifier, so a test for no modifier
            // alone would miss it. Shift+Enter on the main keyboard matches neither branch and
            // goes on to the input.
            if (mods == Qt::NoModifier || (mods & Qt::KeypadModifier)) {
                if (m_enterSendFlag == 1)
                    m_textEditInput->textCursor().insertText(QStringLiteral("\n"));
                else
                    on_pBt_send_clicked();
                return true;
            }
        }
    }
    // Entering either button highlights both, so they look like one control. The event is then
    // passed on, unlike that of the merge button.
    if ((watched == m_pBtSend || watched == m_pBtSetting) && (type == QEvent::Enter || type == QEvent::Leave)) {
        const bool hover = type == QEvent::Enter;
        m_pBtSetting->setStyleSheet(hover ? m_settingHoverStyle : m_settingNormalStyle);
        m_pBtSend->setStyleSheet(hover ? m_sendHoverStyle : m_sendNormalStyle);
    }
    return CBaseScaleDlg::eventFilter(watched, event);
}

void CChatDlg::mousePressEvent(QMouseEvent *event)
{
    // While merged, the handling in CBaseScaleDlg is bypassed. Press, move and release use the
    // same test, so that one class sees a whole gesture; change the three together.
    if (m_bInlayout)
        QDialog::mousePressEvent(event);
    else
        CBaseScaleDlg::mousePressEvent(event);
}

void CChatDlg::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_bInlayout)
        QDialog::mouseReleaseEvent(event);
    else
        CBaseScaleDlg::mouseReleaseEvent(event);
}

void CChatDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (m_bInlayout)
        QDialog::mouseMoveEvent(event);
    else
        CBaseScaleDlg::mouseMoveEvent(event);
}

void CChatDlg::resizeEvent(QResizeEvent *event)
{
    qInfo() << "CChatDlg::resizeEvent";
    // The tip is placed in screen coordinates when it appears, so it would be left behind as the
    // layout moves. The null check covers a resize before initUI has created it.
    if (m_tipsWidget)
        m_tipsWidget->hide();
    CBaseScaleDlg::resizeEvent(event);
}

void CChatDlg::closeEvent(QCloseEvent *event)
{
    qInfo() << "CChatDlg::closeEvent";
    CBaseScaleDlg::closeEvent(event);
}

void CChatDlg::hideEvent(QHideEvent *event)
{
    qInfo() << "CChatDlg::hideEvent";
    CBaseScaleDlg::hideEvent(event);
}

void CChatDlg::showEvent(QShowEvent *event)
{
    qInfo() << "CChatDlg::showEvent";
    // The reference size matches the one buildForm gives the dialog; the two numbers have to be
    // kept equal.
    m_scaleHelper.init(560, 512, this);
    CBaseScaleDlg::showEvent(event);
    // The user's role can change during a meeting, so it is looked up again each time the window
    // is shown.
    m_pBtControl->setVisible(isConferenceHoster());
    messageShow();
}

void CChatDlg::onScreenChanged()
{
    qInfo() << "CChatDlg::onScreenChanged";
    // The dialog's sheet is dropped and applied anew for the current m_scale. The buttons follow,
    // because their own sheets hold a scaled font size.
    setStyleSheet(QString());
    setScaledStyle(QLatin1String(kChatQss));
    refreshButtonStyles();
    m_scaleHelper.rescaleChildren(m_scale, this, !m_bInlayout);
    m_widgetDisplay->updateScale(m_scale);
    // Read after the children have been rescaled, so that the drag area matches the title's new
    // height.
    m_dragAreaHeight = m_frameTitle->height();
}

// ------------------------------------------------------- outside calls

void CChatDlg::on_pBt_close_clicked()
{
    // The window is hidden, not destroyed: the one instance keeps its rows and connections, and
    // the next show adds what came in between.
    hide();
    emit closeWindow();
}

void CChatDlg::setInlayoutButtonEnabled(bool enabled)
{
    m_pBtInlayout->setEnabled(enabled);
}

void CChatDlg::setOutLayout()
{
    // The flag and the icon are updated before the signal, so a receiver that reads the state
    // finds the dialog already marked as separate.
    m_bInlayout = false;
    refreshButtonStyles();
    emit signal_outlayout();
}

void CChatDlg::emitInlayoutSignal(bool merged)
{
    // Sends the signal and nothing else. m_bInlayout and the button's icon stay as they are,
    // unlike in setOutLayout and on_pBt_inlayout_clicked.
    if (merged)
        emit signal_inlayout();
    else
        emit signal_outlayout();
}

void CChatDlg::updateQss(double scale)
{
    qInfo() << "scale:" << scale;
    setStyleSheet(QString());
    // Zero or a negative scale counts as 1.0, since it would give fonts and sizes of nothing.
    m_scale = scale > 0 ? scale : 1.0;
    setScaledStyle(QLatin1String(kChatQss));
    refreshButtonStyles();
    m_widgetDisplay->updateScale(m_scale);
    // onScreenChanged sets this to the title's height and this method to 0, so whichever ran last
    // decides the drag area.
    m_dragAreaHeight = 0;
}

void CChatDlg::updateScaleAndCenter()
{
    onScreenChanged();
    centerWindowOnScreen(parentWidget());
}

void CChatDlg::on_pBt_inlayout_clicked()
{
    // Flipped before the signals go out, so that receivers and the mouse handlers already see the
    // new state.
    m_bInlayout = !m_bInlayout;
    refreshButtonStyles();
    if (m_bInlayout)
        emit signal_inlayout();
    else
        emit signal_outlayout();
}

// ---------------------------------------------------------------- sending

bool CChatDlg::sendText(const QString &text)
{
    // Goes to the current target: the whole meeting for type 0, one member for type 1, as
    // slot_changdeConversation last set it.
    return sendTo(m_messageType, m_targetId, text);
}

// A message the library refused before storing it has no row to show as
// failed or to resend: the caller keeps the text instead.
bool CChatDlg::sendTo(int messageType, const std::string &conversationId, const QString &text)
{
    CMirelChatBridge *m = m_pBridge;
    if (!m)
        return false;
    // A true result means that the message was stored, not that it was delivered. The outcome
    // comes later through sloteventMessageSendSucceed or sloteventEMError.
    if (m->sendMessage(messageType, 0, conversationId, text.toUtf8().toStdString()))
        return true;
    qWarning() << "CChatDlg: the message was refused and not stored";
    return false;
}

// A failed own message sent again, as the same message, to the conversation
// it was written to (the meeting, or the private conversation with one
// member): a server or participant that has it already keeps one copy. The
// meeting's chat range holds for a resend as for a new message: nothing while
// chat is off, nothing private while private chat is not offered. Its row
// (by its number in the meeting's table) shows the outcome as for any send.
void CChatDlg::resendMessage(int num, const QString &conversationId, const QString &text)
{
    if (num <= 0 || text.isEmpty() || conversationId.isEmpty() || !joined("resendMessage"))
        return;
    // The prefix tells the meeting's own conversation from a private one: an id that starts with
    // grp is the meeting, another is a member's.
    const bool priv = !conversationId.startsWith(QLatin1String("grp"));
    // applyChatOptions expresses the chat range by hiding these widgets. isHidden reports that
    // explicit state, whereas isVisible would also be false when just the chat window is hidden
    // and would refuse a permitted resend.
    if (m_frameSend->isHidden() || (priv && m_wigetPrivate->isHidden())) {
        qInfo() << "resendMessage: not allowed in the meeting's chat range";
        emit signal_sendMessageStatus(num, false);
        return;
    }
    // The group id is passed for a private message as well, because the row number refers to the
    // meeting's table.
    const int rst = m_pBridge->resendMessage(m_pBridge->groupId(), num);
    // Acknowledged meanwhile (the server's copy came back): sent.
    if (rst == kResendAlreadySent)
        emit signal_sendMessageStatus(num, true);
    else if (rst != 0 && rst != kResendStillSending)
        emit signal_sendMessageStatus(num, false);
    else
        emit signal_resendGoingOut(num);
}

void CChatDlg::on_pBt_send_clicked()
{
    const QString html = m_textEditInput->toHtml();
    const QString plain = m_textEditInput->toPlainText();
    // The plain text decides first. The search for an image tag in the HTML also lets through an
    // input that holds a picture and no text.
    const bool sendable = !plain.isEmpty() || html.contains(QLatin1String("img"));
    if (!sendable || !joined("on_pBt_send_clicked"))
        return;
    // On refusal the method returns before clear(), so the user's text stays in the input for
    // another try.
    if (!sendText(m_textEditInput->getMessageText()))
        return;
    showLastMessage();
    m_textEditInput->clear();
}

void CChatDlg::sendHotMessage(QString text)
{
    // Text made of blanks alone is dropped. Other text is sent as given, with its leading and
    // trailing blanks, because trimming serves the test only.
    if (text.trimmed().isEmpty() || !joined("sendHotMessage"))
        return;
    if (sendText(text))
        showLastMessage();
}

// Sends the emoji at once as a message of its own. slot_addEmoji, in contrast, puts it into the
// input to go out with the text around it.
void CChatDlg::slot_sendEmoji(int index)
{
    if (!joined("slot_sendEmoji"))
        return;
    if (sendText(emojiTable().value(index)))
        showLastMessage();
}

void CChatDlg::slot_addEmoji(int index)
{
    m_textEditInput->insertEmoji(index);
}

void CChatDlg::fillMessageInfo(const EMMessageBody &body, CChatMessageInfo &info) const
{
    // With an account, a message is the user's own when the external ids agree; otherwise the
    // sender's chat id is compared. Without a bridge it counts as somebody else's.
    const bool own = m_pBridge && (signedInWithAccount() ? body.externalInfo == m_pBridge->externalInfo()
                                                         : body.from == m_pBridge->emUserId());
    info.time = QString::fromStdString(body.time);
    info.name = QString::fromStdString(body.name);
    info.content = QString::fromStdString(body.content);
    // 1 marks an own message and 2 a received one.
    info.direction = own ? 1 : 2;
    info.num = body.num;
    info.groupId = body.groupId;
    info.from = body.from;
    info.externalInfo = body.externalInfo;
    info.status = body.status;
    info.type = body.type;
    info.msgId = body.msgId;
    info.receiveId = body.receiveId;
    info.receiveName = body.receiveName;
}

// m_lastMessageNum is the position of the newest row shown, in the
// conversation's order; the callers keep it. A row's own number tells its
// arrival, not its place, once history has come in another order.
void CChatDlg::addMessage(const EMMessageBody &message)
{
    CChatMessageInfo info;
    fillMessageInfo(message, info);
    m_widgetDisplay->appendMessage(info);
    // The text of a message stays out of the log.
    qInfo().noquote() << "CChatDlg::addMessage" << "message.test length:" << message.content.size()
                      << "message.status:" << message.status
                      << "message.msgId:" << QString::fromStdString(message.msgId);
}

bool CChatDlg::showLastMessage()
{
    if (!joined())
        return false;
    CMirelChatBridge *m = m_pBridge;
    const std::string conversation = m->groupId();
    const char *group = conversation.c_str();
    const int total = m->getConversationMessageCount(group);
    // Received messages not shown yet come first, in their order.
    if (isVisible() && total - m_lastMessageNum > 1) {
        // With row 40 shown and 43 stored, rows 41 to 43 are read here, the sent one among them.
        // With 41 stored, just that row is read below.
        showReceivedMessages();
        return true;
    }
    m_lastMessageNum = total;
    std::vector<EMMessageBody> *list = nullptr;
    // The arguments are the last position wanted and how many rows end there: position 43 with a
    // count of 3 covers 41 to 43. The other readers use the same convention.
    m->getConversationMessage(group, m_lastMessageNum, 1, &list);
    const bool added = list && !list->empty();
    if (added) {
        addMessage(list->front());
        emit signal_hotMessageInfo(list->front());
    }
    // The bridge allocates the vector and has to free it. References into it end here, so whatever
    // is needed later must be copied before.
    if (list)
        m->destroyVectorEMMessageBody(list);
    return added;
}

// ----------------------------------------------------------------- reading

void CChatDlg::sloteventMessageSendSucceed(EMMessageSendBlock &messageBlock)
{
    emit signal_sendMessageStatus(messageBlock.num, true);
}

void CChatDlg::sloteventEMError(EMError &err)
{
    // Type 7 is handled as a failed send, with err.num as the row. A store problem updates the
    // notice, and other types are ignored.
    if (err.type == 7) {
        // The report of an attempt made before the message was sent again
        // (or before the server's copy settled it) can arrive after that:
        // only a row that is failed now shows failed.
        const int status = err.num > 0 && m_pBridge
                               ? m_pBridge->getMessageStatus(m_pBridge->groupId().c_str(), err.num)
                               : -1;
        // -1 means that no status could be asked for, and the failure is then shown. A report is
        // dropped only for a known status other than failed.
        if (status >= 0 && status != kFailedStatus) {
            qInfo() << "failure report of an earlier attempt, row" << err.num << "status" << status;
            return;
        }
        emit signal_sendMessageStatus(err.num, false);
    } else if (err.type == kStoreProblem)
        showStoreProblem(err.code);
}

void CChatDlg::showStoreProblem(int problem)
{
    // The number is kept so that retranslateForm can produce the text again in another language.
    m_storeProblem = problem;
    m_labelStore->setText(storeProblemText(problem));
    // 0 and unknown numbers have no text, and an empty text hides the frame. That is how a new
    // meeting clears the notice.
    m_frameStore->setVisible(!m_labelStore->text().isEmpty());
}

QString CChatDlg::storeProblemText(int problem)
{
    if (problem == kStoreRecreated)
        return QCoreApplication::translate("CChatDlgClass",
                                           "Chat history was damaged; it was set aside and a new one started.");
    if (problem == kStoreInMemory)
        return QCoreApplication::translate(
            "CChatDlgClass", "Chat history is unavailable: messages of this meeting are kept only until it ends.");
    return QString();
}

// The messages the meeting's chat shows: those of its conversation, and the
// private messages of its members, also of one not online now (the library
// keeps both in the meeting's table; other conversations keep their own).
// The library decides by its own rule, so the count and the rows agree.
bool CChatDlg::inMeetingChat(const EMMessageBody &message) const
{
    // Uses m_pBridge unchecked, so the caller must have passed joined() first, as
    // sloteventMessageReciveData does.
    if (message.groupId == m_pBridge->groupId())
        return true;
    // Type 1 is a private message, the same value m_messageType has for a private target.
    return message.type == 1 && m_pBridge->isMeetingConversation(message.groupId);
}

void CChatDlg::sloteventMessageReciveData(EMMessageBody &message)
{
    // The order matters: inMeetingChat may run only when joined() has confirmed the bridge.
    if (!joined() || !inMeetingChat(message))
        return;
    if (isVisible()) {
        // The message is not added from the argument; the pass reads it from the store in
        // conversation order. An active timer is left alone, so a steady stream cannot keep
        // postponing the pass.
        if (!m_receivedTimer->isActive())
            m_receivedTimer->start(m_receivedPauseMs);
        return;
    }
    // What a join brings from before it, and the user's own messages, are
    // stored read: nothing new to tell.
    if (message.status != kUnreadStatus)
        return;
    // The first message of a turn is told at once; those that follow it in
    // the same turn are told together when the turn is over.
    if (!m_unreadTimer->isActive()) {
        m_unreadTimer->start(0);
        const int n = m_pBridge->getConversationUnreadMessageCount(m_pBridge->groupId().c_str());
        emit signal_unreadMessageInfo(message.name, message.content, n);
        emit signal_hotMessageInfo(message);
        return;
    }
    // Later messages overwrite the name and text, so the newest one is told with the total. The
    // separate hot list keeps up to kHotShown messages and drops the oldest; those without a name
    // or text are left out of it.
    m_unreadPending = true;
    m_unreadName = message.name;
    m_unreadContent = message.content;
    if (!message.name.empty() && !message.content.empty()) {
        m_hotPending.append(message);
        if (m_hotPending.size() > kHotShown)
            m_hotPending.removeFirst();
    }
}

void CChatDlg::tellUnread()
{
    // The pending state is taken over and cleared before the checks and signals. An early return
    // then leaves nothing behind, and a message arriving while receivers run starts a fresh
    // collection.
    const QVector<EMMessageBody> hot = m_hotPending;
    m_hotPending.clear();
    const bool pending = m_unreadPending;
    m_unreadPending = false;
    if (!pending || !joined() || isVisible())
        return;
    // Counted now and not at arrival, so messages that were read meanwhile are no longer included.
    const int n = m_pBridge->getConversationUnreadMessageCount(m_pBridge->groupId().c_str());
    emit signal_unreadMessageInfo(m_unreadName, m_unreadContent, n);
    for (const EMMessageBody &b : hot)
        emit signal_hotMessageInfo(b);
}

void CChatDlg::emitHotMessages(const std::vector<EMMessageBody> &list, size_t from)
{
    // The floating bar keeps only its newest few: older ones of the same
    // pass would be dropped by it at once.
    std::vector<const EMMessageBody *> told;
    // Walks back from the newest message and counts only complete ones. Were the limit 3, ten
    // complete messages would give indexes 9, 8 and 7, which the reversed loop below tells as 7, 8
    // and 9. The pointers refer into the list, so it must stay alive until the signals are out.
    for (size_t i = list.size(); i > from && told.size() < size_t(kHotShown); --i) {
        const EMMessageBody &b = list[i - 1];
        if (!b.name.empty() && !b.content.empty())
            told.push_back(&b);
    }
    for (auto it = told.rbegin(); it != told.rend(); ++it)
        emit signal_hotMessageInfo(**it);
}

void CChatDlg::showReceivedMessages()
{
    // While hidden nothing is read here; messageShow catches up when the window appears.
    if (!joined() || !isVisible())
        return;
    CMirelChatBridge *m = m_pBridge;
    const std::string conversation = m->groupId();
    const char *group = conversation.c_str();
    // Taken once, so the pass has a fixed end even if more arrives. Later messages start the timer
    // through sloteventMessageReciveData.
    const int total = m->getConversationMessageCount(group);
    QElapsedTimer pass;
    pass.start();
    // Read and added a few at a time until the pass has taken its time; the
    // list lays out only the rows on screen, once per pass.
    m_widgetDisplay->beginAppendBatch();
    // A read from the store costs more than the rows it returns: a burst is
    // read in few and large pieces.
    int step = 50;
    while (m_lastMessageNum < total && pass.elapsed() < kReceivedPassMs) {
        // From position 40 with 200 stored, a cap of at least 100 and time to spare, the reads
        // cover 41 to 90, 91 to 190 and 191 to 200.
        const int count = qMin(total - m_lastMessageNum, step);
        const int start = m_lastMessageNum;
        std::vector<EMMessageBody> *list = nullptr;
        m->getConversationMessage(group, start + count, count, &list);
        if (list) {
            for (const EMMessageBody &b : *list)
                addMessage(b);
            emitHotMessages(*list, 0);
            m->destroyVectorEMMessageBody(list);
        }
        // Positions, not numbers, decide what is still to read.
        m_lastMessageNum = start + count;
        // The size doubles from 50 until kReceivedPerPass limits it, so a small backlog stays
        // cheap and a large one needs few reads.
        step = qMin(step * 2, int(kReceivedPerPass));
    }
    m_widgetDisplay->endAppendBatch();
    // A pass whose reads took long leaves the store (and the rest of the
    // program) about three times that before the next one: a burst is then read in
    // larger pieces instead of one costly read per message or two.
    m_receivedPauseMs = qBound(0, int(pass.elapsed()) * 3 - kReceivedPassMs, kReceivedPauseMaxMs);
    // The pass may have stopped on time with rows outstanding; the timer continues from
    // m_lastMessageNum. If everything was read, the pause just computed still applies to the next
    // arrival.
    if (m_lastMessageNum < total)
        m_receivedTimer->start(m_receivedPauseMs);
}

void CChatDlg::messageShow()
{
    if (!joined())
        return;
    qInfo() << "CChatDlg::messageShow";
    CMirelChatBridge *m = m_pBridge;
    const std::string conversation = m->groupId();
    const char *group = conversation.c_str();
    // A reload rebuilds the list from the newest page; otherwise the existing rows stay and just
    // the unread ones are appended.
    if (m_bReloadMessages) {
        m_bReloadMessages = false;
        m_widgetDisplay->clearMessages();
        const int total = m->getConversationMessageCount(group);
        m_lastMessageNum = total;
        // With 37 messages, positions 28 to 37 are shown, and the row for seeing more is added
        // because 10 is less than 37. An empty conversation skips the read.
        const int page = qMin(total, 10);
        std::vector<EMMessageBody> *list = nullptr;
        if (page > 0)
            m->getConversationMessage(group, total, page, &list);
        if (list) {
            // The batch lets the list lay out once for the whole page. Each begin needs its end,
            // also when the page turns out to be empty.
            m_widgetDisplay->beginAppendBatch();
            for (const EMMessageBody &b : *list)
                addMessage(b);
            m_widgetDisplay->endAppendBatch();
            m->destroyVectorEMMessageBody(list);
        }
        if (m_widgetDisplay->messageCount() < total)
            m_widgetDisplay->addSeeMoreItem();
    } else {
        messageShowUnread();
    }
    // Shown now: what was received while hidden is read, not told.
    m_unreadTimer->stop();
    m_unreadPending = false;
    m_hotPending.clear();
    // An empty name and text with a count of 0 tell the receivers that nothing is unread any more.
    emit signal_unreadMessageInfo(std::string(), std::string(), 0);
}

void CChatDlg::messageShowUnread()
{
    qInfo() << "CChatDlg::messageShowUnread";
    CMirelChatBridge *m = m_pBridge;
    const std::string conversation = m->groupId();
    const char *group = conversation.c_str();
    const int n = m->getConversationUnreadMessageCount(group);
    if (n <= 0)
        return;
    // Many came while hidden: they are read and shown a pass at a time, as
    // a burst is while the chat is shown.
    if (n > kReceivedPerPass && isVisible()) {
        // m_lastMessageNum is left untouched on this path: showReceivedMessages continues from it
        // and advances it itself.
        m_receivedTimer->start(0);
        return;
    }
    // The unread messages are taken as the ones directly after the last row shown: with 40 shown
    // and 5 unread, positions 41 to 45 are read.
    m_lastMessageNum += n;
    std::vector<EMMessageBody> *list = nullptr;
    m->getConversationMessage(group, m_lastMessageNum, n, &list);
    if (list) {
        m_widgetDisplay->beginAppendBatch();
        for (const EMMessageBody &b : *list)
            addMessage(b);
        m_widgetDisplay->endAppendBatch();
        m->destroyVectorEMMessageBody(list);
    }
}

void CChatDlg::slot_messageShowMore()
{
    messageShowMore();
}

void CChatDlg::messageShowMore()
{
    if (!joined())
        return;
    qInfo() << "CChatDlg::messageShowMore";
    CMirelChatBridge *m = m_pBridge;
    const std::string conversation = m->groupId();
    const char *group = conversation.c_str();
    const int total = m->getConversationMessageCount(group);
    const int shown = m_widgetDisplay->messageCount();
    if (shown >= total)
        return;
    // Pages are positions in the conversation's order (the server's seq),
    // not row numbers: the rows shown are its newest ones, so the page ends
    // just before them. A row shown already is not shown twice.
    const int end = total - shown;
    // With 37 messages and 10 shown, the page is positions 18 to 27, the next 8 to 17 and the last
    // 1 to 7. Then end - count is 0 and the row for seeing more goes away.
    const int count = qMin(10, end);
    std::vector<EMMessageBody> *list = nullptr;
    if (count > 0)
        m->getConversationMessage(group, end, count, &list);
    if (list) {
        // The page goes in at once, oldest first: the list lays out only what
        // it adds.
        QVector<CChatMessageInfo> page;
        page.reserve(int(list->size()));
        for (const EMMessageBody &b : *list) {
            // Messages that arrived since can shift the positions, so rows are also compared by
            // number before they go in.
            if (m_widgetDisplay->containsNum(b.num))
                continue;
            CChatMessageInfo info;
            fillMessageInfo(b, info);
            page.append(info);
        }
        for (auto it = list->rbegin(); it != list->rend(); ++it) {
            if (m_widgetDisplay->containsNum(it->num))
                continue;
            qInfo().noquote() << "CChatDlg::insertMessage" << "length:" << it->content.size()
                              << "status:" << it->status << "msgId:" << QString::fromStdString(it->msgId);
        }
        if (!page.isEmpty()) {
            // The row for seeing more sits above the messages, so it is taken out before the page
            // goes in at the top and added again below if older messages remain.
            m_widgetDisplay->removeSeeMoreItem();
            m_widgetDisplay->insertMessagesAtTop(page);
        }
        m->destroyVectorEMMessageBody(list);
    }
    if (m_widgetDisplay->messageCount() < total && end - count > 0)
        m_widgetDisplay->addSeeMoreItem();
    else
        m_widgetDisplay->removeSeeMoreItem();
}

// --------------------------------------------------------------- target

void CChatDlg::slot_changdeConversation(QString strName, QString strEMUserId)
{
    // An empty name selects everybody, whatever the id says: the target becomes the meeting's
    // group with type 0. A name selects one member with type 1. sendText relies on the id and the
    // type being changed together.
    if (strName.isEmpty()) {
        m_lineEdit->setText(tr("All"));
        m_labelDes3->hide();
        m_targetId = groupId();
        m_messageType = 0;
    } else {
        m_lineEdit->setText(strName);
        m_labelDes3->show();
        m_targetId = strEMUserId.toUtf8().toStdString();
        m_messageType = 1;
    }
    emit signal_changdeConversation(strName, strEMUserId);
}

void CChatDlg::on_pBt_search_clicked()
{
    if (!joined("on_pBt_search_clicked"))
        return;
    // The dialog does not open here but when the refreshed member list is reported. The flag is
    // set before the request, so that an answer given during the call is recognised too.
    m_searchBtnPress = true;
    m_pBridge->refreshConversationMemberList();
}

void CChatDlg::sloteventConversationMemberUpdateSuccessed()
{
    qInfo();
    if (!joined("sloteventConversationMemberUpdateSuccessed"))
        return;
    if (!isVisible()) {
        qInfo() << "not visible";
        return;
    }
    // Member lists are also updated without a click; without this check the dialog would open
    // unasked.
    if (!m_searchBtnPress) {
        qInfo() << "m_searchBtnPress false";
        return;
    }
    if (!m_searchDlg) {
        auto *dlg = new CSearchNameDlg(m_scale, this);
        preparePopup(dlg);
        connect(dlg, &CSearchNameDlg::signal_selectConversation, this, &CChatDlg::slot_changdeConversation);
        // The pointer is compared because eventFilter may have let go of this popup and a new one
        // may be stored by the time the old is destroyed. The new pointer must not be cleared.
        connect(dlg, &QObject::destroyed, this, [this, dlg] {
            if (m_searchDlg == dlg)
                m_searchDlg = nullptr;
        });
        m_searchDlg = dlg;
    } else if (m_searchDlg->isVisible()) {
        qInfo() << "m_searchDlg not visible";
        return;
    }
    auto *dlg = static_cast<CSearchNameDlg *>(m_searchDlg);
    initSearchDlg(dlg);
    dlg->show();
    dlg->adjustToList();
    m_searchBtnPress = false;
    // Placed after adjustToList, whose result the height depends on: the dialog's lower edge then
    // lies 10 pixels above the recipient label.
    const QPoint at = globalOf(m_lineEdit);
    dlg->move(at.x(), at.y() - dlg->height() - 10);
    // The popup has to be the active window, since losing that state is what makes eventFilter
    // close it.
    dlg->activateWindow();
    qInfo() << "done";
}

void CChatDlg::initSearchDlg(CSearchNameDlg *dialog)
{
    // Tracks whether the current target is still available, either as the whole meeting or as a
    // listed member.
    bool selected = false;
    CMirelChatBridge *m = m_pBridge;
    if (!m)
        return;
    const std::string group = m->groupId();
    if (m_targetId == group) {
        dialog->setSelection(0, QString());
        selected = true;
    }
    const int count = m->getConversationMemberCount(group.c_str());
    std::vector<EMGroupMemberInfo> members;
    // A negative count converted to size_t would become a huge request, so it is raised to 0
    // first.
    members.reserve(size_t(qMax(0, count)));
    m->getConversationMemberList(group.c_str(), members);
    const bool account = signedInWithAccount();
    for (const EMGroupMemberInfo &mem : members) {
        qInfo().noquote() << "groupId:" << QString::fromStdString(mem.groupId)
                          << "emuserId:" << QString::fromStdString(mem.emuserId)
                          << "kxuserId:" << QString::fromStdString(mem.kxuserId) << "online:" << mem.online;
        // The user is left out of the list, so a private message cannot be addressed to oneself.
        const bool me = account ? mem.kxuserId == m->externalInfo() : mem.emuserId == m->emUserId();
        if (me)
            continue;
        dialog->addMember(mem.groupId, mem.name, mem.emuserId, mem.kxuserId, mem.online);
        if (mem.emuserId == m_targetId) {
            dialog->setSelection(1, QString::fromStdString(mem.emuserId));
            selected = true;
        }
    }
    if (!selected) {
        // The private target left: back to everybody.
        dialog->setSelection(0, QString());
        slot_changdeConversation(QString(), QString());
    }
}

QWidget *CChatDlg::createEmojiDlg(double scale)
{
    if (!joined("createEmojiDlg"))
        return nullptr;
    // This dialog has no parent, is not stored in m_emojiDlg and gets no event filter, so the
    // caller owns it and closes it. A choice is sent at once and not inserted into the input.
    auto *dlg = new CEmojidlg(scale);
    connect(dlg, &CEmojidlg::signal_selectEmoji, this, &CChatDlg::slot_sendEmoji);
    return dlg;
}

QWidget *CChatDlg::createSearchDlg(double scale)
{
    if (!joined("createSearchDlg"))
        return nullptr;
    // Filled from the member list the bridge holds now, without the refresh that a click on the
    // search button asks for. As with createEmojiDlg, the caller owns the dialog and gets null
    // when not joined.
    auto *dlg = new CSearchNameDlg(scale);
    connect(dlg, &CSearchNameDlg::signal_selectConversation, this, &CChatDlg::slot_changdeConversation);
    initSearchDlg(dlg);
    return dlg;
}

void CChatDlg::on_pBt_emoji_clicked()
{
    if (!joined("on_pBt_emoji_clicked"))
        return;
    if (!m_emojiDlg) {
        auto *dlg = new CEmojidlg(m_scale, this);
        preparePopup(dlg);
        connect(dlg, &CEmojidlg::signal_selectEmoji, this, &CChatDlg::slot_addEmoji);
        connect(dlg, &QObject::destroyed, this, [this, dlg] {
            if (m_emojiDlg == dlg)
                m_emojiDlg = nullptr;
        });
        m_emojiDlg = dlg;
    }
    m_emojiDlg->show();
    const QPoint at = globalOf(m_pBtEmoji);
    // Right edges are aligned and the dialog stands 10 pixels above the button: a button at x 500
    // with width 16 and a dialog 200 wide give x 316.
    m_emojiDlg->move(at.x() + m_pBtEmoji->width() - m_emojiDlg->width(), at.y() - m_emojiDlg->height() - 10);
    m_emojiDlg->activateWindow();
}

// ------------------------------------------------------------- settings

void CChatDlg::on_pBt_setting_clicked()
{
    // A menu still present is shown again; the send mode and scale are handed over only when a new
    // one is built.
    if (!m_sendSettingMenu) {
        auto *menu = new CMenuSendSettingWidget(m_enterSendFlag, m_scale, this);
        preparePopup(menu);
        connect(menu, &CMenuSendSettingWidget::signal_clicked_enter, this, &CChatDlg::slot_clicked_enter);
        connect(menu, &CMenuSendSettingWidget::signal_clicked_altenter, this, &CChatDlg::slot_clicked_altenter);
        connect(menu, &QObject::destroyed, this, [this, menu] {
            if (m_sendSettingMenu == menu)
                m_sendSettingMenu = nullptr;
        });
        m_sendSettingMenu = menu;
    }
    m_sendSettingMenu->show();
    // The size must be settled before the move, which computes the position from the menu's width
    // and height.
    m_sendSettingMenu->adjustSize();
    const QPoint at = globalOf(m_pBtSetting);
    m_sendSettingMenu->move(at.x() + m_pBtSetting->width() - m_sendSettingMenu->width(),
                            at.y() - m_sendSettingMenu->height() - 10);
    m_sendSettingMenu->activateWindow();
}

void CChatDlg::slot_clicked_enter()
{
    // Set before the configuration is tried, so the choice holds for this dialog even when it
    // cannot be saved.
    m_enterSendFlag = 0;
    if (helpers::CUserConfigUtils *cfg = helpers::CUserConfigUtils::getInstance())
        cfg->setEnterSendMessageFlag(0);
    emit signal_select_atlenterkey(false);
}

void CChatDlg::slot_clicked_altenter()
{
    // The names speak of Alt, but the key that eventFilter pairs with this value is Ctrl.
    m_enterSendFlag = 1;
    if (helpers::CUserConfigUtils *cfg = helpers::CUserConfigUtils::getInstance())
        cfg->setEnterSendMessageFlag(1);
    emit signal_select_atlenterkey(true);
}

int CChatDlg::normaliseChatRange(int range)
{
    // 0 turns chat off, 1 allows public and private messages, 2 public ones alone. Other values
    // become 1, so 5 or -1 leaves chat open.
    return (range == 0 || range == 1 || range == 2) ? range : 1;
}

void CChatDlg::on_pBt_control_clicked()
{
    if (!m_permissionsMenu) {
        // The menu needs one of the three known ranges to mark. The range is read when the menu is
        // built, not when an existing one is shown again.
        const int range = normaliseChatRange(meetingChatOptions().range);
        auto *menu = new CMenuSendPermissionsWidget(range, m_scale, this);
        preparePopup(menu);
        connect(menu, &CMenuSendPermissionsWidget::signal_clicked_alldisabled, this,
                &CChatDlg::slot_clicked_alldisabled);
        connect(menu, &CMenuSendPermissionsWidget::signal_clicked_allallowed, this,
                &CChatDlg::slot_clicked_allallowed);
        connect(menu, &CMenuSendPermissionsWidget::signal_clicked_onlypublic, this,
                &CChatDlg::slot_clicked_onlypublic);
        connect(menu, &QObject::destroyed, this, [this, menu] {
            if (m_permissionsMenu == menu)
                m_permissionsMenu = nullptr;
        });
        m_permissionsMenu = menu;
    }
    m_permissionsMenu->show();
    m_permissionsMenu->adjustSize();
    m_permissionsMenu->activateWindow();
    const QPoint at = globalOf(m_pBtControl);
    m_permissionsMenu->move(at.x() + m_pBtControl->width() - m_permissionsMenu->width(),
                            at.y() - m_permissionsMenu->height() - 10);
}

void CChatDlg::slot_clicked_allallowed()
{
    meetingChatOptions();
    setMeetingChatRange(1);
}

void CChatDlg::slot_clicked_onlypublic()
{
    meetingChatOptions();
    setMeetingChatRange(2);
}

void CChatDlg::slot_clicked_alldisabled()
{
    meetingChatOptions();
    setMeetingChatRange(0);
}

kx::engine::KXConfChatOptions CChatDlg::meetingChatOptions() const
{
    // Without a meeting model the options are default constructed, so callers normalise the range
    // before they use it.
    return m_pMeeting ? m_pMeeting->inMeetingChatOptions() : kx::engine::KXConfChatOptions();
}

void CChatDlg::setMeetingChatRange(int range)
{
    // Hands the range to the meeting model and leaves the controls alone; they change in
    // applyChatOptions when the model reports its options.
    if (m_pMeeting)
        m_pMeeting->setInMeetingChatOptions(range);
}

void CChatDlg::sloteventInConfChatOptions(kx::engine::KXConfChatOptions options)
{
    // Normalised before it is applied, because applyChatOptions passes the options on to its
    // receivers as they are.
    options.range = normaliseChatRange(options.range);
    applyChatOptions(options);
}

void CChatDlg::applyChatOptions(kx::engine::KXConfChatOptions options)
{
    // Expects a range of 0, 1 or 2. The visibility set here is also what resendMessage consults,
    // so hiding these frames for another reason would block resending.
    const int range = options.range;
    const bool chat = range != 0;
    m_frameSend->setVisible(chat);
    m_frameInput->setVisible(chat);
    m_labelDes2->setVisible(range == 2);
    m_pBtEmoji->setVisible(chat);
    helpers::CAppConfigUtils *app = helpers::CAppConfigUtils::getInstance();
    const bool privateAllowed = app && app->getEnablePrivateChat();
    // Private chat needs both the meeting's range and the application's configuration; either one
    // can switch it off.
    m_wigetPrivate->setVisible(range == 1 && privateAllowed);
    if (range != 1)
        m_labelDes3->hide();
    m_frameNo->setVisible(!chat);
    // Applying options while chat is on sets the target back to everybody, so a private target
    // chosen earlier does not outlive a change to public messages only.
    if (chat)
        slot_changdeConversation(QString(), QString());
    emit signal_ConfChatOptions(options);
}

// ------------------------------------------------------- bridge events

void CChatDlg::sloteventLoginSucceed()
{
}

// A catch-up may have put older messages between the ones shown: the newest
// page is read again in the conversation's order.
void CChatDlg::sloteventAllMessagesReceived(EMMessagesReceived &messagesReceived)
{
    // A private conversation's history is not what the list pages through.
    if (!joined() || messagesReceived.groupId != m_pBridge->groupId())
        return;
    // Set even while hidden: the next messageShow then rebuilds the page instead of appending
    // unread rows to an outdated order.
    m_bReloadMessages = true;
    if (isVisible())
        messageShow();
}

void CChatDlg::sloteventGroupMemberInfo(EMGroupMemberInfo &)
{
}

void CChatDlg::sloteventRegister(bool registered)
{
    // The network warning is shown exactly while the chat service reports that it is not
    // registered.
    m_frameTips->setVisible(!registered);
}

void CChatDlg::sloteventGroupMemberNameUpdated(EMGroupMemberInfo &memberInfo)
{
    const QString name = QString::fromStdString(memberInfo.name);
    const QString id = QString::fromStdString(memberInfo.emuserId);
    // Rows hold a copy of the sender's name made by fillMessageInfo, so showing a changed name
    // takes a new read of the page.
    m_bReloadMessages = true;
    messageShow();
    // The recipient label holds a copy as well. Selecting the same id again replaces the name and
    // keeps the private target.
    if (m_messageType == 1 && m_targetId == memberInfo.emuserId)
        slot_changdeConversation(name, id);
}

void CChatDlg::sloteventNotifyChatInfo(kx::engine::KXChatGroupInfo &chatInfo)
{
    if (chatAllowedForUser()) {
        // The target of the previous meeting must not be carried over: sending starts with the new
        // group and everybody in it.
        m_targetId = chatInfo.chat_grp_id;
        m_messageType = 0;
        m_lineEdit->setText(tr("All"));
        m_labelDes3->hide();
    }
    m_bReloadMessages = false;
    // A new meeting signs in again, and its store reports afresh.
    showStoreProblem(0);
    // The button stays hidden until sloteventJoinConversationSucceed shows it for a user who may
    // chat.
    emit signal_setChatButtonVisible(false);
}

void CChatDlg::sloteventJoinConversationSucceed(EMConversationInfo &)
{
    if (!chatAllowedForUser()) {
        qInfo() << "chat not available to this user";
        return;
    }
    // The rows in the list may come from an earlier conversation, so the next display starts from
    // a cleared list.
    m_bReloadMessages = true;
    emit signal_setChatButtonVisible(true);
    CMirelChatBridge *m = m_pBridge;
    const int n = m ? m->getConversationUnreadMessageCount(m->groupId().c_str()) : 0;
    // Only the count matters here; the empty name and text mean that there is no particular
    // message to present.
    emit signal_unreadMessageInfo(std::string(), std::string(), n);
    if (m)
        m->setPageLength(30);
    const bool host = isConferenceHoster();
    kx::engine::KXConfChatOptions options = meetingChatOptions();
    options.range = normaliseChatRange(options.range);
    m_pBtControl->setVisible(host);
    // The host publishes the range through the meeting model, while another participant applies
    // the meeting's range to the local controls directly.
    if (host)
        setMeetingChatRange(options.range);
    else
        applyChatOptions(options);
    if (isVisible())
        messageShow();
}

void CChatDlg::slotOnLanguageChanged()
{
    retranslateForm();
    // Not part of retranslateForm, because buildForm calls that method before initUI has created
    // the tip.
    m_tipsWidget->setText(tr("Merge into main window"));
    m_lineEdit->clear();
    if (m_targetId == groupId())
        m_lineEdit->setText(tr("All"));
}

} // namespace views
} // namespace kx_app
