#pragma once
// LNonClientList: the docked parts drawn around and over a look's client area as its frame,
// shadow or decoration, in the list's own order (the docked-part order, whatever order the parts
// were given in).
//
// Lists are shared through their registry (DescriptorRegistry.h): named in the descriptor
// ("SingleBlackBorder") or known by "*" and their content text. Two lists are equal in content
// when they hold the same docked-part objects. EmptyNonClientList, the one process-wide list with
// an empty name and no parts, is never registered; as a look's override it means "no list".
#include "SkinModel/LDockedPart.h"
#include "Utilities/Storage/ConstRCPtrArray.h"
#include "Utilities/Storage/DescriptorRegistry.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LNonClientList : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;
    using Names = StringArrayT<wchar_t, char>;
    using DockedParts = ConstRCPtrArray<LDockedPart>;

    // List names are told apart ignoring case by the registry's search.
    static constexpr bool kSearchIgnoresCase = true;

    // Holds the non-empty docked parts sorted by the docked-part order, whatever order they come
    // in; a docked part given twice is held twice, side by side.
    LNonClientList(const String& name, const DockedParts& dockedParts);

    // The process-wide list with an empty name and no docked parts; never registered.
    static const RCPtr<LNonClientList>& EmptyNonClientList();

    // The named find-or-create of the registries. An empty name answers EmptyNonClientList for
    // no docked parts and nothing otherwise; empty too for a "*" name or a name registered with
    // other content.
    static RCPtr<LNonClientList> FindOrCreate(const String& name, const DockedParts& dockedParts);
    // A registered list of those docked parts, whatever its name, or a new one named "*" + its
    // content text ("*" alone for no parts). Never empty.
    static RCPtr<LNonClientList> FindOrCreateUnnamed(const DockedParts& dockedParts);

    // The registry's and the application storage's lists by name (DescriptorRegistry).
    static RCPtr<LNonClientList> FindByName(const String& name, bool askStorage);
    static std::int32_t GetNamedNames(Names& names, bool includeUnnamed);
    static NVRESULT Rename(const String& oldName, const String& newName);

    // The same docked-part objects at every index. False for the empty pointer.
    bool ContentEquals(const ConstRCPtr<LNonClientList>& other) const;
    // ContentEquals and the names equal ignoring case.
    bool IsSameAs(const ConstRCPtr<LNonClientList>& other) const;
    // The registry order: the number of docked parts, the docked parts in turn, then the name
    // ignoring case.
    bool IsLess(const ConstRCPtr<LNonClientList>& other) const;
    // The docked parts' texts sorted in code-unit order and joined with no separator.
    String ToString() const override;
    // Leaves the registry when the last holder outside it lets go.
    NVRESULT ReleaseSelfReferences() override { return Unregister(); }
    NVRESULT Unregister();

    const String& GetName() const { return mName; }
    const DockedParts& GetDockedParts() const { return mDockedParts; }

private:
    friend class DescriptorRegistry<LNonClientList>;
    friend DescriptorStore<LNonClientList>;

    void SetName(const String& name) { mName = name; }

    String mName;
    DockedParts mDockedParts;
};
} // namespace NV
