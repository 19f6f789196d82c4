// The one formatting helper: the whole text whatever its length, cut only where a caller gives a
// limit, and the arguments' list left usable by nobody but the helper.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "util_format.hpp"

namespace {

std::string formatted(size_t limit, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string formatted(size_t limit, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = formatArgs(format, ap, limit);
    va_end(ap);
    return text;
}

const size_t NO_LIMIT = std::string::npos;

}  // namespace

TEST(FormatTest, TextsAreWholeOrCutAtTheLimit) {
    EXPECT_EQ(formatted(NO_LIMIT, "%s has %d", "the chest", 3), "the chest has 3");
    EXPECT_EQ(formatted(9, "%s has %d", "the chest", 3), "the chest");
    EXPECT_EQ(formatted(15, "%s has %d", "the chest", 3), "the chest has 3");
    EXPECT_EQ(formatted(0, "%d", 42), "");
    EXPECT_EQ(formatted(NO_LIMIT, "%s", ""), "");
}

// Regression for texts cut at a fixed 4 KiB buffer where no limit was meant.
TEST(FormatTest, ATextLongerThanAnyOldBufferIsKeptWhole) {
    const std::string long_(10000, 'x');
    const std::string text = formatted(NO_LIMIT, "[%s]", long_.c_str());
    EXPECT_EQ(text.size(), long_.size() + 2);
    EXPECT_EQ(text.front(), '[');
    EXPECT_EQ(text.back(), ']');
}

// The text generator and the scripts pass on a format that may be null.
std::string unchecked(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = formatArgs(format, ap);
    va_end(ap);
    return text;
}

TEST(FormatTest, NullFormatGivesTheEmptyText) { EXPECT_EQ(unchecked(nullptr, 1, 2), ""); }
