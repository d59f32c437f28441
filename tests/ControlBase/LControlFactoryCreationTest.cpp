// The control factory's creation half: registration, the creator of a class and its cache in
// the descriptor, the unregistered-class error, and the current skin's top-level descriptors.
#include "CreationTesting.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "tests/SkinModel/SkinTesting.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>

namespace
{
using CreationTesting::Describe;
using CreationTesting::LStepControl;
using NV::ControlRCPtr;
using NV::LControlFactory;
using NV::RCPtr;

// First creator registered under "Framework.Button". It builds an LStepControl, so the test can
// check which creator the factory kept and which one it cached in the descriptor.
ControlRCPtr FirstCreator(const ControlRCPtr& parent, const RCPtr<NV::LControlDescriptor>& descriptor,
                          const RCPtr<NV::IRootWindow>& rootWindow)
{
    return NV::CreateControl<LStepControl>(parent, descriptor, rootWindow);
}

// Second creator registered under the same name. It records a test failure if the factory ever
// calls it, and it returns an empty pointer.
ControlRCPtr SecondCreator(const ControlRCPtr&, const RCPtr<NV::LControlDescriptor>&,
                           const RCPtr<NV::IRootWindow>&)
{
    ADD_FAILURE() << "the second registration of a name must not win";
    return ControlRCPtr();
}

// Each test gets a fresh factory named "Tests" on top of the skin fixture.
class LControlFactoryCreationTest : public SkinTesting::SkinFixture
{
protected:
    // LStepControl keeps one log for all its instances. Clearing it before each test keeps
    // expectations on its front entry from seeing steps of earlier tests.
    void SetUp() override { LStepControl::Log().clear(); }
    void TearDown() override
    {
        // Test-body locals are destroyed before TearDown runs, so by this point every control a
        // test held must be gone. A nonzero live count means something still keeps a reference.
        EXPECT_EQ(LStepControl::Alive(), 0) << "every control was released";
        // The factory is released before the base fixture's cleanup, so its descriptors and cached
        // state are gone by then.
        mFactory = nullptr;
        SkinFixture::TearDown();
    }

    RCPtr<LControlFactory> mFactory = LControlFactory::Create(L"Tests");
};

TEST_F(LControlFactoryCreationTest, FirstRegistrationWinsAndIsCachedInTheDescriptor)
{
    // Registering a name for the first time returns S_OK. Registering it again returns S_FALSE and
    // keeps the first creator, as the lookup below shows.
    EXPECT_EQ(mFactory->RegisterControlClass(L"Framework.Button", &FirstCreator), S_OK);
    EXPECT_EQ(mFactory->RegisterControlClass(L"Framework.Button", &SecondCreator), S_FALSE)
        << "a caller that needs its own creator learns that the name was taken";
    // The out parameter starts null, so a lookup that never wrote it fails the comparison with
    // &FirstCreator.
    LControlFactory::CreateFunction creator = nullptr;
    EXPECT_EQ(mFactory->GetControlCreateFunction(L"Framework.Button", creator), S_OK);
    EXPECT_EQ(creator, &FirstCreator);

    // The descriptor has an empty name. Passing an empty parent makes a top-level control.
    const auto descriptor = Describe(L"Framework.Button", L"");
    const ControlRCPtr control = mFactory->CreateControl(descriptor, ControlRCPtr());
    ASSERT_TRUE(control);
    EXPECT_TRUE(control->GetName().IsEmpty()) << "a descriptor without a name gives the empty name";
    EXPECT_TRUE(control->IsCreated());
    // The descriptor holds the creator as an untyped pointer, so it is cast back for the
    // comparison. A value here shows the lookup result was stored on first creation.
    EXPECT_EQ(reinterpret_cast<LControlFactory::CreateFunction>(descriptor->GetCachedCreator()),
              &FirstCreator);

    // The cached creator is used without a map search: a factory that has no such class still
    // builds from the descriptor.
    const auto other = LControlFactory::Create(L"Other");
    // The factory "Other" has registered nothing. Success here shows CreateControl uses the
    // creator already cached in the descriptor before it searches its own map.
    EXPECT_TRUE(other->CreateControl(descriptor, ControlRCPtr()));
}

TEST_F(LControlFactoryCreationTest, UnregisteredClassRaisesAndLeavesTheSlotEmpty)
{
    EXPECT_EQ(mFactory->RegisterControlClass(L"Framework.Button", &FirstCreator), S_OK);
    // "Framework.BUTTON" differs from the registered name only in case, and the lookup treats it
    // as unregistered.
    const auto descriptor = Describe(L"Framework.BUTTON", L"b");
    try
    {
        // It raises: no control is made to look at.
        static_cast<void>(mFactory->CreateControl(descriptor, ControlRCPtr()));
        FAIL() << "a class differing in case is not registered";
    }
    catch (const std::runtime_error& error)
    {
        // The message is compared character for character, so any change to the text thrown by
        // GetControlCreateFunction breaks this expectation.
        EXPECT_STREQ(error.what(), "Runtime Error : NV::LControlFactory::GetControlCreateFunction : "
                                   "NVFramework/ControlBase/ControlFactory : Line 54");
    }
    // A failed lookup writes nothing into the descriptor's cache, so a later creation with it
    // searches the map again.
    EXPECT_EQ(descriptor->GetCachedCreator(), nullptr);
    EXPECT_EQ(LStepControl::Alive(), 0) << "nothing was built";
}

// An application descriptor of one skin holding the given top-level descriptors.
RCPtr<NV::LApplicationDescriptor> OneSkin(std::initializer_list<RCPtr<NV::LControlDescriptor>> controls)
{
    // The controls are appended in the given order. The single skin "Skin1" has no font and no
    // string table.
    NV::LAppSkin::Controls list;
    for (const auto& control : controls)
        list.Append(control);
    NV::LApplicationDescriptor::Skins skins;
    skins.Append(NV::LAppSkin::Create(NV::AppSkinName(L"Skin1"), nullptr, nullptr, list));
    return NV::LApplicationDescriptor::Create(L"Tests", skins);
}

TEST_F(LControlFactoryCreationTest, SkinDescriptorsOfTheCurrentSkin)
{
    // With no application descriptor set, a lookup returns an empty pointer instead of raising.
    EXPECT_FALSE(mFactory->GetSkinDescriptor(L"main", nullptr)) << "nothing loaded";
    const auto unnamed = Describe(L"Test.Step", L"");
    const auto main = Describe(L"Test.Step", L"main");
    const auto tip = Describe(L"Test.Step", L"toolTip");
    // Setting the descriptor does not choose a skin.
    mFactory->SetApplicationDescriptor(OneSkin({main, unnamed, tip}));
    EXPECT_FALSE(mFactory->GetSkinDescriptor(L"main", nullptr)) << "index -1 until a skin is chosen";
    mFactory->SetCurrentSkinIndex(0);

    // The lookup goes by descriptor name through the current skin's top-level list. "toolTip" is
    // found even though it is the third entry.
    EXPECT_EQ(mFactory->GetSkinDescriptor(L"toolTip", nullptr).Get(), tip.Get());
    // An empty name is a real key: it finds the unnamed descriptor, not the first one in the list.
    EXPECT_EQ(mFactory->GetSkinDescriptorByName(L"", nullptr).Get(), unnamed.Get());
    EXPECT_FALSE(mFactory->GetSkinDescriptorByName(L"Main", nullptr)) << "names match exactly";

    // A skin passed in is searched instead of the current one, but only while the current index
    // is valid.
    const auto other = OneSkin({Describe(L"Test.Step", L"main")});
    // GetAt gives a pointer to the stored element, hence the dereference.
    const RCPtr<NV::LAppSkin> otherSkin = *other->GetSkins().GetAt(0);
    EXPECT_EQ(mFactory->GetSkinDescriptor(L"main", otherSkin).Get(),
              otherSkin->GetControls().GetAt(0)->Get());
    EXPECT_FALSE(mFactory->GetSkinDescriptorByName(L"", otherSkin)) << "every descriptor there is named";
    // An index past the only skin is accepted with S_OK and stored as given.
    EXPECT_EQ(mFactory->SetCurrentSkinIndex(5), S_OK);
    EXPECT_EQ(mFactory->GetCurrentSkinIndex(), 5);
    EXPECT_FALSE(mFactory->GetSkinDescriptor(L"main", nullptr));
    // With the current index out of range, the skin passed in is not searched either.
    EXPECT_FALSE(mFactory->GetSkinDescriptor(L"main", otherSkin));
}

TEST_F(LControlFactoryCreationTest, SkinControlMarksItsDescriptorVisible)
{
    // The factory's generic template is registered directly as the creator for "Test.Step".
    EXPECT_EQ(mFactory->RegisterControlClass(L"Test.Step", &NV::CreateControl<LStepControl>), S_OK);
    const auto main = Describe(L"Test.Step", L"main");
    // The layout starts hidden so that the effect of CreateSkinControl on it can be seen.
    main->GetLayout()->visible = false;
    mFactory->SetApplicationDescriptor(OneSkin({main}));
    mFactory->SetCurrentSkinIndex(0);
    const auto window = ControlTesting::LTestRootWindow::Create();

    // A name with no descriptor in the current skin yields an empty pointer, not an exception as
    // an unregistered class does.
    EXPECT_FALSE(mFactory->CreateSkinControl(L"other", window, nullptr));
    const ControlRCPtr control = mFactory->CreateSkinControl(L"main", window, nullptr);
    ASSERT_TRUE(control);
    EXPECT_TRUE(main->GetLayout()->visible) << "the loaded skin keeps the control visible";
    EXPECT_EQ(control->GetRootWindow().Get(), window.Get());
    // The expected first entry is the apply step for "main" with its root window already in place.
    EXPECT_EQ(LStepControl::Log().front(), L"apply main rooted");
    // The control is made the window's root and then cleared, so the window holds no reference to
    // it when TearDown counts live controls.
    window->SetRootControl(control);
    window->SetRootControl(nullptr);
}
} // namespace
