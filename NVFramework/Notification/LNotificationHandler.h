#pragma once
// LNotificationHandler<T>: routes notifications to member operations of its owner, a client of
// class T with many handlers. The owner registers through it (one member per distributor and
// identifier) and, from its OnNotification, lets it call the member registered for the pair.
// A member that returns 0 leaves the notification unhandled: owner classes that keep a handler
// of their own ahead of their base class's pass it on to the base's handler then.
//
// CAutoNotificationDisabler<T>: switches one such handler off for the length of a scope (a
// control changing its own state without hearing its own notifications). Its restored
// registration is the newest of its pool, so it is then called first.
#include "Notification/LNotificationClient.h"
#include "ObjectBase/Exception.h"
#include "Platform/TypeName.h"
#include "Threads/Mutex.h"
#include "Utilities/Storage/InternString.h"

#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>

namespace NV
{
template <class T>
class LNotificationHandler : public virtual LRefCountedObject
{
public:
    using Member = NVRESULT (T::*)(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&);

    // The owner holds this handler through a counted pointer; the handler's pointer back is plain.
    explicit LNotificationHandler(T* owner) : mOwner(owner) {}

    // E_INVALIDARG for an empty distributor, E_FAIL when the owner could not register (null or
    // empty name); otherwise S_OK. A pair already in the map keeps its first member (the
    // registration's flags are still updated).
    [[nodiscard]] NVRESULT RegisterForNotification(Member member,
                                                   const NotificationDistributorRCPtr& distributor,
                                                   const wchar_t* name, std::uint32_t flags = 0)
    {
        if (!distributor)
            return E_INVALIDARG;
        const wchar_t* id = mOwner->RegisterHandler(distributor, name, flags);
        if (!id)
            return E_FAIL;
        MutexLocker lock(mLock);
        mHandlers.try_emplace(Key(distributor.Get(), id), member);
        return S_OK;
    }

    // Calls the member registered for (distributor, identifier) and returns its answer; 0 when
    // there is none. The map's lock is not held during the call.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& distributor,
                            const ConstNotificationRCPtr& notification)
    {
        if (!notification)
            return 0;
        Member member = nullptr;
        if (!Find(distributor.Get(), notification->GetID(), member))
            return 0;
        return (mOwner->*member)(distributor, notification);
    }

    bool Find(const LNotificationDistributor* distributor, const wchar_t* id, Member& member)
    {
        MutexLocker lock(mLock);
        auto entry = mHandlers.find(Key(distributor, id));
        if (entry == mHandlers.end())
            return false;
        member = entry->second;
        return true;
    }

    // Routes the pair to the member without registering anywhere (notifications delivered
    // directly to the owner). A pair already in the map keeps its first member; false then.
    bool Add(const LNotificationDistributor* distributor, const wchar_t* id, Member member)
    {
        MutexLocker lock(mLock);
        return mHandlers.try_emplace(Key(distributor, id), member).second;
    }

    // True when the pair was in the map.
    bool Erase(const LNotificationDistributor* distributor, const wchar_t* id)
    {
        MutexLocker lock(mLock);
        return mHandlers.erase(Key(distributor, id)) > 0;
    }

    T* GetOwner() const { return mOwner; }

private:
    using Key = std::pair<const LNotificationDistributor*, const wchar_t*>;

    T* const mOwner;
    std::map<Key, Member> mHandlers;
    // Owners register on one thread while notifications may arrive on another.
    Mutex mLock;
};

template <class T>
class CAutoNotificationDisabler
{
public:
    using Handler = LNotificationHandler<T>;

    // Raises "Failed Result" when the pair is not registered through the handler, or its
    // registration cannot be read or removed.
    CAutoNotificationDisabler(const RCPtr<Handler>& handler, const NotificationDistributorRCPtr& distributor,
                              const wchar_t* name)
        : mHandler(handler), mDistributor(distributor), mID(InternString(name))
    {
        if (!mHandler->Find(mDistributor.Get(), mID, mMember))
            Raise(E_FAIL, "CAutoNotificationDisabler", kDisableLine);
        const NVRESULT flagsResult = mDistributor->GetClientFlags(
            RCPtr<LNotificationReceiver>(static_cast<LNotificationClient*>(mHandler->GetOwner())), mID,
            mFlags);
        if (flagsResult < 0)
            Raise(flagsResult, "CAutoNotificationDisabler", kDisableLine);

        const NVRESULT unregistered = mHandler->GetOwner()->UnregisterHandler(mDistributor, mID);
        const bool erased = mHandler->Erase(mDistributor.Get(), mID);
        if (unregistered < 0)
            Raise(unregistered, "CAutoNotificationDisabler", kUnregisterLine);
        if (!erased)
            Raise(E_FAIL, "CAutoNotificationDisabler", kUnregisterLine);
    }

    // Restores the member and the flags; a failure raises unless an exception is already on its
    // way out of the scope.
    ~CAutoNotificationDisabler() noexcept(false)
    {
        const NVRESULT result = mHandler->RegisterForNotification(mMember, mDistributor, mID, mFlags);
        if (result < 0 && std::uncaught_exceptions() == mUncaught)
            Raise(result, "~CAutoNotificationDisabler", kRestoreLine);
    }

    CAutoNotificationDisabler(const CAutoNotificationDisabler&) = delete;
    CAutoNotificationDisabler& operator=(const CAutoNotificationDisabler&) = delete;

private:
    // The line numbers that the error texts name: part of each text as callers and logs know
    // it, not lines of this file.
    static constexpr int kDisableLine = 245;
    static constexpr int kUnregisterLine = 246;
    static constexpr int kRestoreLine = 251;

    [[noreturn]] static void Raise(NVRESULT code, const char* operation, int line)
    {
        const std::string function =
            "NV::CAutoNotificationDisabler<class " + Platform::TypeName(typeid(T)) + ">::" + operation;
        ThrowFailedResult(ErrorText(kFailedResult, FormatResult(code), function,
                                    "NVFramework/Notification/NotificationHandler", line));
    }

    RCPtr<Handler> mHandler;
    NotificationDistributorRCPtr mDistributor;
    const wchar_t* mID;
    typename Handler::Member mMember = nullptr;
    std::uint32_t mFlags = 0;
    const int mUncaught = std::uncaught_exceptions();
};
} // namespace NV
