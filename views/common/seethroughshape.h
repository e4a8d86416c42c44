#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>

#include <functional>

class QWidget;
class QWindow;

namespace kx_app {
namespace views {

// A translucent top-level window on a desktop that may run without a compositing
// manager. With one, the window's see-through pixels are blended with what lies
// beneath and nothing is done here. Without one the X server shows them black, so
// the window is cut (its X bounding shape) to what it shows: the pixels it paints
// at least half opaque, or the region its owner names. The cut follows the
// window's repaints and the compositor starting or stopping; the cut-away parts
// take no clicks either, which then reach the windows beneath.
class CSeeThroughShape : public QObject
{
    Q_OBJECT
public:
    using RegionFn = std::function<QRegion()>;

    // Attaches to window (a top-level widget, which owns the helper); visible
    // names the shown part in window coordinates, else the painted pixels count.
    // A second call hands back the first helper.
    static CSeeThroughShape *attach(QWidget *window, RegionFn visible = RegionFn());
    static CSeeThroughShape *of(const QWidget *window);

    // Whether translucent windows are blended: a compositor runs on X11, and
    // always on the other platforms (their window systems blend themselves).
    static bool compositing();
    // Calls f on receiver's thread whenever that answer changes (never outside X11).
    static void followCompositing(QObject *receiver, std::function<void(bool)> f);
    // The pixels of widget (with its children) painted with at least this alpha
    // (half opaque by default: fainter edges would show dark).
    static QRegion paintedRegion(QWidget *widget, int minAlpha = 128);
    // A region of logical pixels in the window system's pixels.
    static QRegion toNative(const QRegion &logical, qreal devicePixelRatio);

    // Works the cut out again once the current events are handled (owners call
    // it when what their region function answers changed without a repaint).
    void refresh();
    // Whether the window is cut now, and to what (window coordinates).
    bool isCut() const { return m_cut; }
    QRegion cut() const { return m_region; }

signals:
    void sigCompositingChanged(bool compositing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CSeeThroughShape(QWidget *window, RegionFn visible);
    void apply();
    void followNativeWindow();

    QWidget *m_window;
    QPointer<QWindow> m_native;
    RegionFn m_visible;
    bool m_cut = false;
    bool m_queued = false;
    QRegion m_region;
    unsigned long m_cutWindow = 0;
};

} // namespace views
} // namespace kx_app
