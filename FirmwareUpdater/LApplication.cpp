#include "FirmwareUpdater/LApplication.h"

#include "FirmwareUpdater/ApplicationStartup.h"
#include "Platform/FileSystem.h"

LApplication::LApplication() = default;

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
    path = WString(NV::Platform::ExecutableFolder().c_str());
    return S_OK;
}

int LApplication::Run(const WString& commandLine, std::ostream& errors)
{
    return RunApplicationStartup([this, &commandLine] { return Initialize(commandLine); }, errors);
}
