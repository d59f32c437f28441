#include "Application/FrameworkNames.h"
#include "SkinEditor/ControlClassListFile.h"
#include "SkinEditor/ExportGenerators.h"
#include "SkinEditor/GeneratedFile.h"
#include "Utilities/Storage/File.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace NV::SkinUtils
{
namespace
{
String ClassListPath()
{
    return JoinPath(GetAppSkinsFolder(), kClassListFile);
}

// The value as a JSON string literal: hand-made names may hold quotes, backslashes or control
// characters, and the list must read back at the next export. Other bytes stay as they are
// (UTF-8).
void AppendJsonString(std::string& text, std::string_view value)
{
    static const char kHex[] = "0123456789abcdef";
    text += '"';
    for (const char ch : value)
    {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\')
            text.append(1, '\\').append(1, ch);
        else if (ch == '\n')
            text += "\\n";
        else if (ch == '\t')
            text += "\\t";
        else if (byte < 0x20)
            text.append("\\u00").append(1, kHex[byte >> 4]).append(1, kHex[byte & 15]);
        else
            text += ch;
    }
    text += '"';
}

// Class names of the framework's own controls are registered by the framework itself.
bool IsFrameworkClassName(const String& name)
{
    return name.StartsWith(String(L"Framework."));
}

std::string ClassListText(const StringArray& names, const ControlClassInfos& known)
{
    std::string text = "{\n \"version\": 1,\n \"classes\":\n [\n";
    bool first = true;
    for (std::uint32_t i = 0; i < names.GetCount(); ++i)
    {
        const String& name = *names.GetAt(i);
        if (IsFrameworkClassName(name))
            continue;
        ControlClassInfo entry;
        GetCppClassName(name, known, entry);
        if (!first)
            text += ",\n";
        first = false;
        text += "  {\n   \"Name\": ";
        AppendJsonString(text, Bytes(entry.name));
        text += ",\n   \"C++ Class\": ";
        AppendJsonString(text, Bytes(entry.cppClass));
        text += ",\n   \"C++ Base Class\": ";
        AppendJsonString(text, Bytes(entry.cppBaseClass));
        text += "\n  }";
    }
    text += "\n ]\n}";
    return text;
}
} // namespace

ClassListRead ReadControlClassList(ControlClassInfos& entries)
{
    entries.SetCount(0);
    const String path = ClassListPath();
    if (!File::IsExistingFile(path))
        return ClassListRead::Missing;
    std::string bytes;
    if (!ReadGeneratedFile(path, bytes))
        return ClassListRead::Unreadable;
    try
    {
        const nlohmann::json document = nlohmann::json::parse(bytes);
        // Anything but an object holding "classes" is no list, even when it is valid JSON: read
        // as empty, the next export would replace it and lose what a developer wrote there.
        if (!document.is_object())
            return ClassListRead::Unreadable;
        const auto classes = document.find("classes");
        if (classes == document.end())
            return ClassListRead::Unreadable;
        if (classes->is_null())
            return ClassListRead::Read;
        ControlClassInfos read;
        for (const nlohmann::json& element : classes->get_ref<const nlohmann::json::array_t&>())
        {
            ControlClassInfo entry;
            entry.name = ToNarrow(element.at("Name").get_ref<const std::string&>());
            entry.cppClass = ToNarrow(element.at("C++ Class").get_ref<const std::string&>());
            entry.cppBaseClass = ToNarrow(element.at("C++ Base Class").get_ref<const std::string&>());
            read.Append(entry);
        }
        entries = read;
        return ClassListRead::Read;
    }
    catch (const nlohmann::json::exception&)
    {
        return ClassListRead::Unreadable;
    }
}

NVRESULT ReadControlClassesJson(ControlClassInfos& entries)
{
    return ReadControlClassList(entries) == ClassListRead::Read ? S_OK : E_FAIL;
}

NVRESULT GenerateControlClassesJson()
{
    if (!IsSkinRootFolderSet())
        return E_FAIL;
    ControlClassInfos known;
    if (ReadControlClassList(known) == ClassListRead::Unreadable)
        return E_FAIL;

    StringArray names;
    LControlDescriptor::GetClassNames(names);
    // The listed classes first, in the list's order; the new ones stay sorted behind them.
    std::uint32_t next = 0;
    for (std::uint32_t k = 0; k < known.GetCount(); ++k)
    {
        const std::int32_t found =
            names.Find(FromUtf8(Bytes(known.GetAt(k)->name)), true, static_cast<std::int32_t>(next));
        if (found < 0)
            continue;
        if (static_cast<std::uint32_t>(found) != next)
        {
            String moved;
            names.RemoveAt(static_cast<std::uint32_t>(found), moved);
            names.InsertAt(next, moved);
        }
        ++next;
    }

    File::CreateDirectoryPath(GetAppSkinsFolder());
    return ReplaceGeneratedFile(ClassListPath(), ClassListText(names, known)) ? S_OK : E_FAIL;
}

void GetCppClassName(const String& typeName, const ControlClassInfos& known, ControlClassInfo& entry)
{
    entry.name = NarrowString(typeName);
    entry.cppClass = NarrowString();
    entry.cppBaseClass = NarrowString();
    for (std::uint32_t i = 0; i < known.GetCount(); ++i)
    {
        const ControlClassInfo& candidate = *known.GetAt(i);
        if (Bytes(candidate.name) == Bytes(entry.name))
        {
            entry.cppClass = candidate.cppClass;
            entry.cppBaseClass = candidate.cppBaseClass;
            break;
        }
    }
    if (!entry.cppClass.IsEmpty())
        return;

    entry.cppClass = MakeValidIdentifier(ToNarrow(std::string("L") + std::string(Bytes(entry.name))));
    // The first kind the name mentions; "SettingsDialogPanel" is a dialog.
    static const struct
    {
        const wchar_t* mention;
        const char* base;
    } kBases[] = {
        {L"Dialog", "LDialog"},
        {L"Panel", "LPanel"},
        {L"View", "LScrollView"},
        {L"TabControl", "LTabControl"},
    };
    entry.cppBaseClass = NarrowString("LControl");
    for (const auto& kind : kBases)
    {
        if (typeName.Find(String(kind.mention)) >= 0)
        {
            entry.cppBaseClass = NarrowString(kind.base);
            break;
        }
    }
}

NarrowString MakeValidIdentifier(const NarrowString& text)
{
    std::string identifier(Bytes(text));
    for (char& ch : identifier)
    {
        const bool allowed =
            (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
        if (!allowed)
            ch = '_';
    }
    if (identifier.empty() || identifier.front() <= '9')
        identifier.insert(identifier.begin(), '_');
    return ToNarrow(identifier);
}
} // namespace NV::SkinUtils
