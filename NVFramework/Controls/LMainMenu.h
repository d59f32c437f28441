#pragma once
// LMainMenu: the framework's menu bar, a row of titles (LComboMenu), each dropping down its popup
// menu. Every popup of the bar asks it for the enabled and checked state of its commands, and the
// bar passes each question on to the control behind its menu item updater (the window that serves
// the commands). It never takes the focus itself; when the focus moves into it, it remembers the
// control that had the focus before as the edit target of its Edit commands.
//
// The titles are of two kinds. Fixed menus are the combo-menu children the skin gives the bar.
// Added menus are made from the skin's child "templateMenu" (or, without it, from the last fixed
// menu), one for each title of the bar's string table ("MENU_LABEL.<n>") with the contents of its
// "CONTEXT_MENU" definition, each placed right of the one before. The top-level menus are the
// combo-menu children in insertion order, fixed ones first; menu i's contents are the menu its
// popup holds. A combo menu without its popup is no top-level menu: every step passes it by.
//
// Names of the added menus stay unique when one is inserted before others: the contents, texts
// and names move one title on, so that the chain of placements, which follows names, still runs
// left to right. A new skin keeps the added menus with their names, texts and contents.
//
// A bar that the skin keeps hidden, without a table and without children, serves its window's
// state queries all the same.
#include "ControlBase/LControl.h"
#include "Controls/LComboMenu.h"

#include <vector>

namespace NV
{
class LControlDescriptor;

class LMainMenu : public LControl
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.MainMenu";
    static constexpr const wchar_t* kTemplateName = L"templateMenu";
    static constexpr const wchar_t* kTitlePrefix = L"MENU_LABEL.";

    LMainMenu(const ControlRCPtr& parent, const String& name);
    ~LMainMenu() override;

    // The remembered edit target while it still edits; else the parent's.
    ControlRCPtr GetEditTarget() override;
    // Gaining contains-focus: the window's previous focus control becomes the edit target.
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // Every popup sends its commands to the window's queue, then the control's.
    void ProcessRootWindowAquired() override;
    // 1 without an updater; E_FAIL when the updater has no control; else that control's answer.
    NVRESULT QueryMenuItemState(const RCPtr<LMenuDescriptor>& menu, std::int32_t index, const String& command,
                                MenuItemState& state) override;
    // A new skin: the added menus come back with their names, texts and contents. The control's
    // answer.
    NVRESULT CreateFromDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    // Not focusable; the template taken out, the fixed menus counted, the added menus built. The
    // control's answer.
    NVRESULT Initialize() override;
    // While a new skin is applied: the template's descriptor is caught, no other new child is
    // made, and a former child the skin no longer names stays out. The control's answer for a
    // child the skin still names.
    NVRESULT CreateInParent(ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor) override;

    // True, changing nothing, when it is the updater already; else false after storing it.
    bool SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>& updater);
    const RCPtr<LMenuItemUpdater>& GetMenuItemUpdater() const { return mUpdater; }

    // The menu top-level menu index shows (its popup's own copy); none past the end.
    RCPtr<LMenuDescriptor> GetItem(std::uint32_t index) const;
    // E_INVALIDARG past the end; else the popup's answer to the menu.
    NVRESULT SetItem(std::uint32_t index, const RCPtr<LMenuDescriptor>& menu);
    // A new added menu at the added-menu index, the later ones moving one title on: the index it
    // stands at, or E_INVALIDARG (an index past the added menus, a name a child has, no menu) with
    // nothing changed, also when no title could be made.
    NVRESULT InsertMenu(std::uint32_t index, const String& name, const String& text,
                        const RCPtr<LMenuDescriptor>& menu);
    // A new title from the template at the end of the row: E_INVALIDARG when a child has the
    // name, E_FAIL without a template or when the title could not be made; else 0.
    NVRESULT AppendMenuControl(const String& name);

    // The top-level menus, in order.
    std::vector<RCPtr<LComboMenu>> GetMenus() const;
    std::uint32_t GetMenuCount() const { return static_cast<std::uint32_t>(GetMenus().size()); }
    std::int32_t GetFixedCount() const { return mFixedCount; }
    bool IsTemplateFound() const { return mTemplateFound; }
    const RCPtr<LControlDescriptor>& GetTemplateDescriptor() const { return mTemplateDescriptor; }

private:
    // The title joins the bar: it takes the focus itself, its popup asks the bar for states and,
    // when the window is there, sends its commands to the window's queue.
    void AdoptMenu(const RCPtr<LComboMenu>& menu, bool attach);

    ControlRCPtr mEditTarget;
    RCPtr<LControlDescriptor> mTemplateDescriptor;
    RCPtr<LMenuItemUpdater> mUpdater;
    std::int32_t mFixedCount = 0;
    bool mTemplateFound = false;
};
} // namespace NV
