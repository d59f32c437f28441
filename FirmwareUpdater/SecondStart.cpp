#include "FirmwareUpdater/SecondStart.h"

bool IsUnattendedCommandLine(const NV::StringT<wchar_t, char>& commandLine)
{
    return std::wstring_view(commandLine.GetBuffer()).find(L"-SILENT") != std::wstring_view::npos;
}

SecondStartOutcome HandOverSecondStart(const std::string& lockPath, const NV::StringT<wchar_t, char>& commandLine,
                                       std::chrono::milliseconds answerTimeout)
{
    const std::string text = commandLine.ToCharString().GetBuffer();
    switch (NV::Platform::HandOverToRunningInstance(NV::Platform::GetHandoverSocketPath(lockPath), text, answerTimeout))
    {
    case NV::Platform::HandoverResult::Delivered:
    case NV::Platform::HandoverResult::NoAnswer:
        return SecondStartOutcome::HandedOver;
    case NV::Platform::HandoverResult::NoListener:
        break;
    }
    return IsUnattendedCommandLine(commandLine) ? SecondStartOutcome::StepAside : SecondStartOutcome::StartNormally;
}
