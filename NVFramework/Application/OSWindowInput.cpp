// OSWindow: the pointer, wheel and keyboard as framework input for the root window, and the
// window's own mouse capture. The display captures the pointer by itself while a button is held
// and reports the pointer leaving; the captured flag follows both, as it would follow a capture
// the window took itself.
#include "Application/OSWindow.h"

#include "Platform/Shell/NativeWindow.h"
#include "Platform/Shell/WindowEvent.h"
#include "System/LKeyParam.h"
#include "Utilities/Storage/UtfConversion.h"

#include <cmath>
#include <limits>

namespace NV
{
namespace
{
namespace P = Platform;

// Pointer events carry only Ctrl, Shift and Alt.
constexpr std::uint32_t kPointerModifiers = 0x1 | 0x8 | 0x40;
constexpr std::uint32_t kAltHeld = 0x40;
constexpr std::uint32_t kCtrlAlt = 0x1 | 0x40;
constexpr std::uint32_t kWindowsKeys = 0x200;
constexpr std::int32_t kWheelStep = 120;

std::int32_t WheelDelta(float steps)
{
    const double delta = std::round(static_cast<double>(steps) * kWheelStep);
    constexpr double kLimit = std::numeric_limits<std::int32_t>::max() / 2;
    return static_cast<std::int32_t>(std::clamp(delta, -kLimit, kLimit));
}

// The character Windows types for a key that the display types nothing for: Backspace, Tab,
// Enter and Escape, and Ctrl with a letter as the control characters 1 to 26. 0 for none.
std::uint16_t SynthesisedCharacter(std::int32_t virtualKey, std::uint32_t modifiers)
{
    const bool ctrl = (modifiers & 0x1) != 0;
    const bool alt = (modifiers & kAltHeld) != 0;
    if (ctrl && !alt && virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<std::uint16_t>(virtualKey - 'A' + 1);
    if (ctrl || alt)
        return 0;
    switch (virtualKey)
    {
    case P::VK_BACK:
        return 8;
    case P::VK_TAB:
        return 9;
    case P::VK_RETURN:
        return 13;
    case P::VK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}
} // namespace

void OSWindow::OnInputEvent(const P::WindowEvent& event)
{
    // A window under a modal one takes no input.
    if (mInputDisabled)
        return;
    switch (event.kind)
    {
    case P::WindowEventKind::ButtonPressed:
        OnButtonPressed(event);
        break;
    case P::WindowEventKind::ButtonReleased:
        OnButtonReleased(event);
        break;
    case P::WindowEventKind::PointerMoved:
        OnPointerMoved(event);
        break;
    case P::WindowEventKind::Wheel:
        OnWheel(event);
        break;
    case P::WindowEventKind::KeyPressed:
    case P::WindowEventKind::KeyReleased:
        OnKey(event);
        break;
    case P::WindowEventKind::Text:
        OnText(event);
        break;
    case P::WindowEventKind::DropBegin:
    case P::WindowEventKind::DropFile:
    case P::WindowEventKind::DropComplete:
        OnDropEvent(event);
        break;
    default:
        break;
    }
}

bool OSWindow::IsInClientArea(const PointT<std::int32_t>& point) const
{
    if (!mNative)
        return false;
    const P::ScreenRect client = mNative->GetClientRect();
    return point.x >= 0 && point.y >= 0 && point.x < client.width && point.y < client.height;
}

void OSWindow::OnButtonPressed(const P::WindowEvent& event)
{
    const std::int32_t action =
        event.clicks == 2 ? LRootWindowBase::kDoubleClickPress : LRootWindowBase::kPress;
    mLastMousePoint = {event.x, event.y};
    // A click makes the window the active one with the keyboard, as a click does on a desktop,
    // whatever control its root window still holds as focused: without a window manager nothing
    // else gives it the keyboard (the window above it closed, or another took the focus). It is
    // the active window, its focus restored, when the press is dispatched below.
    if (mRootWindow && !HasFocus())
        SetFocus();
    mHeldButtons |= event.button;
    if (!mRootWindow)
        return;
    if (mPressCount++ == 0 && !mCaptured)
        mCaptured = true;
    mRootWindow->DispatchMouseEvent(action, static_cast<std::int32_t>(event.button),
                                    event.modifiers & kPointerModifiers, mLastMousePoint, 0);
}

void OSWindow::OnButtonReleased(const P::WindowEvent& event)
{
    mLastMousePoint = {event.x, event.y};
    mHeldButtons &= ~event.button;
    if (!mRootWindow)
        return;
    // The last button let go outside the window ends the capture after the release.
    if (!IsInClientArea(mLastMousePoint) && event.buttons == 0 && mPressCount != 0)
    {
        mPressCount = 0;
        mCaptured = false;
    }
    mRootWindow->DispatchMouseEvent(LRootWindowBase::kRelease, static_cast<std::int32_t>(event.button),
                                    event.modifiers & kPointerModifiers, mLastMousePoint, 0);
}

void OSWindow::OnPointerMoved(const P::WindowEvent& event)
{
    const PointT<std::int32_t> point{event.x, event.y};
    if (mCaptured)
    {
        if (event.buttons == 0 && !IsInClientArea(point))
        {
            mCaptured = false;
            mPressCount = 0;
        }
    }
    else if (IsActive() && IsInClientArea(point))
    {
        mCaptured = true;
    }
    mLastMousePoint = point;
    if (mRootWindow)
        mRootWindow->DispatchMouseMove(mLastMousePoint, event.modifiers & kPointerModifiers, 0);
}

void OSWindow::OnPointerLeft()
{
    // The display's leave stands in for the first move outside a captured window: the capture
    // ends (unless a button is still held) and the move goes to the root window, so that the
    // hover leaves with the pointer.
    if (!mNative)
        return;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t buttons = 0;
    P::NativeWindow::GetGlobalPointer(x, y, buttons);
    if (buttons != 0)
        return;
    PointT<std::int32_t> point;
    ScreenToClient(point, {x, y});
    // The display may still place the pointer on the edge: outside is at least one pixel out.
    if (IsInClientArea(point))
        point = {-1, -1};
    mCaptured = false;
    mPressCount = 0;
    mLastMousePoint = point;
    if (mRootWindow)
        mRootWindow->DispatchMouseMove(point, 0, 0);
}

void OSWindow::OnFocusGained()
{
    if (mFocusGainHandled)
        return;
    mFocusGainHandled = true;
    ApplyCursor();
    if (mRootWindow)
        mRootWindow->RestoreFocus();
}

void OSWindow::OnFocusLost()
{
    mFocusGainHandled = false;
    // Losing the keyboard acts as losing the capture.
    if (mCaptured || mPressCount != 0)
    {
        mCaptured = false;
        mPressCount = 0;
        if (mRootWindow)
            mRootWindow->OnOSCaptureLost();
    }
    if (mRootWindow)
        mRootWindow->ResetFocus();
}

void OSWindow::OnWheel(const P::WindowEvent& event)
{
    const std::int32_t deltas[2] = {WheelDelta(event.wheelY), WheelDelta(event.wheelX)};
    for (int axis = 0; axis < 2; ++axis)
    {
        if (deltas[axis] == 0)
            continue;
        std::int32_t& accumulator = mWheelAccumulators[axis];
        accumulator += deltas[axis];
        std::int32_t direction = 0;
        if (accumulator >= kWheelStep)
        {
            accumulator %= kWheelStep;
            direction = axis == 0 ? 1 : 3;
        }
        else if (accumulator <= -kWheelStep)
        {
            accumulator = -((-accumulator) % kWheelStep);
            direction = axis == 0 ? 0 : 2;
        }
        else
        {
            continue;
        }
        mLastMousePoint = {event.x, event.y};
        if (mRootWindow)
            mRootWindow->DispatchWheel(mLastMousePoint, event.modifiers & kPointerModifiers, direction);
    }
}

void OSWindow::OnKey(const P::WindowEvent& event)
{
    if (!mRootWindow)
        return;
    const bool pressed = event.kind == P::WindowEventKind::KeyPressed;
    const std::uint32_t mask = event.modifiers;
    const auto signedMask = static_cast<std::int32_t>(mask);
    // Alt held, or F10, is the system-key path.
    const bool systemKey = (mask & kAltHeld) != 0 || event.virtualKey == P::VK_F10;
    KeyCode code;
    if (event.virtualKey != 0)
    {
        const std::uint8_t value = pressed ? (event.repeat ? 1 : 0) : 1;
        code = KeyCode::FromMessage(static_cast<std::uint32_t>(event.virtualKey), pressed, value, signedMask);
    }
    else
    {
        // A key without a virtual key is only worth its modifiers: with Ctrl and Alt, or on the
        // system-key path.
        if (!systemKey && (mask & kCtrlAlt) != kCtrlAlt)
            return;
        code = KeyCode::FromCharacter(0, signedMask);
    }
    mRootWindow->DeliverKey(LKeyParam::Create(code, true));

    if (!pressed || !mRootWindow)
        return;
    if (const std::uint16_t character = SynthesisedCharacter(event.virtualKey, mask))
    {
        if ((mask & kWindowsKeys) == 0)
            DeliverCharacter(character, mask);
    }
}

void OSWindow::OnText(const P::WindowEvent& event)
{
    // Text typed with a Windows key, or with Alt that is not AltGr, is a shortcut, not text.
    if ((event.modifiers & kWindowsKeys) != 0 || ((event.modifiers & kAltHeld) != 0 && !event.altGr))
        return;
    const char* source = event.text.data();
    const char* end = source + event.text.size();
    std::vector<char16_t> units(event.text.size() + 1);
    char16_t* target = units.data();
    Utf8ToUtf16(&source, end, &target, units.data() + units.size(), kUtfLenient);
    for (const char16_t* unit = units.data(); unit != target; ++unit)
    {
        if (!mRootWindow)
            return;
        DeliverCharacter(static_cast<std::uint16_t>(*unit), event.modifiers);
    }
}

void OSWindow::DeliverCharacter(std::uint16_t character, std::uint32_t modifiers)
{
    if (!mRootWindow)
        return;
    const KeyCode code =
        KeyCode::FromCharacter(character, static_cast<std::int32_t>(modifiers & kPointerModifiers));
    mRootWindow->DeliverKey(LKeyParam::Create(code, true));
}

void OSWindow::OnDropEvent(const P::WindowEvent& event)
{
    switch (event.kind)
    {
    case P::WindowEventKind::DropBegin:
        mDroppedFiles.clear();
        mDropping = true;
        break;
    case P::WindowEventKind::DropFile:
        // A file dropped without a begin (older displays) opens its own drop.
        if (!mDropping)
            mDroppedFiles.clear();
        mDroppedFiles.push_back(event.text);
        if (!mDropping)
            FinishDrop({event.x, event.y});
        break;
    case P::WindowEventKind::DropComplete:
        mDropping = false;
        FinishDrop({event.x, event.y});
        break;
    default:
        break;
    }
}

void OSWindow::FinishDrop(const PointT<std::int32_t>& point)
{
    const std::vector<std::string> names = std::move(mDroppedFiles);
    mDroppedFiles.clear();
    if (!mRootWindow || names.empty())
        return;
    StringArrayT<wchar_t, char> files;
    for (const std::string& name : names)
        files.Append(String(DecodeSystemBytes(name).c_str()));
    // The display reports a drop only when it is over: the drag enters, moves to the point and
    // drops there at once.
    mRootWindow->DragLeave();
    mRootWindow->SetDroppedFiles(files);
    mRootWindow->DragOver(point);
    mRootWindow->Drop();
}
} // namespace NV
