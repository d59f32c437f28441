// The memory of one update: the engine's whole update road in process (device found in its
// bootloader, image file chosen, update started and awaited) against the emulated KRT25 on the
// virtual driver, the update with the production waits. It shows that the image is read once
// and never copied: the bytes read from files from the file's choice to the update's end (more
// than the image and a few kilobytes fails), and the peak of the heap above what was in use
// before, each against the image's size.
//
//   UpdateMemoryBench
//
// The heap is counted by the counting malloc family of HeapCounter, which stands in front of the
// C library's (every allocation of the process, operator new included, goes through it). The
// emulated device lives in the same process and keeps a map of its flash and a log of every
// message, many times the image; its bytes are left out through the counter's booking hook:
// everything allocated on the device's thread, and in its receiving of a message on the driver
// thread. Each block keeps whether it was booked, so a block freed on another thread is taken
// off the right count.
//
// Sections: Device / Update / main.
#include "HeapCounter.h"
#include "UpdateBenchImage.h"

#include "FirmwareUpdater/Panel/Engine/LUpdateEngine.h"
#include "Notification/LNotificationCenter.h"
#include "Notification/LNotificationCenterManager.h"
#include "Platform/Clock.h"
#include "Platform/Midi/LVirtualMidiDriver.h"
#include "Platform/Midi/MidiDriver.h"
#include "tests/support/LKrt25Device.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
// Whether the current thread's allocations are the device's: those are left out of the heap.
constinit thread_local bool tDeviceSide = false;

bool BookedOutsideTheDevice()
{
    return !tDeviceSide;
}

// Books what the current thread allocates in its scope to the device's side.
class CDeviceSide
{
public:
    CDeviceSide() : mWas(tDeviceSide) { tDeviceSide = true; }
    ~CDeviceSide() { tDeviceSide = mWas; }
    CDeviceSide(const CDeviceSide&) = delete;
    CDeviceSide& operator=(const CDeviceSide&) = delete;

private:
    bool mWas;
};

// ---------------------------------------------------------------------------------------------
// Device

// The emulated KRT25 on the virtual driver, plugged in as LEmulatedKrt25 plugs it, with its
// bytes booked to its side: its receiving of a message (on the program's driver thread) runs
// in a device-side scope, and its own thread is marked at its first reply, which answers the
// engine's search for devices and so comes before the update starts.
class LDeviceSideKrt25 : private TestSupport::LKrt25Device::ITransport
{
public:
    LDeviceSideKrt25(NV::Platform::Midi::LVirtualMidiDriver& driver, const TestSupport::Krt25Config& config)
        : mDriver(driver), mInput(driver.AddInputDevice(L"KRT25")), mOutput(driver.AddOutputDevice(L"KRT25"))
    {
        CDeviceSide side;
        mDevice = std::make_unique<TestSupport::LKrt25Device>(config, static_cast<ITransport&>(*this));
        mOutput->SetReceiver(
            [this](const TestSupport::MidiBytes& message)
            {
                CDeviceSide receiving;
                mDevice->Receive(message);
            });
    }

    ~LDeviceSideKrt25() override
    {
        CDeviceSide side;
        mOutput->SetReceiver(nullptr);
        mDevice.reset();
        mDriver.RemoveDevice(mInput);
        mDriver.RemoveDevice(mOutput);
    }

    TestSupport::LKrt25Device& Device() { return *mDevice; }

private:
    void Transmit(const TestSupport::MidiBytes& message) override
    {
        tDeviceSide = true;
        mInput->Send(message);
    }

    void SetPortsPresent(bool present) override
    {
        tDeviceSide = true;
        mInput->SetPresent(present);
        mOutput->SetPresent(present);
    }

    NV::Platform::Midi::LVirtualMidiDriver& mDriver;
    std::shared_ptr<NV::Platform::Midi::LVirtualMidiDevice> mInput;
    std::shared_ptr<NV::Platform::Midi::LVirtualMidiDevice> mOutput;
    std::unique_ptr<TestSupport::LKrt25Device> mDevice;
};

// ---------------------------------------------------------------------------------------------
// Update

// Bytes this process has read through read() and its kin, from every file, pipe and socket.
std::int64_t BytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (io >> key >> value)
    {
        if (key == "rchar:")
            return value;
    }
    return -1;
}

// The application center's queue, where the user interface would take the engine's notes.
void DrainApplicationCenter()
{
    const NV::RCPtr<NV::LNotificationCenter> center = NV::GetNotificationDistributor();
    while (center->GetPendingCount() > 0)
        center->ProcessQueue(false);
}

struct Figures
{
    std::int64_t imageBytes = 0;
    std::int64_t readBytes = 0;
    std::int64_t peakHeapBytes = 0;
    bool succeeded = false;
    bool flashEqual = false;
};

bool RunUpdate(const std::filesystem::path& folder, Figures& figures)
{
    const std::vector<TestSupport::RegionSpec> regions = UpdateBench::Regions();
    const std::vector<unsigned char> image = TestSupport::BuildImage(regions).bytes;
    const std::filesystem::path path = folder / "UpdateImage.vbin";
    if (!TestSupport::WriteImageFile(path.string(), image))
    {
        std::printf("cannot write %s\n", path.string().c_str());
        return false;
    }
    figures.imageBytes = static_cast<std::int64_t>(image.size());

    const auto driver = std::make_shared<NV::Platform::Midi::LVirtualMidiDriver>();
    NV::Platform::Midi::SetMidiDriver(driver);
    TestSupport::Krt25Config config;
    config.startInBootloader = true;
    LDeviceSideKrt25 device(*driver, config);
    {
        NV::RCPtr<LUpdateEngine> engine = NV::MakeRC<LUpdateEngine>();
        // The update runs with the production waits.
        LUpdateEngineInterface::DeviceDefinition definition;
        definition.normalInPort = definition.updateInPort = L"KRT25";
        definition.normalOutPort = definition.updateOutPort = L"KRT25";
        NV::Array<LUpdateEngineInterface::DeviceDefinition> definitions;
        definitions.Append(definition);
        const std::string text = path.string();
        if (engine->Initialize(L"") != S_OK || engine->SetDeviceDefinitions(definitions) < 0 ||
            engine->RefreshDevices() != S_OK ||
            engine->GetDeviceState() != LUpdateEngineInterface::kInUpdateMode)
        {
            std::printf("the engine did not find the device in its bootloader\n");
            return false;
        }
        DrainApplicationCenter();

        // From the choice of the file on: every read of it counts.
        const std::int64_t readBefore = BytesRead();
        const std::int64_t baseline = HeapCounter::InUse();
        HeapCounter::ResetPeak();
        if (engine->SetFirmwareFile(
                LUpdateEngineInterface::WString(std::wstring(text.begin(), text.end()).c_str())) != S_OK)
        {
            std::printf("the engine did not take the image file\n");
            return false;
        }
        bool started = engine->StartUpdate() >= 0;
        while (started && engine->WaitForUpdateCompletion(20) != S_OK)
            DrainApplicationCenter();
        DrainApplicationCenter();
        figures.peakHeapBytes = HeapCounter::Peak() - baseline;
        figures.readBytes = BytesRead() - readBefore;
        figures.succeeded = started && engine->GetUpdateResult(false) == LUpdateEngineInterface::kSucceeded;
    }
    {
        CDeviceSide side;
        figures.flashEqual = device.Device().GetFlash() == TestSupport::FlashOf(regions);
    }
    NV::Platform::Midi::SetMidiDriver(nullptr);
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// main

// What may be read besides the image: the counters' own file, read twice.
constexpr std::int64_t kReadMarginBytes = 4096;

int main()
{
    HeapCounter::SetBookingHook(&BookedOutsideTheDevice);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("update-memory-bench-" + std::to_string(NV::Platform::MonotonicUs()));
    std::filesystem::create_directories(folder);
    Figures figures;
    const bool ran = RunUpdate(folder, figures);
    std::filesystem::remove_all(folder);
    if (!ran)
        return 1;
    const double image = static_cast<double>(figures.imageBytes);
    std::printf("update in process (engine, virtual driver, emulated KRT25 in its bootloader): %s; "
                "flash equals the image: %s\n",
                figures.succeeded ? "succeeded" : "FAILED", figures.flashEqual ? "yes" : "no");
    std::printf("  image %lld bytes; read from files from the file's choice to the update's end %lld bytes "
                "(%.3f images)\n",
                static_cast<long long>(figures.imageBytes), static_cast<long long>(figures.readBytes),
                static_cast<double>(figures.readBytes) / image);
    std::printf("  peak heap above the baseline during the update %lld bytes (%.3f images; the image "
                "plus %lld bytes)\n",
                static_cast<long long>(figures.peakHeapBytes),
                static_cast<double>(figures.peakHeapBytes) / image,
                static_cast<long long>(figures.peakHeapBytes - figures.imageBytes));
    const bool updated = figures.succeeded && figures.flashEqual;
    if (!updated)
        std::printf("FAILED: the update did not complete or left a flash that differs from the image\n");
    // The image once, and the reading of this process's own I/O counters.
    const bool readOnce = figures.readBytes <= figures.imageBytes + kReadMarginBytes;
    if (!readOnce)
        std::printf("FAILED: more than the image (plus %lld bytes) was read\n",
                    static_cast<long long>(kReadMarginBytes));
    return updated && readOnce ? 0 : 1;
}
