/*
 * Builds and runs a menu bar whose top-level menus are its combo-menu children that have a popup.
 * Initialize sorts those children into the template, which is detached, and the fixed menus. It
 * then adds one menu per string-table title, each holding the matching context-menu contents.
 * InsertMenu and AppendMenuControl create further titles from the template descriptor and place
 * each new title by the name of the title before it. CreateFromDescriptor rebuilds the added menus
 * after a new skin. Each adopted popup receives an updater, and the bar forwards its item-state
 * queries to the updater's control.
 */
#include "Controls/LMainMenu.h"

#include "ControlBase/ApplicationServices.h"
#include "ControlBase/EventParams.h"
#include "ControlBase/IRootWindow.h"
#include "ControlBase/LControlFactory.h"
#include "Controls/LComboMenu.h"
#include "Controls/LPopupMenu.h"
#include "Notification/LNotificationQueue.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LMenuDescriptor.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/Pair.h"

#include <algorithm>
#include <map>

namespace NV
{
namespace
{
// The contains-focus bit of the condition word.
constexpr std::uint32_t kContainsFocusBit = 0x2;

// The menu's popup; none for a title without one.
RCPtr<LPopupMenu> PopupOf(const RCPtr<LComboMenu>& menu)
{
    return menu ? menu->GetPopupMenu() : RCPtr<LPopupMenu>();
}
} // namespace

LMainMenu::LMainMenu(const ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

LMainMenu::~LMainMenu() = default;

std::vector<RCPtr<LComboMenu>> LMainMenu::GetMenus() const
{
    std::vector<RCPtr<LComboMenu>> menus;
    for (std::uint32_t i = 0; i < mChildren.Count(); ++i)
    {
        // The child index is not the menu index: children that are not combo menus, or that have
        // no popup, are skipped, so later menus shift down.
        RCPtr<LComboMenu> menu = DynamicCast<LComboMenu>(mChildren.GetAt(i, kInsertionOrder));
        if (menu && menu->GetPopupMenu())
            menus.push_back(menu);
    }
    return menus;
}

void LMainMenu::AdoptMenu(const RCPtr<LComboMenu>& menu, bool attach)
{
    const RCPtr<LPopupMenu> popup = PopupOf(menu);
    if (!popup)
        return;
    // Inside the bar, which passes the focus on, a title still takes it at a press.
    menu->SetFocusBoundary(true);
    // Each adopted popup receives its own updater from CreateMenuItemUpdater.
    popup->SetMenuItemUpdater(CreateMenuItemUpdater());
    // Initialize passes false, because the window may not exist yet; ProcessRootWindowAquired sets
    // the owners later.
    if (!attach)
        return;
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    if (rootWindow && rootWindow->GetRootControl())
        popup->SetOwner(rootWindow->GetNotificationQueue());
}

NVRESULT LMainMenu::Initialize()
{
    const NVRESULT result = LControl::Initialize();
    SetNotFocusable(true);

    // Keeps the bar alive while children are detached and adopted.
    const ControlRCPtr hold(this);
    // Walks from the last child, so without a template the fallback descriptor comes from the last
    // fixed menu. A template found later in the walk still overwrites that fallback at the next
    // step.
    for (std::uint32_t i = mChildren.Count(); i-- > 0;)
    {
        const RCPtr<LComboMenu> menu = DynamicCast<LComboMenu>(mChildren.GetAt(i, kInsertionOrder));
        if (!menu)
            continue;
        if (menu->GetName() == String(kTemplateName))
        {
            mTemplateDescriptor = menu->GetDescriptor();
            // Detaching removes the template from the child list, so GetMenus never counts it.
            menu->Detach();
            mTemplateFound = true;
            continue;
        }
        if (!menu->GetPopupMenu())
            continue;
        AdoptMenu(menu, false);
        ++mFixedCount;
        if (!mTemplateDescriptor)
            mTemplateDescriptor = menu->GetDescriptor();
    }

    // The titles: "MENU_LABEL.<n>" names title n, a gap leaving an empty title. They are kept by
    // number, so that a number far beyond any menu (or below 0) costs nothing: such a list never
    // matches the contents.
    const RCPtr<LStringTable> table = GetStringTable();
    if (!table)
        return result;
    Array<Pair<String, String>> entries;
    table->FindKeysWithPrefix(String(kTitlePrefix), entries);
    const std::size_t prefixLength = String(kTitlePrefix).GetLength();
    std::map<std::int64_t, String> titles;
    std::int64_t titleCount = 0;
    for (std::uint32_t i = 0; i < entries.GetCount(); ++i)
    {
        const Pair<String, String>& entry = *entries.GetAt(i);
        const std::int64_t number = String(entry.first.GetBuffer() + prefixLength).ToInt();
        // Negative numbers are dropped; any other number widens titleCount.
        if (number < 0)
            continue;
        titles[number] = entry.second;
        // Example: keys numbered 0 and 2 give titleCount 3, and title 1 stays empty.
        titleCount = std::max(titleCount, number + 1);
    }

    // The contents, one menu per title; a title that cannot be added leaves its place to the next.
    RCPtrArray<LMenuDescriptor, 1, 0> menus;
    // Nothing is added unless the context menu count equals titleCount. A stray key numbered 1000
    // makes titleCount 1001, so no added menus are built.
    if (GetContextMenuItems(menus) < 0 || static_cast<std::int64_t>(menus.GetCount()) != titleCount)
        return result;
    std::uint32_t failures = 0;
    for (std::uint32_t i = 0; i < menus.GetCount(); ++i)
    {
        const auto found = titles.find(i);
        const String title = found != titles.end() ? found->second : String();
        // Subtracting failures keeps the added indexes contiguous. If menu 1 fails, menu 2 is
        // inserted at index 1. The title serves as both name and text, so a repeated title fails
        // in AppendMenuCotrol on its name.
        if (InsertMenu(i - failures, title, title, *menus.GetAt(i)) < 0)
            ++failures;
    }
    return result;
}

bool LMainMenu::SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>& updater)
{
    // Compares pointers only; the same updater leaves mUpdater untouched.
    if (mUpdater.Get() == updater.Get())
        return true;
    mUpdater = updater;
    return false;
}

NVRESULT LMainMenu::QueryMenuItemState(const RCPtr<LMenuDescriptor>& menu, std::int32_t index,
                                       const String& command, MenuItemState& state)
{
    // A non-negative result without a state answer when no updater is set.
    if (!mUpdater)
        return 1;
    const ControlRCPtr control = mUpdater->GetControl();
    if (!control)
        return E_FAIL;
    return control->QueryMenuItemState(menu, index, command, state);
}

ControlRCPtr LMainMenu::GetEditTarget()
{
    // The remembered control is used only while it still reports IsEditTarget; otherwise the
    // request goes to the parent.
    if (mEditTarget && mEditTarget->IsEditTarget())
        return mEditTarget;
    const ControlRCPtr parent = GetParent();
    return parent ? parent->GetEditTarget() : ControlRCPtr();
}

void LMainMenu::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    LControl::OnConditionsChanged(conditions);
    // Acts only on the transition into contains-focus, so a focus move inside the bar keeps the
    // first remembered target.
    if (!conditions || (conditions->newConditions & kContainsFocusBit) == 0 ||
        (conditions->oldConditions & kContainsFocusBit) != 0)
        return;
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    mEditTarget = rootWindow ? rootWindow->GetPreviousFocusControl() : ControlRCPtr();
}

void LMainMenu::ProcessRootWindowAquired()
{
    const ControlRCPtr hold(this);
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    const RCPtr<LNotificationQueue> queue = rootWindow ? rootWindow->GetNotificationQueue() : nullptr;
    if (queue)
    {
        const std::vector<RCPtr<LComboMenu>> menus = GetMenus();
        // Every menu from GetMenus has a popup, so PopupOf never yields null here. The base call
        // comes after the owners are set.
        for (auto it = menus.rbegin(); it != menus.rend(); ++it)
            PopupOf(*it)->SetOwner(queue);
    }
    LControl::ProcessRootWindowAquired();
}

// --- Top-level menus by index ------------------------------------------------------------------

RCPtr<LMenuDescriptor> LMainMenu::GetItem(std::uint32_t index) const
{
    const std::vector<RCPtr<LComboMenu>> menus = GetMenus();
    if (index >= menus.size())
        return RCPtr<LMenuDescriptor>();
    // GetMenus guarantees the popup exists.
    return PopupOf(menus[index])->GetMenu();
}

NVRESULT LMainMenu::SetItem(std::uint32_t index, const RCPtr<LMenuDescriptor>& menu)
{
    const std::vector<RCPtr<LComboMenu>> menus = GetMenus();
    if (index >= menus.size())
        return E_INVALIDARG;
    return PopupOf(menus[index])->SetMenuDescriptor(menu);
}

NVRESULT LMainMenu::InsertMenu(std::uint32_t index, const String& name, const String& text,
                               const RCPtr<LMenuDescriptor>& menu)
{
    if (!menu)
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    std::vector<RCPtr<LComboMenu>> menus = GetMenus();
    // A negative fixed count is treated as 0.
    const auto fixed = static_cast<std::size_t>(std::max(mFixedCount, 0));
    const std::size_t added = menus.size() > fixed ? menus.size() - fixed : 0;
    // An index equal to added appends at the end of the row.
    if (index > added)
        return E_INVALIDARG;
    std::size_t target = menus.size();
    if (index < added)
    {
        // The added menu now at the index, found again by its name from the last.
        const String& current = menus[fixed + index]->GetName();
        std::size_t found = menus.size();
        for (std::size_t k = menus.size(); k-- > 0;)
        {
            if (menus[k]->GetName() == current)
            {
                found = k;
                break;
            }
        }
        // A match among the fixed menus, or no match at all, is rejected before anything is
        // created.
        if (found == menus.size() || found < fixed)
            return E_INVALIDARG;
        target = found;
    }
    // The new title is appended at the end under the requested name, which also rejects a name
    // already in use.
    if (AppendMenuControl(name) < 0)
        return E_INVALIDARG;

    // Each later title takes over the contents, text and name of the one before it; the name
    // before gets a "_" so that no two titles share a name meanwhile. Renaming through the child
    // list rewrites the later titles' placement references with it.
    menus = GetMenus();
    // Example: two fixed menus and added A and B, inserting at index 0, gives target 2. At k 4 the
    // new title takes B's contents and name while B becomes "B_". At k 3 that title takes A's
    // contents and name, and A becomes "A_". The row then reads name, A, B.
    for (std::size_t k = menus.size() - 1; k > target; --k)
    {
        const RCPtr<LComboMenu>& before = menus[k - 1];
        const RCPtr<LComboMenu>& after = menus[k];
        if (const RCPtr<LMenuDescriptor>& contents = PopupOf(before)->GetMenu())
            PopupOf(after)->SetMenuDescriptor(contents);
        after->SetText(before->GetText());
        const String oldName = before->GetName();
        mChildren.RenameChild(ControlRCPtr(before), oldName + String(L"_"));
        mChildren.RenameChild(ControlRCPtr(after), oldName);
    }
    const RCPtr<LComboMenu>& inserted = menus[target];
    inserted->SetText(text);
    PopupOf(inserted)->SetMenuDescriptor(menu);
    // The title at target ends with the requested name; no other child holds that name any more.
    mChildren.RenameChild(ControlRCPtr(inserted), name);
    // The result is an added-menu index, not a child index.
    return static_cast<NVRESULT>(target - fixed);
}

NVRESULT LMainMenu::AppendMenuControl(const String& name)
{
    if (FindChildByName(name))
        return E_INVALIDARG;
    LControlFactory* factory = GetControlFactory();
    if (!mTemplateDescriptor || factory == nullptr)
        return E_FAIL;
    const ControlRCPtr hold(this);
    // A Copy() of the template's layout, or a fresh layout, is edited below, so the template
    // descriptor's own layout object is not changed.
    const RCPtr<LLayoutDescriptor> layout = mTemplateDescriptor->GetLayout()
                                                ? mTemplateDescriptor->GetLayout()->Copy()
                                                : MakeRC<LLayoutDescriptor>();
    const std::vector<RCPtr<LComboMenu>> menus = GetMenus();
    const auto fixed = static_cast<std::size_t>(std::max(mFixedCount, 0));
    // Right of the last title; the first added menu of a bar with a template sits where the
    // template does.
    if (!menus.empty() && (menus.size() > fixed || !mTemplateFound))
    {
        layout->xAnchor = 0.0f;
        layout->xPosition = {ReferenceKind::Self, menus.back()->GetName(), 1.0f, 0.0};
    }
    const RCPtr<LControlDescriptor> descriptor = factory->DeriveDescriptor(mTemplateDescriptor, layout, name);
    const ControlRCPtr control = descriptor ? factory->CreateControl(descriptor, hold) : ControlRCPtr();
    const RCPtr<LComboMenu> menu = DynamicCast<LComboMenu>(control);
    // A title without its popup would be no menu of the bar.
    if (!menu || !menu->GetPopupMenu())
    {
        // A created control that is not a usable title is detached so that it does not stay among
        // the children.
        if (control)
            control->Detach();
        return E_FAIL;
    }
    AdoptMenu(menu, true);
    return S_OK;
}

// --- A new skin --------------------------------------------------------------------------------

NVRESULT LMainMenu::CreateFromDescriptor(const RCPtr<LControlDescriptor>& descriptor)
{
    const ControlRCPtr hold(this);
    // Cleared so that CreateInParent and the base rebuild capture the new skin's template.
    mTemplateDescriptor = nullptr;
    struct Saved
    {
        RCPtr<LMenuDescriptor> contents;
        String text;
        String name;
    };
    std::vector<Saved> saved;
    const std::vector<RCPtr<LComboMenu>> menus = GetMenus();
    // Only added menus are saved; the skin itself re-creates the fixed ones.
    for (std::size_t k = static_cast<std::size_t>(std::max(mFixedCount, 0)); k < menus.size(); ++k)
        saved.push_back({PopupOf(menus[k])->GetMenu(), menus[k]->GetText(), menus[k]->GetName()});

    const NVRESULT result = LControl::CreateFromDescriptor(descriptor);

    for (const Saved& menu : saved)
        AppendMenuControl(menu.name);
    const std::vector<RCPtr<LComboMenu>> now = GetMenus();
    for (std::size_t j = 0; j < saved.size(); ++j)
    {
        const std::size_t k = static_cast<std::size_t>(std::max(mFixedCount, 0)) + j;
        if (k >= now.size())
            break;
        // A saved menu without contents keeps the popup's current contents, but its text is still
        // restored.
        if (saved[j].contents)
            PopupOf(now[k])->SetMenuDescriptor(saved[j].contents);
        now[k]->SetText(saved[j].text);
    }
    return result;
}

NVRESULT LMainMenu::CreateInParent(ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor)
{
    // A null child is one the skin names that does not exist yet. No control is made; only the
    // template descriptor is captured.
    if (!child)
    {
        // Added menus come only from the bar itself.
        if (descriptor && descriptor->GetName() == String(kTemplateName))
            mTemplateDescriptor = descriptor;
        return S_OK;
    }
    // An existing child that the skin no longer names returns S_OK without the base call.
    if (!descriptor)
        return S_OK;
    const NVRESULT result = LControl::CreateInParent(child, descriptor);
    // The first combo-menu child supplies a fallback template when the skin has none.
    if (!mTemplateDescriptor && DynamicCast<LComboMenu>(child))
        mTemplateDescriptor = child->GetDescriptor();
    return result;
}
} // namespace NV
