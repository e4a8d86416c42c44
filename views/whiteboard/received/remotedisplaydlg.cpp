/*
 * Shows received content in a frameless window whose body is a single render widget, chosen once
 * in the constructor. updateRenderLayout gives that widget its size and its one cell, and runs
 * again after each resize and screen change. Watermark, site name and clearing calls are passed
 * straight to it, each skipped when there is no renderer. The button slots change the window state
 * and swap button pairs, and changeEvent refreshes the buttons for state changes from elsewhere.
 */
#include "views/whiteboard/received/remotedisplaydlg.h"

#include <QDebug>
#include <QEvent>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>

#include "helpers/appconfigutils.h"
#include "views/video/layoutopenglrenderdlg.h"
#include "views/video/layoutqimagerenderdlg.h"
#include "views/video/layoutselfrenderdlg.h"
#include "views/video/videoinfo.h"

namespace kx_app::views {

namespace {
const char kQss[] = ":/resources/qss/whiteboard/remote-display-dlg.qss";
// Serves as both the map key and the index inside the cell's record, which have to agree.
constexpr int kContentCell = 601;
} // namespace

CRemoteDisplayDlg::CRemoteDisplayDlg(QWidget *parent) : CBaseScaleDlg(parent)
{
    setObjectName(QStringLiteral("CRemoteDisplayDlg"));
    resize(1280, 760);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    // The order of the names fixes the button indices 0 to 4 used by the connections, the slots
    // and button().
    m_pTitleBar = makeRemoteTitleBar(this, QStringLiteral("TitileBarWdt"),
                                     {QStringLiteral("btnMin"), QStringLiteral("btnMax"),
                                      QStringLiteral("btnRestore"), QStringLiteral("btnFullScreen"),
                                      QStringLiteral("btnExitFullScreen")},
                                     m_pBtns);
    v->addWidget(m_pTitleBar);
    m_pWidget2 = new QWidget(this);
    m_pWidget2->setObjectName(QStringLiteral("widget_2"));
    m_pVideoLayout = new QVBoxLayout(m_pWidget2);
    m_pVideoLayout->setObjectName(QStringLiteral("vlyVideoDisplay"));
    m_pVideoLayout->setSpacing(0);
    m_pVideoLayout->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_pWidget2, 1);
    // Button 0 is left out, since minimising has no opposite button to swap with.
    m_buttons = {m_pBtns[1], m_pBtns[2], m_pBtns[3], m_pBtns[4]};

    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    m_dragAreaHeight = m_pTitleBar->height();
    setWindowTitle(tr("PROD_NAME"));
    setScaledStyle(QString::fromLatin1(kQss));

    // The mode is read only here, so a later change of the setting affects dialogs built
    // afterwards, not this one.
    if (helpers::CAppConfigUtils::getInstance()->getRenderMode() == helpers::CAppConfigUtils::RenderByOpenGL)
        m_pRender = new CLayoutOpenGLRenderDlg(m_pWidget2);
    else
        m_pRender = new CLayoutQImageRenderDlg(nullptr);
    // Adding the widget to the layout makes m_pWidget2 its parent, so the one created with a null
    // parent is also deleted with the dialog.
    m_pVideoLayout->addWidget(m_pRender);

    // Hidden but still connected below, so showing it is enough to offer minimising.
    m_pBtns[0]->hide();
    connect(m_pBtns[0], &QPushButton::clicked, this, &CRemoteDisplayDlg::slotOnWinMin);
    connect(m_pBtns[1], &QPushButton::clicked, this, &CRemoteDisplayDlg::slotOnWinMax);
    connect(m_pBtns[2], &QPushButton::clicked, this, &CRemoteDisplayDlg::slotOnWinRestore);
    connect(m_pBtns[3], &QPushButton::clicked, this, &CRemoteDisplayDlg::slotOnFullScreen);
    connect(m_pBtns[4], &QPushButton::clicked, this, &CRemoteDisplayDlg::slotOnExitFullScreen);
}

CRemoteDisplayDlg::~CRemoteDisplayDlg()
{
    qInfo() << "kx_app::views::CRemoteDisplayDlg::~CRemoteDisplayDlg";
}

QPushButton *CRemoteDisplayDlg::button(int i) const
{
    return i >= 0 && i < 5 ? m_pBtns[i] : nullptr;
}

void CRemoteDisplayDlg::updateRenderLayout()
{
    if (!m_pRender)
        return;
    // The renderer gets what the title bar leaves: with a bar 40 px high, a window of 1280 by 760
    // gives 1280 by 720.
    const int h = height() - m_pTitleBar->height();
    const int w = width();
    m_pRender->setLayoutSize(w, h);
    CVideoInfo info;
    info.index = kContentCell;
    // The cell starts at (0,0) because it is measured inside the renderer, not in the dialog.
    info.rect = QRectF(0, 0, w, h);
    QMap<int, CVideoInfo> map;
    map.insert(kContentCell, info);
    // A fresh map with this single entry is built each time, so no cell from an earlier size is
    // carried along.
    m_pRender->setIndexToVideoInfoMap(map);
}

void CRemoteDisplayDlg::updateSiteNameSettings()
{
    if (m_pRender)
        m_pRender->initSiteNameStyle();
}

void CRemoteDisplayDlg::clearAllData()
{
    if (m_pRender)
        m_pRender->clearAllData();
}

void CRemoteDisplayDlg::setWaterMarkerEnabled(bool enabled)
{
    if (m_pRender)
        m_pRender->setWaterMarkEnabled(enabled);
}

void CRemoteDisplayDlg::setWaterMarkerText(QString text)
{
    if (m_pRender)
        m_pRender->setWaterMarkText(text);
}

void CRemoteDisplayDlg::restoreWin()
{
    qInfo() << "kx_app::views::CRemoteDisplayDlg::restoreWin";
    // A window of normal size is left alone. From full screen the slot swaps only the max and
    // restore buttons; the full-screen pair depends on the refresh in changeEvent.
    if (isMaximized() || isFullScreen())
        slotOnWinRestore();
}

void CRemoteDisplayDlg::slotOnWinMin()
{
    qInfo() << "CRemoteDisplayDlg::slotOnWinMin";
    showMinimized();
}

void CRemoteDisplayDlg::slotOnWinMax()
{
    qInfo() << "CRemoteDisplayDlg::slotOnWinMax";
    // Cleared while the button is still visible, as it is about to be hidden under the pointer and
    // could otherwise return highlighted.
    clearHoverState(m_pBtns[1]);
    showMaximized();
    m_pBtns[1]->hide();
    m_pBtns[2]->show();
}

void CRemoteDisplayDlg::slotOnWinRestore()
{
    qInfo() << "CRemoteDisplayDlg::slotOnWinRestore";
    clearHoverState(m_pBtns[2]);
    showNormal();
    m_pBtns[1]->show();
    m_pBtns[2]->hide();
}

void CRemoteDisplayDlg::slotOnFullScreen()
{
    qInfo() << "CRemoteDisplayDlg::slotOnFullScreen";
    clearHoverState(m_pBtns[3]);
    showFullScreen();
    m_pBtns[3]->hide();
    m_pBtns[4]->show();
}

void CRemoteDisplayDlg::slotOnExitFullScreen()
{
    clearHoverState(m_pBtns[4]);
    // This leads to the normal size even if the window was maximised before full screen, because
    // showNormal drops both states.
    showNormal();
    m_pBtns[3]->show();
    m_pBtns[4]->hide();
}

void CRemoteDisplayDlg::onScreenChanged()
{
    setScaledStyle(QString::fromLatin1(kQss));
    m_scaleHelper.rescaleChildren(scale(), this, false);
    // The title bar has its new height only after the style sheet and the rescale. The drag area
    // and the render size both depend on it, so they come last.
    m_dragAreaHeight = m_pTitleBar->height();
    updateRenderLayout();
}

void CRemoteDisplayDlg::resizeEvent(QResizeEvent *event)
{
    qInfo() << "kx_app::views::CRemoteDisplayDlg::resizeEvent";
    CBaseScaleDlg::resizeEvent(event);
    updateRenderLayout();
}

void CRemoteDisplayDlg::showEvent(QShowEvent *event)
{
    m_buttons.refresh(windowState());
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleDlg::showEvent(event);
    // Runs on each show, not only the first, so the dialog is placed anew whenever it reappears.
    centerWindowOnScreen();
}

void CRemoteDisplayDlg::changeEvent(QEvent *event)
{
    // The window manager can change the state without any of the slots, and the buttons have to
    // follow then too.
    if (event->type() == QEvent::WindowStateChange)
        m_buttons.refresh(windowState());
    CBaseScaleDlg::changeEvent(event);
}

} // namespace kx_app::views
