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

    // Starts reading the picture: false (and nothing changes) for an empty
    // path, a file that is no picture or one too large to decode (its header
    // says so). Otherwise the picture is decoded on the picture thread, at
    // most kMaxSourceSide on its longer side, and sigPictureLoaded tells how
    // that went; the picture shown and the place stay as they were until then.
    bool loadPicture(QString path);
    bool isLoading() const { return m_loadRequest != m_loadDone; }
    // The source is kept at most this large; it is still shown at the
    // picture's own size, so zooming works on the picture's real size.
    static constexpr int kMaxSourceSide = 4096;
    // The square as last painted; null until a picture is loaded.
    QPixmap getPixmap();

    QRect pictureRect() const { return QRect(m_x, m_y, m_w, m_h); }
    bool isLoaded() const { return m_bLoaded; }
    bool isDragging() const { return m_bDragging; }
    // How often the picture was scaled for display (once per zoom step).
    int scaleCount() const { return m_scaleCount; }

signals:
    // A picture that loadPicture accepted was read (true) or turned out damaged.
    void sigPictureLoaded(bool ok);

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
    quint64 m_loadRequest = 0;
    quint64 m_loadDone = 0;
};
