#pragma once

#include "views/common/basescaledlg.h"

class QLabel;
class QPushButton;

namespace kx_app::views {

// The in-call window in its plain form: the meeting number, how many frames
// arrived, and the leave button.
class CLayoutBackgroundDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    explicit CLayoutBackgroundDlg(QWidget *parent = nullptr);

    // The window's own maximise flag (set while it fills the screen by its own
    // maximise, not by full screen).
    bool isWinMaximized() const { return m_bMaximized; }
    // The screen-drawing widget of the active layout; none in this form.
    QWidget *getScreenDrawingWidget() const { return nullptr; }

signals:
    void sigClose();

public slots:
    void slotOnWinRestore();
    void slotOnWinMax();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void slotOnLeave();
    void slotOnFrame();

private:
    QLabel *m_pLblTitle = nullptr;
    QLabel *m_pLblFrames = nullptr;
    QPushButton *m_pBtnLeave = nullptr;
    QPushButton *m_pBtnClose = nullptr;
    bool m_bMaximized = false;
    QRect m_normalGeometry;
    quint64 m_frames = 0;
};

} // namespace kx_app::views
