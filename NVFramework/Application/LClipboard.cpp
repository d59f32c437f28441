#include "Application/LClipboard.h"

#include "Application/LFrameworkApp.h"
#include "ControlBase/LControl.h"
#include "Notification/LNotificationCenterManager.h"
#include "ObjectBase/Exception.h"
#include "Platform/Shell/Clipboard.h"
#include "Platform/UserInterfaceThread.h"
#include "Platform/WideText.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace NV
{
namespace
{
namespace Clip = Platform::Clipboard;

constexpr const char* kInitializeFunction = "NV::LClipboard::Initialize";
constexpr const char* kClipboardSource = "NVFramework/System/ClipBoard";
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace ClipboardLine
{
constexpr int kRegisterCut = 41;
constexpr int kRegisterCopy = 42;
constexpr int kRegisterPaste = 43;
constexpr int kRegisterDelete = 44;
} // namespace ClipboardLine

// The focused control's edit target in the active root window; empty without one.
ControlRCPtr FocusedEditTarget()
{
    LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    if (app == nullptr)
        return ControlRCPtr();
    const RCPtr<LRootWindow>& rootWindow = app->GetActiveRootWindow();
    if (!rootWindow)
        return ControlRCPtr();
    const ControlRCPtr focus = rootWindow->GetFocusControl();
    if (!focus)
        return ControlRCPtr();
    return focus->GetEditTarget();
}
} // namespace

RCPtr<LClipboard> LClipboard::Create()
{
    return MakeRC<LClipboard>();
}

NVRESULT LClipboard::Initialize()
{
    mHandlers = MakeRC<Handlers>(this);
    const NotificationDistributorRCPtr distributor(NV::GetNotificationDistributor());
    try
    {
        // Each registration has a line of its own in the failure text.
        ThrowIfFailed(RegisterEditHandler(&LClipboard::OnEditCutRequest, distributor, L"NID_EDIT_CUT_REQ"),
                      kInitializeFunction, kClipboardSource, ClipboardLine::kRegisterCut);
        ThrowIfFailed(RegisterEditHandler(&LClipboard::OnEditCopyRequest, distributor, L"NID_EDIT_COPY_REQ"),
                      kInitializeFunction, kClipboardSource, ClipboardLine::kRegisterCopy);
        ThrowIfFailed(
            RegisterEditHandler(&LClipboard::OnEditPasteRequest, distributor, L"NID_EDIT_PASTE_REQ"),
            kInitializeFunction, kClipboardSource, ClipboardLine::kRegisterPaste);
        ThrowIfFailed(
            RegisterEditHandler(&LClipboard::OnEditDeleteRequest, distributor, L"NID_EDIT_DELETE_REQ"),
            kInitializeFunction, kClipboardSource, ClipboardLine::kRegisterDelete);
    }
    catch (const std::exception&)
    {
        // "Failed Result" is not a runtime error; both end the registrations here.
        return E_FAIL;
    }
    mInitialized = true;
    return S_OK;
}

NVRESULT LClipboard::RegisterEditHandler(Handlers::Member member,
                                         const NotificationDistributorRCPtr& distributor, const wchar_t* name)
{
    return mHandlers->RegisterForNotification(member, distributor, name, 0);
}

RCPtr<LTaggableObject> LClipboard::GetText()
{
    Platform::CheckUserInterfaceThread("LClipboard::GetText");
    const std::uint32_t sequence = Clip::GetSequenceNumber();
    if (sequence == mCachedSequence)
        return mCachedContent;
    // Content that is not text never left the process: the cache holds it.
    if (Clip::IsFormatAvailable(Clip::CF_PRIVATEFIRST))
        return mCachedContent;
    if (!Clip::IsFormatAvailable(Clip::CF_UNICODETEXT) && !Clip::IsFormatAvailable(Clip::CF_TEXT))
    {
        mCachedContent = nullptr;
        return mCachedContent;
    }
    if (!Clip::Open())
        return mCachedContent;
    const RCPtr<LTaggableObject> result = ReadSystemText();
    Clip::Close();
    mCachedContent = result;
    mCachedSequence = Clip::GetSequenceNumber();
    return mCachedContent;
}

RCPtr<LTaggableObject> LClipboard::ReadSystemText()
{
    // The system keeps one UTF-8 text for both text formats.
    std::string bytes;
    if (!Clip::GetText(bytes))
        return RCPtr<LTaggableObject>();
    // Another program's text may be malformed: each faulty sequence becomes U+FFFD and the rest
    // still arrives, rather than the text ending at the first fault.
    const std::wstring wide = Platform::Utf8ToWide(bytes);
    return MakeWrapperStringable(String(wide.c_str()));
}

NVRESULT LClipboard::SetText(const RCPtr<LTaggableObject>& content)
{
    Platform::CheckUserInterfaceThread("LClipboard::SetText");
    if (mBusy)
        return 1;
    mBusy = true;
    mCachedContent = content;
    if (!content)
    {
        mBusy = false;
        return S_OK;
    }
    NVRESULT result = E_FAIL;
    if (Clip::Open())
    {
        if (Clip::Empty())
        {
            if (const auto* text = dynamic_cast<const LStringWrapper*>(content.Get()))
            {
                const StringT<char, wchar_t> utf8(static_cast<const String&>(*text));
                result = Clip::SetText(std::string(utf8.GetBuffer())) ? S_OK : E_FAIL;
            }
            else
            {
                result = Clip::SetPrivateMark() ? S_OK : E_FAIL;
            }
        }
        Clip::Close();
        // The next read finds what was just written in the cache.
        mCachedSequence = Clip::GetSequenceNumber();
    }
    mBusy = false;
    return result;
}

bool LClipboard::FocusSupportsEditRequest(std::int32_t code)
{
    const ControlRCPtr target = FocusedEditTarget();
    return target && target->IsEditTarget() && target->GetEditCapabilities(code);
}

void LClipboard::OnEditRequest(std::int32_t code)
{
    const ControlRCPtr target = FocusedEditTarget();
    if (target && target->IsEditTarget() && target->GetEditCapabilities(code))
        target->PerformEdit(code);
}

NVRESULT LClipboard::OnEditDeleteRequest(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    OnEditRequest(kEditDelete);
    return 1;
}

NVRESULT LClipboard::OnEditCutRequest(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    OnEditRequest(kEditCut);
    return 1;
}

NVRESULT LClipboard::OnEditCopyRequest(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    OnEditRequest(kEditCopy);
    return 1;
}

NVRESULT LClipboard::OnEditPasteRequest(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    OnEditRequest(kEditPaste);
    return 1;
}

NVRESULT LClipboard::OnNotification(const NotificationDistributorRCPtr& distributor,
                                    const ConstNotificationRCPtr& notification)
{
    Platform::CheckUserInterfaceThread("LClipboard::OnNotification");
    if (!mHandlers || !mInitialized)
        return S_OK;
    return mHandlers->OnNotification(distributor, notification);
}

NVRESULT LClipboard::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                            const wchar_t* id)
{
    if (mHandlers)
        mHandlers->Erase(distributor.Get(), id);
    return LNotificationClient::OnDistributorGoingAway(distributor, id);
}

NVRESULT LClipboard::UnregisterHandler(const NotificationDistributorRCPtr& distributor, const wchar_t* name)
{
    if (mHandlers && name != nullptr)
        mHandlers->Erase(distributor.Get(), InternString(name));
    return LNotificationClient::UnregisterHandler(distributor, name);
}
} // namespace NV
