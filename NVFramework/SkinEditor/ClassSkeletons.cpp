#include "Application/FrameworkNames.h"
#include "Application/LFrameworkApp.h"
#include "SkinEditor/ControlClassListFile.h"
#include "SkinEditor/CppText.h"
#include "SkinEditor/ExportGenerators.h"
#include "SkinEditor/GeneratedFile.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "Utilities/Storage/File.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace NV::SkinUtils
{
namespace
{
bool StartsWithL(std::string_view text)
{
    return !text.empty() && text.front() == 'L';
}

// The C++ class names the skeleton's files, so it must be "L" and an identifier: a name edited by
// hand such as "L../x" would otherwise write outside the skeleton sources folder.
bool IsSkeletonCandidate(const ControlClassInfo& entry)
{
    const std::string_view cppClass = Bytes(entry.cppClass);
    if (cppClass.size() < 2 || !StartsWithL(cppClass) || !StartsWithL(Bytes(entry.cppBaseClass)))
        return false;
    for (const char ch : cppClass)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'))
            return false;
    return true;
}

bool IsFrameworkClass(const NarrowString& cppClass, const StringArray& frameworkClasses)
{
    return frameworkClasses.Find(FromUtf8(Bytes(cppClass)), true) >= 0;
}

std::string WithoutFirst(std::string_view text)
{
    return text.empty() ? std::string() : std::string(text.substr(1));
}

std::string UpperCase(std::string text)
{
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
        GetCppClassName(descriptor->GetClassName(), known, info);
        Child child;
        child.cppClass = Bytes(info.cppClass);
        child.cppClassNoL = WithoutFirst(child.cppClass);
        child.name = Utf8(descriptor->GetName());
        child.baseName = Bytes(MakeValidIdentifier(ToNarrow(child.name)));
        if (child.baseName.front() >= 'a' && child.baseName.front() <= 'z')
            child.baseName.front() = static_cast<char>(child.baseName.front() - 'a' + 'A');
        children.push_back(std::move(child));
    }
    return children;
}

void Replace(NarrowString& text, const char* find, std::string_view replacement)
{
    ReplaceAll(text, NarrowString(find), ToNarrow(replacement));
}

NVRESULT WriteSkeleton(const String& path, const NarrowString& text)
{
    const std::string_view bytes = Bytes(text);
    return ReplaceGeneratedFile(path, bytes) ? static_cast<NVRESULT>(bytes.size()) : E_FAIL;
}
} // namespace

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
    for (std::size_t at = from.find(what); at != std::string_view::npos; at = from.find(what, start))
    {
        result.append(from.substr(start, at - start));
        start = at + what.size();
    }
    if (start == 0)
        return;
    result.append(from.substr(start));
    text = ToNarrow(result);
}

NVRESULT GenerateClassSource(const String& path, const ControlClassInfo& entry,
                             const ControlInstances& instances, const ControlClassInfos& known)
{
    NarrowString text = LoadSourceTemplate();
    if (text.IsEmpty())
        return E_FAIL;
    const std::string cppClass(Bytes(entry.cppClass));
    Replace(text, "$ClassNameNoL$", WithoutFirst(cppClass));
    Replace(text, "$ClassName$", cppClass);

    std::string definitions;
    std::string notifications;
    std::string methods;
    for (const Child& child : ChildrenOf(instances, known))
    {
        const std::string member = "m" + child.baseName + "RCPtr";
        const std::string handler = "On" + child.baseName + "Notification";
        definitions +=
            "\t\tTHROW_IF_NULL(" + member + " = " + child.cppClassNoL + "RCPtr::Downcast(GetChild(_T(\"";
        AppendCppStringContent(definitions, child.name);
        definitions += "\"))), \"Child Control Not Found\");\n";
        notifications += "\t\tVERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&" +
                         cppClass + "::" + handler + ", " + member + ", NID_VALUE_CHANGE)); \n";
        methods += "NHRESULT " + cppClass + "::" + handler +
                   "(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & "
                   "notificationRCPtr)\n{\n\treturn NH_FORWARD_TO_BASE;\n}\n\n\n";
    }
    Replace(text, "$ChildrenDefinitions$", definitions);
    Replace(text, "$ChildrenNotifiations$", notifications);
    Replace(text, "$ChildrenNotificationMethods$", methods);
    return WriteSkeleton(path, text);
}

NVRESULT GenerateClassHeader(const String& path, const ControlClassInfo& entry,
                             const ControlInstances& instances, const ControlClassInfos& known,
                             const StringArray& frameworkClasses)
{
    NarrowString text = LoadHeaderTemplate();
    if (text.IsEmpty())
        return E_FAIL;
    // A framework base comes with the framework's headers.
    if (IsFrameworkClass(entry.cppBaseClass, frameworkClasses))
        Replace(text, "#include \"$BaseNameNoL$.h\"\n", "");
    const std::string cppClass(Bytes(entry.cppClass));
    const std::string baseClass(Bytes(entry.cppBaseClass));
    Replace(text, "$CLASSNAMENOLTOUPPER$", UpperCase(WithoutFirst(cppClass)));
    Replace(text, "$ClassNameNoL$", WithoutFirst(cppClass));
    Replace(text, "$ClassName$", cppClass);
    Replace(text, "$BaseNameNoL$", WithoutFirst(baseClass));
    Replace(text, "$BaseName$", baseClass);

    std::string declarations;
    std::string notificationDeclarations;
    for (const Child& child : ChildrenOf(instances, known))
    {
        declarations += "\tRCPtr<class " + child.cppClass + ">\t\t\t\tm" + child.baseName + "RCPtr;\n";
        notificationDeclarations +=
            "\tNHRESULT On" + child.baseName +
            "Notification(const NotificationDistributorRCPtr & distributorRCPtr, const "
            "ConstNotificationRCPtr & notificationRCPtr);\n";
    }
    Replace(text, "$ChildrenDeclarations$", declarations);
    Replace(text, "$ChildrenNotificationDeclarations$", notificationDeclarations);
    return WriteSkeleton(path, text);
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
                       "#define __APPCONTROLS_H__\n\n";
    std::vector<std::string> included;
    for (std::uint32_t i = 0; i < known.GetCount(); ++i)
    {
        const ControlClassInfo& entry = *known.GetAt(i);
        const std::string cppClass(Bytes(entry.cppClass));
        if (!IsSkeletonCandidate(entry) || IsFrameworkClass(entry.cppClass, frameworkClasses) ||
            std::find(included.begin(), included.end(), cppClass) != included.end())
            continue;
        text += "#include \"" + WithoutFirst(cppClass) + ".h\"\n";
        included.push_back(cppClass);
    }
    text += "\n#endif // __APPCONTROLS_H__\n";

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
    return app ? GenerateAppControlsFiles(app->GetControlClassNames()) : E_FAIL;
}

NVRESULT GenerateAppControlsFiles(const StringArray& frameworkClasses)
{
    if (!IsSkinRootFolderSet())
        return E_FAIL;
    ControlClassInfos entries;
    if (ReadControlClassList(entries) == ClassListRead::Unreadable)
        return E_FAIL;

    const String sources = JoinPath(GetAppSkinsFolder(), kSkeletonSourcesFolder);
    if (!File::IsExistingFolder(sources))
    {
        const NVRESULT created = File::CreateDirectoryPath(sources);
        if (FAILED(created))
            return created;
    }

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
        if (FAILED(source))
            unwritten = unwritten || !LoadSourceTemplate().IsEmpty();
        else if (FAILED(GenerateClassHeader(fileBase + String(L".h"), entry, instances, entries,
                                            frameworkClasses)))
            unwritten = unwritten || !LoadHeaderTemplate().IsEmpty();
    }

    const String generated = GetGeneratedCodeFolder();
    File::CreateDirectoryPath(generated);
    const NVRESULT header =
        GenerateAppControlsHeader(JoinPath(generated, kAppControlsHeaderFile), entries, frameworkClasses);
    return unwritten && !FAILED(header) ? E_FAIL : header;
}
} // namespace NV::SkinUtils
