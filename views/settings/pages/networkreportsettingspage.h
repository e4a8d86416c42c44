#pragma once

#include "engine/kxsdk/kxrecords.h"
#include "views/settings/pages/webreportdetailsdlg.h"
#include "views/settings/settingsengine.h"

#include <QPointer>
#include <QWidget>

#include <string>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace kx_app::views {



// The Network Report page: the engine's diagnosis of the connection and call,
// fetched each time the page is shown, with one line of advice and a details
// window that copies the engine's diagnosis text.
class CNetworkReportSettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit CNetworkReportSettingsPage(QWidget *parent,
                                        const settings::EngineRef &engine);

    void updateWebReport();
    // Renders a diagnosis as updateWebReport does with the engine's.
    void applyDiag(const kx::engine::KXDiag &diag, const std::string &text);
    void updateWebreportStatus(bool normal, bool empty);
    void retranslate();
    void updateScale(double scale);

    QTableWidget *reportTable() const { return m_pTableContent; }
    QLabel *titleLabel() const { return m_pLblTitleReport; }
    QLabel *iconLabel() const { return m_pLblIconReport; }
    QLabel *adviceLabel() const { return m_pLblAdvice; }
    QWidget *adviceWidget() const { return m_pWgtAdvice; }
    QWidget *makeCallPrompt() const { return m_pWgtMakeCallPrompt; }
    CWebreportDetailsDlg *detailsDlg() const { return m_pWebreportDetailsDlg; }
    QString iconName() const { return m_iconName; }

public slots:
    void on_pBt_details_clicked();

private:
    const settings::EngineRef &m_engine;
    void applyAdvice();

    QStackedWidget *m_pStacked = nullptr;
    QLabel *m_pLblIconNone = nullptr;
    QLabel *m_pLblTitleNone = nullptr;
    QLabel *m_pLblPromptNone = nullptr;
    QLabel *m_pLblIconReport = nullptr;
    QLabel *m_pLblTitleReport = nullptr;
    QPushButton *m_pBtDetails = nullptr;
    QWidget *m_pWgtMakeCallPrompt = nullptr;
    QLabel *m_pLblPromptReport = nullptr;
    QWidget *m_pWgtAdvice = nullptr;
    QLabel *m_pLblAdvice = nullptr;
    QTableWidget *m_pTableContent = nullptr;

    kx::engine::KXDiag m_diag;
    std::string m_strDiag;
    bool m_bReportNormal = false;
    bool m_bReportEmpty = true;
    QString m_iconName;
    double m_scale = 1.0;
    QPointer<CWebreportDetailsDlg> m_pWebreportDetailsDlg;
};

} // namespace kx_app::views
