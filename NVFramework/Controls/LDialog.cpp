#include "Controls/LDialog.h"

#include "ControlBase/IRootWindow.h"

namespace NV
{
LDialog::LDialog(const ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

bool LDialog::EndDialog(std::int32_t result)
{
    mResult = result;
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    return rootWindow && rootWindow->SetPendingValue(result) >= 0;
}
} // namespace NV
