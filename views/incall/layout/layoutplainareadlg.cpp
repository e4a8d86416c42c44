/*
 * Fills the video area with a plain background and three bars: title bar, status strip and
 * toolbar. The window feeds it the title height and right margin first and its own geometry
 * afterwards, because the area's size is worked out from all three. Size and scale changes both
 * end in placeBars, which lays out the bars by hand. Call status and engine indications go to the
 * strip and the toolbar through slots, and the strip is refitted after each change of content.
 */
#include "views/incall/layout/layoutplainareadlg.h"

#include <QDebug>
#include <QLabel>
#include <QPainter>

#include "engine/kxsdkmanager.h"
#include "models/callcontroller.h"
#include "views/common/incallpalette.h"
#include "views/incall/statusstrip/layoutstatusdlg.h"
#include "views/incall/titlebar/layouttitlebardlg.h"
#include "views/incall/toolbar/layouttoolbardlg.h"

namespace kx_app::views {

using models::CCallController;
using models::CKXSdkManager;

CLayoutPlainAreaDlg::CLayoutPlainAreaDlg(QWidget *window, CCallController *call, models::CLoginManager *login,
                                         const models::CKXSdkManagerRef &engine)
    : QWidget(window), m_pCall(call), m_pLogin(login), m_engine(engine)
{
    setObjectName(QStringLiteral("CLayoutPlainAreaDlg"));
    // The bars are the manager's own; here they live inside the area.
    m_pTitlebar = new CLayoutTitlebarDlg(m_engine, nullptr);
    // Qt::Widget turns each bar into a plain child, so it moves and stacks with the area and takes
    // coordinates relative to it.
    m_pTitlebar->setParent(this, Qt::Widget);
    m_pStatus = new CLayoutStatusDlg(nullptr);
    m_pStatus->setParent(this, Qt::Widget);
    m_pToolbar = new CLayoutToolbarDlg(m_pCall, m_pLogin, m_engine, nullptr);
    m_pToolbar->setParent(this, Qt::Widget);
    m_pStatus->hide();
    m_pTitlebar->show();
    m_pToolbar->show();

    connect(m_pToolbar, &CLayoutToolbarDlg::sigChangeLayoutMode, m_pToolbar, &CLayoutToolbarDlg::onLayoutModeChanged);
    connect(m_pCall, &CCallController::sigCallStatusChanged, this,
            &CLayoutPlainAreaDlg::slotOnCallStatusChanged);
    // A null engine is accepted: the area still works, but the strip then gets no recording or
    // speaker news.
    if (CKXSdkManager *sdk = m_engine) {
        connect(sdk, &CKXSdkManager::eventRecordingIndication, this, &CLayoutPlainAreaDlg::slotOnRecording);
        connect(sdk, &CKXSdkManager::eventLayoutSpeakerIndication, this, &CLayoutPlainAreaDlg::slotOnSpeaker);
    }
    updateScale(1.0);
}

CLayoutPlainAreaDlg::~CLayoutPlainAreaDlg() = default;

void CLayoutPlainAreaDlg::setParentTitleBarHeight(int n) { m_iTitleHeight = n; }

void CLayoutPlainAreaDlg::setParentRightMargin(int n) { m_iRightPageWidth = n; }

void CLayoutPlainAreaDlg::onParentResized(const QRect &g)
{
    // The title height and right margin must be set before this call. A 1280 by 760 window with a
    // 40 high title and no right page gives 1276 by 718; a tiny window stops at 0 instead of going
    // negative.
    setFixedSize(qMax(0, g.width() - m_iRightPageWidth - 4), qMax(0, g.height() - m_iTitleHeight - 2));
}

void CLayoutPlainAreaDlg::onParentMoved(int, int) {}

void CLayoutPlainAreaDlg::onParentMinimized() {}

void CLayoutPlainAreaDlg::updateFixedToolbarPos() { placeBars(); }

void CLayoutPlainAreaDlg::installEventFilter4Windows(QObject *filter)
{
    // The bars are children that receive their own mouse events, so the filter has to go on each
    // of them as well as on the area.
    installEventFilter(filter);
    m_pTitlebar->installEventFilter(filter);
    m_pToolbar->installEventFilter(filter);
}

void CLayoutPlainAreaDlg::showMediaStatisticsDlg() { qInfo() << "media statistics window not available"; }

void CLayoutPlainAreaDlg::updateScale(double scale)
{
    // A zero or negative scale falls back to 1.0, which keeps the bar heights positive.
    m_scale = scale > 0 ? scale : 1.0;
    m_pTitlebar->applyScale(m_scale);
    m_pStatus->applyScale(m_scale);
    m_pToolbar->applyScale(m_scale);
    placeBars();
}

void CLayoutPlainAreaDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBars();
}

void CLayoutPlainAreaDlg::placeBars()
{
    // At scale 1.25 the title bar is 50 high and the toolbar 80, and the strip stands at (20, 70).
    const int th = int(40 * m_scale);
    const int bh = int(64 * m_scale);
    m_pTitlebar->setGeometry(0, 0, width(), th);
    m_pToolbar->setGeometry(0, height() - bh, width(), bh);
    m_pStatus->adjustSize();
    m_pStatus->move(int(16 * m_scale), th + int(16 * m_scale));
    m_pToolbar->updateInviteTipsPosition();
}

void CLayoutPlainAreaDlg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), incallpalette::layoutArea());
}

void CLayoutPlainAreaDlg::refreshStatusStrip()
{
    // Visibility is decided from the content, so callers must set the strip's fields first and
    // call this last.
    m_pStatus->setVisible(m_pStatus->hasContent());
    m_pStatus->adjustSize();
    m_pStatus->raise();
}

void CLayoutPlainAreaDlg::slotOnCallStatusChanged(models::enums::CallStatus status)
{
    using namespace models::enums;
    // Reaching or resuming the meeting only refreshes the toolbar; the strip keeps what the
    // indications have put there.
    if (status == Connected || status == WaitingForPeer) {
        m_pToolbar->refreshMicAndCameraButtons();
        m_pToolbar->updateMoreModeVisibility();
        return;
    }
    if (status == Idle || status == Ended) {
        // The strip starts empty at the next call.
        m_pStatus->setRecordingVisible(false);
        m_pStatus->setLiveVisible(false);
        m_pStatus->setSpeakerName(QString());
        m_pStatus->setCancelPinnedVideoVisible(false);
        refreshStatusStrip();
        // The layout choice also goes back to gallery, so the next call does not inherit the mode
        // of the last one.
        m_pToolbar->onLayoutModeChanged(GALLERY_MODE);
    }
}

void CLayoutPlainAreaDlg::slotOnRecording(kx::engine::KXRecordingInfo info)
{
    m_pStatus->setRecordingVisible(info.state != 0);
    m_pStatus->setLiveVisible(info.live);
    refreshStatusStrip();
}

void CLayoutPlainAreaDlg::slotOnSpeaker(kx::engine::KXLayoutSpeakerIndication speaker)
{
    m_pStatus->setSpeakerName(QString::fromStdString(speaker.speaker_name));
    refreshStatusStrip();
}

} // namespace kx_app::views
