#pragma once

#include <QLineEdit>

// Password field that reports the mouse entering and leaving it.
class CLineEditPassword : public QLineEdit
{
    Q_OBJECT
public:
    explicit CLineEditPassword(QWidget *parent = nullptr);

signals:
    void signal_mouseenter();
    void signal_mouseleave();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
