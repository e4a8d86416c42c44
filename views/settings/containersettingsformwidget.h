/*
 * Declares the settings window as a thin shell: what callers send goes on to the CSettingsForm
 * inside, and the form's change signals come out as signals of the shell.
 */
#pragma once

#include <QImage>

#include "engine/kxmetatypes.h"
#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"
#include "views/settings/settingsengine.h"

class QFrame;
class QLabel;
class QPushButton;

namespace kx_app::models {
class CCallController;
class CLoginManager;
}

namespace kx_app::views {

// The class needs only a pointer to the form. The full declaration is included after the class, so
// users of this header can still call the form through settingsForm().
class CSettingsForm;

// The small titled window that hosts one settings form for the sign-in and
// in-call windows, forwarding a few calls and the site-name signals.
class CContainerSettingsFormWidget : public CBaseScaleDlg
{
    Q_OBJECT
public:
    CContainerSettingsFormWidget(QWidget *parent, models::CCallController *call, models::CLoginManager *login,
                                 const settings::EngineRef &engine);

    // The window keeps ownership; the pointer must not be deleted or used after the window is
    // gone.
    CSettingsForm *settingsForm() const { return m_pForm; }
    void setCurrentPage(int index);
    void onReceiveFrame(int deviceId, kx::engine::KXFrame &frame);
    void onReceiveImage(int deviceId, QImage image);
    void disconnectDeliverFrame();
    void centerWindow();
    void onScreenChanged() override;

signals:
    // Sent by closeTheWindow() just before the window closes.
    void closeWindow();
    // The site-name signals carry no value: a receiver learns only that something changed and has
    // to read the new setting itself.
    void signal_sitenamefontsize_changed();
    void signalSiteNameModeChange();
    void signalSiteNameSizeChange();
    void signalSiteNamePositionChange();
    void signalSiteNameColorChange();
    void signalSiteNameTransparentChange();

public slots:
    void closeTheWindow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QFrame *m_pTitlebar = nullptr;
    QLabel *m_pTitleName = nullptr;
    QPushButton *m_pBtnClose = nullptr;
    QWidget *m_pWidgetMain = nullptr;
    CSettingsForm *m_pForm = nullptr;
    CWidgetScaleHelper m_scaleHelper;
    bool m_bFirstShowOfContainer = true;
};

} // namespace kx_app::views

#include "views/settings/settingsform.h"
