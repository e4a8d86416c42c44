#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

// The image-over-text button of the dark in-call bars. It paints its own
// background, hover highlight and unread dot; image and text come from the
// owner, one pair for the normal and one for the checked state. Every
// left-button release flips the checked flag; the owner decides what shows.
// Sharing, the whiteboard and the in-call bars use it, so it knows no window.
class CLayoutToolBarButton : public QWidget
{
    Q_OBJECT
public:
    explicit CLayoutToolBarButton(QWidget *parent = nullptr);

    void setTexts(const QString &normal, const QString &checked);
    void setImageStyleSheets(const QString &normal, const QString &checked);
    void setCheckable(bool checkable) { m_bCheckable = checkable; }
    bool isCheckable() const { return m_bCheckable; }
    void setChecked(bool checked);
    bool isChecked() const { return m_bChecked; }
    void setUnreadCount(int count);
    // What hides the unread dot although a count is set (the in-call toolbar:
    // the chat window is showing); without it the count alone decides.
    void setUnreadDotHiddenWhen(std::function<bool()> hidden) { m_unreadDotHidden = std::move(hidden); }
    int unreadCount() const { return m_iUnreadCount; }
    void updateScale(double scale);
    double scale() const { return m_dScale; }

    // What is shown now (for tests and the owner's checks).
    QString shownText() const;
    QString shownImageStyle() const;
    bool isHovered() const { return m_bHovered; }
    // Whether the unread dot is painted now: a count above zero while nothing
    // hides it (see setUnreadDotHiddenWhen).
    bool unreadDotShown() const;
    QRect unreadDotRect() const;

signals:
    void clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void widenForTexts();

    QWidget *m_image = nullptr;
    QLabel *m_text = nullptr;
    QString m_strText;
    QString m_strCheckedText;
    QString m_strImageStyle;
    QString m_strCheckedImageStyle;
    bool m_bCheckable = false;
    bool m_bChecked = false;
    bool m_bHovered = false;
    double m_dScale = 1.0;
    bool m_bScaled = false;
    int m_iUnreadCount = 0;
    std::function<bool()> m_unreadDotHidden;
};
