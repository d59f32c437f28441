// The drop-down base. The test's drop-down is a flag; every ShowDropDown call is recorded.
#include "Controls/LDropDownControl.h"

#include "ControlBase/LLayoutDescriptor.h"
#include "Notification/NotificationNames.h"
#include "tests/ControlBase/ControlTreeTesting.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using ControlTesting::LProbeControl;
using NV::RCPtr;

class LTestDropDown : public NV::LDropDownControl
{
public:
    LTestDropDown(const NV::ControlRCPtr& parent, int* destroyed = nullptr)
        : LDropDownControl(parent, L"combo"), mDestroyed(destroyed)
    {
        SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
        mX = 10;
        mY = 10;
        mWidth = 100;
        mHeight = 20;
    }
    ~LTestDropDown() override
    {
        if (mDestroyed != nullptr)
            ++*mDestroyed;
    }

    bool IsDropDownOpen() override { return open; }
    void ShowDropDown(bool show) override
    {
        shows.push_back(show);
        open = show;
    }
    NVRESULT Initialize() override
    {
        const NVRESULT result = LDropDownControl::Initialize();
        // A handler of the control's own table: it hears the press only when this class's
        // handler passes it on.
        RegisterForNotification(static_cast<HandlerMember>(&LTestDropDown::OnOwnMouseDown),
                                NV::NotificationDistributorRCPtr(this), NV::NID_MOUSE_DOWN);
        return result;
    }
    NVRESULT OnOwnMouseDown(const NV::NotificationDistributorRCPtr&, const NV::ConstNotificationRCPtr&)
    {
        ++mouseDowns;
        return 0;
    }
    NV::ControlRCPtr FindControlAt(const NV::PointT<std::int32_t>& point, bool, NV::PointT<std::int32_t>& found,
                                   std::int32_t&) override
    {
        found = point;
        const bool inside = point.x >= 0 && point.y >= 0 && point.x < mWidth && point.y < mHeight;
        return inside ? NV::ControlRCPtr(this) : NV::ControlRCPtr();
    }

    bool open = false;
    std::vector<bool> shows;
    int mouseDowns = 0;

private:
    int* mDestroyed;
};

TEST(LDropDownControlTest, ListeningToItselfKeepsNoReferenceCycle)
{
    int destroyed = 0;
    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    RCPtr<LTestDropDown> combo(new LTestDropDown(nullptr, &destroyed));
    EXPECT_EQ(combo->Initialize(), S_OK);
    combo->SetCreated(true);
    combo = nullptr;
    EXPECT_EQ(destroyed, 1);
}
} // namespace
