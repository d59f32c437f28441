#pragma once
// ConstRCPtr<T> (read access) and RCPtr<T> (write access): one-word owning pointers to
// counted objects. Copying shares the object; when the object is unshareable, the new holder
// gets its own CreateCopy instead (copy-on-write, used by locked string buffers).
// RCPtr<T>::Null is the one empty pointer per type that lookups return when they find nothing.
#include "ObjectBase/Exception.h"
#include "ObjectBase/LRefCountedObject.h"
#include "ObjectBase/RCPtrFwd.h"
#include "Platform/TypeName.h"

#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace NV
{
template <class T, class P>
class ConstRCPtr
{
    template <class, class>
    friend class ConstRCPtr;

public:
    ConstRCPtr() noexcept = default;
    ConstRCPtr(std::nullptr_t) noexcept {}
    ConstRCPtr(P object) : mObject(object) { Acquire(); }
    ConstRCPtr(const ConstRCPtr& other) : mObject(other.mObject) { Acquire(); }
    template <class U, class Q>
        requires std::is_convertible_v<U*, T*>
    ConstRCPtr(const ConstRCPtr<U, Q>& other) : mObject(other.mObject)
    {
        Acquire();
    }
    // Moving hands the reference over: no count changes and no copy.
    ConstRCPtr(ConstRCPtr&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
    template <class U, class Q>
        requires std::is_convertible_v<U*, T*>
    ConstRCPtr(ConstRCPtr<U, Q>&& other) noexcept : mObject(std::exchange(other.mObject, nullptr))
    {
    }
    ~ConstRCPtr()
    {
        if (mObject)
            Counted(mObject)->Release();
    }

    ConstRCPtr& operator=(const ConstRCPtr& other)
    {
        Assign(other.mObject);
        return *this;
    }
    template <class U, class Q>
        requires std::is_convertible_v<U*, T*>
    ConstRCPtr& operator=(const ConstRCPtr<U, Q>& other)
    {
        Assign(other.mObject);
        return *this;
    }
    ConstRCPtr& operator=(ConstRCPtr&& other) noexcept
    {
        if (this != &other)
        {
            P old = std::exchange(mObject, std::exchange(other.mObject, nullptr));
            if (old)
                Counted(old)->Release();
        }
        return *this;
    }

    const T* Get() const noexcept { return mObject; }
    const T* operator->() const noexcept { return mObject; }
    const T& operator*() const noexcept { return *mObject; }
    explicit operator bool() const noexcept { return mObject != nullptr; }
    bool IsNull() const noexcept { return mObject == nullptr; }

    template <class U, class Q>
    bool operator==(const ConstRCPtr<U, Q>& other) const noexcept
    {
        // Compare as the more basic of the two types, so a base-class view of an object
        // (whose address can differ under virtual inheritance) equals the object itself.
        if constexpr (std::is_convertible_v<U*, T*>)
            return mObject == static_cast<T*>(other.mObject);
        else
            return static_cast<U*>(mObject) == other.mObject;
    }
    bool operator==(std::nullptr_t) const noexcept { return mObject == nullptr; }

protected:
    static LRefCountedObject* Counted(P object) { return static_cast<LRefCountedObject*>(object); }

    // Takes the new reference before releasing the old one, so assigning an object to the
    // pointer that held its last other reference keeps it alive.
    void Assign(P object)
    {
        if (object == mObject)
            return;
        P old = mObject;
        mObject = object;
        Acquire();
        if (old)
            Counted(old)->Release();
    }

    void Acquire()
    {
        if (!mObject)
            return;
        LRefCountedObject* counted = Counted(mObject);
        counted->AddRef();
        if (!counted->IsShareable())
            Unshare();
    }

    // Replaces a held object that someone else also holds by a private copy of it.
    void Unshare()
    {
        if (!mObject || Counted(mObject)->GetRefCount() <= 1)
            return;
        auto copy = Counted(mObject)->CreateCopy();
        {
            ConstRCPtr<T> typed(dynamic_cast<P>(const_cast<LRefCountedObject*>(copy.Get())));
            Assign(typed.mObject);
        }
        copy = nullptr;
        if (!mObject)
        {
            const std::string name = "class " + Platform::TypeName(typeid(T));
            constexpr int kLine = 445; // the line number that the error text names
            ThrowLogicError(ErrorText(kLogicError, name,
                                      "NV::ConstRCPtr<" + name + "," + name + " *>::Unshare",
                                      "NVFramework/ObjectBase/RefCountedObject", kLine));
        }
    }

    P mObject = nullptr;
};

template <class T, class P>
class RCPtr : public ConstRCPtr<T, P>
{
    using Base = ConstRCPtr<T, P>;
    template <class, class>
    friend class RCPtr;

public:
    using Base::Base;
    RCPtr() noexcept = default;
    RCPtr(const RCPtr& other) : Base(other) {}
    RCPtr(RCPtr&& other) noexcept : Base(std::move(other)) {}
    template <class U, class Q>
        requires std::is_convertible_v<U*, T*>
    RCPtr(const RCPtr<U, Q>& other) : Base(other)
    {
    }
    template <class U, class Q>
        requires std::is_convertible_v<U*, T*>
    RCPtr(RCPtr<U, Q>&& other) noexcept : Base(std::move(other))
    {
    }
    // A read-only pointer never turns into a writable one.
    template <class U, class Q>
    RCPtr(const ConstRCPtr<U, Q>&) = delete;

    RCPtr& operator=(const RCPtr& other)
    {
        Base::operator=(other);
        return *this;
    }
    RCPtr& operator=(RCPtr&& other) noexcept
    {
        Base::operator=(std::move(other));
        return *this;
    }
    template <class U, class Q>
        requires std::is_convertible_v<U*, T*>
    RCPtr& operator=(const RCPtr<U, Q>& other)
    {
        Base::operator=(other);
        return *this;
    }
    RCPtr& operator=(std::nullptr_t)
    {
        Base::operator=(Base());
        return *this;
    }

    T* Get() const noexcept { return this->mObject; }
    T* operator->() const noexcept { return this->mObject; }
    T& operator*() const noexcept { return *this->mObject; }

    // Run-time conversion as DynamicCast, under the name that the control sources the skin
    // editor generates use ("LabelRCPtr::Downcast(child)"): empty when the object is not a T.
    template <class U, class Q>
    static RCPtr Downcast(const RCPtr<U, Q>& source)
    {
        return RCPtr(dynamic_cast<T*>(source.Get()));
    }

    // The one empty pointer of this type.
    static const RCPtr Null;
};

template <class T, class P>
const RCPtr<T, P> RCPtr<T, P>::Null{};

// Run-time conversion: empty when the object is not a T; otherwise a new reference to it.
template <class T, class U>
RCPtr<T> DynamicCast(const RCPtr<U>& source)
{
    return RCPtr<T>(dynamic_cast<T*>(source.Get()));
}
template <class T, class U>
ConstRCPtr<T> DynamicCast(const ConstRCPtr<U>& source)
{
    return ConstRCPtr<T>(const_cast<T*>(dynamic_cast<const T*>(source.Get())));
}

// Creates a counted object and hands it to its first pointer.
template <class T, class... Args>
RCPtr<T> MakeRC(Args&&... args)
{
    return RCPtr<T>(new T(std::forward<Args>(args)...));
}
} // namespace NV
