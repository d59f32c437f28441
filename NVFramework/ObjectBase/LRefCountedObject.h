#pragma once
// LRefCountedObject: the base of nearly every framework object. It carries an intrusive
// reference count raised and lowered by the smart pointers (RCPtr.h) and destroys the object
// when the count falls to zero.
//
// Self references: an object may hand references to itself to objects it owns (a registered
// handler, a process-wide registry). It counts them in mSelfRefCount; when a release leaves
// nothing but them besides the reference being released, the object is asked to drop them
// (ReleaseSelfReferences) and is then destroyed normally. The release guard keeps that step
// from running inside itself or on two threads at once.
//
// Sharing: an object is shareable by default. While unshareable (a string buffer locked for
// writing), copying a pointer to it gives the new holder a private copy made by CreateCopy.
//
// Every object also has a text form (ToString); the base names the object's class.
#include "ObjectBase/RCPtrFwd.h"
#include "Platform/NVResult.h"

#include <atomic>
#include <cstdint>

namespace NV
{
template <class C, class O>
class StringT;

// An object's text form, for diagnostics and for the wrappers that carry text.
struct IStringable
{
    virtual ~IStringable() = default;
    virtual StringT<wchar_t, char> ToString() const = 0;
};

// The undo hook every framework object offers. Nothing in the system overrides or calls it;
// the base raises.
struct IUndoable : public IStringable
{
    virtual void Undo() = 0;
};

class LRefCountedObject : public IUndoable
{
public:
    LRefCountedObject() = default;
    // A copy is a new object: counters, guard and flag are never taken from the source.
    LRefCountedObject(const LRefCountedObject&) : LRefCountedObject() {}
    LRefCountedObject& operator=(const LRefCountedObject&) { return *this; }

    // "LRefCountedObject::ToString() not overridden. Returning TypeName: class NV::LEvent" for
    // an object of class NV::LEvent without a text form of its own.
    StringT<wchar_t, char> ToString() const override;
    void Undo() override;
    // The count after the increment.
    virtual std::int32_t AddRef();
    // Runs the self-reference step when this is the last outside reference, then decrements
    // and destroys at zero. Returns the count after the decrement.
    virtual std::int32_t Release();
    // Base answer: S_OK when no self references are held and the count is 1, else E_FAIL.
    virtual NVRESULT ReleaseSelfReferences();
    // A new object equal to this one, held by the returned pointer. The base raises.
    virtual RCPtr<LRefCountedObject> CreateCopy() const;
    virtual ~LRefCountedObject() = default;

    // Raises "Runtime Error" when asked to become unshareable while more than one reference
    // is held; the flag is then unchanged.
    void SetUnshareable(bool unshareable);
    std::int32_t GetRefCount() const { return mRefCount.load(); }
    std::int32_t GetSelfRefCount() const { return mSelfRefCount.load(); }
    bool IsShareable() const { return mShareable; }

protected:
    // Called once a reference to this object, held by something it owns, has been taken, and
    // when such a reference is dropped outside ReleaseSelfReferences. Atomic read-modify-write,
    // so two threads registering handlers of one object at once cannot lose a count.
    void AddSelfReference() { mSelfRefCount.fetch_add(1); }
    void RemoveSelfReference() { mSelfRefCount.fetch_sub(1); }

private:
    std::atomic<std::int32_t> mRefCount{0};
    std::atomic<std::int32_t> mSelfRefCount{0};
    std::atomic<std::int32_t> mReleaseGuard{0};
    bool mShareable = true;
};
} // namespace NV
