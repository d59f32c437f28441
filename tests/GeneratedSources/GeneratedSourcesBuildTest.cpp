// The sources that the skin editor's export generates for the updater's descriptor, as the golden
// files keep them (the registration source, the include header, the string tables and every class
// skeleton), compiled into this program against the framework: the registration gives each class
// of the control-class list its skeleton's creator, each class is built from the updater's
// descriptor and finds every child it declares, and the string tables hold their ids.
#include "AppControls_pch.h"
#include "ControlClassRegistrations.h"
#include "StringTables.h"

#include "Platform/TypeName.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "tests/support/LTestRootWindow.h"
#include "tests/support/ShippedControls.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace
{
// The control-class list of the golden export: class name -> C++ class.
std::map<std::wstring, std::string> ListedClasses()
{
    std::ifstream in(GOLDEN_CLASS_LIST, std::ios::binary);
    const nlohmann::json list = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    std::map<std::wstring, std::string> classes;
    for (const nlohmann::json& entry : list.at("classes"))
    {
        const std::string name = entry.at("Name").get<std::string>();
        classes[std::wstring(name.begin(), name.end())] = entry.at("C++ Class").get<std::string>();
    }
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

TEST(GeneratedSourcesBuild, EveryListedClassIsRegisteredAndBuiltFromTheUpdatersDescriptor)
{
    const std::map<std::wstring, std::string> classes = ListedClasses();
    ASSERT_FALSE(classes.empty());

    const ControlFactoryRCPtr factory = LControlFactory::Create(L"GeneratedSourcesBuild");
    ControlTesting::LFakeApplicationServices services;
    services.controlFactory = factory.Get();
    const ControlTesting::CApplicationServicesScope installed(services);
    ASSERT_EQ(factory->LoadApplication(L"::", 0x0409), S_OK);
    // The generated registrations first: the first registration of a name wins.
    RegisterControlClasses(factory);
    // The generated main control's name is taken already, as meant: the rest are the shipped ones.
    static_cast<void>(TestSupport::RegisterShippedControls(*factory));

    std::vector<RCPtr<LControlDescriptor>> descriptors;
    const LApplicationDescriptor::Skins& skins = factory->GetApplicationDescriptor()->GetSkins();
    for (std::uint32_t s = 0; s < skins.GetCount(); ++s)
        for (std::uint32_t c = 0; c < (*skins.GetAt(s))->GetControls().GetCount(); ++c)
            Collect(*(*skins.GetAt(s))->GetControls().GetAt(c), descriptors);

    std::map<std::wstring, int> built;
    for (const RCPtr<LControlDescriptor>& descriptor : descriptors)
    {
        const std::wstring className(descriptor->GetClassName().GetBuffer());
        const auto listed = classes.find(className);
        if (listed == classes.end())
            continue;
        SCOPED_TRACE(listed->second);
        const ControlRCPtr control = factory->CreateControl(descriptor, ControlRCPtr());
        ASSERT_TRUE(control);
        const std::string type = NV::Platform::TypeName(typeid(*control));
        EXPECT_EQ(type, listed->second) << "built by the skeleton's class";
        // Initialised again, it finds each child it declares, of the class it declares.
        EXPECT_TRUE(SUCCEEDED(control->Initialize()));
        ++built[className];
    }
    for (const auto& [name, cppClass] : classes)
        EXPECT_GT(built[name], 0) << cppClass << ": the updater's descriptor uses every listed class";
}

TEST(GeneratedSourcesBuild, TheStringTablesHoldTheirIds)
{
    EXPECT_STREQ(SID_LABEL, L"LABEL");
    EXPECT_STREQ(SID_CONTEXT_MENU_0_1__, L"CONTEXT_MENU_0.1.-");
}
} // namespace
