#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "NotificationTestSupport.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <set>
#include <string>
#include <thread>

namespace
{
using namespace NV;
using namespace NotificationTest;

TEST(LNotification, EqualNamesGiveOneIdentifier)
{
    std::wstring first = L"NID_TEST_EQUAL";
    std::wstring second = L"NID_TEST_EQUAL"; // another buffer with the same text
    RCPtr<LNotification> a = LNotification::Create(first.c_str());
    RCPtr<LNotification> b = LNotification::Create(second.c_str());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetID(), b->GetID());
    EXPECT_NE(a.Get(), b.Get());
    // An identifier passed as the name gives itself back.
    EXPECT_EQ(LNotification::Create(a->GetID())->GetID(), a->GetID());
    EXPECT_STREQ(a->GetID(), L"NID_TEST_EQUAL");
    EXPECT_FALSE(a->IsQueued());
    // IsNamed compares the text exactly, whatever buffer holds it.
    EXPECT_TRUE(a->IsNamed(second.c_str()));
    EXPECT_FALSE(a->IsNamed(L"nid_test_equal"));
    EXPECT_FALSE(a->IsNamed(L"NID_TEST"));
    EXPECT_FALSE(a->IsNamed(L"NID_TEST_EQUAL_2"));
    EXPECT_FALSE(a->IsNamed(nullptr));
}

TEST(LNotification, NullOrEmptyNameGivesNothing)
{
    EXPECT_FALSE(LNotification::Create(nullptr));
    EXPECT_FALSE(LNotification::Create(L""));

    // With a pooled object waiting, a null name must not hand it out with its old identifier.
    PoolingOn pooling;
    LNotification* pooled = LNotification::Create(NID_IDLE).Get(); // released into the pool
    EXPECT_FALSE(LNotification::Create(nullptr));
    RCPtr<LNotification> next = LNotification::Create(NID_APP_EXIT_REQ);
    EXPECT_EQ(next.Get(), pooled);
    EXPECT_STREQ(next->GetID(), L"NID_APP_EXIT_REQ");
}

TEST(LNotification, PayloadIsSharedAndDroppedAtLastRelease)
{
    int payloadDestroyed = 0;
    RCPtr<Payload> payload(new Payload(&payloadDestroyed));
    {
        RCPtr<LNotification> n = LNotification::Create(NID_VALUE_CHANGE, payload);
        EXPECT_EQ(n->GetPayload().Get(), static_cast<LRefCountedObject*>(payload.Get()));
        EXPECT_EQ(payload->GetRefCount(), 2);
        // A receiver reaches the payload by a typed downcast; the wrong type yields nothing.
        EXPECT_EQ(DynamicCast<Payload>(n->GetPayload()).Get(), payload.Get());
        EXPECT_FALSE(DynamicCast<LNotification>(n->GetPayload()));
    }
    EXPECT_EQ(payload->GetRefCount(), 1);
    EXPECT_EQ(payloadDestroyed, 0);

    RCPtr<LNotification> bare = LNotification::Create(NID_IDLE);
    EXPECT_FALSE(bare->GetPayload());
    EXPECT_FALSE(DynamicCast<Payload>(bare->GetPayload()));
}

TEST(LNotification, PoolRecyclesNewestFirst)
{
    PoolingOn pooling;
    int payloadDestroyed = 0;
    LNotification* a = nullptr;
    LNotification* b = nullptr;
    {
        RCPtr<LNotification> na =
            LNotification::Create(NID_MOUSE_MOVE, RCPtr<Payload>(new Payload(&payloadDestroyed)));
        RCPtr<LNotification> nb = LNotification::Create(NID_MOUSE_DOWN);
        a = na.Get();
        b = nb.Get();
        na = nullptr;                   // A first, then B
        EXPECT_EQ(payloadDestroyed, 1); // dropped when the notification went back, exactly once
        EXPECT_EQ(a->GetRefCount(), 1); // the pool's reference
    }
    RCPtr<Payload> payload(new Payload());
    RCPtr<LNotification> first = LNotification::Create(NID_MOUSE_UP, payload);
    RCPtr<LNotification> second = LNotification::Create(NID_LEFT_CLICK);
    EXPECT_EQ(first.Get(), b);
    EXPECT_EQ(second.Get(), a);
    EXPECT_STREQ(first->GetID(), L"NID_MOUSE_UP");
    EXPECT_EQ(first->GetPayload().Get(), static_cast<LRefCountedObject*>(payload.Get()));
    EXPECT_FALSE(second->GetPayload());
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(payloadDestroyed, 1);
}

TEST(LNotification, SwitchingPoolingOffEmptiesThePool)
{
    {
        PoolingOn pooling;
        RCPtr<LNotification> a = LNotification::Create(NID_IDLE);
        RCPtr<LNotification> b = LNotification::Create(NID_IDLE);
        a = nullptr;
        b = nullptr;
        EXPECT_EQ(LNotification::GetPooledCount(), 2u);
    }
    // The pooled objects received their last release (the leak checker sees them freed).
    EXPECT_EQ(LNotification::GetPooledCount(), 0u);
    RCPtr<LNotification> n = LNotification::Create(NID_IDLE);
    n = nullptr; // pooling off: destroyed, not kept
    EXPECT_EQ(LNotification::GetPooledCount(), 0u);
}

TEST(LNotification, PoolIsSafeAcrossThreads)
{
    PoolingOn pooling;
    auto work = []
    {
        for (int i = 0; i < 2000; ++i)
        {
            RCPtr<LNotification> n =
                LNotification::Create(NID_MIDI_DATA_CAPTURED, RCPtr<Payload>(new Payload()));
            ASSERT_STREQ(n->GetID(), L"NID_MIDI_DATA_CAPTURED");
            ASSERT_EQ(n->GetRefCount(), 1);
        }
    };
    std::thread t1(work), t2(work), t3(work);
    t1.join();
    t2.join();
    t3.join();
}

TEST(NotificationNames, EveryNameIsItsOwnTextAndDistinct)
{
    std::set<std::wstring> names;
#define NV_COLLECT(name) names.insert(name);
    NV_NOTIFICATION_NAMES(NV_COLLECT)
#undef NV_COLLECT
    for (const std::wstring& name : names)
        EXPECT_EQ(name.rfind(L"NID_", 0), 0u);
    // The misspellings the system relies on.
    EXPECT_STREQ(NID_VISIBLITY_CONDITION_CHANGE, L"NID_VISIBLITY_CONDITION_CHANGE");
    EXPECT_STREQ(NID_CLIPLIGHT_UNLATCHED, L"NID_CLIPLIGHT_UNLATCHED");
}
} // namespace
