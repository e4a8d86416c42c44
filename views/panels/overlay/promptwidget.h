/*
 * Declares a notice bubble that its owner can fill, style and place, and that takes itself down
 * when its timer fires. The timer carries the state of a display: the calls that hide or show an
 * active prompt test it, not the visibility.
 */
#pragma once

#include "views/common/basescalewgt.h"
#include "views/common/widgetscalehelper.h"
#include "views/panels/panelpalette.h"

#include <QColor>

// Forward declarations are enough here, since the header handles both types through pointers.
class QLabel;
class QTimer;

namespace kx_app::views {

// A dark, half-transparent bubble with a short notice, shown for a given time
// over the middle of its owner.
class CPromptWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CPromptWidget(QWidget *parent = nullptr);
    ~CPromptWidget() override;

    void showPrompt(const QString &text, int msec);
    // Zero or less goes back to sizing the bubble by its text.
    void setWordWrapWidth(int width);
    void setFontSize(int points);
    void setVerticalPosition(int percent);
    // The pointer is kept without ownership and read in render mode 0, so the widget must outlive
    // its use here.
    void setAttachedWidget(QWidget *widget);
    void updatePosition();
    void hideIfActive();
    void showIfActive();

    QLabel *textLabel() const { return m_text; }
    QTimer *timer() const { return m_timer; }
    // Stays true while hideIfActive() keeps the prompt out of sight; the timeout clears it.
    bool isActive() const { return m_bActive; }
    // Takes effect at the next updatePosition().
    void setRenderMode(int mode) { m_renderMode = mode; }

public slots:
    void slot_Timer();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void onScreenChanged() override;

private:
    void adjustBubbleSize();
    void applyTextStyle();
    void setActive(bool on, int msec);

    QLabel *m_text = nullptr;
    int m_fontSize = 14;
    QColor m_textColor = kx_app::views::panelpalette::promptText();
    QColor m_backgroundColor = kx_app::views::panelpalette::promptBubble();
    int m_verticalPosition = 80;
    // Out of 255, so the bubble is about 70% opaque.
    int m_backgroundAlpha = 178;
    bool m_bActive = false;
    bool m_bWordWrap = false;
    int m_wordWrapWidth = 0;
    QTimer *m_timer = nullptr;
    QWidget *m_attachedWidget = nullptr;
    CWidgetScaleHelper m_scaleHelper;
    // The constructor replaces this with the configured mode.
    int m_renderMode = 1;
    bool m_bRecorded = false;
};

} // namespace kx_app::views
