#include "msgstore_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace em {
namespace engine {
namespace storelog {

void log(const char *domain, int level, const char *format, ...)
{
    if (level < Warning)
        return;
    char buf[2048];
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    std::fprintf(stderr, "%s %s %s\n", level >= Error ? "error" : "warning", domain ? domain : "", buf);
}

} // namespace storelog
} // namespace engine
} // namespace em
