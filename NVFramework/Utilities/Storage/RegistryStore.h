#pragma once
// RegistryStore<T, Extra>: the process-wide store behind a registry of counted elements (the
// descriptor registries, the text and creation registries of the skin model). It holds one
// reference on each element, which the element counts as a self reference: when the last outside
// holder lets go, the element's ReleaseSelfReferences calls its registry's Unregister and the
// element leaves the store and dies. Extra is one more member a registry keeps beside its
// elements, destroyed with them.
//
// At exit the store gives up its elements' self references before releasing them, and closes:
// an element that outlives it (held by another process-wide object) then dies on its last
// release without looking for a store that is gone. T befriends the store (for the
// self-reference count). No locks: UI thread only.
#include "ObjectBase/LRefCountedObject.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Utilities/Storage/RCPtrArray.h"

#include <cstdint>

namespace NV
{
// The Extra of a registry that keeps nothing beside its elements.
struct RegistryNoExtra
{
};

template <class T, class Extra = RegistryNoExtra>
class RegistryStore
{
public:
    struct Store
    {
        RCPtrArray<T> elements;
        [[no_unique_address]] Extra extra{};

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

    // Takes element out of the store; run from the element's ReleaseSelfReferences. S_OK when
    // afterwards the element holds no self reference and only the releasing reference.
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
    // constinit: readable after the store is gone, whatever the order of destruction.
    static constinit inline bool sClosed = false;
};
} // namespace NV
