#pragma once
// LControlDescriptor: one control as it is placed in a skin: its class, its place (its
// identifier: name and container), the control skin that gives its looks and children, its
// layout, creation parameters, string table and font. The descriptor storage creates one for
// every control of the application descriptor; building controls reads them; the skin editor
// edits them.
//
// A descriptor has no child list of its own: its children are those of its control skin, kept
// sorted by the child order (layout order, then name in code-unit order). The layout, creation
// parameters, string table and font are shared with clones; the control skin is normally a
// private copy of a shared skin (SetSkin), with handles of its own and the shared child array.
//
// Every live descriptor is in a registry in creation order (ObjectRegistries.h).
#include "Settings/LStringTable.h"
#include "SkinModel/LCreateParamTable.h"
#include "SkinModel/LFontDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LSkinDescriptor.h"
#include "SkinModel/ObjectRegistries.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <map>
#include <utility>

namespace NV
{
class IRootWindowDpi;
class LAppSkin;
class LFont;

class LControlDescriptor : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;
    // The creator of the control class, as the control factory caches it (cast to this type).
    using ControlCreator = void (*)();
    using StringArray = StringArrayT<wchar_t, char>;
    using Descriptors = RCPtrArray<LControlDescriptor, 1, 0>;
    // String tables as the XML descriptor storage reads them, keyed by (owner class name,
    // control name).
    using OwnedStringTables = std::map<std::pair<String, String>, RCPtr<LStringTable>>;

    // Identifier of the name in the container when the container skin name is not empty (empty
    // for an empty name), else none; a font with both overflows 0 and nothing else set;
    // registers.
    LControlDescriptor(const String& className, const String& name, const String& containerClassName,
                       const String& containerSkinName);
    // A top-level control of the application skin: the container is the skin's name text.
    LControlDescriptor(const String& className, const String& name, const ConstRCPtr<LAppSkin>& appSkin);
    ~LControlDescriptor() override;

    static RCPtr<LControlDescriptor> Create(const String& className, const String& name,
                                            const String& containerClassName,
                                            const String& containerSkinName);
    static RCPtr<LControlDescriptor> Create(const String& className, const String& name,
                                            const ConstRCPtr<LAppSkin>& appSkin);

    // E_INVALIDARG for an empty name; 1 when it is the class name; else stores it, re-keys the
    // control skin's identifier under the new class (same skin name) and answers 0.
    NVRESULT SetClassName(const String& className);
    // E_INVALIDARG for an empty name; 1 when it is the name; E_FAIL without identifier (there is
    // no container to name the control in); else the identifier of the name in the same
    // container, also for the control skin, and 0.
    NVRESULT SetName(const String& name);
    // E_INVALIDARG for an empty identifier; else stores it, also for the control skin; 0.
    NVRESULT SetIdentifier(const ConstRCPtr<LControlIdentifier>& identifier);
    // Makes the descriptor a top-level control of the application skin (same name). Nothing
    // changes for an empty skin. The result of SetIdentifier.
    NVRESULT AttachToAppSkin(const ConstRCPtr<LAppSkin>& appSkin);
    // Attaches a control skin: a private copy sharing the skin's children, the skin itself when
    // it already belongs to this descriptor (or the descriptor has no identifier), or, when the
    // descriptor already has a skin of another container, a copy whose children are re-homed
    // copies of the skin's children. Takes the skin's class name. 0.
    NVRESULT SetSkin(const RCPtr<LSkinDescriptor>& skin);

    // Child operations, through the control skin; E_FAIL without one.
    // Inserts at the first position whose child is not before the new one (a child without
    // layout goes last); the index, or the array's error.
    NVRESULT InsertChild(const RCPtr<LControlDescriptor>& child);
    // Inserts a clone of the child re-homed under this descriptor's class and skin; the index.
    NVRESULT AddChildCopy(const ConstRCPtr<LControlDescriptor>& child);
    // Takes the child at the index out; an index past the end raises "Out of Range".
    NVRESULT RemoveChildAt(std::uint32_t index, RCPtr<LControlDescriptor>& child);
    // Stores the orders in the named child's layout and sorts the children again; E_FAIL when
    // no child has the name.
    NVRESULT SetChildOrder(const String& childName, std::int32_t layoutOrder, std::int32_t tabStop,
                           std::int32_t zOrder);

    // A new registered descriptor under the name (this one's when empty) in the same container,
    // with a copy of the control skin (same skin name, overrides copied, children shared) and
    // the same layout, parameters, string table, font, creator and inheritance flag.
    RCPtr<LControlDescriptor> Clone(const String& newName) const;
    // Same identifier and skin identifier texts, equal layouts field by field, equal parameter
    // tables, string tables and fonts, handles on the same look bases and the same child
    // objects. False when either side has no identifier, control skin or layout.
    bool Equals(const ConstRCPtr<LControlDescriptor>& other) const;
    // Both empty, or the same keys with exactly equal help texts and language texts.
    static bool StringTablesEqual(const ConstRCPtr<LStringTable>& a, const ConstRCPtr<LStringTable>& b);

    // The control's font at the root window's DPI (LFontDescriptor::ResolveFont).
    ConstRCPtr<LFont> CreateFont(IRootWindowDpi* rootWindow) const;
    // For a top-level control, the first skin of the application descriptor whose name text is
    // the container skin name; empty otherwise or when none is.
    RCPtr<LAppSkin> FindOwningAppSkin() const;

    // Searches. Those that start from the application use the application descriptor the
    // control factory holds (GetApplicationDescriptor); without one they find nothing.
    //
    // This descriptor when its identifier is that object, else the first match among the
    // children, depth first; empty when none (and for an empty identifier).
    RCPtr<LControlDescriptor> FindByIdentifier(const ConstRCPtr<LControlIdentifier>& identifier) const;
    // The descriptor itself when its class and its control skin's skin name are the given ones
    // (exact), else the first match among its children, depth first; empty when none.
    static RCPtr<LControlDescriptor> FindDescriptorByClassAndSkin(const RCPtr<LControlDescriptor>& descriptor,
                                                                  const String& className,
                                                                  const String& skinName);
    // For a child control: the first descriptor of the application of the container's class and
    // skin name, searching the top-level controls of each application skin in order. Empty for
    // a top-level control, without identifier, or when none matches.
    RCPtr<LControlDescriptor> FindContainerInstance() const;
    // The descriptor that now stands at the given one's place in the application: the child of
    // that name of the container instance, or the top-level control of that name in the owning
    // application skin; empty when there is none.
    static RCPtr<LControlDescriptor> FindCurrentInstance(const ConstRCPtr<LControlDescriptor>& descriptor);
    // Follows a path of application skin name text (searched from the last skin), top-level
    // control name and child names, appending each descriptor found. E_INVALIDARG below two
    // elements; E_FAIL at the first element not found, keeping what was found before it; S_OK.
    static NVRESULT ResolveSkinPath(const StringArray& path, Descriptors& descriptors);

    // The class names of the registered descriptors, each once and never empty, in code-unit
    // order; their number.
    static std::uint32_t GetClassNames(StringArray& names);
    // The skin names of the registered skins of the class (exact), each once, in code-unit
    // order (the empty skin name included); their number.
    static std::uint32_t GetSkinNames(const String& className, StringArray& names);

    // Gives every descendant, depth first, for which the map holds a table under (its parent's
    // class name, its name) a copy of that table in the language, falling back to English. A
    // descriptor without identifier takes part with the empty text for its name and, as a
    // parent, for its class name.
    static void AssignChildStringTables(const OwnedStringTables& tables,
                                        const RCPtr<LControlDescriptor>& descriptor, std::uint32_t language);
    // Sets the language and fallback language of the string tables of the children, depth
    // first, then of this descriptor's own table. S_OK.
    NVRESULT SetLanguages(std::uint32_t language, std::uint32_t fallback);

    // Bulk edits over the registry, in its order; a descriptor in the exclusions (by identity)
    // is left alone.
    //
    // Every descriptor of the old class takes the new class (and its control skin the skin
    // identifier under it) and is counted, also when the new name is empty or the same and
    // nothing changes. Descriptors contained in the old class are moved under the new one, not
    // counted. The count.
    static std::uint32_t RenameClassInAllInstances(const String& oldClassName, const String& newClassName,
                                                   const Descriptors& exclusions);
    // Every control skin of the old skin identifier takes the skin of the new name (same class)
    // and is counted; descriptors contained in the old skin are moved into the new one. With no
    // exclusions this renames the skin; excluding the descriptors that stay, it branches a new
    // skin off. The count.
    static std::uint32_t BranchToNewSkin(const ConstRCPtr<LSkinIdentifier>& oldSkin,
                                         const String& newSkinName, const Descriptors& exclusions);

    const ConstRCPtr<LControlIdentifier>& GetIdentifier() const { return mIdentifier; }
    const String& GetClassName() const { return mClassName; }
    // The identifier's name, container class and container skin name; empty without identifier.
    const String& GetName() const;
    const String& GetOwnerClassName() const;
    const String& GetOwnerSkinName() const;
    // True for a control whose container is an application skin.
    bool IsTopLevel() const;
    const RCPtr<LSkinDescriptor>& GetSkin() const { return mSkin; }
    const RCPtr<LLayoutDescriptor>& GetLayout() const { return mLayout; }
    // E_INVALIDARG for an empty layout; 1, keeping the layout held, when that one is equal in
    // every field (so its sharers keep sharing it); else takes the layout and answers 0.
    NVRESULT SetLayout(const RCPtr<LLayoutDescriptor>& layout);
    // Holds a copy of its layout of its own (SetLayout keeps an equal layout shared), so that a
    // change made to it in place reaches no other holder. E_FAIL without a layout; else 0.
    NVRESULT TakeOwnLayoutCopy();
    const RCPtr<LCreateParamTable>& GetCreateParams() const { return mCreateParams; }
    void SetCreateParams(const RCPtr<LCreateParamTable>& params) { mCreateParams = params; }
    const RCPtr<LStringTable>& GetStringTable() const { return mStringTable; }
    void SetStringTable(const RCPtr<LStringTable>& table) { mStringTable = table; }
    ControlCreator GetCachedCreator() const { return mCachedCreator; }
    void SetCachedCreator(ControlCreator creator) { mCachedCreator = creator; }
    const RCPtr<LFontDescriptor>& GetFont() const { return mFont; }
    void SetFont(const RCPtr<LFontDescriptor>& font) { mFont = font; }
    // The font becomes a copy of the given one (a new descriptor with nothing set when none is
    // given), so that later edits of the caller's object do not reach this descriptor; the
    // inherit flag is stored with it. 0.
    NVRESULT SetFont(const ConstRCPtr<LFontDescriptor>& font, bool inheritsFromParent);
    bool GetFontInheritsFromParent() const { return mFontInheritsFromParent; }
    void SetFontInheritsFromParent(bool inherits) { mFontInheritsFromParent = inherits; }

    // Leaves the registry when the last holder outside it lets go.
    NVRESULT ReleaseSelfReferences() override;

    static std::uint32_t GetRegisteredCount();
    static RCPtr<LControlDescriptor> GetRegisteredAt(std::uint32_t index);

private:
    friend class RegistryStore<LControlDescriptor>;
    friend class CreationRegistry<LControlDescriptor>;

    void Init(const String& className);
    // Sorts the control skin's children by the child order, keeping the array object.
    void SortChildren();

    ConstRCPtr<LControlIdentifier> mIdentifier;
    String mClassName;
    RCPtr<LSkinDescriptor> mSkin;
    RCPtr<LLayoutDescriptor> mLayout;
    RCPtr<LCreateParamTable> mCreateParams;
    RCPtr<LStringTable> mStringTable;
    ControlCreator mCachedCreator = nullptr;
    RCPtr<LFontDescriptor> mFont;
    bool mFontInheritsFromParent = false;
};
} // namespace NV
