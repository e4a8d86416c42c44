#pragma once

#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"
#include "views/whiteboard/received/remotewindowbuttons.h"

class QPushButton;
class QVBoxLayout;

namespace kx_app::views {

class CLayoutSelfRenderDlg;

// Received content in a window of its own for the client-drawn layout: a
// render widget of one cell (device 601) under the title bar.
class CRemoteDisplayDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    explicit CRemoteDisplayDlg(QWidget *parent = nullptr);
    ~CRemoteDisplayDlg() override;

    void updateRenderLayout();
    void updateSiteNameSettings();
    void clearAllData();
    void setWaterMarkerEnabled(bool enabled);
    void setWaterMarkerText(QString text);
    void restoreWin();

    CLayoutSelfRenderDlg *renderer() const { return m_pRender; }
    QWidget *titleBar() const { return m_pTitleBar; }
    QPushButton *button(int i) const; // 0 min, 1 max, 2 restore, 3 full, 4 exit full

public slots:
    void slotOnWinMin();
    void slotOnWinMax();
    void slotOnWinRestore();
    void slotOnFullScreen();
    void slotOnExitFullScreen();
    void onScreenChanged() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *m_pTitleBar = nullptr;
    QWidget *m_pWidget2 = nullptr;
    QVBoxLayout *m_pVideoLayout = nullptr;
    QPushButton *m_pBtns[5] = {};
    RemoteWindowButtons m_buttons;
    CWidgetScaleHelper m_scaleHelper;
    CLayoutSelfRenderDlg *m_pRender = nullptr;
};

} // namespace kx_app::views
