/*
 * Writes a skeleton C++ source and header for each class of the control class list that has
 * instances in the application's skins, then an include header that lists the classes.
 * GenerateAppControlsFiles reads the list and makes the skeleton sources folder. For each
 * candidate class it collects instances depth first from every application skin's top-level
 * controls, and calls GenerateClassSource and then GenerateClassHeader. Each of those fills a
 * loaded template through FillTemplate with texts built from ChildrenOf. A class that cannot be
 * written is remembered and turns the result into a failure only after the include header has been
 * written.
 */
#include "Application/FrameworkNames.h"
#include "Application/LFrameworkApp.h"
#include "SkinEditor/ControlClassListFile.h"
#include "SkinEditor/ExportGenerators.h"
#include "SkinEditor/GeneratedFile.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinUtils/CppText.h"
#include "Utilities/Storage/File.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace NV::SkinUtils
{
namespace
{
bool StartsWithL(std::string_view text)
{
    return !text.empty() && text.front() == 'L';
}

bool IsFrameworkClass(const NarrowString& cppClass, const StringArray& frameworkClasses)
{
    // Find answers a negative index when the converted name is absent from the framework's class
    // names.
    return frameworkClasses.Find(FromUtf8(Bytes(cppClass)), true) >= 0;
}

std::string WithoutFirst(std::string_view text)
{
    // The guard is needed because substr(1) on an empty view throws std::out_of_range.
    return text.empty() ? std::string() : std::string(text.substr(1));
}

std::string UpperCase(std::string text)
{
    // Only ASCII letters change, so any other byte passes through as it is.
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

// Descriptors of the class, depth first through every application skin's top-level controls; the
// search does not enter a descriptor it collects.
void CollectInstances(const RCPtr<LControlDescriptor>& descriptor, const String& className,
                      ControlInstances& instances)
{
    if (!descriptor)
        return;
    if (descriptor->GetClassName() == className)
    {
        instances.Append(descriptor);
        return;
    }
    // A control without a skin or without children ends this branch of the search.
    const RCPtr<LSkinDescriptor>& skin = descriptor->GetSkin();
    if (!skin || !skin->GetChildren())
        return;
    const LSkinDescriptor::Children& children = *skin->GetChildren();
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        CollectInstances(*children.GetAt(i), className, instances);
}

// What the skeleton texts need of one child of the class.
struct Child
{
    std::string cppClass;
    std::string cppClassNoL;
    std::string name;     // the control's name, UTF-8
    std::string baseName; // the name as an identifier, its first letter upper case
};

std::vector<Child> ChildrenOf(const ControlInstances& instances, const ControlClassInfos& known)
{
    std::vector<Child> children;
    // Only the first instance's skin supplies the children; the other instances are not looked at.
    if (instances.GetCount() == 0)
        return children;
    const RCPtr<LControlDescriptor>& first = *instances.GetAt(0);
    const RCPtr<LSkinDescriptor> skin = first ? first->GetSkin() : RCPtr<LSkinDescriptor>();
    if (!skin || !skin->GetChildren())
        return children;
    const LSkinDescriptor::Children& descriptors = *skin->GetChildren();
    for (std::uint32_t i = 0; i < descriptors.GetCount(); ++i)
    {
        const RCPtr<LControlDescriptor>& descriptor = *descriptors.GetAt(i);
        if (!descriptor)
            continue;
        ControlClassInfo info;
        // The child's C++ class comes from the list when it names one, otherwise from the guess.
        GetCppClassName(descriptor->GetClassName(), known, info);
        Child child;
        child.cppClass = Bytes(info.cppClass);
        // The class without its "L" is the stem of its RCPtr type, which the Downcast in the
        // source skeleton uses.
        child.cppClassNoL = WithoutFirst(child.cppClass);
        child.name = Utf8(descriptor->GetName());
        child.baseName = GuessedChildBase(child.name);
        children.push_back(std::move(child));
    }
    // Names that differ only in what an identifier cannot hold ("a.b", "a-b") would declare one
    // member twice, and a child's member or handler must meet neither the template's own members
    // ("notificationHandler") nor what the sources see: such a child gets "_2", "_3", ... behind
    // its name ("OK!" and "OK?" give OK_ and OK_2), never another's name.
    const auto isFree = [](const std::string& base)
    {
        return IsFreeChildMember("m" + base + "RCPtr") && IsFreeChildMember("On" + base + "Notification");
    };
    // wanted holds every child's unnumbered base, so a numbered candidate can never take a name
    // another child asks for plainly. With children "OK!", "OK?" and "OK_2", the bases are OK_,
    // OK_ and OK_2; the second OK_ refuses OK_2 and gets OK_3, and the third child keeps OK_2.
    std::set<std::string> wanted;
    for (const Child& child : children)
        wanted.insert(child.baseName);
    std::set<std::string> given;
    for (Child& child : children)
    {
        // The first child with a free base keeps it, and given reserves it. Because of
        // short-circuiting, given.insert runs only for a free name, so a refused name is never
        // reserved.
        if (isFree(child.baseName) && given.insert(child.baseName).second)
            continue;
        child.baseName = FirstFreeNumbered(
            child.baseName, [&](const std::string& candidate)
            { return wanted.count(candidate) == 0 && isFree(candidate) && given.insert(candidate).second; });
    }
    return children;
}

// The template with its markers replaced in one pass from left to right: a value put in is never
// searched again, so a child named "$ChildrenNotificationMethods$" stays that text inside its
// literal. At a place where several markers begin, the first of the list that matches wins.
using Markers = std::vector<std::pair<std::string_view, std::string>>;

// In the example below, "$$ClassName$" becomes "$" followed by the class name, because an
// unmatched "$" is copied alone and the scan goes on at the next byte.
NarrowString FillTemplate(const NarrowString& text, const Markers& markers)
{
    const std::string_view from = Bytes(text);
    std::string result;
    result.reserve(from.size());
    std::size_t at = 0;
    while (at < from.size())
    {
        // Every marker this file passes begins with "$" or "#", so only those bytes can start a
        // match.
        const std::size_t next = from.find_first_of("$#", at);
        if (next == std::string_view::npos)
        {
            result.append(from.substr(at));
            break;
        }
        result.append(from.substr(at, next - at));
        at = next;
        const auto marker = std::find_if(markers.begin(), markers.end(),
                                         [&](const auto& entry)
                                         { return from.substr(at, entry.first.size()) == entry.first; });
        if (marker == markers.end())
        {
            result += from[at++];
            continue;
        }
        result.append(marker->second);
        at += marker->first.size();
    }
    return ToNarrow(result);
}

NVRESULT WriteSkeleton(const String& path, const NarrowString& text)
{
    const std::string_view bytes = Bytes(text);
    // On success the answer is the number of bytes written rather than S_OK.
    return ReplaceGeneratedFile(path, bytes) ? static_cast<NVRESULT>(bytes.size()) : E_FAIL;
}
} // namespace

// The C++ class names the skeleton's files, so it must be "L" and an identifier: a name edited by
// hand such as "L../x" would otherwise write outside the skeleton sources folder.
bool IsSkeletonCandidate(const ControlClassInfo& entry)
{
    const std::string_view cppClass = Bytes(entry.cppClass);
    // A bare "L" would name the files ".h" and ".cpp". The base must also begin with "L" because
    // the header's include line is built from its name without the first letter.
    if (cppClass.size() < 2 || !StartsWithL(cppClass) || !StartsWithL(Bytes(entry.cppBaseClass)))
        return false;
    // Names the list accepts as C++ class names can hold "::" or template brackets; this check
    // refuses them for skeletons.
    for (const char ch : cppClass)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'))
            return false;
    return true;
}

void ReplaceAll(NarrowString& text, const NarrowString& find, const NarrowString& replacement)
{
    if (!replacement.IsEmpty())
    {
        text.Replace(find, replacement, -1);
        return;
    }
    // The string's own replace leaves the text alone for an empty replacement.
    const std::string_view what = Bytes(find);
    if (what.empty())
        return;
    const std::string_view from = Bytes(text);
    std::string result;
    std::size_t start = 0;
    // Matches are removed from left to right without overlapping: with find "$X$", "a$X$b$X$"
    // becomes "ab".
    for (std::size_t at = from.find(what); at != std::string_view::npos; at = from.find(what, start))
    {
        result.append(from.substr(start, at - start));
        start = at + what.size();
    }
    // Because find is not empty, any match moves start past zero; start still at zero means no
    // match, and text is left untouched.
    if (start == 0)
        return;
    result.append(from.substr(start));
    text = ToNarrow(result);
}

NVRESULT GenerateClassSource(const String& path, const ControlClassInfo& entry,
                             const ControlInstances& instances, const ControlClassInfos& known)
{
    NarrowString text = LoadSourceTemplate();
    // An empty template is treated as no template; the caller loads it again to tell this case
    // from a failed write.
    if (text.IsEmpty())
        return E_FAIL;
    const std::string cppClass(Bytes(entry.cppClass));
    std::string definitions;
    std::string notifications;
    std::string methods;
    for (const Child& child : ChildrenOf(instances, known))
    {
        const std::string member = "m" + child.baseName + "RCPtr";
        const std::string handler = "On" + child.baseName + "Notification";
        definitions +=
            "\t\tTHROW_IF_NULL(" + member + " = " + child.cppClassNoL + "RCPtr::Downcast(GetChild(_T(\"";
        // The name goes into a C++ string literal, so quotes or backslashes in a control's name
        // are written as content the literal can hold.
        AppendCppStringContent(definitions, child.name);
        definitions += "\"))), \"Child Control Not Found\");\n";
        notifications += "\t\tVERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&" +
                         cppClass + "::" + handler + ", " + member + ", NID_VALUE_CHANGE)); \n";
        methods += "NHRESULT " + cppClass + "::" + handler +
                   "(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & "
                   "notificationRCPtr)\n{\n\treturn NH_FORWARD_TO_BASE;\n}\n\n\n";
    }
    // The name without "L" fills the names built on the stem; the full name fills the class
    // itself.
    return WriteSkeleton(path, FillTemplate(text, {{"$ClassNameNoL$", WithoutFirst(cppClass)},
                                                   {"$ClassName$", cppClass},
                                                   {"$ChildrenDefinitions$", definitions},
                                                   {"$ChildrenNotifiations$", notifications},
                                                   {"$ChildrenNotificationMethods$", methods}}));
}

NVRESULT GenerateClassHeader(const String& path, const ControlClassInfo& entry,
                             const ControlInstances& instances, const ControlClassInfos& known,
                             const StringArray& frameworkClasses)
{
    NarrowString text = LoadHeaderTemplate();
    if (text.IsEmpty())
        return E_FAIL;
    const std::string cppClass(Bytes(entry.cppClass));
    const std::string baseClass(Bytes(entry.cppBaseClass));
    std::string declarations;
    std::string notificationDeclarations;
    for (const Child& child : ChildrenOf(instances, known))
    {
        // The elaborated "class" in the template argument declares the child's class, so the
        // skeleton header needs no include for it.
        declarations += "\tRCPtr<class " + child.cppClass + ">\t\t\t\tm" + child.baseName + "RCPtr;\n";
        notificationDeclarations +=
            "\tNHRESULT On" + child.baseName +
            "Notification(const NotificationDistributorRCPtr & distributorRCPtr, const "
            "ConstNotificationRCPtr & notificationRCPtr);\n";
    }
    // A framework base comes with the framework's headers: the line including the base's header
    // goes. LControl is none of them, and keeps it: the framework gives it a "Control.h".
    const std::string baseInclude = "#include \"" + WithoutFirst(baseClass) + ".h\"\n";
    // The include-line marker covers the whole line with its newline, so for a framework base the
    // line disappears and no empty line is left. If the template's line differs, "$BaseNameNoL$"
    // inside it is replaced as usual.
    return WriteSkeleton(
        path, FillTemplate(text, {{"#include \"$BaseNameNoL$.h\"\n",
                                   IsFrameworkClass(entry.cppBaseClass, frameworkClasses) ? "" : baseInclude},
                                  {"$CLASSNAMENOLTOUPPER$", UpperCase(WithoutFirst(cppClass))},
                                  {"$ClassNameNoL$", WithoutFirst(cppClass)},
                                  {"$ClassName$", cppClass},
                                  {"$BaseNameNoL$", WithoutFirst(baseClass)},
                                  {"$BaseName$", baseClass},
                                  {"$ChildrenDeclarations$", declarations},
                                  {"$ChildrenNotificationDeclarations$", notificationDeclarations}}));
}

NVRESULT GenerateAppControlsHeader(const String& path, const ControlClassInfos& known,
                                   const StringArray& frameworkClasses)
{
    std::string text = "// =============================================================================\n"
                       "// $HeadURL:  $\n"
                       "// \n"
                       "// Last Check-in: $LastChangedDate:  $  $LastChangedBy:  $  $Change:  $\n"
                       "//\n"
                       "// DESCRIPTION:\n"
                       "// \n"
                       "// ---\n"
                       "// See source control log for revision comments.\n"
                       "// \n"
                       "// =============================================================================\n\n"
                       "#if _MSC_VER\n"
                       "#pragma once\n"
                       "#endif\n\n"
                       "#ifndef __APPCONTROLS_H__\n"
                       "#define __APPCONTROLS_H__\n\n"
                       "#include \"Application/GeneratedSources.h\"\n\n";
    // Several list entries can share one C++ class; this vector keeps each include to a single
    // line.
    std::vector<std::string> included;
    for (std::uint32_t i = 0; i < known.GetCount(); ++i)
    {
        const ControlClassInfo& entry = *known.GetAt(i);
        const std::string cppClass(Bytes(entry.cppClass));
        // Unlike the skeleton loop, this one does not ask for instances. The include header names
        // every candidate class that is not the framework's, even when no skeleton was written for
        // it in this run.
        if (!IsSkeletonCandidate(entry) || IsFrameworkClass(entry.cppClass, frameworkClasses) ||
            std::find(included.begin(), included.end(), cppClass) != included.end())
            continue;
        text += "#include \"" + WithoutFirst(cppClass) + ".h\"\n";
        included.push_back(cppClass);
    }
    text += "\n#endif // __APPCONTROLS_H__\n";

    // S_FALSE is passed on as it is, S_OK becomes the length of the text, and any other answer
    // becomes E_FAIL.
    switch (ReplaceGeneratedFileWhenChanged(path, text))
    {
    case S_FALSE:
        return S_FALSE;
    case S_OK:
        return static_cast<NVRESULT>(text.size());
    default:
        return E_FAIL;
    }
}

NVRESULT GenerateAppControlsFiles()
{
    const LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    // Without a framework application there are no framework class names to compare with, so the
    // call fails.
    return app ? GenerateAppControlsFiles(app->GetControlClassNames()) : E_FAIL;
}

NVRESULT GenerateAppControlsFiles(const StringArray& frameworkClasses)
{
    if (!IsSkinRootFolderSet())
        return E_FAIL;
    ControlClassInfos entries;
    // A missing list is not a failure: no entries are read, and only an include header without
    // class includes is written.
    if (ReadControlClassList(entries) == ClassListRead::Unreadable)
        return E_FAIL;

    const String sources = JoinPath(GetAppSkinsFolder(), kSkeletonSourcesFolder);
    // Only a failure to create the folder stops the run here.
    if (!File::IsExistingFolder(sources))
    {
        const NVRESULT created = File::CreateDirectoryPath(sources);
        if (FAILED(created))
            return created;
    }

    // Without an application descriptor no instances are found, so no skeletons are written, but
    // the include header still is.
    const ConstRCPtr<LApplicationDescriptor> application = GetApplicationDescriptor();
    bool unwritten = false;
    for (std::uint32_t i = 0; i < entries.GetCount(); ++i)
    {
        const ControlClassInfo& entry = *entries.GetAt(i);
        if (!IsSkeletonCandidate(entry))
            continue;
        ControlInstances instances;
        if (application)
        {
            // The list's class name is compared with each descriptor's class name, not with the
            // C++ class.
            const String className = FromUtf8(Bytes(entry.name));
            const LApplicationDescriptor::Skins& skins = application->GetSkins();
            for (std::uint32_t s = 0; s < skins.GetCount(); ++s)
            {
                const RCPtr<LAppSkin>& skin = *skins.GetAt(s);
                if (!skin)
                    continue;
                const LAppSkin::Controls& controls = skin->GetControls();
                for (std::uint32_t c = 0; c < controls.GetCount(); ++c)
                    CollectInstances(*controls.GetAt(c), className, instances);
            }
        }
        if (instances.GetCount() == 0 || IsFrameworkClass(entry.cppClass, frameworkClasses))
            continue;
        const String fileBase = JoinPath(sources, FromUtf8(WithoutFirst(Bytes(entry.cppClass))));
        // A root without templates gets no skeletons; one whose files cannot be written is a
        // failure, though the other classes are still written.
        const NVRESULT source = GenerateClassSource(fileBase + String(L".cpp"), entry, instances, entries);
        // GenerateClassSource gives E_FAIL both for a missing template and for a failed write.
        // Loading the template again tells the two apart. A class's header is written only after
        // its source succeeded.
        if (FAILED(source))
            unwritten = unwritten || !LoadSourceTemplate().IsEmpty();
        else if (FAILED(GenerateClassHeader(fileBase + String(L".h"), entry, instances, entries,
                                            frameworkClasses)))
            unwritten = unwritten || !LoadHeaderTemplate().IsEmpty();
    }

    const String generated = GetGeneratedCodeFolder();
    // The answer is ignored; a folder that could not be made shows up as a failed header write.
    File::CreateDirectoryPath(generated);
    const NVRESULT header =
        GenerateAppControlsHeader(JoinPath(generated, kAppControlsHeaderFile), entries, frameworkClasses);
    // A failure of the include header is returned as it is. A class that could not be written
    // turns an otherwise successful header result, S_FALSE or a byte count, into E_FAIL.
    return unwritten && !FAILED(header) ? E_FAIL : header;
}
} // namespace NV::SkinUtils
