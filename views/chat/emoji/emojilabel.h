#pragma once

#include <QLabel>

// One picture of the emoji picker; reports its number when clicked.
class CEmojiLabel : public QLabel
{
    Q_OBJECT
public:
    CEmojiLabel(double scale, int number, QWidget *parent = nullptr);
    int number() const { return m_number; }

signals:
    void signal_selectEmoji(int index);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_number = 0;
    QString m_style;
    bool m_bHovered = false;
};
