#pragma once

#include "views/incall/clientlayout/layoutmanagedlg.h"
#include "views/incall/layout/incalllayoutmanager.h"

namespace kx_app::views {

class CLayoutStatusDlg;
class CLayoutTitlebarDlg;
class CLayoutToolbarDlg;
class CContentWindows;

// The client-drawn layout manager as the in-call window uses it: the video
// area, a child widget of the in-call window, that owns the meeting's title
// bar, status strip and toolbar as frameless top-level companions kept over
// the video, the way the engine-drawn manager keeps them.
class CClientInCallLayoutManager : public CLayoutManageDlg,
                                   public CInCallLayoutManager,
                                   private clientlayout::CLayoutCompanions
{
    Q_OBJECT
public:
    // call: the call model the manager, its bars and content windows follow;
    // login: the sign-in model the toolbar and the program's services read;
    // meeting: the meeting model they all follow and ask; engine: the engine
    // adapter the settings window opened from the layout works with. All
    // handed in by the maker.
    CClientInCallLayoutManager(QWidget *window, models::CCallController *call, models::CLoginManager *login,
                               models::CMeetingModel *meeting, const models::CKXSdkManagerRef &engine,
                               clientlayout::CClientLayoutServices *services = nullptr);
    ~CClientInCallLayoutManager() override;

    QWidget *widget() override { return this; }
    bool isChildOfWindow() const override { return true; }
    CLayoutTitlebarDlg *getTitlebarDlg() override { return m_pTitlebar; }
    CLayoutStatusDlg *getStatusDlg() override { return m_pStatus; }
    CLayoutToolbarDlg *getToolbarDlg() override { return m_pToolbar; }
    void setParentTitleBarHeight(int n) override { CLayoutManageDlg::setParentTitleBarHeight(n); }
    void setParentRightMargin(int n) override { CLayoutManageDlg::setParentRightMargin(n); }
    void onParentResized(const QRect &windowGeometry) override { CLayoutManageDlg::onParentResized(windowGeometry); }
    void onParentMoved(int x, int y) override { CLayoutManageDlg::onParentMoved(x, y); }
    void onParentMinimized() override;
    void initFloatingDlgPos() override { CLayoutManageDlg::initFloatingDlgPos(); }
    void updateFixedToolbarPos() override { CLayoutManageDlg::updateFixedToolbarPos(); }
    void installEventFilter4Windows(QObject *filter) override;
    void showMediaStatisticsDlg() override;
    void updateScale(double scale) override;
    QWidget *screenDrawingWidget() const override { return getScreenDrawingWidget(); }
    QMetaObject::Connection onFullScreenButtonVisible(QObject *receiver, std::function<void(bool)> show) override
    {
        return connect(this, &CLayoutManageDlg::signalFullScreenButtonVisible, receiver, std::move(show));
    }

protected:
    // The status strip follows the video window: its "Cancel pinned video" would
    // otherwise stay where it stood before a maximise or restore.
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Companions of the manager.
    QWidget *toolbar() override;
    QWidget *titleBar() override;
    QWidget *statusStrip() override;
    void onLayoutModeChanged(int mode) override;
    void updateShowPicture(bool show) override;
    bool popupVisible() const override;
    void setSpeakerName(const QString &text) override;
    void setPinnedVideo(bool pinned) override;
    void updateMoreModeVisibility(bool localRemoteMuted) override;
    void setAudioMode(bool on) override;
    bool showPromptFlag() const override;
    void setShowPromptFlag(bool flag) override;
    bool micButtonChecked() const override;
    void muteAudio() override;
    void unmuteAudio() override;
    void showMediaStatistics() override;

    void refreshStatusStrip();
    void placeStatusStrip();
    void onCallStatus(models::enums::CallStatus status);

    CLayoutTitlebarDlg *m_pTitlebar = nullptr;
    CLayoutStatusDlg *m_pStatus = nullptr;
    CLayoutToolbarDlg *m_pToolbar = nullptr;
    CContentWindows *m_pContent = nullptr;
    QString m_strSpeaker;
};

} // namespace kx_app::views
