// Context menus of a control: the menu a right click shows, the routing of its commands that have
// hot keys, the popup it is shown in and the menus a control's string table describes.
#include "ControlBase/ApplicationServices.h"
#include "ControlBase/IPopupMenu.h"
#include "ControlBase/LControl.h"
#include "ControlBase/LControlFactory.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LMenuDescriptor.h"
#include "System/LGlobalHotKeyManager.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/Pair.h"

#include <algorithm>
#include <vector>

namespace NV
{
namespace ContextMenuDetail
{
using String = LControl::String;
using Entries = Array<Pair<String, String>>;

// The keys of a control's string table that describe its menus: one menu under "CONTEXT_MENU.",
// or several named "CONTEXT_MENU<name>.".
constexpr const wchar_t* kMenuKeyPrefix = L"CONTEXT_MENU";
constexpr const wchar_t* kSingleMenuPrefix = L"CONTEXT_MENU.";
constexpr const wchar_t* kPopupName = L"contextMenu";

// The entries with their keys' first count units removed.
Entries StripKeys(const Entries& entries, std::int32_t count)
{
    Entries stripped;
    for (std::uint32_t i = 0; i < entries.GetCount(); ++i)
    {
        const auto& [key, text] = *entries.GetAt(i);
        stripped.Append(Pair<String, String>{key.MidToEnd(count), text});
    }
    return stripped;
}

// The window's hot-key manager of the control's tree; none without a window or manager.
RCPtr<LGlobalHotKeyManager> WindowHotKeys(const LControl& control)
{
    const RCPtr<IRootWindow> rootWindow = control.GetTopRootWindowRef();
    return rootWindow ? rootWindow->GetHotKeyManager() : RCPtr<LGlobalHotKeyManager>();
}
} // namespace ContextMenuDetail

NVRESULT LControl::SetContextMenu(const RCPtr<LMenuDescriptor>& menu)
{
    if (mContextMenu)
        HookMenuCommands(mContextMenu, false);
    mContextMenu = menu;
    if (mContextMenu)
        HookMenuCommands(mContextMenu, true);
    return S_OK;
}

NVRESULT LControl::HookMenuCommands(const RCPtr<LMenuDescriptor>& menu, bool hook)
{
    if (!menu)
        return E_INVALIDARG;
    const RCPtr<LGlobalHotKeyManager> windowKeys = ContextMenuDetail::WindowHotKeys(*this);
    LGlobalHotKeyManager* const applicationKeys = GetGlobalHotKeys();
    for (std::uint32_t i = 0; i < menu->GetItemCount(); ++i)
    {
        const RCPtr<LMenuItemDescriptor>& item = menu->GetItem(i);
        if (!item)
            continue;
        if (item->HasSubmenu())
        {
            HookMenuCommands(RCPtr<LMenuDescriptor>(item), hook);
            continue;
        }
        const String& command = item->GetCommand();
        if (command.IsEmpty())
            continue;
        const bool bound = (windowKeys && windowKeys->HasCommand(command.GetBuffer())) ||
                           (applicationKeys != nullptr && applicationKeys->HasCommand(command.GetBuffer()));
        if (!bound)
            continue;
        if (hook)
        {
            AddHandler(&LControl::ForwardMenuCommand, command.GetBuffer());
            continue;
        }
        // Only the forwarding comes out: a handler the control routes the command to itself was
        // not added here and stays.
        HandlerMember member = nullptr;
        if (mHandlers && mHandlers->Find(nullptr, InternString(command.GetBuffer()), member) &&
            member == &LControl::ForwardMenuCommand)
            RemoveHandler(nullptr, command.GetBuffer());
    }
    return S_OK;
}

NVRESULT LControl::ForwardMenuCommand(const NotificationDistributorRCPtr&,
                                      const ConstNotificationRCPtr& notification)
{
    if (!notification)
        return 1;
    const wchar_t* command = notification->GetID();
    const RCPtr<LGlobalHotKeyManager> windowKeys = ContextMenuDetail::WindowHotKeys(*this);
    if (windowKeys && windowKeys->HasCommand(command))
        windowKeys->PostCommand(command);
    else if (LGlobalHotKeyManager* const applicationKeys = GetGlobalHotKeys())
        applicationKeys->PostCommand(command);
    return 1;
}

NVRESULT LControl::SetMenuCommandReceiver(const RCPtr<LNotificationReceiver>& receiver)
{
    if (mMenuCommandReceiver.Get() != receiver.Get())
        mMenuCommandReceiver = receiver;
    return S_OK;
}

NVRESULT LControl::ShowContextMenu(const RCPtr<LMenuDescriptor>& menu)
{
    if (!menu)
        return E_INVALIDARG;
    LControlFactory* const factory = GetControlFactory();
    if (factory == nullptr)
        return S_OK;
    const String name(ContextMenuDetail::kPopupName);
    const RCPtr<LControlDescriptor> descriptor = factory->GetSkinDescriptor(name, RCPtr<LAppSkin>());
    if (!descriptor)
        return S_OK;
    const ControlRCPtr hold(this);
    // A popup shown before that is still a child (open, or never shown outside a window) would
    // keep the name from the new one: it is hidden and leaves while the new one is made, and
    // goes no sooner than this call.
    const ControlRCPtr previous = FindChildByName(name);
    if (dynamic_cast<IPopupMenu*>(previous.Get()) != nullptr)
    {
        previous->SetVisible(false);
        RemoveChild(previous);
    }
    const ControlRCPtr control = factory->CreateControl(descriptor, hold);
    IPopupMenu* const popup = dynamic_cast<IPopupMenu*>(control.Get());
    if (popup == nullptr)
    {
        // Whatever else the skin made there is not left standing in the control.
        if (control)
            control->Detach();
        return S_OK;
    }
    control->SetVisible(false);
    if (mMenuCommandReceiver)
        popup->SetCommandReceiver(mMenuCommandReceiver);
    popup->SetMenuDescriptor(menu);
    OnContextMenuShowing(control);
    popup->ShowAt();
    return S_OK;
}

NVRESULT LControl::GetContextMenuItems(RCPtrArray<LMenuDescriptor, 1, 0>& menus)
{
    using namespace ContextMenuDetail;
    const RCPtr<LStringTable> table = GetStringTable();
    if (!table)
        return 1;
    Entries entries;
    const String single(kSingleMenuPrefix);
    table->FindKeysWithPrefix(single, entries);
    if (entries.GetCount() > 0)
    {
        menus.Append(BuildMenuFromEntries(StripKeys(entries, single.GetLength())));
        return 1;
    }
    table->FindKeysWithPrefix(String(kMenuKeyPrefix), entries);
    std::vector<String> names;
    for (std::uint32_t i = 0; i < entries.GetCount(); ++i)
    {
        const String& key = entries.GetAt(i)->first;
        const std::int32_t dot = key.IndexOfChar('.');
        if (dot < 0)
            continue;
        const String name = key.Mid(0, dot);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const String& name : names)
    {
        // The name with its dot, so that a group whose name begins another's does not take the
        // other's entries.
        String prefix(name);
        prefix.Append(String(L"."));
        Entries group;
        table->FindKeysWithPrefix(prefix, group);
        menus.Append(BuildMenuFromEntries(StripKeys(group, prefix.GetLength())));
    }
    return 1;
}
} // namespace NV
