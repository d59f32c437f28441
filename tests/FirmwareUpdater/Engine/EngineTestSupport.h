#pragma once
// Fixtures shared by the engine tests: a recorder of what the engine queues on the
// "application" center (drained on the test's thread, as the user interface would), and
// shortened waits.
#include "FirmwareUpdater/Panel/Engine/LDeviceStateChangeNotificationData.h"
#include "FirmwareUpdater/Panel/Engine/LFirmwareFileStateChangeNotificationData.h"
#include "FirmwareUpdater/Panel/Engine/LFirmwareUpdateCompletedNotificationData.h"
#include "FirmwareUpdater/Panel/Engine/LFirmwareUpdateProgressNotificationData.h"
#include "FirmwareUpdater/Panel/Engine/UpdateEngineWaits.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationCenter.h"
#include "Notification/LNotificationCenterManager.h"
#include "Notification/LNotificationClient.h"
#include "Notification/NotificationNames.h"
#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EngineTest
{
// One delivered notification: its name and the numbers of its payload.
struct Posted
{
    std::wstring name;
    std::int32_t newState = 0;
    std::int32_t oldState = 0;
    double fraction = 0.0;
    bool success = false;
};

class AppCenterRecorder : public NV::LNotificationClient
{
public:
    AppCenterRecorder() : mCenter(NV::GetNotificationDistributor())
    {
        // Whatever earlier tests left in the queue is not ours.
        mCenter->ClearQueue();
        for (const wchar_t* name : {NV::NID_DEVICE_STATE_CHANGE, NV::NID_FIRMWARE_FILE_STATE_CHANGE,
                                    NV::NID_FIRMWARE_UPDATE_COMPLETED, NV::NID_FIRMWARE_UPDATE_PROGRESS,
                                    NV::NID_FOUND_DEVICE_LIST_CHANGE})
            EXPECT_NE(RegisterHandler(NV::NotificationDistributorRCPtr(mCenter.Get()), name), nullptr);
    }

    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        Posted posted;
        posted.name = notification->GetID();
        const NV::LRefCountedObject* payload = notification->GetPayload().Get();
        if (auto* state = dynamic_cast<const NV::LDeviceStateChangeNotificationData*>(payload))
        {
            posted.newState = state->newState;
            posted.oldState = state->oldState;
        }
        if (auto* file = dynamic_cast<const NV::LFirmwareFileStateChangeNotificationData*>(payload))
        {
            posted.newState = file->newState;
            posted.oldState = file->oldState;
        }
        if (auto* progress = dynamic_cast<const NV::LFirmwareUpdateProgressNotificationData*>(payload))
            posted.fraction = progress->fraction;
        if (auto* done = dynamic_cast<const NV::LFirmwareUpdateCompletedNotificationData*>(payload))
            posted.success = done->success != 0;
        mPosted.push_back(posted);
        return S_OK;
    }

    // Delivers what waits in the queue and hands it out, leaving the record empty.
    std::vector<Posted> Take()
    {
        while (mCenter->GetPendingCount() > 0)
            mCenter->ProcessQueue(false);
        std::vector<Posted> taken;
        taken.swap(mPosted);
        return taken;
    }

    // The completions delivered until `expected` are in (or the poll gives up). An update run
    // stores its result before it posts its completion, so a wait for the result can end
    // before the post arrives.
    std::vector<bool> TakeCompletions(std::size_t expected)
    {
        std::vector<bool> completions;
        NV::Test::PollUntil(
            [&]
            {
                for (const auto& posted : Take())
                    if (posted.name == NV::NID_FIRMWARE_UPDATE_COMPLETED)
                        completions.push_back(posted.success);
                return completions.size() >= expected;
            },
            expected == 0 ? 0 : NV::Test::kPollTimeoutMs);
        return completions;
    }

    ~AppCenterRecorder() override = default;

private:
    NV::RCPtr<NV::LNotificationCenter> mCenter;
    std::vector<Posted> mPosted;
};

// Waits cut short, so that time-outs cost little. The device query's wait is also how long a
// present device has to answer the probe, through the driver's and the emulator's threads: on
// two loaded cores under ThreadSanitizer that can take well over 40 ms, so it keeps a margin.
inline UpdateEngineWaits ShortWaits()
{
    UpdateEngineWaits waits;
    waits.deviceQueryMs = 250;
    waits.bootloaderAckMs = 200;
    waits.replyMs = 300;
    waits.lateReplyMs = 20;
    waits.finishRegionPauseMs = 5;
    waits.regionPauseMs = 0;
    waits.chunkPauseMs = 0;
    return waits;
}
} // namespace EngineTest
