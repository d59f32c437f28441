/*
 * Tests RCPtr and ConstRCPtr. Copies share a shareable object and raise its count. Copying from an
 * unshareable object instead calls CreateCopy, giving the new pointer a private, shareable copy.
 * The tests also cover self assignment, assignment order, null, DynamicCast, conversion to base
 * pointers, moves and comparison by address.
 */
#include "ObjectBase/RCPtr.h"

#include <gtest/gtest.h>

namespace
{
using namespace NV;

struct Value : public virtual LRefCountedObject
{
    explicit Value(int v = 0) : mValue(v) {}
    // RCPtr calls this when it must unshare; it returns a new object with the same value.
    RCPtr<LRefCountedObject> CreateCopy() const override
    {
        return RCPtr<LRefCountedObject>(new Value(mValue));
    }
    int mValue;
};

struct Other : public virtual LRefCountedObject
{
    RCPtr<LRefCountedObject> CreateCopy() const override { return RCPtr<LRefCountedObject>(new Other); }
};

// Its copy is of another class, so a pointer to Wrong cannot hold it.
struct Wrong : public virtual LRefCountedObject
{
    // Its copy is an Other, so unsharing into an RCPtr<Wrong> fails the type check.
    RCPtr<LRefCountedObject> CreateCopy() const override { return RCPtr<LRefCountedObject>(new Other); }
};

struct Label : public virtual LRefCountedObject
{
};
struct Button : public Label
{
};

TEST(RCPtr, CopyingSharesAShareableObject)
{
    RCPtr<Value> empty;
    RCPtr<Value> emptyCopy(empty);
    EXPECT_TRUE(emptyCopy.IsNull());

    RCPtr<Value> a(new Value(1));
    RCPtr<Value> b(a);
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(a.Get(), b.Get());
}

TEST(RCPtr, SelfAssignmentAndSameObjectChangeNothing)
{
    RCPtr<Value> a(new Value(1));
    a->SetUnshareable(true);
    RCPtr<Value> b;
    {
        auto& alias = a;
        // Self assignment of an unshareable object makes no copy and drops nothing: the count
        // stays 1 on the same object.
        a = alias;
    }
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(a->mValue, 1);
}

TEST(RCPtr, AssigningNullReleasesTheLastReference)
{
    struct Flag : public virtual LRefCountedObject
    {
        explicit Flag(bool* gone) : mGone(gone) {}
        ~Flag() override { *mGone = true; }
        bool* mGone;
    };
    bool gone = false;
    RCPtr<Flag> p(new Flag(&gone));
    // Null is a shared empty pointer; assigning it releases the Flag's last reference.
    p = RCPtr<Flag>::Null;
    EXPECT_TRUE(gone);
    EXPECT_TRUE(RCPtr<Flag>::Null.IsNull());
}

TEST(RCPtr, AssignmentTakesTheNewObjectBeforeReleasingTheOld)
{
    // a's only other holder is the object being replaced: it must survive the assignment.
    struct Node : public virtual LRefCountedObject
    {
        RCPtr<Node> next;
    };
    RCPtr<Node> head(new Node);
    head->next = RCPtr<Node>(new Node);
    Node* second = head->next.Get();
    // The source is a member of the old head. The new node is taken before the old head is
    // released, because that release also drops its next; the count then ends at 1.
    head = head->next;
    EXPECT_EQ(head.Get(), second);
    EXPECT_EQ(head->GetRefCount(), 1);
}

TEST(RCPtr, CopyOfUnshareableObjectGetsPrivateCopy)
{
    RCPtr<Value> a(new Value(5));
    a->SetUnshareable(true);
    RCPtr<Value> b(a);
    // Copy construction gives b a separate object holding 5, itself shareable, while a's count
    // stays 1.
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_EQ(b->mValue, 5);
    EXPECT_TRUE(b->IsShareable());

    RCPtr<Value> c;
    // Assignment unshares the same way as copy construction.
    c = a;
    EXPECT_NE(c.Get(), a.Get());
    EXPECT_EQ(a->GetRefCount(), 1);
}

TEST(RCPtr, FirstPointerKeepsNewUnshareableObject)
{
    auto* raw = new Value(3);
    raw->SetUnshareable(true);
    // The first pointer takes a new unshareable object directly, since no one else holds it.
    RCPtr<Value> p(raw);
    EXPECT_EQ(p.Get(), raw);
    EXPECT_EQ(p->GetRefCount(), 1);
}

TEST(RCPtr, CopyThatIsNotATRaisesAndLeavesPointerEmpty)
{
    RCPtr<Wrong> a(new Wrong);
    a->SetUnshareable(true);
    RCPtr<Wrong> b;
    try
    {
        // The copy cannot be cast to Wrong, so Unshare raises a logic error naming the types, and
        // b stays null.
        b = a;
        FAIL();
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(),
                     "Logic Error : class (anonymous namespace)::Wrong : "
                     "NV::ConstRCPtr<class (anonymous namespace)::Wrong,class (anonymous "
                     "namespace)::Wrong *>::Unshare : NVFramework/ObjectBase/RefCountedObject : Line 445");
    }
    EXPECT_TRUE(b.IsNull());
    EXPECT_EQ(a->GetRefCount(), 1);
}

TEST(RCPtr, DynamicCastGivesEmptyOrNewReference)
{
    RCPtr<Label> label(new Label);
    RCPtr<Label> button(new Button);
    // A failed cast yields an empty pointer and takes no reference.
    EXPECT_TRUE(DynamicCast<Button>(label).IsNull());
    EXPECT_EQ(label->GetRefCount(), 1);
    RCPtr<Button> typed = DynamicCast<Button>(button);
    EXPECT_FALSE(typed.IsNull());
    // A successful cast adds its own reference.
    EXPECT_EQ(button->GetRefCount(), 2);
}

TEST(RCPtr, ConvertsToBasePointerAndComparesByAddress)
{
    RCPtr<Button> button(new Button);
    ConstRCPtr<LRefCountedObject> tag(button);
    RCPtr<Label> label(button);
    // Pointers of different types compare by object address.
    EXPECT_TRUE(tag == button);
    EXPECT_TRUE(label == button);
    EXPECT_EQ(button->GetRefCount(), 3);
    // A move transfers the reference: the count stays 3 and the source becomes empty.
    RCPtr<Label> moved(std::move(label));
    EXPECT_TRUE(label.IsNull());
    EXPECT_EQ(button->GetRefCount(), 3);
}
} // namespace
