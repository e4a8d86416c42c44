#pragma once

#include <QPushButton>

// The round "Switch to video" button: a gradient ring behind its text.
class CAudioModeButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CAudioModeButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
