#pragma once

#include <QRect>
#include <QSize>
#include <QVector>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace kx_app {
namespace platform {

// Video put to the X server without the toolkit: a picture in memory shared
// with the server (MIT-SHM), shown in a child window of our own inside the
// widget's top-level window. A changed area costs one request and no wake-up
// of the GUI thread; the server reads the pixels where they were drawn.
//
// The child window belongs to this object, not to the toolkit: the toolkit
// makes a top-level's window anew when its flags change and would not tell a
// native child of its own that the server destroyed it with the old one. The
// owner places the surface again (place()) whenever the top-level's window,
// the widget's place in it or the part of it that is not covered changes.
// The child takes no input (an empty input shape), so the mouse reaches the
// toolkit's window beneath as if the child were not there.
//
// Talks to the server over a connection of its own; errors of the server are
// counted (errorCount()), never fatal. Thread-safe: the GUI thread places,
// drawing threads put.
class CX11VideoSurface
{
public:
    // Null without an X display, MIT-SHM or SHAPE, or when VYM_VIDEO_DIRECT=0.
    static std::unique_ptr<CX11VideoSurface> create();
    ~CX11VideoSurface();
    CX11VideoSurface(const CX11VideoSurface &) = delete;
    CX11VideoSurface &operator=(const CX11VideoSurface &) = delete;

    // Memory shared with the server for a picture of size: 32-bit pixels,
    // blue in the lowest byte (Qt's RGB32). The same memory while the size
    // stays; a new size gets new memory. keep holds the memory: a holder may
    // keep it past the next size or the surface. Null bits when the server
    // cannot take it (it runs on another machine).
    struct Picture
    {
        unsigned char *bits = nullptr;
        QSize size;
        int bytesPerLine = 0;
        std::shared_ptr<void> keep;
    };
    Picture picture(const QSize &size);
    // True while bits are the current picture's (a copy that left the shared
    // memory would be drawn into in vain).
    bool isShared(const unsigned char *bits, const QSize &size) const;

    // GUI thread. Shows the surface in top-level window parent at geometry
    // (device pixels, in the parent's coordinates); only the rectangles of
    // region (surface coordinates, not overlapping) are shown, the rest shows
    // the parent's own drawing. An empty region or a parent of 0 takes the
    // surface off the screen. False when the child window could not be made
    // (the caller draws through the toolkit then).
    bool place(unsigned long parent, const QRect &geometry, const QVector<QRect> &region);
    bool isShown() const;

    // Any thread: puts the rectangles of area of the current picture (surface
    // coordinates) to the window, as far as it shows them. False when nothing
    // was put.
    bool put(const QVector<QRect> &area);

    // The child window (0 while there is none), for tests.
    unsigned long window() const;
    quint64 errorCount() const { return m_errors.load(); }
    quint64 putCount() const { return m_puts.load(); }

private:
    struct Segment;
    CX11VideoSurface() = default;
    bool open();
    // With m_mutex held.
    void destroyWindow();

    mutable std::mutex m_mutex;
    struct Connection;
    std::shared_ptr<Connection> m_c;
    std::thread m_reader;                 // reads the connection's events
    std::shared_ptr<Segment> m_segment;   // the current image's memory
    unsigned long m_parent = 0;
    unsigned long m_window = 0;
    unsigned int m_gc = 0;
    unsigned char m_depth = 24;           // of the child: its parent's
    QRect m_geometry;
    QVector<QRect> m_region;
    bool m_mapped = false;
    std::atomic<quint64> m_errors{0};
    std::atomic<quint64> m_puts{0};
};

} // namespace platform
} // namespace kx_app
