#pragma once

#include "engine/kxmetatypes.h"
#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"

class QLabel;
class QPushButton;

namespace kx_app::models {
class CMeetingModel;
}

namespace kx_app::views {

// The dark bar over the video area: call duration with the encryption mark,
// network quality, the meeting-information button and the full-screen
// buttons. It decides nothing about the window; its clicks become signals.
class CLayoutTitlebarDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // meeting: the meeting model whose network quality and meeting information
    // the bar shows, handed in by the maker.
    explicit CLayoutTitlebarDlg(models::CMeetingModel *meeting, QWidget *parent = nullptr);
    ~CLayoutTitlebarDlg() override;

    void setCallDuration(const QString &text);
    void setNetworkQuality(int rating);
    void setEncryptionVisible(bool visible);
    void setFullScreenButtonVisible(bool visible);

    // Sets the scale from the owner instead of the screen (when the bar is a
    // child widget of its manager) and restyles.
    void applyScale(double scale);

    // For the owner and tests.
    int qualityLevel() const { return m_iQualityRating; }
    QString callDuration() const;
    bool isEncryptionVisible() const;
    bool isConferenceButtonVisible() const;
    bool isFullScreenButtonShown() const;
    bool isFullScreenExitButtonShown() const;
    QPushButton *conferenceButton() const { return m_pBtnConference; }
    QPushButton *networkQualityButton() const { return m_pBtnNetworkQuality; }
    QPushButton *fullScreenButton() const { return m_pBtnFullScreen; }
    QPushButton *fullScreenExitButton() const { return m_pBtnFullScreen_Exit; }

signals:
    void signal_NetworkQuality();
    void signal_Conference(QPoint nPoint);
    void signal_WinFullScreen();
    void signal_WinFullScreenExit();

public slots:
    void slotOnWinFullScreen();
    void slotOnWinFullScreenExit();
    void slotOnNetworkQuality(float fQualityRating);
    void slotConferenceInfo(kx::engine::KXConferenceInfo confInfo);
    void slot_Conference();
    void onScreenChanged() override;

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void buildUi();

    CWidgetScaleHelper m_widgetScale;
    // No level is recorded before the first rating, so the first is always applied.
    int m_iQualityRating = 0;
    bool m_bHasRating = false;
    bool m_bScaleFromOwner = false;
    double m_dOwnerScale = 1.0;

    QWidget *m_pWgtTitleBar = nullptr;
    QWidget *m_pLeftWidget = nullptr;
    QWidget *widget_Encryption = nullptr;
    QLabel *m_pLblCallDuration = nullptr;
    QLabel *m_pLblEncryption = nullptr;
    QPushButton *m_pBtnNetworkQuality = nullptr;
    QPushButton *m_pBtnConference = nullptr;
    QPushButton *m_pBtnFullScreen = nullptr;
    QPushButton *m_pBtnFullScreen_Exit = nullptr;
};

} // namespace kx_app::views
