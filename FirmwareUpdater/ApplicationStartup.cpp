#include "FirmwareUpdater/ApplicationStartup.h"

#include "FirmwareUpdater/Panel/Engine/ProcessExitStatus.h"
#include "FirmwareUpdater/StartupErrorBox.h"
#include "ObjectBase/Exception.h"

// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace ApplicationStartupLine
{
constexpr int kInitialize = 380;
} // namespace ApplicationStartupLine

bool IsQuietStartupResult(NVRESULT code)
{
    return code == NV_STATUS_A000 || code == NV_STATUS_A001 || code == NV_STATUS_A002 ||
           code == NV_STATUS_A003 || code == NV_STATUS_A010 || code == NV_STATUS_QUIET_EXIT;
}

int RunApplicationStartup(const std::function<NVRESULT()>& initialize, const StartupSteps& steps)
{
    try
    {
        const NVRESULT result = initialize();
        if (result < 0 && !IsQuietStartupResult(result))
            NV::ThrowFailedResult(NV::ErrorText(
                NV::kFailedResult, NV::FormatResult(result), "NV::MFCFrameworkApp<class LApplication>::Run",
                "NVFramework/Application/MFCFrameworkApp.h", ApplicationStartupLine::kInitialize));
        if (result < 0)
        {
            if (steps.stopSplash)
                steps.stopSplash();
            return GetProcessExitStatus();
        }
        if (steps.runWindow)
            steps.runWindow();
    }
    catch (...)
    {
        // The exception's own text is for the developer; the user sees the localised notice.
        if (steps.stopSplash)
            steps.stopSplash();
        ShowStartupErrorBox(steps.stringTable ? steps.stringTable() : nullptr);
        return kStartupFailureExitStatus;
    }
    return GetProcessExitStatus();
}
