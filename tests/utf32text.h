// Text as the alignment and the builder take it, for tests: UTF-8 literals
// to code points (every literal must decode) and code points back to UTF-8.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/codeconverter.h"

inline std::u32string U32(const std::string& utf8) {
    std::u32string out;
    size_t bad = 0;
    EXPECT_TRUE(CCodeConverter::Utf8ToUtf32(utf8, out, bad)) << utf8;
    return out;
}

inline std::string Utf8(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text) CCodeConverter::AppendUtf8(cp, out);
    return out;
}
