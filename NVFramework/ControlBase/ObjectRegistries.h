#pragma once
// The two simpler process-wide registries of the skin model, beside DescriptorRegistry.h:
//
//   TextRegistry<T>      interned objects sorted by their text in code-unit order; one object per
//                        text (skin identifiers, control identifiers). T provides
//                        `const StringT<wchar_t,char>& GetText() const`.
//   CreationRegistry<T>  every live object in creation order (skin descriptors, control
//                        descriptors).
//
// Both hold one reference on each object, which the object counts as a self reference: when the
// last outside holder lets go, the object's ReleaseSelfReferences calls Unregister and the object
// leaves the registry and dies. At exit a registry gives up its objects' self references and
// closes, so that an object outliving it dies on its last release without looking for it.
// T befriends the registry (for the self-reference count). No locks: UI thread only.
#include "ObjectBase/LRefCountedObject.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
template <class T>
class RegistryStore
{
public:
    struct Store
    {
        RCPtrArray<T> elements;
        ~Store()
        {
            sClosed = true;
            for (std::uint32_t i = 0; i < elements.GetCount(); ++i)
                if (T* element = elements.GetAt(i)->Get())
                    element->RemoveSelfReference();
        }
    };

    // Null once the store has been destroyed.
    static Store* Get()
    {
        if (sClosed)
            return nullptr;
        static Store store;
        return &store;
    }

    static void Insert(Store& store, std::uint32_t at, const RCPtr<T>& element)
    {
        store.elements.InsertAt(at, element);
        element->AddSelfReference();
    }

    static NVRESULT Unregister(T& element)
    {
        if (Store* store = Get())
        {
            for (std::uint32_t i = 0; i < store->elements.GetCount(); ++i)
            {
                if (store->elements.GetAt(i)->Get() != &element)
                    continue;
                RCPtr<T> holder;
                store->elements.RemoveItem(i, holder);
                element.RemoveSelfReference();
                holder = nullptr;
                break;
            }
        }
        return element.GetSelfRefCount() == 0 && element.GetRefCount() == 1 ? S_OK : E_FAIL;
    }

    static std::uint32_t GetCount()
    {
        const Store* store = Get();
        return store ? store->elements.GetCount() : 0;
    }

    static RCPtr<T> GetAt(std::uint32_t index)
    {
        Store* store = Get();
        if (!store || index >= store->elements.GetCount())
            return RCPtr<T>::Null;
        return *store->elements.GetAt(index);
    }

private:
    static constinit inline bool sClosed = false;
};

template <class T>
class TextRegistry : public RegistryStore<T>
{
    using Base = RegistryStore<T>;

public:
    // The registered object with the candidate's text, or the candidate, registered at its place.
    static RCPtr<T> FindOrCreate(const RCPtr<T>& candidate)
    {
        typename Base::Store* store = Base::Get();
        if (!store)
            return candidate;
        const StringT<wchar_t, char>& text = candidate->GetText();
        // The upper bound: the first entry whose text sorts after the candidate's.
        std::uint32_t lo = 0;
        std::uint32_t hi = store->elements.GetCount();
        while (lo < hi)
        {
            const std::uint32_t mid = lo + (hi - lo) / 2;
            if (store->elements.GetAt(mid)->Get()->GetText().IsLessOrEqual(text))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo > 0 && store->elements.GetAt(lo - 1)->Get()->GetText() == text)
            return *store->elements.GetAt(lo - 1);
        Base::Insert(*store, lo, candidate);
        return candidate;
    }
};

template <class T>
class CreationRegistry : public RegistryStore<T>
{
    using Base = RegistryStore<T>;

public:
    static void Append(const RCPtr<T>& element)
    {
        if (typename Base::Store* store = Base::Get())
            Base::Insert(*store, store->elements.GetCount(), element);
    }

    // Registration from T's constructor: the registry's reference is taken before the self
    // reference is counted, so that dropping the temporary pointer to `self` cannot look like
    // the last outside release of an object that is still being built.
    static void AppendFromConstructor(T* self)
    {
        typename Base::Store* store = Base::Get();
        if (!store)
            return;
        {
            RCPtr<T> held(self);
            store->elements.Append(held);
        }
        self->AddSelfReference();
    }
};
} // namespace NV
