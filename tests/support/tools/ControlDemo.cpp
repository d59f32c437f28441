// ControlDemo: shows one demo of the control demos' descriptor in a window of its own, for a person
// or a driver script to try (tests/Controls/Demos/run-demos).
//
//   ControlDemo [--dpi 96|192] [--folder <demo folder>] <demo>
//
// The folder (by default the one the build fills: the descriptor Application.dsc, which
// DemoDescriptor writes from the editor's library of looks and the demos' skins, beside the
// generated images in Images/) is loaded as the program loads its own, in English; the demo is
// the skin's top-level control of that name, which ends in "Demo", and its "LABEL" is the
// window's title. The framework's start-up registers every control class and binds Alt+F4 to
// the exit. A demo's setup function (DemoSetup.h) runs once the control is built. A control
// dragged over one that takes it shows the updater's drop cursors.
//
// Prints one line "ready" on standard output once the window's first frame is presented, then
// runs until the window closes: exit status 0. An unknown demo, a folder that does not load or a
// demo that cannot be built: one line on standard error and exit status 2.
#include "Application/LApplicationBase.h"
#include "Application/OSWindow.h"
#include "Application/ProgramCursors.h"
#include "ControlBase/LControlFactory.h"
#include "Settings/LStringTable.h"
#include "tests/Controls/Demos/DemoSetup.h"
#include "tools/DemoHost.h"
#include "tools/DisplaySanitizerSuppressions.h"

#include <cstdint>
#include <exception>
#include <iostream>
#include <string>

namespace
{
using String = NV::StringT<wchar_t, char>;

constexpr int kRefused = DemoHost::kRefused;
// The resource numbers of the drop-move and drop-copy cursors.
constexpr int kDropMoveCursor = 102;
constexpr int kDropCopyCursor = 103;

class LDemoApplication : public NV::LApplicationBase<LDemoApplication>
{
public:
    LDemoApplication(const NV::RCPtr<NV::LControlFactory>& factory, const NV::RCPtr<NV::LStringTable>& table,
                     const String& demo, std::uint32_t dpi)
        : LApplicationBase(factory, table, String(L"ControlDemo")), mDemo(demo), mDpi(dpi),
          mSetup(ControlDemos::FindSetup(demo.GetBuffer()))
    {
    }

    String GetVersionLabel() override { return L"1_0_0"; }
    String GetMainControlName() override { return mDemo; }
    std::int32_t GetSettingsHandle(std::int32_t) override { return 0; }
    std::int32_t GetRendererType() override { return NV::LRenderer::kGdiPlus; }
    bool CanExit() override { return true; }

    // The drag cursors are the updater's own (its artwork's, embedded here too); every other shape
    // is the platform's.
    NV::CursorHandle LoadCursorByName(const String& name) override
    {
        if (name == String(L"UI_CURSOR_DROP_MOVE"))
            return NV::LoadProgramCursor(kDropMoveCursor);
        if (name == String(L"UI_CURSOR_DROP_COPY"))
            return NV::LoadProgramCursor(kDropCopyCursor);
        return LApplicationBase::LoadCursorByName(name);
    }

    // The demo's window: titled with its "LABEL", the size of its layout at the window's DPI,
    // near the screen's corner. No placement is restored or saved.
    NVRESULT CreateMainWindow(std::int32_t rendererType) override
    {
        const NV::RCPtr<NV::LControlDescriptor> descriptor =
            GetControlFactory()->GetSkinDescriptorByName(mDemo, NV::RCPtr<NV::LAppSkin>());
        String title;
        if (descriptor && descriptor->GetStringTable())
            descriptor->GetStringTable()->GetString(L"LABEL", title);
        return DemoHost::CreateLayoutWindow(*GetControlFactory(), mDemo, title, mDpi, rendererType, 40);
    }

    // Builds the demo in the main window and runs its setup.
    NVRESULT BuildDemo()
    {
        const NV::RCPtr<NV::LRootWindow> window = GetRootWindow(0);
        if (!window || window->CreateRootControl(mDemo) < 0 || !window->GetRootControl())
            return E_FAIL;
        mDemoControl = window->GetRootControl();
        mStart = GetMilliseconds();
        RunSetup();
        return S_OK;
    }

    // A demo that moves is set up again every period, from the idle pass.
    bool OnIdle(bool postIdle) override
    {
        const bool more = LApplicationBase::OnIdle(postIdle);
        if (mSetup.function != nullptr && mSetup.periodMs > 0 && mDemoControl &&
            GetMilliseconds() - mLastSetup >= mSetup.periodMs)
            RunSetup();
        return more;
    }

    NVRESULT Shutdown() override
    {
        mDemoControl = nullptr;
        return LApplicationBase::Shutdown();
    }

private:
    void RunSetup()
    {
        mLastSetup = GetMilliseconds();
        if (mSetup.function != nullptr)
            mSetup.function(mDemoControl, mLastSetup - mStart);
    }

    String mDemo;
    std::uint32_t mDpi;
    ControlDemos::Setup mSetup;
    NV::ControlRCPtr mDemoControl;
    std::uint32_t mStart = 0;
    std::uint32_t mLastSetup = 0;
};

int Usage()
{
    std::cerr << "usage: ControlDemo [--dpi 96|192] [--folder <demo folder>] <demo>" << std::endl;
    return kRefused;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Loads, starts and shows the demo; runs it until its window closes.
int Run(const std::string& folder, const std::string& demo, std::uint32_t dpi)
{
    const String wideDemo = DemoHost::WideArgument(demo);
    NV::RCPtr<NV::LControlFactory> factory = DemoHost::LoadFolder(L"ControlDemo", folder, false);
    if (!factory)
    {
        std::cerr << "ControlDemo: " << folder << "/Application.dsc does not load" << std::endl;
        return kRefused;
    }
    NV::RCPtr<LDemoApplication> application =
        NV::MakeRC<LDemoApplication>(factory, NV::LControlFactory::GetFrameworkStringTable(), wideDemo, dpi);
    const auto refuse = [&](const std::string& why)
    {
        std::cerr << "ControlDemo: " << why << std::endl;
        NV::OSWindow::DestroyAll();
        application->Shutdown();
        return kRefused;
    };
    if (application->RunApplicationStartup() < 0)
        return refuse("the framework's start-up failed");
    if (!EndsWith(demo, "Demo") || !factory->GetSkinDescriptorByName(wideDemo, NV::RCPtr<NV::LAppSkin>()))
        return refuse("no demo named \"" + demo + "\" in " + folder + "/Application.dsc");
    DemoHost::UseDemoRenderer(dpi);
    if (application->CreateMainWindow(application->GetRendererType()) < 0)
        return refuse("the window cannot be made");
    try
    {
        if (application->BuildDemo() < 0)
            return refuse("the demo \"" + demo + "\" cannot be built");
    }
    catch (const std::exception& error)
    {
        return refuse("the demo \"" + demo + "\" cannot be built: " + error.what());
    }
    NV::IWindowOSServices* const window = application->GetRootWindow(0)->GetOSServices();
    window->Show(NV::OSWindow::SW_SHOW);
    DemoHost::ArmReadyReport();
    window->Redraw();
    application->Run();
    application->Shutdown();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    std::uint32_t dpi = 96;
    std::string folder = CONTROL_DEMO_FOLDER;
    std::string demo;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--dpi")
        {
            if (!DemoHost::ReadDpi(argc, argv, i, dpi))
                return Usage();
        }
        else if (argument == "--folder" && i + 1 < argc)
            folder = argv[++i];
        else if (!argument.empty() && argument[0] != '-' && demo.empty())
            demo = argument;
        else
            return Usage();
    }
    if (demo.empty())
        return Usage();
    try
    {
        return Run(folder, demo, dpi);
    }
    catch (const std::exception& error)
    {
        std::cerr << "ControlDemo: " << error.what() << std::endl;
        return 1;
    }
}
