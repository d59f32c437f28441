#pragma once
// The catch-all at a thread's entry and in a callback from a system thread. An exception that
// leaves such a function ends the process, which in the middle of a transfer would leave the
// device in its bootloader and every waiter waiting. So these places catch everything, report
// it on the debug stream and go on as after a failed operation: the job's result is the
// exception's code, and whoever waits for the job is released as usual.
#include "Platform/NVResult.h"

#include <string_view>

namespace NV
{
// Call only inside a catch block. Writes one debug line naming the place and the exception
// ("Exception caught in <where>: <text> : NVRESULT = <code>") and returns the exception's
// result code (the code of a "Failed Result", else E_FAIL). Never throws.
NVRESULT ReportCaughtException(std::string_view where) noexcept;
} // namespace NV
