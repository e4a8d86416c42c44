/*
 * Builds the JSON texts that carry whiteboard operations, parses them back, and converts colours
 * and coordinates between floats, packed bytes, content units and pixels. An add is encoded twice:
 * the stroke object is dumped to text, and that text becomes the string member "data" of an outer
 * object, so ewbReadContent has to parse twice as well. A hide carries a plain array and a clear
 * an empty string. The functions keep no state between calls, and each writer has to stay the
 * mirror image of what the reader accepts.
 */
#include "ewb_content.h"

#include <jansson.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ew {

namespace {

// The index is the shape code, so the order has to match EWBShape. Entry 0 is a placeholder that
// ewbShapeOfTool skips; a new tool also needs the bound 8 raised in both lookup functions.
const char *const kTools[] = {"",           "oval_fill",      "oval_curve", "rectangle_fill", "rectangle_curve",
                              "triangle_fill", "triangle_curve", "line",       "pencil"};

// Published JSON is one line with ": " after keys and ", " between members,
// members in the order they were added.
std::string dump(json_t *o)
{
    std::string out;
    if (!o)
        return out;
    // json_dumps hands over a malloc'ed buffer, or null on failure, which leaves the result empty.
    char *text = json_dumps(o, JSON_PRESERVE_ORDER | JSON_ENCODE_ANY);
    if (text) {
        out = text;
        free(text);
    }
    return out;
}

int32_t readInt32(json_t *o, const char *key)
{
    json_t *v = json_object_get(o, key);
    if (!json_is_integer(v))
        return 0;
    // Keeps the low 32 bits, which undoes the unsigned form written by ewbAddContent: 4294967295
    // comes back as -1. A missing member or another JSON type has already given 0.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(json_integer_value(v))));
}

std::string readText(json_t *o, const char *key)
{
    json_t *v = json_object_get(o, key);
    if (!json_is_string(v))
        return std::string();
    return std::string(json_string_value(v), json_string_length(v));
}

} // namespace

const char *ewbToolText(int shape)
{
    if (shape < 1 || shape > 8)
        return "";
    return kTools[shape];
}

int ewbShapeOfTool(const std::string &tool)
{
    for (int i = 1; i <= 8; ++i)
        if (tool == kTools[i])
            return i;
    return EWB_SHAPE_NONE;
}

bool ewbIsFilled(int shape)
{
    return shape == EWB_SHAPE_OVAL_FILL || shape == EWB_SHAPE_RECT_FILL || shape == EWB_SHAPE_TRIANGLE_FILL;
}

uint32_t ewbComponentByte(float c)
{
    // Written as a negated comparison because each comparison with NaN is false; a plain c <= 0
    // would let NaN through to the integer cast.
    if (!(c > 0.0f))  // also NaN
        return 0;
    if (c > 1.0f)
        c = 1.0f;
    // The cast truncates: 1.0 gives 128 (0x80), 0.5 gives 64 and 0.999 gives 127.
    return static_cast<uint32_t>(c * 128.0f);
}

int32_t ewbPackColor(float r, float g, float b, float a)
{
    const uint32_t v = ewbComponentByte(r) << 24 | ewbComponentByte(g) << 16 | ewbComponentByte(b) << 8 |
                       ewbComponentByte(a);
    return static_cast<int32_t>(v);
}

int ewbByteTo255(uint32_t byte)
{
    // Truncates as well: 0x40 is 64 / 128 * 255 = 127.5 and gives 127.
    return static_cast<int>(static_cast<float>(byte & 0xffu) / 128.0f * 255.0f);
}

float ewbByteToFloat(uint32_t byte)
{
    return static_cast<float>(byte & 0xffu) / 128.0f;
}

float ewbNormX(int x, int width)
{
    // For a width of 640, x = 0 gives -1, 320 gives 0 and 640 gives 1.
    return 2.0f * static_cast<float>(x) / static_cast<float>(width) - 1.0f;
}

float ewbNormY(int y, int height)
{
    return 1.0f - 2.0f * static_cast<float>(y) / static_cast<float>(height);
}

int16_t ewbToUnits(float normalized)
{
    // NaN ends up at -1 here, so it becomes -4096 units.
    if (!(normalized > -1.0f))  // also NaN
        normalized = normalized > 0.0f ? 1.0f : -1.0f;
    if (normalized > 1.0f)
        normalized = 1.0f;
    // After the clamp the product lies within -4096 .. 4096 and fits int16_t; 0.5 gives 2048.
    return static_cast<int16_t>(normalized * 4096.0f);
}

int ewbUnitsToPixelX(int16_t u, int width)
{
    // The centre is the integer half of the width. With width 640, u = 2048 gives 0.5 * 640 * 0.5
    // + 320 = 480.
    return static_cast<int>(static_cast<float>(u) / 4096.0f * static_cast<float>(width) * 0.5f +
                            static_cast<float>(width / 2));
}

int ewbUnitsToPixelY(int16_t v, int height)
{
    // Subtracts because content units grow upward and window rows downward: with height 480, v =
    // 2048 gives 240 - 120 = 120.
    return static_cast<int>(static_cast<float>(height / 2) -
                            static_cast<float>(v) / 4096.0f * static_cast<float>(height) * 0.5f);
}

std::string ewbAddContent(const EMWhiteBoardAdd &s)
{
    json_t *add = json_object();
    json_object_set_new(add, "tool", json_string(s.tool.c_str()));
    json_object_set_new(add, "line_type", json_string(s.line_type.c_str()));
    // Going through uint32_t writes the packed colour as a non-negative number. Opaque red packs
    // to 0x80000080 and is written as 2147483776, not as a negative value; readInt32 restores the
    // sign.
    json_object_set_new(add, "color", json_integer(static_cast<json_int_t>(static_cast<uint32_t>(s.color))));
    json_object_set_new(add, "fill_color",
                        json_integer(static_cast<json_int_t>(static_cast<uint32_t>(s.fill_color))));
    json_object_set_new(add, "line_width",
                        json_integer(static_cast<json_int_t>(static_cast<uint32_t>(s.line_width))));
    json_object_set_new(add, "svg_data", json_string(s.svg_data.c_str()));
    json_object_set_new(add, "seq_begin", json_boolean(s.seq_begin));
    // A stroke without points writes an empty string in place of an array. The reader takes points
    // from an array alone, so this comes back as an empty list.
    if (s.obj_data.empty()) {
        json_object_set_new(add, "obj_data", json_string(""));
    } else {
        json_t *pts = json_array();
        for (int16_t v : s.obj_data)
            json_array_append_new(pts, json_integer(v));
        json_object_set_new(add, "obj_data", pts);
    }
    const std::string data = dump(add);
    // The set_new and append_new calls took over the references of the members, so releasing the
    // root frees the whole tree.
    json_decref(add);

    json_t *o = json_object();
    json_object_set_new(o, "op", json_string("add"));
    json_object_set_new(o, "data", json_stringn(data.data(), data.size()));
    std::string out = dump(o);
    json_decref(o);
    return out;
}

// Here "data" is a real array, not nested text: sequence numbers 3 and 7 give {"op": "hide",
// "data": [3, 7]}.
std::string ewbHideContent(const std::vector<int32_t> &seqs)
{
    json_t *o = json_object();
    json_object_set_new(o, "op", json_string("hide"));
    json_t *a = json_array();
    for (int32_t s : seqs)
        json_array_append_new(a, json_integer(s));
    json_object_set_new(o, "data", a);
    std::string out = dump(o);
    json_decref(o);
    return out;
}

std::string ewbClearContent()
{
    json_t *o = json_object();
    json_object_set_new(o, "op", json_string("clear"));
    json_object_set_new(o, "data", json_string(""));
    std::string out = dump(o);
    json_decref(o);
    return out;
}

EWBContent ewbReadContent(const std::string &text)
{
    // Returned as it stands when the text does not parse, so callers see an empty op.
    EWBContent c;
    json_error_t err;
    json_t *o = json_loadb(text.data(), text.size(), 0, &err);
    if (!o)
        return c;
    if (json_is_object(o)) {
        json_t *op = json_object_get(o, "op");
        if (json_is_string(op))
            c.op.assign(json_string_value(op), json_string_length(op));
        json_t *data = json_object_get(o, "data");
        // op is already set at this point, so an add with unreadable data still returns "add";
        // addValid is what tells the caller whether the stroke can be used.
        if (c.op == "add" && json_is_string(data)) {
            json_t *a = json_loadb(json_string_value(data), json_string_length(data), 0, &err);
            if (json_is_object(a)) {
                EMWhiteBoardAdd &s = c.add;
                s.tool = readText(a, "tool");
                s.line_type = readText(a, "line_type");
                s.color = readInt32(a, "color");
                s.fill_color = readInt32(a, "fill_color");
                s.line_width = readInt32(a, "line_width");
                s.seq_begin = json_is_true(json_object_get(a, "seq_begin"));
                s.svg_data.clear();
                s.isShow = true;
                json_t *pts = json_object_get(a, "obj_data");
                if (json_is_array(pts)) {
                    const size_t n = json_array_size(pts);
                    s.obj_data.reserve(n);
                    for (size_t i = 0; i < n; ++i) {
                        json_t *v = json_array_get(pts, i);
                        // A value of the wrong type reads as 0 so that x and y stay paired.
                        const json_int_t iv = json_is_integer(v) ? json_integer_value(v) : 0;
                        // Keeps the low 16 bits, so 65535 reads as -1 without a range error.
                        s.obj_data.push_back(static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(iv))));
                    }
                }
                c.addValid = true;
            }
            // Released outside the object check because valid JSON of another type, such as an
            // array, was allocated too.
            if (a)
                json_decref(a);
        } else if (c.op == "hide" && json_is_array(data)) {
            const size_t n = json_array_size(data);
            for (size_t i = 0; i < n; ++i) {
                json_t *v = json_array_get(data, i);
                // Entries of the wrong type are skipped, not read as 0: each number stands alone,
                // and a 0 could hide a stroke that was not meant.
                if (json_is_integer(v))
                    c.hide.push_back(
                        static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(json_integer_value(v)))));
            }
        }
    }
    json_decref(o);
    return c;
}

} // namespace ew
