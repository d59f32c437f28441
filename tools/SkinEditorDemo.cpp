// SkinEditorDemo: the skin editor over the updater's own descriptor, in windows of their own, for a
// person or a driver script to try, and the check of what its export wrote.
//
//   SkinEditorDemo --prepare <skin root>
//   SkinEditorDemo [--dpi 96|192] [--rectangles <file>] <skin root>
//   SkinEditorDemo --check <exported skin root> <golden folder> --name <application name>
//                  [--exit-x <X offset of the EXIT button>] [--exit-label <its "LABEL" text>]
//                  [--exit-colour <its text colour at rest, AARRGGBB>]
//
// --prepare writes a skin root to edit: the descriptor the updater embeds (AppSkins/Application.dsc)
// with the images it uses (Images), the editor skin the build generates (SharedComponents/Skins and
// its sheets in Images) and the two skeleton templates (SharedComponents/SkeletonTemplates).
//
// Without a mode the root is loaded as a program that edits its skins loads it, in English, with
// the editor's classes registered and the skin root set, and the current skin's "mainControl" is
// shown in the main window. The updater's own main window class is not part of this program: a
// plain panel stands in for it, so its children show as the descriptor places them. Ctrl+Shift+E
// asks for the application editor, as a hot key of the string table would ("GHK." entries); the
// updater's table binds none, so the updater itself never opens it. Alt+F4 ends the program (the
// editor asks first about unsaved edits). Prints "ready" once the main window has presented its
// first frame; with --rectangles it keeps that file of the windows' named controls
// (tools/DemoHost.h), which the driver script reads to click controls by name.
//
// --check needs no display: the embedded descriptor, loaded and written without an edit, must be
// the embedded file byte for byte; the exported root, loaded again, must carry the edits (the
// application name, and the EXIT button's X offset, text and text colour when given) and
// otherwise equal the embedded descriptor; a second export of that reload must write the same
// bytes; and the generated sources must equal the golden folder's files (Application.classes,
// ControlClassRegistrations.h, AppControls_pch.h, StringTables.h and the skeletons). Each
// difference is one line on standard error; exit status 0 when there is none, 1 otherwise. Its
// scratch folder is a new one beside the export ("<root>.check-" and a number), removed when the
// check holds and kept, for a look, when it does not; nothing else is removed.
//
// A refused argument or a root that does not load: one line on standard error, exit status 2.
#include "Application/LApplicationBase.h"
#include "Application/LFrameworkApp.h"
#include "Application/OSWindow.h"
#include "ControlBase/LControl.h"
#include "Controls/LPanel.h"
#include "Notification/NotificationNames.h"
#include "Platform/Resources.h"
#include "Settings/LStringTable.h"
#include "SkinEditor/ExportGenerators.h"
#include "SkinEditor/LAppSkinEditorDlg.h"
#include "SkinEditor/LColorizerColorSelectorPanel.h"
#include "SkinEditor/LLookEditPanel.h"
#include "SkinEditor/SkinEditorClasses.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLookDescriptor.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "SkinModel/LLookTextDescriptor.h"
#include "SkinModel/LSkinDescriptor.h"
#include "SkinUtils/SkinUtils.h"
#include "System/KeyCode.h"
#include "System/LGlobalHotKeyManager.h"
#include "Utilities/Graphics/LColor.h"
#include "Utilities/Graphics/LColorizer.h"
#include "tools/DemoHost.h"
#include "tools/DisplaySanitizerSuppressions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using String = NV::StringT<wchar_t, char>;

constexpr const wchar_t* kMainControl = L"mainControl";
constexpr const wchar_t* kUpdaterMainClass = L"FirmwareUpdater.MainControl";
constexpr const wchar_t* kEditorHotKey = L"Ctrl+Shift+VKEY_E";

class LSkinEditorDemoApp : public NV::LApplicationBase<LSkinEditorDemoApp>
{
public:
    LSkinEditorDemoApp(const NV::RCPtr<NV::LControlFactory>& factory, std::uint32_t dpi)
        : LApplicationBase(factory, NV::LControlFactory::GetFrameworkStringTable(),
                           String(L"SkinEditorDemo")),
          mDpi(dpi)
    {
    }

    String GetVersionLabel() override { return L"1_0_0"; }
    String GetMainControlName() override { return kMainControl; }
    std::int32_t GetSettingsHandle(std::int32_t) override { return 0; }
    std::int32_t GetRendererType() override { return NV::LRenderer::kGdiPlus; }
    // The framework asks the open editor first.
    bool CanExit() override { return true; }

    // The main control's window near the screen's corner; no placement is restored or saved.
    NVRESULT CreateMainWindow(std::int32_t rendererType) override
    {
        const NVRESULT made = DemoHost::CreateLayoutWindow(*GetControlFactory(), kMainControl,
                                                           String(L"SkinEditorDemo"), mDpi, rendererType, 20);
        if (made < 0)
            return made;
        const NV::RCPtr<NV::LRootWindow> root = GetRootWindow(0);
        return root && root->CreateRootControl(kMainControl) >= 0 && root->GetRootControl() ? S_OK : E_FAIL;
    }

private:
    std::uint32_t mDpi;
};

// The editor's classes, and the stand-in for the updater's main window class; false when a name
// was taken already, so that the windows would not be built from these classes.
bool RegisterClasses(NV::LControlFactory& factory)
{
    const NVRESULT editor = NV::RegisterSkinEditorClasses(factory);
    return factory.RegisterControlClass(kUpdaterMainClass, &NV::CreateControl<NV::LPanel>) == S_OK &&
           editor == S_OK;
}

// --- Preparing a skin root ---------------------------------------------------------------------------

bool WriteBytes(const fs::path& path, const unsigned char* data, std::size_t size)
{
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}

// The resource name of an embedded file: upper-cased, "." and " " made "_".
std::string ResourceName(const std::string& file)
{
    std::string name = file;
    for (char& c : name)
        c = c == '.' || c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

int Prepare(const fs::path& root)
{
    const NV::Platform::EmbeddedResource* descriptor =
        NV::Platform::FindResource("NVJSON", "APPLICATION_DSC");
    if (descriptor == nullptr)
    {
        std::cerr << "SkinEditorDemo: the updater's descriptor is not embedded" << std::endl;
        return DemoHost::kRefused;
    }
    bool written = WriteBytes(root / "AppSkins" / "Application.dsc", descriptor->data, descriptor->size);
    // Every sheet the descriptor names, with its picture at 200 % when there is one.
    const std::string text(reinterpret_cast<const char*>(descriptor->data), descriptor->size);
    const std::regex image("\"([A-Za-z0-9_]+)\\.png\"");
    std::set<std::string> sheets;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), image); it != std::sregex_iterator(); ++it)
        sheets.insert((*it)[1].str());
    for (const std::string& sheet : sheets)
        for (const std::string& file : {sheet + ".png", sheet + "@2x.png"})
            if (const NV::Platform::EmbeddedResource* png =
                    NV::Platform::FindResource("GDIPLUS", ResourceName(file)))
                written = WriteBytes(root / "Images" / file, png->data, png->size) && written;
    const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    std::error_code error;
    fs::copy(EDITOR_SKIN_DIR, root, options, error);
    written = written && !error;
    const fs::path templates = root / "SharedComponents" / "SkeletonTemplates";
    fs::create_directories(templates, error);
    for (const char* file : {"HeaderTemplate.h", "SourceTemplate.cpp"})
        if (!error)
            fs::copy_file(fs::path(SKELETON_TEMPLATES_DIR) / file, templates / file,
                          fs::copy_options::overwrite_existing, error);
    if (!written || error)
    {
        std::cerr << "SkinEditorDemo: " << root.string() << " cannot be written" << std::endl;
        return DemoHost::kRefused;
    }
    return 0;
}

// --- Editing ---------------------------------------------------------------------------------------

int Edit(const std::string& folder, std::uint32_t dpi, const std::string& rectangles)
{
    NV::RCPtr<NV::LControlFactory> factory = DemoHost::LoadFolder(L"SkinEditorDemo", folder, true);
    if (!factory)
    {
        std::cerr << "SkinEditorDemo: " << folder << " does not load" << std::endl;
        return DemoHost::kRefused;
    }
    if (!RegisterClasses(*factory))
    {
        std::cerr << "SkinEditorDemo: a control class name was registered already" << std::endl;
        return DemoHost::kRefused;
    }
    NV::RCPtr<LSkinEditorDemoApp> app = NV::MakeRC<LSkinEditorDemoApp>(factory, dpi);
    const auto refuse = [&](const std::string& why)
    {
        std::cerr << "SkinEditorDemo: " << why << std::endl;
        NV::OSWindow::DestroyAll();
        app->Shutdown();
        return DemoHost::kRefused;
    };
    if (app->RunApplicationStartup() < 0)
        return refuse("the framework's start-up failed");
    if (const NV::RCPtr<NV::LGlobalHotKeyManager>& hotKeys = app->GetGlobalHotKeyManager())
        hotKeys->BindKey(NV::KeyCode::Parse(String(kEditorHotKey)), NV::LFrameworkApp::kOpenAppEditorRequest);
    DemoHost::UseDemoRenderer(dpi);
    if (!rectangles.empty())
        DemoHost::KeepControlRectangles(rectangles, app.Get());
    try
    {
        if (app->CreateMainWindow(app->GetRendererType()) < 0)
            return refuse("the skin's \"mainControl\" cannot be shown");
    }
    catch (const std::exception& error)
    {
        return refuse(std::string("the skin's \"mainControl\" cannot be shown: ") + error.what());
    }
    NV::IWindowOSServices* const window = app->GetRootWindow(0)->GetOSServices();
    window->Show(NV::OSWindow::SW_SHOW);
    DemoHost::ArmReadyReport();
    window->Redraw();
    app->Run();
    app->Shutdown();
    return 0;
}

// --- Checking an export ----------------------------------------------------------------------------

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string Narrow(const String& text)
{
    return text.ToCharString().GetBuffer();
}

// Every file below the folder, by its path relative to it.
std::vector<fs::path> FilesBelow(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder));
    std::sort(files.begin(), files.end());
    return files;
}

class LChecker
{
public:
    void Fail(const std::string& what)
    {
        std::cerr << "SkinEditorDemo --check: " << what << std::endl;
        ++mFailures;
    }
    int Failures() const { return mFailures; }

    void SameFile(const fs::path& expected, const fs::path& actual)
    {
        if (!fs::exists(actual))
            Fail(actual.string() + " was not written");
        else if (ReadText(expected) != ReadText(actual))
            Fail(actual.string() + " differs from " + expected.string());
    }

private:
    int mFailures = 0;
};

// The three generators of the export, as the application editor runs them.
void Generate(LChecker& checker)
{
    if (FAILED(NV::SkinUtils::GenerateControlClassesJson()))
        checker.Fail("the control-class list cannot be generated again");
    if (FAILED(NV::SkinUtils::GenerateRegisterControlClasses()))
        checker.Fail("the registration source cannot be generated again");
    if (FAILED(NV::SkinUtils::GenerateAppControlsFiles()))
        checker.Fail("the skeletons cannot be generated again");
}

// The edits a run makes: the application's name, and on the EXIT button of "mainControl" its X
// offset, its "LABEL" text (English) and the text colour of its look at rest when given.
struct Edits
{
    std::string name;
    std::optional<double> exitX;
    std::optional<std::string> exitLabel;
    // As the look editor's hexadecimal box takes it: AARRGGBB.
    std::optional<std::string> exitColour;
};

// The EXIT button of the current skin's "mainControl", as its class skin holds it.
NV::RCPtr<NV::LControlDescriptor> ExitButton(NV::LControlFactory& factory)
{
    const NV::RCPtr<NV::LControlDescriptor> main =
        factory.GetSkinDescriptorByName(kMainControl, NV::RCPtr<NV::LAppSkin>());
    if (!main || !main->GetSkin() || !main->GetSkin()->GetChildren())
        return NV::RCPtr<NV::LControlDescriptor>();
    const std::int32_t index = main->GetSkin()->FindChildIndex(L"buttonExit");
    if (index < 0)
        return NV::RCPtr<NV::LControlDescriptor>();
    return *main->GetSkin()->GetChildren()->GetAt(static_cast<std::uint32_t>(index));
}

String ExitLabel(const NV::LControlDescriptor& exit)
{
    NV::NamedStringMap entry;
    if (!exit.GetStringTable() || !exit.GetStringTable()->GetEntry(L"LABEL", entry))
        return String();
    const auto english = entry.texts.find(NV::LStringTable::kEnglish);
    return english != entry.texts.end() ? english->second : String();
}

// The look the button shows at rest: the first of its skin's look list.
NV::RCPtr<NV::LLookDescriptor>* RestingLook(const NV::LControlDescriptor& exit)
{
    const NV::RCPtr<NV::LSkinDescriptor::LookList> looks =
        exit.GetSkin() ? exit.GetSkin()->GetLookList() : NV::RCPtr<NV::LSkinDescriptor::LookList>();
    return looks && looks->GetCount() != 0 && *looks->GetAt(0) ? looks->GetAt(0) : nullptr;
}

// The colour of the look's text as a packed word, 0 without a coloured text part.
NVDWORD TextColour(const NV::LLookDescriptor& look)
{
    const NV::ConstRCPtr<NV::LLookTextDescriptor> text = look.GetEffectiveText();
    const NV::LVisualPartDescriptor* part = text ? text->GetPart().Get() : nullptr;
    return part != nullptr && part->GetColorizer() ? part->GetColorizer()->GetColour().ToDWORD() : 0;
}

NVDWORD ParseColour(const std::string& hex)
{
    NV::LColor colour;
    colour.FromHexText(hex.c_str());
    return colour.ToDWORD();
}

// A new text colour typed into the base look's editor: the look panel keeps the text's placement
// and font and draws it with the registered solid part of that colour, and the look list takes a
// look on the base of that content in place of the old one.
bool SetTextColour(NV::RCPtr<NV::LLookDescriptor>& look, const std::string& hex)
{
    NV::ConstRCPtr<NV::LDockedPart> client;
    NV::ConstRCPtr<NV::LNonClientList> list;
    NV::ConstRCPtr<NV::LLookTextDescriptor> text;
    look->GetBaseComponents(client, list, text);
    if (!text)
        return false;
    NV::LColor colour;
    colour.FromHexText(hex.c_str());
    const NV::RCPtr<NV::LColorizer> colorizer =
        NV::LColorizer::FindOrCreateUnnamed(NV::LColorizer::kSolid, colour, NV::LColor(), 0, 0, 0, 0);
    const NV::RCPtr<NV::LVisualPartDescriptor> part = NV::LVisualPartDescriptor::FindOrCreateEx(
        NV::ConstRCPtr<NV::LColorizer>(colorizer),
        {NV::LLookEditPanel::kTextPartSize, NV::LLookEditPanel::kTextPartSize},
        NV::LVisualPartDescriptor::kStretch, 1.0f, NV::LImageLocation());
    const NV::RCPtr<NV::LLookTextDescriptor> coloured = NV::LLookTextDescriptor::Create(
        text->GetPlacement(), NV::ConstRCPtr<NV::LVisualPartDescriptor>(part), text->GetFont());
    const NV::RCPtr<NV::LLookDescriptorBase> base = NV::LLookDescriptorBase::FindOrCreate(
        client, list, NV::ConstRCPtr<NV::LLookTextDescriptor>(coloured));
    look = NV::LLookDescriptor::Create(NV::ConstRCPtr<NV::LLookDescriptorBase>(base));
    return static_cast<bool>(look);
}

// The button's edits made on a descriptor as the control edit dialog makes them.
bool EditExitButton(NV::LControlFactory& factory, const Edits& edits)
{
    if (!edits.exitX && !edits.exitLabel && !edits.exitColour)
        return true;
    const NV::RCPtr<NV::LControlDescriptor> exit = ExitButton(factory);
    if (!exit || !exit->GetLayout() || !exit->GetStringTable())
        return false;
    if (edits.exitX)
    {
        NV::RCPtr<NV::LLayoutDescriptor> layout = exit->GetLayout()->Copy();
        layout->xPosition.absOffset = *edits.exitX;
        exit->SetLayout(layout);
    }
    if (edits.exitLabel)
    {
        NV::NamedStringMap entry;
        exit->GetStringTable()->GetEntry(L"LABEL", entry);
        entry.texts[NV::LStringTable::kEnglish] = DemoHost::WideArgument(*edits.exitLabel);
        exit->GetStringTable()->SetEntry(L"LABEL", entry);
    }
    if (edits.exitColour)
    {
        NV::RCPtr<NV::LLookDescriptor>* look = RestingLook(*exit);
        if (look == nullptr || !SetTextColour(*look, *edits.exitColour))
            return false;
        // The look list is the skin's: every control of the skin takes it, as the dialog's re-skin
        // hands it on.
        NV::RCPtrArray<NV::LControlDescriptor, 1, 0> exclusions;
        exclusions.Append(exit);
        NV::LControl::PropagateSkinElement(exit->GetSkin()->GetSkinIdentifier(), exit->GetSkin(), exclusions);
    }
    return true;
}

// A folder made here, beside the export, that did not exist before: "<root>.check-" and a number.
// Empty when none can be made.
fs::path MakeScratchFolder(const fs::path& exported)
{
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const fs::path folder = exported.parent_path() / (exported.filename().string() + ".check-" +
                                                          std::to_string(random() % 1000000));
        std::error_code error;
        if (fs::create_directory(folder, error) && !error)
            return folder;
    }
    return fs::path();
}

int Check(const fs::path& exported, const fs::path& golden, const Edits& edits)
{
    const std::string& name = edits.name;
    LChecker checker;
    // Beside the export, so that two checks never share it. Both descriptors are loaded from this
    // one folder: the skin model interns parts with the path of their image, so equal parts must
    // come from the same place to be the same part.
    const fs::path scratch = MakeScratchFolder(exported);
    if (scratch.empty())
    {
        std::cerr << "SkinEditorDemo --check: no folder can be made beside " << exported.string()
                  << std::endl;
        return DemoHost::kRefused;
    }
    const fs::path again = scratch / "root";
    std::error_code error;
    if (Prepare(again) != 0)
    {
        fs::remove_all(scratch, error);
        return DemoHost::kRefused;
    }
    const std::string embedded = ReadText(again / "AppSkins" / "Application.dsc");
    // The embedded descriptor, as the editor found it, with the edits the run made: written by
    // the descriptor writer, it must be the exported descriptor byte for byte. (The skin model's
    // own comparison of control descriptors takes children as the same objects, which two loads
    // never give.)
    NV::RCPtr<NV::LControlFactory> original = DemoHost::LoadFolder(L"SkinEditorDemo", again.string(), true);
    if (!original)
    {
        std::cerr << "SkinEditorDemo --check: the embedded descriptor does not load" << std::endl;
        fs::remove_all(scratch, error);
        return DemoHost::kRefused;
    }
    const NV::RCPtr<NV::LApplicationDescriptor> before = original->GetApplicationDescriptor();
    // Unedited, it is written back as it is embedded: an export without edits changes nothing.
    if (FAILED(original->SaveApplication(before)))
        checker.Fail("the embedded descriptor cannot be written");
    else if (ReadText(again / "AppSkins" / "Application.dsc") != embedded)
    {
        // Kept with the scratch folder: the form the embedded file should have.
        fs::copy_file(again / "AppSkins" / "Application.dsc", scratch / "unedited.dsc", error);
        checker.Fail("the embedded descriptor, written without an edit, is not the embedded file byte for "
                     "byte; the writer's form is in " +
                     (scratch / "unedited.dsc").string());
    }
    // The editor's colour boxes offer the named colours, which the look editor's colour takes
    // when its value is one of them.
    NV::LColorizerColorSelectorPanel::BuildNamedColorList({16, 16});
    before->SetName(DemoHost::WideArgument(name));
    if (!EditExitButton(*original, edits))
        checker.Fail("the embedded descriptor has no EXIT button in \"mainControl\" to edit");
    if (FAILED(original->SaveApplication(before)))
        checker.Fail("the embedded descriptor with the edits cannot be written");
    const std::string expected = ReadText(again / "AppSkins" / "Application.dsc");
    if (expected != ReadText(exported / "AppSkins" / "Application.dsc"))
        checker.Fail("the exported descriptor is not the embedded one with the run's edits");
    // The export, copied there and loaded again; then everything an export writes goes from the
    // copy, which the second export fills again. The control-class list is kept between exports,
    // as in any skin root, and so are the images and the templates.
    fs::remove_all(again, error);
    fs::copy(exported, again, fs::copy_options::recursive, error);
    NV::RCPtr<NV::LControlFactory> reloaded = NV::LControlFactory::Create(L"SkinEditorDemo");
    if (error || reloaded->LoadApplication(DemoHost::WideArgument(again.string()), DemoHost::kEnglish) < 0)
    {
        std::cerr << "SkinEditorDemo --check: " << exported.string() << " does not load" << std::endl;
        fs::remove_all(scratch, error);
        return DemoHost::kRefused;
    }
    for (const fs::path& file : FilesBelow(again))
        if (file != fs::path("AppSkins/Application.classes") && file.begin()->string() != "Images" &&
            file.parent_path() != fs::path("SharedComponents/SkeletonTemplates"))
            fs::remove(again / file, error);
    const NV::RCPtr<NV::LApplicationDescriptor> after = reloaded->GetApplicationDescriptor();
    if (Narrow(after->GetName()) != name)
        checker.Fail("the application name is \"" + Narrow(after->GetName()) + "\", not \"" + name + "\"");
    if (const NV::RCPtr<NV::LControlDescriptor> exit = ExitButton(*reloaded))
    {
        if (edits.exitX && exit->GetLayout() && exit->GetLayout()->xPosition.absOffset != *edits.exitX)
            checker.Fail("the EXIT button's X offset is " +
                         std::to_string(exit->GetLayout()->xPosition.absOffset));
        if (edits.exitLabel && Narrow(ExitLabel(*exit)) != *edits.exitLabel)
            checker.Fail("the EXIT button's text is \"" + Narrow(ExitLabel(*exit)) + "\"");
        if (edits.exitColour)
        {
            const NV::RCPtr<NV::LLookDescriptor>* look = RestingLook(*exit);
            const NVDWORD colour = look != nullptr ? TextColour(**look) : 0;
            if (colour != ParseColour(*edits.exitColour))
            {
                char text[16];
                std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(colour));
                checker.Fail(std::string("the EXIT button's text colour at rest is ") + text);
            }
        }
    }
    else
        checker.Fail("the export has no EXIT button in \"mainControl\"");

    // The second export: the descriptor and the generated sources, as the editor writes them.
    if (!RegisterClasses(*reloaded))
        checker.Fail("a control class name was registered already");
    NV::RCPtr<LSkinEditorDemoApp> app = NV::MakeRC<LSkinEditorDemoApp>(reloaded, 96);
    if (app->RunApplicationStartup() < 0)
        checker.Fail("the framework's start-up failed");
    if (FAILED(reloaded->SaveApplication(after)))
        checker.Fail("the reload cannot be exported again");
    Generate(checker);
    const std::vector<fs::path> first = FilesBelow(exported);
    for (const fs::path& file : FilesBelow(again))
        if (std::find(first.begin(), first.end(), file) == first.end())
            checker.Fail("the second export wrote " + file.string() + ", the first did not");
    for (const fs::path& file : first)
        if (file.begin()->string() != "Images")
            checker.SameFile(exported / file, again / file);

    // The generated sources.
    // (The golden folder's own formatting switch is no golden file.)
    for (const fs::path& file : FilesBelow(golden))
        if (file.filename().string().front() != '.')
            checker.SameFile(golden / file, exported / file);
    app->Shutdown();
    app = nullptr;
    // What differs stays for a look.
    if (checker.Failures() != 0)
    {
        std::cerr << "SkinEditorDemo --check: the second export is kept in " << again.string() << std::endl;
        return 1;
    }
    fs::remove_all(scratch, error);
    return 0;
}

// A finite number, the whole argument; a message for anything else.
std::optional<double> ReadNumber(const std::string& option, const std::string& text)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    if (text.empty() || read.ec != std::errc() || read.ptr != end || !std::isfinite(value))
    {
        std::cerr << "SkinEditorDemo: " << option << " takes a number, not \"" << text << "\"" << std::endl;
        return std::nullopt;
    }
    return value;
}

// Eight hexadecimal digits, as the look editor's box takes a colour.
bool IsHexColour(const std::string& text)
{
    return text.size() == 8 &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

int Usage()
{
    std::cerr << "usage: SkinEditorDemo --prepare <skin root>"
                 " | [--dpi 96|192] [--rectangles <file>] <skin root>"
                 " | --check <exported skin root> <golden folder> --name <application name>"
                 " [--exit-x <offset>] [--exit-label <text>] [--exit-colour <AARRGGBB>]"
              << std::endl;
    return DemoHost::kRefused;
}
} // namespace

int main(int argc, char** argv)
{
    std::uint32_t dpi = 96;
    std::string mode;
    std::string rectangles;
    Edits edits;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--dpi")
        {
            if (!DemoHost::ReadDpi(argc, argv, i, dpi))
                return Usage();
        }
        else if ((argument == "--prepare" || argument == "--check") && mode.empty())
            mode = argument;
        else if (argument == "--rectangles" && i + 1 < argc)
            rectangles = argv[++i];
        else if (argument == "--name" && i + 1 < argc)
            edits.name = argv[++i];
        else if (argument == "--exit-x" && i + 1 < argc)
        {
            edits.exitX = ReadNumber(argument, argv[++i]);
            if (!edits.exitX)
                return DemoHost::kRefused;
        }
        else if (argument == "--exit-label" && i + 1 < argc)
            edits.exitLabel = argv[++i];
        else if (argument == "--exit-colour" && i + 1 < argc && IsHexColour(argv[i + 1]))
            edits.exitColour = argv[++i];
        else if (!argument.empty() && argument[0] != '-')
            folders.push_back(argument);
        else
            return Usage();
    }
    try
    {
        if (mode == "--prepare" && folders.size() == 1)
            return Prepare(folders[0]);
        if (mode == "--check" && folders.size() == 2 && !edits.name.empty())
            return Check(folders[0], folders[1], edits);
        if (mode.empty() && folders.size() == 1)
            return Edit(folders[0], dpi, rectangles);
        return Usage();
    }
    catch (const std::exception& error)
    {
        std::cerr << "SkinEditorDemo: " << error.what() << std::endl;
        return 1;
    }
}
