#pragma once

#include <QImage>
#include <QMap>

#include "engine/kxsdk/kxrecords.h"
#include "views/common/basescaledlg.h"

class QHBoxLayout;
class QLabel;
class QMouseEvent;
class QPushButton;
class QVBoxLayout;

namespace kx_app::models {
class CMeetingModel;
}

namespace kx_app::views {

class CLayoutSelfRenderDlg;

// Small frameless strip that shows, one cell per row, the participants that do
// not fit the main client-drawn layout (the local camera first when it belongs to
// the strip). Dragged by its title bar, which also holds the gallery's page
// controls and a minimise button.
class CLayoutFloatingDisplayDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // renderMode below 0 reads the deployment setting; 2 is OpenGL, else image.
    // meeting: the meeting model whose pages the strip shows and its buttons
    // turn, as the layout manager holds it (none: the strip shows no pages).
    explicit CLayoutFloatingDisplayDlg(models::CMeetingModel *meeting, QWidget *parent = nullptr,
                                       int renderMode = -1);
    ~CLayoutFloatingDisplayDlg() override;

    void onReceiveImage(int index, QImage image);
    void onReceiveFrame(int index, kx::engine::KXFrame &frame);
    void setSites(QMap<int, kx::engine::KXSite> sites);
    void clearSites();
    void redrawCells();
    // The height the whole strip may take (its owner's video area); 0 for
    // none. Cells that would not fit shrink alike, keeping their proportion.
    void setMaximumStripHeight(int height);
    void setShowLocalCell(bool show);
    void setLocalMuted(bool muted);
    void setLocalName(QString name);
    void setSpeakerIndex(int index);
    void updateSiteInfoByDeviceId(qint64 deviceId, const std::string &name, bool muted);
    void initSiteNameStyle();
    void setLayoutMode(int mode);
    void clearAllData();
    void setTopWindow();
    void setNonTopWindow();
    bool getHideFlag() const { return m_hideFlag; }
    CLayoutSelfRenderDlg *getRenderWidget() const { return m_pRenderWidget; }

    // For owners and tests.
    QMap<int, kx::engine::KXSite> sites() const { return m_mapSites; }
    kx::engine::KXPageInfo pageInfo() const { return m_pageInfo; }
    int cellWidth() const { return m_iCellWidth; }
    int cellHeight() const { return m_iCellHeight; }
    int titleBarHeight() const;
    bool isOpenGL() const { return m_bOpenGL; }
    // Sets the scale as a screen change would.
    void applyScale(double scale);
    // Whether a layout mode shows the page controls.
    static bool modeHasPaging(int mode);

    void onScreenChanged() override;

signals:
    void signalWinHide();
    void signalMouseMove(QMouseEvent *event);
    void signalMousePress(QMouseEvent *event);
    void signalMouseRelease(QMouseEvent *event);
    void signalMouseDoubleClick(QMouseEvent *event, qint64 nDeviceId);

public slots:
    void slotOnHideWin();
    void slotOnShowWin();
    void slotBtnPreviousPage();
    void slotBtnNextPage();
    void slotOnPageInfo(kx::engine::KXPageInfo info);

private:
    models::CMeetingModel *m_pMeeting = nullptr;
    void setupUi();
    void updatePageControls();

    QVBoxLayout *m_pVerticalLayout = nullptr;
    QWidget *m_pTopTitleBarWidget = nullptr;
    QHBoxLayout *m_pTitleLayout = nullptr;
    QPushButton *m_pBtnPreviousPage = nullptr;
    QLabel *m_pLblPageInfo = nullptr;
    QPushButton *m_pBtnNextPage = nullptr;
    QPushButton *m_pBtnMin = nullptr;
    QWidget *m_pVideoArea = nullptr;
    QVBoxLayout *m_pVlyVideoDisplay = nullptr;

    bool m_bShowLocalCell = true;
    QMap<int, kx::engine::KXSite> m_mapSites;
    kx::engine::KXPageInfo m_pageInfo;
    int m_iLayoutMode = -1;
    CLayoutSelfRenderDlg *m_pRenderWidget = nullptr;
    bool m_bOpenGL = false;
    int m_iCellWidth = 256;
    int m_iCellHeight = 144;
    QString m_qstrLocalName;
    bool m_bLocalMuted = false;
    int m_iBottomMargin = 4;
    int m_iMaxStripHeight = 0;
    bool m_hideFlag = false;
};

} // namespace kx_app::views
