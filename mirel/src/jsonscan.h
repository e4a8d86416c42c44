// Reading the one large text of a JSON document without building its tree:
// a message's text is the only part of a frame or a content that can be
// large, and copying it through a parse tree costs several times its size.
// The scanner accepts exactly what the JSON parser accepts (RFC 8259 in UTF-8,
// no NUL escapes), so either reading gives the same answer.
#pragma once

#include <cstddef>
#include <string>

namespace em {
namespace engine {
namespace jsonscan {

struct Span {
    const char *begin = nullptr;  // the value's first byte (a string's opening quote)
    const char *end = nullptr;    // one past its last byte
    bool isString() const { return begin && *begin == '"'; }
    bool found() const { return begin != nullptr; }
};

// Whether [p, end) is one valid JSON value with nothing but white space around it.
bool validDocument(const char *p, const char *end);
// The member `name` of the object [p, end) (the last one when named twice).
// False when the text is no valid object (then nothing is found).
bool member(const char *p, const char *end, const char *name, Span &out);
// The text of a string value (quotes included in the span), escapes resolved.
bool unescape(const Span &s, std::string &out);

// Whether [p, end) is UTF-8 as a JSON string must be: no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool validUtf8(const char *p, const char *end);

// Texts above this size are lifted out of their document before it is parsed.
const size_t kLiftAbove = 64 * 1024;

// Lifts the string at the member path (names of nested objects, the last
// naming the string) out of the document [p, p + size): `text` receives its
// text, `skeleton` the document with "" in its place, to be parsed as usual.
// False (nothing lifted) when the path holds no string or the document is
// no valid JSON object.
bool lift(const char *p, size_t size, const char *const *path, size_t depth, std::string &skeleton,
          std::string &text);

} // namespace jsonscan
} // namespace engine
} // namespace em
