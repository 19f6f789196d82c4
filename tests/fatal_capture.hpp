// Fatal errors in tests: a handler that records the report and throws it, so that a test follows a
// fatal path to its end and reads the message and the status while the test program goes on. The
// readers report their errors once libtcod's parser has returned, so the throw never crosses it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

#include "util_fatal.hpp"

struct FatalThrown {
    FatalReport report;
};

// Installs the throwing handler for its lifetime.
class FatalCatcher {
public:
    FatalCatcher() : previous(setFatalHandler([](const FatalReport& r) { throw FatalThrown{r}; })) {}
    ~FatalCatcher() { setFatalHandler(previous); }
    FatalCatcher(const FatalCatcher&) = delete;
    FatalCatcher& operator=(const FatalCatcher&) = delete;

private:
    FatalHandler previous;
};

// Runs f with the throwing handler: the report of the fatal error it ended with, or none when it
// returned.
template <class F>
std::optional<FatalReport> fatalOf(F&& f) {
    FatalCatcher catcher;
    try {
        f();
    } catch (const FatalThrown& thrown) {
        return thrown.report;
    }
    return std::nullopt;
}

// f ends with a fatal error of that status, its message ends with a line break and, without that
// last line break, holds a match of the regular expression (anchor it with ^ and $ to match it whole).
template <class F>
void expectFatal(F&& f, int status, const std::string& pattern) {
    const std::optional<FatalReport> r = fatalOf(f);
    ASSERT_TRUE(r.has_value()) << "no fatal error; expected one matching " << pattern;
    EXPECT_EQ(r->status, status) << r->message;
    ASSERT_FALSE(r->message.empty());
    EXPECT_EQ(r->message.back(), '\n') << r->message;
    const std::string text = r->message.substr(0, r->message.size() - 1);
    EXPECT_TRUE(std::regex_search(text, std::regex(pattern))) << text << "\ndoes not match " << pattern;
}
