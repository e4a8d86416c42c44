#pragma once

#include <QList>
#include <QMap>
#include <QRectF>

#include "engine/kxsdk/kxrecords.h"
#include "views/common/layoutmodetype.h"

namespace kx_app::views::clientlayout {

// Layout modes are the values of enums::LayoutModeType.
namespace enums = models::enums;

constexpr int kLocalKey = 600;
constexpr int kContentKey = 601;
// Sites a floating strip shows at most.
constexpr int kFloatingSitesMax = 4;

// The 16:9 area a layout uses inside a W x H manager, and for the two modes
// with a people strip under the content the content and people cell sizes.
struct CLayoutArea
{
    int width = 0;
    int height = 0;
    int relativeX = 0;
    int relativeY = 0;
    int contentWidth = 0;
    int contentHeight = 0;
    int peopleWidth = 0;
    int peopleHeight = 0;
};

CLayoutArea calculateLayoutSize(int mode, int managerWidth, int managerHeight);

// What one drawing of a mode produces.
struct CLayoutPlan
{
    // False in the modes that leave the main render widget's cells as they were
    // (whiteboard only, local sharing, audio only) and when there are no sites.
    bool setsCells = false;
    // Cells keyed by routing key, already moved by the area's offset.
    QMap<int, QRectF> cells;
    // Site indices the floating strip shows, in order.
    QList<int> floatingSites;
    bool floatingCleared = false;  // the strip's sites are emptied first
    bool floatingHidden = false;   // the strip is hidden (modes 3, 5 and 9)
    // Mode 5: where the in-layout whiteboard window goes (area coordinates, no offset).
    QRectF whiteboardRect;
};

// The cells of a mode for a layout indication inside area. balanceContent: the
// balance setting is on and content is being received (gallery shows content
// and the first site side by side).
CLayoutPlan planLayout(int mode, const CLayoutArea &area, const kx::engine::KXLayoutIndication &indication,
                       bool balanceContent);

// Gallery grid (rows, columns) for n sites.
void galleryGrid(int n, int *rows, int *columns);

} // namespace kx_app::views::clientlayout
