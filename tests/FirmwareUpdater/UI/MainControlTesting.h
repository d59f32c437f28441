#pragma once
// The shipped main window built in a headless root window over a fake engine, for the main
// window's tests.
#include "Controls/LButton.h"
#include "Controls/LLabel.h"
#include "Controls/LMainMenu.h"
#include "Controls/LPanel.h"
#include "Controls/LProgressBar.h"
#include "Controls/LToolTip.h"
#include "FirmwareUpdater/Panel/UI/MainControl/IUpdaterApplication.h"
#include "FirmwareUpdater/Panel/UI/MainControl/LMainControl.h"
#include "Notification/LNotification.h"
#include "Platform/Resources.h"
#include "tests/support/FakeEngine.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace MainControlTesting
{
using NV::LMainControl;
using TestSupport::FakeEngine;
using WString = NV::StringT<wchar_t, char>;
using Engine = LUpdateEngineInterface;

// The shipped descriptor, as the program embeds it.
inline std::string ShippedDescriptor()
{
    const NV::Platform::EmbeddedResource* resource = NV::Platform::FindResource("NVJSON", "APPLICATION_DSC");
    return resource != nullptr ? std::string(reinterpret_cast<const char*>(resource->data), resource->size)
                               : std::string();
}

// The main window's children in a descriptor document: those of its control skin.
inline nlohmann::json& MainControlChildren(nlohmann::json& document)
{
    for (auto& control : document["controls"])
        if (control["class"] == "FirmwareUpdater.MainControl")
            return control["subControls"];
    throw std::runtime_error("the descriptor has no main control skin");
}

// The shipped descriptor with the main control's child of that name removed, or given another
// class.
inline std::string ShippedDescriptorWith(const std::string& child, const char* newClass)
{
    nlohmann::json document = nlohmann::json::parse(ShippedDescriptor());
    nlohmann::json& children = MainControlChildren(document);
    for (auto it = children.begin(); it != children.end(); ++it)
    {
        if ((*it)["name"] != child)
            continue;
        if (newClass == nullptr)
            children.erase(it);
        else
            (*it)["class"] = newClass;
        break;
    }
    return document.dump();
}

class TestUpdaterApplication : public IUpdaterApplication
{
public:
    NV::RCPtr<LUpdateProcessor> GetUpdateProcessor() const override { return processor; }
    NV::RCPtr<LUpdateProcessor> processor;
};

// The eleven controls whose visibility the display sets, in the table's order.
inline const char* const kManaged[] = {"labelFirmwareFileInformation",
                                       "labelDeviceInformation",
                                       "labelFileFirmwareVersion",
                                       "labelDeviceFirmwareVersion",
                                       "progressBar",
                                       "buttonUpdateFirmware",
                                       "labelUpdateProcessInformation",
                                       "labelDeviceCannotUpdateError",
                                       "buttonReinitialize",
                                       "buttonScanForDevice",
                                       "buttonExit"};

class MainControlTest : public ::testing::Test
{
protected:
    void SetUp() override { IUpdaterApplication::SetInstance(&application); }
    void TearDown() override
    {
        mainControl = nullptr;
        harness.reset();
        IUpdaterApplication::SetInstance(nullptr);
    }

    // Builds the main control of the document over the engine as it is now, the processor's
    // always-update option as given.
    void Build(const std::string& document, bool alwaysUpdate = true)
    {
        application.processor = NV::MakeRC<LUpdateProcessor>(NV::RCPtr<LUpdateEngineInterface>(engine));
        application.processor->SetModeFlag(alwaysUpdate);
        harness = std::make_unique<ControlTesting::LSkinHarness>(document, 800, 630, L"::");
        harness->Register<NV::LButton>();
        harness->Register<NV::LLabel>();
        harness->Register<NV::LProgressBar>();
        harness->Register<NV::LMainMenu>();
        harness->Register<NV::LToolTip>();
        harness->Register<NV::LPanel>();
        harness->Register<LMainControl>();
        mainControl = harness->Create<LMainControl>(L"mainControl");
    }

    NV::ControlRCPtr Child(const char* name) const { return mainControl->FindChildByName(WString(name)); }
    std::set<std::string> Visible() const
    {
        std::set<std::string> visible;
        for (const char* name : kManaged)
            if (Child(name)->IsVisible(false))
                visible.insert(name);
        return visible;
    }
    // The label's own text for that key, as the display looks it up.
    WString TextOf(const char* label, const wchar_t* key) const { return Child(label)->LookUpString(key); }
    WString Text(const char* label) const { return Child(label)->GetText(); }

    NV::RCPtr<FakeEngine> engine = NV::MakeRC<FakeEngine>();
    TestUpdaterApplication application;
    std::unique_ptr<ControlTesting::LSkinHarness> harness;
    NV::RCPtr<LMainControl> mainControl;
};

inline NV::RCPtr<NV::LNotification> Notify(const wchar_t* id,
                                           const NV::RCPtr<NV::LRefCountedObject>& payload = {})
{
    return NV::LNotification::Create(id, payload);
}
} // namespace MainControlTesting
