#pragma once
// Small fixtures shared by the notification tests: a client that records what it hears (and
// can run a scripted action inside its call), a payload that counts its destruction, and a
// scope that switches pooling on for one test.
#include "Notification/LNotificationClient.h"
#include "Notification/LNotificationDistributor.h"
#include "Utilities/Storage/InternString.h"

#include <functional>
#include <string>
#include <vector>

namespace NotificationTest
{
using namespace NV;

// One entry per call: who was called, with which identifier.
struct Call
{
    std::string receiver;
    const wchar_t* id;
    const LNotification* notification;
    bool operator==(const Call&) const = default;
};

class Recorder : public LNotificationClient
{
public:
    Recorder(std::string name, std::vector<Call>* log, int* destroyed = nullptr)
        : mName(std::move(name)), mLog(log), mDestroyed(destroyed)
    {
    }
    ~Recorder() override
    {
        if (mDestroyed)
            ++*mDestroyed;
    }

    NVRESULT OnNotification(const NotificationDistributorRCPtr& distributor,
                            const ConstNotificationRCPtr& notification) override
    {
        if (mLog)
            mLog->push_back(Call{mName, notification->GetID(), notification.Get()});
        if (mAction)
            mAction(distributor, notification);
        return S_OK;
    }

    std::string mName;
    std::vector<Call>* mLog;
    int* mDestroyed;
    std::function<void(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)> mAction;
};

// A payload whose fields a receiver changes and whose end a test can see.
struct Payload : public virtual LRefCountedObject
{
    explicit Payload(int* destroyed = nullptr) : mDestroyed(destroyed) {}
    ~Payload() override
    {
        if (mDestroyed)
            ++*mDestroyed;
    }
    int* mDestroyed;
    int mValue = 0;
    bool mCancel = false;
};

struct PoolingOn
{
    PoolingOn() { LNotification::SetPoolingEnabled(true); }
    ~PoolingOn() { LNotification::SetPoolingEnabled(false); }
};

inline std::vector<std::string> Names(const std::vector<Call>& log)
{
    std::vector<std::string> names;
    for (const Call& call : log)
        names.push_back(call.receiver);
    return names;
}
} // namespace NotificationTest
