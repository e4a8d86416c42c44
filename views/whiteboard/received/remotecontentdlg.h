#pragma once

#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"
#include "views/whiteboard/received/remotewindowbuttons.h"

class QPushButton;

namespace kx_app::views {

class CWatermarkDlg;

// Received content in a window of its own for the engine-drawn layout: the
// video engine draws straight into the native window of the content area; a
// watermark window lies over the whole dialog and follows it.
class CRemoteContentDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    explicit CRemoteContentDlg(QWidget *parent = nullptr);
    ~CRemoteContentDlg() override;

    WId getContentWindowId();
    void setWatermark(bool show, const QString &text);
    bool isWatermarkShown() const;

    CWatermarkDlg *watermark() const { return m_pWatermark; }
    QWidget *titleBar() const { return m_pWgtTitleBar; }
    QWidget *contentArea() const { return m_pWgtContent; }
    QPushButton *button(int i) const; // 0 min, 1 max, 2 restore, 3 full, 4 exit full

public slots:
    void slotOnWinMin();
    void slotOnWinMax();
    void slotOnWinRestore();
    void slotOnFullScreen();
    void slotOnExitFullScreen();
    void slotOnLanguageChanged();
    void onScreenChanged() override;

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *m_pWgtTitleBar = nullptr;
    QWidget *m_pWgtContent = nullptr;
    QPushButton *m_pBtns[5] = {};
    RemoteWindowButtons m_buttons;
    CWatermarkDlg *m_pWatermark = nullptr;
    CWidgetScaleHelper m_scaleHelper;
};

} // namespace kx_app::views
