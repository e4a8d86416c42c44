#pragma once

#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace kx_app::models { class CMeetingModel; }

namespace kx_app::views {

// Statistics of every media stream of the call, one row each, asked of the
// engine every 5000 ms while the window is visible (and never while hidden).
class CMediaStatisticsDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // meeting: the meeting model as its maker holds it.
    explicit CMediaStatisticsDlg(models::CMeetingModel *meeting, QWidget *parent = nullptr);
    ~CMediaStatisticsDlg() override;

    void startRefreshStatisticsStatsTimer();
    void stopRefreshStatisticsStatsTimer();

    QTableWidget *table() const { return m_table; }
    QLabel *titleLabel() const { return m_title; }
    QPushButton *closeButton() const { return m_close; }
    QTimer *refreshTimer() const { return m_timer; }
    // The width every column needs whole (the window takes it as far as its
    // screen allows, and scrolls beyond).
    int neededWidth() const { return m_neededWidth; }
    // What the heading row is higher than a row (its two-line headings need it).
    int headerExtra() const;

    static const int kRefreshMs = 5000;

signals:
    void sigClose();

private slots:
    void slotOnClose();
    void slotOnTimerRefreshStatisticsStats();
    void slotOnLanguageChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void onScreenChanged() override;

private:
    void fitColumns();
    void applyTableSheet();
    void fitTitle();
    // What a column's heading and values need at this scale (at least its design width).
    int neededColumnWidth(int col) const;
    void initTableHeader();
    QString directionText(int type, int dir) const;

    models::CMeetingModel *m_pMeeting = nullptr;
    QTimer *m_timer = nullptr;
    CWidgetScaleHelper m_scaleHelper;
    QWidget *m_titleBar = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_close = nullptr;
    QTableWidget *m_table = nullptr;
    int m_neededWidth = 0;
    int m_headerHeight = 0;
};

} // namespace kx_app::views
