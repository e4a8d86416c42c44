#pragma once

#include <QAtomicInt>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QMap>
#include <QMutex>
#include <QPoint>
#include <QSize>
#include <QString>

#include <mutex>
#include <string>

#include "engine/kxsdk/kxrecords.h"
#include "views/common/basescalewgt.h"
#include "views/video/videoinfo.h"

class QMouseEvent;

namespace kx_app::views {

// Site-name label positions.
enum SiteNamePosition { LeftTop = 0, Top = 1, RightTop = 2, LeftBottom = 3, Bottom = 4, RightBottom = 5 };

// Everything a renderer needs to draw the cell overlay, copied on the GUI thread
// so that a drawing thread never reads widget members or asks for the cursor.
struct CRenderStyle
{
    QColor textColor;
    QColor backColor;
    QFont font;
    int displayMode = 0;
    int position = LeftBottom;
    int margin = 3;
    int leftInset = 2;
    int rightInset = 5;
    int iconGap = 5;
    int borderWidth = 2;
    bool showLocalBorder = false;
    bool watermarkEnabled = false;
    QString watermarkText;
    int speakerIndex = -1;
    double scale = 1.0;
    // Pointer position in widget coordinates; far outside while it is not over the widget.
    QPoint cursor{-100000, -100000};
    QSize widgetSize;
    QSize layoutSize;
    // Cells whose camera is off: they show the camera-off face, never a picture.
    QList<int> videoOffCells;
};

// Base of the widgets that draw delivered video themselves: the cell map and its
// device map, the site-name style, watermark, speaker and local border, the
// double-click hit test and the mouse-move jitter filter. It draws nothing; the
// image and OpenGL renderers do.
class CLayoutSelfRenderDlg : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CLayoutSelfRenderDlg(QWidget *parent = nullptr);
    ~CLayoutSelfRenderDlg() override;

    void onScreenChanged() override;
    virtual void clearAllData();
    virtual void onReceiveImage(int index, QImage image);
    virtual void onReceiveFrame(int index, kx::engine::KXFrame &frame);
    // Picture mode: keeps the picture of a delivered frame straight from the
    // engine's buffer, made only as large as its cell shows it, instead of a
    // whole copy of the frame. False when this renderer wants the whole copy
    // (onReceiveImage) instead; the frame is not kept after the call.
    virtual bool onReceiveFramePicture(int index, const kx::engine::KXFrame &frame);
    virtual void showWin();

    void setIndexToVideoInfoMap(const QMap<int, CVideoInfo> &map);
    void setLayoutSize(int width, int height);
    void setLayoutSize(QSize size) { setLayoutSize(size.width(), size.height()); }
    void setSpeakerIndex(int index);
    void setShowLocalBorder(bool show);
    void setWaterMarkEnabled(bool enabled);
    void setWaterMarkText(QString text);
    void setCellMuted(int index, bool muted);
    // The camera of this cell (600: the local camera) is off: the cell shows
    // the camera-off face instead of its last picture, until it is on again.
    void setCellVideoOff(int index, bool off);
    bool isCellVideoOff(int index) const;
    void setCellName(int index, QString name);
    // Device ids are 64-bit end to end; an int caller widens with its sign.
    void updateSiteInfoByDeviceId(qint64 deviceId, const std::string &name, bool muted);
    void initSiteNameStyle();

    // Sets the scale as a screen change would (owners and tests).
    void applyScale(double scale);

    // Read access for owners and tests.
    QMap<int, CVideoInfo> videoInfoMap() const;
    // Whether the cell map holds index (any thread).
    bool hasCell(int index) const;
    QSize layoutSize() const { return QSize(m_nLayoutWidth, m_nLayoutHeight); }
    int speakerIndex() const { return m_iSpeakerIndex; }
    bool showLocalBorder() const { return m_bShowLocalBorder; }
    bool waterMarkEnabled() const { return m_bWaterMarkEnabled; }
    QString waterMarkText() const { return m_qstrWaterMarkText; }
    QColor siteNameTextColor() const { return m_siteNameTextColor; }
    QColor siteNameBackColor() const { return m_siteNameBackColor; }
    QFont siteNameFont() const { return m_siteNameFont; }
    int siteNamePosition() const { return m_siteNamePosition; }
    int siteNameDisplayMode() const { return m_siteNameDisplayMode; }
    int borderWidth() const { return m_iBorderWidth; }
    int labelMargin() const { return m_iLabelMargin; }
    bool isOverlayValid() const { return (m_overlayValid.loadAcquire() & 1) != 0; }

    // The style as the drawing code sees it, with the pointer and sizes (GUI thread).
    CRenderStyle styleSnapshot() const;

    // The alpha a transparency percentage gives the label background.
    static int alphaForTransparency(int percent);
    // Text and background colour of a "RRGGBB/RRGGBB" setting; unreadable parts are black.
    static void parseSiteNameColor(const QString &text, QColor *textColor, QColor *backColor);
    // Device under pos: the lowest-keyed cell containing it other than the local
    // one; -1 when none.
    static qint64 hitTestDevice(const QMap<int, CVideoInfo> &cells, const QPointF &pos);

signals:
    void signalMouseMove(QMouseEvent *event);
    void signalMousePress(QMouseEvent *event);
    void signalMouseRelease(QMouseEvent *event);
    void signalMouseDoubleClick(QMouseEvent *event, qint64 nDeviceId);

public slots:
    void slotUpdateSiteNameDisplayMode();
    void slotUpdateSiteNameFontSize();
    void slotUpdateSiteNamePosition();
    void slotUpdateSiteNameColor();
    void slotUpdateSiteNameTransparent();

protected:
    virtual void onSiteNameMarginsAndCellBorderChanged() {}
    virtual void onSiteNameFontChanged() {}
    virtual void onSiteNameDisplayModeChanged() {}
    virtual void onSiteNameForeColorChanged() {}
    virtual void onSiteNameBackColorChanged() {}
    virtual void onSiteNameDisplayPositionChanged() {}
    virtual void onWaterMarkerChanged() {}
    virtual void onSpeakerChanged() {}
    virtual void onShowLocalBorderChanged() {}
    // Called after any change of what the overlay shows (GUI thread), so a
    // renderer can wake up and redraw even while no frame arrives.
    virtual void onOverlayChanged() {}
    // A cell's camera went off or on (after the overlay was invalidated).
    virtual void onCellVideoOffChanged(int index, bool off)
    {
        Q_UNUSED(index);
        Q_UNUSED(off);
    }

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    void invalidateOverlay();
    // Claims an overlay rebuild: true when the overlay was out of date.
    bool claimOverlayRebuild() { return (m_overlayValid.fetchAndOrOrdered(1) & 1) == 0; }
    double effectiveScale() const { return m_scale > 0 ? m_scale : 1.0; }

    QMap<int, CVideoInfo> m_mapIndexToVideoInfo;
    mutable QMutex m_renderMutex;
    int m_nLayoutWidth = 0;
    int m_nLayoutHeight = 0;
    QAtomicInt m_overlayValid{1};
    int m_iSpeakerIndex = -1;
    int m_iBorderWidth = 2;
    QColor m_siteNameTextColor;
    QColor m_siteNameBackColor;
    int m_siteNamePosition = LeftBottom;
    int m_siteNameDisplayMode = 0;
    bool m_bShowLocalBorder = false;
    bool m_bWaterMarkEnabled = false;
    // Under the render mutex: a drawing thread asks for it.
    QList<int> m_videoOffCells;
    QString m_qstrWaterMarkText;
    int m_iLabelMargin = 3;
    int m_iLabelLeftInset = 2;
    int m_iLabelRightInset = 5;
    int m_iIconGap = 5;
    QFont m_siteNameFont;
    QMap<qint64, int> m_mapDeviceIdToIndex;
    int m_iBackgroundAlpha = 255;
    int m_iMoveAnchorX = 0;
    int m_iMoveAnchorY = 0;
    bool m_bMoving = false;
    QDateTime m_lastMoveTime;
    QPoint m_cursorInWidget{-100000, -100000};
};

} // namespace kx_app::views
