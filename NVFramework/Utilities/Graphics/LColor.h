#pragma once
// LColor: the framework's colour value, four single-precision channels nominally between 0
// and 1. Skins, colorizers, renderers and bitmaps keep colours in this form and convert them
// to and from the packed word 0xAARRGGBB and hexadecimal texts. Nothing clamps a stored
// channel; only the packed word is clamped.
#include "Platform/NVResult.h"
#include "Utilities/Storage/StringT.h"

namespace NV
{
struct LColor
{
    // The single-precision value nearest to 1/255 (bit pattern 0x3B808081). Bytes become
    // channels by multiplying with it, which is not always bit-identical to dividing by 255.
    static const float kByteToChannel;

    // Alpha from bits 24-31, red 16-23, green 8-15, blue 0-7.
    LColor& FromDWORD(NVDWORD argb);
    // After an optional "0x" or "0X": 2 hexadecimal digits set alpha only, 6 set red, green
    // and blue, 8 set alpha, red, green and blue. A null text or any other length changes
    // nothing; digits that do not scan count as 0.
    LColor& FromHexText(const char* text);
    // 0xAARRGGBB, each channel times 255 rounded half away from zero and clamped to 0..255.
    NVDWORD ToDWORD() const;
    // "0x" and alpha, red, green, blue as two or more lower-case hexadecimal digits each:
    // the channel times 255 truncated toward zero, neither rounded nor clamped.
    StringT<wchar_t, char> ToText() const;

    // The C library's formatted scan of the whole text; the number of fields assigned.
    [[gnu::format(scanf, 2, 3)]] static int ScanText(const char* text, const char* format, ...);

    bool operator==(const LColor&) const = default;

    float mRed = 0;
    float mGreen = 0;
    float mBlue = 0;
    float mAlpha = 0;
};
} // namespace NV
