// The scanner that lifts a large text out of a frame or a content, under
// libFuzzer: whatever it reads, the JSON parser reads alike (the document
// with the text, and the skeleton without it), and it never reads a
// document the parser refuses.

#include "jsonscan.h"

#include <jansson.h>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *doc = reinterpret_cast<const char *>(data);
    static const char *const frame[] = {"data", "content"};
    static const char *const content[] = {"data"};
    for (int depth : {1, 2}) {
        std::string skeleton, text;
        if (!em::engine::jsonscan::lift(doc, size, depth == 2 ? frame : content, size_t(depth), skeleton, text))
            continue;
        json_t *whole = json_loadb(doc, size, 0, nullptr);
        check(whole != nullptr, "lifted from a document the parser refuses");
        json_t *at = whole;
        for (int i = 0; i < depth; ++i)
            at = json_object_get(at, depth == 2 ? frame[i] : content[i]);
        check(json_is_string(at), "lifted something that is no text");
        check(std::string(json_string_value(at), json_string_length(at)) == text, "text read otherwise");
        json_t *rest = json_loadb(skeleton.data(), skeleton.size(), 0, nullptr);
        check(rest != nullptr, "skeleton refused");
        json_decref(rest);
        json_decref(whole);
    }
    return 0;
}
