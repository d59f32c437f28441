#pragma once
// What the builds of exported sources check: every class of the export's control-class list built
// from the loaded application's descriptors by its own C++ class, which finds its children.
#include "ControlBase/LControlFactory.h"
#include "Platform/TypeName.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LSkinDescriptor.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

namespace GeneratedSourcesTesting
{
// The control-class list an export writes: class name (UTF-8) -> C++ class.
inline std::map<std::string, std::string> ListedClasses(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const nlohmann::json list = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    std::map<std::string, std::string> classes;
    for (const nlohmann::json& entry : list.at("classes"))
        classes[entry.at("Name").get<std::string>()] = entry.at("C++ Class").get<std::string>();
    return classes;
}

inline void Collect(const NV::RCPtr<NV::LControlDescriptor>& descriptor,
                    std::vector<NV::RCPtr<NV::LControlDescriptor>>& all)
{
    if (!descriptor)
        return;
    all.push_back(descriptor);
    if (const NV::RCPtr<NV::LSkinDescriptor>& skin = descriptor->GetSkin(); skin && skin->GetChildren())
        for (std::uint32_t i = 0; i < skin->GetChildren()->GetCount(); ++i)
            Collect(*skin->GetChildren()->GetAt(i), all);
}

// Every control of every skin of the application, each followed by its children.
inline std::vector<NV::RCPtr<NV::LControlDescriptor>>
AllControlDescriptors(const NV::LApplicationDescriptor& application)
{
    std::vector<NV::RCPtr<NV::LControlDescriptor>> all;
    const NV::LApplicationDescriptor::Skins& skins = application.GetSkins();
    for (std::uint32_t s = 0; s < skins.GetCount(); ++s)
        for (std::uint32_t c = 0; c < (*skins.GetAt(s))->GetControls().GetCount(); ++c)
            Collect(*(*skins.GetAt(s))->GetControls().GetAt(c), all);
    return all;
}

// Each control of the application whose class is listed is built by the listed C++ class and,
// initialised again, finds each child it declares; every listed class is built at least once.
inline void ExpectEachListedClassBuilt(NV::LControlFactory& factory,
                                       const std::map<std::string, std::string>& classes)
{
    std::map<std::string, int> built;
    for (const NV::RCPtr<NV::LControlDescriptor>& descriptor :
         AllControlDescriptors(*factory.GetApplicationDescriptor()))
    {
        const std::string className = descriptor->GetClassName().ToCharString().GetBuffer();
        const auto listed = classes.find(className);
        if (listed == classes.end())
            continue;
        SCOPED_TRACE(className + " (" + listed->second + ")");
        const NV::ControlRCPtr control = factory.CreateControl(descriptor, NV::ControlRCPtr());
        ASSERT_TRUE(control);
        EXPECT_EQ(NV::Platform::TypeName(typeid(*control)), listed->second)
            << "built by the listed C++ class";
        EXPECT_TRUE(SUCCEEDED(control->Initialize()));
        ++built[className];
    }
    for (const auto& [name, cppClass] : classes)
        EXPECT_GT(built[name], 0) << name << " (" << cppClass << "): no descriptor uses it";
}
} // namespace GeneratedSourcesTesting
