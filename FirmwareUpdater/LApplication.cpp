#include "FirmwareUpdater/LApplication.h"

#include "Application/LRootWindow.h"
#include "Application/OSWindow.h"
#include "Application/ProgramCursors.h"
#include "FirmwareUpdater/Panel/UI/MainControl/LMainControl.h"
#include "Platform/Graphics/DecodeAhead.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Resources.h"
#include "Platform/UserInterfaceThread.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "Utilities/Storage/UtfConversion.h"

#include <array>
#include <utility>
#include <vector>

namespace
{
using String = NV::StringT<wchar_t, char>;

// The drag-and-drop cursors are the program's own; the editing shapes it has none for.
constexpr int kDropMoveCursor = 102;
constexpr int kDropCopyCursor = 103;
constexpr std::array<const wchar_t*, 6> kCursorsWithoutShape = {
    L"UI_CURSOR_SPLIT_V", L"UI_CURSOR_SPLIT_H",  L"UI_CURSOR_ROTATE",
    L"UI_CURSOR_MAG",     L"UI_CURSOR_MAG_PLUS", L"UI_CURSOR_MAG_MINUS"};
// The images that the main window shows first, as the program carries them: its icon and the
// artwork of its page (the background alone is as large as the window).
constexpr std::array<std::pair<const char*, const char*>, 4> kFirstImages = {{
    {"ICON", "128_PNG"},
    {"GDIPLUS", "UPDATERBACKGROUND_PNG"},
    {"GDIPLUS", "UPDATERBUTTON_PNG"},
    {"GDIPLUS", "UPDATERPROGRESSBAR_PNG"},
}};

// The family that the main window's texts are set in, as its descriptor names it.
constexpr const wchar_t* kWindowFontFamily = L"Arial";

// Decodes the main window's first images on a thread of their own while the device is looked
// for, so that building and drawing the window after it takes them ready.
void DecodeWindowImagesAhead()
{
    std::vector<NV::Platform::EncodedImage> images;
    for (const auto& [type, name] : kFirstImages)
    {
        if (const NV::Platform::EmbeddedResource* resource = NV::Platform::FindResource(type, name))
            images.push_back({resource->data, resource->size});
    }
    NV::Platform::DecodePngAhead(std::move(images));
}
} // namespace

LApplication::LApplication(const NV::RCPtr<NV::LControlFactory>& factory,
                           const NV::RCPtr<NV::LStringTable>& stringTable, const String& commandLine)
    : LApplicationBase(factory, stringTable, commandLine)
{
    IUpdaterApplication::SetInstance(this);
}

LApplication::~LApplication()
{
    JoinMainWindowAhead();
    if (IUpdaterApplication::GetInstance() == this)
        IUpdaterApplication::SetInstance(nullptr);
    mProcessor = nullptr;
}

NV::CursorHandle LApplication::LoadCursorByName(const String& name)
{
    if (name == String(L"UI_CURSOR_DROP_MOVE"))
        return NV::LoadProgramCursor(kDropMoveCursor);
    if (name == String(L"UI_CURSOR_DROP_COPY"))
        return NV::LoadProgramCursor(kDropCopyCursor);
    for (const wchar_t* without : kCursorsWithoutShape)
    {
        if (name == String(without))
            return nullptr;
    }
    return LApplicationBase::LoadCursorByName(name);
}

std::int32_t LApplication::GetSettingsHandle(std::int32_t which)
{
    if (which != 0 && which != 1)
        return 0;
    std::int32_t& handle = which == 0 ? mApplicationSettings : mUserSettings;
    if (handle != 0)
        return handle;
    const String path =
        GetFolder(which == 0 ? 2 : 3) + String(which == 0 ? L"/AppSettings.ini" : L"/UserSettings.ini");
    GetSettingsManager()->OpenFile(path, GetVersionLabel(), GetProductName(), handle);
    return handle;
}

// The start-up's timeline: what runs ahead on which thread, what it may touch, where it joins.
// The main thread is the user-interface thread from the program's start (main records it).
//
//   main thread                          | ahead, on a thread of its own
//   -------------------------------------+--------------------------------------------------------
//   takes the instance and device locks  |
//   PrepareMidiAhead (RunProgram)       -> "JackClient" (over JACK): opens the program's JACK
//                                        |   client; touches only the MIDI driver
//   starts the splash, loads the         | "SplashThread": moves the splash's bar; touches only
//   descriptor and the string table      |   the splash's own state (until the splash stops)
//   WaitForMidiAhead                    <- joined: the device can be asked from here on
//   makes the application; its start-up  |
//   registers the control classes        |
//   -- only for a run that shows the window (LUpdateProcessor::MayEndWithoutWindow false):
//   PrepareFontsAhead                   -> "FontConfigLoad": loads the font configuration and
//                                        |   opens the faces of the window's texts; touches only
//                                        |   the font catalogue and the face cache; joined by the
//                                        |   first font question of another thread
//   DecodeWindowImagesAhead             -> "ImageDecoding": decodes the window's first images;
//                                        |   touches only its own list of bitmaps; joined when
//                                        |   an image is taken (or all dropped)
//   BeginMainWindowAhead                -> "MainWindowAhead": holds the user-interface thread
//                                        |   (CUserInterfaceHandOver) for its whole work: starts
//                                        |   the display, installs the renderer, makes the main
//                                        |   window hidden (windows, renderer, root window,
//                                        |   display library)
//   mProcessor->Initialize: looks for    |
//   the device; touches only the engine, |
//   the MIDI service and the settings,   |
//   never a window, the renderer, the    |
//   skin or a control                    |
//   TakeMainWindow (or DropMainWindowAhead, Shutdown, the destructor)
//                                       <- joined: the hand-over ends with the work, and the main
//                                          thread holds the user-interface thread again (it
//                                          installs the renderer itself only when nothing ran
//                                          ahead); the message loop then runs on it
// An exception in any ahead thread is reported and ends that thread only: its work is done where
// it is needed (the main window's is passed on to TakeMainWindow's caller).
NVRESULT LApplication::RunApplicationStartup()
{
    const NVRESULT base = LApplicationBase::RunApplicationStartup();
    if (base < 0)
        return base;
    // The main window must be built by this program's own class: a name taken already would
    // build it from another creator.
    if (GetControlFactory() &&
        GetControlFactory()->RegisterControlClass(NV::LMainControl::kClassName,
                                                  &NV::CreateControl<NV::LMainControl>) != S_OK)
        return E_FAIL;
    // The processor takes the command line; once it has, an update is always offered inside the
    // window. Its negative results (the quiet codes of an unattended run among them) pass unchanged.
    if (!mProcessor)
        mProcessor = NV::MakeRC<LUpdateProcessor>();
    const String line(NV::DecodeSystemBytes(GetCommandLine().GetBuffer()).c_str());
    // The processor looks for the device, mostly waiting for its answers; a run that shows the
    // window connects to the display and makes its main window meanwhile.
    if (!LUpdateProcessor::MayEndWithoutWindow(line))
    {
        // The font configuration's thread loads the drawing libraries, which the images and the
        // window need too: only now, once the display library is loaded, since one library's
        // load waits for another's. It then opens the faces of the window's texts, which the root
        // control measures and the first drawing draws once the search is over.
        NV::Platform::PrepareFontsAhead({kWindowFontFamily});
        DecodeWindowImagesAhead();
        BeginMainWindowAhead();
    }
    NVRESULT result = 0;
    try
    {
        result = mProcessor->Initialize(line);
    }
    catch (...)
    {
        DropMainWindowAhead();
        throw;
    }
    if (result < 0)
    {
        DropMainWindowAhead();
        return result;
    }
    mProcessor->SetModeFlag(true);
    return 0;
}

void LApplication::BeginMainWindowAhead()
{
    if (mWindowAhead)
        return;
    // The window is made hidden and shown only once its root control, which shows what the
    // search found, is built after the search. Nothing else calls the display library or touches
    // the renderer or the application's windows while the device is looked for, so the display is
    // started and the window and its renderer are made meanwhile on a thread of their own, mostly
    // while the search waits for answers. (A start of the display on a thread of its own besides
    // would have the library called on two threads at once.)
    mWindowAhead = std::make_unique<NV::Platform::DisplayThread>(
        [this]
        {
            // The main thread does not touch the windows, the renderer or the display library
            // until it joins this work.
            const NV::Platform::CUserInterfaceHandOver held;
            try
            {
                NV::LGDIRenderer::Install();
                mWindowAheadResult = CreateMainWindow(GetRendererType());
            }
            catch (...)
            {
                mWindowAheadError = std::current_exception();
            }
        },
        "MainWindowAhead");
}

bool LApplication::JoinMainWindowAhead()
{
    if (!mWindowAhead)
        return false;
    mWindowAhead->Join();
    mWindowAhead.reset();
    return true;
}

void LApplication::DropMainWindowAhead()
{
    if (!JoinMainWindowAhead() || mWindowAheadError)
        return;
    if (const NV::RCPtr<NV::LRootWindow> window = GetRootWindow(0))
        NV::OSWindow::Destroy(NV::OSWindow::FromServices(window->GetOSServices()));
}

NVRESULT LApplication::TakeMainWindow()
{
    if (!JoinMainWindowAhead())
    {
        NV::LGDIRenderer::Install();
        return CreateMainWindow(GetRendererType());
    }
    if (mWindowAheadError)
    {
        const std::exception_ptr error = mWindowAheadError;
        mWindowAheadError = nullptr;
        std::rethrow_exception(error);
    }
    return mWindowAheadResult;
}

NVRESULT LApplication::Shutdown()
{
    JoinMainWindowAhead();
    return LApplicationBase::Shutdown();
}

bool LApplication::CanExit()
{
    const NV::RCPtr<NV::LRootWindow> mainWindow = GetRootWindow(0);
    const NV::RCPtr<NV::LControl> root =
        mainWindow ? mainWindow->GetRootControl() : NV::RCPtr<NV::LControl>();
    const auto* mainControl = dynamic_cast<const NV::LMainControl*>(root.Get());
    return mainControl == nullptr || mainControl->IsNotUpdating();
}
