#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QTimer;

namespace kx_app::views {

// The host's caption over the video: a coloured band whose text scrolls right
// to left a number of times, or stands still in the middle.
class CMessageOverlayWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CMessageOverlayWidget(QWidget *parent = nullptr);
    ~CMessageOverlayWidget() override;

    void setContent(const QString &content);
    void setForegroundColor(const QColor &color);
    void setFontSize(int points);
    void setDisplayRepetitions(int repetitions);
    void setDisplaySpeed(int speed);
    void setBackgroundColor(const QColor &color);
    void setOpacity(int percent);
    void setVerticalPosition(int percent);
    void setAttachedWidget(QWidget *widget);
    void startDisplay(bool start);
    void updatePosition();
    void showIfActive();

    // Pixels one tick moves the text for a speed code.
    static double stepForSpeed(int speed);

    QLabel *label() const { return m_label; }
    QTimer *timer() const { return m_timer; }
    int textX() const { return m_textX; }
    void setTextX(int x) { m_textX = x; }
    int remaining() const { return m_remaining; }
    bool isScrolling() const { return m_bScrolling; }
    int backgroundAlpha() const { return m_backgroundAlpha; }
    int verticalPosition() const { return m_verticalPosition; }

public slots:
    void slot_Timer();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void resizeLabel();
    void layoutStaticText();

    QLabel *m_label = nullptr;
    QString m_content;
    int m_fontSize = 12;
    QColor m_textColor;
    QColor m_backgroundColor;
    int m_displaySpeed = 0;
    int m_displayRepetitions = 10;
    int m_verticalPosition = 0;
    int m_backgroundAlpha = 0;
    QTimer *m_timer = nullptr;
    int m_textX = 100;
    int m_remaining = 10;
    QWidget *m_attachedWidget = nullptr;
    bool m_bScrolling = false;
};

} // namespace kx_app::views
