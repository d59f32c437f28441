#pragma once
// The process-wide state of the notification system in one place, so that its teardown at exit
// runs in a known order, as a step of the exit sequence (Platform/ProcessExit.h) once the
// framework's threads have stopped working: the center manager goes first (its centers still
// unregister their clients and recycle notifications), then pooling is switched off and the
// pool emptied, and the registry of distributors in use is emptied last. The state is created
// on first use and never freed, so objects released later in the exit still find valid
// (empty) containers and locks; its constructor touches the framework lock and the identifier
// registry so that both outlive the teardown.
#include "Notification/LNotification.h"
#include "Notification/LNotificationDistributor.h"
#include "Threads/Mutex.h"
#include "Utilities/Storage/RCPtrArray.h"

#include <atomic>

namespace NV
{
class LNotificationCenterManager;

class NotificationGlobals
{
public:
    static NotificationGlobals& Get();

    NotificationGlobals(const NotificationGlobals&) = delete;
    NotificationGlobals& operator=(const NotificationGlobals&) = delete;

    // Released notifications, used as a stack. Framework lock.
    RCPtrArray<LNotification, 1, 0> mPool;
    // Distributors with at least one registration; only keeps them alive. Framework lock.
    // Every control is a distributor, so a large window puts thousands here and takes them out
    // again one by one: the array grows and shrinks in steps of 1024 slots rather than one, so
    // that building or closing such a window does not copy the whole array for each control.
    RCPtrArray<LNotificationDistributor, 1024, 1024> mDistributorsInUse;
    // Shared by the rings of all notification queues.
    Mutex mQueueLock;
    // Guards the manager singleton and its list of centers, which worker threads may reach first.
    Mutex mManagerLock;
    RCPtr<LNotificationCenterManager> mManager;

    // The pooling switch, constant-initialised, so that it can be read at any time.
    static inline std::atomic<bool> sPoolingEnabled{false};
    // Called after a notification went into an empty queue, from the thread that queued it, so
    // that the thread that drains the queues wakes for it instead of at its next timer tick.
    // The application sets it; none until then.
    using QueueWakeUp = void (*)();
    static inline std::atomic<QueueWakeUp> sQueueWakeUp{nullptr};

private:
    NotificationGlobals();
    ~NotificationGlobals() = default;
    void Clear();
};
} // namespace NV
