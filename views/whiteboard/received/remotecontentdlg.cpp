/*
 * Builds a frameless window from a title bar and a content widget whose native handle is given out
 * for drawing, and keeps a separate watermark window aligned with it. Move, resize, show and hide
 * events are repeated on the watermark, because Qt does not do that for a window that merely has a
 * parent. The button slots change the window state and then swap the matching pair of buttons,
 * while changeEvent refreshes them for state changes that come from elsewhere.
 */
#include "views/whiteboard/received/remotecontentdlg.h"

#include <QDebug>
#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/linguist.h"
#include "views/common/watermarkdlg.h"

namespace kx_app::views {

namespace {
const char kQss[] = ":/resources/qss/whiteboard/remote-content-dlg.qss";
} // namespace

CRemoteContentDlg::CRemoteContentDlg(QWidget *parent) : CBaseScaleDlg(parent)
{
    setObjectName(QStringLiteral("CRemoteContentDlg"));
    resize(1280, 760);
    setMaximumSize(4096, 3112);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    // The names are listed in index order 0 to 4. The connections below, the slots and button()
    // all address the buttons by that index, so the order must not change.
    m_pWgtTitleBar = makeRemoteTitleBar(this, QStringLiteral("m_pWgtTitleBar"),
                                        {QStringLiteral("m_pBtnMin"), QStringLiteral("m_pBtnMax"),
                                         QStringLiteral("m_pBtnRestore"), QStringLiteral("m_pBtnFullScreen"),
                                         QStringLiteral("m_pBtnExitFullScreen")},
                                        m_pBtns);
    v->addWidget(m_pWgtTitleBar);
    m_pWgtContent = new QWidget(this);
    m_pWgtContent->setObjectName(QStringLiteral("m_pWgtContent"));
    m_pWgtContent->setAttribute(Qt::WA_StyledBackground);
    // The stretch of 1 gives the content the height that the title bar leaves over.
    v->addWidget(m_pWgtContent, 1);
    m_buttons = {m_pBtns[1], m_pBtns[2], m_pBtns[3], m_pBtns[4]};

    // The watermark is a window of its own owned by this one, so it can lie over
    // the engine's native drawing.
    m_pWatermark = new CWatermarkDlg(nullptr);
    // The plain setParent would reset the window flags and turn the watermark into a child widget
    // inside the dialog. Parenting also has it deleted with the dialog, and leaves it hidden until
    // showEvent shows it.
    m_pWatermark->setParent(this, m_pWatermark->windowFlags() | Qt::SplashScreen);

    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(tr("PROD_NAME"));
    m_dragAreaHeight = m_pWgtTitleBar->height();
    setScaledStyle(QString::fromLatin1(kQss));

    // The button is hidden but still connected, so showing it is enough to offer minimising.
    m_pBtns[0]->hide();
    connect(m_pBtns[0], &QPushButton::clicked, this, &CRemoteContentDlg::slotOnWinMin);
    connect(m_pBtns[1], &QPushButton::clicked, this, &CRemoteContentDlg::slotOnWinMax);
    connect(m_pBtns[2], &QPushButton::clicked, this, &CRemoteContentDlg::slotOnWinRestore);
    connect(m_pBtns[3], &QPushButton::clicked, this, &CRemoteContentDlg::slotOnFullScreen);
    connect(m_pBtns[4], &QPushButton::clicked, this, &CRemoteContentDlg::slotOnExitFullScreen);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CRemoteContentDlg::slotOnLanguageChanged);
}

CRemoteContentDlg::~CRemoteContentDlg()
{
    qInfo() << "kx_app::views::CRemoteContentDlg::~CRemoteContentDlg";
    qInfo() << "kx_app::views::CRemoteContentDlg::~CRemoteContentDlg done";
}

QPushButton *CRemoteContentDlg::button(int i) const
{
    return i >= 0 && i < 5 ? m_pBtns[i] : nullptr;
}

WId CRemoteContentDlg::getContentWindowId()
{
    // Asking for the id makes Qt create a native window for the widget if it has none yet. The id
    // can change when Qt recreates that window, so it should be asked for again rather than stored
    // for long.
    return m_pWgtContent->winId();
}

void CRemoteContentDlg::setWatermark(bool show, const QString &text)
{
    if (m_pWatermark)
        m_pWatermark->setWaterMark(show, text);
}

bool CRemoteContentDlg::isWatermarkShown() const
{
    return m_pWatermark && m_pWatermark->isWaterMarkEnabled();
}

void CRemoteContentDlg::slotOnWinMin()
{
    qInfo() << "CRemoteContentDlg::slotOnWinMin";
    showMinimized();
}

void CRemoteContentDlg::slotOnWinMax()
{
    qInfo() << "CRemoteContentDlg::slotOnWinMax";
    // The button is about to vanish under the pointer, so its hover look is cleared first;
    // otherwise it could come back highlighted.
    clearHoverState(m_pBtns[1]);
    showMaximized();
    m_pBtns[1]->hide();
    m_pBtns[2]->show();
}

void CRemoteContentDlg::slotOnWinRestore()
{
    qInfo() << "CRemoteContentDlg::slotOnWinRestore";
    clearHoverState(m_pBtns[2]);
    showNormal();
    m_pBtns[1]->show();
    m_pBtns[2]->hide();
}

void CRemoteContentDlg::slotOnFullScreen()
{
    clearHoverState(m_pBtns[3]);
    showFullScreen();
    m_pBtns[3]->hide();
    m_pBtns[4]->show();
}

void CRemoteContentDlg::slotOnExitFullScreen()
{
    clearHoverState(m_pBtns[4]);
    // showNormal also drops the maximised state, so leaving full screen leads to the normal size
    // even if the window was maximised before.
    showNormal();
    m_pBtns[3]->show();
    m_pBtns[4]->hide();
}

void CRemoteContentDlg::slotOnLanguageChanged()
{
    setWindowTitle(tr("PROD_NAME"));
}

void CRemoteContentDlg::onScreenChanged()
{
    setScaledStyle(QString::fromLatin1(kQss));
    m_scaleHelper.rescaleChildren(scale(), this, false);
    // Read after the rescale, so that the area for dragging matches the new title bar height.
    m_dragAreaHeight = m_pWgtTitleBar->height();
    if (m_pWatermark)
        m_pWatermark->updateScale(scale());
}

void CRemoteContentDlg::moveEvent(QMoveEvent *event)
{
    CBaseScaleDlg::moveEvent(event);
    // The window has no frame, so pos() is the top-left corner of what is seen, and the watermark
    // can use it unchanged.
    if (m_pWatermark)
        m_pWatermark->move(pos());
}

void CRemoteContentDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_pWatermark)
        m_pWatermark->setFixedSize(size());
}

void CRemoteContentDlg::showEvent(QShowEvent *event)
{
    m_buttons.refresh(windowState());
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleDlg::showEvent(event);
    if (m_pWatermark) {
        m_pWatermark->move(pos());
        m_pWatermark->show();
        m_pWatermark->setFixedSize(size());
        // Both are top-level windows, so the watermark is raised after the dialog appears to lie
        // above it.
        m_pWatermark->raise();
    }
}

void CRemoteContentDlg::hideEvent(QHideEvent *event)
{
    CBaseScaleDlg::hideEvent(event);
    // Qt hides child widgets with their parent but not child windows; without this the watermark
    // would stay on the screen alone.
    if (m_pWatermark)
        m_pWatermark->hide();
}

void CRemoteContentDlg::changeEvent(QEvent *event)
{
    // This also catches state changes that no slot started, such as those made by the window
    // manager.
    if (event->type() == QEvent::WindowStateChange)
        m_buttons.refresh(windowState());
    CBaseScaleDlg::changeEvent(event);
}

} // namespace kx_app::views
