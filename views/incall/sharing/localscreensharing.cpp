/*
 * Covers the chosen screen with two full-screen windows, a board and an overlay, while local
 * content is being sent. A status reaching onContentStreamStatusChanged either builds and shows
 * the pair or tears it down through closeScreenDrawing. Some of the overlay's signals are passed
 * on unchanged; the others are handled here, to colour or clear the board or to close both
 * windows. The screen index is read only while laying over, so it must be set before the sending
 * status arrives.
 */
#include "views/incall/sharing/localscreensharing.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

#include "models/callcontroller.h"
#include "models/meetingmodel.h"
#include "views/share/overlay/backgroundwidget.h"
#include "views/share/overlay/whiteboardsurface.h"

namespace kx_app::views {

using models::CCallController;

CLocalScreenSharing::CLocalScreenSharing(CCallController *call, models::CMeetingModel *meeting, QObject *parent)
    : QObject(parent), m_pCall(call), m_pMeeting(meeting)
{
}

CLocalScreenSharing::~CLocalScreenSharing()
{
    // Both windows are made without a parent, so no parent frees them. A QPointer reads null once
    // its window is gone, and deleting null does nothing.
    delete m_bgWidget.data();
    delete m_wbWidget.data();
}

QWidget *CLocalScreenSharing::board() const { return m_wbWidget; }

void CLocalScreenSharing::onContentStreamStatusChanged(const models::structs::CContentStreamInfo &info)
{
    qInfo() << "content stream status:" << info.previousStatus << "->" << info.status;
    if (info.status == models::enums::SendingContent)
        layOver();
    else
        closeScreenDrawing();
}

void CLocalScreenSharing::layOver()
{
    // An overlay that still exists is reused, so these forwarding connections are made once per
    // overlay and a repeated sending status cannot double them.
    if (!m_bgWidget) {
        qInfo() << "m_pScreenDrawing is new m_bgWidget";
        m_bgWidget = new CbackgroundWidget(m_pCall, m_pMeeting, nullptr);
        connect(m_bgWidget, &CbackgroundWidget::sigClickManagerButton, this,
                &CLocalScreenSharing::sigClickManagerButton);
        connect(m_bgWidget, &CbackgroundWidget::sigRefreshStatus, this, &CLocalScreenSharing::sigRefreshStatus);
        connect(m_bgWidget, &CbackgroundWidget::sigOnShowPicture, this, &CLocalScreenSharing::sigOnShowPicture);
        connect(m_bgWidget, &CbackgroundWidget::sigShowSetting, this, &CLocalScreenSharing::sigShowSetting);
        connect(m_bgWidget, &CbackgroundWidget::sigShowBackgroundSetting, this,
                &CLocalScreenSharing::sigShowBackgroundSetting);
    }
    if (!m_wbWidget) {
        qInfo() << "m_wbWidget is new";
        m_wbWidget = new WhiteBoard(nullptr);
    }
    const QList<QScreen *> screens = QGuiApplication::screens();
    // With two screens, 0 and 1 pass; -1 or 2 only logs, and the windows are still shown, at
    // whatever place they have.
    if (m_iSelectedScreen >= 0 && m_iSelectedScreen < screens.size()) {
        const QRect s = screens.at(m_iSelectedScreen)->geometry();
        for (QWidget *w : {static_cast<QWidget *>(m_wbWidget), static_cast<QWidget *>(m_bgWidget)}) {
            w->setFixedSize(s.size());
            // Screen geometry is in desktop coordinates: a screen to the right of one 1920 wide
            // can start at x = 1920, and the move takes the window there before it goes full
            // screen.
            w->move(s.topLeft());
        }
    } else {
        qWarning() << "no screen at index" << m_iSelectedScreen;
    }
    m_wbWidget->showFullScreen();
    m_bgWidget->showFullScreen();
    m_bgWidget->refreshParticipantNumber();
    m_bgWidget->refreshParticipantHoldNumber();
    // These connections are made on each pass, also for a reused overlay. Qt::UniqueConnection
    // keeps the slots from running twice, and it works only for member functions, so do not turn
    // the slots into lambdas.
    connect(m_bgWidget, &CbackgroundWidget::sigClose, this, &CLocalScreenSharing::onOverlayClosed,
            Qt::UniqueConnection);
    connect(m_bgWidget, &CbackgroundWidget::changeBgColor, this, &CLocalScreenSharing::onBgChange,
            Qt::UniqueConnection);
    connect(m_bgWidget, &CbackgroundWidget::stopDraw, this, &CLocalScreenSharing::onStopDraw, Qt::UniqueConnection);
}

void CLocalScreenSharing::onOverlayClosed()
{
    qInfo() << "slotOnScreenDrawingClosed";
    closeScreenDrawing();
}

void CLocalScreenSharing::onBgChange()
{
    if (m_wbWidget && m_bgWidget)
        m_wbWidget->setBackgroundColor(m_bgWidget->drawBg());
}

void CLocalScreenSharing::onStopDraw()
{
    if (m_wbWidget)
        m_wbWidget->clearBackgroundColor();
}

void CLocalScreenSharing::closeScreenDrawing()
{
    qInfo() << "closeScreenDrawing";
    bool reset = false;
    if (m_bgWidget) {
        qInfo() << "m_bgWidget:" << m_bgWidget.data() << ", isVisible:" << m_bgWidget->isVisible();
        // Cut first, so that nothing the overlay emits while it is taken down can enter this
        // method again.
        disconnect(m_bgWidget, &CbackgroundWidget::sigClose, this, nullptr);
        disconnect(m_bgWidget, &CbackgroundWidget::changeBgColor, this, nullptr);
        disconnect(m_bgWidget, &CbackgroundWidget::stopDraw, this, nullptr);
        CCallController *call = m_pCall;
        // The overlay can be closed by its own signal while sending still runs; only then is there
        // something to stop and a status to reset.
        if (call->getContentStreamStatus() == models::enums::SendingContent) {
            qInfo() << "stopContent for SendingContentStarted, call status:" << call->getCallStatus();
            if (call->getCallStatus() == models::enums::Connected) {
                m_pMeeting->stopContent();
                m_pMeeting->setLocalContentWindow(nullptr, 0);
            }
            reset = true;
        }
        m_bgWidget->hide();
        // This may run inside a signal of the overlay itself, so deletion waits for the event
        // loop. The pointer is cleared at once, so the next layOver builds a new overlay instead
        // of reusing the dying one.
        m_bgWidget->deleteLater();
        m_bgWidget = nullptr;
    }
    if (m_wbWidget) {
        m_wbWidget->hide();
        m_wbWidget->deleteLater();
        m_wbWidget = nullptr;
    }
    // Reset last, with both pointers already null: if the new status leads back here, that pass
    // finds no window and does not stop the content again.
    if (reset)
        m_pCall->setContentStreamStatus(0, std::string(), 0);
    qInfo() << "done";
}

} // namespace kx_app::views
