// HostileNamesExport <descriptor> <its images folder> <skeleton templates folder> <skin root>
// Writes, into a fresh skin root, the updater's descriptor (and its images) with application classes whose
// names are hard on the export, then exports it as the skin editor does: the descriptor and the string
// tables, the control-class list, the registration source and the class skeletons. The build
// compiles what it writes (GeneratedSourcesHostileNames); besides, it writes Skeletons.cpp, which
// includes every skeleton source, so that the build needs to know no class's file name.
//
// Each class below takes the main control's skin with children of its own: classes whose guessed
// C++ names meet each other, the framework's names, the headers' macros, names C++ keeps or the
// names of included files, classes whose names differ only in case, and control names and string
// ids that hold bidirectional control characters or a trigraph, or meet the skeleton's members or
// fold to one member name ending in "_".
#include "Application/LApplicationBase.h"
#include "ControlBase/LControlFactory.h"
#include "Settings/LStringTable.h"
#include "SkinEditor/ExportGenerators.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinUtils/SkinUtils.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using String = NV::StringT<wchar_t, char>;

struct HostileClass
{
    const char* name;
    std::vector<const char*> children;
};

const HostileClass kClasses[] = {
    // Both are guessed LAnsicht_Gr_e.
    {"Ansicht.Größe", {"größe", "rtl\u202Eltr"}},
    {"Ansicht.Grüße", {"grüße", "what?\?!", "iso\u2067late"}},
    // Both are guessed LDevice_View.
    {"Device-View", {"view-a"}},
    {"Device.View", {"view.b", "view.c"}},
    // Differ only in case.
    {"Extra.Panel", {"upper"}},
    {"extra.panel", {"lower", "lowest"}},
    // Would be guessed as classes the framework has that are no controls; the child's member and
    // handler would be the skeleton template's own member and a base class's handler.
    {"ControlFactory", {"notificationHandler", "idle"}},
    {"NotificationHandler", {"NotificationHandler"}},
    // Would be guessed as a macro of the headers (LONG_MAX), get a system header's include guard
    // (_STDIO_H), names C++ keeps (a leading underscore, two in a row) or no identifier at all
    // (3D_Knob_H); one would be the other's include guard (LFoo_H).
    {"_STDIO", {"a..b"}},
    {"ONG_MAX", {"x"}},
    {"LFoo", {"y"}},
    {"Foo.H", {"z"}},
    {"Größe..", {"w"}},
    {"3D.Knob", {"v"}},
    // Would give a skeleton header the name of a generated file beside the include header, or of
    // a header the sources include, which the skeleton folder would hide.
    {"StringTables", {"u"}},
    {"ControlClassRegistrations", {"t"}},
    {"AppControls.pch", {"s"}},
    {"stdio", {"r"}},
    // Children whose names fold to one member name ending in "_", in pairs.
    {"Folded.Endings", {"OK!", "OK?", "a_", "a.", "Next_>", "Next_>>", "!", "?"}},
};
const char* const kStringIds[] = {"rtl\u202Eid", "what?\?!", "emb\u202Aed\u202C"};

class LExportApp : public NV::LApplicationBase<LExportApp>
{
public:
    explicit LExportApp(const NV::RCPtr<NV::LControlFactory>& factory)
        : LApplicationBase(factory, NV::LControlFactory::GetFrameworkStringTable(),
                           String(L"HostileNamesExport"))
    {
    }

    String GetVersionLabel() override { return L"1_0_0"; }
    String GetMainControlName() override { return L"mainControl"; }
    std::int32_t GetSettingsHandle(std::int32_t) override { return 0; }
    std::int32_t GetRendererType() override { return 1; }
    bool CanExit() override { return true; }
};

String Wide(const std::string& text)
{
    String wide;
    String::AssignUtf8(wide, text.c_str(), -1);
    return wide;
}

// The element of the array whose key has the value.
nlohmann::ordered_json& Find(nlohmann::ordered_json& array, const char* key, const std::string& value)
{
    for (nlohmann::ordered_json& element : array)
        if (element.value(key, std::string()) == value)
            return element;
    throw std::runtime_error("the descriptor has no " + std::string(key) + " " + value);
}

// The descriptor with the hostile classes: each a copy of the main control's class skin holding
// copies of one of its labels under the class's child names, and one instance of each at the top.
std::string HostileDescriptor(const fs::path& descriptor)
{
    std::ifstream in(descriptor, std::ios::binary);
    nlohmann::ordered_json document =
        nlohmann::ordered_json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    const nlohmann::ordered_json mainSkin =
        Find(document.at("controls"), "class", "FirmwareUpdater.MainControl");
    nlohmann::ordered_json& skin = document.at("skins").at(0);
    const nlohmann::ordered_json mainInstance =
        Find(skin.at("subControls"), "class", "FirmwareUpdater.MainControl");
    nlohmann::ordered_json label;
    for (const nlohmann::ordered_json& child : mainSkin.at("subControls"))
        if (child.value("class", std::string()) == "Framework.Label")
            label = child;
    if (label.is_null())
        throw std::runtime_error("the main control has no label");

    int count = 0;
    for (const HostileClass& hostile : kClasses)
    {
        nlohmann::ordered_json classSkin = mainSkin;
        classSkin["class"] = hostile.name;
        classSkin["subControls"] = nlohmann::ordered_json::array();
        for (const char* child : hostile.children)
        {
            nlohmann::ordered_json copy = label;
            copy["name"] = child;
            classSkin["subControls"].push_back(copy);
        }
        document.at("controls").push_back(classSkin);
        nlohmann::ordered_json instance = mainInstance;
        instance["name"] = "hostile" + std::to_string(++count);
        instance["class"] = hostile.name;
        skin.at("subControls").push_back(instance);
    }
    for (const char* id : kStringIds)
        skin.at("stringTable")
            .push_back({{"id", id}, {"help", ""}, {"strings", {{{"lcid", 9}, {"text", id}}}}});
    return document.dump(1);
}

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::cerr << "usage: HostileNamesExport <descriptor> <its images folder> <skeleton templates folder> "
                     "<skin root>"
                  << std::endl;
        return 2;
    }
    const fs::path root = argv[4];
    try
    {
        fs::remove_all(root);
        WriteFile(root / "AppSkins" / "Application.dsc", HostileDescriptor(argv[1]));
        fs::create_directories(root / "Images");
        for (const fs::directory_entry& image : fs::directory_iterator(argv[2]))
            if (image.path().extension() == ".png")
                fs::copy_file(image.path(), root / "Images" / image.path().filename());
        fs::create_directories(root / "SharedComponents" / "SkeletonTemplates");
        for (const char* name : {"HeaderTemplate.h", "SourceTemplate.cpp"})
            fs::copy_file(fs::path(argv[3]) / name, root / "SharedComponents" / "SkeletonTemplates" / name);
    }
    catch (const std::exception& error)
    {
        std::cerr << "HostileNamesExport: " << error.what() << std::endl;
        return 1;
    }

    // The factory takes the skin root as its folder when it is made.
    NV::SkinUtils::SetSkinRootFolder(Wide(root.string()));
    const NV::RCPtr<NV::LControlFactory> factory = NV::LControlFactory::Create(L"HostileNamesExport");
    if (factory->LoadApplication(Wide(root.string()), 0x0409) < 0)
    {
        std::cerr << "HostileNamesExport: " << root.string() << " does not load" << std::endl;
        return 1;
    }
    // The framework's start-up lists its own classes, which the skeletons name their children by.
    const auto app = NV::MakeRC<LExportApp>(factory);
    int failures = 0;
    const auto check = [&](NVRESULT result, const char* what)
    {
        if (FAILED(result))
        {
            std::cerr << "HostileNamesExport: " << what << " failed" << std::endl;
            ++failures;
        }
    };
    check(app->NV::LFrameworkApp::RunApplicationStartup(), "the framework's start-up");
    check(factory->SaveApplication(factory->GetApplicationDescriptor()), "the descriptor's export");
    check(NV::SkinUtils::GenerateControlClassesJson(), "the control-class list");
    check(NV::SkinUtils::GenerateRegisterControlClasses(), "the registration source");
    check(NV::SkinUtils::GenerateAppControlsFiles(), "the skeletons");
    app->Shutdown();

    std::set<std::string> sources;
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "AppSkins" / "SkeletonSources"))
        if (entry.path().extension() == ".cpp")
            sources.insert(entry.path().filename().string());
    std::string skeletons = "// Every skeleton source of the export.\n";
    for (const std::string& source : sources)
        skeletons += "#include \"" + source + "\"\n";
    WriteFile(root / "Skeletons.cpp", skeletons);
    return failures == 0 ? 0 : 1;
}
