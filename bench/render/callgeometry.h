#pragma once

// Where a call's pictures are shown in the in-call window as the program lays
// it out: the client-drawn layout's cells for a mode, and the floating strip
// beside it. Shared by the call benchmark and its direct X11 yardstick, so that
// both show the same pictures in the same places.

#include <QMap>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVector>

#include <algorithm>
#include <string>

#include "bench/render/videocost.h"
#include "engine/kxsdk/kxrecords.h"
#include "views/video/clientlayoutgeometry.h"

namespace callgeometry {

// The layout manager of the in-call window at its default size: the window of
// 1280 x 760 at the screen scale 1.2, less its title bar and frame.
constexpr int kWindowLayoutWidth = 1532;
constexpr int kWindowLayoutHeight = 862;
constexpr double kWindowScale = 1.2;

// The call shape of the benchmarks: the layout at the window's default size.
inline videocost::CallShape windowShape()
{
    videocost::CallShape o;
    o.layoutWidth = kWindowLayoutWidth;
    o.layoutHeight = kWindowLayoutHeight;
    return o;
}

struct Mode
{
    int mode;
    const char *name;
};

// "all" (the default): speaker, gallery and strip; otherwise the one mode given
// by its number or name.
inline QVector<Mode> modesFor(const QString &arg)
{
    namespace enums = kx_app::models::enums;
    const QVector<Mode> all = {{enums::TRADITIONAL_SPEAKER_MODE, "speaker"},
                               {enums::GALLERY_MODE, "gallery"},
                               {enums::NEW_SPEAKER_MODE, "strip"}};
    if (arg.isEmpty() || arg == "all")
        return all;
    for (const Mode &m : all)
        if (arg == QString::number(m.mode) || arg == m.name)
            return {m};
    return {{arg.toInt(), "mode"}};
}

// A layout indication of n sites with device ids 1..n, as the simulated engine
// announces a meeting.
inline kx::engine::KXLayoutIndication demoIndication(int sites)
{
    kx::engine::KXLayoutIndication ind;
    ind.sites_size = static_cast<unsigned>(std::min<int>(sites, kx::engine::KX_MAX_LAYOUT_SITES));
    for (unsigned i = 0; i < ind.sites_size; ++i) {
        ind.sites[i].device_id = i + 1;
        ind.sites[i].name = "Site " + std::to_string(i + 1);
    }
    return ind;
}

// The main layout's cells of a mode (routing key -> cell).
inline QMap<int, QRectF> mainCells(int mode, const kx::engine::KXLayoutIndication &ind, const QSize &layout)
{
    using namespace kx_app::views::clientlayout;
    const CLayoutArea area = calculateLayoutSize(mode, layout.width(), layout.height());
    const CLayoutPlan plan = planLayout(mode, area, ind, false);
    QMap<int, QRectF> cells;
    for (auto it = plan.cells.cbegin(); it != plan.cells.cend(); ++it)
        if (it.key() >= 0 && it.key() < static_cast<int>(kx::engine::KX_MAX_LAYOUT_SITES))
            cells.insert(it.key(), it.value());
    return cells;
}

// The floating strip's cells of a mode at a screen scale: the local picture on
// top, then the sites the mode puts there, one cell a row. size: the strip's
// render area.
inline QMap<int, QRectF> stripCells(int mode, const kx::engine::KXLayoutIndication &ind, double scale,
                                    QSize *size)
{
    using namespace kx_app::views::clientlayout;
    const int w = static_cast<int>(260 * scale) - 4;
    const int h = static_cast<int>(144 * scale);
    QMap<int, QRectF> cells;
    cells.insert(kLocalKey, QRectF(0, 0, w, h));
    const CLayoutArea area = calculateLayoutSize(mode, 1280, 720);
    const CLayoutPlan plan = planLayout(mode, area, ind, false);
    int row = 1;
    for (int site : plan.floatingSites)
        cells.insert(site, QRectF(0, h * row++, w, h));
    if (size)
        *size = QSize(w, h * cells.size());
    return cells;
}

} // namespace callgeometry
