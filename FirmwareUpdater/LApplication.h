#pragma once
// LApplication: the updater's application object. At start-up it creates the one command-line
// processor, hands it the program's command line and reports the result to the start-up run;
// later the main window and the engine take the processor from it.
#include "FirmwareUpdater/Panel/Engine/LUpdateProcessor.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <memory>
#include <ostream>

namespace NV::Platform
{
class NamedMutex;
}

class LApplication
{
public:
    using WString = NV::StringT<wchar_t, char>;

    // The application's identifier: window class, profile section and, with "Prevent", the name
    // of the single-instance mutex.
    static constexpr const char* kApplicationId =
        "Tervo Instruments_DEVICE_FAMILY_NAME_String_FirmwareUpdater";

    LApplication();
    ~LApplication();
    // Starts with the given processor instead of a new one (tests hand in one over an emulated device).
    explicit LApplication(const NV::RCPtr<LUpdateProcessor>& processor);

    // Hands the command line to the processor; on success the always-update option is on, so
    // inside the window an update is always offered.
    NVRESULT Initialize(const WString& commandLine);
    NV::RCPtr<LUpdateProcessor> GetUpdateProcessor() const { return mProcessor; }

    // The whole start-up; returns the process exit status. It first takes the single-instance
    // lock, before anything can open a MIDI port: while another run holds it, this one ends at
    // once with one line on `errors` and status 0, never talking to the device. The lock is
    // kept until this object goes.
    int Run(const WString& commandLine, std::ostream& errors);

private:
    NV::RCPtr<LUpdateProcessor> mProcessor;
    std::unique_ptr<NV::Platform::NamedMutex> mInstanceLock;
};
