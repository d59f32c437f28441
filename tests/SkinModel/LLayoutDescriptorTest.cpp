// Layout descriptors: the defaults a new one starts from, copies that are equal yet separate,
// storing and reading one axis, and the equality of the value records, whose reference names
// count only for the kinds that say so.
#include "SkinModel/LLayoutDescriptor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using NV::LLayoutDescriptor;
using NV::PlacementReference;
using NV::PositionPlacement;
using NV::ReferenceKind;
using NV::SizeLimit;
using String = NV::StringT<wchar_t, char>;

// Checks a placement reference with no name and no relative offset, so only its kind and absolute
// offset can differ; the defaults test uses it for both positions and both sizes.
void ExpectReference(const PlacementReference& r, ReferenceKind kind, double absOffset)
{
    EXPECT_EQ(r.kind, kind);
    EXPECT_TRUE(r.referenceName.IsEmpty());
    EXPECT_EQ(r.relOffset, 0.0f);
    EXPECT_EQ(r.absOffset, absOffset);
}

// Checks a size limit that follows no reference and has no name and no offsets; the defaults test
// applies it to all four limits.
void ExpectFixedZeroLimit(const SizeLimit& limit)
{
    EXPECT_FALSE(limit.useReference);
    EXPECT_TRUE(limit.referenceName.IsEmpty());
    EXPECT_EQ(limit.relOffset, 0.0f);
    EXPECT_EQ(limit.absOffset, 0.0);
}

// A descriptor with no field left at its default.
NV::RCPtr<LLayoutDescriptor> MakeUnusual()
{
    // Each value set here differs from the defaults checked below, e.g. tabStop -1 against 0 and
    // xSize's absolute offset 2.0 against 16.0, so a copy or per-axis write that dropped a field
    // would show up as a mismatch.
    auto layout = NV::MakeRC<LLayoutDescriptor>();
    layout->lOrder = 3;
    layout->tabStop = -1;
    layout->zOrder = 7;
    layout->clip = false;
    layout->visible = false;
    layout->enabled = false;
    layout->dpiScaled = false;
    layout->dockedX = true;
    layout->dockedY = true;
    layout->xAnchor = 0.5f;
    // xPosition and xSize carry the name "label" so the copy test can compare their name buffers;
    // yPosition and ySize leave the name empty.
    layout->xPosition = {ReferenceKind::Self, L"label", 0.25f, 4.0};
    layout->yAnchor = 1.0f;
    layout->yPosition = {ReferenceKind::Parent, L"", 1.0f, -8.0};
    layout->xSize = {ReferenceKind::SiblingWidth, L"label", 1.0f, 2.0};
    layout->ySize = {ReferenceKind::Client, L"", 0.5f, 0.0};
    // The x minimum follows a reference while the y limits stay fixed, so both kinds of limit go
    // through the copy.
    layout->xMinSize = {true, NV::kChildrenReferenceName, 1.0f, 6.0};
    layout->yMinSize = {false, L"", 0.0f, 12.0};
    layout->xMaxSize = {true, L"panel", 0.75f, 0.0};
    layout->yMaxSize = {false, L"", 0.0f, 300.0};
    return layout;
}

// A fresh descriptor is checked field by field against the defaults it starts from; MakeUnusual
// moves every one of these values away.
TEST(LLayoutDescriptorTest, ANewDescriptorIsAVisibleClientPlacedSixteenByFortyBox)
{
    LLayoutDescriptor layout;
    EXPECT_EQ(layout.lOrder, 0);
    EXPECT_EQ(layout.tabStop, 0);
    EXPECT_EQ(layout.zOrder, 0);
    EXPECT_TRUE(layout.clip);
    EXPECT_TRUE(layout.visible);
    EXPECT_TRUE(layout.enabled);
    EXPECT_TRUE(layout.dpiScaled);
    EXPECT_FALSE(layout.dockedX);
    EXPECT_FALSE(layout.dockedY);
    EXPECT_EQ(layout.xAnchor, 0.0f);
    EXPECT_EQ(layout.yAnchor, 0.0f);
    ExpectReference(layout.xPosition, ReferenceKind::Client, 0.0);
    ExpectReference(layout.yPosition, ReferenceKind::Client, 0.0);
    ExpectReference(layout.xSize, ReferenceKind::Self, 16.0);
    ExpectReference(layout.ySize, ReferenceKind::Self, 40.0);
    // The loop walks pointers so one helper checks all four limits in place.
    for (const SizeLimit* limit : {&layout.xMinSize, &layout.yMinSize, &layout.xMaxSize, &layout.yMaxSize})
        ExpectFixedZeroLimit(*limit);
}

TEST(LLayoutDescriptorTest, ACopyHasEveryFieldAndSharesTheTextsButIsAnObjectOfItsOwn)
{
    const auto original = MakeUnusual();
    // Copy returns a new reference-counted descriptor; a count of one shows the test's handle is
    // its only holder.
    const auto copy = original->Copy();
    ASSERT_NE(copy.Get(), original.Get());
    EXPECT_EQ(copy->GetRefCount(), 1);

    EXPECT_EQ(copy->lOrder, 3);
    EXPECT_EQ(copy->tabStop, -1);
    EXPECT_EQ(copy->zOrder, 7);
    EXPECT_FALSE(copy->clip || copy->visible || copy->enabled || copy->dpiScaled);
    EXPECT_TRUE(copy->dockedX && copy->dockedY);
    EXPECT_EQ(copy->xAnchor, 0.5f);
    EXPECT_EQ(copy->yAnchor, 1.0f);
    // The reference records are compared as whole records here, while the scalar fields above are
    // checked against the literal values MakeUnusual set.
    EXPECT_EQ(copy->xPosition, original->xPosition);
    EXPECT_EQ(copy->yPosition, original->yPosition);
    EXPECT_EQ(copy->xSize, original->xSize);
    EXPECT_EQ(copy->ySize, original->ySize);
    EXPECT_EQ(copy->xMinSize, original->xMinSize);
    EXPECT_EQ(copy->yMinSize, original->yMinSize);
    EXPECT_EQ(copy->xMaxSize, original->xMaxSize);
    EXPECT_EQ(copy->yMaxSize, original->yMaxSize);
    // Equality above skips some names; the texts themselves are the same buffers.
    EXPECT_EQ(copy->xPosition.referenceName.GetStorage().Get(),
              original->xPosition.referenceName.GetStorage().Get());
    // xSize has kind SiblingWidth, whose name the size equality ignores, so this pointer check is
    // what shows its name reached the copy.
    EXPECT_EQ(copy->xSize.referenceName.GetStorage().Get(), original->xSize.referenceName.GetStorage().Get());
    // xMinSize follows a reference, so equality already covers its name; the pointer check adds
    // that the text buffer itself is shared.
    EXPECT_EQ(copy->xMinSize.referenceName.GetStorage().Get(),
              original->xMinSize.referenceName.GetStorage().Get());
    EXPECT_EQ(copy->xMaxSize.referenceName.GetStorage().Get(),
              original->xMaxSize.referenceName.GetStorage().Get());

    // Controls change their copy in place; the skin's original must not follow.
    copy->xSize.absOffset = 99.0;
    // The copy gets a new name although the two descriptors shared one buffer before; the original
    // must still read "label" below.
    copy->xSize.referenceName = L"other";
    copy->visible = true;
    // 2.0 is the absolute offset MakeUnusual gave xSize, so the 99.0 written to the copy did not
    // reach it.
    EXPECT_EQ(original->xSize.absOffset, 2.0);
    EXPECT_TRUE(original->xSize.referenceName.IsEqual(L"label"));
    EXPECT_FALSE(original->visible);
}

TEST(LLayoutDescriptorTest, SetPlacementStoresOneAxisAndLeavesTheOtherAlone)
{
    // The fields run anchor, kind, name, relative offset, absolute offset, docked, the same order
    // the equality cases below label.
    const PositionPlacement position{0.5f, ReferenceKind::Self, L"button", 0.25f, -3.0, true};
    // SiblingHeight ignores its name in equality, which is why each name is also read back as text
    // after the round trip.
    const PlacementReference size{ReferenceKind::SiblingHeight, L"button", 1.0f, 5.0};
    // Axis 0 is x and 1 is y; each pass starts from a fresh unusual descriptor so one pass cannot
    // affect the next.
    for (std::int32_t axis : {0, 1})
    {
        const auto layout = MakeUnusual();
        // The snapshot taken before the write is what the untouched axis is compared against.
        const auto before = layout->Copy();
        ASSERT_EQ(layout->SetPlacement(axis, position, size), S_OK);

        PositionPlacement readPosition;
        PlacementReference readSize;
        ASSERT_EQ(layout->GetPlacement(axis, readPosition, readSize), S_OK);
        EXPECT_EQ(readPosition, position);
        EXPECT_TRUE(readPosition.referenceName.IsEqual(L"button"));
        EXPECT_EQ(readSize, size);
        EXPECT_TRUE(readSize.referenceName.IsEqual(L"button"));

        // 1 - axis maps 0 to 1 and 1 to 0, giving the axis that was not written.
        const std::int32_t other = 1 - axis;
        PositionPlacement otherPosition, otherBefore;
        PlacementReference otherSize, otherSizeBefore;
        layout->GetPlacement(other, otherPosition, otherSize);
        before->GetPlacement(other, otherBefore, otherSizeBefore);
        EXPECT_EQ(otherPosition, otherBefore);
        // The names are compared as text too, because the records' equality may skip the name for
        // the kind stored, e.g. yPosition's Parent.
        EXPECT_TRUE(otherPosition.referenceName == otherBefore.referenceName);
        EXPECT_EQ(otherSize, otherSizeBefore);
        EXPECT_TRUE(otherSize.referenceName == otherSizeBefore.referenceName);
    }
}

TEST(LLayoutDescriptorTest, AnAxisOtherThanXOrYIsRefusedAndChangesNothing)
{
    const PositionPlacement position{0.5f, ReferenceKind::Parent, L"", 1.0f, 9.0, true};
    const PlacementReference size{ReferenceKind::Parent, L"", 1.0f, 9.0};
    // 2 is just past y, -1 is below x and 0x7FFFFFFF is the largest int32, so refusal is checked
    // on both sides and at the extreme.
    for (std::int32_t axis : {2, -1, 0x7FFFFFFF})
    {
        const auto layout = MakeUnusual();
        const auto before = layout->Copy();
        // A refused write must leave both axes as they were, which the inner loop checks against
        // the snapshot.
        EXPECT_EQ(layout->SetPlacement(axis, position, size), E_INVALIDARG);
        for (std::int32_t a : {0, 1})
        {
            PositionPlacement p, q;
            PlacementReference s, t;
            layout->GetPlacement(a, p, s);
            before->GetPlacement(a, q, t);
            EXPECT_EQ(p, q);
            EXPECT_EQ(s, t);
        }

        // The outputs start as copies of known values; a refused read must leave them unwritten.
        PositionPlacement untouched = position;
        PlacementReference untouchedSize = size;
        EXPECT_EQ(layout->GetPlacement(axis, untouched, untouchedSize), E_INVALIDARG);
        EXPECT_EQ(untouched, position);
        EXPECT_EQ(untouchedSize, size);
    }
}

TEST(LLayoutDescriptorTest, MinMaxRulesAreCopiedPerAxisAndOtherAxesAreRefused)
{
    const auto layout = NV::MakeRC<NV::LLayoutDescriptor>();
    // Only the limits that follow a reference carry names ("child", "*"); the fixed ones keep an
    // empty name.
    layout->xMinSize = {true, L"child", 0.5f, 3.0};
    layout->xMaxSize = {false, L"", 0.0f, 300.0};
    layout->yMinSize = {false, L"", 0.0f, 20.0};
    layout->yMaxSize = {true, L"*", 1.0f, -4.0};
    for (std::int32_t axis : {0, 1})
    {
        NV::SizeLimit minimum, maximum;
        EXPECT_EQ(layout->GetMinMaxRules(axis, minimum, maximum), S_OK);
        // Axis 0 yields the x pair and axis 1 the y pair.
        EXPECT_EQ(minimum, axis == 0 ? layout->xMinSize : layout->yMinSize);
        EXPECT_EQ(maximum, axis == 0 ? layout->xMaxSize : layout->yMaxSize);
        EXPECT_EQ(minimum.referenceName, axis == 0 ? L"child" : L"");
    }
    for (std::int32_t axis : {2, -1})
    {
        // The outputs start filled with "kept" and 7.0; an invalid axis must return E_INVALIDARG
        // and leave both untouched.
        NV::SizeLimit minimum{true, L"kept", 2.0f, 7.0};
        NV::SizeLimit maximum = minimum;
        EXPECT_EQ(layout->GetMinMaxRules(axis, minimum, maximum), E_INVALIDARG);
        EXPECT_EQ(minimum.referenceName, L"kept");
        EXPECT_EQ(maximum.absOffset, 7.0);
    }
}

// Positions compare anchor, kind, both offsets and docked; a Parent position ignores its name,
// while the Self position checked at the end compares it.
TEST(LLayoutDescriptorTest, PositionsCompareTheirNameOnlyForKindTwo)
{
    const PositionPlacement base{0.5f, ReferenceKind::Parent, L"a", 0.25f, 3.0, false};
    struct Case
    {
        const char* change;
        PositionPlacement other;
        bool equal;
    };
    // A case with a NaN anchor compares unequal to the base in both directions.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"same", base, true},
        {"anchor", {0.75f, ReferenceKind::Parent, L"a", 0.25f, 3.0, false}, false},
        {"kind", {0.5f, ReferenceKind::Client, L"a", 0.25f, 3.0, false}, false},
        {"relative offset", {0.5f, ReferenceKind::Parent, L"a", 0.5f, 3.0, false}, false},
        {"absolute offset", {0.5f, ReferenceKind::Parent, L"a", 0.25f, 3.5, false}, false},
        {"docked", {0.5f, ReferenceKind::Parent, L"a", 0.25f, 3.0, true}, false},
        {"name of a parent reference", {0.5f, ReferenceKind::Parent, L"b", 0.25f, 3.0, false}, true},
        {"NaN anchor", {nan, ReferenceKind::Parent, L"a", 0.25f, 3.0, false}, false},
    };
    for (const Case& c : cases)
    {
        // Both directions are checked so equality is symmetric for each case.
        EXPECT_EQ(base == c.other, c.equal) << c.change;
        EXPECT_EQ(c.other == base, c.equal) << c.change;
    }

    PositionPlacement named = base;
    named.kind = ReferenceKind::Self;
    PositionPlacement renamed = named;
    EXPECT_TRUE(named == renamed);
    renamed.referenceName = L"b";
    EXPECT_FALSE(named == renamed);
    renamed.referenceName = String(L"a");
    // Equality compares the text, not the buffer: a separately built String with the same
    // characters matches.
    EXPECT_TRUE(named == renamed) << "equal text in another buffer";
}

TEST(LLayoutDescriptorTest, SizeReferencesCompareTheirNameOnlyForASiblingsRectangle)
{
    struct Case
    {
        ReferenceKind kind;
        bool namesCount;
    };
    // Of the six kinds only Sibling compares names; the width and height sibling kinds ignore
    // them.
    const Case cases[] = {
        {ReferenceKind::Parent, false},       {ReferenceKind::Client, false},
        {ReferenceKind::Self, false},         {ReferenceKind::Sibling, true},
        {ReferenceKind::SiblingWidth, false}, {ReferenceKind::SiblingHeight, false},
    };
    for (const Case& c : cases)
    {
        const PlacementReference a{c.kind, L"first", 1.0f, 2.0};
        const PlacementReference b{c.kind, L"second", 1.0f, 2.0};
        EXPECT_EQ(a == b, !c.namesCount) << static_cast<int>(c.kind);
        // Within every kind a change to either offset still breaks equality, e.g. absolute 2.0
        // against 2.5 or relative 1.0 against 0.5.
        EXPECT_FALSE(a == (PlacementReference{c.kind, L"first", 1.0f, 2.5})) << static_cast<int>(c.kind);
        EXPECT_FALSE(a == (PlacementReference{c.kind, L"first", 0.5f, 2.0})) << static_cast<int>(c.kind);
    }
    // Same name and offsets, but SiblingWidth and SiblingHeight are different kinds, so the kind
    // alone makes them unequal.
    EXPECT_FALSE((PlacementReference{ReferenceKind::SiblingWidth, L"x", 1.0f, 2.0}) ==
                 (PlacementReference{ReferenceKind::SiblingHeight, L"x", 1.0f, 2.0}));
    // Absolute offsets compare as doubles, so a record holding NaN is unequal even to an identical
    // record.
    const double nan = std::nan("");
    EXPECT_FALSE((PlacementReference{ReferenceKind::Self, L"", 0.0f, nan}) ==
                 (PlacementReference{ReferenceKind::Self, L"", 0.0f, nan}));
}

TEST(LLayoutDescriptorTest, SizeLimitsCompareTheirNameOnlyWhenTheyFollowAReference)
{
    // A fixed limit ignores its name: "first" and "second" match when the offsets agree.
    const SizeLimit fixed{false, L"first", 0.0f, 10.0};
    EXPECT_TRUE(fixed == (SizeLimit{false, L"second", 0.0f, 10.0}));
    EXPECT_FALSE(fixed == (SizeLimit{false, L"first", 0.0f, 11.0}));
    EXPECT_FALSE(fixed == (SizeLimit{true, L"first", 0.0f, 10.0}));

    const SizeLimit children{true, NV::kChildrenReferenceName, 1.0f, 0.0};
    // A limit that follows a reference matches names case-sensitively: kChildrenReferenceName
    // equals "Children" but not "children".
    EXPECT_TRUE(children == (SizeLimit{true, L"Children", 1.0f, 0.0}));
    EXPECT_FALSE(children == (SizeLimit{true, L"children", 1.0f, 0.0}));
    EXPECT_FALSE(children == (SizeLimit{true, L"Children", 0.5f, 0.0}));
}
} // namespace
