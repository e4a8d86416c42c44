// Whiteboard content texts received from other participants ("add", "hide",
// "clear"), under libFuzzer. Reading must take any text without a checker
// report; what was read writes back to a text that reads the same again.

#include "ewb_content.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

bool sameStroke(const EMWhiteBoardAdd &a, const EMWhiteBoardAdd &b)
{
    return a.tool == b.tool && a.line_type == b.line_type && a.color == b.color && a.fill_color == b.fill_color &&
           a.line_width == b.line_width && a.seq_begin == b.seq_begin && a.obj_data == b.obj_data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const ew::EWBContent c = ew::ewbReadContent(text);
    check(!c.addValid || c.op == "add", "a stroke only from an add");
    check(c.hide.empty() || c.op == "hide", "sequence numbers only from a hide");
    if (c.addValid) {
        const ew::EWBContent again = ew::ewbReadContent(ew::ewbAddContent(c.add));
        check(again.op == "add" && again.addValid, "a written stroke reads as a stroke");
        check(sameStroke(again.add, c.add), "a stroke reads back as written");
        // Shapes and colours the renderer looks up stay in range.
        const int shape = ew::ewbShapeOfTool(c.add.tool);
        check(shape >= 0 && shape <= ew::EWB_SHAPE_PENCIL, "shape code in range");
        for (int shift = 0; shift < 32; shift += 8) {
            const int v = ew::ewbByteTo255((static_cast<uint32_t>(c.add.color) >> shift) & 0xff);
            check(v >= 0 && v <= 255 * 2, "colour byte read back");
        }
        for (int16_t u : c.add.obj_data) {
            const int x = ew::ewbUnitsToPixelX(u, 1920);
            const int y = ew::ewbUnitsToPixelY(u, 1080);
            check(x > -1000000 && x < 1000000 && y > -1000000 && y < 1000000, "pixels finite");
        }
    }
    if (c.op == "hide") {
        const ew::EWBContent again = ew::ewbReadContent(ew::ewbHideContent(c.hide));
        check(again.op == "hide" && again.hide == c.hide, "sequence numbers read back as written");
    }
    return 0;
}
