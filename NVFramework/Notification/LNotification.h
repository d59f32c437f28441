#pragma once
// LNotification: the message that the parts of the system send one another. It carries an
// identifier (an interned name, so identifiers compare by address) and an optional payload, any
// counted object. Poster and receivers share the one payload object: a receiver may change its
// fields (a cancel flag, a requested index) and the poster reads them back after a synchronous
// post returns.
//
// Notifications are created for every mouse move, idle turn and captured MIDI message, so
// while pooling is on the last release does not free the object but parks it in a process-wide
// stack from which Create takes it again.
#include "ObjectBase/RCPtr.h"

#include <atomic>
#include <cstdint>

namespace NV
{
class LNotificationQueue;

class LNotification : public virtual LRefCountedObject
{
public:
    // A notification with the interned identifier of the name and a new reference to the
    // payload (which may be empty); the result holds the only reference. The name may be a
    // literal or an identifier. A null or empty name gives the empty pointer.
    static RCPtr<LNotification> Create(const wchar_t* name,
                                       const RCPtr<LRefCountedObject>& payload = RCPtr<LRefCountedObject>());

    // Switching pooling off also destroys every pooled notification.
    static void SetPoolingEnabled(bool enabled);
    static bool IsPoolingEnabled();
    // How many released notifications wait in the pool.
    static std::uint32_t GetPooledCount();

    // The last release drops the payload and, while pooling is on, parks the object in the pool
    // before the base rule runs.
    std::int32_t Release() override;

    const wchar_t* GetID() const { return mID; }
    // The identifier's text equals the text exactly; false for a null text.
    bool IsNamed(const wchar_t* text) const;
    const RCPtr<LRefCountedObject>& GetPayload() const { return mPayload; }
    // Set while the notification waits in a notification queue.
    bool IsQueued() const { return mQueued.load(); }

private:
    friend class LNotificationQueue;

    LNotification() = default;
    void SetQueued(bool queued) const { mQueued.store(queued); }

    const wchar_t* mID = nullptr;
    RCPtr<LRefCountedObject> mPayload;
    // Written by the posting thread, cleared by the draining one.
    mutable std::atomic<bool> mQueued{false};
    // Set only while Release parks the object, so the releases of the temporary references
    // taken meanwhile go straight to the base.
    bool mRecycling = false;
};

using NotificationRCPtr = RCPtr<LNotification>;
using ConstNotificationRCPtr = ConstRCPtr<LNotification>;
} // namespace NV
