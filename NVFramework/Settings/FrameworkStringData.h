#pragma once
// The framework's own messages as constant data: per string id, its text in each of the nine
// languages that the framework ships, or, for a message not translated yet, its English text
// alone (the slots after it stay empty: language 0, no text). The source that holds them is generated (see
// FrameworkStringData.cpp); GetFrameworkStringTable turns them into a string table.
#include <cstdint>

namespace NV
{
inline constexpr int kFrameworkStringCount = 55;
inline constexpr int kFrameworkLanguageCount = 9;

struct FrameworkStringText
{
    std::uint32_t language;
    const wchar_t* text;
};

struct FrameworkString
{
    const wchar_t* id;
    FrameworkStringText texts[kFrameworkLanguageCount];
};

extern const FrameworkString kFrameworkStrings[kFrameworkStringCount];
} // namespace NV
