// The sources that the skin editor's export generates for the updater's descriptor, as the golden
// files keep them (the registration source, the include header, the string tables and every class
// skeleton), compiled into this program against the framework: the registration gives each class
// of the control-class list its skeleton's creator, each class is built from the updater's
// descriptor and finds every child it declares, and the string tables hold their ids.
#include "AppControls_pch.h"
#include "ControlClassRegistrations.h"
#include "StringTables.h"

#include "tests/GeneratedSources/ExportedClasses.h"
#include "tests/support/LTestRootWindow.h"
#include "tests/support/ShippedControls.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
using GeneratedSourcesTesting::ExpectEachListedClassBuilt;
using GeneratedSourcesTesting::ListedClasses;

TEST(GeneratedSourcesBuild, EveryListedClassIsRegisteredAndBuiltFromTheUpdatersDescriptor)
{
    const std::map<std::string, std::string> classes = ListedClasses(GOLDEN_CLASS_LIST);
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

    ExpectEachListedClassBuilt(*factory, classes);
}

TEST(GeneratedSourcesBuild, TheStringTablesHoldTheirIds)
{
    EXPECT_STREQ(SID_LABEL, L"LABEL");
    EXPECT_STREQ(SID_CONTEXT_MENU_0_1__, L"CONTEXT_MENU_0.1.-");
}
} // namespace
