#pragma once
// Shared pieces of the value controls' tests: a skin whose looks are solid (so that the pointer
// finds every control), slider records with their two markers, and a recorder of what a control
// posts with the payloads that matter to value controls.
#include "ControlBase/EventParams.h"
#include "ControlBase/LControl.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LHolder.h"
#include "System/LKeyParam.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace ValueTesting
{
namespace Json = ControlTesting::Json;

// Colorizers, parts and looks: "Solid" grey, "Light" white, "Dark" black; each a stretched
// 4-by-4 client part.
inline std::string Elements()
{
    return R"("colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"},
                             {"name": "White", "type": "solid", "color": "#FFFFFFFF"},
                             {"name": "Black", "type": "solid", "color": "#000000FF"}],
        "parts": [{"name": "GreyFill", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Grey"},
                  {"name": "WhiteFill", "width": 4, "height": 4, "resize": "stretch", "colorizer": "White"},
                  {"name": "BlackFill", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Black"}],
        "looks": [{"name": "Solid", "clientPart": {"name": "GreyFill", "offsetLeft": 0, "offsetTop": 0,
                                                  "offsetRight": 0, "offsetBottom": 0}},
                  {"name": "Light", "clientPart": {"name": "WhiteFill", "offsetLeft": 0, "offsetTop": 0,
                                                  "offsetRight": 0, "offsetBottom": 0}},
                  {"name": "Dark", "clientPart": {"name": "BlackFill", "offsetLeft": 0, "offsetTop": 0,
                                                 "offsetRight": 0, "offsetBottom": 0}}])";
}

// A 16-by-16 marker (a button of the "Thumb" skin) at (x, y).
inline std::string Marker(const char* name, double x, double y)
{
    return std::string(R"({"name": ")") + name +
           R"(", "class": "Framework.Button", "skin": "Thumb", "layout": )" + Json::Layout(x, y, 16, 16) +
           "}";
}

// The control skin of a slider class with its markers at (sx, sy) and (ex, ey), and further
// children when given; the "Thumb" button skin beside it.
inline std::string SliderControls(const char* className, const char* skin, double sx, double sy, double ex,
                                  double ey, const std::string& moreChildren = "")
{
    return std::string(R"({"class": "Framework.Button", "skin": "Thumb", "lookList": ["Solid"]},
        {"class": ")") +
           className + R"(", "skin": ")" + skin +
           R"(", "lookList": ["Light", "Light", "Dark"], "subControls": [)" + Marker("thumbStart", sx, sy) +
           ", " + Marker("thumbEnd", ex, ey) + moreChildren + "]}";
}

// Records what the watched controls post: the identifier, and for the value notifications the
// payload (the normalised value, the held flag, the key word or "none").
class LPosted : public NV::LNotificationReceiver
{
public:
    void Watch(const NV::ControlRCPtr& control, std::initializer_list<const wchar_t*> names)
    {
        for (const wchar_t* name : names)
            EXPECT_GE(control->RegisterForNotification(NV::RCPtr<NV::LNotificationReceiver>(this), name), 0);
    }
    void WatchValues(const NV::ControlRCPtr& control)
    {
        Watch(control, {NV::NID_VALUE_CHANGE, NV::NID_VALUE_CHANGE_CAPTURE, NV::NID_VALUE_CHANGE_KEY_DOWN,
                        NV::NID_VALUE_CHANGE_KEY_UP});
    }
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        const std::wstring id = notification->GetID();
        const NV::RCPtr<NV::LRefCountedObject>& payload = notification->GetPayload();
        std::wstring entry = id;
        if (const auto value = NV::DynamicCast<NV::LValueParam>(payload))
        {
            wchar_t text[64];
            std::swprintf(text, 64, L" %.6f", value->normalizedValue);
            entry += text;
        }
        else if (const auto held = NV::DynamicCast<NV::LHolder<bool>>(payload))
        {
            entry += held->Get() ? L" true" : L" false";
        }
        else if (const auto key = NV::DynamicCast<NV::LKeyParam>(payload))
        {
            wchar_t text[32];
            std::swprintf(text, 32, L" %08x", key->GetKeyWord());
            entry += text;
        }
        else if (!payload)
        {
            entry += L" none";
        }
        log.push_back(entry);
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(NV::RCPtr<NV::LNotificationReceiver>(this), id);
    }
    std::vector<std::wstring> Take()
    {
        std::vector<std::wstring> taken;
        taken.swap(log);
        return taken;
    }

    std::vector<std::wstring> log;
};

// The text of a value notification's entry.
inline std::wstring Changed(double value)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"NID_VALUE_CHANGE %.6f", value);
    return text;
}
} // namespace ValueTesting
