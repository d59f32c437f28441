#include "Utilities/Graphics/LColor.h"

#include "Utilities/Storage/StringT.h"

#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace NV
{
const float LColor::kByteToChannel = std::bit_cast<float>(0x3B808081u);

namespace
{
float ByteToChannel(NVDWORD word, int shift)
{
    return static_cast<float>((word >> shift) & 0xFFu) * LColor::kByteToChannel;
}

NVDWORD ChannelToByte(float channel)
{
    const float v = channel * 255.0f;
    const float rounded = v < 0 ? v - 0.5f : v + 0.5f;
    // Compared before the conversion, so no value (NaN, huge ones) meets an undefined one.
    if (!(rounded >= 1.0f))
        return 0;
    if (rounded >= 255.0f)
        return 255;
    return static_cast<NVDWORD>(rounded);
}

// The channel times 255 truncated toward zero. Values that no 32-bit integer holds (and NaN)
// give the integer the processor's own conversion gives for them, the lowest one.
std::int32_t TruncatedChannel(float channel)
{
    const float v = channel * 255.0f;
    if (!(v > -2147483904.0f && v < 2147483648.0f))
        return INT32_MIN;
    return static_cast<std::int32_t>(v);
}
} // namespace

LColor& LColor::FromDWORD(NVDWORD argb)
{
    mAlpha = ByteToChannel(argb, 24);
    mRed = ByteToChannel(argb, 16);
    mGreen = ByteToChannel(argb, 8);
    mBlue = ByteToChannel(argb, 0);
    return *this;
}

LColor& LColor::FromHexText(const char* text)
{
    if (!text)
        return *this;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    const std::size_t digits = std::strlen(text);
    if (digits != 2 && digits != 6 && digits != 8)
        return *this;
    // 32 bits, the width the text has at most.
    unsigned int value = 0;
    ScanText(text, "%08x", &value);
    if (digits == 2)
    {
        mAlpha = ByteToChannel(value, 0);
        return *this;
    }
    if (digits == 8)
        mAlpha = ByteToChannel(value, 24);
    mRed = ByteToChannel(value, 16);
    mGreen = ByteToChannel(value, 8);
    mBlue = ByteToChannel(value, 0);
    return *this;
}

NVDWORD LColor::ToDWORD() const
{
    return ChannelToByte(mAlpha) << 24 | ChannelToByte(mRed) << 16 | ChannelToByte(mGreen) << 8 |
           ChannelToByte(mBlue);
}

StringT<wchar_t, char> LColor::ToText() const
{
    return StringT<wchar_t, char>::Format(L"0x%02x%02x%02x%02x", TruncatedChannel(mAlpha),
                                          TruncatedChannel(mRed), TruncatedChannel(mGreen),
                                          TruncatedChannel(mBlue));
}

int LColor::ScanText(const char* text, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int fields = std::vsscanf(text, format, arguments);
    va_end(arguments);
    return fields;
}
} // namespace NV
