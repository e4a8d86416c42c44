#pragma once

#include <QLabel>

class QTimer;

namespace kx_app::views {

// The short text the layout manager shows over the video for a few seconds
// (mute notices, lock notices, warnings). A frameless tool-tip window owned by
// whatever window is in front, centred over it.
class CLayoutPromptWidget : public QLabel
{
    Q_OBJECT
public:
    explicit CLayoutPromptWidget(QWidget *owner);

    void showPrompt(const QString &text, int msec);
    void setOwner(QWidget *owner);
    // Re-centres over the owner while shown.
    void relocate();
    int durationMs() const { return m_durationMs; }
    bool isActive() const;

private:
    QTimer *m_pTimer = nullptr;
    int m_durationMs = 0;
};

} // namespace kx_app::views
