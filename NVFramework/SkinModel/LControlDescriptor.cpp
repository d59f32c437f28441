/*
 * Describes one control in a skin: its identifier (container class, container skin, name), its
 * class name, a skin descriptor that holds the child list, and its layout, font, string table and
 * creation parameters. The constructors make the identifier through
 * LControlIdentifier::FindOrCreate and register every new descriptor in a CreationRegistry until
 * ReleaseSelfReferences removes it. Children live in the skin descriptor's array; InsertChild
 * places them in layout order then name, and SetChildOrder re-sorts after changing one child's
 * order fields. Clone, Equals and StringTablesEqual serve the application descriptor's copy and
 * compare paths, and a top-level descriptor finds its application skin through the installed
 * descriptor getter.
 */
#include "SkinModel/LControlDescriptor.h"

#include "Renderer/LFont.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "Utilities/Storage/Pair.h"

#include <algorithm>
#include <vector>

namespace NV
{
namespace
{
using Registry = CreationRegistry<LControlDescriptor>;
using String = StringT<wchar_t, char>;

const String& EmptyText()
{
    // A function-local static, so every descriptor without identifier hands out a reference to the
    // same lasting empty text.
    static const String empty;
    return empty;
}

// The container text of an application skin's top-level controls. An identifier made first with
// it as the owner keeps it, so it stands for "no class" as the empty text does.
bool IsApplicationOwner(const String& owner)
{
    return owner.IsEmpty() || owner == String(LSkinIdentifier::kApplicationOwner);
}

const String& NameOf(const LControlDescriptor* descriptor)
{
    return descriptor ? descriptor->GetName() : EmptyText();
}

// The child order: layout order, then name in code-unit order. A child without layout comes
// after every child with one.
bool IsBefore(const LControlDescriptor* a, const LControlDescriptor* b)
{
    const LLayoutDescriptor* la = a ? a->GetLayout().Get() : nullptr;
    const LLayoutDescriptor* lb = b ? b->GetLayout().Get() : nullptr;
    // Worked cases: a with a layout and b without answers true; when neither has one both
    // directions answer false, so such children keep their relative order under a stable sort.
    if (!la || !lb)
        return la && !lb;
    // Equal orders fall through to names; with orders 2 and 2 and names "B" and "A", "A" comes
    // first.
    if (la->lOrder != lb->lOrder)
        return la->lOrder < lb->lOrder;
    return NameOf(a) < NameOf(b);
}

bool ReferencesEqual(const PlacementReference& a, const PlacementReference& b)
{
    return a.kind == b.kind && a.referenceName == b.referenceName && a.relOffset == b.relOffset &&
           a.absOffset == b.absOffset;
}

bool LimitsEqual(const SizeLimit& a, const SizeLimit& b)
{
    return a.useReference == b.useReference && a.referenceName == b.referenceName &&
           a.relOffset == b.relOffset && a.absOffset == b.absOffset;
}

// Every field but the DPI flag, names exactly, floats by value.
bool LayoutsEqual(const LLayoutDescriptor& a, const LLayoutDescriptor& b)
{
    return a.lOrder == b.lOrder && a.tabStop == b.tabStop && a.zOrder == b.zOrder && a.clip == b.clip &&
           a.visible == b.visible && a.enabled == b.enabled && a.dockedX == b.dockedX &&
           a.dockedY == b.dockedY && a.xAnchor == b.xAnchor && ReferencesEqual(a.xPosition, b.xPosition) &&
           a.yAnchor == b.yAnchor && ReferencesEqual(a.yPosition, b.yPosition) &&
           ReferencesEqual(a.xSize, b.xSize) && ReferencesEqual(a.ySize, b.ySize) &&
           LimitsEqual(a.xMinSize, b.xMinSize) && LimitsEqual(a.yMinSize, b.yMinSize) &&
           LimitsEqual(a.xMaxSize, b.xMaxSize) && LimitsEqual(a.yMaxSize, b.yMaxSize);
}

String SkinIdentifierText(const LSkinDescriptor* skin)
{
    // Empty text when there is no skin or the skin has no identifier, so two such skins compare
    // equal in Equals.
    return skin && skin->GetSkinIdentifier() ? skin->GetSkinIdentifier()->GetText() : String();
}
} // namespace

LControlDescriptor::LControlDescriptor(const String& className, const String& name,
                                       const String& containerClassName, const String& containerSkinName)
{
    // With an empty container skin name no identifier is made: the name getters answer empty text,
    // SetName fails and the descriptor is never top level.
    if (!containerSkinName.IsEmpty())
        mIdentifier = LControlIdentifier::FindOrCreate(containerClassName, containerSkinName, name);
    Init(className);
}

LControlDescriptor::LControlDescriptor(const String& className, const String& name,
                                       const ConstRCPtr<LAppSkin>& appSkin)
{
    // A null application skin leaves the descriptor without identifier; otherwise the owner class
    // is empty, which IsApplicationOwner reads as top level.
    if (appSkin)
        mIdentifier = LControlIdentifier::FindOrCreate(String(), appSkin->GetName().ToString(), name);
    Init(className);
}

LControlDescriptor::~LControlDescriptor() = default;

void LControlDescriptor::Init(const String& className)
{
    mClassName = className;
    // Every descriptor starts with a fresh font set to clip in both directions.
    mFont = LFontDescriptor::Create();
    mFont->SetXOverflow(LFontDescriptor::kClip);
    mFont->SetYOverflow(LFontDescriptor::kClip);
    // Registering from the constructor means the registry sees each descriptor from its creation
    // until ReleaseSelfReferences.
    Registry::AppendFromConstructor(this);
}

RCPtr<LControlDescriptor> LControlDescriptor::Create(const String& className, const String& name,
                                                     const String& containerClassName,
                                                     const String& containerSkinName)
{
    return MakeRC<LControlDescriptor>(className, name, containerClassName, containerSkinName);
}

RCPtr<LControlDescriptor> LControlDescriptor::Create(const String& className, const String& name,
                                                     const ConstRCPtr<LAppSkin>& appSkin)
{
    return MakeRC<LControlDescriptor>(className, name, appSkin);
}

const String& LControlDescriptor::GetName() const
{
    return mIdentifier ? mIdentifier->GetName() : EmptyText();
}

const String& LControlDescriptor::GetOwnerClassName() const
{
    return mIdentifier ? mIdentifier->GetContainerClassName() : EmptyText();
}

const String& LControlDescriptor::GetOwnerSkinName() const
{
    return mIdentifier ? mIdentifier->GetContainerSkinName() : EmptyText();
}

bool LControlDescriptor::IsTopLevel() const
{
    // A descriptor without identifier is never top level.
    return mIdentifier && IsApplicationOwner(GetOwnerClassName());
}

NVRESULT LControlDescriptor::SetClassName(const String& className)
{
    if (className.IsEmpty())
        return E_INVALIDARG;
    // An empty class name answers E_INVALIDARG and the same one S_FALSE; neither changes anything.
    if (className == mClassName)
        return S_FALSE;
    mClassName = className;
    // The skin's identifier is rebuilt from the new class name and its existing skin name, so both
    // stay in step.
    if (mSkin)
        mSkin->SetSkinIdentifier(LSkinIdentifier::FindOrCreate(className, mSkin->GetSkinName()));
    return S_OK;
}

NVRESULT LControlDescriptor::SetName(const String& name)
{
    if (name.IsEmpty())
        return E_INVALIDARG;
    // The checks run in this order, so a descriptor without identifier compares the new name with
    // the empty text before failing with E_FAIL.
    if (name == GetName())
        return S_FALSE;
    if (!mIdentifier)
        return E_FAIL;
    // A new identifier in the same container replaces the held one, and the skin descriptor is
    // pointed at it too.
    mIdentifier = LControlIdentifier::FindOrCreate(GetOwnerClassName(), GetOwnerSkinName(), name);
    if (mSkin)
        mSkin->SetControlIdentifier(mIdentifier);
    return S_OK;
}

NVRESULT LControlDescriptor::SetIdentifier(const ConstRCPtr<LControlIdentifier>& identifier)
{
    if (!identifier)
        return E_INVALIDARG;
    mIdentifier = identifier;
    if (mSkin)
        mSkin->SetControlIdentifier(identifier);
    return S_OK;
}

NVRESULT LControlDescriptor::AttachToAppSkin(const ConstRCPtr<LAppSkin>& appSkin)
{
    // A null application skin is not an error: S_FALSE and nothing changes.
    if (!appSkin)
        return S_FALSE;
    // Keeps the name and moves the descriptor under the application skin's name with an empty
    // owner class, making it top level.
    return SetIdentifier(
        LControlIdentifier::FindOrCreate(String(), appSkin->GetName().ToString(), GetName()));
}

NVRESULT LControlDescriptor::SetSkin(const RCPtr<LSkinDescriptor>& skin)
{
    if (!skin)
        return E_INVALIDARG;
    // The class name always follows the given skin's.
    if (mClassName != skin->GetClassName())
        mClassName = skin->GetClassName();

    const LSkinDescriptor::Children& given = *skin->GetChildren();
    const LControlDescriptor* firstChild = given.GetCount() > 0 ? given.GetAt(0)->Get() : nullptr;
    // Rehome when this descriptor already has a skin, the given skin has children, and its first
    // child's identifier context text differs from this skin's identifier text. Only the first
    // child is checked; a null first child or one without identifier also leads to rehoming.
    const bool rehome =
        mSkin && given.GetCount() > 0 &&
        !(firstChild && firstChild->mIdentifier &&
          firstChild->mIdentifier->GetContext()->GetText() == SkinIdentifierText(mSkin.Get()));
    if (rehome)
    {
        // The children belong to another container: this descriptor gets copies of them, named
        // under its own class and skin, in an array of its own.
        RCPtr<LSkinDescriptor> copy = skin->Clone(String(), false);
        if (mIdentifier)
            copy->SetControlIdentifier(mIdentifier);
        // The copy gets an array of its own before any child is added, so the given skin's array
        // is never written to.
        copy->SetChildArray(LSkinDescriptor::Children::Create());
        mSkin = copy;
        {
            const RCPtr<LControlDescriptor> temporary =
                Create(mClassName, GetName(), GetOwnerClassName(), GetOwnerSkinName());
            temporary->SetSkin(skin);
            copy->SetChildArray(LSkinDescriptor::Children::Create());
            // Each non-null child is cloned by AddChildCopy, renamed under this class and the
            // copy's skin name, and inserted in child order.
            for (std::uint32_t i = 0; i < given.GetCount(); ++i)
                if (const RCPtr<LControlDescriptor>& child = *given.GetAt(i))
                    AddChildCopy(child);
        }
        if (mIdentifier)
            copy->SetControlIdentifier(mIdentifier);
    }
    else if (mIdentifier && !(skin->GetControlIdentifier() == mIdentifier))
    {
        // The ordinary case: handles of its own, children shared.
        RCPtr<LSkinDescriptor> copy = skin->Clone(String(), false);
        // Taken when the given skin is labelled for another control: the clone carries this
        // identifier and the given skin stays as it was.
        copy->SetControlIdentifier(mIdentifier);
        mSkin = copy;
    }
    else if (mSkin.Get() != skin.Get())
    {
        // Same identifier or no identifier: the given skin object itself is held, shared with
        // whoever else holds it.
        mSkin = skin;
    }
    return S_OK;
}

NVRESULT LControlDescriptor::InsertChild(const RCPtr<LControlDescriptor>& child)
{
    if (!mSkin)
        return E_FAIL;
    LSkinDescriptor::Children& children = *mSkin->GetChildren();
    // A null child or one without layout is appended at the end.
    std::uint32_t at = children.GetCount();
    if (child && child->mLayout)
    {
        std::uint32_t lo = 0;
        std::uint32_t hi = children.GetCount();
        // Binary search for the first child not before the new one, which assumes the children are
        // already sorted. Worked case: orders [1, 3, 3, 5] with the two 3s named "A" and "Z", new
        // child order 3 named "M": lo ends at 2, between "A" and "Z". Children without layout are
        // never before it, so it lands ahead of them.
        while (lo < hi)
        {
            const std::uint32_t mid = lo + (hi - lo) / 2;
            if (IsBefore(children.GetAt(mid)->Get(), child.Get()))
                lo = mid + 1;
            else
                hi = mid;
        }
        at = lo;
    }
    const NVRESULT result = children.InsertAt(at, child);
    // A non-negative answer is the index of the insert, 2 in the case above; a failing InsertAt
    // result passes through.
    return result < 0 ? result : static_cast<NVRESULT>(at);
}

NVRESULT LControlDescriptor::AddChildCopy(const ConstRCPtr<LControlDescriptor>& child)
{
    if (!mSkin)
        return E_FAIL;
    if (!child)
        return E_INVALIDARG;
    RCPtr<LControlDescriptor> copy = child->Clone(String());
    // The copy keeps the child's name but moves into this container: this descriptor's class and
    // its skin's skin name.
    copy->SetIdentifier(LControlIdentifier::FindOrCreate(mClassName, mSkin->GetSkinName(), child->GetName()));
    return InsertChild(copy);
}

NVRESULT LControlDescriptor::RemoveChildAt(std::uint32_t index, RCPtr<LControlDescriptor>& child)
{
    if (!mSkin)
        return E_FAIL;
    // Answers S_OK whenever there is a skin; the removed child comes back through child.
    mSkin->GetChildren()->RemoveItem(index, child);
    return S_OK;
}

NVRESULT LControlDescriptor::SetChildOrder(const String& childName, std::int32_t layoutOrder,
                                           std::int32_t tabStop, std::int32_t zOrder)
{
    if (!mSkin)
        return E_FAIL;
    const std::int32_t index = mSkin->FindChildIndex(childName);
    // Children are found by name; a negative index means no child of that name.
    if (index < 0)
        return E_FAIL;
    LControlDescriptor* child = mSkin->GetChildren()->GetAt(static_cast<std::uint32_t>(index))->Get();
    // A child without layout gets a default one so that the three order fields can be set.
    if (!child->mLayout)
        child->mLayout = MakeRC<LLayoutDescriptor>();
    child->mLayout->lOrder = layoutOrder;
    child->mLayout->tabStop = tabStop;
    child->mLayout->zOrder = zOrder;
    // The new layout order can move the child, so the whole list is sorted again.
    SortChildren();
    return S_OK;
}

void LControlDescriptor::SortChildren()
{
    LSkinDescriptor::Children& children = *mSkin->GetChildren();
    std::vector<RCPtr<LControlDescriptor>> sorted;
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        sorted.push_back(*children.GetAt(i));
    // stable_sort keeps children that compare equal, same order and name or both without layout,
    // in their current order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const RCPtr<LControlDescriptor>& a, const RCPtr<LControlDescriptor>& b)
                     { return IsBefore(a.Get(), b.Get()); });
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        *children.GetAt(i) = sorted[i];
}

NVRESULT LControlDescriptor::SetLayout(const RCPtr<LLayoutDescriptor>& layout)
{
    if (!layout)
        return E_INVALIDARG;
    // Returns 1 without replacing when the new layout's content equals the held one, so the held
    // object stays in place.
    if (mLayout && *mLayout == *layout)
        return 1;
    mLayout = layout;
    return S_OK;
}

NVRESULT LControlDescriptor::TakeOwnLayoutCopy()
{
    if (!mLayout)
        return E_FAIL;
    // Replaces a layout that may be shared with other descriptors by a copy of its own, so later
    // edits through this descriptor stay here.
    mLayout = mLayout->Copy();
    return S_OK;
}

RCPtr<LControlDescriptor> LControlDescriptor::Clone(const String& newName) const
{
    // An empty newName keeps this descriptor's name.
    const String name = newName.IsEmpty() ? GetName() : newName;
    RCPtr<LControlDescriptor> copy;
    if (mIdentifier && IsApplicationOwner(GetOwnerClassName()) && !GetOwnerSkinName().IsEmpty())
    {
        // An application skin that is not (or no longer) in the application descriptor: the
        // copy stays in the container of the same name.
        const RCPtr<LAppSkin> owner = FindOwningAppSkin();
        // The owning skin is found only through the installed application descriptor; without it
        // the copy is made from the owner texts alone.
        copy = owner ? Create(mClassName, name, owner)
                     : Create(mClassName, name, GetOwnerClassName(), GetOwnerSkinName());
    }
    else
    {
        copy = Create(mClassName, name, GetOwnerClassName(), GetOwnerSkinName());
    }
    if (mSkin)
    {
        // The skin is cloned so the copy can carry its own identifier; the layout, create params,
        // string table and font below are the same objects as this descriptor's.
        copy->mSkin = mSkin->Clone(String(), false);
        if (mIdentifier && copy->mIdentifier)
            copy->mSkin->SetControlIdentifier(copy->mIdentifier);
    }
    copy->mLayout = mLayout;
    copy->mCreateParams = mCreateParams;
    copy->mStringTable = mStringTable;
    copy->mFont = mFont;
    copy->mCachedCreator = mCachedCreator;
    copy->mFontInheritsFromParent = mFontInheritsFromParent;
    return copy;
}

bool LControlDescriptor::StringTablesEqual(const ConstRCPtr<LStringTable>& a,
                                           const ConstRCPtr<LStringTable>& b)
{
    // Two nulls are equal; a single null is not.
    if (!a || !b)
        return !a && !b;
    Array<Pair<String, String>> keysA;
    Array<Pair<String, String>> keysB;
    a->GetAllEntries(keysA);
    b->GetAllEntries(keysB);
    // Entries are compared position by position, so both tables must list their keys in the same
    // order.
    if (keysA.GetCount() != keysB.GetCount())
        return false;
    for (std::uint32_t i = 0; i < keysA.GetCount(); ++i)
    {
        const String& key = keysA.GetAt(i)->first;
        if (!(key == keysB.GetAt(i)->first))
            return false;
        NamedStringMap entryA;
        NamedStringMap entryB;
        a->GetEntry(key.GetBuffer(), entryA);
        b->GetEntry(key.GetBuffer(), entryB);
        // Per key, the help text and every language-to-text pair must match; a table with texts
        // for 9 and 7 differs from one with only 9 by size alone.
        if (!(entryA.helpText == entryB.helpText) || entryA.texts.size() != entryB.texts.size())
            return false;
        for (auto x = entryA.texts.begin(), y = entryB.texts.begin(); x != entryA.texts.end(); ++x, ++y)
            if (x->first != y->first || !(x->second == y->second))
                return false;
    }
    return true;
}

bool LControlDescriptor::Equals(const ConstRCPtr<LControlDescriptor>& other) const
{
    // A null on either side, including identifier, skin or layout, answers false, so two skinless
    // descriptors are never equal.
    if (!other || !mIdentifier || !other->mIdentifier || !mSkin || !other->mSkin || !mLayout ||
        !other->mLayout)
        return false;
    if (!(mIdentifier->GetText() == other->mIdentifier->GetText()) ||
        !(SkinIdentifierText(mSkin.Get()) == SkinIdentifierText(other->mSkin.Get())))
        return false;
    if (!LayoutsEqual(*mLayout, *other->mLayout))
        return false;
    // Create params compare only when either side has them; both absent counts as equal.
    if (mCreateParams || other->mCreateParams)
        if (!mCreateParams || !mCreateParams->Equals(other->mCreateParams))
            return false;
    if (!StringTablesEqual(mStringTable, other->mStringTable))
        return false;
    // Fonts follow the same rule: both null is equal, one null is not.
    if ((mFont || other->mFont) && !(mFont && mFont->Equals(other->mFont)))
        return false;
    if (mFontInheritsFromParent != other->mFontInheritsFromParent)
        return false;

    const LSkinDescriptor::LookList* looks = mSkin->GetLookList().Get();
    const LSkinDescriptor::LookList* otherLooks = other->mSkin->GetLookList().Get();
    const std::uint32_t lookCount = looks ? looks->GetCount() : 0;
    if (lookCount != (otherLooks ? otherLooks->GetCount() : 0))
        return false;
    for (std::uint32_t i = 0; i < lookCount; ++i)
    {
        const LLookDescriptor* mine = looks->GetAt(i)->Get();
        const LLookDescriptor* theirs = otherLooks->GetAt(i)->Get();
        if (!mine || !theirs)
        {
            if (mine || theirs)
                return false;
            continue;
        }
        // Looks compare by the identity of their base objects, not by content.
        if (mine->GetBase().Get() != theirs->GetBase().Get())
            return false;
    }

    const LSkinDescriptor::Children& children = *mSkin->GetChildren();
    const LSkinDescriptor::Children& otherChildren = *other->mSkin->GetChildren();
    if (children.GetCount() != otherChildren.GetCount())
        return false;
    // Children compare by object identity, position by position, not by content.
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        if (children.GetAt(i)->Get() != otherChildren.GetAt(i)->Get())
            return false;
    return true;
}

ConstRCPtr<LFont> LControlDescriptor::CreateFont(IRootWindowDpi* rootWindow) const
{
    return LFontDescriptor::ResolveFont(mFont, rootWindow);
}

RCPtr<LAppSkin> LControlDescriptor::FindOwningAppSkin() const
{
    // Only top-level descriptors can belong to an application skin; the first skin whose name
    // matches the owner skin name exactly answers.
    if (!IsTopLevel())
        return RCPtr<LAppSkin>::Null;
    const ConstRCPtr<LApplicationDescriptor> application = GetApplicationDescriptor();
    if (!application)
        return RCPtr<LAppSkin>::Null;
    const LApplicationDescriptor::Skins& skins = application->GetSkins();
    for (std::uint32_t i = 0; i < skins.GetCount(); ++i)
    {
        const RCPtr<LAppSkin>& skin = *skins.GetAt(i);
        if (skin && skin->GetName().ToString() == GetOwnerSkinName())
            return skin;
    }
    return RCPtr<LAppSkin>::Null;
}

NVRESULT LControlDescriptor::ReleaseSelfReferences()
{
    return Registry::Unregister(*this);
}

std::uint32_t LControlDescriptor::GetRegisteredCount()
{
    return Registry::GetCount();
}

RCPtr<LControlDescriptor> LControlDescriptor::GetRegisteredAt(std::uint32_t index)
{
    return Registry::GetAt(index);
}

NVRESULT LControlDescriptor::SetFont(const ConstRCPtr<LFontDescriptor>& font, bool inheritsFromParent)
{
    // The given font is copied, so later changes to the caller's object do not reach this
    // descriptor; null puts a fresh LFontDescriptor::Create font in its place.
    mFont = font ? font->Copy() : LFontDescriptor::Create();
    mFontInheritsFromParent = inheritsFromParent;
    return S_OK;
}
} // namespace NV
