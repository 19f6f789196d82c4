// The text is measured with a copy of the arguments first, then written at its full length, so no
// caller guesses a buffer size; a limit cuts afterwards, exactly where a buffer of limit + 1 bytes
// would have.
#include "util_format.hpp"

#include <cstdio>

std::string formatArgs(const char* format, va_list ap, size_t limit) {
    if (!format) return std::string();
    va_list copy;
    va_copy(copy, ap);
    const int n = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    std::string text((size_t)n, '\0');
    vsnprintf(text.data(), text.size() + 1, format, ap);
    if (text.size() > limit) text.resize(limit);
    return text;
}
