// Log helpers of the message store and the REST sign-in road.
#pragma once

namespace em {
namespace engine {
namespace storelog {

enum Level { Debug = 1, Message = 4, Warning = 8, Error = 16 };

// One record under a domain (an object's tag such as "[mirel::EMSqlite]").
void log(const char *domain, int level, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

} // namespace storelog
} // namespace engine
} // namespace em
