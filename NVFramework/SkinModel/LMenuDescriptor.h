#pragma once
// Menus as data. An LMenuDescriptor is an ordered list of LMenuItemDescriptor entries; an entry
// is itself a menu descriptor, and its own entries are its submenu. An entry carries no code:
// choosing it posts the notification named by its command, and the control that owns the menu
// answers state queries for that command (MenuItemState).
//
// Every entry links back to the menu that holds it. That link is one reference and one self
// reference of the parent, so the cycle menu -> entry -> menu is internal: when the last outside
// reference to a menu goes, its release hook takes its entries out (ReleaseItems) and the whole
// tree is freed. Every operation here that sets or clears a link keeps that bookkeeping.
//
// Menus are shared: copying a pointer shares the object, and a copy-on-write request ends in the
// base class's logic error. A separate copy is made only with the deep clones. Menus belong to
// the user-interface thread.
#include "ObjectBase/LHolder.h"
#include "ObjectBase/LRefCountedObject.h"
#include "ObjectBase/RCPtr.h"
#include "Utilities/Storage/IArray.h"
#include "Utilities/Storage/Pair.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LMenuItemDescriptor;

// The state of one entry as the menu reads it and the owning control may change it.
struct MenuItemState
{
    bool enabled = false;
    bool checked = false;
    StringT<wchar_t, char> label;
};

class LMenuDescriptor : public LTaggableObject, public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;
    using Items = RCPtrArray<LMenuItemDescriptor, 1, 0>;

    // An empty menu without a parent.
    LMenuDescriptor();
    // Releases the entries, the parent link (with its self reference) and the tag.
    ~LMenuDescriptor() override;

    // The final-release hook: runs Cleanup.
    NVRESULT ReleaseSelfReferences() override;
    // Takes the menu apart (ReleaseItems); S_OK in every case.
    NVRESULT Cleanup();

    // From the last entry to the first: clears the entry's link to this menu and removes it
    // from the list. Then clears this menu's own parent link. Returns 0.
    NVRESULT ReleaseItems();

    // A new top-level menu holding a deep copy of every entry, each linked to it.
    RCPtr<LMenuDescriptor> CloneMenu() const;

    // The entry's enabled and checked marks and label. The record is cleared first; E_INVALIDARG
    // when the index is not below the count, else 0.
    NVRESULT GetItemInfo(std::uint32_t index, MenuItemState& state) const;

    // Inserts the entry at the index and, when that succeeded, links it to this menu (taking it
    // from a menu it was linked to). Returns the index, or E_INVALIDARG for an index past the
    // end, a null entry, or an entry that is this menu or contains it.
    NVRESULT InsertItem(std::uint32_t index, const RCPtr<LMenuItemDescriptor>& item);
    // A new entry (not a separator) made of these values, inserted as by InsertItem.
    NVRESULT InsertNewItem(std::uint32_t index, const String& label, const String& command, bool enabled,
                           bool checked);
    // A new separator (empty label and command, enabled, not checked), inserted as by InsertItem.
    NVRESULT InsertSeparator(std::uint32_t index);

    // Replaces the item's parent link by menu (null clears it), moving the self reference from
    // the former parent to the new one.
    static void SetParentMenu(LMenuDescriptor& item, LMenuDescriptor* menu);

    const Items& GetItems() const { return mItems; }
    Items& GetItems() { return mItems; }
    std::uint32_t GetItemCount() const { return mItems.GetCount(); }
    // The entry at the index; the array's "Out of Range" error past the end.
    const RCPtr<LMenuItemDescriptor>& GetItem(std::uint32_t index) const;
    // The menu or entry that holds this one; null at top level.
    const RCPtr<LMenuDescriptor>& GetParentMenu() const { return mParent; }

protected:
    // Deep copies of this menu's entries, appended to target and linked to it.
    void CloneItemsInto(LMenuDescriptor& target) const;

private:
    Items mItems;
    RCPtr<LMenuDescriptor> mParent;
};

class LMenuItemDescriptor : public LMenuDescriptor
{
public:
    // The hot-key and extra texts start empty, the submenu empty, the parent null.
    LMenuItemDescriptor(const String& label, const String& command, bool enabled, bool checked,
                        bool separator);
    ~LMenuItemDescriptor() override;

    // The label.
    String ToString() const override;

    // A new entry with the same texts and marks and a deep copy of its submenu; no parent.
    RCPtr<LMenuItemDescriptor> CloneItem() const;

    const String& GetLabel() const { return mLabel; }
    void SetLabel(const String& label) { mLabel = label; }
    // The key chord shown at the right of the entry.
    const String& GetHotKeyText() const { return mHotKeyText; }
    void SetHotKeyText(const String& text) { mHotKeyText = text; }
    // The text after "|" of a menu entry read from a string table.
    const String& GetExtraText() const { return mExtraText; }
    void SetExtraText(const String& text) { mExtraText = text; }
    // The notification posted when the entry is chosen; empty for a separator or a submenu.
    const String& GetCommand() const { return mCommand; }
    void SetCommand(const String& command) { mCommand = command; }
    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsChecked() const { return mChecked; }
    void SetChecked(bool checked) { mChecked = checked; }
    bool IsSeparator() const { return mSeparator; }
    void SetSeparator(bool separator) { mSeparator = separator; }
    // An entry with entries of its own opens a submenu.
    bool HasSubmenu() const { return GetItemCount() != 0; }

private:
    String mLabel;
    String mHotKeyText;
    String mExtraText;
    String mCommand;
    bool mEnabled;
    bool mChecked;
    bool mSeparator;
};

// A menu built from (key, text) entries such as a control's string-table rows. The key names
// the entry's place: "N.command" is entry N of the top-level menu, "Name.N.command" entry N of
// the submenu Name. The text is the label, optionally followed by "|" and an extra text. A
// command "-" makes a separator; a command that names a submenu makes that submenu. Each menu
// takes its entries in ascending index, and an entry is kept only when its index equals the
// number kept before it, so a gap ends the menu. Entries that fit none of this are dropped;
// the result is never null, and empty when nothing was kept.
RCPtr<LMenuDescriptor>
BuildMenuFromEntries(const IArray<Pair<StringT<wchar_t, char>, StringT<wchar_t, char>>>& entries);
} // namespace NV
