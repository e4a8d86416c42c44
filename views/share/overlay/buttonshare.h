#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Share-status bar of the sharing overlay: a status dot and "<name> is sharing screen".
class Button_share : public QWidget
{
    Q_OBJECT
public:
    explicit Button_share(QWidget *parent = nullptr);
    void setShareStatus(bool sharing, const QString &text);
    void updateScale(double scale);
    bool isSharing() const { return m_sharing; }
    QString text() const;
    QString dotStyleSheet() const;

signals:
    void mySignal();

protected:
    void enterEvent(QEvent *event) override;

private:
    void applyDot();
    QWidget *verticalWidget = nullptr;
    QPushButton *ShareBtn = nullptr;
    QLabel *label_text = nullptr;
    double m_scale = 1.0;
    bool m_sharing = true;
};
