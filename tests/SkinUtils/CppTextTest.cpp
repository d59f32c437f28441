// The inside of a generated C++ string literal: what would end the literal, break its line or make
// a compiler warn (and stop a build whose warnings are errors) is escaped, everything else stays.
#include "SkinUtils/CppText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(CppStringContent, EscapesWhatWouldEndTheLiteralOrMakeTheCompilerWarn)
{
    const struct
    {
        const char* value;
        const char* literal;
    } cases[] = {
        {"plain Größe", "plain Größe"},
        {"say \"hi\\", "say \\\"hi\\\\"},
        {"line\nfeed\x7F", "line\\012feed\\177"},
        // The embedding, override and isolate controls, whatever follows them.
        {"a\u202Ab\u202Ec\u2066d\u2069e", "a\\u202Ab\\u202Ec\\u2066d\\u2069e"},
        {"\u202EF", "\\u202EF"},
        // Their neighbours and the marks that need no pairing stay.
        {"\u2029\u202F\u2065\u206A\u200F", "\u2029\u202F\u2065\u206A\u200F"},
        // No two question marks in a row reach the compiler, so no trigraph either.
        {"what?\?!", "what?\\?!"},
        {"?\?\?=", "?\\?\\?="},
        {"? ?", "? ?"},
        // A lead byte at the end is left as it is.
        {"end\xE2\x80", "end\xE2\x80"},
    };
    for (const auto& c : cases)
    {
        std::string text = "<";
        NV::SkinUtils::AppendCppStringContent(text, c.value);
        EXPECT_EQ(text, std::string("<") + c.literal) << c.value;
    }
}
} // namespace
