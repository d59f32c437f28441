#include "FirmwareUpdater/ApplicationStartup.h"

#include "FirmwareUpdater/Panel/Engine/ProcessExitStatus.h"
#include "ObjectBase/Exception.h"
#include "Settings/FrameworkStringTable.h"
#include "Settings/LStringTable.h"

namespace
{
std::string ToUtf8(const NV::StringT<wchar_t, char>& text)
{
    return text.ToCharString().GetBuffer();
}
} // namespace

bool IsQuietStartupResult(NVRESULT code)
{
    return code == NV_STATUS_A000 || code == NV_STATUS_A001 || code == NV_STATUS_A002 || code == NV_STATUS_A003 ||
           code == NV_STATUS_A010 || code == NV_STATUS_QUIET_EXIT;
}

void GetStartupErrorTexts(NV::StringT<wchar_t, char>& message, NV::StringT<wchar_t, char>& caption)
{
    message = NV::StringT<wchar_t, char>(
        L"The application encountered problems during startup and will now close.");
    caption = NV::StringT<wchar_t, char>(L"Error");
    const NV::RCPtr<NV::LStringTable> table = NV::GetFrameworkStringTable();
    if (!table)
        return;
    NV::StringT<wchar_t, char> text;
    if (table->GetString(L"STARTUP_ERROR", text) && !text.IsEmpty())
        message = text;
    if (table->GetString(L"STARTUP_ERROR_CAPTION", text) && !text.IsEmpty())
        caption = text;
}

int RunApplicationStartup(const std::function<NVRESULT()>& initialize, std::ostream& errors,
                          const std::function<void()>& runWindow)
{
    try
    {
        const NVRESULT result = initialize();
        if (result < 0 && !IsQuietStartupResult(result))
            NV::ThrowFailedResult(NV::ErrorText(NV::kFailedResult, NV::FormatResult(result),
                                                "NV::MFCFrameworkApp<class LApplication>::Run",
                                                "NVFramework/Application/MFCFrameworkApp.h", 380));
        if (result < 0)
            return GetProcessExitStatus();
        if (runWindow)
            runWindow();
    }
    catch (...)
    {
        // The exception's own text is for the developer; the user sees the localised notice.
        NV::StringT<wchar_t, char> message;
        NV::StringT<wchar_t, char> caption;
        GetStartupErrorTexts(message, caption);
        errors << ToUtf8(caption) << ": " << ToUtf8(message) << '\n';
        return kStartupFailureExitStatus;
    }
    return GetProcessExitStatus();
}
