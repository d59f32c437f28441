#pragma once
// Small counted classes on LRefCountedObject:
//   LHolder<T>       a counted box for one value (the engine's worker task numbers travel in it)
//   LWrapper<T>      T itself made countable (a thread's done light, string arrays)
//   LTaggableObject  lets any counted object be attached to this one as its tag
#include "ObjectBase/RCPtr.h"

#include <memory>
#include <utility>

namespace NV
{
template <class T>
class LHolder : public virtual LRefCountedObject
{
public:
    explicit LHolder(const T& value = T()) : mValue(std::make_unique<T>(value)) {}
    const T& Get() const { return *mValue; }
    T& Get() { return *mValue; }
    void Set(const T& value) { *mValue = value; }

private:
    std::unique_ptr<T> mValue;
};

template <class T, class B = LRefCountedObject>
class LWrapper : public T, public virtual B
{
public:
    using T::T;
    LWrapper() = default;
    explicit LWrapper(const T& value) : T(value) {}
};

class LTaggableObject : public virtual LRefCountedObject
{
public:
    const ConstRCPtr<LRefCountedObject>& GetTag() const { return mTag; }
    void SetTag(const ConstRCPtr<LRefCountedObject>& tag) { mTag = tag; }

private:
    ConstRCPtr<LRefCountedObject> mTag;
};
} // namespace NV
