#pragma once

#include <QWidget>

class QLabel;

// Status bar of the whiteboard top bar: the sender's name, no status dot.
class Button_share_wb : public QWidget
{
    Q_OBJECT
public:
    explicit Button_share_wb(QWidget *parent = nullptr);
    void setShareText(const QString &text);
    void updateScale(double scale);
    QString text() const;

signals:
    void mySignal();

protected:
    void enterEvent(QEvent *event) override;

private:
    QLabel *m_label = nullptr;
    double m_scale = 1.0;
};
