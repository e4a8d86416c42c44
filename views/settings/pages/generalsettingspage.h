#pragma once

#include <QWidget>

#include "views/settings/settingsengine.h"

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class CComboBoxIgnoreScroll;
class CSliderFontsize;

namespace kx_app::views {

// Page 0: call rate, language, snapshot folder and the meeting switches. Every
// change is written to config.ini (or handed to the engine) at once.
class CGeneralSettingsPage : public QWidget
{
    Q_OBJECT
public:
    CGeneralSettingsPage(bool siteNameCustomization, QWidget *parent,
                         const settings::EngineRef &engine);

    // Selects every option from the stored values and the engine (at each show).
    void load();
    void updateScale(double scale);
    void retranslate();

    QFileDialog *snapshotDialog() const { return m_pSnapshotPathDlg; }

signals:
    void signal_sitenamefontsize_changed();

public slots:
    void slotOnCallRateCurrentIndexChanged(int idx);
    void slotOnLanguageCurrentIndexChanged(int idx);
    void slotOnDisableCurrentIndexChanged(int idx);
    void slotOnClick4ChangeSnapshotPath();
    void slotOnSelected4ChangeSnapshotPath(const QString &filePath);
    // A folder typed into the field: made when missing and stored; one that
    // cannot be made is told and the stored folder shows again.
    void slotOnSnapshotPathEdited();
    void slotOnChkBoxDisableCameraOnJoinConfToggled(bool checked);
    void slotOnChkBoxDisableMicOnJoinConfToggled(bool checked);
    void slotOnChkBoxAutoLoginToggled(bool checked);
    void slotOnChkBoxAutoAnswerToggled(bool checked);
    void slotOnChkBoxAutoSaveWhiteBoardSnapshot(bool checked);
    void slotOnSeperateWin4RemoteContent(bool checked);
    void slotOnAutoHideSiteName(bool checked);
    void slotOnChkBoxDisablePrompt(bool checked);
    void slotOnChkBoxFullScreenOnCallConnected(bool checked);
    void slt_sitenamefontsize_valueChanged(int value);

private:
    const settings::EngineRef &m_engine;

    QLabel *m_pLblCallRate = nullptr;
    CComboBoxIgnoreScroll *m_pCmbBoxCallRate = nullptr;
    QLabel *m_pLblCallRateRefused = nullptr;
    QLabel *m_pLblLanguage = nullptr;
    CComboBoxIgnoreScroll *m_pCmbBoxLanguage = nullptr;
    QLabel *m_pLblSnapshot = nullptr;
    QLineEdit *m_pSnapshotPath = nullptr;
    QPushButton *m_pBtnChangeSnapshotPath = nullptr;
    QCheckBox *m_pChkBoxDisableCameraOnJoinConf = nullptr;
    QCheckBox *m_pChkBoxDisableMicOnJoinConf = nullptr;
    QCheckBox *m_pChkBoxAutoLogin = nullptr;
    QCheckBox *m_pChkBoxAutoAnswer = nullptr;
    QCheckBox *m_pChkBoxAutoSaveWhiteBoardSnapshot = nullptr;
    QCheckBox *m_pChkBoxSeperateWin4RemoteContent = nullptr;
    QCheckBox *m_pChkBoxAutoHideSiteName = nullptr;
    QCheckBox *m_pChkBoxDisablePrompt = nullptr;
    QCheckBox *m_pChkBoxFullScreenOnCallConnected = nullptr;
    QLabel *m_pLblSeperateHint = nullptr;
    QLabel *m_pLblAutoHideHint = nullptr;
    QLabel *m_pLblPromptHint = nullptr;
    QWidget *m_pWgtSiteNameSize = nullptr;
    QLabel *m_pLblSiteNameSize = nullptr;
    CSliderFontsize *m_pSliderSiteNameSize = nullptr;
    QWidget *m_pWgtDisableTime = nullptr;
    QLabel *m_pLblDisableTime = nullptr;
    CComboBoxIgnoreScroll *m_pCmbBoxDisableTime = nullptr;
    QFileDialog *m_pSnapshotPathDlg = nullptr;
    QWidget *m_pColumn = nullptr;
    double m_scale = 1.0;
};

} // namespace kx_app::views
