#pragma once
// How GoogleTest prints the framework's strings: as their text (UTF-8, in quotes), so that an
// assertion compares StringT values directly (EXPECT_EQ(name, L"main")) and a failure shows
// both texts; streamed into a failure message (<< name) they give their text as it is. They
// also compare with the standard library's strings (8-bit ones hold UTF-8). A test
// file that compares or prints them includes this header, so that every file of a test program
// prints them alike.
#include "Utilities/Storage/StringT.h"

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

namespace NV
{
inline void PrintTo(const StringT<wchar_t, char>& text, std::ostream* out)
{
    const StringT<char, wchar_t> bytes = text.ToCharString();
    *out << ::testing::PrintToString(
        std::string(bytes.GetBuffer(), static_cast<std::size_t>(bytes.GetLength())));
}

inline void PrintTo(const StringT<char, wchar_t>& text, std::ostream* out)
{
    *out << ::testing::PrintToString(
        std::string(text.GetBuffer(), static_cast<std::size_t>(text.GetLength())));
}

// Templates, so that a literal still converts to StringT alone.
template <class Standard>
    requires std::same_as<Standard, std::string> || std::same_as<Standard, std::wstring>
bool operator==(const StringT<wchar_t, char>& text, const Standard& standard)
{
    return text == StringT<wchar_t, char>(standard.c_str());
}

inline std::ostream& operator<<(std::ostream& out, const StringT<wchar_t, char>& text)
{
    const StringT<char, wchar_t> bytes = text.ToCharString();
    return out.write(bytes.GetBuffer(), bytes.GetLength());
}
} // namespace NV
