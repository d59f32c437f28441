#pragma once
// A native window for tests of root windows: it answers every operation of IWindowOSServices
// from fields the test sets and records each call, by name and in order, in `calls`. It is
// active and has the keyboard focus unless told otherwise; its DPI is 96 by 96 unless set; its
// client area lies at `screenOrigin` on the screen with the size `clientSize`, and the point
// conversions follow that. Ending its modal loop records the value (the window stays; outside a
// modal loop, where a real window would go, onEndedOutsideLoop is told as well); its modal loop
// runs what the test gives it and returns the last value it was ended with.
//
// Attach makes a root window for it that it owns, as the window host does: its reference is
// booked as the root window's self reference. `listed` stands for the application's list of root
// windows, which holds one more reference; the destructor takes the window off the list, then
// detaches and lets it go.
#include "Application/IWindowOSServices.h"
#include "Application/LRootWindow.h"
#include "tests/support/LRecordingRenderer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ControlTesting
{
class FakeOSWindow final : public NV::IWindowOSServices
{
public:
    explicit FakeOSWindow(std::int32_t width = 200, std::int32_t height = 100) : clientSize{width, height}
    {
        static std::uintptr_t next = 0x1000;
        mHandle = reinterpret_cast<NV::WindowHandle>(next += 0x10);
    }
    FakeOSWindow(const FakeOSWindow&) = delete;
    FakeOSWindow& operator=(const FakeOSWindow&) = delete;
    ~FakeOSWindow()
    {
        listed = nullptr;
        if (rootWindow)
            rootWindow->DetachFromOSWindow();
        rootWindow = nullptr;
    }

    // The root window this window owns, drawing through a recording renderer.
    const NV::RCPtr<NV::LRootWindow>& Attach()
    {
        rootWindow = NV::LRootWindow::Create(NV::MakeRC<RendererTesting::LRecordingRenderer>(), this);
        rootWindow->AttachToOSWindow();
        listed = rootWindow;
        return rootWindow;
    }
    RendererTesting::LRecordingRenderer* Recorder() const
    {
        return dynamic_cast<RendererTesting::LRecordingRenderer*>(rootWindow->GetRenderer().Get());
    }
    // The calls of that name recorded so far.
    std::size_t Count(const std::string& name) const
    {
        std::size_t count = 0;
        for (const std::string& call : calls)
            count += call == name ? 1 : 0;
        return count;
    }

    // --- IWindowOSServices ---------------------------------------------------------------------
    NVRESULT SetTitle(const NV::StringT<wchar_t, char>& text) override
    {
        calls.push_back("SetTitle");
        titles.push_back(text.GetBuffer());
        return S_OK;
    }
    NVRESULT Invalidate() override
    {
        calls.push_back("Invalidate");
        return S_OK;
    }
    NVRESULT InvalidateRect(const NV::RectT<std::int32_t>& rect) override
    {
        calls.push_back("InvalidateRect");
        invalidated.push_back(rect);
        return S_OK;
    }
    NVRESULT GetClientRect(NV::RectT<std::int32_t>& rect) override
    {
        calls.push_back("GetClientRect");
        rect = {0, 0, clientSize.width, clientSize.height};
        return S_OK;
    }
    NVRESULT ScreenToClient(NV::PointT<std::int32_t>& client, const NV::PointT<std::int32_t>& screen) override
    {
        calls.push_back("ScreenToClient");
        client = {screen.x - screenOrigin.x, screen.y - screenOrigin.y};
        return S_OK;
    }
    NVRESULT ClientToScreen(NV::PointT<std::int32_t>& screen, const NV::PointT<std::int32_t>& client) override
    {
        calls.push_back("ClientToScreen");
        screen = {client.x + screenOrigin.x, client.y + screenOrigin.y};
        return S_OK;
    }
    NVRESULT SetWindowRect(const NV::RectT<std::int32_t>& rect) override
    {
        calls.push_back("SetWindowRect");
        screenOrigin = {rect.x, rect.y};
        clientSize = {rect.width, rect.height};
        return S_OK;
    }
    std::int32_t Show(std::int32_t) override
    {
        calls.push_back("Show");
        return 0;
    }
    NVRESULT Redraw() override
    {
        calls.push_back("Redraw");
        return S_OK;
    }
    NVRESULT BringToTop() override
    {
        calls.push_back("BringToTop");
        return S_OK;
    }
    NVRESULT SetTopMost(bool) override
    {
        calls.push_back("SetTopMost");
        return S_OK;
    }
    NVRESULT EndModalLoop(std::int32_t result) override
    {
        calls.push_back("EndModalLoop");
        endedWith.push_back(result);
        if (!mInModalLoop && onEndedOutsideLoop)
            onEndedOutsideLoop(result);
        return S_OK;
    }
    std::int32_t RunModalLoop() override
    {
        calls.push_back("RunModalLoop");
        const bool outer = mInModalLoop;
        mInModalLoop = true;
        if (duringModalLoop)
            duringModalLoop();
        mInModalLoop = outer;
        return endedWith.empty() ? 0 : endedWith.back();
    }
    bool IsModal() override
    {
        calls.push_back("IsModal");
        return modal;
    }
    bool IsActive() override
    {
        calls.push_back("IsActive");
        return active;
    }
    bool HasFocus() override
    {
        calls.push_back("HasFocus");
        return focus;
    }
    NVRESULT SetFocus() override
    {
        calls.push_back("SetFocus");
        focus = true;
        return S_OK;
    }
    NV::CursorHandle SetCursor(NV::CursorHandle shape) override
    {
        calls.push_back("SetCursor");
        const NV::CursorHandle previous = cursor;
        cursor = shape;
        return previous;
    }
    NVRESULT GetCursorPosition(NV::PointT<std::int32_t>& point) override
    {
        calls.push_back("GetCursorPosition");
        point = pointer;
        return S_OK;
    }
    std::uint32_t GetMouseButtons() override
    {
        calls.push_back("GetMouseButtons");
        return buttons;
    }
    NV::WindowHandle GetWindowHandle() override
    {
        calls.push_back("GetWindowHandle");
        return mHandle;
    }
    NV::WindowHandle GetParentWindow() override
    {
        calls.push_back("GetParentWindow");
        return parent;
    }
    NVRESULT SetWindowState(bool flag, std::int32_t value) override
    {
        calls.push_back("SetWindowState");
        windowStates.push_back({flag, value});
        return S_OK;
    }
    NVRESULT GetDpi(std::uint32_t& horizontal, std::uint32_t& vertical) override
    {
        calls.push_back("GetDpi");
        horizontal = dpiX;
        vertical = dpiY;
        return S_OK;
    }

    NV::RCPtr<NV::LRootWindow> rootWindow;
    NV::RCPtr<NV::LRootWindow> listed;
    bool active = true;
    bool focus = true;
    bool modal = false;
    std::uint32_t dpiX = 96;
    std::uint32_t dpiY = 96;
    NV::PointT<std::int32_t> screenOrigin{0, 0};
    NV::SizeT<std::int32_t> clientSize;
    NV::PointT<std::int32_t> pointer{0, 0};
    std::uint32_t buttons = 0;
    NV::WindowHandle parent = nullptr;
    NV::CursorHandle cursor = nullptr;
    // Runs inside RunModalLoop, as the loop's idle passes would.
    std::function<void()> duringModalLoop;
    // Told when the window is ended outside its modal loop.
    std::function<void(std::int32_t)> onEndedOutsideLoop;

    std::vector<std::string> calls;
    std::vector<std::wstring> titles;
    std::vector<NV::RectT<std::int32_t>> invalidated;
    std::vector<std::int32_t> endedWith;
    std::vector<std::pair<bool, std::int32_t>> windowStates;

private:
    NV::WindowHandle mHandle = nullptr;
    bool mInModalLoop = false;
};
} // namespace ControlTesting
