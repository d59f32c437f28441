#pragma once
// Result codes, wait results and the fixed-width integer types that the framework uses for
// the system's 32-bit values. The values are the documented ones, so stored files and logs
// written elsewhere read the same. Never store a pointer in one of these integers.
#include <cstdint>

using NVRESULT = std::int32_t;
using NVLONG = std::int32_t;
using NVDWORD = std::uint32_t;

inline constexpr NVRESULT S_OK = 0;
inline constexpr NVRESULT S_FALSE = 1;
inline constexpr NVRESULT E_FAIL = static_cast<NVRESULT>(0x80004005u);
inline constexpr NVRESULT E_INVALIDARG = static_cast<NVRESULT>(0x80070057u);
inline constexpr NVRESULT E_NOTIMPL = static_cast<NVRESULT>(0x80004001u);
inline constexpr NVRESULT E_OUTOFMEMORY = static_cast<NVRESULT>(0x8007000Eu);
inline constexpr NVRESULT E_ABORT = static_cast<NVRESULT>(0x80004004u);

// Framework status codes: failures that the application's run step does not treat as fatal.
inline constexpr NVRESULT NV_STATUS_A000 = static_cast<NVRESULT>(0x8000A000u);
inline constexpr NVRESULT NV_STATUS_A001 = static_cast<NVRESULT>(0x8000A001u);
inline constexpr NVRESULT NV_STATUS_A002 = static_cast<NVRESULT>(0x8000A002u);
inline constexpr NVRESULT NV_STATUS_A003 = static_cast<NVRESULT>(0x8000A003u);
inline constexpr NVRESULT NV_STATUS_A010 = static_cast<NVRESULT>(0x8000A010u);
// The command-line processor's quiet end: the program stops without a window.
inline constexpr NVRESULT NV_STATUS_QUIET_EXIT = static_cast<NVRESULT>(0x8000A020u);

[[nodiscard]] inline constexpr bool SUCCEEDED(NVRESULT r)
{
    return r >= 0;
}
[[nodiscard]] inline constexpr bool FAILED(NVRESULT r)
{
    return r < 0;
}

// True for the six status codes above.
[[nodiscard]] inline constexpr bool IsFrameworkStatusCode(NVRESULT r)
{
    return r == NV_STATUS_A000 || r == NV_STATUS_A001 || r == NV_STATUS_A002 || r == NV_STATUS_A003 ||
           r == NV_STATUS_A010 || r == NV_STATUS_QUIET_EXIT;
}

// Wait results and the "no limit" time-out.
inline constexpr NVDWORD WAIT_OBJECT_0 = 0;
inline constexpr NVDWORD WAIT_TIMEOUT = 0x102;
inline constexpr NVDWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr NVDWORD INFINITE = 0xFFFFFFFFu;
