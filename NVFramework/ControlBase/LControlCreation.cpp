// LControl: building a control from its descriptor, and applying a descriptor again to a live
// control (re-skinning it in place).
#include "ControlBase/LControl.h"

#include "ControlBase/LControlDescriptor.h"
#include "ControlBase/LControlFactory.h"
#include "ControlBase/LCreateParamTable.h"
#include "Renderer/ApplicationServices.h"
#include "Settings/LStringTable.h"

namespace NV
{
void LControl::RunCreationSequence(const RCPtr<LControlDescriptor>& descriptor,
                                   const RCPtr<IRootWindow>& rootWindow)
{
    // Only a top-level control is given a root window; it holds it before its descriptor is
    // applied, so the placement can measure against the window.
    if (rootWindow.Get() != mRootWindow.Get())
        mRootWindow = rootWindow;
    SetStringTable(descriptor);
    CreateFromDescriptor(descriptor);
    CreateChildControls(descriptor);
    Initialize();
    OnCreated();
    mCreated = true;
}

void LControl::SetStringTable(const RCPtr<LControlDescriptor>& descriptor)
{
    const RCPtr<LStringTable>& source = descriptor->GetStringTable();
    if (!source)
        return;
    // The control's own copy: a later change of the descriptor's texts does not reach it.
    RCPtr<LStringTable> copy = MakeRC<LStringTable>(*source);
    copy->mLanguage = source->mLanguage;
    copy->mSecondLanguage = LStringTable::kEnglish;
    mStringTable = copy;
}

NVRESULT LControl::CreateFromDescriptor(const RCPtr<LControlDescriptor>&)
{
    return S_OK;
}

NVRESULT LControl::CreateChildControls(const RCPtr<LControlDescriptor>&)
{
    return S_OK;
}

NVRESULT LControl::Initialize()
{
    EnsureHandlers();
    return S_OK;
}

NVRESULT LControl::ApplyCommonCreateParams()
{
    return S_OK;
}

NVRESULT LControl::CreateInParent(ControlRCPtr&, const RCPtr<LControlDescriptor>&)
{
    return S_OK;
}

NVRESULT LControl::OnCreated()
{
    return S_OK;
}

ControlRCPtr LControl::FindChild(const String& name)
{
    return FindChildByName(name);
}

bool LControl::IsDeferredCreate(const RCPtr<LControlDescriptor>& descriptor)
{
    return descriptor && GetBoolParam(descriptor->GetCreateParams(), L"DEFER_CREATE");
}

bool LControl::GetValueText(const RCPtr<LCreateParamTable>& params, const String& name, String& text)
{
    return params && params->GetValueText(name, text);
}

bool LControl::GetBoolParam(const RCPtr<LCreateParamTable>& params, const wchar_t* name)
{
    String text;
    if (!GetValueText(params, name, text))
        return false;
    return text.Trim().ToLower() == String(L"true");
}

std::uint32_t LControl::PropagateDescriptor(const ConstRCPtr<LControlIdentifier>&, const RCPtr<LControlDescriptor>&,
                                            const RCPtrArray<LControlDescriptor, 1, 0>&)
{
    return 0;
}

std::uint32_t LControl::PropagateSkinElement(const ConstRCPtr<LSkinIdentifier>&, const RCPtr<LSkinDescriptor>&,
                                             const RCPtrArray<LControlDescriptor, 1, 0>&)
{
    return 0;
}
} // namespace NV
