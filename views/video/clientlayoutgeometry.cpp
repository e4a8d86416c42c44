/*
 * Computes where the pictures of a client-drawn layout go, as plain geometry without touching a
 * widget. calculateLayoutSize first chooses the area inside the manager; planLayout then picks a
 * placement by mode, works in coordinates that start at the area's corner, and finally moves the
 * cells by the area's offset. Both calls need the same mode, because only the two preferred modes
 * fill in the content and people sizes that the strip placement reads.
 */
#include "views/video/clientlayoutgeometry.h"

#include <QDebug>

#include <algorithm>

namespace kx_app::views::clientlayout {

using kx::engine::KXLayoutIndication;

namespace {

constexpr double kRatio = 16.0 / 9.0;

// The cap keeps later site indices below KX_MAX_LAYOUT_SITES, whatever count the indication
// reports.
int siteCount(const KXLayoutIndication &ind)
{
    return static_cast<int>(std::min<unsigned>(ind.sites_size, kx::engine::KX_MAX_LAYOUT_SITES));
}

void placeGallery(CLayoutPlan &plan, const CLayoutArea &a, int n, bool balanceContent)
{
    const int W = a.width;
    const int H = a.height;
    if (balanceContent) {
        // Two equal halves, centred vertically: an area of 1280x720 gives cells of 640x360 at y
        // 180, content on the left. The factor 9 * 0.0625 is 9/16.
        const int cw = W / 2;
        const int ch = static_cast<int>(cw * 9 * 0.0625);
        const int top = (H - ch) / 2;
        plan.cells.insert(kContentKey, QRectF(0, top, cw, ch));
        if (n > 0)
            plan.cells.insert(0, QRectF(cw, top, cw, ch));
        return;
    }
    int rows = 1;
    int columns = 1;
    galleryGrid(n, &rows, &columns);
    const int cw = W / columns;
    const int ch = static_cast<int>(cw * 9 * 0.0625);
    // A square grid of 16:9 cells has the shape of the area and fills it, so only the other grids
    // need centring. Five sites in 1920x1080 get 2 rows of 3 columns with cells of 640x360, and
    // top is (1080 - 720) / 2 = 180.
    const int top = rows == columns ? 0 : (H - ch * rows) / 2;
    const int lastStart = (rows - 1) * columns;
    const int lastCells = std::min(columns, n - lastStart);
    // Centres a last row that is not full. With five sites in three columns of 640, two cells
    // remain, the offset is 320, and sites 3 and 4 start at x 320 and 960.
    const int lastOffset = ((columns - lastCells) * cw) / 2;
    // Sites beyond the largest grid, 5 by 5, get no cell.
    const int shown = std::min(n, rows * columns);
    for (int i = 0; i < shown; ++i) {
        const int x = (i % columns) * cw + (i >= lastStart ? lastOffset : 0);
        const int y = (i / columns) * ch + top;
        plan.cells.insert(i, QRectF(x, y, cw, ch));
    }
}

// Gives site 0 the big cell and arranges the others around it by count. Sizes stay in double, so
// the small cells meet the edges of the big one without the rounding gaps that whole pixels would
// bring.
void placeTraditional(CLayoutPlan &plan, const CLayoutArea &a, int n, int type)
{
    const double W = a.width;
    const double H = a.height;
    if (n == 1) {
        placeGallery(plan, a, n, false);
        return;
    }
    // Puts the big cell on top with height bh and the other n - 1 sites in one centred row that
    // takes the remaining height.
    auto bigOverStrip = [&](double bh) {
        const double sh = H - bh;
        const double bw = bh * kRatio;
        const double sw = sh * kRatio;
        const double sx = (W - (n - 1) * sw) / 2;
        plan.cells.insert(0, QRectF((W - bw) / 2, 0, bw, bh));
        for (int i = 1; i < n; ++i)
            plan.cells.insert(i, QRectF((i - 1) * sw + sx, bh, sw, sh));
    };
    if (n >= 2 && n <= 5) {
        // In 1600x900 the big cell is 1200x675 and the small ones are 400x225. Four of them fill
        // the width; with n = 3 the two small ones start at x 400.
        bigOverStrip(0.75 * H);
    } else if (n == 7 || (n == 6 && type == 605)) {
        // The strip is a sixth of the height, so six small cells span a 16:9 area exactly.
        bigOverStrip(5 * H / 6);
    } else if (n == 6) {
        // The small cells have half the big cell's height: sites 1 and 2 stand to its right, and 3
        // to 5 form the row below, which is as wide as the big cell and the column together.
        const double bh = 2 * H / 3;
        const double sh = bh / 2;
        const double bw = bh * kRatio;
        const double sw = sh * kRatio;
        const double ox = (W - bw - sw) / 2;
        plan.cells.insert(0, QRectF(ox, 0, bw, bh));
        for (int i = 1; i <= 2; ++i)
            plan.cells.insert(i, QRectF(ox + bw, (i - 1) * sh, sw, sh));
        for (int i = 3; i <= 5; ++i)
            plan.cells.insert(i, QRectF((i - 3) * sw + ox, bh, sw, sh));
    } else if (n == 8) {
        // The same scheme with thirds: three cells on the right, four below. In 1600x900 the big
        // cell is 1200x675 and the small ones are 400x225.
        const double bh = 0.75 * H;
        const double sh = bh / 3;
        const double bw = bh * kRatio;
        const double sw = sh * kRatio;
        const double ox = (W - bw - sw) / 2;
        plan.cells.insert(0, QRectF(ox, 0, bw, bh));
        for (int i = 1; i <= 3; ++i)
            plan.cells.insert(i, QRectF(ox + bw, (i - 1) * sh, sw, sh));
        for (int i = 4; i <= 7; ++i)
            plan.cells.insert(i, QRectF((i - 4) * sw + ox, bh, sw, sh));
    } else if (n >= 9) {
        const double bh = 5 * H / 6;
        const double bw = bh * kRatio;
        const double sw = bw / 5;
        const double sh = sw * 9 * 0.0625;
        const double ox = (W - bw - sw) / 2;
        plan.cells.insert(0, QRectF(ox, 0, bw, bh));
        // Site 0 and at most eleven small cells; later sites get no cell.
        const int shown = std::min(n, 12);
        for (int i = 1; i < shown && i <= 6; ++i)
            plan.cells.insert(i, QRectF((i - 1) * sw + ox, bh, sw, sh));
        // The bottom row ends with site 6 in the right corner, and the column continues upwards
        // from there: site 7 is at 4 * sh, just above the corner, and site 11 at 0.
        for (int i = 7; i < shown; ++i)
            plan.cells.insert(i, QRectF(ox + bw, (11 - i) * sh, sw, sh));
    }
}

// Content (or whiteboard) above a strip of the local camera and up to four sites.
void placeStrip(CLayoutPlan &plan, const CLayoutArea &a, int n, bool withContent)
{
    const int W = a.width;
    const int cw = a.contentWidth;
    const int ch = a.contentHeight;
    const int pw = a.peopleWidth;
    const int ph = a.peopleHeight;
    if (withContent)
        plan.cells.insert(kContentKey, QRectF((W - cw) / 2, 0, cw, ch));
    else
        plan.whiteboardRect = QRectF((W - cw) / 2, 0, cw, ch);
    // The local camera takes the first place of the strip, hence m + 1 cells. With W 1600, pw 320
    // and two sites, sx is 320: the camera starts there and the sites at 640 and 960.
    const int m = std::min(n, kFloatingSitesMax);
    const int sx = (W - (m + 1) * pw) / 2;
    plan.cells.insert(kLocalKey, QRectF(sx, ch, pw, ph));
    for (int i = 0; i < m; ++i)
        plan.cells.insert(i, QRectF((i + 1) * pw + sx, ch, pw, ph));
}

// The limit applies to the sites examined, not to those added: with six sites of which site 1 is
// local, the strip gets 0, 2 and 3, and site 4 does not move up.
void floatingPeople(CLayoutPlan &plan, const KXLayoutIndication &ind, int n)
{
    const int m = std::min(n, kFloatingSitesMax);
    for (int i = 0; i < m; ++i) {
        if (!ind.sites[i].is_local)
            plan.floatingSites.append(i);
    }
}

} // namespace

// Each grid is the one whose last row still holds at least one site, which the centring in
// placeGallery relies on. Counts of 0 or less give 1 by 1, so the caller can divide by the
// columns.
void galleryGrid(int n, int *rows, int *columns)
{
    int r = 5;
    int c = 5;
    if (n <= 1) {
        r = 1;
        c = 1;
    } else if (n == 2) {
        r = 1;
        c = 2;
    } else if (n <= 4) {
        r = 2;
        c = 2;
    } else if (n <= 6) {
        r = 2;
        c = 3;
    } else if (n <= 9) {
        r = 3;
        c = 3;
    } else if (n <= 12) {
        r = 3;
        c = 4;
    } else if (n <= 16) {
        r = 4;
        c = 4;
    } else if (n <= 20) {
        r = 4;
        c = 5;
    }
    *rows = r;
    *columns = c;
}

CLayoutArea calculateLayoutSize(int mode, int W, int H)
{
    CLayoutArea a;
    // An empty manager gives an all-zero area and avoids the divisions by H below.
    if (W <= 0 || H <= 0)
        return a;
    int w = 0;
    int h = 0;
    if (mode == enums::PREFERRED_CONTENT_MODE || mode == enums::PREFERRED_WHITEBOARD_MODE) {
        int ph = static_cast<int>(H * 0.25);
        int pw = static_cast<int>(ph * kRatio);
        // Five people cells, the camera and four sites, must fit side by side. In 1600x900 a
        // quarter of the height gives 400x225, five of which need 2000, so the cells shrink to
        // 320x180.
        if (W < 5 * pw) {
            pw = static_cast<int>(W / 5.0);
            ph = static_cast<int>(pw / kRatio);
        }
        int cw;
        int ch;
        // Content takes the largest 16:9 size above the strip. In the same 1600x900 case 720 rows
        // remain, so it becomes 1280x720, and the area is then widened to the 1600 of the strip.
        if (H - ph > 0 && static_cast<double>(W) / (H - ph) > kRatio) {
            ch = H - ph;
            cw = static_cast<int>((H - ph) * kRatio);
        } else {
            cw = W;
            ch = static_cast<int>(W / kRatio);
        }
        w = cw;
        if (w < 5 * pw) {
            qInfo() << "PREFERRED_CONTENT_MODE width is less than m_iPeopleWidthOfPreferredContent * 5";
            w = 5 * pw;
        }
        if (w > W) {
            qInfo() << "PREFERRED_CONTENT_MODE width is larger than this->width";
            w = W;
        }
        h = ch + ph;
        a.contentWidth = cw;
        a.contentHeight = ch;
        a.peopleWidth = pw;
        a.peopleHeight = ph;
    } else if (static_cast<double>(W) / H > kRatio) {
        // Too wide for 16:9: 2000x900 uses 1600x900 and leaves relativeX at 200.
        h = H;
        w = static_cast<int>(H * kRatio);
    } else {
        w = W;
        h = static_cast<int>(W / kRatio);
    }
    a.width = w;
    a.height = h;
    a.relativeX = (W - w) / 2;
    a.relativeY = (H - h) / 2;
    return a;
}

CLayoutPlan planLayout(int mode, const CLayoutArea &area, const KXLayoutIndication &indication, bool balanceContent)
{
    CLayoutPlan plan;
    const int n = siteCount(indication);
    // Without sites the strip's flags stay false as well, and the helpers below can count on n
    // being at least 1.
    if (n == 0)
        return plan;
    switch (mode) {
    case enums::GALLERY_MODE:
        plan.setsCells = true;
        plan.floatingCleared = true;
        placeGallery(plan, area, n, balanceContent);
        break;
    case enums::TRADITIONAL_SPEAKER_MODE:
    case enums::BALANCE_PEOPLE_PLUS_CONTENT_MODE:
        plan.setsCells = true;
        plan.floatingCleared = true;
        placeTraditional(plan, area, n, indication.type);
        break;
    case enums::NEW_SPEAKER_MODE:
        plan.setsCells = true;
        plan.cells.insert(0, QRectF(0, 0, area.width, area.height));
        // Sites 1 to 4 at most; site 0 already fills the area.
        for (int i = 1; i < std::min(n, kFloatingSitesMax + 1); ++i)
            plan.floatingSites.append(i);
        break;
    case enums::PREFERRED_CONTENT_MODE:
        plan.setsCells = true;
        plan.floatingCleared = true;
        plan.floatingHidden = true;
        placeStrip(plan, area, n, true);
        break;
    case enums::CONTENT_ONLY_MODE:
        plan.setsCells = true;
        plan.cells.insert(kContentKey, QRectF(0, 0, area.width, area.height));
        floatingPeople(plan, indication, n);
        break;
    case enums::PREFERRED_WHITEBOARD_MODE:
        plan.setsCells = true;
        plan.floatingCleared = true;
        plan.floatingHidden = true;
        placeStrip(plan, area, n, false);
        break;
    case enums::WHITEBOARD_ONLY_MODE:
    case enums::LOCAL_CONTENT_MODE:
    case enums::LOCAL_WHITEBOARD_MODE:
        floatingPeople(plan, indication, n);
        break;
    case enums::AUDIO_ONLY_MODE:
        plan.floatingCleared = true;
        plan.floatingHidden = true;
        break;
    default:
        break;
    }
    if (area.relativeX != 0 || area.relativeY != 0) {
        for (auto it = plan.cells.begin(); it != plan.cells.end(); ++it)
            it.value().translate(area.relativeX, area.relativeY);
    }
    return plan;
}

} // namespace kx_app::views::clientlayout
