/*
 * Tests the reference-counting base. The count starts at zero and Release destroys the object at
 * zero. An object can mark some of its own references as self references, held through objects it
 * owns. When only those remain, ReleaseSelfReferences runs once so it can drop them and be
 * destroyed. The tests also cover the unshareable flag, the base Undo and CreateCopy errors,
 * counts changed from several threads, and the LHolder and LTaggableObject helpers.
 */
#include "ObjectBase/LHolder.h"
#include "ObjectBase/RCPtr.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using namespace NV;

// Counts destructions, so tests can see "destroyed exactly once".
struct Probe : public virtual LRefCountedObject
{
    explicit Probe(int* destroyed) : mDestroyed(destroyed) {}
    // The counter pointer must outlive the probe, since the destructor writes through it.
    ~Probe() override { ++*mDestroyed; }
    int* mDestroyed;
};

// Holds n references to itself through owned handler objects, like a client whose
// registered handlers point back at it.
struct SelfHolder : public Probe
{
    struct Handler
    {
        RCPtr<SelfHolder> back;
    };

    using Probe::Probe;

    // Each handler takes a counted reference, and AddSelfReference marks it as self-held. With one
    // outside pointer, Register(2) leaves a count of 3 with 2 self references.
    void Register(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            mHandlers.push_back(Handler{RCPtr<SelfHolder>(this)});
            AddSelfReference();
        }
    }

    // Each handler is moved out and popped before its reference drops, so the vector is already
    // consistent when that drop re-enters Release.
    NVRESULT ReleaseSelfReferences() override
    {
        ++mStepRuns;
        while (!mHandlers.empty())
        {
            Handler h = std::move(mHandlers.back());
            mHandlers.pop_back();
            RemoveSelfReference();
            h.back = nullptr; // re-enters Release while the guard is taken
        }
        // The base answer depends on what is left: S_OK at a count of 1 with no self references,
        // E_FAIL at a count of 2, as the test below traces.
        return LRefCountedObject::ReleaseSelfReferences();
    }

    std::vector<Handler> mHandlers;
    int mStepRuns = 0;
};

TEST(LRefCountedObject, CountsFromZeroAndDestroysOnLastRelease)
{
    int destroyed = 0;
    auto* raw = new Probe(&destroyed);
    // A new object starts at zero; the first AddRef or RCPtr takes it to one.
    EXPECT_EQ(raw->GetRefCount(), 0);
    EXPECT_EQ(raw->AddRef(), 1);
    EXPECT_EQ(raw->AddRef(), 2);
    EXPECT_EQ(raw->AddRef(), 3);
    EXPECT_EQ(raw->AddRef(), 4);
    EXPECT_EQ(raw->Release(), 3);
    EXPECT_EQ(raw->Release(), 2);
    EXPECT_EQ(raw->Release(), 1);
    EXPECT_EQ(destroyed, 0);
    // AddRef and Release return the new count, and reaching 0 destroys the object.
    EXPECT_EQ(raw->Release(), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST(LRefCountedObject, ReleasingLastOutsideReferenceDropsSelfReferencesOnce)
{
    int destroyed = 0;
    auto* raw = new SelfHolder(&destroyed);
    {
        RCPtr<SelfHolder> outside(raw);
        raw->Register(2);
        EXPECT_EQ(raw->GetRefCount(), 3);
        EXPECT_EQ(raw->GetSelfRefCount(), 2);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(LRefCountedObject, SelfReferenceStepWaitsForTheLastOutsideReference)
{
    int destroyed = 0;
    RCPtr<SelfHolder> a(new SelfHolder(&destroyed));
    RCPtr<SelfHolder> b(a);
    a->Register(2);
    // The count falls from 4 to 3, which is still above the 2 self references, so the step does
    // not run yet.
    a = nullptr; // another outside reference remains: no step
    EXPECT_EQ(b->mStepRuns, 0);
    EXPECT_EQ(b->GetRefCount(), 3);
    EXPECT_EQ(destroyed, 0);
    b = nullptr;
    EXPECT_EQ(destroyed, 1);
}

TEST(LRefCountedObject, BaseReleaseSelfReferencesAnswer)
{
    int destroyed = 0;
    RCPtr<SelfHolder> p(new SelfHolder(&destroyed));
    // This calls the base version directly, past the override, to see its own answer.
    EXPECT_EQ(p->LRefCountedObject::ReleaseSelfReferences(), S_OK);
    RCPtr<SelfHolder> q(p);
    EXPECT_EQ(p->LRefCountedObject::ReleaseSelfReferences(), E_FAIL);
    q = nullptr;
    p->Register(1); // count 2, one of them a self reference
    EXPECT_EQ(p->LRefCountedObject::ReleaseSelfReferences(), E_FAIL);
}

TEST(LRefCountedObject, SetUnshareableNeedsAtMostOneReference)
{
    int destroyed = 0;
    RCPtr<Probe> p(new Probe(&destroyed));
    // Allowed because p is the only holder.
    p->SetUnshareable(true);
    EXPECT_FALSE(p->IsShareable());
    p->SetUnshareable(false);

    RCPtr<Probe> q(p);
    try
    {
        // With two holders this throws and leaves the object shareable.
        p->SetUnshareable(true);
        FAIL();
    }
    catch (const ExceptionBase& e)
    {
        // The text comes from ErrorText with an empty detail.
        EXPECT_STREQ(e.What(), "Runtime Error : NV::LRefCountedObject::SetUnshareable : "
                               "NVFramework/ObjectBase/RefCountedObject : Line 31");
    }
    EXPECT_TRUE(p->IsShareable());
    EXPECT_NO_THROW(p->SetUnshareable(false));
}

TEST(LRefCountedObject, UndoAndBaseCreateCopyRaiseLogicError)
{
    int destroyed = 0;
    RCPtr<Probe> p(new Probe(&destroyed));
    try
    {
        p->Undo();
        FAIL();
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(),
                     "Logic Error : Undo() not implemented for RefCountedObject : "
                     "NV::LRefCountedObject::Undo : NVFramework/ObjectBase/RefCountedObject : Line 170");
    }
    try
    {
        // The base class cannot copy itself; RCPtr's unsharing relies on subclasses overriding
        // CreateCopy.
        p->CreateCopy();
        FAIL();
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(),
                     "Logic Error : CreateCopy() not implemented for RefCountedObject : "
                     "NV::LRefCountedObject::CreateCopy : NVFramework/ObjectBase/RefCountedObject : "
                     "Line 288");
    }
}

TEST(LRefCountedObject, ConcurrentAddRefAndReleaseDestroyOnce)
{
    // Repeating the rounds widens the chance of a race between the last releases on different
    // threads.
    for (int round = 0; round < 20; ++round)
    {
        int destroyed = 0;
        RCPtr<Probe> shared(new Probe(&destroyed));
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back(
                [copy = shared]() mutable
                {
                    for (int i = 0; i < 2000; ++i)
                    {
                        RCPtr<Probe> local(copy);
                        RCPtr<Probe> other;
                        other = local;
                    }
                });
        shared = nullptr;
        for (auto& t : threads)
            t.join();
        // Exactly one destruction, whichever thread released last.
        EXPECT_EQ(destroyed, 1);
    }
}

TEST(LRefCountedObject, ConcurrentSelfReferenceChangesAreNotLost)
{
    int destroyed = 0;
    struct Counter : public Probe
    {
        using Probe::Probe;
        void Add() { AddSelfReference(); }
        void Remove() { RemoveSelfReference(); }
    };
    RCPtr<Counter> p(new Counter(&destroyed));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [raw = p.Get()]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    raw->Add();
                    raw->Remove();
                }
            });
    for (auto& t : threads)
        t.join();
    // Every Add is matched by a Remove, so any lost concurrent update would leave a non-zero
    // count.
    EXPECT_EQ(p->GetSelfRefCount(), 0);
}

TEST(LHolder, BoxesOneValue)
{
    // MakeRC builds the object and hands it back already counted.
    RCPtr<LHolder<int>> h = MakeRC<LHolder<int>>(7);
    EXPECT_EQ(h->Get(), 7);
    h->Set(9);
    ConstRCPtr<LRefCountedObject> asTag(h);
    // A boxed value can travel as a plain counted tag and be recovered by DynamicCast to its exact
    // holder type.
    EXPECT_EQ(DynamicCast<LHolder<int>>(asTag)->Get(), 9);
}

TEST(LTaggableObject, TagKeepsAttachedObjectAlive)
{
    int destroyed = 0;
    RCPtr<LTaggableObject> t = MakeRC<LTaggableObject>();
    // The tag holds a counted reference, so the probe dies only when the taggable object does.
    t->SetTag(ConstRCPtr<LRefCountedObject>(new Probe(&destroyed)));
    EXPECT_EQ(destroyed, 0);
    t = nullptr;
    EXPECT_EQ(destroyed, 1);
}
} // namespace
