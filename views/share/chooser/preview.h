#pragma once

#include <QWidget>

// The preview area of a share-source tile. It draws nothing itself: screen and
// whiteboard tiles show their style-sheet picture, window tiles the thumbnail the engine
// draws on the window behind it.
class CPreview : public QWidget
{
    Q_OBJECT
public:
    explicit CPreview(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
