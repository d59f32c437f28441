#include "Application/FrameworkNames.h"
#include "Application/LFrameworkApp.h"
#include "SkinEditor/ControlClassListFile.h"
#include "SkinEditor/ExportGenerators.h"
#include "SkinEditor/GeneratedFile.h"
#include "Utilities/Storage/File.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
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
} // namespace

// --- Names the guess avoids -----------------------------------------------------------------------
// A guessed C++ class L<stem> puts into the generated sources, at global scope, the class, its
// pointer type <stem>RCPtr and its header's include guard <stem>_H (<STEM>_H in a template that
// upper-cases it), and the skeleton files <stem>.h and <stem>.cpp, which the include header and the
// skeleton source include in quotes. A child's member m<Base>RCPtr and handler On<Base>Notification
// sit in the skeleton's class. None of them may be:
//  - a name the generated sources see: a class, type, function or macro of the framework, of the
//    standard library or of the system headers it stands on, or a keyword. The build lists every
//    word of the preprocessed header those sources include (tools/VisibleNames.cpp), so the list
//    follows the framework's headers as they change;
//  - a name C++ keeps for itself: two underscores anywhere, or an underscore in front (the stem
//    stands at global scope);
//  - a member of the skeleton template's class (kTemplateMembers);
//  - for a file, a generated file beside the include header, which would be found in its place
//    (IsTakenFileName), or a header the sources include, which a folder of skeletons searched
//    first would hide.
extern const std::string_view kVisibleNames[];
extern const std::size_t kVisibleNamesCount;
extern const std::string_view kIncludedHeaderNames[];
extern const std::size_t kIncludedHeaderNamesCount;

namespace
{
constexpr std::string_view kTemplateMembers[] = {"Base", "Initialize", "OnNotification", "GetChild",
                                                 "mNotificationHandlerRCPtr"};

bool IsListed(const std::string_view* begin, std::size_t count, std::string_view name)
{
    return std::binary_search(begin, begin + count, name);
}

bool IsReservedByCpp(std::string_view name)
{
    return name.empty() || name.front() == '_' || name.find("__") != std::string_view::npos;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y)
                      {
                          const auto lower = [](char c)
                          {
                              return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                          };
                          return lower(x) == lower(y);
                      });
}

bool IsTakenFileName(std::string_view fileName)
{
    for (const std::string& generated :
         {Utf8(kAppControlsHeaderFile), Utf8(kRegistrationSourceFile), std::string("StringTables.h")})
        if (EqualsIgnoringCase(fileName, generated))
            return true;
    return IsListed(kIncludedHeaderNames, kIncludedHeaderNamesCount, fileName);
}

// The text made an identifier with each run of bytes that cannot stand in one a single "_" (two
// underscores in a row are C++'s), without the runs at either end when trimmed.
std::string GuessedWord(std::string_view text, bool trimmed)
{
    const NarrowString identifier = MakeValidIdentifier(ToNarrow(text));
    std::string word;
    for (const char ch : Bytes(identifier))
    {
        if (ch == '_' && (word.empty() ? trimmed : word.back() == '_'))
            continue;
        word += ch;
    }
    while (trimmed && !word.empty() && word.back() == '_')
        word.pop_back();
    return word;
}
} // namespace

std::vector<std::string> NamesOfCppClass(std::string_view cppClass)
{
    const std::string stem(cppClass.empty() ? cppClass : cppClass.substr(1));
    std::string upper = stem;
    for (char& ch : upper)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return {std::string(cppClass), stem + "RCPtr", stem + "_H", upper + "_H"};
}

bool IsFreeGuessedClass(std::string_view cppClass)
{
    // The stem begins with a letter: it also stands alone in front of "RCPtr" and "_H".
    if (cppClass.size() < 2 || cppClass.front() != 'L' ||
        !((cppClass[1] >= 'a' && cppClass[1] <= 'z') || (cppClass[1] >= 'A' && cppClass[1] <= 'Z')))
        return false;
    for (const std::string& name : NamesOfCppClass(cppClass))
        if (IsReservedByCpp(name) || IsListed(kVisibleNames, kVisibleNamesCount, name))
            return false;
    const std::string stem(cppClass.substr(1));
    return !IsTakenFileName(stem + ".h") && !IsTakenFileName(stem + ".cpp");
}

bool IsFreeChildMember(std::string_view name)
{
    if (name.find("__") != std::string_view::npos || IsListed(kVisibleNames, kVisibleNamesCount, name))
        return false;
    return std::find(std::begin(kTemplateMembers), std::end(kTemplateMembers), name) ==
           std::end(kTemplateMembers);
}

std::string FirstFreeNumbered(std::string_view base, const std::function<bool(const std::string&)>& isFree)
{
    // A base that ends in "_" ("OK!" gives "OK_") would otherwise give "OK__2", "OK__3", ..., all
    // of them refused: the search would never end. The runs of "_" inside a guessed name are
    // single ones already.
    std::string_view stem = base;
    while (!stem.empty() && stem.back() == '_')
        stem.remove_suffix(1);
    for (int n = 2;; ++n)
    {
        std::string candidate = std::string(stem) + "_" + std::to_string(n);
        if (isFree(candidate))
            return candidate;
    }
}

std::string GuessedChildBase(std::string_view childName)
{
    std::string base = GuessedWord(childName, false);
    if (base.front() >= 'a' && base.front() <= 'z')
        base.front() = static_cast<char>(base.front() - 'a' + 'A');
    return base;
}

namespace
{
// The C++ class guessed for a class name before it is compared with the others: "L" and the name
// made a word that begins with a letter ("3D.Knob" gives LClass3D_Knob, a name of no letter or
// digit LClass).
std::string PlainGuess(std::string_view name)
{
    std::string word = GuessedWord(name, true);
    if (word.empty() || (word.front() >= '0' && word.front() <= '9'))
        word.insert(0, "Class");
    return "L" + word;
}

// The entries of the listed classes. Two entries the list sets to one C++ class share it on
// purpose; but a guess must give a class of its own that compiles beside everything else: when the
// plain guess, or a name it brings along, meets what another listed class brings, what the
// generated sources see, or a name kept (see above), it gets "_2", "_3", ... behind it ("Ansicht.Größe"
// and "Ansicht.Grüße" both give LAnsicht_Gr_e). The list keeps the number, so it stays from one
// export to the next.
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
            for (std::string& taking : NamesOfCppClass(Bytes(entry.cppClass)))
                taken.insert(std::move(taking));
        entries.push_back(entry);
    }
    std::set<std::string> wanted;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (guessed[i])
            for (std::string& want : NamesOfCppClass(Bytes(entries[i].cppClass)))
                wanted.insert(std::move(want));
    const auto isFree = [&](const std::string& cppClass, bool numbered)
    {
        if (!IsFreeGuessedClass(cppClass))
            return false;
        for (const std::string& name : NamesOfCppClass(cppClass))
            if (taken.count(name) != 0 || (numbered && wanted.count(name) != 0))
                return false;
        return true;
    };
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (!guessed[i])
            continue;
        std::string cppClass(Bytes(entries[i].cppClass));
        if (!isFree(cppClass, false))
            cppClass = FirstFreeNumbered(cppClass,
                                         [&](const std::string& numbered) { return isFree(numbered, true); });
        for (std::string& taking : NamesOfCppClass(cppClass))
            taken.insert(std::move(taking));
        entries[i].cppClass = ToNarrow(cppClass);
    }
    return entries;
}

std::string ClassListText(const std::vector<ControlClassInfo>& entries)
{
    std::string text = "{\n \"version\": 1,\n \"classes\":\n [\n";
    bool first = true;
    for (const ControlClassInfo& entry : entries)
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

std::vector<ControlClassInfo> ListedControlClasses(const ControlClassInfos& known)
{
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
    return ListedEntries(names, known);
}

NVRESULT GenerateControlClassesJson()
{
    if (!IsSkinRootFolderSet())
        return E_FAIL;
    ControlClassInfos known;
    if (ReadControlClassList(known) == ClassListRead::Unreadable)
        return E_FAIL;
    const std::string text = ClassListText(ListedControlClasses(known));
    File::CreateDirectoryPath(GetAppSkinsFolder());
    return ReplaceGeneratedFile(ClassListPath(), text) ? S_OK : E_FAIL;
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

    entry.cppClass = ToNarrow(PlainGuess(Bytes(entry.name)));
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
