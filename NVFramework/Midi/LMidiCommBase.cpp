#include "Midi/LMidiCommBase.h"

#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "Utilities/Storage/InternString.h"

namespace NV
{
namespace
{
// The pool's worker count: one, so captured messages reach the receivers in arrival order.
constexpr std::int32_t kDeliveryWorkers = 1;
// The priority of the pool's queue threader, and of each delivery job.
constexpr std::int32_t kQueuePriority = 2;
constexpr std::int32_t kDeliveryPriority = 0;

void SwapCenter(Mutex& lock, LMidiCommInterface::CenterRCPtr& field,
                LMidiCommInterface::CenterRCPtr& previous, const LMidiCommInterface::CenterRCPtr& center)
{
    MutexLocker held(lock);
    previous = field;
    field = center;
}
} // namespace

LMidiCommBase::LMidiCommBase() : mThreadPool(MakeRC<ThreadPool>(kDeliveryWorkers, kQueuePriority))
{
    mThreadPool->SetName(L"MidiCommBaseThreadPool");
    mThreadPool->SetThreadNames("MidiPool");
}

LMidiCommBase::~LMidiCommBase()
{
    // The pool goes first: no delivery may run while the rest is torn down. When the last
    // reference was dropped by a delivery job, this runs on the pool's own worker, which the
    // pool then leaves to end by itself instead of waiting for it.
    mThreadPool = nullptr;
}

NVRESULT LMidiCommBase::QueryDouble(double& value)
{
    value = 0.0;
    return E_NOTIMPL;
}

void LMidiCommBase::SetCaptureCenter(CenterRCPtr& previous, const CenterRCPtr& center)
{
    SwapCenter(mCaptureCenterLock, mCaptureCenter, previous, center);
}

void LMidiCommBase::GetCaptureCenter(CenterRCPtr& center)
{
    MutexLocker held(mCaptureCenterLock);
    center = mCaptureCenter;
}

void LMidiCommBase::SetConnectionCenter(CenterRCPtr& previous, const CenterRCPtr& center)
{
    SwapCenter(mConnectionCenterLock, mConnectionCenter, previous, center);
}

void LMidiCommBase::GetConnectionCenter(CenterRCPtr& center)
{
    MutexLocker held(mConnectionCenterLock);
    center = mConnectionCenter;
}

std::int32_t LMidiCommBase::FindFilter(const LNotificationReceiver* receiver) const
{
    const auto count = static_cast<std::int32_t>(mFilters.GetCount());
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (mFilters.GetAtUnchecked(static_cast<std::uint32_t>(i))->mKey == receiver)
            return i;
    }
    return -1;
}

void LMidiCommBase::GetMidiFilter(RCPtr<LIMidiFilter>& filter, const LNotificationReceiver* receiver)
{
    MutexLocker held(mFilterLock);
    filter = nullptr;
    const std::int32_t index = FindFilter(receiver);
    if (index < 0)
        return;
    const RCPtr<LIMidiFilter>& stored = mFilters.GetAtUnchecked(static_cast<std::uint32_t>(index))->mFilter;
    if (stored)
        filter = DynamicCast<LIMidiFilter>(stored->CreateCopy());
}

NVRESULT LMidiCommBase::SetMidiFilter(const LNotificationReceiver* receiver,
                                      const RCPtr<LIMidiFilter>& filter)
{
    MutexLocker held(mFilterLock);
    const std::int32_t index = FindFilter(receiver);
    if (filter)
    {
        RCPtr<LIMidiFilter> copy = DynamicCast<LIMidiFilter>(filter->CreateCopy());
        if (index < 0)
            mFilters.Append(MidiFilterEntry{receiver, copy});
        else
            mFilters.GetAtUnchecked(static_cast<std::uint32_t>(index))->mFilter = copy;
    }
    else if (index >= 0)
    {
        mFilters.RemoveItems(static_cast<std::uint32_t>(index), 1);
    }
    return S_OK;
}

void LMidiCommBase::QueueCapturedData(const RCPtr<LMidiCaptureNotificationData>& data)
{
    mThreadPool->QueueWorker(RCPtr<LThreadWorker>(this), data, kDeliveryPriority);
}

NVRESULT LMidiCommBase::Run(const RCPtr<LRefCountedObject>& parameters)
{
    CenterRCPtr center;
    GetCaptureCenter(center);
    QueueOnCenter(center, NID_MIDI_DATA_CAPTURED, parameters);
    Deliver(DynamicCast<LMidiCaptureNotificationData>(parameters));
    return S_OK;
}

bool LMidiCommBase::Passes(LNotificationDistributor::LNotificationClientPool& pool, std::int32_t index,
                           const LMidiCaptureNotificationData* data)
{
    // The filters are few (none in most programs), so rather than reading the registration's
    // receiver, look for the filtered receiver registered at this index. The pool's lock is
    // taken only while the filter lock is free.
    Array<MidiFilterEntry> filters;
    {
        MutexLocker held(mFilterLock);
        if (mFilters.GetCount() == 0)
            return true;
        filters = mFilters;
    }
    const LNotificationReceiver* receiver = nullptr;
    for (std::uint32_t i = 0; i < filters.GetCount() && receiver == nullptr; ++i)
    {
        const LNotificationReceiver* key = filters.GetAtUnchecked(i)->mKey;
        if (pool.FindClient(key) == index)
            receiver = key;
    }
    if (receiver == nullptr)
        return true;

    MutexLocker held(mFilterLock);
    const std::int32_t entry = FindFilter(receiver);
    if (entry < 0)
        return true;
    const RCPtr<LIMidiFilter>& filter = mFilters.GetAtUnchecked(static_cast<std::uint32_t>(entry))->mFilter;
    if (!filter || data == nullptr)
        return true;
    return filter->Accept(data->mData.GetData(), static_cast<std::int32_t>(data->mData.GetCount()));
}

void LMidiCommBase::Deliver(const RCPtr<LMidiCaptureNotificationData>& data)
{
    const wchar_t* id = InternString(NID_MIDI_DATA_CAPTURED);
    const RCPtr<LNotificationClientPool> pool = FindClientPool(id);
    if (!pool)
        return;
    const NotificationDistributorRCPtr self(this);
    // Made at the first receiver that hears the message, and shared by all of them.
    RCPtr<LNotification> notification;
    std::int32_t i = pool->GetCount() - 1;
    while (i >= 0)
    {
        // Handlers may register or unregister while the walk runs: stay inside the list.
        const std::int32_t count = pool->GetCount();
        if (i >= count)
        {
            i = count - 1;
            continue;
        }
        if (Passes(*pool, i, data.Get()))
        {
            if (!notification)
                notification = LNotification::Create(id, data);
            if (notification)
                i = pool->DispatchToIndex(self, i, notification);
        }
        --i;
    }
}

void LMidiCommBase::SetStopTimeout(NVDWORD milliseconds)
{
    mThreadPool->SetStopTimeout(milliseconds);
}
} // namespace NV
