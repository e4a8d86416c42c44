#pragma once

#include <QImage>
#include <QWidget>

#include "engine/kxmetatypes.h"

namespace kx_app::views {

// Draws the local camera picture of the settings pages. Keeps only the newest
// picture: a frame that arrives before the last one was painted replaces it.
class CSettingsPreviewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CSettingsPreviewWidget(QWidget *parent = nullptr);

    // Converts and keeps a frame; false (and the old picture stays) when the frame
    // is not a picture of a known format whose buffer holds its size.
    bool setFrame(const kx::engine::KXFrame &frame);
    void setImage(const QImage &image);
    void clear();

    QImage image() const { return m_image; }
    int acceptedFrames() const { return m_accepted; }
    int refusedFrames() const { return m_refused; }

    // The frame as an RGB32 picture (a deep copy), or a null image for a frame
    // with an unknown format, a bad size or too small a buffer.
    // A picture of the same size in *reuse is taken over and written into.
    static QImage convertFrame(const kx::engine::KXFrame &frame, QImage *reuse = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    int m_accepted = 0;
    int m_refused = 0;
};

} // namespace kx_app::views
