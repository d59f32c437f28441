#include "Controls/LMainMenu.h"

#include "ControlBase/EventParams.h"
#include "ControlBase/IRootWindow.h"
#include "SkinModel/LMenuDescriptor.h"

namespace NV
{
namespace
{
// The contains-focus bit of the condition word.
constexpr std::uint32_t kContainsFocusBit = 0x2;
} // namespace

LMainMenu::LMainMenu(const ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

NVRESULT LMainMenu::Initialize()
{
    const NVRESULT result = LControl::Initialize();
    SetNotFocusable(true);
    return result;
}

bool LMainMenu::SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>& updater)
{
    if (mUpdater.Get() == updater.Get())
        return true;
    mUpdater = updater;
    return false;
}

NVRESULT LMainMenu::QueryMenuItemState(const RCPtr<LMenuDescriptor>& menu, std::int32_t index,
                                       const String& command, MenuItemState& state)
{
    if (!mUpdater)
        return 1;
    const ControlRCPtr control = mUpdater->GetControl();
    if (!control)
        return E_FAIL;
    return control->QueryMenuItemState(menu, index, command, state);
}

ControlRCPtr LMainMenu::GetEditTarget()
{
    if (mEditTarget && mEditTarget->IsEditTarget())
        return mEditTarget;
    const ControlRCPtr parent = GetParent();
    return parent ? parent->GetEditTarget() : ControlRCPtr();
}

void LMainMenu::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    LControl::OnConditionsChanged(conditions);
    if (!conditions || (conditions->newConditions & kContainsFocusBit) == 0 ||
        (conditions->oldConditions & kContainsFocusBit) != 0)
        return;
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    mEditTarget = rootWindow ? rootWindow->GetPreviousFocusControl() : ControlRCPtr();
}

void LMainMenu::ProcessRootWindowAquired()
{
    LControl::ProcessRootWindowAquired();
}
} // namespace NV
