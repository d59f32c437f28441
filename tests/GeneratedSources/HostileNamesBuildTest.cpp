// The sources exported from a descriptor whose names are hard on the export (HostileNamesExport),
// compiled into this program with warnings as errors: the registration, the include header with
// every skeleton header, the string tables and the skeletons themselves. Each application class is
// built from the descriptor by a C++ class of its own, which finds every child it declares, so
// that the escaped literals name the children as the skin does.
#include "AppControls_pch.h"
#include "ControlClassRegistrations.h"
#include "StringTables.h"

#include "SkinUtils/SkinUtils.h"
#include "tests/GeneratedSources/ExportedClasses.h"
#include "tests/support/LTestRootWindow.h"
#include "tests/support/ShippedControls.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

namespace
{
using GeneratedSourcesTesting::ExpectEachListedClassBuilt;
using GeneratedSourcesTesting::ListedClasses;
using String = NV::StringT<wchar_t, char>;

String Wide(const std::string& text)
{
    String wide;
    String::AssignUtf8(wide, text.c_str(), -1);
    return wide;
}

TEST(GeneratedSourcesHostileNames, EachClassIsBuiltByACppClassOfItsOwnWithItsOwnChildren)
{
    const std::map<std::string, std::string> classes =
        ListedClasses(std::string(HOSTILE_ROOT) + "/AppSkins/Application.classes");
    std::set<std::string> cppClasses;
    for (const auto& [name, cppClass] : classes)
    {
        EXPECT_TRUE(cppClasses.insert(cppClass).second) << name << ": " << cppClass << " is another's";
        // The class, its pointer type and its guard stand at global scope: no name C++ keeps.
        ASSERT_GE(cppClass.size(), 2u) << name;
        EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(cppClass[1]))) << name << ": " << cppClass;
        EXPECT_EQ(cppClass.find("__"), std::string::npos) << name << ": " << cppClass;
    }
    for (const char* name :
         {"Ansicht.Größe", "Ansicht.Grüße", "Device-View", "Device.View", "Extra.Panel", "extra.panel",
          "ControlFactory", "NotificationHandler", "_STDIO", "ONG_MAX", "LFoo", "Foo.H", "Größe..", "3D.Knob",
          "StringTables", "ControlClassRegistrations", "AppControls.pch", "stdio", "Folded.Endings"})
        EXPECT_EQ(classes.count(name), 1u) << name;

    SkinUtils::SetSkinRootFolder(Wide(HOSTILE_ROOT));
    const ControlFactoryRCPtr factory = LControlFactory::Create(L"GeneratedSourcesHostileNames");
    ControlTesting::LFakeApplicationServices services;
    services.controlFactory = factory.Get();
    const ControlTesting::CApplicationServicesScope installed(services);
    ASSERT_GE(factory->LoadApplication(Wide(HOSTILE_ROOT), 0x0409), 0);
    RegisterControlClasses(factory);
    static_cast<void>(TestSupport::RegisterShippedControls(*factory));

    ExpectEachListedClassBuilt(*factory, classes);
}
} // namespace
