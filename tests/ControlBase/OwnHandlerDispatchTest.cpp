// The dispatch that control classes with a handler table of their own call from OnNotification:
// which member answers, what goes on to the base class, and the control held for the call (a
// handler that drops the last outside reference must not leave the dispatch on a freed control;
// the address sanitizer reports it if it does).
#include "ControlBase/LControl.h"
#include "Notification/LNotification.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "Utilities/Storage/InternString.h"

#include <gtest/gtest.h>

namespace
{
using NV::ConstNotificationRCPtr;
using NV::NotificationDistributorRCPtr;

class LOwnTableControl : public NV::LControl
{
public:
    using OwnHandlers = NV::LNotificationHandler<LOwnTableControl>;

    LOwnTableControl(int* destroyed) : LControl(NV::ControlRCPtr(), L"own"), mDestroyed(destroyed)
    {
        SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
        mOwn = NV::MakeRC<OwnHandlers>(this);
        mOwn->Add(nullptr, NV::InternString(L"NID_OWN"), &LOwnTableControl::OnOwn);
        AddHandler(static_cast<HandlerMember>(&LOwnTableControl::OnBase), L"NID_OWN");
        AddHandler(static_cast<HandlerMember>(&LOwnTableControl::OnBase), L"NID_BASE_ONLY");
    }
    ~LOwnTableControl() override { ++*mDestroyed; }

    NVRESULT ListenTo(const NotificationDistributorRCPtr& sender)
    {
        return mOwn->RegisterForNotification(&LOwnTableControl::OnOwn, sender, L"NID_FROM");
    }

    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override
    {
        return DispatchToOwnHandlers<LControl>(mOwn, sender, notification);
    }
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        EraseOwnHandlers(mOwn, distributor, id);
        return LControl::OnDistributorGoingAway(distributor, id);
    }

    NVRESULT OnOwn(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
    {
        ++ownCalls;
        if (dropDuringCall != nullptr)
            *dropDuringCall = nullptr;
        // Still this control's members after the drop.
        ++ownCallsFinished;
        return ownAnswer;
    }
    NVRESULT OnBase(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
    {
        ++baseCalls;
        return 0;
    }

    int ownCalls = 0;
    int ownCallsFinished = 0;
    int baseCalls = 0;
    NVRESULT ownAnswer = 1;
    NV::RCPtr<LOwnTableControl>* dropDuringCall = nullptr;

private:
    int* mDestroyed;
    NV::RCPtr<OwnHandlers> mOwn;
};

// Delivered through a plain pointer: no reference of the caller's keeps the control alive.
void Deliver(LOwnTableControl* control, const wchar_t* name,
             const NotificationDistributorRCPtr& sender = NotificationDistributorRCPtr())
{
    control->OnNotification(sender, ConstNotificationRCPtr(NV::LNotification::Create(name)));
}

TEST(OwnHandlerDispatch, OwnMembersAnswerFirstAndWhatTheyLeaveGoesToTheBase)
{
    struct Case
    {
        const char* what;
        bool created;
        const wchar_t* name;
        NVRESULT ownAnswer;
        int ownCalls;
        int baseCalls;
    };
    const Case cases[] = {
        {"not yet created: nothing runs", false, L"NID_OWN", 1, 0, 0},
        {"a non-zero answer handles it", true, L"NID_OWN", 1, 1, 0},
        {"an answer of 0 passes it on", true, L"NID_OWN", 0, 1, 1},
        {"no own member: the base's", true, L"NID_BASE_ONLY", 1, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int destroyed = 0;
        {
            const NV::RCPtr<LOwnTableControl> control(new LOwnTableControl(&destroyed));
            control->SetCreated(c.created);
            control->ownAnswer = c.ownAnswer;
            Deliver(control.Get(), c.name);
            EXPECT_EQ(control->ownCalls, c.ownCalls);
            EXPECT_EQ(control->baseCalls, c.baseCalls);
        }
        EXPECT_EQ(destroyed, 1);
    }
}

TEST(OwnHandlerDispatch, TheDistributorGoingAwayTakesTheOwnEntryOut)
{
    int destroyed = 0;
    const NV::RCPtr<LOwnTableControl> sender(new LOwnTableControl(&destroyed));
    const NV::RCPtr<LOwnTableControl> control(new LOwnTableControl(&destroyed));
    control->SetCreated(true);
    ASSERT_EQ(control->ListenTo(sender), S_OK);
    Deliver(control.Get(), L"NID_FROM", sender);
    EXPECT_EQ(control->ownCalls, 1);

    control->OnDistributorGoingAway(sender, L"NID_FROM");
    Deliver(control.Get(), L"NID_FROM", sender);
    EXPECT_EQ(control->ownCalls, 1);
}

TEST(OwnHandlerDispatch, AHandlerDroppingTheLastReferenceFinishesBeforeTheControlGoes)
{
    // Both answers: a handled notification returns at once, one passed on reaches the base with
    // the control still alive.
    for (const NVRESULT answer : {1, 0})
    {
        SCOPED_TRACE(answer);
        int destroyed = 0;
        NV::RCPtr<LOwnTableControl> control(new LOwnTableControl(&destroyed));
        control->SetCreated(true);
        control->ownAnswer = answer;
        control->dropDuringCall = &control;
        LOwnTableControl* const raw = control.Get();
        Deliver(raw, L"NID_OWN");
        EXPECT_FALSE(control);
        EXPECT_EQ(destroyed, 1) << "the control goes once the dispatch is done";
    }
}
} // namespace
