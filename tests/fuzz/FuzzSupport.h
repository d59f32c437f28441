#pragma once
// What the fuzz targets share: a property that does not hold aborts, which the fuzzer reports
// as a crash together with its input; and the input copied into an array sized once from
// empty, so that the array's block is exactly the input and a read past its end is caught.
#include "Utilities/Storage/Array.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace FuzzSupport
{
inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}

template <class T>
void CopyInput(const std::uint8_t* data, std::size_t size, NV::Array<T>& bytes)
{
    static_assert(sizeof(T) == 1);
    bytes.SetCount(static_cast<std::uint32_t>(size));
    if (size > 0)
        std::memcpy(bytes.GetData(), data, size);
}
} // namespace FuzzSupport
