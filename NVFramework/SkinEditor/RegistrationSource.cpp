/*
 * Generates a C++ source whose RegisterControlClasses function registers each entry of the control
 * class list with a control factory, by its name and LControl::Create of its C++ class. It returns
 * E_FAIL, with nothing written, when the skin root folder is unset or the list is not read.
 */
#include "Application/FrameworkNames.h"
#include "SkinEditor/ControlClassListFile.h"
#include "SkinEditor/ExportGenerators.h"
#include "SkinEditor/GeneratedFile.h"
#include "SkinUtils/CppText.h"
#include "Utilities/Storage/File.h"

#include <cstdint>
#include <string>

namespace NV::SkinUtils
{
NVRESULT GenerateRegisterControlClasses()
{
    if (!IsSkinRootFolderSet())
        return E_FAIL;
    ControlClassInfos entries;
    if (ReadControlClassList(entries) != ClassListRead::Read)
        return E_FAIL;

    std::string text =
        "static void RegisterControlClasses(const ControlFactoryRCPtr & controlFactoryRCPtr)\n{\n";
    for (std::uint32_t i = 0; i < entries.GetCount(); ++i)
    {
        const ControlClassInfo& entry = *entries.GetAt(i);
        text += "\tcontrolFactoryRCPtr->RegisterControlClass(_T(\"";
        // Only the name is escaped as string content; the C++ class is appended as it stands.
        AppendCppStringContent(text, Bytes(entry.name));
        text.append("\"), LControl::Create<").append(Bytes(entry.cppClass)).append(">);\n");
    }
    text += "}\n";

    const String folder = GetGeneratedCodeFolder();
    File::CreateDirectoryPath(folder);
    return ReplaceGeneratedFileWhenChanged(JoinPath(folder, kRegistrationSourceFile), text);
}
} // namespace NV::SkinUtils
