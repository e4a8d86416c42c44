#pragma once

#include <QImage>
#include <QPointer>

#include "engine/kxmetatypes.h"
#include "views/common/basescalewgt.h"
#include "views/settings/settingsengine.h"

class QLayoutItem;
class QListWidget;
class QTabWidget;
class QVBoxLayout;
class CSettingItemWidget;

namespace kx_app::models {
class CCallController;
class CLoginManager;
}

namespace kx_app::views {

class CAudioSettingsPage;
class CBackgroundSettingsPage;
class CGeneralSettingsPage;
class CAboutSettingsPage;
class CNetworkDetectionSettingsPage;
class CNetworkReportSettingsPage;
class CProxySettingsPage;
class CSettingsPreviewWidget;
class CSiteNameSettingsPage;
class CVideoFrameStore;
class CVideoSettingsPage;

// The settings form: a navigation column and nine pages. It starts and stops the
// engine's camera preview and microphone meter as the user moves between pages,
// shows and hides; every option acts at once (no apply button). It and its
// pages call the engine adapter their host hands in; calls made before the
// engine exists are refused by the adapter's stand-in; the device events and
// the zero levels are hooked up once it exists. The preview's frames come from
// the program's frame store.
class CSettingsForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    enum Page {
        General = 0, Video = 1, Audio = 2, NetworkReport = 3, NetworkDetection = 4,
        Proxy = 5, SiteName = 6, Background = 7, About = 8, PageCount = 9
    };

    // call and login: the models the video page tells and the network page
    // reads, handed in by the form's host.
    CSettingsForm(QWidget *parent, models::CCallController *call, models::CLoginManager *login,
                  const settings::EngineRef &engine);
    ~CSettingsForm() override;

    void setCurrentPage(int index);
    int currentPage() const;
    void onReceiveFrame(int deviceId, kx::engine::KXFrame &frame);
    void onReceiveImage(int deviceId, QImage image);
    void updateScale(double scale);
    void onScreenChanged() override;
    void onDeviceChanged(int deviceType);

    // The container of the in-call window feeds the preview itself.
    void detachFrameFeed();

    // Whether a navigation entry is offered (a hidden entry's page stays reachable
    // through setCurrentPage).
    bool isEntryVisible(int index) const;
    QString entryText(int index) const;

    CGeneralSettingsPage *generalPage() const { return m_pGeneral; }
    CVideoSettingsPage *videoPage() const { return m_pVideo; }
    CAudioSettingsPage *audioPage() const { return m_pAudio; }
    CProxySettingsPage *proxyPage() const { return m_pProxy; }
    CSiteNameSettingsPage *siteNamePage() const { return m_pSiteName; }
    CBackgroundSettingsPage *backgroundPage() const { return m_pBackground; }
    CNetworkReportSettingsPage *reportPage() const { return m_pReport; }
    CNetworkDetectionSettingsPage *networkPage() const { return m_pNetwork; }
    CAboutSettingsPage *aboutPage() const { return m_pAbout; }
    CSettingsPreviewWidget *preview() const { return m_pPreview; }
    int renderMode() const { return m_nRenderMode; }

signals:
    void signal_sitenamefontsize_changed();
    void signalAddWidget(QWidget *pWidget, QLayoutItem *pLayoutItem);
    void signalSiteNameModeChange();
    void signalSiteNameSizeChange();
    void signalSiteNamePositionChange();
    void signalSiteNameColorChange();
    void signalSiteNameTransparentChange();

public slots:
    void slotOnLanguageChanged();
    void slotOnDeviceAdded(kx::engine::KXDevice device);
    void slotOnDeviceRemoved(kx::engine::KXDevice device);
    // The frame's buffer is valid only during the call: it is converted at once.
    void slotOnDeliverFrame(kx::engine::KXFrame frame);

private slots:
    void slt_settingspageChanged(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void addNavigationItem(const QString &iconPath, const QString &text);
    void retranslateItems();
    void hookEngine();
    void connectFrameFeed();
    void movePreviewTo(QVBoxLayout *layout);
    void startPage(int index);
    bool engineExists() const;

    const settings::EngineRef &m_engine;
    QListWidget *m_pLvSettingsEntrances = nullptr;
    QTabWidget *m_pTwgtSettingsPages = nullptr;
    QList<CSettingItemWidget *> m_entries;
    CGeneralSettingsPage *m_pGeneral = nullptr;
    CVideoSettingsPage *m_pVideo = nullptr;
    CAudioSettingsPage *m_pAudio = nullptr;
    CNetworkReportSettingsPage *m_pReport = nullptr;
    CNetworkDetectionSettingsPage *m_pNetwork = nullptr;
    CProxySettingsPage *m_pProxy = nullptr;
    CSiteNameSettingsPage *m_pSiteName = nullptr;
    CBackgroundSettingsPage *m_pBackground = nullptr;
    CAboutSettingsPage *m_pAbout = nullptr;
    CSettingsPreviewWidget *m_pPreview = nullptr;
    int m_lastSettingsIndex = 0;
    int m_nRenderMode = 1;
    bool m_bSiteNameCustomization = false;
    bool m_bVirtualBackground = false;
    bool m_bFrameFeedDetached = false;
    double m_hostScale = 1.0;
    QPointer<models::CKXSdkManager> m_pHookedEngine;
    QPointer<CVideoFrameStore> m_pFeedStore;
};

} // namespace kx_app::views

#include "views/settings/containersettingsformwidget.h"
