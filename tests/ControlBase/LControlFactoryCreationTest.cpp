// The control factory's creation half: registration, the creator of a class and its cache in
// the descriptor, the unregistered-class error, and the current skin's top-level descriptors.
#include "ControlBase/LAppSkin.h"
#include "ControlBase/LApplicationDescriptor.h"
#include "CreationTesting.h"
#include "SkinTesting.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
using CreationTesting::Describe;
using CreationTesting::LStepControl;
using NV::ControlRCPtr;
using NV::LControlFactory;
using NV::RCPtr;

ControlRCPtr FirstCreator(const ControlRCPtr& parent, const RCPtr<NV::LControlDescriptor>& descriptor,
                          const RCPtr<NV::IRootWindow>& rootWindow)
{
    return NV::CreateControl<LStepControl>(parent, descriptor, rootWindow);
}

ControlRCPtr SecondCreator(const ControlRCPtr&, const RCPtr<NV::LControlDescriptor>&,
                           const RCPtr<NV::IRootWindow>&)
{
    ADD_FAILURE() << "the second registration of a name must not win";
    return ControlRCPtr();
}

class LControlFactoryCreationTest : public SkinTesting::SkinFixture
{
protected:
    void SetUp() override { LStepControl::Log().clear(); }
    void TearDown() override
    {
        EXPECT_EQ(LStepControl::Alive(), 0) << "every control was released";
        SkinFixture::TearDown();
    }

    RCPtr<LControlFactory> mFactory = LControlFactory::Create(L"Tests");
};

TEST_F(LControlFactoryCreationTest, FirstRegistrationWinsAndIsCachedInTheDescriptor)
{
    EXPECT_EQ(mFactory->RegisterControlClass(L"Framework.Button", &FirstCreator), S_OK);
    EXPECT_EQ(mFactory->RegisterControlClass(L"Framework.Button", &SecondCreator), S_OK);
    LControlFactory::CreateFunction creator = nullptr;
    EXPECT_EQ(mFactory->GetControlCreateFunction(L"Framework.Button", creator), S_OK);
    EXPECT_EQ(creator, &FirstCreator);

    const auto descriptor = Describe(L"Framework.Button", L"");
    const ControlRCPtr control = mFactory->CreateControl(descriptor, ControlRCPtr());
    ASSERT_TRUE(control);
    EXPECT_TRUE(control->GetName().IsEmpty()) << "a descriptor without a name gives the empty name";
    EXPECT_TRUE(control->IsCreated());
    EXPECT_EQ(reinterpret_cast<LControlFactory::CreateFunction>(descriptor->GetCachedCreator()), &FirstCreator);

    // The cached creator is used without a map search: a factory that has no such class still
    // builds from the descriptor.
    const auto other = LControlFactory::Create(L"Other");
    EXPECT_TRUE(other->CreateControl(descriptor, ControlRCPtr()));
}

TEST_F(LControlFactoryCreationTest, UnregisteredClassRaisesAndLeavesTheSlotEmpty)
{
    mFactory->RegisterControlClass(L"Framework.Button", &FirstCreator);
    const auto descriptor = Describe(L"Framework.BUTTON", L"b");
    try
    {
        mFactory->CreateControl(descriptor, ControlRCPtr());
        FAIL() << "a class differing in case is not registered";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Runtime Error : NV::LControlFactory::GetControlCreateFunction : "
                                   "NVFramework/ControlBase/ControlFactory : Line 54");
    }
    EXPECT_EQ(descriptor->GetCachedCreator(), nullptr);
    EXPECT_EQ(LStepControl::Alive(), 0) << "nothing was built";
}
} // namespace
