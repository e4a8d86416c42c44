/*
 * Holds the state behind client-drawn video cells and tells a subclass when to redraw. A setter
 * stores its value, may run a matching hook, and ends in onOverlayChanged(), either directly or
 * through invalidateOverlay(), which also marks the overlay out of date for claimOverlayRebuild().
 * The cell map, device map and camera-off list are guarded by m_renderMutex, while the style
 * fields belong to the GUI thread and reach drawing code as a copy from styleSnapshot(). The mutex
 * is released before hooks or signals run, so these may call back into locking methods.
 */
#include "views/video/layoutselfrenderdlg.h"

#include <QDebug>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QResizeEvent>

#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "views/video/renderpalette.h"

namespace kx_app::views {

using helpers::CAppConfigUtils;
using helpers::CUserConfigUtils;

namespace {

bool siteNameCustomised()
{
    return CAppConfigUtils::getInstance()->getEnableSiteNameCustomization();
}

// The user store exists once the program has a user folder; widgets made
// before that (or without a program around them) keep the fixed style.
CUserConfigUtils *userConfig()
{
    CUserConfigUtils *user = CUserConfigUtils::getInstance();
    if (!user)
        qWarning() << "no user configuration, site-name style unchanged";
    return user;
}

} // namespace

CLayoutSelfRenderDlg::CLayoutSelfRenderDlg(QWidget *parent)
    : CBaseScaleWgt(parent), m_lastMoveTime(QDateTime::currentDateTime())
{
    // The scaling base leaves the parent to the layout; a renderer made for a
    // parent belongs to it at once.
    if (parent)
        setParent(parent);
    qRegisterMetaType<CVideoInfo>("CVideoInfo");
    // Qt does not erase the widget before a paint event with this attribute, so a subclass has to
    // fill the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The fixed style's defaults until a style is applied.
    m_siteNameTextColor = renderpalette::labelText();
    m_siteNameBackColor = renderpalette::labelBackground();
}

CLayoutSelfRenderDlg::~CLayoutSelfRenderDlg() = default;

void CLayoutSelfRenderDlg::onReceiveImage(int, QImage) {}

bool CLayoutSelfRenderDlg::hasCell(int index) const
{
    QMutexLocker lock(&m_renderMutex);
    return m_mapIndexToVideoInfo.contains(index);
}

void CLayoutSelfRenderDlg::onReceiveFrame(int, kx::engine::KXFrame &) {}

bool CLayoutSelfRenderDlg::onReceiveFramePicture(int, const kx::engine::KXFrame &)
{
    return false;
}

void CLayoutSelfRenderDlg::showWin()
{
    qInfo() << "CLayoutSelfRenderDlg::showWin";
}

void CLayoutSelfRenderDlg::invalidateOverlay()
{
    // The flag is cleared before the hook runs, so a renderer woken by onOverlayChanged() already
    // finds the rebuild waiting. The ordered store also makes earlier writes visible to a thread
    // that claims it.
    m_overlayValid.fetchAndStoreOrdered(0);
    onOverlayChanged();
}

// --------------------------------------------------------------------------
// Cells
// --------------------------------------------------------------------------

void CLayoutSelfRenderDlg::setIndexToVideoInfoMap(const QMap<int, CVideoInfo> &map)
{
    qInfo() << "setIndexToVideoInfoMap, cells:" << map.size();
    // The speaker index refers to a cell of the old map, so a new map starts without a speaker.
    // Camera-off marks are kept and apply to the same indexes in the new map.
    m_iSpeakerIndex = -1;
    {
        // Both maps change under one lock, so a reader holding it cannot meet a device entry that
        // belongs to the previous cell map.
        QMutexLocker lock(&m_renderMutex);
        m_mapDeviceIdToIndex.clear();
        m_mapIndexToVideoInfo = map;
        // Keys run in ascending order and insert() replaces, so a device shown twice maps to its
        // highest cell: with device 77 in cells 1 and 4, updateSiteInfoByDeviceId() changes cell 4
        // only.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            m_mapDeviceIdToIndex.insert(it.value().deviceId, it.key());
    }
    invalidateOverlay();
}

QMap<int, CVideoInfo> CLayoutSelfRenderDlg::videoInfoMap() const
{
    QMutexLocker lock(&m_renderMutex);
    return m_mapIndexToVideoInfo;
}

// Sizes do not make the overlay out of date here; the hook alone runs, and the renderer gets the
// new values with its next styleSnapshot().
void CLayoutSelfRenderDlg::setLayoutSize(int width, int height)
{
    m_nLayoutWidth = width;
    m_nLayoutHeight = height;
    onOverlayChanged();
}

void CLayoutSelfRenderDlg::setSpeakerIndex(int index)
{
    m_iSpeakerIndex = index;
    onSpeakerChanged();
    onOverlayChanged();
}

void CLayoutSelfRenderDlg::setShowLocalBorder(bool show)
{
    m_bShowLocalBorder = show;
    onShowLocalBorderChanged();
    onOverlayChanged();
}

void CLayoutSelfRenderDlg::setWaterMarkEnabled(bool enabled)
{
    m_bWaterMarkEnabled = enabled;
    onWaterMarkerChanged();
    onOverlayChanged();
}

void CLayoutSelfRenderDlg::setWaterMarkText(QString text)
{
    m_qstrWaterMarkText = text;
    onWaterMarkerChanged();
    invalidateOverlay();
}

void CLayoutSelfRenderDlg::setCellMuted(int index, bool muted)
{
    {
        // The inner block ends the lock before invalidateOverlay(). The mutex is not recursive, so
        // an onOverlayChanged() override that locks it would otherwise deadlock. An unknown index
        // returns early without a redraw.
        QMutexLocker lock(&m_renderMutex);
        auto it = m_mapIndexToVideoInfo.find(index);
        if (it == m_mapIndexToVideoInfo.end())
            return;
        it.value().isMuted = muted;
    }
    invalidateOverlay();
}

void CLayoutSelfRenderDlg::setCellVideoOff(int index, bool off)
{
    {
        QMutexLocker lock(&m_renderMutex);
        // An unchanged state returns without a hook call, and the same test keeps an index from
        // being listed twice. The cell map is not consulted, so a cell can be marked before it
        // exists.
        if (m_videoOffCells.contains(index) == off)
            return;
        if (off)
            m_videoOffCells.append(index);
        else
            m_videoOffCells.removeAll(index);
    }
    qInfo() << "cell" << index << "video off:" << off;
    invalidateOverlay();
    onCellVideoOffChanged(index, off);
}

bool CLayoutSelfRenderDlg::isCellVideoOff(int index) const
{
    QMutexLocker lock(&m_renderMutex);
    return m_videoOffCells.contains(index);
}

void CLayoutSelfRenderDlg::setCellName(int index, QString name)
{
    {
        QMutexLocker lock(&m_renderMutex);
        auto it = m_mapIndexToVideoInfo.find(index);
        if (it == m_mapIndexToVideoInfo.end())
            return;
        it.value().siteName = name;
    }
    invalidateOverlay();
}

void CLayoutSelfRenderDlg::updateSiteInfoByDeviceId(qint64 deviceId, const std::string &name, bool muted)
{
    {
        QMutexLocker lock(&m_renderMutex);
        // The lookup goes from device to index to cell, and a miss at either step leaves
        // everything unchanged.
        auto dev = m_mapDeviceIdToIndex.constFind(deviceId);
        if (dev == m_mapDeviceIdToIndex.cend())
            return;
        auto it = m_mapIndexToVideoInfo.find(dev.value());
        if (it == m_mapIndexToVideoInfo.end())
            return;
        it.value().siteName = QString::fromStdString(name);
        it.value().isMuted = muted;
    }
    invalidateOverlay();
}

// Resets cells, speaker, watermark, border and layout size, but leaves the label style and scale
// alone. The hooks run after all fields are reset, so none of them sees a half-cleared state.
void CLayoutSelfRenderDlg::clearAllData()
{
    qInfo() << "CLayoutSelfRenderDlg::clearAllData";
    {
        QMutexLocker lock(&m_renderMutex);
        m_mapDeviceIdToIndex.clear();
        m_mapIndexToVideoInfo.clear();
        m_videoOffCells.clear();
    }
    m_iSpeakerIndex = -1;
    m_bWaterMarkEnabled = false;
    m_qstrWaterMarkText.clear();
    m_bShowLocalBorder = false;
    m_nLayoutWidth = 0;
    m_nLayoutHeight = 0;
    onSpeakerChanged();
    onWaterMarkerChanged();
    onShowLocalBorderChanged();
    // Marks the overlay as current, so claimOverlayRebuild() returns false until something calls
    // invalidateOverlay() again.
    m_overlayValid.fetchAndStoreOrdered(1);
    qInfo() << "done";
}

// --------------------------------------------------------------------------
// Style
// --------------------------------------------------------------------------

int CLayoutSelfRenderDlg::alphaForTransparency(int percent)
{
    // Maps 0 to 100 percent onto 255 down to 0, cutting the fraction: 50 percent gives 127.5 and
    // so 127.
    return static_cast<int>(255.0 - percent * 2.55);
}

void CLayoutSelfRenderDlg::parseSiteNameColor(const QString &text, QColor *textColor, QColor *backColor)
{
    // Empty parts are kept so that the second colour stays second: "/FF0000" gives black text on
    // red, rather than red text.
    const QStringList parts = text.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    auto colourOf = [&parts](int i) {
        bool ok = false;
        // A missing part leaves ok false, just like one that is not hexadecimal. The mask drops
        // anything above six digits, so "1E90FF" becomes (30, 144, 255), fully opaque;
        // transparency is applied by the caller.
        const uint value = i < parts.size() ? parts.at(i).trimmed().toUInt(&ok, 16) : 0;
        return QColor::fromRgb(ok ? (value & 0xffffffu) | 0xff000000u : 0xff000000u);
    };
    *textColor = colourOf(0);
    *backColor = colourOf(1);
}

// Loads the whole label style, from the user's settings where customising is enabled, otherwise
// from the fixed palette. Without a user store it returns early and the present style stays.
void CLayoutSelfRenderDlg::initSiteNameStyle()
{
    qInfo() << "initSiteNameStyle";
    CUserConfigUtils *user = userConfig();
    if (!user)
        return;
    if (siteNameCustomised()) {
        m_siteNameDisplayMode = user->getSiteNameDisplayMode();
        onSiteNameDisplayModeChanged();
        invalidateOverlay();
        // The alpha has to be known before slotUpdateSiteNameColor() below, which replaces the
        // background colour and puts m_iBackgroundAlpha on the new one.
        m_iBackgroundAlpha = alphaForTransparency(user->getSiteNameTransparent());
        m_siteNameBackColor.setAlpha(m_iBackgroundAlpha);
        onSiteNameBackColorChanged();
        invalidateOverlay();
        slotUpdateSiteNameColor();
        slotUpdateSiteNameFontSize();
        m_siteNamePosition = user->getSiteNamePosition();
        onSiteNameDisplayPositionChanged();
        invalidateOverlay();
        return;
    }
    // The palette background brings its own alpha, so m_iBackgroundAlpha is not applied here. All
    // four fields are set before the first hook, and the font slot at the end invalidates the
    // overlay for the whole group.
    m_siteNameBackColor = renderpalette::labelBackground();
    m_siteNameTextColor = renderpalette::labelText();
    m_siteNamePosition = LeftBottom;
    m_siteNameDisplayMode = user->getAutoHidePartyName() ? 1 : 0;
    onSiteNameForeColorChanged();
    onSiteNameBackColorChanged();
    onSiteNameDisplayPositionChanged();
    onSiteNameDisplayModeChanged();
    slotUpdateSiteNameFontSize();
}

void CLayoutSelfRenderDlg::slotUpdateSiteNameColor()
{
    CUserConfigUtils *user = userConfig();
    if (!user)
        return;
    const QString text = user->getSiteNameColor();
    qInfo() << "site name colour:" << text.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    parseSiteNameColor(text, &m_siteNameTextColor, &m_siteNameBackColor);
    // Parsed colours are opaque, so the stored transparency must be put back after each colour
    // change.
    m_siteNameBackColor.setAlpha(m_iBackgroundAlpha);
    onSiteNameForeColorChanged();
    onSiteNameBackColorChanged();
    invalidateOverlay();
}

void CLayoutSelfRenderDlg::slotUpdateSiteNameTransparent()
{
    CUserConfigUtils *user = userConfig();
    if (!user)
        return;
    m_iBackgroundAlpha = alphaForTransparency(user->getSiteNameTransparent());
    m_siteNameBackColor.setAlpha(m_iBackgroundAlpha);
    onSiteNameBackColorChanged();
    invalidateOverlay();
}

void CLayoutSelfRenderDlg::slotUpdateSiteNamePosition()
{
    CUserConfigUtils *user = userConfig();
    if (!user)
        return;
    m_siteNamePosition = user->getSiteNamePosition();
    onSiteNameDisplayPositionChanged();
    invalidateOverlay();
}

void CLayoutSelfRenderDlg::slotUpdateSiteNameDisplayMode()
{
    CUserConfigUtils *user = userConfig();
    if (!user)
        return;
    // The fixed style knows two modes, 1 when party names hide automatically and 0 when they do
    // not.
    if (siteNameCustomised())
        m_siteNameDisplayMode = user->getSiteNameDisplayMode();
    else
        m_siteNameDisplayMode = user->getAutoHidePartyName() ? 1 : 0;
    onSiteNameDisplayModeChanged();
    invalidateOverlay();
}

// A customised size is in points and ignores the scale; the fixed style uses pixels and follows
// it. The hook and the redraw come even when the size did not change.
void CLayoutSelfRenderDlg::slotUpdateSiteNameFontSize()
{
    CUserConfigUtils *user = userConfig();
    if (!user)
        return;
    if (siteNameCustomised()) {
        const int size = user->getSiteNameSize();
        // QFont reports -1 for the unit not in use, so after a switch between points and pixels
        // the comparison differs and the new size is set. Sizes of zero or less are skipped
        // because QFont rejects them.
        if (size != m_siteNameFont.pointSize()) {
            qInfo() << "set pointSize:" << size;
            if (size > 0)
                m_siteNameFont.setPointSize(size);
        }
    } else {
        const int level = user->getSitenameFontSizeLevel();
        // Level 1 at scale 1.5 gives 16 * 1.5 = 24 pixels; levels below 1 use 12 and levels from 2
        // up use 20.
        const int base = level >= 2 ? 20 : (level == 1 ? 16 : 12);
        const int target = static_cast<int>(base * effectiveScale());
        if (target != m_siteNameFont.pixelSize()) {
            qInfo() << "set pointSize:" << target;
            if (target > 0)
                m_siteNameFont.setPixelSize(target);
        }
    }
    onSiteNameFontChanged();
    invalidateOverlay();
}

void CLayoutSelfRenderDlg::onScreenChanged()
{
    // Each measure is worked out from its unscaled constant, so repeated screen changes add no
    // rounding error. Scale 1.5 gives margin 4, left inset 3, border 3, and 7 for the right inset
    // and icon gap.
    const double s = effectiveScale();
    m_iLabelMargin = static_cast<int>(3 * s);
    m_iLabelLeftInset = static_cast<int>(2 * s);
    m_iBorderWidth = static_cast<int>(2 * s);
    m_iLabelRightInset = m_iIconGap = static_cast<int>(5 * s);
    onSiteNameMarginsAndCellBorderChanged();
    // The fixed style's pixel size depends on the scale, so the font must be worked out again as
    // well.
    slotUpdateSiteNameFontSize();
}

void CLayoutSelfRenderDlg::applyScale(double scale)
{
    // A scale of zero or less is stored as given, but effectiveScale() then answers 1.0.
    m_scale = scale;
    onScreenChanged();
}

CRenderStyle CLayoutSelfRenderDlg::styleSnapshot() const
{
    CRenderStyle s;
    s.textColor = m_siteNameTextColor;
    s.backColor = m_siteNameBackColor;
    s.font = m_siteNameFont;
    s.displayMode = m_siteNameDisplayMode;
    s.position = m_siteNamePosition;
    s.margin = m_iLabelMargin;
    s.leftInset = m_iLabelLeftInset;
    s.rightInset = m_iLabelRightInset;
    s.iconGap = m_iIconGap;
    s.borderWidth = m_iBorderWidth;
    s.showLocalBorder = m_bShowLocalBorder;
    s.watermarkEnabled = m_bWaterMarkEnabled;
    s.watermarkText = m_qstrWaterMarkText;
    s.speakerIndex = m_iSpeakerIndex;
    s.scale = effectiveScale();
    s.cursor = m_cursorInWidget;
    s.widgetSize = size();
    s.layoutSize = QSize(m_nLayoutWidth, m_nLayoutHeight);
    {
        // Of the fields copied here, only the camera-off list needs the lock; the others are read
        // on the thread that writes them.
        QMutexLocker lock(&m_renderMutex);
        s.videoOffCells = m_videoOffCells;
    }
    return s;
}

// --------------------------------------------------------------------------
// Mouse
// --------------------------------------------------------------------------

qint64 CLayoutSelfRenderDlg::hitTestDevice(const QMap<int, CVideoInfo> &cells, const QPointF &pos)
{
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        // The local preview is known by the index inside its info, not by its map key. Skipping it
        // means that a double click on a preview lying over another cell yields that other cell's
        // device.
        if (it.value().index != kx::engine::KX_FRAME_KEY_PREVIEW && it.value().rect.contains(pos))
            return it.value().deviceId;
    }
    return -1;
}

void CLayoutSelfRenderDlg::mousePressEvent(QMouseEvent *event)
{
    // The event lives only for this call, so receivers must be connected directly. The base
    // handler runs last and ignores the event, which lets it travel on to the parent widget.
    emit signalMousePress(event);
    QWidget::mousePressEvent(event);
}

void CLayoutSelfRenderDlg::mouseReleaseEvent(QMouseEvent *event)
{
    emit signalMouseRelease(event);
    QWidget::mouseReleaseEvent(event);
}

void CLayoutSelfRenderDlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    qint64 device = -1;
    {
        // Only the hit test is locked; a slot on the signal below may therefore call setters that
        // take the mutex.
        QMutexLocker lock(&m_renderMutex);
        device = hitTestDevice(m_mapIndexToVideoInfo, event->localPos());
    }
    emit signalMouseDoubleClick(event, device);
    // Qt's default handler calls mousePressEvent(), so a double click also emits signalMousePress,
    // after the double-click signal.
    QWidget::mouseDoubleClickEvent(event);
}

// Filters out jitter. The first move after a pause of over 300 ms only sets an anchor, and moves
// are swallowed until one lies more than 10 pixels from it; from then on they all pass until the
// next pause.
void CLayoutSelfRenderDlg::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    // Stored for swallowed moves too, so a snapshot has the latest pointer position.
    m_cursorInWidget = pos;
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 elapsed = m_lastMoveTime.msecsTo(now);
    bool emitIt = false;
    if (elapsed > 300) {
        m_iMoveAnchorX = pos.x();
        m_iMoveAnchorY = pos.y();
        m_bMoving = false;
    } else if (m_bMoving) {
        emitIt = true;
    } else {
        const int dx = pos.x() - m_iMoveAnchorX;
        const int dy = pos.y() - m_iMoveAnchorY;
        // Compares squared distances: an offset of (8, 6) gives 100 and is still swallowed, (8, 7)
        // gives 113 and passes. The anchor stays put meanwhile, so small steps add up.
        if (dx * dx + dy * dy > 100) {
            m_bMoving = true;
            emitIt = true;
        }
    }
    // Updated on every move, so the 300 ms measure the gap between two events and not the time
    // since the anchor was set.
    m_lastMoveTime = now;
    if (!emitIt)
        return;
    emit signalMouseMove(event);
    invalidateOverlay();
    QWidget::mouseMoveEvent(event);
}

void CLayoutSelfRenderDlg::leaveEvent(QEvent *event)
{
    // Without this the last position inside would remain, and the overlay would be drawn as if the
    // pointer were still there.
    m_cursorInWidget = QPoint(-100000, -100000);
    invalidateOverlay();
    QWidget::leaveEvent(event);
}

void CLayoutSelfRenderDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    onOverlayChanged();
}

} // namespace kx_app::views
