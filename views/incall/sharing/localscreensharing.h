#pragma once

#include <QObject>
#include <QPointer>

#include "models/modeltypes.h"
#include "views/share/overlay/backgroundwidget.h"
#include "views/share/overlay/whiteboardsurface.h"


namespace kx_app::models {
class CCallController;
class CMeetingModel;
}

namespace kx_app::views {

// While the local side sends its screen: the full-screen board and the sharing
// overlay with its floating toolbar over the chosen screen. Status 3 of the
// content stream lays them over; any other status, or the overlay's own stop,
// takes them down (stopping the sending when it still runs). The layout manager
// may drive it through onContentStreamStatusChanged and setSelectedScreen; until
// it does, the in-call toolbar feeds it.
class CLocalScreenSharing : public QObject
{
    Q_OBJECT
public:
    // call: the call model whose content stream the sharing follows and resets;
    // meeting: the meeting model its overlay follows and that stops the
    // sending. Both handed in by the maker.
    CLocalScreenSharing(models::CCallController *call, models::CMeetingModel *meeting, QObject *parent = nullptr);
    ~CLocalScreenSharing() override;

    void setSelectedScreen(int index) { m_iSelectedScreen = index; }
    int selectedScreen() const { return m_iSelectedScreen; }
    void onContentStreamStatusChanged(const models::structs::CContentStreamInfo &info);
    // Takes the overlay and the board down; stops a sending that still runs.
    void closeScreenDrawing();

    CbackgroundWidget *overlay() const { return m_bgWidget; }
    QWidget *board() const;

signals:
    void sigClickManagerButton();
    void sigRefreshStatus();
    void sigOnShowPicture();
    void sigShowSetting(bool bIsAudioSetting);
    void sigShowBackgroundSetting();

private:
    void layOver();
    void onOverlayClosed();
    void onBgChange();
    void onStopDraw();

    models::CCallController *m_pCall = nullptr;
    models::CMeetingModel *m_pMeeting = nullptr;
    int m_iSelectedScreen = 0;
    QPointer<CbackgroundWidget> m_bgWidget;
    QPointer<WhiteBoard> m_wbWidget;
};

} // namespace kx_app::views
