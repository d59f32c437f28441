/*
 * Checks LNotificationHandler, which routes a client's notifications to member functions chosen by
 * the pair of distributor and identifier, and CAutoNotificationDisabler, which removes one such
 * registration for a scope. Panel passes its OnNotification to its handler, so registrations made
 * through the handler are registrations of the Panel itself, and distributors are queried with the
 * panel. The fixture provides two distributors and unregisters the panel at the end of each test.
 */
#include "Notification/LNotificationHandler.h"
#include "Notification/NotificationNames.h"
#include "NotificationTestSupport.h"

#include <gtest/gtest.h>

namespace HandlerTest
{
using namespace NV;

// A client routing its notifications to members, the way controls and the engine do.
class Panel : public LNotificationClient
{
public:
    Panel() : mHandler(new LNotificationHandler<Panel>(this)) {}

    NVRESULT OnNotification(const NotificationDistributorRCPtr& distributor,
                            const ConstNotificationRCPtr& notification) override
    {
        return mHandler->OnNotification(distributor, notification);
    }

    // OnValue returns 1 and OnClick returns 0, so a return value shows which member handled the
    // call.
    NVRESULT OnValue(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
    {
        mHeard.push_back("value");
        return 1;
    }
    NVRESULT OnClick(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
    {
        mHeard.push_back("click");
        return 0;
    }

    RCPtr<LNotificationHandler<Panel>> mHandler;
    std::vector<std::string> mHeard;
};
} // namespace HandlerTest

namespace
{
using namespace NV;
using namespace NotificationTest;
using HandlerTest::Panel;

struct LNotificationHandlerTest : public ::testing::Test
{
    RCPtr<LNotificationDistributor> distributor{new LNotificationDistributor()};
    RCPtr<LNotificationDistributor> other{new LNotificationDistributor()};
    RCPtr<Panel> panel{new Panel()};
    ~LNotificationHandlerTest() override { panel->UnregisterFromAll(); }
};

TEST_F(LNotificationHandlerTest, RoutesByDistributorAndIdentifier)
{
    auto& handler = panel->mHandler;
    EXPECT_EQ(handler->RegisterForNotification(&Panel::OnValue, distributor, NID_VALUE_CHANGE), S_OK);
    // The same identifier on a second distributor maps to a different member, so routing depends
    // on both halves of the pair.
    EXPECT_EQ(handler->RegisterForNotification(&Panel::OnClick, other, NID_VALUE_CHANGE), S_OK);
    // A pair that is mapped already keeps its first member.
    EXPECT_EQ(handler->RegisterForNotification(&Panel::OnClick, distributor, NID_VALUE_CHANGE, 4), S_OK);
    std::uint32_t flags = 0;
    distributor->GetClientFlags(panel, NID_VALUE_CHANGE, flags);
    EXPECT_EQ(flags, 4u); // but the registration's flags were updated

    // A null distributor gives E_INVALIDARG. An empty identifier gives E_FAIL here, while the
    // distributor itself answers 1 for it.
    EXPECT_EQ(handler->RegisterForNotification(&Panel::OnValue, NotificationDistributorRCPtr(), NID_IDLE),
              E_INVALIDARG);
    EXPECT_EQ(handler->RegisterForNotification(&Panel::OnValue, distributor, L""), E_FAIL);

    distributor->PostNotification(LNotification::Create(NID_VALUE_CHANGE));
    other->PostNotification(LNotification::Create(NID_VALUE_CHANGE));
    // Each distributor's post reached the member mapped for it, in posting order.
    EXPECT_EQ(panel->mHeard, (std::vector<std::string>{"value", "click"}));

    // Unmapped pairs are ignored and answer 0, so an owner's chain passes them on.
    EXPECT_EQ(handler->OnNotification(distributor, LNotification::Create(NID_LEFT_CLICK)), 0);
    // A mapped pair returns the member's own result, which is 1 from OnValue.
    EXPECT_EQ(handler->OnNotification(distributor, LNotification::Create(NID_VALUE_CHANGE)), 1);
}

TEST_F(LNotificationHandlerTest, DisablerSwitchesOneHandlerOffForItsScope)
{
    std::vector<Call> log;
    RCPtr<Recorder> older(new Recorder("older", &log));
    // Registered with flags 8 before older, so at first older is the newer registration.
    EXPECT_GE(panel->mHandler->RegisterForNotification(&Panel::OnValue, distributor, NID_VALUE_CHANGE, 8), 0);
    EXPECT_NE(older->RegisterHandler(distributor, NID_VALUE_CHANGE), nullptr);
    {
        // While the disabler exists, the panel has no registration, so the post reaches only
        // older.
        CAutoNotificationDisabler<Panel> off(panel->mHandler, distributor, NID_VALUE_CHANGE);
        distributor->PostNotification(LNotification::Create(NID_VALUE_CHANGE));
        EXPECT_TRUE(panel->mHeard.empty());
        EXPECT_EQ(panel->GetRegistrationCount(), 0);
    }
    // Restored with its member and flags, as the newest registration: called first now.
    std::uint32_t flags = 0;
    EXPECT_EQ(distributor->GetClientFlags(panel, NID_VALUE_CHANGE, flags), S_OK);
    EXPECT_EQ(flags, 8u);
    // older checks that the panel was called before it, which proves the restored registration is
    // now the newest.
    older->mAction = [&](const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
    {
        EXPECT_EQ(panel->mHeard, (std::vector<std::string>{"value"}));
    };
    distributor->PostNotification(LNotification::Create(NID_VALUE_CHANGE));
    EXPECT_EQ(panel->mHeard, (std::vector<std::string>{"value"}));
    // older logged twice, once inside the disabler's scope and once after it, while the panel
    // heard only the second post.
    EXPECT_EQ(log.size(), 2u);
    older->UnregisterFromAll();
}

TEST_F(LNotificationHandlerTest, DisablerForAnUnmappedPairRaises)
{
    try
    {
        // The panel never mapped this pair, so the disabler's constructor is expected to throw.
        CAutoNotificationDisabler<Panel> off(panel->mHandler, distributor, NID_VALUE_CHANGE);
        FAIL() << "no exception";
    }
    catch (const ExceptionBase& e)
    {
        // The exact What() text is compared, so changing the message or where the constructor
        // raises it breaks this test.
        EXPECT_STREQ(e.What(),
                     "Failed Result : NVRESULT = 80004005 : "
                     "NV::CAutoNotificationDisabler<class HandlerTest::Panel>::"
                     "CAutoNotificationDisabler : NVFramework/Notification/NotificationHandler : Line 245");
    }
}
} // namespace
