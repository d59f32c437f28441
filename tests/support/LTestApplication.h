#pragma once
// The framework application of the tests: the answers a program gives (version "1_0_0", main
// control "mainControl", the GDI+ renderer, no settings file), an exit it allows while canExit
// says so, the exit requests it receives counted, and a work area and virtual screen that a test
// may set in place of the display's. Derive from it for more.
#include "Application/LApplicationBase.h"

#include <cstdint>
#include <optional>

namespace TestSupport
{
class LTestApplication : public NV::LApplicationBase<LTestApplication>
{
public:
    using Rect = NV::RectT<std::int32_t>;

    LTestApplication(const NV::RCPtr<NV::LControlFactory>& factory, const NV::RCPtr<NV::LStringTable>& table,
                     const String& commandLine = L"program")
        : LApplicationBase(factory, table, commandLine)
    {
    }

    String GetVersionLabel() override { return L"1_0_0"; }
    String GetMainControlName() override { return L"mainControl"; }
    std::int32_t GetSettingsHandle(std::int32_t) override { return 0; }
    std::int32_t GetRendererType() override { return 1; }
    bool CanExit() override { return canExit; }
    Rect GetWorkArea() override { return workArea ? *workArea : LApplicationBase::GetWorkArea(); }
    Rect GetVirtualScreenRect() override
    {
        return virtualScreen ? *virtualScreen : LApplicationBase::GetVirtualScreenRect();
    }
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr& distributor,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        if (notification && notification->GetID() != nullptr &&
            String(notification->GetID()) == String(kExitRequest))
            ++exitRequests;
        return LApplicationBase::OnNotification(distributor, notification);
    }

    bool canExit = true;
    int exitRequests = 0;
    std::optional<Rect> workArea;
    std::optional<Rect> virtualScreen;
};
} // namespace TestSupport
