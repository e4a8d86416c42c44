#pragma once

#include <QRect>
#include <optional>
#include <vector>

// Where the engine-drawn layout puts its native cells: plain functions of the
// layout mode, the number of sites and the manager's size, so the placement can
// be checked in a table without any window.
namespace kx_app::views::layoutgeometry {

// The 16:9 layout area inside the manager, and for the preferred-content modes
// the content cell and the people-strip cell sizes.
struct LayoutArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int contentWidth = 0;
    int contentHeight = 0;
    int peopleWidth = 0;
    int peopleHeight = 0;
    bool operator==(const LayoutArea &o) const;
};

LayoutArea calculateLayoutArea(int layoutMode, int managerWidth, int managerHeight);

// What a placed cell shows.
enum class CellKind { Site, Local, Content, Whiteboard };

struct CellPlace {
    CellKind kind = CellKind::Site;
    int site = -1; // index into the indication's sites for CellKind::Site
    QRect rect;    // relative to the layout area
    bool operator==(const CellPlace &o) const { return kind == o.kind && site == o.site && rect == o.rect; }
};

struct GridShape {
    int rows = 1;
    int columns = 1;
};

GridShape galleryGrid(int sites);

// Cells drawn inside the layout area for a mode (0 to 10). `sites` is the
// number of sites of the indication (clamped to 25), `layoutType` the engine's
// maximum layout type (605 changes the 6-site speaker layout), `balanceContent`
// the balance setting while content is received. Modes that put the people in
// the floating window (2 keeps site 0, 4, 6 keep the content) list only what
// lies in the layout; 7, 8 and 9 list nothing.
std::vector<CellPlace> placeCells(int layoutMode, int sites, int layoutType, const LayoutArea &area,
                                  bool balanceContent = false);

// Most sites the floating window shows beside the main picture.
constexpr int kFloatingRemoteCellsMax = 4;
// Engine request for a people mode: (engine layout mode, maximum layout type).
struct EngineLayoutRequest {
    int kxMode = 0;
    int maxType = 1202;
};
EngineLayoutRequest engineRequestFor(int layoutMode, int maxDisplayedInGallery);
// Cells of a maximum layout type (its hundreds): 502 -> 5, 2501 -> 25.
int cellsOfLayoutType(int maxType);

// Keeps the video the engine sends to what the layout shows. The engine's own
// layout of a call (before the manager asks for one) may hold every site on
// one page, while the speaker layouts show at most 12 and 5 sites and the
// gallery the user's number: every picture beyond those would be received,
// decoded and dropped. For each layout the engine reports in a people mode
// (0, 1, 2) this gives the request that narrows it to what the mode shows, once:
// an engine that keeps its wider layout is not asked again until it has sent
// one that fits (no request loop with an engine that ignores the type).
class ReceivedVideoNarrowing
{
public:
    std::optional<EngineLayoutRequest> onLayout(int layoutMode, int sites, int maxDisplayedInGallery);
    // The call ended: the next one starts afresh.
    void reset() { m_asked.reset(); }

private:
    std::optional<EngineLayoutRequest> m_asked;
};

} // namespace kx_app::views::layoutgeometry
