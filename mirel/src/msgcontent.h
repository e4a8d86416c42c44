// Reading the JSON content text of a received message.
#pragma once

#include <string>

namespace em {
namespace engine {

// True when content is a JSON object whose "type" is the given text and, when
// maxVersion >= 0, whose "data_version" is not above it. data receives the
// "data" text when there is one (hasData says so).
// clientId, when given, receives the "cmid" text (empty without one).
bool readContent(const std::string &content, const char *type, int maxVersion, std::string &data, bool &hasData,
                 std::string *clientId = nullptr);

} // namespace engine
} // namespace em
