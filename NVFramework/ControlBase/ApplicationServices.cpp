/*
 * Gives the default answers of the shell's services and sends the free shorthands to whichever
 * services object is in force. A file-scope pointer holds the installed object, and
 * GetApplicationServices falls back to a built-in instance when none is installed. The base
 * methods answer as a program without a shell: empty points and masks, no root windows, null
 * objects, E_FAIL and a fixed 1024 by 768 screen. Only the clock keeps state, and each services
 * object keeps its own.
 */
#include "ControlBase/ApplicationServices.h"

#include "ObjectBase/LHolder.h"
#include "Renderer/RendererServices.h"

namespace NV
{
namespace
{
// Not owned; null means the built-in services answer.
LApplicationServices* gServices = nullptr;
} // namespace

// The first call only records the reading and returns 0. After that, mLastMs = 4294967040 and now
// = 256 give 256 - 4294967040 = 512 in unsigned arithmetic, which adds 0.512 seconds. Because
// mTime belongs to the object, a newly installed services object counts from its own start.
double LApplicationServices::GetTime()
{
    // The difference of two readings is right across the counter's wrap.
    const std::uint32_t now = GetApplicationMilliseconds();
    if (mStarted)
        mTime += static_cast<double>(static_cast<std::uint32_t>(now - mLastMs)) / 1000.0;
    mStarted = true;
    mLastMs = now;
    return mTime;
}

PointT<std::int32_t> LApplicationServices::GetMousePosition()
{
    return {};
}

std::uint32_t LApplicationServices::GetMouseButtons()
{
    return 0;
}

std::uint32_t LApplicationServices::GetModifierFlags()
{
    return 0;
}

std::int32_t LApplicationServices::GetRootWindowCount()
{
    return 0;
}

IRootWindow* LApplicationServices::GetRootWindowAt(std::int32_t)
{
    return nullptr;
}

void LApplicationServices::OnRootWindowMoved(IRootWindow*, const RectT<std::int32_t>&,
                                             const RectT<std::int32_t>&)
{
}

IRootWindow* LApplicationServices::GetActiveRootWindow()
{
    return nullptr;
}

IRootWindow* LApplicationServices::GetFirstRootWindow()
{
    return nullptr;
}

RectT<std::int32_t> LApplicationServices::GetVirtualScreenRect()
{
    // A fixed screen at the origin, so placement code still gets a non-empty area without a shell.
    return {0, 0, 1024, 768};
}

CursorHandle LApplicationServices::LoadCursorByName(const wchar_t*)
{
    return nullptr;
}

LGlobalHotKeyManager* LApplicationServices::GetGlobalHotKeys()
{
    return nullptr;
}

LControlFactory* LApplicationServices::GetControlFactory()
{
    return nullptr;
}

LNotificationCenter* LApplicationServices::GetNotificationCenter()
{
    return nullptr;
}

void LApplicationServices::RunWithWaitCursor(const StringT<wchar_t, char>&, const std::function<void()>& work)
{
    // The caption is ignored. An empty function is skipped, since calling it would throw
    // std::bad_function_call.
    if (work)
        work();
}

void LApplicationServices::SetCursorPosition(IRootWindow*, const PointT<std::int32_t>&) {}

NVRESULT LApplicationServices::SetStatusBarText(const StringT<wchar_t, char>&, bool)
{
    return E_FAIL;
}

NVRESULT LApplicationServices::RestoreStatusBarText(bool)
{
    return E_FAIL;
}

RCPtr<LTaggableObject> LApplicationServices::GetClipboardContent()
{
    return RCPtr<LTaggableObject>();
}

NVRESULT LApplicationServices::SetClipboardContent(const RCPtr<LTaggableObject>&)
{
    return E_FAIL;
}

bool LApplicationServices::FocusSupportsEditRequest(std::int32_t)
{
    return false;
}

// Returning the old pointer lets a test put it back when done.
LApplicationServices* SetApplicationServices(LApplicationServices* services)
{
    LApplicationServices* const previous = gServices;
    gServices = services;
    return previous;
}

LApplicationServices& GetApplicationServices()
{
    // The built-in services live as long as the process, for users late in the exit sequence.
    static LApplicationServices* const builtIn = new LApplicationServices();
    // The choice is made on every call, so SetApplicationServices takes effect at once for all the
    // shorthands below.
    return gServices != nullptr ? *gServices : *builtIn;
}

double GetApplicationTime()
{
    return GetApplicationServices().GetTime();
}

PointT<std::int32_t> GetApplicationMousePosition()
{
    return GetApplicationServices().GetMousePosition();
}

IRootWindow* GetActiveRootWindow()
{
    return GetApplicationServices().GetActiveRootWindow();
}

IRootWindow* GetFirstRootWindow()
{
    return GetApplicationServices().GetFirstRootWindow();
}

RectT<std::int32_t> GetVirtualScreenRect()
{
    return GetApplicationServices().GetVirtualScreenRect();
}

CursorHandle LoadCursorByName(const wchar_t* name)
{
    return GetApplicationServices().LoadCursorByName(name);
}

LGlobalHotKeyManager* GetGlobalHotKeys()
{
    return GetApplicationServices().GetGlobalHotKeys();
}

LControlFactory* GetControlFactory()
{
    return GetApplicationServices().GetControlFactory();
}
} // namespace NV
