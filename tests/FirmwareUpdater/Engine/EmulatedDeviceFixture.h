#pragma once
// A fresh virtual MIDI driver for the process, emulated KRT25s plugged into it on request, and
// a reading of the device's message log as bootloader commands.
#include "FirmwareUpdater/Panel/Engine/BootloaderProtocol.h"
#include "FirmwareUpdater/Panel/Engine/BootloaderSysEx.h"
#include "Platform/Midi/LVirtualMidiDriver.h"
#include "Platform/Midi/MidiDriver.h"
#include "Utilities/Storage/Array.h"
#include "tests/support/LEmulatedKrt25.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace EngineTest
{
class EmulatedDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { NV::Platform::Midi::SetMidiDriver(mDriver); }
    void TearDown() override
    {
        mDevices.clear();
        NV::Platform::Midi::SetMidiDriver(nullptr);
    }

    TestSupport::LEmulatedKrt25& AddDevice(const TestSupport::Krt25Config& config = {},
                                           const std::wstring& name = L"KRT25")
    {
        mDevices.push_back(std::make_unique<TestSupport::LEmulatedKrt25>(*mDriver, config, name));
        return *mDevices.back();
    }

    std::shared_ptr<NV::Platform::Midi::LVirtualMidiDriver> mDriver =
        std::make_shared<NV::Platform::Midi::LVirtualMidiDriver>();
    std::vector<std::unique_ptr<TestSupport::LEmulatedKrt25>> mDevices;
};

// The unpacked payload of a bootloader message (empty for anything else).
inline std::vector<unsigned char> BootloaderPayload(const TestSupport::MidiBytes& message)
{
    if (message.size() < 7 ||
        message[BootloaderProtocol::kTypeOffset] != BootloaderProtocol::kBootloaderMessage)
        return {};
    NV::Array<signed char> framed;
    for (std::uint8_t b : message)
        framed.Append(static_cast<signed char>(b));
    NV::Array<unsigned char> payload;
    UnpackBootloaderSysEx(framed, payload);
    return std::vector<unsigned char>(payload.GetData(), payload.GetData() + payload.GetCount());
}

// One entry per logged message: the bootloader command byte, or the message type for the
// messages outside the bootloader protocol.
inline std::vector<unsigned> Commands(const std::vector<TestSupport::Krt25LogEntry>& log)
{
    std::vector<unsigned> commands;
    for (const auto& entry : log)
    {
        const auto payload = BootloaderPayload(entry.message);
        if (payload.size() > BootloaderProtocol::kCommandOffset)
            commands.push_back(payload[BootloaderProtocol::kCommandOffset]);
        else if (entry.message.size() > BootloaderProtocol::kTypeOffset)
            commands.push_back(entry.message[BootloaderProtocol::kTypeOffset]);
    }
    return commands;
}
} // namespace EngineTest
