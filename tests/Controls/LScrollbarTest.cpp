// The scroll bar built by hand in a headless window: a vertical bar of 16 by 240 with "dec" and
// "inc" buttons of 20 pixels at its ends and a 200-pixel channel between them holding a thumb 16
// pixels wide. The mouse acts through the window; some tests deliver the parts' notifications
// themselves, as their senders deliver them, to pin exact press points.
#include "Controls/LScrollbar.h"

#include "Controls/LButton.h"

#include "ControlBase/EventParams.h"
#include "ControlBase/LSiblingKeyParam.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLook.h"
#include "tests/support/FixedLayout.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ControlTesting::FixedLayout;
using ControlTesting::LTestRootWindow;
using NV::ControlRCPtr;
using NV::LScrollbar;
using NV::RCPtr;

// A control with one opaque look of full weight, so that the pointer finds it and its children.
template <class Base>
class LLooked : public Base
{
public:
    LLooked(const ControlRCPtr& parent, const NV::StringT<wchar_t, char>& name) : Base(parent, name)
    {
        this->AddLook(NV::MakeRC<NV::LLook>());
        this->SetLookWeight(0, 1.0f, true);
    }
    bool IsFullyTransparent(const NV::PointT<std::int32_t>&) override { return false; }
};

// A channel with the two looks of the track: normal and paging highlight.
class LChannel : public LLooked<NV::LControl>
{
public:
    LChannel(const ControlRCPtr& parent, const NV::StringT<wchar_t, char>& name) : LLooked(parent, name)
    {
        AddLook(NV::MakeRC<NV::LLook>());
    }
};

template <class T = NV::LControl>
ControlRCPtr Part(const ControlRCPtr& parent, const wchar_t* name, double x, double y, double w, double h)
{
    ControlRCPtr control(new T(parent, name));
    control->SetLayout(FixedLayout(x, y, w, h));
    control->SetCreated(true);
    control->CalculatePlacement();
    return control;
}

struct Scrollbar
{
    // Vertical unless told otherwise; a horizontal bar is 240 by 16 with the same parts.
    explicit Scrollbar(bool vertical = true)
    {
        window->SetRootControl(root);
        root->SetLayout(FixedLayout(0, 0, 300, 300));
        root->SetCreated(true);
        root->CalculatePlacement();
        bar = RCPtr<LScrollbar>(new LLooked<LScrollbar>(root, L"bar"));
        bar->SetLayout(vertical ? FixedLayout(10, 10, 16, 240) : FixedLayout(10, 10, 240, 16));
        bar->CalculatePlacement();
        using Button = LLooked<NV::LButton>;
        if (vertical)
        {
            dec = Part<Button>(bar, L"dec", 0, 0, 16, 20);
            inc = Part<Button>(bar, L"inc", 0, 220, 16, 20);
            channel = Part<LChannel>(bar, L"channel", 0, 20, 16, 200);
            thumb = Part<Button>(channel, L"thumb", 0, 0, 16, 10);
        }
        else
        {
            dec = Part<Button>(bar, L"dec", 0, 0, 20, 16);
            inc = Part<Button>(bar, L"inc", 220, 0, 20, 16);
            channel = Part<LChannel>(bar, L"channel", 20, 0, 200, 16);
            thumb = Part<Button>(channel, L"thumb", 0, 0, 10, 16);
        }
        for (const ControlRCPtr& button : {dec, inc, thumb})
            EXPECT_EQ(button->Initialize(), S_OK);
        EXPECT_EQ(bar->Initialize(), S_OK);
        EXPECT_EQ(bar->OnCreated(), S_OK);
        bar->SetCreated(true);
    }

    double Along(const ControlRCPtr& control) const
    {
        return bar->IsVertical() ? control->GetRect().y : control->GetRect().x;
    }
    double ThumbLength() const
    {
        return bar->IsVertical() ? thumb->GetRect().height : thumb->GetRect().width;
    }
    // A condition change of a part: the press point in the part's parent's coordinates.
    void Conditions(const ControlRCPtr& part, const wchar_t* name, std::uint32_t before, std::uint32_t after,
                    double pressX = 0, double pressY = 0)
    {
        auto param = NV::LConditionsParam::Create();
        param->oldConditions = before;
        param->newConditions = after;
        param->pressX = pressX;
        param->pressY = pressY;
        bar->OnNotification(part, NV::LNotification::Create(name, param));
    }
    void MoveOnThumb(std::int32_t x, std::int32_t y)
    {
        bar->OnNotification(thumb, NV::LNotification::Create(
                                       NV::NID_MOUSE_MOVE, NV::LPointWithModifiersParam::Create({x, y}, 0)));
    }
    // The key's result field after the bar heard it with no sender.
    std::int32_t Key(std::uint32_t word)
    {
        auto param = NV::LSiblingKeyParam::Create(NV::KeyCode(word, 0, 0), root);
        bar->OnNotification(nullptr, NV::LNotification::Create(NV::NID_SIBLING_KEY, param));
        return param->result;
    }

    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    RCPtr<LTestRootWindow> window = LTestRootWindow::Create(300, 300);
    ControlRCPtr root{new LLooked<NV::LControl>(nullptr, L"root")};
    RCPtr<LScrollbar> bar;
    ControlRCPtr dec, inc, channel, thumb;
};

TEST(LScrollbarTest, ThumbLengthFollowsTheFractionDownToTheThumbsCrossSize)
{
    for (const bool vertical : {true, false})
    {
        Scrollbar b(vertical);
        EXPECT_EQ(b.bar->IsVertical(), vertical) << "inc below dec: vertical; to its right: horizontal";
        EXPECT_EQ(b.bar->GetTrackEnd(), 200.0);
        EXPECT_EQ(b.ThumbLength(), 20.0) << "200 x 0.1";
        b.bar->mThumbFraction = 0.05;
        b.bar->UpdateThumbSize();
        EXPECT_EQ(b.ThumbLength(), 16.0) << "the thumb's cross size is the minimum";
        b.bar->mThumbFraction = 0.1025; // 20.5 rounds up
        b.bar->UpdateThumbSize();
        EXPECT_EQ(b.ThumbLength(), 21.0);
    }
}

TEST(LScrollbarTest, ThumbSitsAtTheTrackStartTheRoundedMiddleAndTheEnd)
{
    Scrollbar b;
    b.bar->mThumbFraction = 0.105; // 21 pixels: 179 pixels of travel, an odd middle
    b.bar->UpdateThumbSize();
    const struct
    {
        double value;
        double expected;
    } cases[] = {{0.0, 0.0}, {0.5, 90.0}, {1.0, 179.0}, {-0.5, 0.0}, {7.0, 179.0}};
    for (const auto& c : cases)
    {
        b.bar->SetValue(c.value);
        EXPECT_EQ(b.Along(b.thumb), c.expected) << c.value;
    }
    EXPECT_EQ(b.bar->SetValue(-0.5), 0.0);
    EXPECT_EQ(b.bar->SetValue(7.0), 1.0);
}

TEST(LScrollbarTest, RangeChangeKeepsTheUserValueWhereItCan)
{
    Scrollbar b;
    b.bar->SetValue(0.8); // 80 of 0..100
    EXPECT_EQ(b.bar->SetRange(0, 200, 0), S_OK);
    EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.4);
    EXPECT_EQ(b.bar->SetRange(0, 50, 0), S_OK);
    EXPECT_EQ(b.bar->GetValue(), 1.0) << "80 lies beyond 50";
    EXPECT_EQ(b.Along(b.thumb), 180.0);

    b.bar->SetValue(0.5); // 25
    EXPECT_EQ(b.bar->SetRange(0, 10, 1), E_INVALIDARG) << "an exponential range needs positive bounds";
    EXPECT_EQ(b.bar->SetRange(1, 5, 7), E_INVALIDARG);
    EXPECT_DOUBLE_EQ(b.bar->ToUserValue(b.bar->GetValue()), 25.0) << "range and value kept";
    EXPECT_EQ(b.bar->SetRange(1, 100, 1), S_OK);
    EXPECT_NEAR(b.bar->ToUserValue(b.bar->GetValue()), 25.0, 1e-9);
}

TEST(LScrollbarTest, KeysActOnTheirAxisOnlyAndExactlyAsWords)
{
    const double step = 0.02;
    const double page = 0.2;
    struct Row
    {
        std::uint32_t word;
        double vertical;   // the change on a vertical bar; NAN: left to others
        double horizontal; // and on a horizontal one
    };
    const Row rows[] = {
        {0x20260000, -step, NAN},
        {0x20280000, step, NAN},
        {0x20250000, NAN, -step},
        {0x20270000, NAN, step},
        {0x20210000, -page, NAN},
        {0x20220000, page, NAN},
        {0x20240000, -0.5, -0.5},
        {0x20230000, 0.5, 0.5},
        // Down with Ctrl and Shift, and a letter: no row.
        {0x21280000, NAN, NAN},
        {0x22280000, NAN, NAN},
        {0x20410000, NAN, NAN},
    };
    for (const bool vertical : {true, false})
    {
        Scrollbar b(vertical);
        for (const Row& row : rows)
        {
            b.bar->SetValue(0.5);
            const double change = vertical ? row.vertical : row.horizontal;
            const std::int32_t result = b.Key(row.word);
            if (std::isnan(change))
            {
                EXPECT_EQ(result, -1) << std::hex << row.word << " vertical " << vertical;
                EXPECT_EQ(b.bar->GetValue(), 0.5);
            }
            else
            {
                EXPECT_EQ(result, 0) << std::hex << row.word << " taken";
                EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.5 + change) << std::hex << row.word;
            }
        }
        b.bar->GetLayout()->visible = false;
        EXPECT_EQ(b.Key(0x20230000), -1) << "a hidden bar leaves keys alone";
    }
}

TEST(LScrollbarTest, KeysOfAFocusedSiblingReachTheBarThroughTheParent)
{
    Scrollbar b;
    b.root->SetNotFocusable(false);
    ControlRCPtr field = Part(b.root, L"field", 100, 10, 50, 20);
    field->SetNotFocusable(false);
    field->SetFocus(true);
    ASSERT_EQ(b.window->GetFocusControl().Get(), field.Get());
    b.services.globalHotKeys->BindKey(NV::KeyCode(0x20250000, 0, 0), L"NID_LEFT_LEFT_OVER");

    b.bar->SetValue(0.5);
    b.window->KeyDown(0x28); // Down
    EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.52);
    EXPECT_TRUE(b.services.globalHotKeyPosts->commands.empty()) << "taken by the bar";
    b.window->KeyDown(0x25); // Left: not a vertical bar's
    EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.52);
    EXPECT_EQ(b.services.globalHotKeyPosts->commands, std::vector<std::wstring>{L"NID_LEFT_LEFT_OVER"});
    b.window->KeyDown(0x23); // End
    EXPECT_EQ(b.bar->GetValue(), 1.0);
}

TEST(LScrollbarTest, AHeldStepButtonRepeatsAndTheThumbKeepsItsPressedLook)
{
    using NV::LMouseButtonParam;
    Scrollbar b;
    EXPECT_TRUE(NV::DynamicCast<NV::LButton>(b.thumb)->mKeepPressedLook);
    // "inc" spans 230 to 250 in the window: a step at the press, after 0.3 s, then every 0.1 s.
    b.window->Press(LMouseButtonParam::kLeft, {18, 240});
    EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.02);
    const struct
    {
        std::uint32_t at;
        double value;
    } passes[] = {{299, 0.02}, {301, 0.04}, {399, 0.04}, {402, 0.06}};
    for (const auto& pass : passes)
    {
        b.services.milliseconds = pass.at;
        b.window->Idle();
        EXPECT_DOUBLE_EQ(b.bar->GetValue(), pass.value) << pass.at << " ms";
    }
    b.window->Release(LMouseButtonParam::kLeft, {18, 240});
    b.services.milliseconds = 1000;
    b.window->Idle();
    EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.06);
}

TEST(LScrollbarTest, StepButtonsStepByName)
{
    Scrollbar b;
    b.bar->SetValue(0.5);
    b.bar->OnNotification(b.inc, NV::LNotification::Create(NV::NID_BUTTON_AUTOREPEAT));
    b.bar->OnNotification(b.inc, NV::LNotification::Create(NV::NID_BUTTON_AUTOREPEAT));
    EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.54);
    b.bar->OnNotification(b.dec, NV::LNotification::Create(NV::NID_BUTTON_AUTOREPEAT));
    EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.52);
    b.bar->OnNotification(b.channel, NV::LNotification::Create(NV::NID_BUTTON_AUTOREPEAT));
    EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.52) << "no handler for the channel";
}

TEST(LScrollbarTest, ChannelPressPagesTowardThePressAndHitsAreInclusive)
{
    Scrollbar b;
    b.bar->SetValue(0.5); // thumb 20 long at 90
    EXPECT_EQ(b.bar->HitTestChannel({5, 0}), 1);
    EXPECT_EQ(b.bar->HitTestChannel({5, 90}), 1);
    EXPECT_EQ(b.bar->HitTestChannel({5, 95}), 0);
    EXPECT_EQ(b.bar->HitTestChannel({5, 110}), 2);
    EXPECT_EQ(b.bar->HitTestChannel({5, 200}), 2);
    EXPECT_EQ(b.bar->HitTestChannel({5, 201}), 0);

    // A press at y 170 of the bar is 150 in the channel: after the thumb.
    b.Conditions(b.channel, NV::NID_LEFT_DRAG_CONDITION_CHANGE, 0x4, 0x4 | 0x8 | 0x10, 5, 170);
    EXPECT_EQ(b.bar->GetPageSide(), 2);
    EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.7);
    b.Conditions(b.channel, NV::NID_LEFT_DRAG_CONDITION_CHANGE, 0x4 | 0x8 | 0x10, 0x4);
    EXPECT_EQ(b.bar->GetPageSide(), 0);
    EXPECT_EQ(b.channel->GetLookWeights().empty() ? 1.0f : b.channel->GetLookWeights()[0], 1.0f);

    // On the thumb: no paging.
    b.Conditions(b.channel, NV::NID_LEFT_DRAG_CONDITION_CHANGE, 0x4, 0x4 | 0x8 | 0x10, 5, 20 + 140 + 5);
    EXPECT_EQ(b.bar->GetPageSide(), 0);
    EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.7);
}

TEST(LScrollbarTest, HeldPressPagesAfterTheDelayThenEachIntervalUntilTheThumbReachesThePointer)
{
    Scrollbar b;
    // A press 150 pixels down the track (the channel starts at 30 in the window); the thumb
    // (20 long, 180 of travel) moves 36 pixels a page.
    b.window->Press(NV::LMouseButtonParam::kLeft, {15, 180});
    EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.2) << "a page at once";
    EXPECT_EQ(b.channel->GetLookWeights()[1], 1.0f) << "the highlight between thumb and pointer";
    EXPECT_EQ(b.bar->GetIdleRequestCount(), 1);

    // (time in ms, value after the idle pass)
    const struct
    {
        std::uint32_t at;
        double value;
    } passes[] = {{399, 0.2},
                  {400, 0.4},
                  {599, 0.4},
                  {601, 0.6},
                  {800, 0.6},
                  {802, 0.8},
                  // The thumb (144 to 164) now covers the pointer: paging rests.
                  {1100, 0.8},
                  {1500, 0.8}};
    for (const auto& pass : passes)
    {
        b.services.milliseconds = pass.at;
        b.window->Idle();
        EXPECT_DOUBLE_EQ(b.bar->GetValue(), pass.value) << pass.at << " ms";
    }

    b.window->Release(NV::LMouseButtonParam::kLeft, {15, 180});
    EXPECT_EQ(b.bar->GetPageSide(), 0);
    EXPECT_EQ(b.channel->GetLookWeights()[0], 1.0f);
    EXPECT_EQ(b.channel->GetLookWeights()[1], 0.0f) << "the highlight is gone";
    EXPECT_EQ(b.bar->GetIdleRequestCount(), 0);
}

TEST(LScrollbarTest, PagingPausesWhileThePointerIsOffThePagingSide)
{
    using NV::LMouseButtonParam;
    Scrollbar b;
    // The channel held below the thumb, 190 pixels down its track.
    b.window->Press(LMouseButtonParam::kLeft, {15, 220});
    EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.2);
    // The pointer leaves the channel: no repeat however long it stays away.
    b.window->MoveTo({100, 220});
    b.services.milliseconds = 2000;
    b.window->Idle();
    EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.2);
    // Back over it: the time away does not count, the delay runs on from there.
    b.window->MoveTo({15, 220});
    b.services.milliseconds = 2300;
    b.window->Idle();
    EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.2);
    b.services.milliseconds = 2401;
    b.window->Idle();
    EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.4);
    b.window->Release(LMouseButtonParam::kLeft, {15, 220});
}

TEST(LScrollbarTest, TheMouseDragsTheThumb)
{
    using NV::LMouseButtonParam;
    Scrollbar b;
    // The thumb (20 long) spans 30 to 50 in the window; grab it 5 pixels in and drag.
    b.window->Press(LMouseButtonParam::kLeft, {18, 35});
    b.window->MoveTo({18, 36});
    ASSERT_TRUE(b.bar->IsDragging());
    EXPECT_EQ(b.Along(b.thumb), 1.0);
    b.window->MoveTo({18, 125});
    EXPECT_EQ(b.Along(b.thumb), 90.0);
    EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.5);
    b.window->Release(LMouseButtonParam::kLeft, {18, 125});
    EXPECT_FALSE(b.bar->IsDragging());
    EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.5);
}

TEST(LScrollbarTest, ThumbDragFollowsThePointerAndHoldsOutsideValuesUntilTheDrop)
{
    for (const bool apply : {true, false})
    {
        Scrollbar b;
        b.bar->mApplyPendingOnDrop = apply;
        // Grab the thumb (at 0, 20 long) 5 pixels into it.
        b.Conditions(b.thumb, NV::NID_LEFT_DRAG_CONDITION_CHANGE, 0, 0x80, 8, 5);
        ASSERT_TRUE(b.bar->IsDragging());
        // The pointer 95 pixels into the thumb's old place: the thumb starts 90 further on.
        b.MoveOnThumb(8, 95);
        EXPECT_EQ(b.Along(b.thumb), 90.0);
        EXPECT_DOUBLE_EQ(b.bar->GetValue(), 0.5);
        b.MoveOnThumb(8, 500);
        EXPECT_EQ(b.Along(b.thumb), 180.0) << "clamped to the track's end";
        EXPECT_EQ(b.bar->GetValue(), 1.0);

        EXPECT_EQ(b.bar->SetValue(0.25), 1.0) << "remembered, not applied";
        EXPECT_EQ(b.bar->GetPendingValue(), 0.25);
        EXPECT_EQ(b.Along(b.thumb), 180.0);
        b.Conditions(b.thumb, NV::NID_LEFT_DRAG_CONDITION_CHANGE, 0x80, 0);
        EXPECT_FALSE(b.bar->IsDragging());
        EXPECT_EQ(b.bar->GetValue(), apply ? 0.25 : 1.0);
        EXPECT_EQ(b.Along(b.thumb), apply ? 45.0 : 180.0);
        EXPECT_EQ(b.bar->GetPendingValue(), -1.0);
    }
}

TEST(LScrollbarTest, DragOnATrackNoLongerThanTheThumbGivesTheStart)
{
    for (const double fraction : {1.0, 1.5})
    {
        Scrollbar b;
        b.bar->SetValue(0.5); // thumb at 90
        b.Conditions(b.thumb, NV::NID_LEFT_DRAG_CONDITION_CHANGE, 0, 0x80, 8, 95);
        // The owner makes the thumb as long as the track, or longer, during the drag.
        b.bar->mThumbFraction = fraction;
        b.bar->UpdateThumbSize();
        b.MoveOnThumb(8, 20);
        EXPECT_EQ(b.Along(b.thumb), 0.0) << fraction;
        EXPECT_EQ(b.bar->GetValue(), 0.0) << fraction;
    }
}
} // namespace
