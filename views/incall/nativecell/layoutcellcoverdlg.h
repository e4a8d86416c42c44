#pragma once

#include <QRegion>
#include <QString>

#include "views/common/basescaledlg.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kx_app::views {

// What the user sees of a native video cell besides the picture: the name bar,
// the mute or content-sender icon and the highlight border, and the mouse over
// them. It lives inside its cell, which shapes the engine's video window around
// it (the engine paints over anything the video window covers).
class CLayoutCellCoverDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    enum CellType { RemoteCell = 0, ContentCell = 1, LocalCell = 2 };

    explicit CLayoutCellCoverDlg(QWidget *parent = nullptr);

    void setSiteName(const QString &name);
    QString siteName() const { return m_qstrSiteName; }
    void setIsMuted(bool muted);
    bool isMuted() const { return m_bIsMuted; }
    void setCellType(int type);
    int cellType() const { return m_cellType; }
    void setBorderColor(const QString &colour);
    QString borderColor() const { return m_borderColor; }
    void setAutoHideTitlebar(bool autoHide);
    void showTitlebar();
    // Hides the name bar when it shows only under the pointer.
    void hideAutoHiddenTitlebar();
    void updateSiteNameLabel();
    void updateStatusIconSize();
    void setTopWindow();
    void setNonTopWindow();
    // The layout manager's scale (the cover follows the in-call window, not its own screen).
    void setCoverScale(double scale);

    bool isDragging() const { return m_bDragging; }
    QRegion visibleShape() const { return m_shape; }
    // A layer drawn over the picture (the annotation layer on received
    // content): the pixels it shows join the visible shape, and while it
    // draws it takes the mouse over the whole cover.
    void setOverlayArea(const QRegion &area);
    void setCatchesAllInput(bool all);
    bool catchesAllInput() const { return m_bAllInput; }
    QWidget *titlebar() const { return m_pWgtTitlebar; }
    QLabel *siteNameLabel() const { return m_pLblSiteName; }
    QPushButton *statusIcon() const { return m_pBtnStatusImage; }

signals:
    void sigMouseMove(QMouseEvent *event);
    void sigMousePress(QMouseEvent *event);
    void sigMouseDoubleClick(QWidget *sender, QMouseEvent *event);
    // The part of the cover that shows, in its own coordinates; empty when none does.
    void sigShapeChanged(const QRegion &shape);

public slots:
    void onScreenChanged() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyTitlebarRule();
    void updateShape();
    QRegion m_shape;
    QRegion m_overlayArea;
    bool m_bAllInput = false;
    bool keepsLocalMutedBar() const { return m_cellType == LocalCell && m_bIsMuted; }

    QVBoxLayout *m_pLayoutDlg = nullptr;
    QWidget *m_pWgtContent = nullptr;
    QWidget *m_pWgtTitlebar = nullptr;
    QHBoxLayout *m_pLayoutTitlebar = nullptr;
    QPushButton *m_pBtnStatusImage = nullptr;
    QLabel *m_pLblSiteName = nullptr;
    QString m_borderColor;
    QString m_qstrSiteName;
    bool m_bIsMuted = false;
    bool m_bAutoHide = false;
    int m_cellType = RemoteCell;
};

} // namespace kx_app::views
