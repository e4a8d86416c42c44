/*
 * Accepts a message content only if its type matches and its version is not too new, then hands
 * out its data text and client id. Content without a data string can still be accepted, and data
 * changes only when hasData comes back true, so callers must look at hasData before using it.
 */
#include "msgcontent.h"

#include <jansson.h>

#include "jsonscan.h"

namespace em {
namespace engine {

bool readContent(const std::string &content, const char *type, int maxVersion, std::string &data, bool &hasData,
                 std::string *clientId)
{
    hasData = false;
    if (clientId)
        clientId->clear();
    // A large text is lifted out first and the rest parsed on its own: the
    // text is then held once beside the content, not three times over.
    static const char *const kData[] = {"data"};
    if (content.size() > jsonscan::kLiftAbove) {
        std::string skeleton, lifted;
        // A failed lift is no refusal: the content goes on to the full parse below.
        if (jsonscan::lift(content.data(), content.size(), kData, 1, skeleton, lifted)) {
            std::string none;
            bool skeletonData = false;
            const bool ok = readContent(skeleton, type, maxVersion, none, skeletonData, clientId);
            if (ok) {
                data.swap(lifted);
                hasData = true;
            }
            return ok;
        }
    }
    json_error_t err;
    json_t *o = json_loadb(content.data(), content.size(), 0, &err);
    if (!o)
        return false;
    bool ok = false;
    if (json_is_object(o)) {
        json_t *t = json_object_get(o, "type");
        if (json_is_string(t) && std::string(json_string_value(t)) == type) {
            ok = true;
            if (maxVersion >= 0) {
                json_t *v = json_object_get(o, "data_version");
                // A missing or non-integer version counts as 0 and so passes any limit of 0 or
                // more.
                const json_int_t version = json_is_integer(v) ? json_integer_value(v) : 0;
                ok = version <= maxVersion;
            }
            json_t *d = json_object_get(o, "data");
            if (ok && json_is_string(d)) {
                data.assign(json_string_value(d), json_string_length(d));
                hasData = true;
            }
            json_t *id = json_object_get(o, "cmid");
            if (ok && clientId && json_is_string(id))
                clientId->assign(json_string_value(id), json_string_length(id));
        }
    }
    // The values fetched above are borrowed from o, so their texts are copied before this releases
    // it.
    json_decref(o);
    return ok;
}

} // namespace engine
} // namespace em
