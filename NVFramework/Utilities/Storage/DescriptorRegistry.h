#pragma once
// DescriptorRegistry<T>: the process-wide registry of one kind of skin element (colorizers, part
// descriptors, non-client lists, look descriptor bases, ...). Skin elements are shared by
// content: every element is obtained through its kind's registry, and asking for content equal
// to a registered element's answers that element. An element without a given name is registered
// as "*" followed by its content text, so equal content always gives an equal name and the
// descriptor writer can refer to it; names beginning with "*" are reserved for that.
//
// The registry keeps its elements sorted by the kind's strict order (content first, name last)
// in a RegistryStore (RegistryStore.h), which holds one reference on each that the element counts
// as a self reference: when the last reference held outside the registry goes, the element's
// ReleaseSelfReferences runs Unregister and the element leaves the registry and dies. Content
// lookups are binary searches that then compare only the two neighbours of the insertion point;
// named lookups are linear scans.
//
// What a kind T provides (the registry and its DescriptorStore<T> are friends of T):
//   const StringT<wchar_t,char>& GetName() const;  void SetName(const StringT<wchar_t,char>&);
//   bool ContentEquals(const ConstRCPtr<T>&) const;  every content field equal, name ignored
//   bool IsLess(const ConstRCPtr<T>&) const;         the strict order, name last
//   StringT<wchar_t,char> ToString() const;          the content text
//   static constexpr bool kSearchIgnoresCase;        the name test of the insertion search
// and the self-reference operations of LRefCountedObject.
//
// The registries have no lock: the skin model lives on the user-interface thread.
#include "ObjectBase/LRefCountedObject.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Platform/UserInterfaceThread.h"
#include "Utilities/Storage/RegistryStore.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <algorithm>
#include <cstdint>

namespace NV
{
// The naming rule of every registry, whatever its kind: a name beginning with "*" is one the
// registry derived from an element's content; a given name is any other that is not empty.
namespace RegistryNames
{
inline bool IsContentName(const StringT<wchar_t, char>& name)
{
    return name.GetBuffer()[0] == L'*';
}
inline bool IsGivenName(const StringT<wchar_t, char>& name)
{
    return !name.IsEmpty() && !IsContentName(name);
}
// The name an element goes by now: its given name, or for an element known by its content, the
// content name its components give it today. An element takes its content name once, when it is
// registered; a component renamed later (a colour adopted under a given name, a part renamed in
// the editor) leaves that stored name naming the component as it was, so whatever is written or
// compared by name uses this one.
template <class T>
StringT<wchar_t, char> CurrentName(const T& element)
{
    return IsContentName(element.GetName()) ? StringT<wchar_t, char>(L"*") + element.ToString()
                                            : element.GetName();
}
} // namespace RegistryNames

// The shared components of one kind that the application's descriptor storage holds apart from
// the registry (reached through the control factory). The application installs it with
// DescriptorRegistry<T>::SetSharedStorage once the descriptor is loaded.
template <class T>
class ISharedComponentStorage : public virtual LRefCountedObject
{
public:
    // The stored component of that name, or the empty pointer.
    virtual RCPtr<T> FindShared(const StringT<wchar_t, char>& name) const = 0;
    // Appends the names of the stored components of this kind.
    virtual void GetSharedNames(StringArrayT<wchar_t, char>& names) const = 0;
};

// The store of one kind's registry: its elements and the installed shared-component storage.
template <class T>
using DescriptorStore = RegistryStore<T, RCPtr<ISharedComponentStorage<T>>>;

template <class T>
class DescriptorRegistry
{
public:
    using String = StringT<wchar_t, char>;
    using Names = StringArrayT<wchar_t, char>;

    // True for a name that a named request may carry: not empty, not a content-derived name.
    static bool IsGivenName(const String& name) { return RegistryNames::IsGivenName(name); }
    static bool IsContentName(const String& name) { return RegistryNames::IsContentName(name); }

    // The upper bound of element in the registry: the index of the first element that is not at
    // or before it. An empty element goes to 0.
    static std::int32_t FindInsertPosition(const ConstRCPtr<T>& element);

    // The named find-or-create, with a candidate built from the request's name and content:
    // the registered element of that name when its content is equal (empty when it differs),
    // else an unnamed element of equal content beside the insertion point, adopted under the
    // name, else the candidate, registered. Empty for an empty or "*" name.
    static RCPtr<T> FindOrCreateNamed(const RCPtr<T>& candidate);
    // The unnamed find-or-create, with a candidate of empty name: an element of equal content
    // beside the insertion point, whatever its name, else the candidate, named "*" + its
    // content text and registered.
    static RCPtr<T> FindOrCreateUnnamed(const RCPtr<T>& candidate);

    // The first element of that name (code-unit equality); failing that, when askStorage is set,
    // the application storage's component of that name; else empty.
    static RCPtr<T> FindByName(const String& name, bool askStorage);
    // The registered names (the "*" names only when includeUnnamed is set) and the storage's
    // names not already listed, sorted in code-unit order. Answers the count.
    static std::int32_t GetNames(Names& names, bool includeUnnamed);
    // Gives the element named oldName the name newName, in place. E_INVALIDARG for an empty or
    // "*" new name or one that a named element or the storage already uses; E_FAIL when no
    // registered element is named oldName.
    static NVRESULT Rename(const String& oldName, const String& newName);

    // Registers element at position (clamped to the registry): one reference and one self
    // reference. For kinds whose find-or-create has a search of its own.
    static void Insert(const RCPtr<T>& element, std::int32_t position);
    // Takes element out of the registry; run from the element's ReleaseSelfReferences. S_OK
    // when afterwards the element holds no self reference and only the releasing reference.
    static NVRESULT Unregister(T& element);

    static void SetSharedStorage(const RCPtr<ISharedComponentStorage<T>>& storage);
    static std::uint32_t GetCount();
    static RCPtr<T> GetAt(std::uint32_t index);

private:
    using Store = typename DescriptorStore<T>::Store;

    static Store* GetStore() { return DescriptorStore<T>::Get(); }

    static bool NamesMatch(const String& a, const String& b)
    {
        if constexpr (T::kSearchIgnoresCase)
            return a.Compare(b, false) == 0;
        else
            return a == b;
    }

    // X is at or before E: equal content under an equal name, or X orders first.
    static bool IsNotAfter(const T& x, const ConstRCPtr<T>& e)
    {
        if (!e)
            return false;
        return (x.ContentEquals(e) && NamesMatch(x.GetName(), e->GetName())) || x.IsLess(e);
    }

    static const T& At(const Store& store, std::uint32_t index)
    {
        return *store.elements.GetAt(index)->Get();
    }
    static T* MutableAt(Store& store, std::uint32_t index) { return store.elements.GetAt(index)->Get(); }
    static std::int32_t IndexOfName(const Store& store, const String& name);
};

template <class T>
std::int32_t DescriptorRegistry<T>::FindInsertPosition(const ConstRCPtr<T>& element)
{
    const Store* store = GetStore();
    if (!store || !element)
        return 0;
    const auto n = static_cast<std::int32_t>(store->elements.GetCount());
    if (n == 0 || !IsNotAfter(At(*store, 0), element))
        return 0;
    if (n == 1)
        return 1;
    if (IsNotAfter(At(*store, static_cast<std::uint32_t>(n - 1)), element))
        return n;
    if (n == 2)
        return 1;
    // e[0] is at or before the element and e[n-1] is not: the bound lies in 1..n-1.
    std::int32_t lo = 1;
    std::int32_t hi = n - 1;
    while (lo != hi)
    {
        const std::int32_t mid = lo + (hi - lo) / 2;
        if (IsNotAfter(At(*store, static_cast<std::uint32_t>(mid)), element))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

template <class T>
RCPtr<T> DescriptorRegistry<T>::FindOrCreateNamed(const RCPtr<T>& candidate)
{
    Platform::CheckUserInterfaceThread("DescriptorRegistry::FindOrCreateNamed");
    if (!candidate || !IsGivenName(candidate->GetName()))
        return RCPtr<T>::Null;
    Store* store = GetStore();
    if (!store)
        return candidate;
    // A name is never bound to two different contents.
    const std::int32_t named = IndexOfName(*store, candidate->GetName());
    if (named >= 0)
    {
        T* existing = MutableAt(*store, static_cast<std::uint32_t>(named));
        return existing->ContentEquals(candidate) ? RCPtr<T>(existing) : RCPtr<T>::Null;
    }
    const std::int32_t p = FindInsertPosition(candidate);
    const auto n = static_cast<std::int32_t>(store->elements.GetCount());
    // An unnamed element of this content takes the name where it stands; its holders see it.
    for (const std::int32_t i : {p - 1, p})
    {
        if (i < 0 || i >= n)
            continue;
        T* neighbour = MutableAt(*store, static_cast<std::uint32_t>(i));
        if (IsContentName(neighbour->GetName()) && neighbour->ContentEquals(candidate))
        {
            neighbour->SetName(candidate->GetName());
            return RCPtr<T>(neighbour);
        }
    }
    Insert(candidate, p);
    return candidate;
}

template <class T>
RCPtr<T> DescriptorRegistry<T>::FindOrCreateUnnamed(const RCPtr<T>& candidate)
{
    Platform::CheckUserInterfaceThread("DescriptorRegistry::FindOrCreateUnnamed");
    if (!candidate)
        return RCPtr<T>::Null;
    Store* store = GetStore();
    const std::int32_t p = FindInsertPosition(candidate);
    const auto n = store ? static_cast<std::int32_t>(store->elements.GetCount()) : 0;
    for (const std::int32_t i : {p - 1, p})
    {
        if (i < 0 || i >= n)
            continue;
        T* neighbour = MutableAt(*store, static_cast<std::uint32_t>(i));
        if (neighbour->ContentEquals(candidate))
            return RCPtr<T>(neighbour);
    }
    candidate->SetName(String(L"*") + candidate->ToString());
    if (store)
        Insert(candidate, p);
    return candidate;
}

template <class T>
RCPtr<T> DescriptorRegistry<T>::FindByName(const String& name, bool askStorage)
{
    Platform::CheckUserInterfaceThread("DescriptorRegistry::FindByName");
    Store* store = GetStore();
    if (!store)
        return RCPtr<T>::Null;
    const std::int32_t index = IndexOfName(*store, name);
    if (index >= 0)
        return RCPtr<T>(MutableAt(*store, static_cast<std::uint32_t>(index)));
    if (askStorage && store->extra)
        return store->extra->FindShared(name);
    return RCPtr<T>::Null;
}

template <class T>
std::int32_t DescriptorRegistry<T>::GetNames(Names& names, bool includeUnnamed)
{
    names.SetCount(0);
    const Store* store = GetStore();
    if (!store)
        return 0;
    for (std::uint32_t i = 0; i < store->elements.GetCount(); ++i)
    {
        const String& name = At(*store, i).GetName();
        if (includeUnnamed || !IsContentName(name))
            names.Append(name);
    }
    if (store->extra)
    {
        Names stored;
        store->extra->GetSharedNames(stored);
        for (std::uint32_t i = 0; i < stored.GetCount(); ++i)
            if (names.Find(*stored.GetAt(i), true) < 0)
                names.Append(*stored.GetAt(i));
    }
    if (names.GetCount() > 1)
        std::sort(names.GetData(), names.GetData() + names.GetCount(),
                  [](const String& a, const String& b) { return a < b; });
    return static_cast<std::int32_t>(names.GetCount());
}

template <class T>
NVRESULT DescriptorRegistry<T>::Rename(const String& oldName, const String& newName)
{
    Platform::CheckUserInterfaceThread("DescriptorRegistry::Rename");
    if (!IsGivenName(newName))
        return E_INVALIDARG;
    Names taken;
    GetNames(taken, false);
    if (taken.Find(newName, true) >= 0)
        return E_INVALIDARG;
    Store* store = GetStore();
    const std::int32_t index = store ? IndexOfName(*store, oldName) : -1;
    if (index < 0)
        return E_FAIL;
    MutableAt(*store, static_cast<std::uint32_t>(index))->SetName(newName);
    return S_OK;
}

template <class T>
void DescriptorRegistry<T>::Insert(const RCPtr<T>& element, std::int32_t position)
{
    Store* store = GetStore();
    if (!store || !element)
        return;
    const auto n = static_cast<std::int32_t>(store->elements.GetCount());
    const std::int32_t at = std::clamp(position, 0, n);
    DescriptorStore<T>::Insert(*store, static_cast<std::uint32_t>(at), element);
}

template <class T>
NVRESULT DescriptorRegistry<T>::Unregister(T& element)
{
    Platform::CheckUserInterfaceThread("DescriptorRegistry::Unregister");
    return DescriptorStore<T>::Unregister(element);
}

template <class T>
void DescriptorRegistry<T>::SetSharedStorage(const RCPtr<ISharedComponentStorage<T>>& storage)
{
    if (Store* store = GetStore())
        store->extra = storage;
}

template <class T>
std::uint32_t DescriptorRegistry<T>::GetCount()
{
    return DescriptorStore<T>::GetCount();
}

template <class T>
RCPtr<T> DescriptorRegistry<T>::GetAt(std::uint32_t index)
{
    Store* store = GetStore();
    if (!store || index >= store->elements.GetCount())
        return RCPtr<T>::Null;
    return RCPtr<T>(MutableAt(*store, index));
}

template <class T>
std::int32_t DescriptorRegistry<T>::IndexOfName(const Store& store, const String& name)
{
    // Names of another length are passed over without comparing their texts: registered names
    // often share long beginnings.
    const std::int32_t length = name.GetLength();
    for (std::uint32_t i = 0; i < store.elements.GetCount(); ++i)
    {
        const String& candidate = At(store, i).GetName();
        if (candidate.GetLength() == length && candidate == name)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}
} // namespace NV
