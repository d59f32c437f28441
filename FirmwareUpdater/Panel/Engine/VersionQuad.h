#pragma once
// A device or image version: four unsigned numbers and the text the engine shows for them
// ("4.3.2.1": major, minor, build, revision).
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
struct VersionQuad
{
    std::uint32_t mMajor = 0;
    std::uint32_t mMinor = 0;
    std::uint32_t mBuild = 0;
    std::uint32_t mRevision = 0;
    StringT<wchar_t, char> mText;
};
} // namespace NV
