#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace kx_app::views {

// A timed message bubble over a widget: centred horizontally, at a given
// share of its height; hidden while the widget is hidden, shown again while
// its time runs.
class CLoginPromptBubble : public QLabel
{
    Q_OBJECT
public:
    explicit CLoginPromptBubble(QWidget *parent = nullptr);

    void setAttachedWidget(QWidget *widget) { m_attached = widget; }
    void setWrapWidth(int width) { m_wrapWidth = width; }
    void setFontPixelSize(int size);
    // Vertical position in per cent of the attached widget's height.
    void setVerticalPosition(int percent) { m_percent = percent; }
    void showPrompt(const QString &text, int msec);
    void updatePosition();
    void showIfActive();
    void hideIfActive();
    bool isActive() const { return m_timer.isActive(); }

private:
    QPointer<QWidget> m_attached;
    QTimer m_timer;
    int m_wrapWidth = 320;
    int m_percent = 30;
};

} // namespace kx_app::views
