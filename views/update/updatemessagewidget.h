#pragma once

#include "views/common/basescalewgt.h"
#include "views/common/widgetscalehelper.h"

#include <QPoint>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kx_app::views {

// The "Software Update" prompt: found (Cancel, Download), downloading (Cancel),
// downloaded (No, Yes) and failed (Cancel, Download). A frameless tool window
// above the others, dragged by its title bar, deleted when closed.
class CUpdateMessageWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    enum State { Found, Downloading, Downloaded, Failed };

    explicit CUpdateMessageWidget(QWidget *parent = nullptr);
    ~CUpdateMessageWidget() override;

    void showNewVersion(const QString &text);
    void setDownloadProgress(qint64 bytesReceived, qint64 bytesTotal, int time);
    void downfinish(bool succeed);
    void onScreenChanged() override;
    // Rescales the window and its fonts (the screen's scale, or a test's).
    void applyScale(double scale);

    State state() const { return m_state; }
    QLabel *versionText() const { return m_versionText; }
    QLabel *downStatus() const { return m_downStatus; }
    QLabel *downValue() const { return m_downValue; }
    QProgressBar *progressBar() const { return m_progressBar; }
    // Progress repaints so far (the manager sends at most about ten a second).
    int progressUpdates() const { return m_progressUpdates; }

signals:
    void signal_DownLoad();
    void signal_Cancel();
    void signal_Yes();
    void signal_No();

public slots:
    void on_m_pBtnDown_clicked();
    void on_m_pBtnCancel_clicked();
    void on_m_pBtnYes_clicked();
    void on_m_pBtnNo_clicked();
    void retranslate();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setButtons(bool cancel, bool download, bool no, bool yes);

    QFrame *m_pTitlebar = nullptr;
    QLabel *m_pTitleName = nullptr;
    QLabel *m_pIcon = nullptr;
    QPushButton *m_pBtnNo = nullptr;
    QPushButton *m_pBtnYes = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
    QPushButton *m_pBtnDown = nullptr;
    QLabel *m_versionText = nullptr;
    QLabel *m_downStatus = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_downValue = nullptr;
    bool m_bPressed = false;
    QPoint m_lastPos;
    State m_state = Found;
    int m_progressUpdates = 0;
};

} // namespace kx_app::views
