/*
 * Draws the name bar, status icon and highlight border over a video cell, and decides when the bar
 * shows. Setters store their state and then run the sizing or bar-visibility steps it affects.
 * Changes that can alter the outline end in updateShape(), which masks the widget and emits the
 * visible region so that the cell can cut the same region out of its video window. Pointer events
 * pass through showTitlebar() and are then re-emitted as signals. Set the cell type before the
 * site name, because the name is worded by the type in force at that moment.
 */
#include "views/incall/nativecell/layoutcellcoverdlg.h"

#include <QDebug>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include "helpers/generalutils.h"
#include "helpers/userconfigutils.h"

namespace kx_app::views {

using helpers::CGeneralUtils;
using helpers::CUserConfigUtils;

namespace {
const char *const kMuteIconStyle =
    "image: url(:/resources/images/conf-control/icon_mute.svg); background: transparent;";
const char *const kContentIconStyle =
    "image: url(:/resources/images/conf-control/icon_content_sender.svg); background: transparent;";

// Read afresh at each call, so a changed setting takes effect at the next label or icon update.
// Without a configuration object the level is 0, which gives the smallest sizes.
int fontLevel()
{
    CUserConfigUtils *cfg = CUserConfigUtils::getInstance();
    return cfg ? cfg->getSitenameFontSizeLevel() : 0;
}
} // namespace

CLayoutCellCoverDlg::CLayoutCellCoverDlg(QWidget *parent) : CBaseScaleDlg(parent)
{
    setObjectName(QStringLiteral("CLayoutCellCoverDlg"));
    resize(400, 300);
    setMaximumSize(4096, 3112);
    setWindowTitle(tr("Dialog"));

    m_pLayoutDlg = new QVBoxLayout(this);
    m_pLayoutDlg->setSpacing(0);
    m_pLayoutDlg->setContentsMargins(0, 0, 0, 0);
    m_pWgtContent = new QWidget(this);
    m_pWgtContent->setObjectName(QStringLiteral("m_pWgtContent"));
    // Without tracking, moves arrive only while a button is held, and the bar would not appear on
    // a plain hover.
    m_pWgtContent->setMouseTracking(true);
    m_pWgtContent->installEventFilter(this);
    m_pLayoutDlg->addWidget(m_pWgtContent);

    auto *contentLayout = new QVBoxLayout(m_pWgtContent);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(4, 4, 4, 4);
    // The stretch takes the spare height and so pushes the name bar to the bottom edge.
    contentLayout->addStretch(1);
    auto *panel = new QWidget(m_pWgtContent);
    panel->setObjectName(QStringLiteral("m_pWgtTitlebarPanel"));
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->setSpacing(0);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_pWgtTitlebar = new QWidget(panel);
    m_pWgtTitlebar->setObjectName(QStringLiteral("m_pWgtTitlebar"));
    m_pWgtTitlebar->setAttribute(Qt::WA_StyledBackground);
    m_pWgtTitlebar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pWgtTitlebar->setFixedHeight(24);
    m_pLayoutTitlebar = new QHBoxLayout(m_pWgtTitlebar);
    m_pLayoutTitlebar->setSpacing(6);
    m_pLayoutTitlebar->setContentsMargins(4, 4, 4, 4);
    m_pBtnStatusImage = new QPushButton(m_pWgtTitlebar);
    m_pBtnStatusImage->setObjectName(QStringLiteral("m_pBtnStatusImage"));
    m_pBtnStatusImage->setFixedSize(16, 16);
    m_pBtnStatusImage->setStyleSheet(QString::fromLatin1(kMuteIconStyle));
    m_pBtnStatusImage->setFocusPolicy(Qt::NoFocus);
    m_pLblSiteName = new QLabel(m_pWgtTitlebar);
    m_pLblSiteName->setObjectName(QStringLiteral("m_pLblSiteName"));
    // Names are shown literally: with the default automatic format, a name that looks like markup
    // would be rendered as rich text.
    m_pLblSiteName->setTextFormat(Qt::PlainText);
    m_pLayoutTitlebar->addWidget(m_pBtnStatusImage);
    m_pLayoutTitlebar->addWidget(m_pLblSiteName);
    panelLayout->addWidget(m_pWgtTitlebar);
    panelLayout->addStretch(1);
    contentLayout->addWidget(panel);

    CGeneralUtils::setStyle(this, QStringLiteral(":/resources/qss/layout/layout-cell-cover-dlg.qss"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    m_bCenterOnFirstShow = false;
    setWindowFlags(Qt::FramelessWindowHint);
    // Both start explicitly hidden, so the first updateShape() below finds no bar, and
    // applyTitlebarRule() can later tell from isHidden() that it has to show one.
    m_pBtnStatusImage->hide();
    m_pWgtTitlebar->hide();
    m_pWgtTitlebar->installEventFilter(this);
    updateStatusIconSize();
    updateShape();
}

// Only the border and the name bar show: the cover is clipped to them, and its
// cell keeps the engine's picture out of them; the cell takes the mouse elsewhere.
void CLayoutCellCoverDlg::updateShape()
{
    QRegion shape;
    if (!m_borderColor.isEmpty()) {
        // A ring two pixels wide: 400x300 minus the inner 396x296. The width must match the border
        // in the style sheet set by setBorderColor().
        const QRect r = rect();
        shape = QRegion(r).subtracted(QRegion(r.adjusted(2, 2, -2, -2)));
    }
    // isVisibleTo() ignores whether the cover itself is on screen, so the shape is already right
    // while the cell is still hidden.
    if (m_pWgtTitlebar->isVisibleTo(this))
        shape += QRect(m_pWgtTitlebar->mapTo(this, QPoint(0, 0)), m_pWgtTitlebar->size());
    shape += m_overlayArea & rect();
    // An empty mask would mean no clipping at all: one pixel stands for none.
    const QRegion clip = m_bAllInput ? QRegion(rect()) : shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape;
    if (clip != mask())
        setMask(clip);
    // Compared apart from the mask: catching all input widens the mask to the whole cover but adds
    // nothing visible, so the cell is not told.
    if (shape == m_shape)
        return;
    // Stored before the signal, so a slot that asks visibleShape() gets the new region.
    m_shape = shape;
    emit sigShapeChanged(shape);
}

void CLayoutCellCoverDlg::setOverlayArea(const QRegion &area)
{
    if (area == m_overlayArea)
        return;
    // Kept unclipped; updateShape() cuts it to the current size each time, so a cover that grows
    // shows more of the same area.
    m_overlayArea = area;
    updateShape();
}

void CLayoutCellCoverDlg::setCatchesAllInput(bool all)
{
    if (all == m_bAllInput)
        return;
    m_bAllInput = all;
    updateShape();
}

void CLayoutCellCoverDlg::setCoverScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    // Fractions are cut off: a scale of 1.25 gives margins of 5 and a spacing of 7. These must be
    // set before updateSiteNameLabel(), which reads them back to work out the room for the name.
    const int m = int(4 * m_scale);
    if (auto *l = m_pWgtContent->layout())
        l->setContentsMargins(m, m, m, m);
    m_pLayoutTitlebar->setContentsMargins(m, m, m, m);
    m_pLayoutTitlebar->setSpacing(int(6 * m_scale));
    updateSiteNameLabel();
}

void CLayoutCellCoverDlg::setSiteName(const QString &name)
{
    qInfo() << "name:" << name;
    // For content the stored text is the whole sentence, so siteName() returns that and not the
    // bare name. A later setCellType() does not reword it.
    m_qstrSiteName = m_cellType == ContentCell ? tr("%1's Screen Sharing").arg(name) : name;
    updateSiteNameLabel();
    applyTitlebarRule();
}

void CLayoutCellCoverDlg::setIsMuted(bool muted)
{
    // The flag and the icon's visibility change together, because updateSiteNameLabel() reserves
    // the icon's width by the flag.
    m_bIsMuted = muted;
    m_pBtnStatusImage->setVisible(muted);
    updateSiteNameLabel();
    applyTitlebarRule();
}

void CLayoutCellCoverDlg::applyTitlebarRule()
{
    // With auto-hide on, only the local cell's bar follows the mute state; for other types the
    // pointer decides, so the bar is left as it is.
    if (m_bAutoHide) {
        if (m_cellType == LocalCell) {
            if (m_bIsMuted)
                showTitlebar();
            else
                m_pWgtTitlebar->hide();
        }
        return;
    }
    if (m_pWgtTitlebar->isHidden())
        showTitlebar();
}

void CLayoutCellCoverDlg::setCellType(int type)
{
    m_cellType = type;
    if (type == ContentCell) {
        m_pBtnStatusImage->setStyleSheet(QString::fromLatin1(kContentIconStyle));
        m_pBtnStatusImage->show();
        // For content the flag means "the icon shows": it reserves the icon's width and lets
        // showTitlebar() show the bar even without a name.
        m_bIsMuted = true;
    } else {
        m_pBtnStatusImage->setStyleSheet(QString::fromLatin1(kMuteIconStyle));
    }
    updateStatusIconSize();
}

void CLayoutCellCoverDlg::setBorderColor(const QString &colour)
{
    if (colour == m_borderColor)
        return;
    m_borderColor = colour;
    // The selector names the one widget, so the border is not inherited by the bar, icon or label
    // inside it.
    m_pWgtContent->setStyleSheet(colour.isEmpty() ? QString()
                                                  : QStringLiteral("#m_pWgtContent{border: 2px solid %1;}").arg(colour));
    updateShape();
}

void CLayoutCellCoverDlg::setAutoHideTitlebar(bool autoHide)
{
    m_bAutoHide = autoHide;
    if (autoHide)
        m_pWgtTitlebar->hide();
    else
        showTitlebar();
}

void CLayoutCellCoverDlg::showTitlebar()
{
    // A bar with neither icon nor name would be an empty strip, so it is hidden instead. A call
    // made before the cover is visible also ends in hiding; showEvent() decides again.
    if ((m_bIsMuted || !m_qstrSiteName.isEmpty()) && isVisible()) {
        m_pWgtTitlebar->show();
        return;
    }
    qDebug() << "Can not show titlebar, m_bIsMuted:" << m_bIsMuted << ", m_qstrSiteName:" << m_qstrSiteName
             << ", isVisible:" << isVisible();
    m_pWgtTitlebar->hide();
}

void CLayoutCellCoverDlg::updateStatusIconSize()
{
    const double s = m_scale > 0 ? m_scale : 1.0;
    const int level = fontLevel();
    const int base = m_cellType == ContentCell ? 28 : 24;
    // At scale 1.5 and level 1 a remote cell gets 1.5 * 20 = 30 pixels, and its bar 30 + 12 = 42,
    // the extra being the scaled top and bottom margins.
    const int side = int(s * (level >= 2 ? base : level == 1 ? base - 4 : base - 8));
    m_pBtnStatusImage->setFixedSize(side, side);
    m_pWgtTitlebar->setFixedHeight(int(side + 8 * s));
}

void CLayoutCellCoverDlg::updateSiteNameLabel()
{
    const double s = m_scale > 0 ? m_scale : 1.0;
    const int level = fontLevel();
    const int pixel = int((level >= 2 ? 20 : level == 1 ? 16 : 12) * s);
    QFont f = m_pLblSiteName->font();
    if (f.pixelSize() != pixel) {
        f.setPixelSize(pixel);
        m_pLblSiteName->setFont(f);
    }
    // Must come before the width sum below, which reads the icon's new width.
    updateStatusIconSize();
    const QMargins dm = m_pWgtContent->layout()->contentsMargins();
    // Example at scale 1, level 0, muted, cover 200 wide: available is 192 and used is 4 + 4 + 6 +
    // 16 = 30. A name of 100 pixels gives a bar of 130; one of 300 is elided to 162 and the bar
    // takes all 192.
    const int available = width() - dm.left() - dm.right();
    const QMargins tm = m_pLayoutTitlebar->contentsMargins();
    int used = tm.left() + tm.right();
    if (m_bIsMuted)
        used += m_pLayoutTitlebar->spacing() + m_pBtnStatusImage->width();
    const QFontMetrics fm(f);
    const int textWidth = fm.horizontalAdvance(m_qstrSiteName);
    // Only the label gets the shortened text; the full name stays stored, so a wider cover can
    // show it again.
    QString text = m_qstrSiteName;
    int barWidth = used + textWidth;
    if (textWidth > available - used) {
        text = fm.elidedText(m_qstrSiteName, Qt::ElideRight, qMax(0, available - used));
        barWidth = available;
    }
    m_pWgtTitlebar->setFixedWidth(qMax(0, barWidth));
    m_pLblSiteName->setText(text);
    // Places the bar now, since updateShape() reads its position and would otherwise use the one
    // from before the change.
    if (auto *l = m_pWgtContent->layout())
        l->activate();
    updateShape();
}

void CLayoutCellCoverDlg::setTopWindow()
{
    // Does nothing while the cover is a child of its cell, where stacking belongs to the cell's
    // own window.
    if (!isWindow() || (windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    // Read first, because setWindowFlags() hides the widget and it has to be shown again
    // afterwards.
    const bool wasVisible = isVisible();
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    if (wasVisible)
        show();
}

void CLayoutCellCoverDlg::setNonTopWindow()
{
    if (!isWindow() || !(windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    const bool wasVisible = isVisible();
    setWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
    if (wasVisible)
        show();
}

void CLayoutCellCoverDlg::onScreenChanged()
{
    qDebug() << "CLayoutCellCoverDlg onScreenChanged";
    // The manager hands its scale down; the cover keeps it instead of its screen's.
    updateSiteNameLabel();
}

bool CLayoutCellCoverDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the bar has handled the event, so the shape is worked out later from
    // the event loop. Several queued calls cost little, as updateShape() stops when nothing
    // changed.
    if (watched == m_pWgtTitlebar && (event->type() == QEvent::Show || event->type() == QEvent::Hide
                                      || event->type() == QEvent::Move || event->type() == QEvent::Resize))
        QMetaObject::invokeMethod(this, [this] { updateShape(); }, Qt::QueuedConnection);
    if (watched == m_pWgtContent && event->type() == QEvent::MouseMove)
        showTitlebar();
    return CBaseScaleDlg::eventFilter(watched, event);
}

void CLayoutCellCoverDlg::enterEvent(QEvent *event)
{
    CBaseScaleDlg::enterEvent(event);
    showTitlebar();
}

void CLayoutCellCoverDlg::leaveEvent(QEvent *event)
{
    CBaseScaleDlg::leaveEvent(event);
    // Inside a cell the cover is clipped to its parts: leaving them for the
    // rest of the cell is not leaving the cell, which says when that happens.
    if (!isWindow() && parentWidget() && parentWidget()->underMouse())
        return;
    hideAutoHiddenTitlebar();
}

void CLayoutCellCoverDlg::hideAutoHiddenTitlebar()
{
    if (m_bAutoHide && !keepsLocalMutedBar())
        m_pWgtTitlebar->hide();
}

void CLayoutCellCoverDlg::mouseMoveEvent(QMouseEvent *event)
{
    showTitlebar();
    emit sigMouseMove(event);
    CBaseScaleDlg::mouseMoveEvent(event);
    // Reported once: the cell below must not report it again.
    event->accept();
}

void CLayoutCellCoverDlg::mousePressEvent(QMouseEvent *event)
{
    // Covers are not dragged: a press only reaches the layout manager.
    emit sigMousePress(event);
}

void CLayoutCellCoverDlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    qInfo() << "double click on" << m_qstrSiteName;
    // QWidget's handler calls mousePressEvent(), so listeners get sigMousePress for the second
    // click before sigMouseDoubleClick.
    QWidget::mouseDoubleClickEvent(event);
    emit sigMouseDoubleClick(this, event);
}

void CLayoutCellCoverDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // isVisible() is already true here, so showTitlebar() can succeed where calls made before the
    // show could not.
    if (!m_bAutoHide || keepsLocalMutedBar())
        showTitlebar();
}

void CLayoutCellCoverDlg::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Hidden explicitly, so an auto-hidden bar does not come back by itself with the next show.
    m_pWgtTitlebar->hide();
}

void CLayoutCellCoverDlg::paintEvent(QPaintEvent *)
{
    // The cell does not paint its own background under the engine's picture;
    // the cover lays the cell's styled background under its name bar and
    // border (it is clipped to them).
    QWidget *cell = parentWidget();
    if (isWindow() || !cell)
        return;
    QPainter p(this);
    QStyleOption option;
    // The option and the widget argument both name the cell, so its style sheet rule supplies the
    // background; only the rectangle is the cover's.
    option.initFrom(cell);
    option.rect = rect();
    cell->style()->drawPrimitive(QStyle::PE_Widget, &option, &p, cell);
}

void CLayoutCellCoverDlg::resizeEvent(QResizeEvent *event)
{
    CBaseScaleDlg::resizeEvent(event);
    // The room for the name depends on the width, and the border ring on the whole size; this call
    // renews both.
    updateSiteNameLabel();
}

} // namespace kx_app::views
