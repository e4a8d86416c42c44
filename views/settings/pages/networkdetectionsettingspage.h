#pragma once

#include "views/settings/pages/networkreportdatatablewidget.h"
#include "views/settings/settingsengine.h"

#include <QWidget>

#include <string>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;

class CComboBoxIgnoreScroll;

namespace kx_app::models {
class CLoginManager;
}

namespace kx_app::views {

// The Network Detection page: a timed test of the engine's network tool
// against a server of the deployment's list, with a progress percentage of
// pure elapsed time and the result per direction.
class CNetworkDetectionSettingsPage : public QWidget
{
    Q_OBJECT
public:
    enum NetworkPage { PageStart = 0, PageChecking = 1, PageError = 2, PageData = 3 };

    // login: the sign-in model whose service type and status choose the server
    // and its security, as the settings form hands it in.
    CNetworkDetectionSettingsPage(QWidget *parent, models::CLoginManager *login,
                                  const settings::EngineRef &engine);
    ~CNetworkDetectionSettingsPage() override;

    void setSettingNetworkPage(int index);
    void stopNetworkTimer();
    void getNetworkCheckResult();
    // Evaluates a report text as the end of a check does.
    void evaluateReport(const std::string &report)
    {
        m_strNetworkReport = report;
        getNetworkCheckResult();
    }
    void showNetworkCheckResult();
    void showNetworkCheckError();
    // Fills the route list; the server list is fetched off the GUI thread.
    void updateNetwork();
    void updateNetworkreport(int recvQuality, int sendQuality);
    void retranslate();
    void updateScale(double scale);
    // A shorter check for tests (the steps stay 160).
    void setCheckDuration(int ms);

    int currentNetworkPage() const;
    bool isChecking() const;
    int errorCode() const { return m_nNetworkErrorCode; }
    int tick() const { return m_nNetworkCheckTick; }
    CComboBoxIgnoreScroll *routeCombo() const { return m_pCmbBoxLineSelect; }
    QLabel *progressLabel() const { return m_pLblProgress; }
    QLabel *errorTipsLabel() const { return m_pLblErrorTips; }
    QLabel *receiveTitle() const { return m_pLblTitleReceive; }
    QLabel *sendTitle() const { return m_pLblTitleSend; }
    QLabel *receiveIcon() const { return m_pLblIconReceive; }
    QTableWidget *receiveTable() const { return m_pTableReceive; }
    QTableWidget *sendTable() const { return m_pTableSend; }
    QPushButton *startButton() const { return m_pBtStart; }
    const NetworkCheckDirection &downLinkResult() const { return m_downLinkResult; }
    const NetworkCheckDirection &upLinkResult() const { return m_upLinkResult; }

signals:
    // The route list was filled (tests).
    void sigRoutesUpdated(int count);

public slots:
    void on_pBt_NetworkStart_clicked();
    void on_pBt_NetworkRestart_clicked();
    void on_pBt_reCheck_clicked();
    void slot_Netrork_timeout();

private:
    models::CLoginManager *m_pLogin = nullptr;
    const settings::EngineRef &m_engine;
    void applyRoutes(const QList<QPair<QString, int>> &routes);
    void setControlsEnabled(bool enabled);

    CComboBoxIgnoreScroll *m_pCmbBoxLineSelect = nullptr;
    QLabel *m_pLblLineSelect = nullptr;
    QStackedWidget *m_pStacked = nullptr;
    QLabel *m_pLblCheck = nullptr;
    QLabel *m_pLblStart = nullptr;
    QPushButton *m_pBtStart = nullptr;
    QLabel *m_pLblChecking = nullptr;
    QLabel *m_pLblProgress = nullptr;
    QLabel *m_pLblWait = nullptr;
    QLabel *m_pLblError = nullptr;
    QLabel *m_pLblErrorTips = nullptr;
    QPushButton *m_pBtRestart = nullptr;
    QLabel *m_pLblIconReceive = nullptr;
    QLabel *m_pLblTitleReceive = nullptr;
    QPushButton *m_pBtReCheck = nullptr;
    QTableWidget *m_pTableReceive = nullptr;
    QLabel *m_pLblIconSend = nullptr;
    QLabel *m_pLblTitleSend = nullptr;
    QTableWidget *m_pTableSend = nullptr;

    int m_nNetworkCheckDuration = 20000;
    int m_nNetworkCheckSteps = 160;
    QTimer *m_pNetworkCheckTimer = nullptr;
    int m_nNetworkCheckTick = 0;
    std::string m_strNetworkReport;
    NetworkCheckDirection m_downLinkResult;
    NetworkCheckDirection m_upLinkResult;
    int m_nNetworkErrorCode = 0;
    int m_nRecvQuality = 0;
    int m_nSendQuality = 0;
    int m_routeRequest = 0;
    bool m_bHasRoutes = false;
    double m_scale = 1.0;
};

} // namespace kx_app::views
