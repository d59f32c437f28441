#pragma once
// LApplication: the updater's application object. At start-up it creates the one command-line
// processor, hands it the program's command line and reports the result to the start-up run;
// later the main window and the engine take the processor from it.
#include "FirmwareUpdater/Panel/Engine/LUpdateProcessor.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <ostream>

class LApplication
{
public:
    using WString = NV::StringT<wchar_t, char>;

    // Folder identifier of the program's executable folder.
    static constexpr std::int32_t kExecutableFolder = 0;

    LApplication();
    // Starts with the given processor instead of a new one (tests hand in one over an emulated device).
    explicit LApplication(const NV::RCPtr<LUpdateProcessor>& processor);

    // Hands the command line to the processor; on success the always-update option is on, so
    // inside the window an update is always offered.
    NVRESULT Initialize(const WString& commandLine);
    NV::RCPtr<LUpdateProcessor> GetUpdateProcessor() const { return mProcessor; }

    // The folder for the identifier, without a trailing separator; E_INVALIDARG for an unknown one.
    static NVRESULT GetFolder(std::int32_t folder, WString& path);

    // The whole start-up; returns the process exit status.
    int Run(const WString& commandLine, std::ostream& errors);

private:
    NV::RCPtr<LUpdateProcessor> mProcessor;
};
