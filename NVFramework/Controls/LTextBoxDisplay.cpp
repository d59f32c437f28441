// LTextBox, display and exchange: the looks with their cue and selection regions, the caret's
// drawing and blink, focus and hover, building from a descriptor, validation, the edit requests
// and the edit context menu.
#include "ControlBase/ApplicationServices.h"
#include "ControlBase/LControlFactory.h"
#include "Controls/LTextBox.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LWrapperStringable.h"
#include "Renderer/LRenderer.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LFontText.h"
#include "SkinModel/LLook.h"
#include "SkinModel/LMenuDescriptor.h"
#include "Utilities/Graphics/LColor.h"
#include "Utilities/Graphics/RectRegion.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace NV
{
namespace
{
// Bound within which DrawHookA clamps each scroll-offset axis before subtracting it from the
// caret's content position.
constexpr float kOffsetLimit = 8388608.0f;
// Cursor name loaded when the box becomes hot, in OnConditionsChanged.
constexpr const wchar_t* kIBeamCursor = L"UI_CURSOR_IBEAM";

// The edit menu: label keys of the framework's messages and the commands.
struct EditMenuEntry
{
    // Key looked up in the framework's string table for the item's label.
    const wchar_t* label;
    const wchar_t* command;
};
// ProcessRootWindowAquired appends these items in this order, so a row's index in the context menu
// is its position here.
constexpr EditMenuEntry kEditMenu[] = {
    {L"EDIT_CUT", NID_EDIT_CUT_REQ},
    {L"EDIT_COPY", NID_EDIT_COPY_REQ},
    {L"EDIT_PASTE", NID_EDIT_PASTE_REQ},
    {L"EDIT_DELETE", NID_EDIT_DELETE_REQ},
};

// Edit-request codes.
constexpr std::int32_t kEditDelete = 0;
constexpr std::int32_t kEditCut = 1;
constexpr std::int32_t kEditCopy = 2;
constexpr std::int32_t kEditPaste = 3;

// True only on the change from cleared to set. A bit that stays set gives false. Example: old 0,
// new kHasFocus gives true; old and new both kHasFocus gives false.
bool JustSet(const LConditionsParam& c, std::uint32_t bit)
{
    return (c.newConditions & bit) != 0 && (c.oldConditions & bit) == 0;
}

// The mirror of JustSet: true only on the change from set to cleared.
bool JustCleared(const LConditionsParam& c, std::uint32_t bit)
{
    return (c.oldConditions & bit) != 0 && (c.newConditions & bit) == 0;
}

// A float rectangle as a region rectangle: each value rounded by adding 0.5 and truncating.
void AddRounded(RectRegion& region, const RectT<float>& rect)
{
    // Adding 0.5 before truncating rounds positive halves up (2.5 gives 3, 2.4 gives 2). Negative
    // values truncate toward zero: -0.7 gives 0.
    const auto round = [](float value)
    {
        return static_cast<std::int32_t>(value + 0.5f);
    };
    const std::int32_t left = round(rect.x);
    const std::int32_t top = round(rect.y);
    // The width is rounded on its own, not the right edge. Example: x 1.4 and width 1.4 give left
    // 1 and right 2, although the true edge is at 2.8.
    region.AddRect(left, top, left + round(rect.width), top + round(rect.height));
}

RectT<float> Intersect(const RectT<float>& a, const RectT<float>& b)
{
    const float left = std::max(a.x, b.x);
    const float top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float bottom = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that only touch count as apart. Example: {0,0,10,10} and {10,0,5,5} give left 10
    // and right 10, so the zero rectangle is returned.
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}
} // namespace

// --- Looks ----------------------------------------------------------------------------------------

void LTextBox::UpdateLooks()
{
    const auto exists = [this](std::int32_t index)
    {
        // A look counts only when its index is inside the list and its slot holds an object.
        return index >= 0 && static_cast<std::size_t>(index) < mLooks.size() &&
               mLooks[static_cast<std::size_t>(index)];
    };

    if (!IsEnabledInHierarchy(true))
    {
        // Clearing the regions drops any cue or selection overlay shaped earlier, so only look 6
        // shows.
        ClearLookRegions();
        SelectLook(kLookDisabled);
        return;
    }
    // A running left drag keeps the hot looks even after the pointer has left the box.
    const bool hot = (GetConditionFlags() & kHot) != 0 || mLeftDragging;
    const bool focused = mHasFocus;
    const RectT<float> area = GetTextArea();

    // The cue shows only while the box is unfocused, its content is empty and a cue text is set.
    if (!focused && mText.IsEmpty() && !mCueText.IsEmpty())
    {
        // Without look 9, or without its laid-out text below, no look is selected and the previous
        // one stays.
        if (!exists(kLookCue))
            return;
        const ConstRCPtr<LFontText> fontText = mLooks[kLookCue]->GetFontText();
        if (!fontText)
            return;
        LFontText& layout = const_cast<LFontText&>(*fontText);
        layout.Layout();
        // The cue region is as wide as the first laid-out line of the cue. With no lines it is 0
        // wide.
        const float width =
            layout.GetLineRects().GetCount() > 0 ? layout.GetLineRects().GetAt(0)->width : 0.0f;
        RectRegion region;
        AddRounded(region, {area.x, area.y, width, area.height});
        SetLookRegion(kLookCue, region);
        // Look 2 takes the rest of the area outside the cue region; look 9 then gets full weight
        // over it.
        if (exists(kLookCueBase))
            SetLookRegionExcluding(kLookCueBase, kLookCue);
        SelectLook(kLookCueBase);
        SetLookWeight(kLookCue, 1.0f, false);
        return;
    }

    // A selection is drawn only while focused. An unfocused box with a selection falls through to
    // the plain looks.
    if (mSelectionLength > 0 && focused)
    {
        // Adding 1 for hot turns 10 into 11 and 3 into 4.
        const std::int32_t overlay = kLookSelection + (hot ? 1 : 0);
        const std::int32_t base = kLookFocused + (hot ? 1 : 0);
        const std::int32_t first = mSelectionStart;
        // Inclusive last index: start 2 with length 3 gives first 2 and last 4.
        const std::int32_t last = mSelectionStart + mSelectionLength - 1;
        const std::int32_t length = GetTextLength();
        RectT<float> rect;
        // If an index falls outside 0 .. length, the rectangle stays zero and the overlay region
        // ends up empty.
        if (first >= 0 && first <= length && last >= 0 && last <= length)
        {
            if (first == last)
            {
                rect = GetCharacterRect(first);
            }
            else
            {
                const RectT<float> from = GetCharacterRect(std::min(first, last));
                const RectT<float> to = GetCharacterRect(std::max(first, last));
                // The rectangle runs from the left of the first character to the right edge of the
                // last one. It takes the first one's height.
                rect = {from.x, from.y, to.x + to.width - from.x, from.height};
            }
            // Character rectangles are in content coordinates. Subtracting the content origin
            // gives control coordinates. Clipping to the text area keeps scrolled-off parts out of
            // the overlay.
            rect.x -= static_cast<float>(mContentOriginX);
            rect.y -= static_cast<float>(mContentOriginY);
            rect = Intersect(rect, area);
        }
        // The regions are shaped only when both looks exist. The focused base look is selected
        // either way.
        if (exists(overlay) && exists(base))
        {
            RectRegion region;
            if (rect.width > 0.0f && rect.height > 0.0f)
                AddRounded(region, rect);
            SetLookRegion(overlay, region);
            SetLookRegionExcluding(base, overlay);
        }
        SelectLook(static_cast<std::uint32_t>(base));
        if (exists(overlay))
            SetLookWeight(static_cast<std::uint32_t>(overlay), 1.0f, false);
        return;
    }

    // No cue and no focused selection: one of looks 0, 1, 3 or 4, chosen by focus and hover.
    ClearLookRegions();
    SelectLook(focused ? (hot ? kLookFocusedHot : kLookFocused) : (hot ? kLookHot : kLookNormal));
}

NVRESULT LTextBox::ApplyCueText()
{
    // Answers 1, and changes nothing, when the cue text is empty or look 9 is missing.
    if (mCueText.IsEmpty() || static_cast<std::size_t>(kLookCue) >= mLooks.size() || !mLooks[kLookCue])
        return 1;
    mLooks[kLookCue]->SetText(mCueText);
    UpdateLooks();
    return S_OK;
}

// --- Caret ----------------------------------------------------------------------------------------

NVRESULT LTextBox::DrawHookA(const RCPtr<LRenderer>& renderer)
{
    // Without the focus, or in the hidden blink phase, nothing is drawn, and the answer is still
    // S_OK.
    if (!renderer || !mHasFocus || !mCaretShown)
        return S_OK;
    const float scrollX = std::clamp(static_cast<float>(mContentOriginX), -kOffsetLimit, kOffsetLimit);
    const float scrollY = std::clamp(static_cast<float>(mContentOriginY), -kOffsetLimit, kOffsetLimit);
    // The caret rectangle is in content coordinates. Subtracting the scroll offset gives the
    // vertical line's ends in control coordinates.
    const PointT<float> from{mCaretRect.x - scrollX, mCaretRect.y - scrollY};
    const PointT<float> to{mCaretRect.x - scrollX, mCaretRect.y + mCaretRect.height - scrollY};
    // The line's colour depends on the first weighted look's colour under the caret's top point.
    const std::uint32_t below = GetLookColor(
        {static_cast<std::int32_t>(std::lround(from.x)), static_cast<std::int32_t>(std::lround(from.y))},
        static_cast<std::uint32_t>(GetFirstWeightedLookIndex()));
    // Averages the three bytes at bits 16-23, 8-15 and 0-7; the top byte is ignored. Example:
    // 0x303030 averages 48 and gives white; 0xC0C0C0 averages 192 and gives black. Exactly 128
    // still gives white.
    const std::uint32_t average = (((below >> 16) & 0xFF) + ((below >> 8) & 0xFF) + (below & 0xFF)) / 3;
    LColor colour;
    colour.FromDWORD(average <= 128 ? 0xFFFFFFFFu : 0xFF000000u);
    renderer->DrawLine(from, to, colour, 1.0f);
    return S_OK;
}

void LTextBox::OnIdle()
{
    LScrollView::OnIdle();
    const double now = GetApplicationTime();
    // Before the due time the phase stays as it is.
    if (now < mNextBlinkTime)
        return;
    mCaretShown = !mCaretShown;
    // The next due time follows the new phase. Example: at 10.0 the caret hides, so it is due at
    // 10.3; it then shows again and is next due at 10.8.
    mNextBlinkTime = now + (mCaretShown ? kCaretShownTime : kCaretHiddenTime);
    // The whole control is invalidated so that DrawHookA runs again for the new phase.
    Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
}

// --- Conditions and focus -------------------------------------------------------------------------

void LTextBox::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    LScrollView::OnConditionsChanged(conditions);
    if (!conditions)
        return;
    // Keeps a reference on the box while the handling below posts and scrolls.
    const ControlRCPtr hold(this);
    const LConditionsParam& c = *conditions;
    // Taken before the chain because the looks update at the end needs it too, whichever branch
    // runs.
    const bool dragEnded = JustCleared(c, kLeftDragging);
    if (JustSet(c, kHasFocus))
    {
        UpdateLooks();
        // On gaining the focus the blink waits a full shown phase, and idle calls are requested so
        // that OnIdle runs the blink.
        mNextBlinkTime = GetApplicationTime() + kCaretShownTime;
        Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
        RequestIdle();
    }
    else if (JustCleared(c, kHasFocus))
    {
        // On losing the focus the idle calls stop, the caret hides and the text scrolls back to
        // its start.
        ReleaseIdle();
        mCaretShown = false;
        SetScrollOffset({0.0, 0.0});
        UpdateLooks();
        Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
    }
    else if (JustSet(c, kHot))
    {
        SetCursor(LoadCursorByName(kIBeamCursor));
    }
    else if (dragEnded)
    {
        StopAnimation(0);
        StopAnimation(1);
    }
    // Any change of hot, focus or enabled, or the end of a drag, refreshes the looks. After the
    // focus is gained this is a second UpdateLooks.
    if (((c.oldConditions ^ c.newConditions) & (kHot | kHasFocus | kEnabled)) != 0 || dragEnded)
        UpdateLooks();
}

NVRESULT LTextBox::SetFocus(bool forward)
{
    const ControlRCPtr hold(this);
    // The box already has the focus, as on a click into it. The validation's answer is ignored,
    // and the base call follows anyway.
    if (mHasFocus)
        Validate();
    return LScrollView::SetFocus(forward);
}

bool LTextBox::CanLoseFocus()
{
    const ControlRCPtr hold(this);
    // A refused text keeps the focus in the box.
    return Validate()->accept;
}

RCPtr<LTextValidationParams> LTextBox::Validate()
{
    const ControlRCPtr hold(this);
    // Each validation uses a new object, so receivers of one call never see the state of another.
    const RCPtr<LTextValidationParams> params = MakeRC<LTextValidationParams>();
    params->text = mText;
    params->lastValidatedText = mLastValidatedText;
    params->accept = true;
    PostNotificationNamed(NID_TEXTBOX_VALIDATING, RCPtr<LRefCountedObject>(params));
    // A rewrite is taken over only when the text is accepted and differs. ReplaceText posts its
    // text change before "NID_TEXTBOX_VALIDATED", and the caret stays where it is.
    if (params->accept && params->text != mText)
        ReplaceText(params->text, false);
    if (params->accept)
    {
        // On refusal the last validated text stays and no "NID_TEXTBOX_VALIDATED" is posted.
        mLastValidatedText = params->text;
        PostNotificationNamed(NID_TEXTBOX_VALIDATED, RCPtr<LRefCountedObject>(params));
    }
    return params;
}

// --- Scrolling ------------------------------------------------------------------------------------

const PointT<double>& LTextBox::SetScrollOffset(const PointT<double>& offset)
{
    // A re-entered call moves nothing. It answers the current origin through a member, because the
    // reference it returns must outlive the call.
    if (mScrollOffsetGuard)
    {
        mGuardedOffset = GetContentOrigin();
        return mGuardedOffset;
    }
    const ControlRCPtr hold(this);
    mScrollOffsetGuard = true;
    const PointT<double>& result = LScrollView::SetScrollOffset(offset);
    // The animation on axis 0 stops once the offset reaches either end, 0 or GetMaxScroll(0).
    if (IsAnimating(0) && (mContentOriginX <= 0.0 || mContentOriginX >= GetMaxScroll(0)))
        StopAnimation(0);
    if (mLeftDragging)
    {
        // While dragging, the selection follows the pointer: its root-window position minus the
        // box's origin in the root gives control coordinates. Example: pointer (120,15) with
        // origin (100,10) tests (20,5).
        if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
        {
            const PointT<std::int32_t> pointer = rootWindow->GetMousePosition();
            const PointT<double> origin = GetOriginInRoot();
            ExtendSelectionTo(CharacterIndexFromPoint({static_cast<std::int32_t>(pointer.x - origin.x),
                                                       static_cast<std::int32_t>(pointer.y - origin.y)}));
        }
    }
    else
    {
        UpdateLooks();
    }
    // The guard is lifted only after the selection or looks update, so that any scrolling from it
    // is answered by the guarded branch.
    mScrollOffsetGuard = false;
    return result;
}

double LTextBox::GetMaxScroll(std::int32_t axis)
{
    const RectT<float> area = GetTextArea();
    if (axis == 0)
    {
        const double width = area.width;
        // Example: an extent 200 wide in a 150-wide area gives 53, the overflow plus 3. A text
        // that fits gives 0.
        return mClientExtent.width > width ? mClientExtent.width - width + 3.0 : 0.0;
    }
    const double height = area.height;
    return mClientExtent.height > height ? mClientExtent.height - height + 1.0 : 0.0;
}

// --- Building -------------------------------------------------------------------------------------

NVRESULT LTextBox::CreateFromDescriptor(const RCPtr<LControlDescriptor>& descriptor)
{
    const ControlRCPtr hold(this);
    // The content is saved because the base build may set the text. Without a "LABEL" string,
    // whatever the base build set stays.
    const String saved = mText;
    const NVRESULT result = LScrollView::CreateFromDescriptor(descriptor);
    String label;
    const RCPtr<LStringTable> table = GetStringTable();
    if (table && table->GetString(L"LABEL", label))
    {
        // The "LABEL" string is the cue, not the content.
        SetText(saved);
        mCueText = label;
        // The cue is handed to look 9 directly, as ApplyCueText does.
        if (!label.IsEmpty() && static_cast<std::size_t>(kLookCue) < mLooks.size() && mLooks[kLookCue])
        {
            mLooks[kLookCue]->SetText(mCueText);
            UpdateLooks();
        }
    }
    return result;
}

NVRESULT LTextBox::Initialize()
{
    // S_OK is answered even when the base initialization fails. Only on success does the drawn
    // text follow the scroll offset and the caret rectangle get measured.
    if (LScrollView::Initialize() >= 0)
    {
        mTextScrollsWithContent = true;
        UpdateCaretRect();
    }
    return S_OK;
}

LTextBox::String LTextBox::GetToolTipText()
{
    // A box that keeps the Up and Down keys always shows the tool-tip string.
    if (IsLabelTextTruncated() && !mKeepsUpDownKeys)
        return mText;
    return LScrollView::GetToolTipText();
}

// --- Edit requests --------------------------------------------------------------------------------

bool LTextBox::IsEditTarget()
{
    return true;
}

bool LTextBox::GetClipboardString(String& text)
{
    const RCPtr<LTaggableObject> content = GetApplicationServices().GetClipboardContent();
    // Only string-wrapper content counts as text. Anything else answers false and leaves the
    // argument as it was.
    const auto* wrapped = dynamic_cast<const LStringWrapper*>(content.Get());
    if (wrapped == nullptr)
        return false;
    text = static_cast<const String&>(*wrapped);
    return true;
}

bool LTextBox::GetEditCapabilities(std::int32_t operation)
{
    // A read-only box offers nothing that would change its text.
    if (mReadOnly && operation != kEditCopy)
        return false;
    // Delete, cut and copy need at least one selected character.
    if (operation == kEditDelete || operation == kEditCut || operation == kEditCopy)
        return mSelectionLength > 0;
    String clipboard;
    if (!GetClipboardString(clipboard))
        return false;
    // The paste check uses the length after the selection is replaced. Example: maximum 10, text
    // 8, selection 3, clipboard 4 gives 9, which is allowed.
    return mMaxLength == 0 || mMaxLength >= GetTextLength() - mSelectionLength + clipboard.GetLength();
}

NVRESULT LTextBox::PerformEdit(std::int32_t operation)
{
    const ControlRCPtr hold(this);
    if (mReadOnly && operation != kEditCopy)
        return E_FAIL;
    switch (operation)
    {
    case kEditDelete:
        if (mSelectionLength <= 0)
            return E_FAIL;
        DeleteSelection();
        return S_OK;
    case kEditCut:
    case kEditCopy:
        if (mSelectionLength <= 0)
            return E_FAIL;
        // The selected characters are put on the clipboard as a wrapped string. A cut then deletes
        // them.
        GetApplicationServices().SetClipboardContent(
            MakeWrapperStringable(mText.Mid(mSelectionStart, mSelectionLength)));
        if (operation == kEditCut)
            DeleteSelection();
        return S_OK;
    case kEditPaste:
        break;
    default:
        return E_FAIL;
    }

    String clipboard;
    if (!GetClipboardString(clipboard))
        return E_FAIL;
    const std::int32_t added = clipboard.GetLength();
    const std::int32_t length = GetTextLength();
    if (mSelectionLength <= 0)
    {
        // With nothing selected the clipboard text is inserted at the caret. The limit check uses
        // the full current length.
        if (mMaxLength > 0 && added + length > mMaxLength)
            return E_FAIL;
        // The caret is saved because ReplaceRange leaves it where it is. It then goes behind the
        // insertion: caret 3 with "abc" pasted gives 6.
        const std::int32_t caret = mCaret;
        if (ReplaceRange(caret, 0, clipboard) != S_OK)
            return E_FAIL;
        SetCaret(caret + added, true);
        return S_OK;
    }
    if (mMaxLength > 0 && length + added - mSelectionLength > mMaxLength)
        return E_FAIL;
    const std::int32_t start = mSelectionStart;
    // The replaced count is cut at the text's end. Example: length 5, start 3, selection 4
    // replaces 2 characters.
    const NVRESULT result = ReplaceRange(start, std::min(mSelectionLength, length - start), clipboard);
    // The caret moves and the selection is emptied whatever ReplaceRange answered.
    SetCaret(start + added, true);
    ClearSelection();
    return result;
}

// --- Edit menu ------------------------------------------------------------------------------------

void LTextBox::ProcessRootWindowAquired()
{
    LScrollView::ProcessRootWindowAquired();
    // The labels come from the framework's own messages.
    const RCPtr<LStringTable> table = LControlFactory::GetFrameworkStringTable();
    // Without the framework's string table the box gets no edit menu.
    if (!table)
        return;
    const RCPtr<LMenuDescriptor> menu = MakeRC<LMenuDescriptor>();
    for (const EditMenuEntry& entry : kEditMenu)
    {
        String label;
        table->GetString(entry.label, label);
        // Each item is appended at the end, so the menu keeps the order of kEditMenu. Its command
        // is the edit request's name.
        menu->InsertNewItem(menu->GetItemCount(), label, String(entry.command), true, false);
    }
    SetContextMenu(menu);
}

NVRESULT LTextBox::QueryMenuItemState(const RCPtr<LMenuDescriptor>&, std::int32_t, const String& command,
                                      MenuItemState& state)
{
    std::int32_t operation = -1;
    if (command == String(NID_EDIT_COPY_REQ))
        operation = kEditCopy;
    else if (command == String(NID_EDIT_CUT_REQ))
        operation = kEditCut;
    else if (command == String(NID_EDIT_DELETE_REQ))
        operation = kEditDelete;
    else if (command == String(NID_EDIT_PASTE_REQ))
        operation = kEditPaste;
    // Commands other than the four edit requests are answered 1, not handled.
    if (operation < 0)
        return 1;
    const bool supported = GetApplicationServices().FocusSupportsEditRequest(operation);
    // The application's focus decides support. A read-only box also disables every item except
    // copy.
    state.enabled = operation == kEditCopy ? supported : !mReadOnly && supported;
    return S_OK;
}
} // namespace NV
