#pragma once
// The two simpler process-wide registries of the skin model, beside DescriptorRegistry.h:
//
//   TextRegistry<T>      interned objects sorted by their text in code-unit order; one object per
//                        text (skin identifiers, control identifiers). T provides
//                        `const StringT<wchar_t,char>& GetText() const`.
//   CreationRegistry<T>  every live object in creation order (skin descriptors, control
//                        descriptors).
//
// Both keep their objects in a RegistryStore (Utilities/Storage/RegistryStore.h), which holds the
// self references and closes at exit. T befriends the store and the registry. No locks: UI
// thread only.
#include "ObjectBase/RCPtr.h"
#include "Utilities/Storage/RegistryStore.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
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
