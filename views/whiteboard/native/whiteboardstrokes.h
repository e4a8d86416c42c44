#pragma once

#include <cstdint>
#include <vector>

#include "mirel/ewb_engine.h"

class QPainter;

namespace kx_app::views::wbstrokes {

// Shape types of the whiteboard engine.
constexpr int kPencil = 8;
constexpr int kCircle = 2;
constexpr int kRectangle = 4;

// Points of a record that may be read: the record's count clamped to 0..512,
// because records from other sites are not trusted to stay inside the array.
int usablePoints(const ew::EWBDrawData &d);

// Draws the engine's records in list order: pencil as connected segments (a
// single point for one point), ellipse and rectangle in the box of the first
// two points (skipped with fewer than two), anything else not at all.
void paintStrokes(QPainter &painter, const std::vector<ew::EWBDrawData *> &list);

// A fingerprint of the drawable content, so a list that did not change is not
// drawn again.
uint64_t fingerprint(const std::vector<ew::EWBDrawData *> &list);
// The fingerprint of one record.
uint64_t recordHash(const ew::EWBDrawData &d);

} // namespace kx_app::views::wbstrokes
