// The whiteboard content texts ("add", "hide", "clear") and the unit
// conversions shared by the whiteboard engine, its data handler and its
// renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mirel/em_records.h"

namespace ew {

// Shape codes as setShapeType takes them and drawable entries carry them.
enum EWBShape {
    EWB_SHAPE_NONE = 0,
    EWB_SHAPE_OVAL_FILL = 1,
    EWB_SHAPE_OVAL_CURVE = 2,
    EWB_SHAPE_RECT_FILL = 3,
    EWB_SHAPE_RECT_CURVE = 4,
    EWB_SHAPE_TRIANGLE_FILL = 5,
    EWB_SHAPE_TRIANGLE_CURVE = 6,
    EWB_SHAPE_LINE = 7,
    EWB_SHAPE_PENCIL = 8,
};

// The tool text of a shape code; empty for 0 and unknown codes.
const char *ewbToolText(int shape);
// The shape code of a tool text; 0 for an empty or unknown text.
int ewbShapeOfTool(const std::string &tool);
// Filled shapes take their colour from fill_color, the others from color.
bool ewbIsFilled(int shape);

// One component 0.0 .. 1.0 as a byte where 1.0 is 0x80. Values outside the
// range (and NaN) are held to it first, so one component never spills into
// its neighbour.
uint32_t ewbComponentByte(float c);
// r << 24 | g << 16 | b << 8 | a, each component times 128.
int32_t ewbPackColor(float r, float g, float b, float a);
// A component byte (0..255) read back as 0..255 (0x80 gives 255).
int ewbByteTo255(uint32_t byte);
// A component byte read back as 0.0 .. 1.0 (0x80 gives 1.0).
float ewbByteToFloat(uint32_t byte);

// Window pixel -> normalized (-1..1, y upward). The canvas size must not be 0.
float ewbNormX(int x, int width);
float ewbNormY(int y, int height);
// Normalized -> content units, held to -4096 .. 4096 first.
int16_t ewbToUnits(float normalized);
// Content units -> window pixels.
int ewbUnitsToPixelX(int16_t u, int width);
int ewbUnitsToPixelY(int16_t v, int height);

// Content texts as they are published (one line, members in writing order).
std::string ewbAddContent(const EMWhiteBoardAdd &stroke);
std::string ewbHideContent(const std::vector<int32_t> &seqs);
std::string ewbClearContent();

// A content text read back. op is empty when the text is not a JSON object
// with a text member "op".
struct EWBContent {
    std::string op;
    EMWhiteBoardAdd add;          // "add": the stroke (seq, msgId, isFromMe left to the caller)
    bool addValid = false;        // "add" whose data text held a JSON object
    std::vector<int32_t> hide;    // "hide": the sequence numbers
};
EWBContent ewbReadContent(const std::string &text);

} // namespace ew
