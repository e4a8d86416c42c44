/*
 * Forwards printf-style records of the storelog namespace to emLogV, domain and level unchanged,
 * through a va_list.
 */
#include "msgstore_log.h"

#include "em_log.h"

#include <cstdarg>

namespace em {
namespace engine {
namespace storelog {

void log(const char *domain, int level, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    emLogV(domain, level, format, ap);
    va_end(ap);
}

} // namespace storelog
} // namespace engine
} // namespace em
