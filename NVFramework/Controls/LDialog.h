#pragma once
// LDialog: the framework's modal dialog, the root control of a root window of its own. Ending
// it hands its result to that root window as the pending value, which ends the window's modal
// loop at the next idle pass; closing the window through the system goes the same way, with the
// result 2 (cancel).
//
// This is the part of the dialog that the root window relies on; the dialog's standard buttons,
// its modal run and the closing notifications build on it.
#include "ControlBase/LControl.h"

#include <cstdint>

namespace NV
{
class LDialog : public LControl
{
public:
    LDialog(const ControlRCPtr& parent, const String& name);

    // Stores the result and asks the dialog's root window to end with it: true when the dialog
    // ended, false when it is not hosted by a window that can end.
    virtual bool EndDialog(std::int32_t result);

    std::int32_t GetResult() const { return mResult; }

private:
    std::int32_t mResult = 0;
};
} // namespace NV
