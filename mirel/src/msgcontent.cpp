#include "msgcontent.h"

#include <jansson.h>

namespace em {
namespace engine {

bool readContent(const std::string &content, const char *type, int maxVersion, std::string &data, bool &hasData)
{
    hasData = false;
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
                const json_int_t version = json_is_integer(v) ? json_integer_value(v) : 0;
                ok = version <= maxVersion;
            }
            json_t *d = json_object_get(o, "data");
            if (ok && json_is_string(d)) {
                data.assign(json_string_value(d), json_string_length(d));
                hasData = true;
            }
        }
    }
    json_decref(o);
    return ok;
}

} // namespace engine
} // namespace em
