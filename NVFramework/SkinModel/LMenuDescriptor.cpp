#include "SkinModel/LMenuDescriptor.h"

#include "ObjectBase/Exception.h"
#include "Platform/UserInterfaceThread.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace NV
{
namespace
{
using String = StringT<wchar_t, char>;
using Entries = IArray<Pair<String, String>>;

constexpr const char* kMenuSource = "NVFramework/ControlBase/LMenuDescriptor";

std::wstring_view View(const String& text)
{
    return {text.GetBuffer(), static_cast<std::size_t>(text.GetLength())};
}

String ToText(std::wstring_view text)
{
    String result;
    result.Assign(text.data(), static_cast<std::int32_t>(text.size()));
    return result;
}

// The leading decimal digits of text as a number; 0 when there are none. Saturates, since an
// index that large can never be the next one anyway.
std::int64_t LeadingNumber(std::wstring_view text)
{
    std::int64_t value = 0;
    for (const wchar_t c : text)
    {
        if (c < L'0' || c > L'9')
            break;
        value = std::min<std::int64_t>(value * 10 + (c - L'0'), std::numeric_limits<std::int32_t>::max());
    }
    return value;
}

// One entry as the key places it.
struct ParsedEntry
{
    std::int64_t index = 0;
    String command;
    String text;
};

struct ParsedMenus
{
    std::vector<ParsedEntry> topLevel;
    std::map<String, std::vector<ParsedEntry>> submenus;
};

// The key split at every ".": dots in a row or at the start give empty parts, dots at the end
// give none.
std::vector<std::wstring_view> KeyParts(std::wstring_view key)
{
    while (!key.empty() && key.back() == L'.')
        key.remove_suffix(1);
    std::vector<std::wstring_view> parts;
    if (key.empty())
        return parts;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t dot = key.find(L'.', start);
        parts.push_back(key.substr(start, dot == std::wstring_view::npos ? dot : dot - start));
        if (dot == std::wstring_view::npos)
            return parts;
        start = dot + 1;
    }
}

// Each menu's entries in ascending index, equal indices in the order given; then only the run
// 0, 1, 2, ... is kept. Sorting first means that entries read in the text order of their keys
// ("10" before "2") still come out in number order.
void KeepConsecutive(std::vector<ParsedEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ParsedEntry& a, const ParsedEntry& b) { return a.index < b.index; });
    std::vector<ParsedEntry> kept;
    for (ParsedEntry& entry : entries)
        if (entry.index == static_cast<std::int64_t>(kept.size()))
            kept.push_back(std::move(entry));
    entries = std::move(kept);
}

class MenuBuilder
{
public:
    explicit MenuBuilder(const ParsedMenus& menus) : mMenus(menus) {}

    void Build(LMenuDescriptor& menu, const std::vector<ParsedEntry>& entries)
    {
        for (const ParsedEntry& entry : entries)
        {
            const std::wstring_view text = View(entry.text);
            const std::size_t bar = text.find(L'|');
            const String label = ToText(text.substr(0, bar));
            const String extra = bar == std::wstring_view::npos ? String() : ToText(text.substr(bar + 1));
            const auto submenu = mMenus.submenus.find(entry.command);
            // A submenu already being built on this path would contain itself without end; such
            // an entry stays a plain command.
            if (submenu != mMenus.submenus.end() && !mOpen.contains(entry.command))
            {
                RCPtr<LMenuItemDescriptor> item =
                    MakeRC<LMenuItemDescriptor>(label, String(), true, false, false);
                if (!extra.IsEmpty())
                    item->SetExtraText(extra);
                menu.InsertItem(menu.GetItemCount(), item);
                mOpen.insert(entry.command);
                Build(*item, submenu->second);
                mOpen.erase(entry.command);
            }
            else if (entry.command.IsEqual(L"-"))
            {
                menu.InsertSeparator(menu.GetItemCount());
            }
            else
            {
                RCPtr<LMenuItemDescriptor> item =
                    MakeRC<LMenuItemDescriptor>(label, entry.command, true, false, false);
                item->SetExtraText(extra);
                menu.InsertItem(menu.GetItemCount(), item);
            }
        }
    }

private:
    const ParsedMenus& mMenus;
    std::set<String> mOpen;
};
} // namespace

LMenuDescriptor::LMenuDescriptor() = default;

LMenuDescriptor::~LMenuDescriptor()
{
    // An entry taken out of its list by hand and dropped still holds its parent's count.
    if (mParent)
        SetParentMenu(*this, nullptr);
}

NVRESULT LMenuDescriptor::ReleaseSelfReferences()
{
    return Cleanup();
}

NVRESULT LMenuDescriptor::Cleanup()
{
    ReleaseItems();
    return S_OK;
}

NVRESULT LMenuDescriptor::ReleaseItems()
{
    while (const std::uint32_t count = mItems.GetCount())
    {
        RCPtr<LMenuItemDescriptor> item;
        mItems.RemoveItem(count - 1, item);
        // An entry that was put into another menu since is linked there, and stays so.
        if (item && item->mParent.Get() == this)
            SetParentMenu(*item, nullptr);
    }
    if (mParent)
        SetParentMenu(*this, nullptr);
    return S_OK;
}

void LMenuDescriptor::SetParentMenu(LMenuDescriptor& item, LMenuDescriptor* menu)
{
    LMenuDescriptor* former = item.mParent.Get();
    if (former == menu)
        return;
    // The new parent's reference and self reference are taken before the old ones go, and a
    // self reference is dropped before its reference, so that the count of outside references
    // seen by Release never falls to one on the way.
    if (menu)
    {
        menu->AddRef();
        menu->AddSelfReference();
    }
    RCPtr<LMenuDescriptor> old = std::move(item.mParent);
    item.mParent = RCPtr<LMenuDescriptor>(menu);
    if (menu)
        menu->Release();
    if (former)
        former->RemoveSelfReference();
    old = nullptr;
}

RCPtr<LMenuDescriptor> LMenuDescriptor::CloneMenu() const
{
    RCPtr<LMenuDescriptor> copy = MakeRC<LMenuDescriptor>();
    CloneItemsInto(*copy);
    return copy;
}

void LMenuDescriptor::CloneItemsInto(LMenuDescriptor& target) const
{
    for (std::uint32_t i = 0; i < mItems.GetCount(); ++i)
        if (const RCPtr<LMenuItemDescriptor>& item = *mItems.GetAt(i))
            target.InsertItem(target.GetItemCount(), item->CloneItem());
}

NVRESULT LMenuDescriptor::GetItemInfo(std::uint32_t index, MenuItemState& state) const
{
    state = MenuItemState();
    if (index >= mItems.GetCount())
        return E_INVALIDARG;
    const LMenuItemDescriptor& item = **mItems.GetAt(index);
    state.enabled = item.IsEnabled();
    state.checked = item.IsChecked();
    state.label = item.GetLabel();
    return S_OK;
}

NVRESULT LMenuDescriptor::InsertItem(std::uint32_t index, const RCPtr<LMenuItemDescriptor>& item)
{
    Platform::CheckUserInterfaceThread("LMenuDescriptor::InsertItem");
    if (!item)
        return E_INVALIDARG;
    // An entry that holds this menu, at any depth, would make a cycle that nothing takes apart.
    for (const LMenuDescriptor* menu = this; menu; menu = menu->mParent.Get())
        if (menu == item.Get())
            return E_INVALIDARG;
    const NVRESULT result = mItems.InsertAt(index, item);
    if (result >= 0)
        SetParentMenu(*item, this);
    return result;
}

NVRESULT LMenuDescriptor::InsertNewItem(std::uint32_t index, const String& label, const String& command,
                                        bool enabled, bool checked)
{
    Platform::CheckUserInterfaceThread("LMenuDescriptor::InsertNewItem");
    return InsertItem(index, MakeRC<LMenuItemDescriptor>(label, command, enabled, checked, false));
}

NVRESULT LMenuDescriptor::InsertSeparator(std::uint32_t index)
{
    Platform::CheckUserInterfaceThread("LMenuDescriptor::InsertSeparator");
    return InsertItem(index, MakeRC<LMenuItemDescriptor>(String(), String(), true, false, true));
}

const RCPtr<LMenuItemDescriptor>& LMenuDescriptor::GetItem(std::uint32_t index) const
{
    if (index >= mItems.GetCount())
        ThrowOutOfRange(
            ErrorText(kOutOfRange, "", "NV::LMenuDescriptor::GetItem", kMenuSource, __LINE__).c_str());
    return *mItems.GetAt(index);
}

LMenuItemDescriptor::LMenuItemDescriptor(const String& label, const String& command, bool enabled,
                                         bool checked, bool separator)
    : mLabel(label), mCommand(command), mEnabled(enabled), mChecked(checked), mSeparator(separator)
{
}

LMenuItemDescriptor::~LMenuItemDescriptor() = default;

StringT<wchar_t, char> LMenuItemDescriptor::ToString() const
{
    return mLabel;
}

RCPtr<LMenuItemDescriptor> LMenuItemDescriptor::CloneItem() const
{
    RCPtr<LMenuItemDescriptor> copy = MakeRC<LMenuItemDescriptor>(String(), String(), false, false, false);
    copy->mLabel = mLabel;
    copy->mHotKeyText = mHotKeyText;
    copy->mExtraText = mExtraText;
    copy->mCommand = mCommand;
    copy->mEnabled = mEnabled;
    copy->mChecked = mChecked;
    copy->mSeparator = mSeparator;
    CloneItemsInto(*copy);
    return copy;
}

RCPtr<LMenuDescriptor> BuildMenuFromEntries(const Entries& entries)
{
    ParsedMenus menus;
    for (std::uint32_t i = 0; i < entries.GetCount(); ++i)
    {
        const Pair<String, String>& entry = *entries.GetAt(i);
        const std::vector<std::wstring_view> parts = KeyParts(View(entry.first));
        if (parts.size() < 2 || parts[0].empty())
            continue;
        if (parts[0][0] >= L'0' && parts[0][0] <= L'9')
        {
            menus.topLevel.push_back({LeadingNumber(parts[0]), ToText(parts[1]), entry.second});
        }
        else
        {
            const String command = parts.size() > 2 ? ToText(parts[2]) : String();
            menus.submenus[ToText(parts[0])].push_back({LeadingNumber(parts[1]), command, entry.second});
        }
    }
    KeepConsecutive(menus.topLevel);
    for (auto& submenu : menus.submenus)
        KeepConsecutive(submenu.second);

    RCPtr<LMenuDescriptor> menu = MakeRC<LMenuDescriptor>();
    MenuBuilder(menus).Build(*menu, menus.topLevel);
    return menu;
}
} // namespace NV
