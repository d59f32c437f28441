#pragma once
// LClipboard: the framework's one clipboard service, created with the framework application and
// kept for the whole run. It carries content between controls and the system clipboard: text
// (a string wrapper) goes out as the system's text, any other object stays in the process and
// the system only learns that this process holds something. Reads are cached by the system
// clipboard's sequence number, so reading back what was just written never asks the system.
//
// It also turns the edit requests that menus and keys post ("NID_EDIT_DELETE_REQ",
// "NID_EDIT_CUT_REQ", "NID_EDIT_COPY_REQ", "NID_EDIT_PASTE_REQ") into the edit operation of the
// active root window's focused edit target, with the codes 0 delete, 1 cut, 2 copy, 3 paste.
// Until Initialize has finished, those requests reach nothing.
//
// User-interface thread only; the busy flag only guards against a write re-entered from inside
// itself (the system telling the previous owner that its content is gone).
#include "Notification/LNotificationClient.h"
#include "Notification/LNotificationHandler.h"
#include "ObjectBase/LHolder.h"
#include "ObjectBase/LWrapperStringable.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LClipboard : public LNotificationClient
{
public:
    using String = StringT<wchar_t, char>;

    // Edit-request codes, as the controls' edit operations take them.
    enum EditRequest : std::int32_t
    {
        kEditDelete = 0,
        kEditCut = 1,
        kEditCopy = 2,
        kEditPaste = 3,
    };

    LClipboard() = default;
    static RCPtr<LClipboard> Create();

    // Registers the four edit-request handlers with the application's notification distributor
    // (cut, copy, paste, delete). S_OK; E_FAIL, and still uninitialised, when a registration
    // fails (those made before it stay, doing nothing).
    NVRESULT Initialize();
    bool IsInitialized() const { return mInitialized; }

    // The current content: a string wrapper when the system clipboard holds text, this
    // process's own object when it holds that, else empty. Never fails: a clipboard that cannot
    // be opened gives the content read or written last.
    RCPtr<LTaggableObject> GetText();
    // Writes the content: S_OK, E_FAIL when the system clipboard cannot be opened, emptied or
    // written, 1 (nothing done) while a write is under way. Empty content only drops the cached
    // content; the system clipboard is left alone.
    NVRESULT SetText(const RCPtr<LTaggableObject>& content);

    // Whether the focused edit target of the active root window can serve the request now.
    bool FocusSupportsEditRequest(std::int32_t code);
    // Runs the request on that target when it can serve it; nothing otherwise.
    void OnEditRequest(std::int32_t code);
    // The four handlers: each runs its request and answers 1.
    NVRESULT OnEditDeleteRequest(const NotificationDistributorRCPtr& distributor,
                                 const ConstNotificationRCPtr& notification);
    NVRESULT OnEditCutRequest(const NotificationDistributorRCPtr& distributor,
                              const ConstNotificationRCPtr& notification);
    NVRESULT OnEditCopyRequest(const NotificationDistributorRCPtr& distributor,
                               const ConstNotificationRCPtr& notification);
    NVRESULT OnEditPasteRequest(const NotificationDistributorRCPtr& distributor,
                                const ConstNotificationRCPtr& notification);

    // Dispatch through the handler table, once initialised.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& distributor,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // Takes the pair out of the handler table, then unregisters as every client does.
    NVRESULT UnregisterHandler(const NotificationDistributorRCPtr& distributor, const wchar_t* name);

private:
    using Handlers = LNotificationHandler<LClipboard>;

    [[nodiscard]] NVRESULT RegisterEditHandler(Handlers::Member member,
                                               const NotificationDistributorRCPtr& distributor,
                                               const wchar_t* name);
    // Steps of a read that opens the system clipboard.
    RCPtr<LTaggableObject> ReadSystemText();

    RCPtr<Handlers> mHandlers;
    std::uint32_t mCachedSequence = 0;
    RCPtr<LTaggableObject> mCachedContent;
    bool mInitialized = false;
    bool mBusy = false;
};
} // namespace NV
