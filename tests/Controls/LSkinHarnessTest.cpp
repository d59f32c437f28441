// The skin harness builds what the skin text says: a named control of the skin, created through
// the factory under the window's root control, with its layout, looks, texts and create
// parameters; a refused text or an unknown name is an error of the test, not an empty control.
#include "tests/support/LSkinHarness.h"

#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "SkinModel/LCreateParamTable.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
using ControlTesting::LSkinHarness;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;

// Shared skin elements, with no outer braces so that each test can add its own "skins" array: a
// solid red colorizer fills a stretched 4 by 4 part, that part fills the client area of look
// "Plain", and class "Test.Plain" of skin "One" lists that look twice.
const std::string kElements = R"(
    "colorizers": [{"name": "Red", "type": "solid", "color": "#FF0000FF"}],
    "parts": [{"name": "RedFill", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Red"}],
    "looks": [{"name": "Plain", "clientPart": {"name": "RedFill", "offsetLeft": 0, "offsetTop": 0,
                                              "offsetRight": 0, "offsetBottom": 0}}],
    "controls": [{"class": "Test.Plain", "skin": "One", "lookList": ["Plain", "Plain"]}])";

TEST(LSkinHarnessTest, CreatesTheNamedControlOfTheSkinUnderTheRootControl)
{
    // Skin "S" holds one sub-control, "box", of that class, with a layout of 10, 20, 30 by 40, a
    // label text, a tooltip text and one boolean create parameter.
    LSkinHarness harness("{" + kElements + R"(, "skins": [{"name": "S", "subControls": [
        {"name": "box", "class": "Test.Plain", "skin": "One", "layout": )" +
                         Json::Layout(10, 20, 30, 40) + R"(, "stringTable": )" +
                         Json::Strings({{"LABEL", "Hello"}, {"TOOLTIP", "Tip"}}) + R"(, "createParams": )" +
                         Json::Params({{"FLAG", "true"}}) + "}]}]}");
    // The class named in the skin text is registered before Create, so that the factory can build
    // it as a plain LControl.
    EXPECT_EQ(harness.factory->RegisterControlClass(L"Test.Plain", &NV::CreateControl<NV::LControl>), S_OK);

    const NV::ControlRCPtr box = harness.Create(L"box");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetParent().Get(), harness.root.Get());
    EXPECT_TRUE(box->IsCreated());
    EXPECT_EQ(box->GetRect(), (NV::RectT<double>{10, 20, 30, 40}));
    // One weight for each entry of the look list, although both entries name the same look.
    EXPECT_EQ(box->GetLookWeights().size(), 2u);
    EXPECT_EQ(box->GetText(), String(L"Hello"));
    EXPECT_EQ(box->GetToolTipText(), String(L"Tip"));
    EXPECT_TRUE(NV::LControl::GetBoolParam(box->GetDescriptor()->GetCreateParams(), L"FLAG"));
    EXPECT_EQ(harness.window->GetRootControl().Get(), harness.root.Get());
}

// A plain receiver, which leaves its registrations to the distributors, that counts its end.
class LEndCountingReceiver : public NV::LNotificationReceiver
{
public:
    // The receiver keeps only a reference to the caller's counter, so the counter must outlive the
    // receiver.
    explicit LEndCountingReceiver(int& ended) : mEnded(ended) {}
    ~LEndCountingReceiver() override { ++mEnded; }
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr&) override
    {
        ++delivered;
        return S_OK;
    }
    // When a distributor goes away, the receiver drops its own registration for that id.
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(NV::RCPtr<NV::LNotificationReceiver>(this), id);
    }
    int delivered = 0;

private:
    int& mEnded;
};

TEST(LSkinHarnessTest, TheWindowsQueueTargetLetsItsReceiversGoWithTheWindow)
{
    int ended = 0;
    {
        // The inner scope ends the harness, its window and the local receiver pointer before the
        // count is checked below.
        LSkinHarness harness("{" + kElements + R"(, "skins": [{"name": "S"}]})");
        const auto receiver = NV::MakeRC<LEndCountingReceiver>(ended);
        EXPECT_GE(harness.window->queueTarget->RegisterForNotification(
                      NV::RCPtr<NV::LNotificationReceiver>(receiver), L"NID_TEST_COMMAND"),
                  0);
        ASSERT_GT(harness.window->queue->PostNotification(NV::LNotification::Create(L"NID_TEST_COMMAND")), 0);
        // The posted notification reaches the receiver only when the queue is processed, not when
        // it is posted.
        harness.window->queue->ProcessQueue(false);
        EXPECT_EQ(receiver->delivered, 1);
    }
    EXPECT_EQ(ended, 1) << "still registered when the window went";
}

TEST(LSkinHarnessTest, ARefusedTextOrAnUnknownNameRaises)
{
    // Text that does not parse throws during construction.
    EXPECT_THROW(LSkinHarness("{ not json"), std::runtime_error);
    LSkinHarness harness("{" + kElements + R"(, "skins": [{"name": "S"}]})");
    // An unknown control name throws rather than giving back a null control.
    EXPECT_THROW(harness.Create(L"missing"), std::runtime_error);
}
} // namespace
