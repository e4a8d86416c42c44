#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;

// One attached picture of the feedback dialog, with a delete button shown
// while the mouse is over it.
class FeedBackImgButton : public QWidget
{
    Q_OBJECT
public:
    explicit FeedBackImgButton(QWidget *parent = nullptr);

    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }
    void setImage(const QImage &image);
    void setScale(double scale);
    QPushButton *deleteButton() const { return m_deleteBtn; }

signals:
    void sigeleteTag(int index);

public slots:
    void slotRemoveImageAction();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_img = nullptr;
    QPushButton *m_deleteBtn = nullptr;
    int m_index = 0;
    double m_scale = 1.0;
};
