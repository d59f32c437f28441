// EditorDemo: the skin editor over a skin root, in windows of its own, for a person or a driver
// script to try.
//
//   EditorDemo [--dpi 96|192] <skin root>
//
// The skin root holds an application's descriptor (Application.dsc at its top or in AppSkins)
// with the editor skin beside it in SharedComponents/Skins, as the editor's tests put the sample
// application and the editor skin the build writes. It is loaded as a program that edits its
// skins loads it, in English, with the editor's classes registered; editor classes that are not
// built yet stand in as plain panels and dialogs, so that the editor's layout shows whole. The
// current skin's first top-level control is shown in the main window, and the application
// editor is opened by its request, as a hot key or a menu entry would.
//
// Prints one line "ready" on standard output once the editor's window has presented its first
// frame, then runs until the main window closes: exit status 0. A folder that does not load, or
// an editor that cannot open: one line on standard error and exit status 2.
#include "Application/LApplicationBase.h"
#include "Application/LFrameworkApp.h"
#include "Application/OSWindow.h"
#include "Application/WindowCreation.h"
#include "ControlBase/LControlFactory.h"
#include "Controls/LDialog.h"
#include "Controls/LPanel.h"
#include "Notification/LNotificationCenter.h"
#include "Notification/LNotificationCenterManager.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "Settings/LStringTable.h"
#include "SkinEditor/LAppSkinEditorDlg.h"
#include "SkinEditor/SkinEditorClasses.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinUtils/SkinUtils.h"
#include "Utilities/Storage/UtfConversion.h"
#include "tests/support/DisplaySanitizerSuppressions.h"

#include <cstdint>
#include <exception>
#include <iostream>
#include <string>

namespace
{
using String = NV::StringT<wchar_t, char>;

constexpr int kRefused = 2;

// The editor's classes that are not built yet: plain stand-ins, registered after the editor's
// own, so that a class built meanwhile keeps its creator (the factory keeps the first).
const wchar_t* const kDialogsToBeBuilt[] = {L"Framework.Skinning.ControlEditorDialog",
                                            L"Framework.Skinning.DialogAddEditStringTableEntry",
                                            L"Framework.Skinning.DialogAddEditCreateParam"};
const wchar_t* const kPanelsToBeBuilt[] = {
    L"Framework.ControlEditorDialog.StringEditPanel", L"Framework.ControlEditorDialog.ChildViewPanel",
    L"Framework.ControlEditorDialog.CreateParamsEditPanel", L"Framework.ControlEditorDialog.LookEditorPanel"};

bool gReportArmed = false;
bool gReported = false;

// The GDI+ renderer, which says "ready" after the first pass it presents in the editor's window.
class LReportingRenderer : public NV::LGDIRenderer
{
public:
    NVRESULT RenderFinish(const NV::RCPtr<NV::LRenderContextInfo>& context) override
    {
        const NVRESULT result = LGDIRenderer::RenderFinish(context);
        if (gReportArmed && !gReported && context && !context->offscreen &&
            NV::LAppSkinEditorDlg::GetOpenEditor())
        {
            gReported = true;
            std::cout << "ready" << std::endl;
        }
        return result;
    }
};

NV::RCPtr<NV::LRenderer> CreateReportingRenderer(NV::WindowHandle)
{
    return NV::MakeRC<LReportingRenderer>();
}

class LEditorDemoApplication : public NV::LApplicationBase<LEditorDemoApplication>
{
public:
    LEditorDemoApplication(const NV::RCPtr<NV::LControlFactory>& factory,
                           const NV::RCPtr<NV::LStringTable>& table, const String& mainControl,
                           std::uint32_t dpi)
        : LApplicationBase(factory, table, String(L"EditorDemo")), mMainControl(mainControl), mDpi(dpi)
    {
    }

    String GetVersionLabel() override { return L"1_0_0"; }
    String GetMainControlName() override { return mMainControl; }
    std::int32_t GetSettingsHandle(std::int32_t) override { return 0; }
    std::int32_t GetRendererType() override { return NV::LRenderer::kGdiPlus; }
    bool CanExit() override { return true; }

    // The main control's window, the size of its layout at the window's DPI, near the screen's
    // corner. No placement is restored or saved.
    NVRESULT CreateMainWindow(std::int32_t rendererType) override
    {
        const NV::RCPtr<NV::LControlDescriptor> descriptor =
            GetControlFactory()->GetSkinDescriptorByName(mMainControl, NV::RCPtr<NV::LAppSkin>());
        if (!descriptor || !descriptor->GetLayout())
            return E_FAIL;
        const NV::LLayoutDescriptor& layout = *descriptor->GetLayout();
        const double scale = mDpi / 96.0;
        const NV::RectT<std::int32_t> client{20, 20, NV::RoundToInt32(layout.xSize.absOffset * scale),
                                             NV::RoundToInt32(layout.ySize.absOffset * scale)};
        NV::OSWindow* const window =
            NV::OSWindow::Create(String(L"EditorDemo"), NV::ApplicationPlatform::MainWindowStyle(layout), 0,
                                 client, nullptr, rendererType);
        if (window == nullptr)
            return E_FAIL;
        const NVRESULT result = window->Initialize(rendererType);
        if (result < 0)
            return result;
        const NV::RCPtr<NV::LRootWindow> root = GetRootWindow(0);
        if (!root || root->CreateRootControl(mMainControl) < 0)
            return E_FAIL;
        return S_OK;
    }

private:
    String mMainControl;
    std::uint32_t mDpi;
};

int Usage()
{
    std::cerr << "usage: EditorDemo [--dpi 96|192] <skin root>" << std::endl;
    return kRefused;
}

void RegisterEditorAndStandIns(NV::LControlFactory& factory)
{
    NV::RegisterSkinEditorClasses(factory);
    for (const wchar_t* name : kDialogsToBeBuilt)
        factory.RegisterControlClass(name, &NV::CreateControl<NV::LDialog>);
    for (const wchar_t* name : kPanelsToBeBuilt)
        factory.RegisterControlClass(name, &NV::CreateControl<NV::LPanel>);
}

int Run(const std::string& folder, std::uint32_t dpi)
{
    constexpr std::uint32_t kEnglish = 0x0409;
    NV::ApplicationPlatform::SetLanguageId(kEnglish);
    const String root(NV::DecodeSystemBytes(folder).c_str());
    NV::SkinUtils::SetSkinRootFolder(root);
    NV::RCPtr<NV::LControlFactory> factory = NV::LControlFactory::Create(L"EditorDemo");
    if (factory->LoadApplication(root, kEnglish) < 0)
    {
        std::cerr << "EditorDemo: " << folder << " does not load" << std::endl;
        return kRefused;
    }
    factory->SetCurrentSkinIndex(0);
    RegisterEditorAndStandIns(*factory);
    const NV::RCPtr<NV::LApplicationDescriptor> application = factory->GetApplicationDescriptor();
    const NV::RCPtr<NV::LAppSkin> skin =
        application && application->GetSkins().GetCount() > 0 ? *application->GetSkins().GetAt(0) : nullptr;
    if (!skin || skin->GetControls().GetCount() == 0)
    {
        std::cerr << "EditorDemo: the first skin has no control to show" << std::endl;
        return kRefused;
    }
    const String mainControl = (*skin->GetControls().GetAt(0))->GetName();
    NV::RCPtr<LEditorDemoApplication> app = NV::MakeRC<LEditorDemoApplication>(
        factory, NV::LControlFactory::GetFrameworkStringTable(), mainControl, dpi);
    const auto refuse = [&](const std::string& why)
    {
        std::cerr << "EditorDemo: " << why << std::endl;
        NV::OSWindow::DestroyAll();
        app->Shutdown();
        return kRefused;
    };
    if (app->RunApplicationStartup() < 0)
        return refuse("the framework's start-up failed");
    NV::OSWindow::SetDpiForTests(dpi, dpi);
    NV::LRenderer::SetCreateFunction(NV::LRenderer::kGdiPlus, &CreateReportingRenderer);
    if (app->CreateMainWindow(app->GetRendererType()) < 0)
        return refuse("the main window cannot be made");
    NV::IWindowOSServices* const window = app->GetRootWindow(0)->GetOSServices();
    window->Show(NV::OSWindow::SW_SHOW);
    window->Redraw();
    // The request is delivered at the first idle pass, as one a hot key queues.
    NV::QueueOnCenter(NV::GetNotificationDistributor(), NV::LFrameworkApp::kOpenAppEditorRequest);
    gReportArmed = true;
    app->Run();
    app->Shutdown();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    std::uint32_t dpi = 96;
    std::string folder;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--dpi" && i + 1 < argc)
        {
            const std::string value = argv[++i];
            if (value != "96" && value != "192")
                return Usage();
            dpi = static_cast<std::uint32_t>(std::stoul(value));
        }
        else if (!argument.empty() && argument[0] != '-' && folder.empty())
            folder = argument;
        else
            return Usage();
    }
    if (folder.empty())
        return Usage();
    try
    {
        return Run(folder, dpi);
    }
    catch (const std::exception& error)
    {
        std::cerr << "EditorDemo: " << error.what() << std::endl;
        return 1;
    }
}
