#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace kx_app {
namespace custom_controls {

// Picture tile of the virtual-background choice: none, blur or a picture file;
// selectable by a click, optionally with a delete button shown on hover.
class CImageShowWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CImageShowWidget(double scale, QWidget *parent = nullptr);

    void setImage(const QString &name);
    QString getImage() const { return imageName; }
    void setDeletable(bool on);
    void setSelected(bool on);
    bool isSelected() const { return selected; }
    bool isHovered() const { return hovered; }
    void setScale(double scale);

    QLabel *imageLabel() const { return lblImage; }
    QPushButton *deleteButton() const { return btnClose; }

signals:
    void signalClicked();
    void signalDeleteBtnClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void restyle();
    void placeDeleteButton();

    QFrame *frmBackground = nullptr;
    QLabel *lblImage = nullptr;
    QPushButton *btnClose = nullptr;
    bool deletable = false;
    QString imageName;
    double scale = 1.0;
    bool selected = false;
    bool hovered = false;
};

} // namespace custom_controls
} // namespace kx_app
