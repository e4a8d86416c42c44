#pragma once

#include <QWidget>

// The content surface under the sharing overlay: transparent until the annotation
// background gives it a colour.
class WhiteBoard : public QWidget
{
public:
    explicit WhiteBoard(QWidget *parent = nullptr);
    ~WhiteBoard() override;
    void setBackgroundColor(const QString &color);
    void clearBackgroundColor();
    QWidget *background() const { return bg; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *bg = nullptr;
};
