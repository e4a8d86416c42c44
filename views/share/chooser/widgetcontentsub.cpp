/*
 * Draws one share source as a card with a preview, a name and, for windows, an icon, and has a
 * live thumbnail placed over the preview area. Showing or rescaling the tile queues setUpdateFlag,
 * which asks for a repaint, and paintEvent then registers the thumbnail. Hiding the tile withdraws
 * it. Mouse presses mark the tile and signal the grid, which clears the mark on the others. Name
 * and preview are sized from fixed base values times m_scale.
 */
#include "views/share/chooser/widgetcontentsub.h"

#include "helpers/generalutils.h"
#include "models/meetingmodel.h"
#include "views/share/chooser/preview.h"
#include "views/share/sharepalette.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSpacerItem>
#include <QToolTip>
#include <QVBoxLayout>

CWidgetContentSub::CWidgetContentSub(kx_app::models::CMeetingModel *meeting, QWidget *parent, bool whiteboard,
                                     QWidget *thumbnailContainer)
    : QFrame(parent), m_pMeeting(meeting), m_whiteboard(whiteboard), m_container(thumbnailContainer)
{
    // Without tracking, moves would arrive only with a button held and no tooltip would show on
    // hover.
    setAttribute(Qt::WA_MouseTracking);
    m_topSpacer = new QSpacerItem(20, 8, QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_bottomSpacer = new QSpacerItem(20, 8, QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_previewLeft = new QSpacerItem(20, 20, QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_previewRight = new QSpacerItem(20, 20, QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_preview = new CPreview(this);
    setObjectName(QStringLiteral("contentTile"));
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setFixedSize(112, 72);
    m_preview->setAttribute(Qt::WA_MouseTracking);
    m_previewRow = new QHBoxLayout;
    m_previewRow->setContentsMargins(0, 0, 0, 0);
    m_previewRow->setSpacing(0);
    m_previewRow->addItem(m_previewLeft);
    m_previewRow->addWidget(m_preview);
    m_previewRow->addItem(m_previewRight);
    m_nameLeft = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_nameRight = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_name = new QLabel(QStringLiteral("nametext"), this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_name->setFixedHeight(20);
    // fitName cuts the title to this same width.
    m_name->setMaximumWidth(142);
    QFont f = m_name->font();
    f.setPixelSize(14);
    m_name->setFont(f);
    m_nameRow = new QHBoxLayout;
    m_nameRow->setContentsMargins(0, 0, 0, 0);
    m_nameRow->setSpacing(0);
    m_nameRow->addItem(m_nameLeft);
    m_nameRow->addWidget(m_name);
    m_nameRow->addItem(m_nameRight);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addItem(m_topSpacer);
    m_layout->addLayout(m_previewRow);
    m_layout->addLayout(m_nameRow);
    m_layout->addItem(m_bottomSpacer);
    // The preview is a child widget and gets the mouse moves over its own area, so they are caught
    // here.
    m_preview->installEventFilter(this);
}

CWidgetContentSub::~CWidgetContentSub()
{
    m_container = nullptr;
    m_icon = QImage();
    qInfo() << "CWidgetContentSub::~CWidgetContentSub" << "done";
}

void CWidgetContentSub::setName(const QString &name)
{
    // Long window titles are cut with an ellipsis; the tooltip carries the whole title.
    m_fullName = name;
    m_name->setToolTip(name);
    fitName();
}

QString CWidgetContentSub::name() const
{
    return m_fullName;
}

void CWidgetContentSub::fitName()
{
    m_name->setText(m_name->fontMetrics().elidedText(m_fullName, Qt::ElideRight, m_name->maximumWidth()));
}

void CWidgetContentSub::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

// Whiteboard and screen tiles only set a look state on the preview for the style sheet. Only other
// sources ask the model for a bitmap, and if that fails an icon already held stays.
void CWidgetContentSub::loadSourceIcon()
{
    if (m_whiteboard) {
        kx_app::helpers::CGeneralUtils::setLookState(m_preview, "icon", QStringLiteral("whiteboard"));
        return;
    }
    if (m_source.type == 0) {
        kx_app::helpers::CGeneralUtils::setLookState(m_preview, "icon", QStringLiteral("app"));
        return;
    }
    kx::engine::KXBitmap bitmap;
    if (!m_pMeeting->contentSourceIcon(m_source, 1, 24, 24, bitmap))
        return;
    // Only a bitmap with data and sides of 1 to 24 pixels is taken; anything else leaves the icon
    // unchanged.
    if (bitmap.data && bitmap.width > 0 && bitmap.height > 0 && bitmap.width <= 24 && bitmap.height <= 24) {
        const QImage view(static_cast<const uchar *>(bitmap.data), bitmap.width, bitmap.height,
                          QImage::Format_ARGB32);
        // The QImage above only wraps the bitmap's memory. The deep copy lets the buffer be
        // released below while the icon lives on.
        m_icon = view.copy();
        m_hasIcon = true;
    }
    // Runs for bitmaps refused by the size check too, so their buffer is given back as well.
    if (bitmap.data)
        m_pMeeting->releaseContentSourceIcon(bitmap);
}

void CWidgetContentSub::setScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    // All sizes start from the base values, so rounding does not add up over several changes. At
    // 1.5 the preview is 168 by 108, the font 21 pixels and the name at most 213 wide.
    m_preview->setFixedSize(int(112 * scale), int(72 * scale));
    QFont f = m_name->font();
    f.setPixelSize(int(14 * scale));
    m_name->setFont(f);
    m_name->setFixedHeight(int(20 * scale));
    m_name->setMaximumWidth(int(142 * scale));
    // The title is cut again from m_fullName, since both font and width have changed.
    fitName();
    // A shown thumbnail still has the old place and size. The queued call lets the current layout
    // pass finish before a repaint registers it again.
    if (!m_updatePending)
        QMetaObject::invokeMethod(this, [this] { setUpdateFlag(); }, Qt::QueuedConnection);
}

// Only marks the work; the registration itself happens in paintEvent, and there only while the
// tile is shown.
void CWidgetContentSub::setUpdateFlag()
{
    m_updatePending = true;
    update();
}

void CWidgetContentSub::registeThumbnail()
{
    qInfo() << "CWidgetContentSub::registeThumbnail";
    // Withdraws the earlier thumbnail first, so a tile holds one registration at most.
    unregisteThumbnail();
    // Only windows have a live thumbnail, and it needs a container window to be drawn on.
    if (m_source.type != 1 || !m_container)
        return;
    qInfo() << "thumbnailIndex:" << m_source.content_int2;
    const QPoint previewTopLeft = m_preview->mapToGlobal(QPoint(0, 0));
    const QPoint containerTopLeft = m_container->mapToGlobal(QPoint(0, 0));
    // Position relative to the container: a preview at (300, 200) on the screen and a container at
    // (100, 50) give (200, 150).
    const QPoint offset = previewTopLeft - containerTopLeft;
    m_registered = m_pMeeting->showContentSourceThumbnail(
        m_source, reinterpret_cast<void *>(m_container->winId()), offset.x(), offset.y(), int(112 * m_scale),
        int(72 * m_scale), m_thumbnail);
}

void CWidgetContentSub::unregisteThumbnail()
{
    qInfo() << "CWidgetContentSub::unregisteThumbnail";
    // Without a registration there is nothing to withdraw, so repeated calls are harmless.
    if (m_container && m_registered) {
        qInfo() << "thumbnailIndex:" << m_source.content_int2;
        m_registered = false;
        m_pMeeting->hideContentSourceThumbnail(m_thumbnail);
    }
}

bool CWidgetContentSub::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_preview && event->type() == QEvent::MouseMove) {
        QToolTip::showText(static_cast<QMouseEvent *>(event)->globalPos(), m_name->text(), this);
        // The move is used up here, so mouseMoveEvent of the tile does not handle it a second
        // time.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void CWidgetContentSub::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Marked at once for the repaint; the grid's slot then sets the mark on all its tiles.
        m_selected = true;
        update();
        emit signal_selected();
    }
    QFrame::mousePressEvent(event);
}

// Qt delivers a press before the double click, so with the left button the tile is already
// selected when the owner hears of it.
void CWidgetContentSub::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit signal_doubliClicked();
    QFrame::mouseDoubleClickEvent(event);
}

void CWidgetContentSub::mouseMoveEvent(QMouseEvent *event)
{
    QToolTip::showText(event->globalPos(), m_name->text(), this);
    QFrame::mouseMoveEvent(event);
}

void CWidgetContentSub::enterEvent(QEvent *event)
{
    m_hovered = true;
    update();
    QFrame::enterEvent(event);
}

void CWidgetContentSub::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QFrame::leaveEvent(event);
}

void CWidgetContentSub::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Leaves 6 pixels at the left and top and 12 at the right and bottom: a tile of 172 by 124
    // gets a card of 154 by 106.
    const QRectF card(6, 6, width() - 18, height() - 18);
    QPainterPath path;
    path.addRoundedRect(card, 2, 2);
    p.fillPath(path, m_selected ? kx_app::views::sharepalette::cardSelected() : kx_app::views::sharepalette::cardFace());
    // The name's colour for each state is in select-share-content.qss.
    const QVariant nameLook(m_selected);
    // Called only when the state has changed, so ordinary repaints skip the restyling.
    if (m_name->property("tileSelected") != nameLook)
        kx_app::helpers::CGeneralUtils::setLookState(m_name, "tileSelected", nameLook);
    // Hovering gives the border the selection colour even on a tile that is not selected.
    p.setPen(m_hovered ? kx_app::views::sharepalette::cardSelected() : kx_app::views::sharepalette::cardBorder());
    p.drawPath(path);
    if (m_hasIcon) {
        const int side = int(24 * m_scale);
        p.drawImage(QRect(0, 0, side, side), m_icon);
    }
    if (m_shown && m_updatePending) {
        // Cleared before registering, so one request leads to one registration and later repaints
        // leave it alone.
        m_updatePending = false;
        registeThumbnail();
    }
}

void CWidgetContentSub::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    m_shown = true;
    // Queued because the preview may not have its final position yet while the show event runs.
    QMetaObject::invokeMethod(this, [this] { setUpdateFlag(); }, Qt::QueuedConnection);
}

void CWidgetContentSub::hideEvent(QHideEvent *event)
{
    unregisteThumbnail();
    m_shown = false;
    // A request still pending is dropped. If a queued setUpdateFlag arrives later, m_shown being
    // false keeps paintEvent from registering.
    m_updatePending = false;
    QFrame::hideEvent(event);
}
