#include "FirmwareUpdater/SecondStart.h"

#include "FirmwareUpdater/Panel/Engine/LUpdateProcessor.h"
#include "Utilities/Storage/UtfConversion.h"

bool IsUnattendedCommandLine(const NV::StringT<wchar_t, char>& commandLine)
{
    // The processor's own reading of the line: a switch in any case where an argument starts,
    // never a switch's name inside a value.
    return LUpdateProcessor::MayEndWithoutWindow(commandLine);
}

SecondStartOutcome HandOverSecondStart(const std::string& lockPath,
                                       const NV::StringT<wchar_t, char>& commandLine,
                                       std::chrono::milliseconds answerTimeout)
{
    const std::string text = NV::EncodeSystemBytes(commandLine.GetBuffer());
    switch (NV::Platform::HandOverToRunningInstance(NV::Platform::GetHandoverSocketPath(lockPath), text,
                                                    answerTimeout))
    {
    case NV::Platform::HandoverResult::Delivered:
    case NV::Platform::HandoverResult::NoAnswer:
        return SecondStartOutcome::HandedOver;
    case NV::Platform::HandoverResult::NoListener:
        break;
    }
    return IsUnattendedCommandLine(commandLine) ? SecondStartOutcome::StepAside
                                                : SecondStartOutcome::StartNormally;
}
