#include "FirmwareUpdater/LApplication.h"

#include "FirmwareUpdater/ApplicationStartup.h"
#include "Platform/FileSystem.h"
#include "Platform/NamedMutex.h"
#include "Utilities/Storage/UtfConversion.h"

#include <cerrno>
#include <cstring>

LApplication::LApplication() = default;

LApplication::~LApplication() = default;

LApplication::LApplication(const NV::RCPtr<LUpdateProcessor>& processor) : mProcessor(processor) {}

NVRESULT LApplication::Initialize(const WString& commandLine)
{
    if (!mProcessor)
        mProcessor = NV::MakeRC<LUpdateProcessor>();
    const NVRESULT result = mProcessor->Initialize(commandLine);
    if (result >= 0)
        mProcessor->SetModeFlag(true);
    return result;
}

NVRESULT LApplication::GetFolder(std::int32_t folder, WString& path)
{
    path = WString();
    if (folder != kExecutableFolder)
        return E_INVALIDARG;
    path = WString(NV::DecodeSystemBytes(NV::Platform::ExecutableFolder()).c_str());
    return S_OK;
}

int LApplication::Run(const WString& commandLine, std::ostream& errors)
{
    // Two runs that both talk to one device mix their transfers into one flash; whichever
    // comes second steps aside before it opens anything. Until the hand-over to the running
    // window exists, stepping aside is all it does.
    mInstanceLock = std::make_unique<NV::Platform::NamedMutex>(std::string(kApplicationId) + "Prevent");
    switch (mInstanceLock->TryLock())
    {
    case NV::Platform::NamedMutex::Result::Acquired:
        break;
    case NV::Platform::NamedMutex::Result::HeldByOther:
        errors << "FirmwareUpdater: another FirmwareUpdater is running; this one ends without touching "
                  "the device.\n";
        return 0;
    case NV::Platform::NamedMutex::Result::Failed:
        errors << "FirmwareUpdater: cannot take the single-instance lock " << mInstanceLock->GetPath() << ": "
               << std::strerror(errno) << "\n";
        return kStartupFailureExitStatus;
    }
    return RunApplicationStartup([this, &commandLine] { return Initialize(commandLine); }, errors);
}
