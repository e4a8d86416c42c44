#pragma once

#include <QWidget>

class QLabel;

// The toolbar's participants button: icon, "Manage(n)" and a red badge with the
// number of participants waiting on hold. Emits clicked() on a left press.
class CNumberButton : public QWidget
{
    Q_OBJECT
public:
    explicit CNumberButton(QWidget *parent = nullptr);

    void setParticipantNumber(const QString &number);
    void setHoldNumber(const QString &number);
    void updateScale(double scale);

    QLabel *nameLabel() const { return m_name; }
    QWidget *imageWidget() const { return m_image; }
    bool isHovered() const { return m_bHover; }
    // Where the badge is drawn; empty when there is none.
    QRect badgeRect() const;

    // "Manage" followed by "(n)" when n reads as a number above 0.
    static QString labelText(const QString &manage, const QString &participants);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateText();

    QWidget *m_image = nullptr;
    QLabel *m_name = nullptr;
    QString m_participantNumber = QStringLiteral("0");
    QString m_holdNumber = QStringLiteral("0");
    bool m_bHover = false;
    double m_scale = 1.0;
    QWidget *m_badge = nullptr;
};
