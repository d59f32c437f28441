#include "Threads/ExceptionBoundary.h"

#include "ObjectBase/Exception.h"
#include "Utilities/Storage/DebugConsole.h"

#include <string>

namespace NV
{
NVRESULT ReportCaughtException(std::string_view where) noexcept
{
    std::string text;
    const NVRESULT result = CurrentExceptionResult(text);
    try
    {
        std::string line = "Exception caught in ";
        line.append(where).append(": ").append(text).append(" : ").append(FormatResult(result));
        WriteDebugLine(line);
    }
    catch (...)
    {
        // No memory even for the line: say what can be said without it.
        WriteDebugLine("Exception caught on a worker thread");
    }
    return result;
}
} // namespace NV
