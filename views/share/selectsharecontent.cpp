/*
 * Lets the user pick a desktop, a whiteboard or an application window and starts sharing it.
 * setContentSourceList() fills two tile areas, and slot_contentSelected() keeps the selection in
 * one of them at a time. The share button and the share signals of both areas end in
 * on_pBtShare_clicked(), which passes the two options to the meeting model, stops running content,
 * sets the new source and sends it. The window closes after a successful start and stays open when
 * the engine refuses. The help bubbles are driven by eventFilter(), and the title bar drags the
 * frameless window.
 */
#include "views/share/selectsharecontent.h"

#include "helpers/generalutils.h"
#include "models/callcontroller.h"
#include "models/meetingmodel.h"
#include "views/common/alertdlg.h"
#include "views/share/chooser/arrowwidget.h"
#include "views/share/chooser/stackedwidgetcontents.h"
#include "views/share/chooser/widgetcontents.h"
#include "views/share/chooser/widgetcontentsub.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDesktopWidget>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>

namespace kx_app {
namespace views {

using models::CCallController;

namespace {

// The spacers have no owner until they are added; the layout that takes them then deletes them.
QSpacerItem *fixedH(int w) { return new QSpacerItem(w, 20, QSizePolicy::Fixed, QSizePolicy::Minimum); }
QSpacerItem *fixedV(int h) { return new QSpacerItem(20, h, QSizePolicy::Minimum, QSizePolicy::Fixed); }
QSpacerItem *expandH() { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); }

// Made without a parent: the caller must hand the row to a widget with setLayout() or to another
// layout with addLayout().
QHBoxLayout *row0()
{
    auto *l = new QHBoxLayout;
    l->setSpacing(0);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

QPushButton *handButton(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

CSelectShareContent::CSelectShareContent(CCallController *call, models::CMeetingModel *meeting,
                                         QWidget *parent)
    : CBaseScaleWgt(parent), m_pCall(call), m_pMeeting(meeting)
{
    // The base does not hand the parent on; the opener's window owns the chooser.
    if (parent)
        setParent(parent);
    // Has to come before the rest of the constructor, which uses the widgets it creates.
    setupForm();
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);

    m_soundBubble = new CArrowWidget(this);
    m_fluencyBubble = new CArrowWidget(this);
    m_whitelistBubble = new CArrowWidget(this);
    for (CArrowWidget *b : {m_soundBubble, m_fluencyBubble, m_whitelistBubble}) {
        b->hide();
        // The filter on the bubble itself is what lets eventFilter() hide it when its window is
        // deactivated.
        b->installEventFilter(this);
    }
    // Owned here and deleted in the destructor. moveEvent() and onScreenChanged() use it without a
    // check, so it must exist before the window is moved or scaled.
    m_scaleHelper = new CWidgetScaleHelper;
    retranslate();

    // Read once, at construction; a later change of the setting does not show in an open chooser.
    widget_Whitelist->setVisible(m_pCall->getWhiteList());

    // The member button named close hides the inherited function of that name, so closing the
    // window is written as QWidget::close throughout this class.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Both tile areas report to the same slots. slot_contentSelected() tells them apart by
    // sender(), so it has to be reached through these connections.
    connect(desktopwidget, &CWidgetContents::signal_contentSelected, this, &CSelectShareContent::slot_contentSelected);
    connect(desktopwidget, &CWidgetContents::signal_contentShare, this, &CSelectShareContent::on_pBtShare_clicked);
    connect(m_stackedWidget, &CStackedWidgetContents::signal_contentSelected, this,
            &CSelectShareContent::slot_contentSelected);
    connect(m_stackedWidget, &CStackedWidgetContents::signal_contentShare, this,
            &CSelectShareContent::on_pBtShare_clicked);
    connect(m_stackedWidget, &CStackedWidgetContents::signal_prePage, this, &CSelectShareContent::slot_prePage);
    connect(m_stackedWidget, &CStackedWidgetContents::signal_nextPage, this, &CSelectShareContent::slot_nextPage);
    connect(pBtShare, &QPushButton::clicked, this, &CSelectShareContent::on_pBtShare_clicked);
    connect(pBt_prePage, &QPushButton::clicked, this, &CSelectShareContent::slot_pBt_prePage_clicked);
    connect(pBt_nexPage, &QPushButton::clicked, this, &CSelectShareContent::slot_pBt_nexPage_clicked);
    // These three icons have no clicked handler; they only serve as hover targets for the bubbles.
    pBtHelp->installEventFilter(this);
    m_pChkBoxContentHighFPSHelp->installEventFilter(this);
    pBtWhitelist->installEventFilter(this);
    updatePageTips();
}

CSelectShareContent::~CSelectShareContent()
{
    // Clearing each pointer matters because eventFilter() compares and tests them; a null bubble
    // is skipped there.
    for (CArrowWidget **b : {&m_soundBubble, &m_fluencyBubble, &m_whitelistBubble}) {
        (*b)->setParent(nullptr);
        delete *b;
        *b = nullptr;
    }
    delete m_scaleHelper;
    m_scaleHelper = nullptr;
}

// Stacks three parts: a title bar 40 high, the body with the tile areas, and a toolbar 56 high.
// eventFilter(), placeBubble() and the mouse handlers rely on this nesting, so moving an icon to
// another container means changing the sums in placeBubble() too.
void CSelectShareContent::setupForm()
{
    setObjectName(QStringLiteral("CSelectShareContent"));
    resize(760, 610);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(1, 1, 1, 1);

    Titlebar = new QFrame(this);
    Titlebar->setObjectName(QStringLiteral("Titlebar"));
    Titlebar->setFixedHeight(40);
    Titlebar->setFrameShape(QFrame::StyledPanel);
    auto *title = row0();
    Titlebar->setLayout(title);
    // As wide as the close button at the other end, so that the title stays in the middle of the
    // bar.
    title->addItem(new QSpacerItem(28, 28, QSizePolicy::Fixed, QSizePolicy::Fixed));
    title->addItem(expandH());
    titleName = new QLabel(Titlebar);
    titleName->setObjectName(QStringLiteral("titleName"));
    titleName->setFixedHeight(28);
    titleName->setAlignment(Qt::AlignCenter);
    title->addWidget(titleName);
    // Holds the icon together with its 5 pixel gap, so that hiding this one widget removes both
    // from the title row.
    widget_Whitelist = new QWidget(Titlebar);
    widget_Whitelist->setObjectName(QStringLiteral("widget_Whitelist"));
    auto *wl = row0();
    widget_Whitelist->setLayout(wl);
    wl->addItem(fixedH(5));
    pBtWhitelist = handButton(widget_Whitelist, "pBtWhitelist");
    pBtWhitelist->setFixedSize(16, 16);
    wl->addWidget(pBtWhitelist);
    title->addWidget(widget_Whitelist);
    title->addItem(expandH());
    close = handButton(Titlebar, "close");
    close->setFixedSize(28, 28);
    title->addWidget(close);
    outer->addWidget(Titlebar);
    outer->addItem(fixedV(24));

    scrollAreaWidgetContents = new QWidget(this);
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *body = new QVBoxLayout(scrollAreaWidgetContents);
    body->setSpacing(0);
    body->setContentsMargins(1, 1, 1, 1);
    auto *r1 = row0();
    r1->addItem(fixedH(20));
    desktoptips = new QLabel(scrollAreaWidgetContents);
    desktoptips->setObjectName(QStringLiteral("desktoptips"));
    desktoptips->setFixedSize(70, 20);
    r1->addWidget(desktoptips);
    r1->addItem(expandH());
    body->addLayout(r1);
    body->addItem(fixedV(10));
    auto *r2 = row0();
    r2->addItem(fixedH(20));
    desktopwidget = new CWidgetContents(m_pMeeting, scrollAreaWidgetContents);
    desktopwidget->setObjectName(QStringLiteral("desktopwidget"));
    desktopwidget->setFixedHeight(124);
    desktopwidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    r2->addWidget(desktopwidget);
    r2->addItem(fixedH(8));
    body->addLayout(r2);
    body->addItem(fixedV(18));
    auto *r3 = row0();
    r3->addItem(fixedH(20));
    windowtips = new QLabel(scrollAreaWidgetContents);
    windowtips->setObjectName(QStringLiteral("windowtips"));
    windowtips->setFixedSize(90, 20);
    r3->addWidget(windowtips);
    r3->addItem(expandH());
    body->addLayout(r3);
    body->addItem(fixedV(10));
    auto *r4 = row0();
    r4->addItem(fixedH(20));
    // The pages and their navigation row share one column, which keeps the buttons centred under
    // the tiles.
    auto *pages = new QVBoxLayout;
    pages->setSpacing(0);
    m_stackedWidget = new CStackedWidgetContents(m_pMeeting, scrollAreaWidgetContents);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    pages->addWidget(m_stackedWidget);
    auto *nav = row0();
    nav->setSpacing(8);
    nav->addItem(expandH());
    // The row holds the back button, the "1/3" text and the forward button; updatePageTips() shows
    // or hides the three together.
    pBt_prePage = handButton(scrollAreaWidgetContents, "pBt_prePage");
    pBt_prePage->setFixedSize(24, 24);
    nav->addWidget(pBt_prePage);
    pagetips = new QLabel(scrollAreaWidgetContents);
    pagetips->setObjectName(QStringLiteral("pagetips"));
    pagetips->setFixedHeight(24);
    pagetips->setAlignment(Qt::AlignCenter);
    nav->addWidget(pagetips);
    pBt_nexPage = handButton(scrollAreaWidgetContents, "pBt_nexPage");
    pBt_nexPage->setFixedSize(24, 24);
    nav->addWidget(pBt_nexPage);
    nav->addItem(expandH());
    pages->addLayout(nav);
    r4->addLayout(pages);
    r4->addItem(fixedH(8));
    body->addLayout(r4);
    body->addItem(fixedV(8));
    outer->addWidget(scrollAreaWidgetContents);

    toolbar = new QFrame(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setFixedHeight(56);
    toolbar->setFrameShape(QFrame::StyledPanel);
    auto *tb = row0();
    toolbar->setLayout(tb);
    tb->addItem(fixedH(20));
    cBshareSound = new QCheckBox(toolbar);
    cBshareSound->setObjectName(QStringLiteral("cBshareSound"));
    cBshareSound->setFixedHeight(30);
    tb->addWidget(cBshareSound);
    tb->addItem(fixedH(5));
    pBtHelp = handButton(toolbar, "pBtHelp");
    pBtHelp->setFixedSize(16, 16);
    tb->addWidget(pBtHelp);
    tb->addItem(fixedH(30));
    m_pChkBoxContentHighFPS = new QCheckBox(toolbar);
    m_pChkBoxContentHighFPS->setObjectName(QStringLiteral("m_pChkBoxContentHighFPS"));
    m_pChkBoxContentHighFPS->setFixedHeight(30);
    tb->addWidget(m_pChkBoxContentHighFPS);
    tb->addItem(fixedH(5));
    m_pChkBoxContentHighFPSHelp = handButton(toolbar, "m_pChkBoxContentHighFPSHelp");
    m_pChkBoxContentHighFPSHelp->setFixedSize(16, 16);
    tb->addWidget(m_pChkBoxContentHighFPSHelp);
    tb->addItem(expandH());
    pBtShare = handButton(toolbar, "pBtShare");
    pBtShare->setFixedSize(104, 32);
    tb->addWidget(pBtShare);
    tb->addItem(fixedH(20));
    outer->addWidget(toolbar);
}

void CSelectShareContent::retranslate()
{
    titleName->setText(tr("Choose to share content"));
    close->setText(QString());
    desktoptips->setText(tr("Desktop"));
    windowtips->setText(tr("Appwindow"));
    // A placeholder until updatePageTips() writes the real numbers, which is why the constructor
    // calls that after this method.
    pagetips->setText(QStringLiteral("0/0"));
    cBshareSound->setText(tr("Share Computer Sound"));
    m_pChkBoxContentHighFPS->setText(tr("Preferred Fluency"));
    pBtShare->setText(tr("Share"));
    m_soundBubble->setText(tr("Other participants will be able to hear the audio being played on your computer"));
    m_fluencyBubble->setText(tr("Ensure shared content fluency first"));
    m_whitelistBubble->setText(tr("Some content sources are restricted by administrator."));
}

// Both areas get the same list and differ in the number passed with it. The order counts: the
// desktop area is filled, the whiteboard tile is added behind its content, and only then are the
// tiles shown and the first one selected.
void CSelectShareContent::setContentSourceList(const kx::engine::KXContentSourceList &list)
{
    desktopwidget->setContent(list, 0, nullptr);
    // Tests a single bit: a mode of 3 has it and gets the tile, a mode of 1 does not.
    // on_pBtShare_clicked() tests the same bit to choose how the board is sent.
    if (m_pCall->getContentSupportedMode() & 2)
        desktopwidget->addWhiteBoardTile();
    desktopwidget->showTiles();
    m_stackedWidget->setContent(list, 1, this);
    desktopwidget->selectIndex(0);
}

void CSelectShareContent::setShareSoundChecked(bool checked)
{
    cBshareSound->setChecked(checked);
}

void CSelectShareContent::setContentHighFPSChecked(bool checked)
{
    m_pChkBoxContentHighFPS->setChecked(checked);
}

void CSelectShareContent::slot_contentSelected()
{
    qInfo() << "sender:" << sender();
    // Selecting in one area clears the other, so at most one source is chosen across both.
    if (sender() == desktopwidget)
        m_stackedWidget->clearSelection();
    else if (sender() == m_stackedWidget)
        desktopwidget->selectTile(nullptr);
    // Read after the clearing above: once a window tile has been picked this is null, and the
    // options are enabled again.
    CWidgetContentSub *tile = desktopwidget->selectedTile();
    if (tile && tile->isWhiteboard()) {
        qInfo() << "whiteboard selected";
        // The options are unticked as well as disabled, because on_pBtShare_clicked() reads
        // isChecked() and would otherwise pass on an old tick. Picking another tile enables the
        // boxes but does not bring the ticks back.
        cBshareSound->setChecked(false);
        cBshareSound->setEnabled(false);
        m_pChkBoxContentHighFPS->setChecked(false);
        m_pChkBoxContentHighFPS->setEnabled(false);
    } else {
        qInfo() << "non whiteboard selected";
        cBshareSound->setEnabled(true);
        m_pChkBoxContentHighFPS->setEnabled(true);
    }
}

// Reached from the share button and from the share signals of both tile areas, so it checks the
// selection itself. The steps are ordered: options first, then the screen signal, then stopping
// the old content, and last the new source and the send call.
void CSelectShareContent::on_pBtShare_clicked()
{
    CWidgetContentSub *desktopTile = desktopwidget->selectedTile();
    // A desktop tile takes precedence; the window pages are asked only when there is none.
    CWidgetContentSub *windowTile = desktopTile ? nullptr : m_stackedWidget->selectedTile();
    if (!desktopTile && !windowTile) {
        // Nothing to share: leave the engine and the window as they are.
        qInfo() << "no content selected";
        return;
    }
    m_pMeeting->enableContentAudio(cBshareSound->isChecked());
    m_pMeeting->enableContentHighFps(m_pChkBoxContentHighFPS->isChecked());
    // Announces screen 0 as the default. A desktop or window source may announce another one
    // below, so receivers must take the last value: a desktop on the second screen gives 0 and
    // then 1.
    emit sigSelectedScreen4LocalContent(0);
    CCallController *call = m_pCall;
    if (desktopTile && desktopTile->isWhiteboard()) {
        const bool nativeBoard = call->getContentSupportedMode() & 2;
        // Either a token or the native board bit is enough to send. The bit decides the call: with
        // it sendWhiteBoard(2) is used even when there is a token.
        if (!call->getAcsJsonWebToken().isEmpty() || nativeBoard) {
            stopCurrentContent();
            const bool sent = nativeBoard ? m_pMeeting->sendWhiteBoard(2)
                                          : m_pMeeting->sendWhiteBoard();
            if (!sent) {
                tellShareRefused();
                // Returns without closing, so the whiteboard tile stays selected for another try.
                return;
            }
        } else {
            AlertDlg::showAlertWithButtons(this, tr("Note"), tr("Service is not connected, please wait..."),
                                           QDialogButtonBox::Yes);
        }
        qInfo() << "share content whiteboard";
        QWidget::close();
        return;
    }
    kx::engine::KXContentSourceInfo record;
    if (desktopTile) {
        record = desktopTile->sourceInfo();
        const QString title = QString::fromStdString(record.windowTitle);
        const QList<QScreen *> screens = QGuiApplication::screens();
        for (int i = 0; i < screens.size(); ++i) {
            // The desktop source is tied to a Qt screen by name, since its title is expected to
            // equal the screen name. Only the screen name is trimmed. Without a match the 0 sent
            // above stands.
            if (screens.at(i)->name().trimmed() == title) {
                emit sigSelectedScreen4LocalContent(i);
                break;
            }
        }
        // Must run before the new source is set, because it also resets the local content window.
        stopCurrentContent();
        m_pMeeting->setContentSource(record);
    } else {
        record = windowTile->sourceInfo();
        // For a window source this is the screen the chooser stands on; the position of the shared
        // window is not looked up.
        emit sigSelectedScreen4LocalContent(QApplication::desktop()->screenNumber(this));
        stopCurrentContent();
        kx::engine::KXContentSourceInfo copy = record;
        // The flag is set on the copy alone: the meeting model gets it, while the record stored in
        // the call controller at the end stays as the tile supplied it.
        copy.keepRatio = true;
        m_pMeeting->setContentSource(copy);
    }
    qInfo() << "share content window id:" << record.windowId;
    // On refusal the record is not stored and the window stays open. The earlier content has been
    // stopped by then and is not started again here.
    if (!m_pMeeting->sendContent()) {
        tellShareRefused();
        return;
    }
    // Stored only once sending has started, so the call controller does not take over a source
    // that was refused.
    call->setContentSourceInfo(record);
    QWidget::close();
}

// The engine refused to start sending: the user is told, and the chooser stays
// with the selection so that sharing can be tried again or cancelled.
void CSelectShareContent::tellShareRefused()
{
    qWarning() << "the engine refused to start sharing";
    AlertDlg::showAlertWithButtons(this, tr("Note"), tr("Sharing could not start. Please try again."),
                                   QDialogButtonBox::Yes);
}

// Clears the way for a new source, and can be called when nothing is being sent: the stop and the
// status reset are then skipped, but the local content window is cleared in both cases.
void CSelectShareContent::stopCurrentContent()
{
    CCallController *call = m_pCall;
    const int status = call->getContentStreamStatus();
    qInfo() << "getContentStreamStatus:" << status;
    if (models::enums::isSendingContent(status)) {
        m_pMeeting->stopContent();
        // The status is reset here by hand, right after the stop, so that the controller no longer
        // holds the one that was just read.
        call->setContentStreamStatus(0, std::string(), 0);
    }
    m_pMeeting->setLocalContentWindow(nullptr, 0);
}

// The page stack reports through this signal whether paging back is possible. The number is
// refreshed along with it, as the current page may have changed.
void CSelectShareContent::slot_prePage(bool bflag)
{
    pBt_prePage->setEnabled(bflag);
    updatePageTips();
}

void CSelectShareContent::slot_nextPage(bool bflag)
{
    pBt_nexPage->setEnabled(bflag);
    updatePageTips();
}

// Only asks the stack to turn the page. The enabled state of the buttons is set in slot_prePage()
// and slot_nextPage(), not here.
void CSelectShareContent::slot_pBt_prePage_clicked()
{
    m_stackedWidget->prePage();
}

void CSelectShareContent::slot_pBt_nexPage_clicked()
{
    m_stackedWidget->nextPage();
}

void CSelectShareContent::updatePageTips()
{
    const int pages = m_stackedWidget->pageCount();
    // The index counts from zero: index 0 of 3 pages reads "1/3".
    pagetips->setText(QStringLiteral("%1/%2").arg(m_stackedWidget->currentIndex() + 1).arg(pages));
    // With fewer than two pages there is nothing to turn, so the whole navigation is hidden.
    const bool paged = pages >= 2;
    pBt_prePage->setVisible(paged);
    pagetips->setVisible(paged);
    pBt_nexPage->setVisible(paged);
    // The paging buttons' looks are in select-share-content.qss.
    helpers::CGeneralUtils::setLookState(pBt_prePage, "paged", paged);
    helpers::CGeneralUtils::setLookState(pBt_nexPage, "paged", paged);
}

void CSelectShareContent::placeBubble(CArrowWidget *bubble, QWidget *icon)
{
    // The size has to be settled first, since both branches use the bubble's width and height.
    bubble->adjustSize();
    // The bubble is placed in screen coordinates, built by adding the window's position and the
    // offset of each container down to the icon. Another container in between needs another term
    // in the sum.
    const QPoint g = geometry().topLeft();
    if (icon == pBtWhitelist) {
        // Centres the bubble on the icon: with a bubble 200 wide and an icon 16 wide it starts 92
        // pixels left of the icon. The title bar icon sits in widget_Whitelist, hence the extra
        // offset compared with the toolbar icons.
        const int x = g.x() + Titlebar->x() + widget_Whitelist->x() + icon->x() - (bubble->width() - icon->width()) / 2;
        // Below the icon, as the title bar is at the top edge of the window.
        const int y = g.y() + Titlebar->y() + widget_Whitelist->y() + icon->y() + bubble->height();
        bubble->move(x, y);
    } else {
        const int x = g.x() + toolbar->x() + icon->x() - (bubble->width() - icon->width()) / 2;
        // Above the icon: the lower edge of the bubble meets the icon's top edge.
        const int y = g.y() + toolbar->y() + icon->y() - bubble->height();
        bubble->move(x, y);
    }
}

// Serves the icons and the bubbles alike. Returning true swallows the event, so the icon buttons
// do not receive Enter and Leave themselves; whatever is not handled goes to the base class.
bool CSelectShareContent::eventFilter(QObject *watched, QEvent *event)
{
    struct Pair {
        QObject *icon;
        CArrowWidget *bubble;
    };
    // Pairs each icon with its bubble; a new help icon needs a row here and its own
    // installEventFilter() call. The table is built on every call, so it sees the current
    // pointers, null ones included.
    const Pair pairs[] = {{pBtHelp, m_soundBubble},
                          {m_pChkBoxContentHighFPSHelp, m_fluencyBubble},
                          {pBtWhitelist, m_whitelistBubble}};
    for (const Pair &p : pairs) {
        if (watched == p.icon && p.bubble) {
            if (event->type() == QEvent::Enter) {
                placeBubble(p.bubble, static_cast<QWidget *>(p.icon));
                p.bubble->show();
                return true;
            }
            if (event->type() == QEvent::Leave) {
                p.bubble->hide();
                return true;
            }
        }
        // Covers the case where the bubble's window loses activation without a Leave event from
        // the icon.
        if (watched == p.bubble && event->type() == QEvent::WindowDeactivate) {
            if (p.bubble->isVisible())
                p.bubble->hide();
            return true;
        }
    }
    return CBaseScaleWgt::eventFilter(watched, event);
}

void CSelectShareContent::mousePressEvent(QMouseEvent *event)
{
    const QRect titleRect(Titlebar->pos() + Titlebar->parentWidget()->pos(), Titlebar->size());
    // mapToGlobal() gives the right place because Titlebar is a direct child, so its pos() is in
    // this window's coordinates.
    const QRect globalTitle(mapToGlobal(Titlebar->pos()), Titlebar->size());
    Q_UNUSED(titleRect);
    // Only a left press on the title bar starts a drag, and not while maximised. A left press on
    // the close button is taken by the button and does not get here.
    if (event->button() == Qt::LeftButton && !isMaximized() && globalTitle.contains(event->globalPos())) {
        m_dragging = true;
        m_dragX = event->globalX();
        m_dragY = event->globalY();
    }
    CBaseScaleWgt::mousePressEvent(event);
}

void CSelectShareContent::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // Moves by the distance since the last event, then stores the new position: from 100 to
        // 104 shifts the window 4 pixels. Screen coordinates are needed because local ones move
        // along with the window.
        move(x() + event->globalX() - m_dragX, y() + event->globalY() - m_dragY);
        m_dragX = event->globalX();
        m_dragY = event->globalY();
    }
    CBaseScaleWgt::mouseMoveEvent(event);
}

void CSelectShareContent::mouseReleaseEvent(QMouseEvent *event)
{
    // The release of whichever button ends the drag.
    m_dragging = false;
    CBaseScaleWgt::mouseReleaseEvent(event);
}

void CSelectShareContent::paintEvent(QPaintEvent *)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    // A plain QWidget subclass does not paint its style sheet background by itself; without this
    // call the background and border from the sheet would be missing.
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}

void CSelectShareContent::moveEvent(QMoveEvent *event)
{
    // The helper gets the window's present size on every move.
    m_scaleHelper->init(width(), height(), this);
    CBaseScaleWgt::moveEvent(event);
}

void CSelectShareContent::showEvent(QShowEvent *event)
{
    CBaseScaleWgt::showEvent(event);
    centerWindow();
    // Where the tiles and the share button stand on the screen ("<name>
    // tile at x,y", the centre), once the layout has settled: support staff and
    // the end-to-end tests find them by it.
    QTimer::singleShot(0, this, [this] {
        // The window tiles of the page shown as well.
        QList<CWidgetContentSub *> tiles = desktopwidget->tiles();
        // page() can return null, for instance when there are no window tiles; then only the
        // desktop tiles are listed.
        if (CWidgetContents *windows = m_stackedWidget->page(m_stackedWidget->currentIndex()))
            tiles += windows->tiles();
        for (CWidgetContentSub *tile : tiles) {
            // Hidden tiles have no place on the screen worth reporting.
            if (!tile->isVisible())
                continue;
            const QPoint c = tile->mapToGlobal(tile->rect().center());
            qInfo().noquote() << tile->name() << QStringLiteral("tile at %1,%2").arg(c.x()).arg(c.y());
        }
        const QPoint s = pBtShare->mapToGlobal(pBtShare->rect().center());
        qInfo().noquote() << QStringLiteral("chooser share button at %1,%2").arg(s.x()).arg(s.y());
    });
}

// Applies m_scale to the style sheet, to the widgets through the helper, and to the two tile
// areas, which take the factor through their own setScale(). A new child that sizes itself needs a
// call here as well.
void CSelectShareContent::onScreenChanged()
{
    setScaledStyle(QStringLiteral(":/resources/qss/share/select-share-content.qss"));
    m_scaleHelper->rescale(m_scale, this);
    desktopwidget->setScale(m_scale);
    m_stackedWidget->setScale(m_scale);
}

} // namespace views
} // namespace kx_app
