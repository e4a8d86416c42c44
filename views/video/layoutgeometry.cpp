/*
 * Computes where the video cells of each layout mode go, using integer rectangles and no widgets.
 * calculateLayoutArea first fits and centres an area in the manager; placeCells then takes that
 * area and returns cells relative to its corner, so both must be given the same mode.
 * engineRequestFor and ReceivedVideoNarrowing work apart from the geometry: they compare the sites
 * the engine reports with what a people mode can show and say when to ask for fewer.
 */
#include "views/video/layoutgeometry.h"

#include <algorithm>

namespace kx_app::views::layoutgeometry {

namespace {
constexpr double kRatio = 16.0 / 9.0;
constexpr int kMaxSites = 25;
constexpr int kSpeakerModeMaxCells = 12;

// Modes with a large picture above a row of people; only these fill in the content and people
// sizes of LayoutArea.
bool isStripMode(int mode) { return mode == 3 || mode == 5; }

void placeRow(std::vector<CellPlace> &out, int firstSite, int count, int x0, int y, int w, int h)
{
    for (int i = 0; i < count; ++i)
        out.push_back({CellKind::Site, firstSite + i, QRect(x0 + i * w, y, w, h)});
}
} // namespace

bool LayoutArea::operator==(const LayoutArea &o) const
{
    return x == o.x && y == o.y && width == o.width && height == o.height && contentWidth == o.contentWidth
           && contentHeight == o.contentHeight && peopleWidth == o.peopleWidth && peopleHeight == o.peopleHeight;
}

// Strip modes start with a quarter of the height for people and shrink that until five cells fit
// across. For 1920 by 1080, 270 high would need 5 * 480 = 2400, so cells become 384 by 216; the
// content gets the remaining 864 and is 1536 wide. Negative sizes count as 0.
LayoutArea calculateLayoutArea(int mode, int width, int height)
{
    LayoutArea a;
    width = std::max(0, width);
    height = std::max(0, height);
    if (isStripMode(mode)) {
        a.peopleHeight = int(height * 0.25);
        a.peopleWidth = int(a.peopleHeight * kRatio);
        if (a.peopleWidth * 5 > width) {
            a.peopleWidth = int(width / 5.0);
            a.peopleHeight = int(a.peopleWidth / kRatio);
        }
        const int rest = height - a.peopleHeight;
        // The check on rest avoids a division by zero. If the space left is wider than 16:9 the
        // height limits the content, otherwise the width does.
        if (rest > 0 && double(width) / rest > kRatio) {
            a.contentHeight = rest;
            a.contentWidth = int(rest * kRatio);
            a.height = height;
        } else {
            a.contentWidth = width;
            a.contentHeight = int(width / kRatio);
            a.height = a.peopleHeight + a.contentHeight;
        }
        a.width = a.contentWidth;
        // The area must also hold five people cells, even where the content is narrower, yet never
        // exceed the manager. In the 1920 by 1080 case it widens from 1536 to 1920.
        if (a.width < a.peopleWidth * 5)
            a.width = a.peopleWidth * 5;
        if (a.width > width)
            a.width = width;
    } else if (height > 0 && double(width) / height > kRatio) {
        a.height = height;
        a.width = int(height * kRatio);
    } else {
        a.width = width;
        a.height = int(width / kRatio);
    }
    a.x = (width - a.width) / 2;
    a.y = (height - a.height) / 2;
    return a;
}

// Picks the smallest listed grid that holds n, with as many columns as rows or one more. Counts
// above 25 still give 5 by 5.
GridShape galleryGrid(int n)
{
    if (n <= 1)
        return {1, 1};
    if (n == 2)
        return {1, 2};
    if (n <= 4)
        return {2, 2};
    if (n <= 6)
        return {2, 3};
    if (n <= 9)
        return {3, 3};
    if (n <= 12)
        return {3, 4};
    if (n <= 16)
        return {4, 4};
    if (n <= 20)
        return {4, 5};
    return {5, 5};
}

namespace {

// Five sites in 1920 by 1080 use 2 rows of 3, with cells of 640 by 360 and y0 = 180. The last row
// holds two, so it is shifted by 640 / 2 = 320. With balance, the content takes the left half and
// site 0 the right; other sites get no cell.
void gallery(std::vector<CellPlace> &out, int n, const LayoutArea &a, bool balance)
{
    const GridShape g = balance ? GridShape{1, 2} : galleryGrid(n);
    const int w = a.width / g.columns;
    const int h = int(w * 9 * 0.0625);
    // Grids with equal rows and columns already fill the height of a 16:9 area, apart from
    // rounding, so only the others are centred.
    const int y0 = g.rows != g.columns ? (a.height - g.rows * h) / 2 : 0;
    if (balance) {
        out.push_back({CellKind::Content, -1, QRect(0, y0, w, h)});
        if (n > 0)
            out.push_back({CellKind::Site, 0, QRect(w, y0, w, h)});
        return;
    }
    const int lastRowCount = std::min(g.columns, n - (g.rows - 1) * g.columns);
    const int lastOffset = (g.columns - lastRowCount) * w / 2;
    for (int i = 0; i < n && i < g.rows * g.columns; ++i) {
        const int row = i / g.columns;
        const int x = (i % g.columns) * w + (row == g.rows - 1 ? lastOffset : 0);
        out.push_back({CellKind::Site, i, QRect(x, row * h + y0, w, h)});
    }
}

// Site 0 on top, the others in one centred row below. At 1920 by 1080 a share of 0.75 leaves cells
// 480 wide, of which four fill the width; 5/6 leaves 320, of which six do.
void speakerBigAndRow(std::vector<CellPlace> &out, int n, const LayoutArea &a, double bigShare)
{
    const int W = a.width, H = a.height;
    const int hb = int(H * bigShare);
    const int hs = H - hb;
    const int wb = int(hb * 16 / 9.0);
    const int ws = int(hs * 16 / 9.0);
    out.push_back({CellKind::Site, 0, QRect((W - wb) / 2, 0, wb, hb)});
    placeRow(out, 1, n - 1, (W - (n - 1) * ws) / 2, hb, ws, hs);
}

void traditionalSpeaker(std::vector<CellPlace> &out, int n, int type, const LayoutArea &a, bool balance)
{
    const int W = a.width, H = a.height;
    if (n <= 1) {
        gallery(out, n, a, balance);
        return;
    }
    // Type 605 puts six sites in the single-row form; with other types they take the L-shaped form
    // below.
    if (n <= 5 || (n == 6 && type == 605) || n == 7) {
        speakerBigAndRow(out, n, a, n <= 5 ? 0.75 : 5.0 / 6.0);
        return;
    }
    // Two small cells beside the big one and three below it, each half its height. At 1920 by 1080
    // the big cell is 1280 by 720 and the small ones 640 by 360.
    if (n == 6) {
        const int hb = int(2.0 * H / 3), hs = int(hb / 2.0);
        const int wb = int(hb * 16 / 9.0), ws = int(hs * 16 / 9.0);
        const int x0 = int((W - ws - wb) / 2.0);
        out.push_back({CellKind::Site, 0, QRect(x0, 0, wb, hb)});
        for (int i = 1; i <= 2; ++i)
            out.push_back({CellKind::Site, i, QRect(x0 + wb, (i - 1) * hs, ws, hs)});
        for (int i = 3; i <= 5; ++i)
            out.push_back({CellKind::Site, i, QRect(x0 + (i - 3) * ws, hb, ws, hs)});
        return;
    }
    // The same L shape with three cells at the side and four below, each a third of the big cell's
    // height.
    if (n == 8) {
        const int hb = int(0.75 * H), hs = int(hb / 3.0);
        const int wb = int(hb * 16 / 9.0), ws = int(hs * 16 / 9.0);
        const int x0 = int((W - ws - wb) / 2.0);
        out.push_back({CellKind::Site, 0, QRect(x0, 0, wb, hb)});
        for (int i = 1; i <= 3; ++i)
            out.push_back({CellKind::Site, i, QRect(x0 + wb, (i - 1) * hs, ws, hs)});
        for (int i = 4; i <= 7; ++i)
            out.push_back({CellKind::Site, i, QRect(x0 + (i - 4) * ws, hb, ws, hs)});
        return;
    }
    // Nine or more sites: one big cell, six below and up to five at the side, which makes 12;
    // further sites get no cell.
    const int hb = int(5.0 * H / 6), wb = int(hb * 16 / 9.0);
    const int ws = int(wb / 5.0), hs = int(ws * 9 * 0.0625);
    const int x0 = int((W - ws - wb) / 2.0);
    const int placed = std::min(n, kSpeakerModeMaxCells);
    out.push_back({CellKind::Site, 0, QRect(x0, 0, wb, hb)});
    for (int i = 1; i <= 6 && i < placed; ++i)
        out.push_back({CellKind::Site, i, QRect(x0 + (i - 1) * ws, hb, ws, hs)});
    // The side column fills from the bottom up: site 7 lands at 4 * hs, next to the bottom row,
    // and site 11 at 0.
    for (int i = 7; i < placed; ++i)
        out.push_back({CellKind::Site, i, QRect(x0 + wb, (11 - i) * hs, ws, hs)});
}

// The local cell comes first in the strip, followed by at most four sites, centred as one group.
// With cells 384 wide in an area of 1920 and two sites, x0 is (1920 - 1152) / 2 = 384.
void preferredStrip(std::vector<CellPlace> &out, CellKind big, int n, const LayoutArea &a)
{
    out.push_back({big, -1, QRect((a.width - a.contentWidth) / 2, 0, a.contentWidth, a.contentHeight)});
    n = std::min(n, kFloatingRemoteCellsMax);
    const int x0 = (a.width - a.peopleWidth * (n + 1)) / 2;
    out.push_back({CellKind::Local, -1, QRect(x0, a.contentHeight, a.peopleWidth, a.peopleHeight)});
    placeRow(out, 0, n, x0 + a.peopleWidth, a.contentHeight, a.peopleWidth, a.peopleHeight);
}

} // namespace

std::vector<CellPlace> placeCells(int mode, int sites, int layoutType, const LayoutArea &a, bool balanceContent)
{
    std::vector<CellPlace> out;
    const int n = std::clamp(sites, 0, kMaxSites);
    // The strip modes go on without sites, because they still show the big picture and the local
    // cell.
    if (n == 0 && mode != 3 && mode != 5)
        return out;
    switch (mode) {
    case 0:
        gallery(out, n, a, balanceContent);
        break;
    case 1:
    case 10:
        traditionalSpeaker(out, n, layoutType, a, balanceContent);
        break;
    case 2:
        out.push_back({CellKind::Site, 0, QRect(0, 0, a.width, a.height)});
        break;
    case 3:
        preferredStrip(out, CellKind::Content, n, a);
        break;
    case 4:
        out.push_back({CellKind::Content, -1, QRect(0, 0, a.width, a.height)});
        break;
    case 5:
        preferredStrip(out, CellKind::Whiteboard, n, a);
        break;
    case 6:
        out.push_back({CellKind::Whiteboard, -1, QRect(0, 0, a.width, a.height)});
        break;
    default:
        break;
    }
    return out;
}

// In the gallery, 16 and 25 have their own types and any other number falls back to 901. Modes
// other than 0 and 2 get the 12-cell speaker request.
EngineLayoutRequest engineRequestFor(int mode, int maxDisplayedInGallery)
{
    if (mode == 2)
        return {2, 502};
    if (mode == 0)
        return {1, maxDisplayedInGallery == 16 ? 1601 : maxDisplayedInGallery == 25 ? 2501 : 901};
    return {0, 1202};
}

int cellsOfLayoutType(int maxType) { return std::clamp(maxType / 100, 1, 25); }

// In mode 1 the limit is 12 cells: a report of 20 sites returns the request, a second one returns
// nothing, and a report of 10 clears the memory so that a later 20 asks again. A new mode or
// gallery size changes the request and is therefore asked at once. Modes other than 0, 1 and 2
// leave the memory as it is.
std::optional<EngineLayoutRequest> ReceivedVideoNarrowing::onLayout(int mode, int sites, int maxDisplayedInGallery)
{
    if (mode != 0 && mode != 1 && mode != 2)
        return std::nullopt;
    const EngineLayoutRequest want = engineRequestFor(mode, maxDisplayedInGallery);
    if (sites <= cellsOfLayoutType(want.maxType)) {
        m_asked.reset();
        return std::nullopt;
    }
    if (m_asked && m_asked->kxMode == want.kxMode && m_asked->maxType == want.maxType)
        return std::nullopt;
    m_asked = want;
    return want;
}

} // namespace kx_app::views::layoutgeometry
