#pragma once

#include <QPixmap>
#include <QSize>
#include <QWidget>

// The square crop area of the avatar dialog: shows the chosen picture at its
// place and zoom, moved by dragging with the left button and zoomed about the
// mouse with the wheel; what the square shows is the picture to upload.
class CPictureEditWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CPictureEditWidget(QWidget *parent = nullptr);
    ~CPictureEditWidget() override;

    // False (and nothing changes) for an empty path or a file that is no picture.
    bool loadPicture(QString path);
    // The square as last painted; null until a picture is loaded.
    QPixmap getPixmap();

    QRect pictureRect() const { return QRect(m_x, m_y, m_w, m_h); }
    bool isLoaded() const { return m_bLoaded; }
    bool isDragging() const { return m_bDragging; }
    // How often the picture was scaled for display (once per zoom step).
    int scaleCount() const { return m_scaleCount; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void renderCrop();

    QPixmap *m_pSource = nullptr;
    QPixmap *m_pCrop = nullptr;
    // The source scaled to the displayed size, made once per zoom step so that
    // dragging a large photo only copies pixels.
    QPixmap m_scaled;
    QSize m_scaledSize;
    int m_scaleCount = 0;
    int m_x = 0;
    int m_y = 0;
    int m_w = 0;
    int m_h = 0;
    bool m_bLoaded = false;
    bool m_bDragging = false;
    int m_lastX = 0;
    int m_lastY = 0;
};
