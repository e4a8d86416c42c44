/*
 * Shows the signed-in user's profile in a frameless tool window and lets the user act on it. The
 * constructor builds the widgets and initData() fills them from the actions object or, failing
 * that, from the sign-in model. On a scale change onScreenChanged() resizes everything and queues
 * elideLongTexts(), which needs the finished layout. The name is edited in place between
 * EnterEditMode() and ExitEditMode(), while clicks on the avatar and the end of an edit arrive
 * through eventFilter() as queued calls. The window deletes itself on close and reports that close
 * once.
 */
#include "views/home/myinfodlg.h"

#include <algorithm>
#include <utility>

#include <QCloseEvent>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/productname.h"
#include "custom_controls/clickedmenulabel.h"
#include "helpers/appconfigutils.h"
#include "helpers/generalutils.h"
#include "models/loginmanager.h"
#include "views/common/alertdlg.h"
#include "views/home/homeactions.h"
#include "views/home/homedlg.h"
#include "views/home/homelogic.h"

namespace kx_app::views {

using custom_controls::CClickedMenuLabel;
using helpers::CAppConfigUtils;
using helpers::CGeneralUtils;
using models::CLoginManager;

namespace {
QFrame *makeLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(1);
    return line;
}

QLabel *makeLabel(QWidget *parent, const char *name, Qt::Alignment align)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(align);
    // Plain text keeps a name or department such as "<b>x</b>" literal instead of having Qt render
    // it as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}
} // namespace

// The order matters: the widgets must exist before the texts, connections and event filter are set
// up, and initData() comes last because it writes into the labels made here.
CMyInfoDlg::CMyInfoDlg(CLoginManager *login, CHomeActions *actions, QWidget *parent)
    : CBaseScaleDlg(parent), m_pLogin(login), m_pActions(actions)
{
    setObjectName(QStringLiteral("CMyInfoDlg"));
    resize(294, 441);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(1, 1, 1, 1);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    outer->addWidget(frame);
    auto *v = new QVBoxLayout(frame);
    v->setObjectName(QStringLiteral("verticalLayout_2"));
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);

    m_pWgtTitlePanel = new QWidget(frame);
    m_pWgtTitlePanel->setObjectName(QStringLiteral("m_pWgtTitlePanel"));
    // The 96 pixels are the 24 above, the 48 of the avatar and the 24 below.
    m_pWgtTitlePanel->setFixedHeight(96);
    auto *tv = new QVBoxLayout(m_pWgtTitlePanel);
    tv->setSpacing(0);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->addSpacing(24);
    auto *contect = new QWidget(m_pWgtTitlePanel);
    contect->setObjectName(QStringLiteral("m_pWgtContectPanel"));
    auto *ch = new QHBoxLayout(contect);
    ch->setSpacing(0);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->addSpacing(24);
    m_pLblAvatar = new QLabel(contect);
    m_pLblAvatar->setObjectName(QStringLiteral("m_pLblAvatar"));
    m_pLblAvatar->setFixedSize(48, 48);
    m_pLblAvatar->setCursor(Qt::PointingHandCursor);
    m_pLblAvatar->setMouseTracking(true);
    ch->addWidget(m_pLblAvatar);
    ch->addSpacing(8);
    auto *nameCol = new QVBoxLayout;
    nameCol->setContentsMargins(0, 0, 0, 0);
    m_pNameRow = new QHBoxLayout;
    m_pNameRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_pNameRow->setSpacing(10);
    m_pLblDisplayName = makeLabel(contect, "m_pLblDisplayName", Qt::AlignLeft | Qt::AlignVCenter);
    m_pNameRow->addWidget(m_pLblDisplayName);
    m_pBtnChange = new QPushButton(contect);
    m_pBtnChange->setObjectName(QStringLiteral("m_pBtnChange"));
    m_pBtnChange->setFixedSize(16, 16);
    m_pBtnChange->setCursor(Qt::PointingHandCursor);
    m_pNameRow->addWidget(m_pBtnChange);
    m_pNameRow->addStretch();
    nameCol->addLayout(m_pNameRow);
    auto *accountRow = new QHBoxLayout;
    accountRow->setObjectName(QStringLiteral("horizontalLayout_9"));
    accountRow->setSpacing(2);
    auto *accountTitle = makeLabel(contect, "m_pLblAccountTitle", Qt::AlignCenter);
    accountTitle->setText(tr("Account:"));
    accountRow->addWidget(accountTitle);
    m_pLblAccountContent = makeLabel(contect, "m_pLblAccountContent", Qt::AlignCenter);
    accountRow->addWidget(m_pLblAccountContent);
    accountRow->addStretch();
    nameCol->addLayout(accountRow);
    ch->addLayout(nameCol, 1);
    ch->addSpacing(24);
    tv->addWidget(contect);
    tv->addSpacing(24);
    v->addWidget(m_pWgtTitlePanel);
    v->addWidget(makeLine(frame, "line_3"));

    auto *grid = new QWidget(frame);
    grid->setObjectName(QStringLiteral("gridWidget"));
    grid->setFixedHeight(198);
    auto *gl = new QGridLayout(grid);
    gl->setContentsMargins(24, 14, 24, 18);
    struct Row
    {
        int row;
        const char *titleName;
        QString title;
        const char *contentName;
        // Address of the member that is to hold the value label; the loop below stores the new
        // label through it.
        QLabel **content;
    };
    const Row rows[] = {
        {2, "m_pLblOrganizationTitle", tr("Organization"), "m_pLblOrganizationContent", &m_pLblOrganizationContent},
        {3, "m_pLblDepartmentTitle", tr("Department"), "m_pLblDepartmentContent", &m_pLblDepartmentContent},
        {4, "m_pLblTitleTitle", tr("Title"), "m_pLblTitleContent", &m_pLblTitleContent},
        {6, "m_pLblMobileTitle", tr("Mobile"), "m_pLblMobileContent", &m_pLblMobileContent},
        {7, "m_pLblEmailTitle", tr("Email"), "m_pLblEmailContent", &m_pLblEmailContent},
        {8, "m_pLblTelephoneTitle", tr("Telephone"), "m_pLblTelephoneContent", &m_pLblTelephoneContent},
    };
    for (const Row &r : rows) {
        QLabel *t = makeLabel(grid, r.titleName, Qt::AlignLeft | Qt::AlignVCenter);
        t->setText(r.title);
        // 84 is the limit at scale 1; elideLongTexts() sets it again for the current scale and
        // widens it for a longer title.
        t->setMaximumWidth(84);
        m_gridTitles.append(t);
        gl->addWidget(t, r.row, 0);
        *r.content = makeLabel(grid, r.contentName, Qt::AlignRight | Qt::AlignVCenter);
        // Long texts are elided to the column, never widen the panel.
        (*r.content)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        gl->addWidget(*r.content, r.row, 1);
    }
    // The value column takes all the spare width, which is the width the long texts are later cut
    // to.
    gl->setColumnStretch(1, 1);
    v->addWidget(grid);
    v->addWidget(makeLine(frame, "line"));
    m_pWgtSelfService = new CClickedMenuLabel(frame);
    m_pWgtSelfService->setObjectName(QStringLiteral("m_pWgtSelfService"));
    m_pWgtSelfService->setCursor(Qt::PointingHandCursor);
    m_pWgtSelfService->setFixedHeight(48);
    v->addWidget(m_pWgtSelfService);
    v->addWidget(makeLine(frame, "line_2"));
    m_pWgtChangePassword = new CClickedMenuLabel(frame);
    m_pWgtChangePassword->setObjectName(QStringLiteral("m_pWgtChangePassword"));
    m_pWgtChangePassword->setCursor(Qt::PointingHandCursor);
    m_pWgtChangePassword->setFixedHeight(48);
    v->addWidget(m_pWgtChangePassword);
    v->addWidget(makeLine(frame, "line_4"));
    auto *logoutPanel = new QWidget(frame);
    logoutPanel->setObjectName(QStringLiteral("m_pWgtLogoutPanel"));
    auto *lv = new QVBoxLayout(logoutPanel);
    lv->setSpacing(0);
    lv->setContentsMargins(0, 0, 0, 0);
    m_pBtnLogout = new QPushButton(tr("Logout"), logoutPanel);
    m_pBtnLogout->setObjectName(QStringLiteral("m_pBtnLogout"));
    m_pBtnLogout->setFixedHeight(40);
    m_pBtnLogout->setCursor(Qt::PointingHandCursor);
    lv->addWidget(m_pBtnLogout);
    lv->addStretch();
    v->addWidget(logoutPanel, 1);

    // 2
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    // close() destroys the panel, so it must live on the heap, and whoever keeps a pointer to it
    // needs one that clears itself, as the home window's QPointer does.
    setAttribute(Qt::WA_DeleteOnClose);
    disableDefaultButtons();
    // 3
    setWindowTitle(models::productName());
    m_pWgtChangePassword->setText(tr("Change Password"));
    m_pWgtSelfService->setText(tr("My Self-Service"));
    // The drag area is the title panel's height, 96 at first; onScreenChanged() reads it again
    // after each rescale.
    m_dragAreaHeight = m_pWgtTitlePanel->height();
    // The entry appears only when both the local configuration and the user's feature flags allow
    // the portal.
    const bool portal = CAppConfigUtils::getInstance()->getEnableMySelfService()
                        && m_pLogin->m_userInfo.featureSupport.visitSelfServicePortal;
    m_pWgtSelfService->setVisible(portal);
    // 4
    connect(m_pLogin, &CLoginManager::sigAvatarDownloadedOk, this,
            &CMyInfoDlg::slotOnAvatarDownloadedOk);
    connect(m_pWgtChangePassword, &CClickedMenuLabel::signal_clicked, this,
            &CMyInfoDlg::on_m_pBtnChangePassword_clicked);
    connect(m_pWgtSelfService, &CClickedMenuLabel::signal_clicked, this,
            &CMyInfoDlg::slotOnBtnMyselfServiceClicked);
    connect(m_pBtnLogout, &QPushButton::clicked, this, &CMyInfoDlg::slotOnLogout);
    connect(m_pBtnChange, &QPushButton::clicked, this, &CMyInfoDlg::EnterEditMode);
    setMouseTracking(true);
    // A QLabel has no click or hover signals, so the avatar's enter, leave and press events are
    // picked up in eventFilter().
    m_pLblAvatar->installEventFilter(this);
    // 5
    initData();
}

CMyInfoDlg::~CMyInfoDlg()
{
    qInfo() << "~CMyInfoDlg";
}

// Fills the labels and sets which changes the user may make. When the actions object can't supply
// the user info, the copy held by the sign-in model replaces it as a whole, so the panel still
// shows an account.
void CMyInfoDlg::initData()
{
    qInfo() << "kx_app::views::CMyInfoDlg::initData";
    kx::engine::KXUserInfo info;
    if (!m_pActions->getUserInfo(info)) {
        qInfo() << "Failed to get user info";
        info = m_pLogin->m_userInfo;
    }
    m_pLblDisplayName->setText(QString::fromStdString(info.displayName));
    m_pLblAccountContent->setText(QString::fromStdString(info.username));
    const std::pair<QLabel *, std::string> values[] = {
        {m_pLblOrganizationContent, info.org},   {m_pLblDepartmentContent, info.dept},
        {m_pLblTitleContent, info.extraUserText /* the job title */},
        {m_pLblMobileContent, info.cellphone},   {m_pLblEmailContent, info.email},
        {m_pLblTelephoneContent, info.telephone},
    };
    for (const auto &[label, value] : values) {
        // The full text is kept apart from the label, because elideLongTexts() may overwrite the
        // label with a shortened form and has to start from the whole value each time.
        m_contentTexts[label] = QString::fromStdString(value);
        label->setText(m_contentTexts[label]);
        label->setToolTip(QString());
    }
    m_bPasswordChangeAllowed = info.featureSupport.passwordChangeEnabled;
    m_pWgtChangePassword->setVisible(m_bPasswordChangeAllowed);
    // Remembered beyond this call: ExitEditMode() needs it to decide whether the change button
    // comes back.
    m_bNameChangeAllowed = info.featureSupport.sitenameIsChangeable;
    m_pBtnChange->setVisible(m_bNameChangeAllowed);
}

void CMyInfoDlg::showEvent(QShowEvent *event)
{
    // The design size must match the resize() in the constructor, as all scaling starts from it.
    m_scaleHelper.init(294, 441, this);
    CBaseScaleDlg::showEvent(event);
    // The panel is placed at the home window's content corner once; a later show leaves it
    // wherever it has been moved since.
    if (!m_bPositioned && m_pHomeDlg) {
        m_bPositioned = true;
        move(m_pHomeDlg->getMyInfoDlgPos());
    }
}

// Applies a new scale. The title panel's height is read after the rescale, since before it the old
// height would become the drag area. The avatar is drawn again because its picture is made for one
// pixel size.
void CMyInfoDlg::onScreenChanged()
{
    setStyleSheet(QString());
    setScaledStyle(QStringLiteral(":/resources/qss/home/my-info-dlg.qss"));
    m_scaleHelper.rescale(m_scale, this);
    m_pWgtSelfService->setScale(m_scale);
    m_pWgtChangePassword->setScale(m_scale);
    m_dragAreaHeight = m_pWgtTitlePanel->height();
    slotOnAvatarDownloadedOk();
    // The labels take their new widths once the layout has run.
    QTimer::singleShot(0, this, &CMyInfoDlg::elideLongTexts);
}

// Fits the grid to its present width and can be run any number of times. At scale 1.5 a title gets
// at least 126 pixels; one whose text measures 140 gets 141.
void CMyInfoDlg::elideLongTexts()
{
    // A title wider than its column at this scale and in this language widens
    // the column rather than losing its last letters.
    for (QLabel *title : m_gridTitles)
        title->setMaximumWidth(std::max(int(84 * m_scale), title->fontMetrics().horizontalAdvance(title->text()) + 1));
    // The layout runs at once here so that the value labels already have the widths left over by
    // the new title limits; otherwise the loop below would measure the old ones.
    if (!m_gridTitles.isEmpty() && m_gridTitles.first()->parentWidget()->layout())
        m_gridTitles.first()->parentWidget()->layout()->activate();
    // Every value that does not fit ends in an ellipsis with the whole text as
    // tool tip; right-aligned, it would otherwise lose its first letters.
    for (auto it = m_contentTexts.cbegin(); it != m_contentTexts.cend(); ++it) {
        QLabel *label = it.key();
        const QString &text = it.value();
        const QFontMetrics fm(label->font());
        const int w = label->contentsRect().width();
        const bool fits = fm.horizontalAdvance(text) <= w;
        label->setText(fits ? text : fm.elidedText(text, Qt::ElideRight, w));
        label->setToolTip(fits ? QString() : text);
    }
}

// Draws the round avatar for the current scale, 60 pixels at 1.25. Besides following a finished
// download, it serves a scale change and removes the hover picture when the mouse leaves.
void CMyInfoDlg::slotOnAvatarDownloadedOk()
{
    qInfo() << "kx_app::views::CMyInfoDlg::slotOnAvatarDownloadedOk";
    const int s = static_cast<int>(48 * m_scale);
    CGeneralUtils::drawRoundImageOnLabel(m_pLblAvatar, m_pLogin->getLoggedInUserAvatarPath(), s, s);
}

// Watches the avatar and, while it exists, the name edit. Work that opens a dialog or removes the
// edit is queued, so the widget finishes handling its event first. Every event is still passed on
// to the base class.
bool CMyInfoDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pLblAvatar) {
        const int s = static_cast<int>(48 * m_scale);
        if (event->type() == QEvent::Enter) {
            // The overlay is made on the first enter and deleted on leave, so a second enter
            // without a leave reuses it.
            if (!m_pAvatarOverlay) {
                m_pAvatarOverlay = new QLabel(m_pLblAvatar);
                m_pAvatarOverlay->setObjectName(QStringLiteral("m_pLblAvatarOverlay"));
            }
            CGeneralUtils::drawRectroundImageOnLabel(m_pLblAvatar,
                                                     m_pLogin->getLoggedInUserAvatarPath(), s, s,
                                                     s / 2, s / 2, true);
            const int o = static_cast<int>(24 * m_scale);
            m_pAvatarOverlay->setFixedSize(o, o);
            m_pAvatarOverlay->setStyleSheet(QStringLiteral("image: url(:/resources/images/home/my-info/btn_photo.svg);"));
            m_pAvatarOverlay->show();
            // Centres the overlay: at scale 1.5 the avatar is 72 and the overlay 36, so the offset
            // is 18 on each side.
            const int off = static_cast<int>((48 - 24) * m_scale * 0.5);
            m_pAvatarOverlay->move(off, off);
        } else if (event->type() == QEvent::Leave) {
            slotOnAvatarDownloadedOk();
            if (m_pAvatarOverlay) {
                m_pAvatarOverlay->setParent(nullptr);
                delete m_pAvatarOverlay;
                // Cleared so that the next enter makes a new overlay instead of using the deleted
                // one.
                m_pAvatarOverlay = nullptr;
            }
        } else if (event->type() == QEvent::MouseButtonPress) {
            QMetaObject::invokeMethod(this, [this] { slot_m_pLblAvatar_clicked(); }, Qt::QueuedConnection);
        }
    } else if (m_pNameEdit && watched == m_pNameEdit) {
        if (event->type() == QEvent::FocusOut) {
            // Return can be followed by a loss of focus, which queues a second call; that one
            // finds no edit left and does nothing.
            QMetaObject::invokeMethod(this, [this] { ExitEditMode(); }, Qt::QueuedConnection);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Key_Return is the main key, Key_Enter the one on the number pad.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                QMetaObject::invokeMethod(this, [this] { ExitEditMode(); }, Qt::QueuedConnection);
        }
    }
    return CBaseScaleDlg::eventFilter(watched, event);
}

void CMyInfoDlg::mousePressEvent(QMouseEvent *event)
{
    // A press on the panel's background need not take the focus from the edit, so the edit is
    // ended explicitly. Without an open edit the call returns at once.
    ExitEditMode();
    CBaseScaleDlg::mousePressEvent(event);
}

// Swaps the name label and its button for a line edit holding the shown name, fully selected so
// that typing replaces it. A non-null m_pNameEdit means an edit is open, and a second call then
// changes nothing.
void CMyInfoDlg::EnterEditMode()
{
    qInfo() << "kx_app::views::CMyInfoDlg::EnterEditMode";
    if (m_pNameEdit)
        return;
    m_pLblDisplayName->hide();
    m_pBtnChange->hide();
    m_pNameEdit = new QLineEdit(m_pLblDisplayName->parentWidget());
    m_pNameEdit->setObjectName(QStringLiteral("m_newNameEdit"));
    m_pNameEdit->setFixedSize(static_cast<int>(164 * m_scale), static_cast<int>(30 * m_scale));
    m_pNameEdit->setAlignment(Qt::AlignCenter);
    m_pNameEdit->setText(m_pLblDisplayName->text());
    // Index 1 lies between the hidden label at 0 and the change button, so the edit appears where
    // the name was.
    m_pNameRow->insertWidget(1, m_pNameEdit);
    m_pNameEdit->selectAll();
    m_pNameEdit->setFocusPolicy(Qt::StrongFocus);
    m_pNameEdit->setFocus();
    // From here on a loss of focus, Return or Enter ends the edit.
    m_pNameEdit->installEventFilter(this);
}

// Ends an open edit in one of three ways. An empty or blank text drops it and keeps the old name.
// A text with a forbidden character or over 32 characters brings an alert and leaves the edit open
// with the old name. A valid one, trimmed from " Ann " to "Ann", goes to the actions object, and
// the label changes only if that reports success.
void CMyInfoDlg::ExitEditMode()
{
    if (!m_pNameEdit)
        return;
    qInfo() << "kx_app::views::CMyInfoDlg::ExitEditMode";
    const QString text = m_pNameEdit->text().trimmed();
    if (!text.isEmpty()) {
        if (!homelogic::isAcceptableNewName(text)) {
            // The alert takes the focus from the edit; with the filter still in place that would
            // queue another ExitEditMode() while the alert is open.
            m_pNameEdit->removeEventFilter(this);
            m_bChildModalDlgShown = true;
            AlertDlg::showAlert(this, tr("Prompt"), tr("Invalid input format"));
            m_bChildModalDlgShown = false;
            // The alert handles events while it is open, so the edit may have been ended
            // meanwhile.
            if (!m_pNameEdit)
                return;
            m_pNameEdit->setFocus();
            m_pNameEdit->setText(m_pLblDisplayName->text());
            m_pNameEdit->installEventFilter(this);
            return;
        }
        if (m_pActions->changeDisplayName(text))
            m_pLblDisplayName->setText(text);
    }
    QLineEdit *edit = m_pNameEdit;
    // Cleared before the widget is taken down, so that a call arriving during the steps below
    // returns at the first check.
    m_pNameEdit = nullptr;
    // Hiding a widget that has the focus makes it lose it; without the filter this no longer
    // counts as the end of an edit.
    edit->removeEventFilter(this);
    m_pNameRow->removeWidget(edit);
    edit->deleteLater();
    edit->hide();
    m_pLblDisplayName->show();
    m_pBtnChange->setVisible(m_bNameChangeAllowed);
}

void CMyInfoDlg::on_m_pBtnChangePassword_clicked()
{
    qInfo() << "kx_app::views::CMyInfoDlg::on_m_pBtnChangePassword_clicked";
    // While this is set, a click on the avatar opens no second dialog.
    m_bChildModalDlgShown = true;
    m_pActions->runPasswordChange(this, m_pLogin);
    activateWindow();
    m_bChildModalDlgShown = false;
}

// Runs the picture dialog. Two quick presses queue two calls; the second can arrive while the
// first dialog is running, and the flag turns it away.
void CMyInfoDlg::slot_m_pLblAvatar_clicked()
{
    qInfo() << "kx_app::views::CMyInfoDlg::slot_m_pLblAvatar_clicked";
    if (m_bChildModalDlgShown)
        return;
    m_bChildModalDlgShown = true;
    {
        // The inner block destroys the dialog before the panel is activated again.
        CMyHeadpicDlg dlg(m_pLogin, m_pActions, this);
        dlg.exec();
    }
    activateWindow();
    m_bChildModalDlgShown = false;
}

// Opens the portal page with the user's token. The version is checked here just for the log: a
// malformed one such as "2.0" still opens a page, the older portal's.
void CMyInfoDlg::slotOnBtnMyselfServiceClicked()
{
    const CLoginManager *login = m_pLogin;
    const QString version = QString::fromStdString(login->m_userInfo.sarvelVersion);
    bool wellFormed = false;
    homelogic::isAbove1620(version, &wellFormed);
    if (!wellFormed)
        qInfo() << "Invalid parsed sarvel version length. sarvel version:" << version;
    const QString url = homelogic::selfServiceUrl(version, QString::fromStdString(login->m_userInfo.customizedH5UrlPrefix),
                                                  QString::fromStdString(login->m_userInfo.token));
    // The token is a secret: the log names only the page.
    qInfo() << "open self-service portal:" << url.section(QLatin1String("?token="), 0, 0);
    m_pActions->openUrl(url);
}

// Listeners hear of the close before the logout starts. The closeEvent() that close() brings on
// then finds it already reported.
void CMyInfoDlg::slotOnLogout()
{
    emitClosedOnce();
    m_pActions->logout();
    close();
}

void CMyInfoDlg::emitClosedOnce()
{
    if (m_bClosedReported)
        return;
    // Set before the signal goes out, so a listener that closes the panel in response causes no
    // second one.
    m_bClosedReported = true;
    emit signal_close();
}

// Covers closes that don't come from the logout button, so these are reported too.
void CMyInfoDlg::closeEvent(QCloseEvent *event)
{
    emitClosedOnce();
    CBaseScaleDlg::closeEvent(event);
}

} // namespace kx_app::views
