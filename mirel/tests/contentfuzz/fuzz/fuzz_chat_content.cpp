// Content texts of received chat messages ({"type":"txt","data":...,
// "data_version":n}), under libFuzzer. Reading must take any text without a
// checker report; a text is taken only as a JSON object of the asked type, and
// the data handed on is exactly the "data" member.

#include "msgcontent.h"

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
    const std::string text(reinterpret_cast<const char *>(data), size);
    for (const char *type : {"txt", "wb"}) {
        std::string out = "left alone";
        bool hasData = true;
        const bool ok = em::engine::readContent(text, type, std::string(type) == "txt" ? 1 : -1, out, hasData);
        check(ok || !hasData, "data only from an accepted text");
        check(hasData || out == "left alone", "data untouched when there is none");
        if (!ok)
            continue;
        json_error_t err;
        json_t *o = json_loadb(text.data(), text.size(), 0, &err);
        check(o && json_is_object(o), "accepted only a JSON object");
        json_t *t = json_object_get(o, "type");
        check(json_is_string(t) && std::string(json_string_value(t)) == type, "accepted only the asked type");
        json_t *d = json_object_get(o, "data");
        check(hasData == json_is_string(d), "data exactly when \"data\" is a text");
        if (hasData)
            check(out == std::string(json_string_value(d), json_string_length(d)), "data as sent");
        json_decref(o);

        // What a sender writes reads back.
        json_t *w = json_pack("{s:s, s:s%, s:i}", "type", type, "data", out.data(), out.size(), "data_version", 1);
        if (w && hasData) {
            char *s = json_dumps(w, JSON_COMPACT);
            std::string again;
            bool againHas = false;
            check(s && em::engine::readContent(s, type, 1, again, againHas) && againHas && again == out,
                  "written content reads back");
            free(s);
        }
        if (w)
            json_decref(w);
    }
    return 0;
}
