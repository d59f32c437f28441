#pragma once
// Test helper: records what a list box posts on itself, in order: the notification's name and an
// LHolder<int>'s value (-1 without one).
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "ObjectBase/LHolder.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ListBoxTesting
{
class LListEvents : public NV::LNotificationReceiver
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        const auto* holder = dynamic_cast<const NV::LHolder<int>*>(notification->GetPayload().Get());
        events.emplace_back(notification->GetID(), holder != nullptr ? holder->Get() : -1);
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(NV::RCPtr<NV::LNotificationReceiver>(this), id);
    }
    std::size_t Count(const wchar_t* name) const
    {
        return static_cast<std::size_t>(std::count_if(
            events.begin(), events.end(), [&](const auto& event) { return event.first == name; }));
    }
    // The values posted under that name, in order.
    std::vector<int> Of(const wchar_t* name) const
    {
        std::vector<int> values;
        for (const auto& [id, value] : events)
        {
            if (id == name)
                values.push_back(value);
        }
        return values;
    }

    std::vector<std::pair<std::wstring, int>> events;
};
} // namespace ListBoxTesting
