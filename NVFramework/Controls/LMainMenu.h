#pragma once
// LMainMenu: the framework's menu bar. Every popup of the bar asks it for the enabled and checked
// state of its commands, and the bar passes each question on to the control behind its menu
// item updater (the window that serves the commands). It never takes the focus itself; when the
// focus moves into it, it remembers the control that had the focus before as the edit target of
// its Edit commands.
//
// This is the bar without menus of its own: the combo-menu children, the template menu, the titles
// from the string table and the added menus come with the combo menu. A bar that the skin keeps
// hidden, without a table and without children, serves its window's state queries all the same.
#include "ControlBase/LControl.h"

namespace NV
{
class LMainMenu : public LControl
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.MainMenu";

    LMainMenu(const ControlRCPtr& parent, const String& name);

    // The remembered edit target while it still edits; else the parent's.
    ControlRCPtr GetEditTarget() override;
    // Gaining contains-focus: the window's previous focus control becomes the edit target.
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    void ProcessRootWindowAquired() override;
    // 1 without an updater; E_FAIL when the updater has no control; else that control's answer.
    NVRESULT QueryMenuItemState(const RCPtr<LMenuDescriptor>& menu, std::int32_t index, const String& command,
                                MenuItemState& state) override;
    NVRESULT Initialize() override;

    // True, changing nothing, when it is the updater already; else false after storing it.
    bool SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>& updater);
    const RCPtr<LMenuItemUpdater>& GetMenuItemUpdater() const { return mUpdater; }

private:
    ControlRCPtr mEditTarget;
    RCPtr<LMenuItemUpdater> mUpdater;
};
} // namespace NV
