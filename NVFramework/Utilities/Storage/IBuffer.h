#pragma once
// IBuffer: a block of bytes with an explicit size and a capacity. Every buffer has it as a
// virtual base, so a class that reaches it along two paths (a counted buffer) holds one copy.
#include "Platform/NVResult.h"

#include <cstdint>

namespace NV
{
class IBuffer
{
public:
    virtual std::uint32_t GetSize() const = 0;
    // Sizes the buffer without keeping its contents; returns n.
    virtual std::uint32_t SetSizeExact(std::uint32_t n) = 0;
    // Sizes the buffer keeping its contents up to the smaller size; returns n.
    virtual std::uint32_t SetSize(std::uint32_t n) = 0;
    // Sets length bytes from offset to value; a negative length means up to the end.
    // E_INVALIDARG for a range outside the size.
    virtual NVRESULT Fill(std::uint8_t value, std::uint32_t offset, std::int32_t length) = 0;
    // The same in 16-bit units; offset is in bytes and need not be even.
    virtual NVRESULT Fill16(std::uint16_t value, std::uint32_t offset, std::int32_t count) = 0;
    virtual std::uint32_t GetCapacity() const = 0;
    // The first byte; null when the buffer has no block.
    virtual void* GetData() const = 0;

protected:
    IBuffer() = default;
    IBuffer(const IBuffer&) = default;
    IBuffer& operator=(const IBuffer&) = default;
    virtual ~IBuffer() = default;
};
} // namespace NV
