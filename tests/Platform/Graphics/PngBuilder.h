#pragma once
// Builds small PNG files byte by byte, so the decoder's tests can make every colour type and
// depth, and damage any byte they like. The image data is one zlib stream of stored (not
// compressed) blocks, every row with filter 0.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace PngBuilder
{
using Bytes = std::vector<std::uint8_t>;

enum ColourType : std::uint8_t
{
    kGrey = 0,
    kRgb = 2,
    kPalette = 3,
    kGreyAlpha = 4,
    kRgba = 6,
};

inline std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void PutBig32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline void AddChunk(Bytes& png, const std::string& type, const Bytes& data)
{
    PutBig32(png, static_cast<std::uint32_t>(data.size()));
    Bytes body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    PutBig32(png, Crc32(body.data(), body.size()));
}

// raw: the unfiltered bytes of every row, rows one after another.
inline Bytes ZlibStored(const Bytes& raw, std::size_t rowBytes)
{
    Bytes filtered;
    for (std::size_t row = 0; row * rowBytes < raw.size(); ++row)
    {
        filtered.push_back(0);
        filtered.insert(filtered.end(), raw.begin() + static_cast<std::ptrdiff_t>(row * rowBytes),
                        raw.begin() + static_cast<std::ptrdiff_t>((row + 1) * rowBytes));
    }
    Bytes out{0x78, 0x01};
    std::size_t at = 0;
    do
    {
        const std::size_t n = std::min<std::size_t>(filtered.size() - at, 65535);
        const bool last = at + n == filtered.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(~n));
        out.push_back(static_cast<std::uint8_t>(~n >> 8));
        out.insert(out.end(), filtered.begin() + static_cast<std::ptrdiff_t>(at),
                   filtered.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < filtered.size());
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : filtered)
    {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(out, b << 16 | a);
    return out;
}

// A complete PNG file. samples: the raw row bytes (channels in PNG order, 16-bit samples big
// endian); extra: chunks placed between the header and the image data (PLTE, tRNS).
inline Bytes Encode(std::uint32_t width, std::uint32_t height, ColourType type, std::uint8_t depth,
                    const Bytes& samples, const std::vector<std::pair<std::string, Bytes>>& extra = {})
{
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBig32(header, width);
    PutBig32(header, height);
    header.insert(header.end(), {depth, type, 0, 0, 0});
    AddChunk(png, "IHDR", header);
    for (const auto& [name, data] : extra)
        AddChunk(png, name, data);
    AddChunk(png, "IDAT", ZlibStored(samples, samples.size() / height));
    AddChunk(png, "IEND", {});
    return png;
}

// An 8-bit RGBA image from straight 0xAARRGGBB words, row by row.
inline Bytes EncodeArgb(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& argb)
{
    Bytes samples;
    for (const std::uint32_t word : argb)
        samples.insert(samples.end(),
                       {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                        static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 24)});
    return Encode(width, height, kRgba, 8, samples);
}
} // namespace PngBuilder
