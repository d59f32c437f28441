// A string-table text used as the pattern of a label: only the conversions the caller supplies
// are replaced, everything else that looks like a printf conversion is written as it stands.
#include "SkinEditor/LabelFormat.h"

#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using NV::FormatLabel;
using NV::LabelArgument;
using String = NV::StringT<wchar_t, char>;

TEST(FormatLabelTest, OnlySuppliedConversionsAreReplaced)
{
    struct Row
    {
        const wchar_t* pattern;
        std::vector<LabelArgument> arguments;
        const wchar_t* expected;
    };
    const Row rows[] = {
        {L"%d parts", {3}, L"3 parts"},
        {L"%s%n%x", {}, L"%s%n%x"},
        {L"%s%n%x", {L"a"}, L"a%n%x"},
        {L"%n%s%p", {L"a"}, L"%na%p"},
        {L"(*%u) ", {std::uint32_t{7}}, L"(*7) "},
        {L"%u", {-1}, L"4294967295"},
        {L"%d and %d", {-4, 5}, L"-4 and 5"},
        {L"%d and %d", {1}, L"1 and %d"}, // too few: the rest stays
        {L"%s", {2}, L"%s"},              // a number where a text is wanted
        {L"%d", {L"two"}, L"%d"},         // and the other way round
        {L"%s has %d", {L"Skin", 2}, L"Skin has 2"},
        {L"100%%d", {1}, L"100%%d"}, // "%%" is not a conversion either
        {L"%5d|%-3s|%ld", {1, L"x", 2}, L"%5d|%-3s|%ld"},
        {L"ends in %", {1}, L"ends in %"},
        {L"", {1}, L""},
        {L"no conversions", {1, L"x"}, L"no conversions"},
        {L"%s", {L"%d%s%n"}, L"%d%s%n"}, // a text argument is never read as a pattern
    };
    for (const Row& row : rows)
        EXPECT_EQ(FormatLabel(String(row.pattern), row.arguments), String(row.expected))
            << testing::PrintToString(String(row.pattern));
}
} // namespace
