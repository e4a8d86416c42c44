#pragma once

#include <QWidget>

#include "engine/kxmetatypes.h"
#include "models/modeltypes.h"
#include "views/incall/layout/incalllayoutmanager.h"

class QLabel;

namespace kx_app::models {
class CCallController;
class CKXSdkManagerRef;
class CLoginManager;
}

namespace kx_app::views {

// The video area while no video layout is built in: a dark area with the
// meeting's title bar at the top, the status strip below it and the toolbar at
// the bottom. It follows the recording and speaker indications for the strip
// and answers the layout button itself.
class CLayoutPlainAreaDlg : public QWidget, public CInCallLayoutManager
{
    Q_OBJECT
public:
    // call: the call model the area and its toolbar follow; login: the sign-in
    // model the toolbar reads; engine: the engine adapter whose indications the
    // strip follows. All handed in by the maker.
    CLayoutPlainAreaDlg(QWidget *window, models::CCallController *call, models::CLoginManager *login,
                        const models::CKXSdkManagerRef &engine);
    ~CLayoutPlainAreaDlg() override;

    QWidget *widget() override { return this; }
    bool isChildOfWindow() const override { return true; }
    CLayoutTitlebarDlg *getTitlebarDlg() override { return m_pTitlebar; }
    CLayoutStatusDlg *getStatusDlg() override { return m_pStatus; }
    CLayoutToolbarDlg *getToolbarDlg() override { return m_pToolbar; }
    void setParentTitleBarHeight(int n) override;
    void setParentRightMargin(int n) override;
    void onParentResized(const QRect &windowGeometry) override;
    void onParentMoved(int x, int y) override;
    void onParentMinimized() override;
    void initFloatingDlgPos() override {}
    void updateFixedToolbarPos() override;
    void installEventFilter4Windows(QObject *filter) override;
    void showMediaStatisticsDlg() override;
    void updateScale(double scale) override;
    QWidget *screenDrawingWidget() const override { return nullptr; }

    int titleBarHeight() const { return m_iTitleHeight; }
    int rightMargin() const { return m_iRightPageWidth; }

signals:
    void sigFullScreenButtonVisible(bool visible);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void slotOnCallStatusChanged(kx_app::models::enums::CallStatus status);
    void slotOnRecording(kx::engine::KXRecordingInfo info);
    void slotOnSpeaker(kx::engine::KXLayoutSpeakerIndication speaker);

private:
    void placeBars();
    void refreshStatusStrip();

    models::CCallController *m_pCall = nullptr;
    models::CLoginManager *m_pLogin = nullptr;
    const models::CKXSdkManagerRef &m_engine;
    CLayoutTitlebarDlg *m_pTitlebar = nullptr;
    CLayoutStatusDlg *m_pStatus = nullptr;
    CLayoutToolbarDlg *m_pToolbar = nullptr;
    QLabel *m_pLblArea = nullptr;
    int m_iTitleHeight = 0;
    int m_iRightPageWidth = 0;
    double m_scale = 1.0;
};

} // namespace kx_app::views
