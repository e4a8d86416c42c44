#pragma once

#include "engine/kxsdk/kxrecords.h"
#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"

#include <string>

class QLabel;
class QPushButton;
class QTableWidget;

namespace kx_app::views {

// Every measure of the engine's diagnosis with its value and status; copies
// the engine's diagnosis text to the clipboard. Window-modal over the settings.
class CWebreportDetailsDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    CWebreportDetailsDlg(QWidget *parent, const kx::engine::KXDiag &diag, const std::string &diagText);
    ~CWebreportDetailsDlg() override;

    QTableWidget *table() const { return m_pTableWgt; }
    void applyScale(double scale);

public slots:
    void slotOnClose();
    void on_m_pBtnCopy_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void onScreenChanged() override;

private:
    QWidget *m_pWgtTitleBar = nullptr;
    QLabel *m_pLblTitle = nullptr;
    QPushButton *m_BtnClose = nullptr;
    QTableWidget *m_pTableWgt = nullptr;
    QPushButton *m_pBtnCopy = nullptr;
    kx::engine::KXDiag m_diag;
    std::string m_diagText;
};

} // namespace kx_app::views
