// printf-style formatting into a std::string, for every function of the game that takes a format
// and its arguments and passes the text on: one place that sizes the text, instead of a fixed
// buffer in each.
#pragma once

#include <cstdarg>
#include <string>

// The text `format` gives with the arguments `ap`, cut to at most `limit` characters (the fixed
// sizes some texts have); a null format gives the empty text. `ap` is used up, as by vsnprintf.
std::string formatArgs(const char* format, va_list ap, size_t limit = std::string::npos)
    __attribute__((format(printf, 1, 0)));
