// The sources exported from a descriptor whose names are hard on the export (HostileNamesExport),
// compiled into this program with warnings as errors: the registration, the include header with
// every skeleton header, the string tables and the skeletons themselves. Each application class is
// built from the descriptor by a C++ class of its own, which finds every child it declares, so
// that the escaped literals name the children as the skin does.
#include "AppControls_pch.h"
#include "ControlClassRegistrations.h"
#include "StringTables.h"

#include "Platform/TypeName.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinUtils/SkinUtils.h"
#include "tests/support/LTestRootWindow.h"
#include "tests/support/ShippedControls.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using String = NV::StringT<wchar_t, char>;

String Wide(const std::string& text)
{
    String wide;
    String::AssignUtf8(wide, text.c_str(), -1);
    return wide;
}

// The control-class list of the export: class name (UTF-8) -> C++ class.
std::map<std::string, std::string> ListedClasses()
{
    std::ifstream in(std::string(HOSTILE_ROOT) + "/AppSkins/Application.classes", std::ios::binary);
    const nlohmann::json list = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    std::map<std::string, std::string> classes;
    for (const nlohmann::json& entry : list.at("classes"))
        classes[entry.at("Name").get<std::string>()] = entry.at("C++ Class").get<std::string>();
    return classes;
}

void Collect(const RCPtr<LControlDescriptor>& descriptor, std::vector<RCPtr<LControlDescriptor>>& all)
{
    if (!descriptor)
        return;
    all.push_back(descriptor);
    if (const RCPtr<LSkinDescriptor>& skin = descriptor->GetSkin(); skin && skin->GetChildren())
        for (std::uint32_t i = 0; i < skin->GetChildren()->GetCount(); ++i)
            Collect(*skin->GetChildren()->GetAt(i), all);
}

TEST(GeneratedSourcesHostileNames, EachClassIsBuiltByACppClassOfItsOwnWithItsOwnChildren)
{
    const std::map<std::string, std::string> classes = ListedClasses();
    std::set<std::string> cppClasses;
    for (const auto& [name, cppClass] : classes)
        EXPECT_TRUE(cppClasses.insert(cppClass).second) << name << ": " << cppClass << " is another's";
    for (const char* name :
         {"Ansicht.Größe", "Ansicht.Grüße", "Device-View", "Device.View", "Extra.Panel", "extra.panel"})
        EXPECT_EQ(classes.count(name), 1u) << name;

    SkinUtils::SetSkinRootFolder(Wide(HOSTILE_ROOT));
    const ControlFactoryRCPtr factory = LControlFactory::Create(L"GeneratedSourcesHostileNames");
    ControlTesting::LFakeApplicationServices services;
    services.controlFactory = factory.Get();
    const ControlTesting::CApplicationServicesScope installed(services);
    ASSERT_GE(factory->LoadApplication(Wide(HOSTILE_ROOT), 0x0409), 0);
    RegisterControlClasses(factory);
    static_cast<void>(TestSupport::RegisterShippedControls(*factory));

    std::vector<RCPtr<LControlDescriptor>> descriptors;
    const LApplicationDescriptor::Skins& skins = factory->GetApplicationDescriptor()->GetSkins();
    for (std::uint32_t s = 0; s < skins.GetCount(); ++s)
        for (std::uint32_t c = 0; c < (*skins.GetAt(s))->GetControls().GetCount(); ++c)
            Collect(*(*skins.GetAt(s))->GetControls().GetAt(c), descriptors);

    std::map<std::string, int> built;
    for (const RCPtr<LControlDescriptor>& descriptor : descriptors)
    {
        const std::string className = descriptor->GetClassName().ToCharString().GetBuffer();
        const auto listed = classes.find(className);
        if (listed == classes.end())
            continue;
        SCOPED_TRACE(className);
        const ControlRCPtr control = factory->CreateControl(descriptor, ControlRCPtr());
        ASSERT_TRUE(control);
        EXPECT_EQ(NV::Platform::TypeName(typeid(*control)), listed->second);
        // Initialised again, it finds each child it declares, by the name in its literal.
        EXPECT_TRUE(SUCCEEDED(control->Initialize()));
        ++built[className];
    }
    for (const auto& [name, cppClass] : classes)
        EXPECT_GT(built[name], 0) << cppClass;
}
} // namespace
