// LControl: building a control from its descriptor, applying a descriptor again to a live
// control (re-skinning it in place, children kept by name), deferred children, and the skin
// editor's propagation of an edited descriptor to its other instances.
#include "ControlBase/LControl.h"

#include "ControlBase/ApplicationServices.h"
#include "ControlBase/LControlFactory.h"
#include "Notification/LNotificationCenter.h"
#include "Notification/LNotificationCenterManager.h"
#include "ObjectBase/Exception.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LCreateParamTable.h"
#include "SkinModel/LFontDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLook.h"
#include "SkinModel/LLookDescriptor.h"
#include "SkinModel/LSkinDescriptor.h"
#include "System/LGlobalHotKeyManager.h"

#include <cwchar>
#include <vector>

namespace NV
{
namespace
{
constexpr const wchar_t* kInitialValue = L"INITIAL_VALUE";
constexpr const wchar_t* kNotFocusable = L"NOT_FOCUSABLE";
constexpr const wchar_t* kUseParentToolTip = L"USE_PARENT_TOOLTIP";
constexpr const wchar_t* kWantsTab = L"WANTS_TAB";
constexpr const wchar_t* kDeferCreate = L"DEFER_CREATE";

// The factory every control is built through; raising when there is none is the caller's
// business, so a missing one is an error here.
LControlFactory& Factory()
{
    LControlFactory* const factory = GetControlFactory();
    if (factory == nullptr)
        ThrowRuntimeError(
            ErrorText(kRuntimeError, "no control factory", "NV::LControl", LControl::kSource, 0));
    return *factory;
}

// The child descriptors of a descriptor, in order; none without a control skin.
const LSkinDescriptor::Children* ChildDescriptors(const RCPtr<LControlDescriptor>& descriptor)
{
    if (!descriptor || !descriptor->GetSkin())
        return nullptr;
    return descriptor->GetSkin()->GetChildren().Get();
}

// "NOT_FOCUSABLE" when the descriptor has it; else whether the layout's Tab stop is negative.
bool NotFocusableFrom(const RCPtr<LControlDescriptor>& descriptor, const RCPtr<LLayoutDescriptor>& layout)
{
    LControl::String text;
    if (LControl::GetValueText(descriptor->GetCreateParams(), kNotFocusable, text))
        return LControl::GetBoolParam(descriptor->GetCreateParams(), kNotFocusable);
    return layout && layout->tabStop < 0;
}

// A string-table copy for another holder: same entries and language, English as fallback.
RCPtr<LStringTable> CopyTable(const RCPtr<LStringTable>& source)
{
    if (!source)
        return RCPtr<LStringTable>();
    RCPtr<LStringTable> copy = MakeRC<LStringTable>(*source);
    copy->mLanguage = source->mLanguage;
    copy->mSecondLanguage = LStringTable::kEnglish;
    return copy;
}

bool IsExcluded(const RCPtrArray<LControlDescriptor, 1, 0>& exclusions, const LControlDescriptor* descriptor)
{
    for (std::uint32_t i = 0; i < exclusions.GetCount(); ++i)
    {
        if (exclusions.GetAt(i)->Get() == descriptor)
            return true;
    }
    return false;
}
} // namespace

// --- The creation sequence --------------------------------------------------------------------

void LControl::RunCreationSequence(const RCPtr<LControlDescriptor>& descriptor,
                                   const RCPtr<IRootWindow>& rootWindow)
{
    // Only a top-level control is given a root window; it holds it before its descriptor is
    // applied, so that its placement measures against that window.
    if (rootWindow.Get() != mRootWindow.Get())
        mRootWindow = rootWindow;
    try
    {
        SetStringTable(descriptor);
        CreateFromDescriptor(descriptor);
        CreateChildControls(descriptor);
        Initialize();
        OnCreated();
    }
    catch (...)
    {
        // A control that could not be built is never shown. It lets go of its parts and
        // registrations, whose references back to it would keep it alive, and a top-level one of
        // the window it was given, which may hold it in its placement queue: otherwise the two
        // keep each other after every other holder is gone. The error goes on to the caller.
        ReleaseSelfReferences();
        if (!mParent)
            mRootWindow = nullptr;
        throw;
    }
    mCreated = true;
}

void LControl::SetStringTable(const RCPtr<LControlDescriptor>& descriptor)
{
    // The control's own copy: texts it changes stay its own.
    if (descriptor->GetStringTable())
        mStringTable = CopyTable(descriptor->GetStringTable());
}

NVRESULT LControl::CreateFromDescriptor(const RCPtr<LControlDescriptor>& descriptor)
{
    const bool reapply = mCreated;
    const ControlRCPtr hold(this);

    bool wasVisible = true;
    bool wasEnabled = true;
    if (reapply)
    {
        if (mLayout)
        {
            wasVisible = mLayout->visible;
            wasEnabled = mLayout->enabled;
        }
        SetClip(true);
    }

    // The control's own copy of the layout. SetLayout keeps the ancestors' count of unclipped
    // descendants right whatever the previous layout was.
    mDescriptor = descriptor;
    SetLayout(descriptor->GetLayout() ? descriptor->GetLayout()->Copy() : MakeRC<LLayoutDescriptor>());
    UpdatePlacementFlags();

    // A top-level control is always shown: its window decides whether it is seen.
    if (mRootWindow)
    {
        mLayout->visible = true;
        wasVisible = true;
        if (reapply)
        {
            const RectT<std::int32_t> window = mRootWindow->GetWindowRectCached();
            if (TakesWindowRectOnReapply() == 1)
            {
                mRootWindow->SetWindowRect({window.x, window.y, static_cast<std::int32_t>(mWidth),
                                            static_cast<std::int32_t>(mHeight)});
            }
            // Pinned where the window is, at the control's size, until it fills the window below.
            PositionPlacement positions[2];
            PlacementReference sizes[2];
            const double offsets[2][2] = {{static_cast<double>(window.x), mWidth},
                                          {static_cast<double>(window.y), mHeight}};
            for (std::int32_t axis = 0; axis < 2; ++axis)
            {
                mLayout->GetPlacement(axis, positions[axis], sizes[axis]);
                positions[axis].relOffset = 0.0f;
                positions[axis].absOffset = offsets[axis][0];
                sizes[axis].relOffset = 0.0f;
                sizes[axis].absOffset = offsets[axis][1];
            }
            SetPlacements(positions[0], sizes[0], positions[1], sizes[1]);
        }
    }

    // Changes of the switches run through their operations, which report them.
    if (reapply)
    {
        if (mLayout->visible != wasVisible)
        {
            const bool visible = mLayout->visible;
            mLayout->visible = wasVisible;
            SetVisible(visible);
        }
        if (mLayout->enabled != wasEnabled)
        {
            const bool enabled = mLayout->enabled;
            mLayout->enabled = wasEnabled;
            SetEnabled(enabled);
        }
        SetNotFocusable(NotFocusableFrom(descriptor, mLayout));
    }

    const RCPtr<LFontDescriptor>& font = descriptor->GetFont();
    mOverflowX = font ? font->GetXOverflow() : 0;
    mOverflowY = font ? font->GetYOverflow() : 0;

    mLooks.clear();
    const RCPtr<LSkinDescriptor>& skin = descriptor->GetSkin();
    if (skin && skin->GetLookList())
    {
        const LSkinDescriptor::LookList& looks = *skin->GetLookList();
        for (std::uint32_t i = 0; i < looks.GetCount(); ++i)
        {
            RCPtr<LLook> look;
            if (const RCPtr<LLookDescriptor>& lookDescriptor = *looks.GetAt(i))
                LLook::Create(look, lookDescriptor, mOverflowX == LFontDescriptor::kWrap);
            AddLook(look);
        }
    }

    mInheritsFont = descriptor->GetFontInheritsFromParent();
    mFontSizeIsRelative = font && font->GetSizeIsRelative();
    if (font)
        SetFont(font->GetFamily(), font->GetSize(), font->GetStyle(), font->GetSizeIsRelative());
    else
        SetFont(String(), 0.0f, LFontDescriptor::kNotSet, false);

    if (!reapply)
    {
        if (mStringTable)
            SetTextInternal(LookUpString(L"LABEL"), false);
    }
    else
    {
        // The stored text is spoiled first, so the same text still reaches the looks and the
        // window title.
        const String text = mText;
        mText = text + String(L"~");
        SetTextInternal(text, false);
    }

    // The former children wait aside: on re-apply those whose names the descriptor still has
    // come back, the others stay out.
    std::vector<ControlRCPtr> former;
    for (std::uint32_t i = 0; i < mChildren.Count(); ++i)
        former.push_back(mChildren.GetAt(i, kInsertionOrder));
    mChildren.RemoveAll();
    if (mContainsFocus)
    {
        SetFocus(true);
        // The focus came up to this control, but the branch that held it is out of the list now
        // and was not told: it must not come back still holding the focus.
        if (mHasFocus)
        {
            for (const ControlRCPtr& child : former)
            {
                if (child->HasOrContainsFocus())
                    child->OnFocusLost();
            }
        }
    }

    mX = mY = mWidth = mHeight = 0.0;
    CalculatePlacement();

    if (!reapply)
    {
        SelectLook(0);
        // The control starts from the conditions it has, unreported: its first update reports
        // changes, not its creation.
        mConditionsParam->oldConditions = mConditionsParam->newConditions;
        mConditionsParam->newConditions = GetConditionFlags();
        mConditionsParam->pressX = mPressX;
        mConditionsParam->pressY = mPressY;
    }
    else
    {
        mRecreatingChildren = true;
        if (const LSkinDescriptor::Children* children = ChildDescriptors(descriptor))
        {
            for (std::uint32_t i = 0; i < children->GetCount(); ++i)
            {
                const RCPtr<LControlDescriptor>& childDescriptor = *children->GetAt(i);
                if (!childDescriptor)
                    continue;
                ControlRCPtr child;
                for (auto it = former.begin(); it != former.end(); ++it)
                {
                    if ((*it)->GetName() == childDescriptor->GetName())
                    {
                        child = *it;
                        former.erase(it);
                        break;
                    }
                }
                CreateInParent(child, childDescriptor);
            }
        }
        for (ControlRCPtr& child : former)
            CreateInParent(child, RCPtr<LControlDescriptor>());
        mRecreatingChildren = false;
        if (mChildren.Count() > 0)
            CalculatePlacement();
        UpdateConditions();

        OnCreated();
        mChildren.OrderChanged();
        if (mRootWindow)
        {
            // The top-level control fills its window again.
            PositionPlacement positions[2];
            PlacementReference sizes[2];
            for (std::int32_t axis = 0; axis < 2; ++axis)
            {
                mLayout->GetPlacement(axis, positions[axis], sizes[axis]);
                positions[axis].kind = ReferenceKind::Client;
                positions[axis].anchor = 0.0f;
                positions[axis].relOffset = 0.0f;
                positions[axis].absOffset = 0.0;
                sizes[axis].kind = ReferenceKind::Client;
                sizes[axis].relOffset = 1.0f;
                sizes[axis].absOffset = 0.0;
            }
            SetPlacements(positions[0], sizes[0], positions[1], sizes[1]);
            CalculatePlacement();
            Invalidate({0.0, 0.0, mWidth, mHeight}, mLayout->clip);
        }
    }
    return S_OK;
}

NVRESULT LControl::CreateChildControls(const RCPtr<LControlDescriptor>& descriptor)
{
    mChildren.RemoveAll();
    if (const LSkinDescriptor::Children* children = ChildDescriptors(descriptor))
    {
        const ControlRCPtr self(this);
        for (std::uint32_t i = 0; i < children->GetCount(); ++i)
        {
            const RCPtr<LControlDescriptor>& child = *children->GetAt(i);
            if (child && !IsDeferredCreate(child))
                static_cast<void>(Factory().CreateControl(child, self)); // it joins this control
        }
    }
    CalculatePlacement();
    return S_OK;
}

NVRESULT LControl::Initialize()
{
    LNotificationCenter* const center = GetApplicationServices().GetNotificationCenter();
    mNotificationCenter =
        center != nullptr ? RCPtr<LNotificationCenter>(center) : GetNotificationDistributor();
    mHandlers = MakeRC<Handlers>(this);
    ApplyCommonCreateParams();
    if (!mStringTable)
        return S_OK;

    String toolTip;
    if (mStringTable->GetString(L"TOOLTIP", toolTip))
        mToolTipText = toolTip;

    // The control answers its own hot keys (through the sibling-key handler), so the table posts
    // nowhere; a receiver here would be a reference cycle through the control.
    RCPtr<LGlobalHotKeyManager> hotKeys = MakeRC<LGlobalHotKeyManager>(RCPtr<LNotificationReceiver>());
    hotKeys->LoadFromSettings(mStringTable, L"LHK");
    mLocalHotKeys = hotKeys->GetCommandCount() > 0 ? hotKeys : RCPtr<LGlobalHotKeyManager>();

    // A control with hot keys of its own hears its siblings' keys through the parent, and its
    // own keys directly; a top-level control's keys reach it through its root window.
    if (mParent && mLocalHotKeys)
    {
        if (RegisterForNotification(
                &LControl::OnSiblingKeyNotification,
                NotificationDistributorRCPtr(static_cast<LNotificationDistributor*>(mParent.Get())),
                L"NID_SIBLING_KEY", 0) < 0)
            return E_FAIL;
        AddHandler(&LControl::OnSiblingKeyNotification, L"NID_SIBLING_KEY");
    }
    return S_OK;
}

NVRESULT LControl::ApplyCommonCreateParams()
{
    const RCPtr<LCreateParamTable> params =
        mDescriptor ? mDescriptor->GetCreateParams() : RCPtr<LCreateParamTable>();
    if (!params)
    {
        SetNotFocusable(mLayout && mLayout->tabStop < 0);
        return S_OK;
    }
    String text;
    if (GetValueText(params, kInitialValue, text))
        SetValue(std::wcstod(text.GetBuffer(), nullptr));
    SetNotFocusable(NotFocusableFrom(mDescriptor, mLayout));
    if (GetValueText(params, kUseParentToolTip, text))
        mUsesParentToolTip = GetBoolParam(params, kUseParentToolTip);
    if (GetValueText(params, kWantsTab, text))
        mWantsTab = GetBoolParam(params, kWantsTab);
    return S_OK;
}

NVRESULT LControl::CreateInParent(ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor)
{
    if (child)
    {
        if (!descriptor)
            return 1;
        const NVRESULT result = child->SetParent(ControlRCPtr(this));
        if (result >= 0)
            child->CreateFromDescriptor(descriptor);
        return result;
    }
    if (!descriptor)
        return E_FAIL;
    // The child joins this control; a creation that fails raises.
    static_cast<void>(Factory().CreateControl(descriptor, ControlRCPtr(this)));
    return S_OK;
}

NVRESULT LControl::OnCreated()
{
    return S_OK;
}

// --- Deferred children and create parameters --------------------------------------------------

ControlRCPtr LControl::FindChild(const String& name)
{
    if (ControlRCPtr child = FindChildByName(name))
        return child;
    if (const LSkinDescriptor::Children* children = ChildDescriptors(mDescriptor))
    {
        const ControlRCPtr self(this);
        for (std::uint32_t i = 0; i < children->GetCount(); ++i)
        {
            const RCPtr<LControlDescriptor>& child = *children->GetAt(i);
            if (child && child->GetName() == name)
                static_cast<void>(Factory().CreateControl(child, self)); // it joins this control
        }
    }
    return FindChildByName(name);
}

bool LControl::IsDeferredCreate(const RCPtr<LControlDescriptor>& descriptor)
{
    return descriptor && GetBoolParam(descriptor->GetCreateParams(), kDeferCreate);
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

// --- Propagation (skin editor) ----------------------------------------------------------------

std::uint32_t LControl::PropagateDescriptor(const ConstRCPtr<LControlIdentifier>& identifier,
                                            const RCPtr<LControlDescriptor>& source,
                                            const RCPtrArray<LControlDescriptor, 1, 0>& exclusions)
{
    const RCPtr<LStringTable> table = CopyTable(source->GetStringTable());
    RCPtr<LCreateParamTable> params;
    if (source->GetCreateParams())
        params = LCreateParamTable::Create(source->GetCreateParams()->GetParams());
    const RCPtr<LLayoutDescriptor> layout =
        source->GetLayout() ? source->GetLayout()->Copy() : RCPtr<LLayoutDescriptor>();
    const RCPtr<LSkinDescriptor> skin =
        source->GetSkin() ? source->GetSkin()->Clone(String(), false) : RCPtr<LSkinDescriptor>();
    const RCPtr<LFontDescriptor> font = source->GetFont();
    const bool inheritsFont = source->GetFontInheritsFromParent();

    // The registry is walked by index: attaching skins registers new skin descriptors, never
    // control descriptors.
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < LControlDescriptor::GetRegisteredCount(); ++i)
    {
        const RCPtr<LControlDescriptor> target = LControlDescriptor::GetRegisteredAt(i);
        if (!target || target->GetIdentifier().Get() != identifier.Get() ||
            IsExcluded(exclusions, target.Get()))
            continue;
        target->SetStringTable(table);
        target->SetCreateParams(params);
        if (layout && !(target->GetLayout() && *target->GetLayout() == *layout))
            target->SetLayout(layout);
        target->SetFont(font ? font->Copy() : LFontDescriptor::Create());
        target->SetFontInheritsFromParent(inheritsFont);
        if (skin)
            target->SetSkin(skin);
        ++count;
    }
    return count;
}

std::uint32_t LControl::PropagateSkinElement(const ConstRCPtr<LSkinIdentifier>& skinIdentifier,
                                             const RCPtr<LSkinDescriptor>& source,
                                             const RCPtrArray<LControlDescriptor, 1, 0>& exclusions)
{
    // Child lists replaced here are let go only at the end: releasing one may release
    // descriptors of the registry being walked.
    std::vector<RCPtr<LSkinDescriptor::Children>> replaced;
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < LControlDescriptor::GetRegisteredCount(); ++i)
    {
        const RCPtr<LControlDescriptor> target = LControlDescriptor::GetRegisteredAt(i);
        if (!target || IsExcluded(exclusions, target.Get()))
            continue;
        const RCPtr<LSkinDescriptor>& skin = target->GetSkin();
        if (!skin || skin->GetSkinIdentifier().Get() != skinIdentifier.Get())
            continue;

        const RCPtr<LSkinDescriptor::LookList> oldLooks = skin->GetLookList();
        RCPtr<LSkinDescriptor::LookList> looks = LSkinDescriptor::LookList::Create();
        if (const RCPtr<LSkinDescriptor::LookList>& sourceLooks = source->GetLookList())
        {
            for (std::uint32_t k = 0; k < sourceLooks->GetCount(); ++k)
            {
                const RCPtr<LLookDescriptor>& sourceLook = *sourceLooks->GetAt(k);
                RCPtr<LLookDescriptor> look =
                    sourceLook ? LLookDescriptor::Create(sourceLook->GetBase()) : RCPtr<LLookDescriptor>();
                if (look && oldLooks && k < oldLooks->GetCount())
                {
                    if (const RCPtr<LLookDescriptor>& old = *oldLooks->GetAt(k))
                    {
                        look->SetOverrides(old->GetClientPartOverride(), old->GetNonClientListOverride(),
                                           old->GetTextOverride());
                    }
                }
                looks->Append(look);
            }
        }
        skin->SetLookList(looks);
        replaced.push_back(skin->GetChildren());
        skin->SetChildArray(source->GetChildren());
        ++count;
    }
    replaced.clear();
    return count;
}
} // namespace NV
