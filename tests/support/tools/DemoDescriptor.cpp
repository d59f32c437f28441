// DemoDescriptor: writes the control demos' descriptor from the skin editor's library of looks and
// the demos' own skins.
//
//   DemoDescriptor <editor library> <demos' skins> <descriptor>
//
// The demos show the framework's controls in the visual language of the skin editor's own windows:
// their colorizers, parts, non-client lists, looks and control skins are the library that
// tools/EditorSkin builds the editor skin from (tools/EditorSkinLibrary.json), kept once, under the
// editor's names. The demos' setups and step files name those elements "Demo." and the sheets
// "Demo*.png" that "UpdaterArtwork --demo" draws beside the descriptor, where the editor's are
// "Skinning." and "Skinning*.png", so the library comes in renamed. The demos' file gives the rest:
// the descriptor's header (version, name, locales) first, then the library, then the demos' skins.
// Member order is kept, so the same sources write the same bytes.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

const char* const kLibraryKinds[] = {"colorizers", "parts", "nonClientLists", "looks", "controls"};

json Read(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw std::runtime_error("cannot read " + path.string());
    std::stringstream text;
    text << stream.rdbuf();
    json document = json::parse(text.str(), nullptr, false);
    if (!document.is_object())
        throw std::runtime_error(path.string() + " is not a JSON object");
    return document;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Every text that names an element or a sheet of the editor's, under the demos' name.
void Rename(json& value)
{
    if (value.is_object() || value.is_array())
    {
        for (json& member : value)
            Rename(member);
        return;
    }
    if (!value.is_string())
        return;
    const std::string text = value.get<std::string>();
    const std::string editor = "Skinning";
    if (StartsWith(text, editor + "."))
        value = "Demo" + text.substr(editor.size());
    else if (StartsWith(text, editor) && text.size() > editor.size() + 4 &&
             text.compare(text.size() - 4, 4, ".png") == 0)
        value = "Demo" + text.substr(editor.size());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: DemoDescriptor <editor library> <demos' skins> <descriptor>\n");
        return 2;
    }
    try
    {
        json library = Read(argv[1]);
        const json demos = Read(argv[2]);
        json descriptor = json::object();
        for (const auto& [key, value] : demos.items())
        {
            if (key != "skins")
                descriptor[key] = value;
        }
        for (const char* kind : kLibraryKinds)
        {
            if (demos.contains(kind))
                throw std::runtime_error(std::string("the demos' file has its own ") + kind +
                                         ": every look lives in the editor's library");
            json& elements = library[kind];
            if (!elements.is_array())
                throw std::runtime_error(std::string("the editor's library has no ") + kind);
            Rename(elements);
            descriptor[kind] = std::move(elements);
        }
        descriptor["skins"] = demos.value("skins", json::array());

        const fs::path out = argv[3];
        if (out.has_parent_path())
            fs::create_directories(out.parent_path());
        const fs::path temporary = out.string() + ".part";
        {
            std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
            stream << descriptor.dump(4) << '\n';
            if (!stream.flush())
                throw std::runtime_error("cannot write " + temporary.string());
        }
        fs::rename(temporary, out);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "DemoDescriptor: %s\n", error.what());
        return 1;
    }
    return 0;
}
