#include "Application/FrameworkNames.h"
#include "Application/LFrameworkApp.h"
#include "SkinEditor/ControlClassListFile.h"
#include "SkinEditor/ExportGenerators.h"
#include "SkinEditor/GeneratedFile.h"
#include "Utilities/Storage/File.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

// True when the list gives the class a C++ class of its own choosing (an empty one is guessed).
bool IsNamedInList(const NarrowString& name, const ControlClassInfos& known)
{
    for (std::uint32_t i = 0; i < known.GetCount(); ++i)
        if (Bytes(known.GetAt(i)->name) == Bytes(name))
            return !known.GetAt(i)->cppClass.IsEmpty();
    return false;
}

// The entries of the listed classes. Two entries the list sets to one C++ class share it on
// purpose; but a guess that meets the C++ class of another entry or of the framework ("Ansicht.Größe"
// and "Ansicht.Grüße" both give LAnsicht_Gr____e) would build one class's controls with the other's
// class and write one skeleton for both: it gets "_2", "_3", ... behind it, never another's name.
// The list keeps the number, so it stays from one export to the next.
std::vector<ControlClassInfo> ListedEntries(const StringArray& names, const ControlClassInfos& known)
{
    std::vector<ControlClassInfo> entries;
    std::vector<bool> guessed;
    std::set<std::string> taken;
    if (const LFrameworkApp* app = LFrameworkApp::GetFrameworkApp())
    {
        const StringArray& frameworkClasses = app->GetControlClassNames();
        for (std::uint32_t i = 0; i < frameworkClasses.GetCount(); ++i)
            taken.insert(Utf8(*frameworkClasses.GetAt(i)));
    }
    for (std::uint32_t i = 0; i < names.GetCount(); ++i)
    {
        const String& name = *names.GetAt(i);
        if (IsFrameworkClassName(name))
            continue;
        ControlClassInfo entry;
        GetCppClassName(name, known, entry);
        guessed.push_back(!IsNamedInList(entry.name, known));
        if (!guessed.back())
            taken.insert(std::string(Bytes(entry.cppClass)));
        entries.push_back(entry);
    }
    std::set<std::string> wanted;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (guessed[i])
            wanted.insert(std::string(Bytes(entries[i].cppClass)));
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const std::string cppClass(Bytes(entries[i].cppClass));
        if (!guessed[i] || taken.insert(cppClass).second)
            continue;
        std::string unique;
        for (int n = 2; unique.empty() || wanted.count(unique) != 0 || !taken.insert(unique).second; ++n)
            unique = cppClass + "_" + std::to_string(n);
        entries[i].cppClass = ToNarrow(unique);
    }
    return entries;
}

std::string ClassListText(const StringArray& names, const ControlClassInfos& known)
{
    std::string text = "{\n \"version\": 1,\n \"classes\":\n [\n";
    bool first = true;
    for (const ControlClassInfo& entry : ListedEntries(names, known))
    {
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
bool IsKeyword(std::string_view word)
{
    static constexpr std::string_view kKeywords[] = {
        "alignas",     "alignof",   "and",        "and_eq",    "asm",      "auto",         "bitand",
        "bitor",       "bool",      "break",      "case",      "catch",    "char",         "char8_t",
        "char16_t",    "char32_t",  "class",      "compl",     "concept",  "const",        "consteval",
        "constexpr",   "constinit", "const_cast", "continue",  "co_await", "co_return",    "co_yield",
        "decltype",    "default",   "delete",     "do",        "double",   "dynamic_cast", "else",
        "enum",        "explicit",  "export",     "extern",    "false",    "float",        "for",
        "friend",      "goto",      "if",         "inline",    "int",      "long",         "mutable",
        "namespace",   "new",       "noexcept",   "not",       "not_eq",   "nullptr",      "operator",
        "or",          "or_eq",     "private",    "protected", "public",   "register",     "reinterpret_cast",
        "requires",    "return",    "short",      "signed",    "sizeof",   "static",       "static_assert",
        "static_cast", "struct",    "switch",     "template",  "this",     "thread_local", "throw",
        "true",        "try",       "typedef",    "typeid",    "typename", "union",        "unsigned",
        "using",       "virtual",   "void",       "volatile",  "wchar_t",  "while",        "xor",
        "xor_eq",
    };
    for (const std::string_view keyword : kKeywords)
        if (word == keyword)
            return true;
    return false;
}

// Where last read's refusal came from, for the export's message.
String& ListProblem()
{
    static String problem;
    return problem;
}

ClassListRead Refuse(const std::string& why)
{
    ListProblem() = FromUtf8(why);
    return ClassListRead::Unreadable;
}

// The JSON text of a value, for a message.
std::string Quoted(std::string_view value)
{
    std::string text;
    AppendJsonString(text, value);
    return text;
}
} // namespace

namespace
{
// A recursive reading of a C++ type name: identifiers joined by "::", each with template
// arguments when followed by "<" (types or decimal numbers, separated by ","), blanks only
// around the punctuation. Advances text past what it read; false when it is none.
void SkipBlanks(std::string_view& text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
}

bool IsIdentifierChar(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
}

bool ReadTypeName(std::string_view& text, int depth);

bool ReadTemplateArgument(std::string_view& text, int depth)
{
    SkipBlanks(text);
    if (!text.empty() && text.front() >= '0' && text.front() <= '9')
    {
        while (!text.empty() && text.front() >= '0' && text.front() <= '9')
            text.remove_prefix(1);
        return true;
    }
    static constexpr std::string_view kBuiltinTypes[] = {"bool", "char",  "wchar_t", "short",    "int",
                                                         "long", "float", "double",  "unsigned", "signed"};
    for (const std::string_view type : kBuiltinTypes)
        if (text.substr(0, type.size()) == type &&
            (text.size() == type.size() || !IsIdentifierChar(text[type.size()])))
        {
            text.remove_prefix(type.size());
            return true;
        }
    return ReadTypeName(text, depth + 1);
}

bool ReadTypeName(std::string_view& text, int depth)
{
    if (depth > 16)
        return false;
    SkipBlanks(text);
    if (text.substr(0, 2) == "::")
        text.remove_prefix(2);
    for (;;)
    {
        std::size_t length = 0;
        while (length < text.size() && IsIdentifierChar(text[length]))
            ++length;
        const std::string_view word = text.substr(0, length);
        if (word.empty() || (word.front() >= '0' && word.front() <= '9') || IsKeyword(word))
            return false;
        text.remove_prefix(length);
        SkipBlanks(text);
        if (!text.empty() && text.front() == '<')
        {
            text.remove_prefix(1);
            do
            {
                if (!ReadTemplateArgument(text, depth))
                    return false;
                SkipBlanks(text);
            } while (!text.empty() && text.front() == ',' && (text.remove_prefix(1), true));
            if (text.empty() || text.front() != '>')
                return false;
            text.remove_prefix(1);
            SkipBlanks(text);
        }
        if (text.substr(0, 2) != "::")
            return true;
        text.remove_prefix(2);
    }
}
} // namespace

bool IsCppClassName(std::string_view name)
{
    // No blank may lead or trail: the name also names files.
    if (name.empty() || name.front() == ' ' || name.back() == ' ')
        return false;
    return ReadTypeName(name, 0) && name.empty();
}

String ControlClassListProblem()
{
    return ListProblem();
}

ClassListRead ReadControlClassList(ControlClassInfos& entries)
{
    entries.SetCount(0);
    ListProblem() = String();
    const String path = ClassListPath();
    if (!File::IsExistingFile(path))
        return ClassListRead::Missing;
    std::string bytes;
    if (!ReadGeneratedFile(path, bytes))
        return Refuse("it cannot be read");
    return ParseControlClassList(bytes, entries);
}

ClassListRead ParseControlClassList(std::string_view bytes, ControlClassInfos& entries)
{
    entries.SetCount(0);
    ListProblem() = String();
    try
    {
        const nlohmann::json document = nlohmann::json::parse(bytes);
        // Anything but an object holding "classes" is no list, even when it is valid JSON: read
        // as empty, the next export would replace it and lose what a developer wrote there.
        if (!document.is_object())
            return Refuse("it is no object");
        const auto classes = document.find("classes");
        if (classes == document.end())
            return Refuse("it has no \"classes\"");
        if (classes->is_null())
            return ClassListRead::Read;
        ControlClassInfos read;
        for (const nlohmann::json& element : classes->get_ref<const nlohmann::json::array_t&>())
        {
            ControlClassInfo entry;
            entry.name = ToNarrow(element.at("Name").get_ref<const std::string&>());
            entry.cppClass = ToNarrow(element.at("C++ Class").get_ref<const std::string&>());
            entry.cppBaseClass = ToNarrow(element.at("C++ Base Class").get_ref<const std::string&>());
            // The names go into the generated sources as they are; an empty one is derived anew.
            for (const NarrowString* cppName : {&entry.cppClass, &entry.cppBaseClass})
                if (!cppName->IsEmpty() && !IsCppClassName(Bytes(*cppName)))
                    return Refuse("the entry " + Quoted(Bytes(entry.name)) + " has " +
                                  Quoted(Bytes(*cppName)) + ", which is no C++ class name");
            read.Append(entry);
        }
        entries = read;
        return ClassListRead::Read;
    }
    catch (const nlohmann::json::exception& error)
    {
        return Refuse(error.what());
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
    // The framework's own classes are named as the framework registers them, so that a skeleton
    // declares a framework child with its real class.
    if (const LFrameworkApp* app = LFrameworkApp::GetFrameworkApp())
    {
        const String registered = app->GetFrameworkCppClass(typeName);
        if (!registered.IsEmpty())
            entry.cppClass = NarrowString(registered);
    }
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
