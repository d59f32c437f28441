// Hit testing: the half-open rectangle test, and the control the window finds under a point
// (z-orders, clipping to the parent's client area, transparent pixels, exclusions, scrolled
// content, and the looks that decide whether the children are searched at all).
#include "PointerTesting.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
using ControlTesting::LTestRootWindow;
using NV::PointT;
using NV::RCPtr;
using PointerTesting::Control;
using PointerTesting::LPointerControl;
using PointerTesting::Paint;

struct Window
{
    Window() { window->SetRootControl(root); }

    // The name of the control the window finds at the client point ("" for none) and the
    // point in its coordinates.
    std::wstring At(std::int32_t x, std::int32_t y, PointT<std::int32_t>* local = nullptr)
    {
        PointT<std::int32_t> found;
        const NV::ControlRCPtr control = window->FindControlAt({x, y}, found, false);
        if (local != nullptr)
            *local = found;
        return control ? std::wstring(control->GetName().GetBuffer()) : L"";
    }

    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    RCPtr<LTestRootWindow> window = LTestRootWindow::Create(200, 100);
    Control root = LPointerControl::Make(nullptr, L"root", 0, 0, 200, 100);
};

TEST(LControlHitTestTest, HitTestPointIsHalfOpenAroundTheRoundedOrigin)
{
    Window w;
    const Control c = LPointerControl::Make(w.root, L"c", 10, 20, 30, 40);
    struct Row
    {
        PointT<std::int32_t> point;
        bool inside;
    };
    const Row rows[] = {{{0, 0}, true},   {{29, 39}, true},
                        {{30, 0}, false}, {{0, 40}, false},
                        {{-1, 5}, false}, {{std::numeric_limits<std::int32_t>::max(), 0}, false}};
    for (const Row& row : rows)
        EXPECT_EQ(c->HitTestPoint(row.point), row.inside) << row.point.x << "," << row.point.y;
}

TEST(LControlHitTestTest, GreaterEffectiveZOrderWinsAndEqualOnesGoToTheLaterDrawn)
{
    struct Side
    {
        bool clip;
        std::int32_t z;
    };
    struct Row
    {
        Side first;
        Side second;
        const wchar_t* expected;
    };
    const Row rows[] = {
        {{true, 0}, {true, 0}, L"second"},   // both clipped: drawn later
        {{false, 5}, {false, 3}, L"first"},  // greater z, although added first
        {{false, 2}, {false, 2}, L"second"}, // equal z: drawn later
        {{false, -4}, {true, 9}, L"first"},  // a clipped control's own z counts for nothing
        {{false, 1}, {false, 7}, L"second"},
    };
    for (const Row& row : rows)
    {
        Window w;
        const Control first = LPointerControl::Make(w.root, L"first", 10, 10, 50, 50);
        const Control second = LPointerControl::Make(w.root, L"second", 30, 30, 50, 50);
        first->Arrange(row.first.clip, row.first.z);
        second->Arrange(row.second.clip, row.second.z);
        EXPECT_EQ(w.At(40, 40), row.expected) << row.first.z << " " << row.second.z;
        EXPECT_EQ(w.At(15, 15), L"first");
    }
}

TEST(LControlHitTestTest, AnUnclippedDescendantRisesAboveLaterSiblingsAndOutOfItsParent)
{
    Window w;
    const Control box = LPointerControl::Make(w.root, L"box", 10, 10, 40, 40);
    const Control raised = LPointerControl::Make(box, L"raised", 20, 20, 60, 20);
    const Control cover = LPointerControl::Make(w.root, L"cover", 30, 0, 60, 60);
    raised->Arrange(false, 7);
    cover->Arrange(false, 3);
    EXPECT_EQ(w.At(40, 35), L"raised") << "z 7 over z 3, though its parent is drawn first";
    EXPECT_EQ(w.At(85, 35), L"raised") << "outside its parent's rectangle";
    EXPECT_EQ(w.At(85, 5), L"cover");

    // The same child clipped shows only inside its parent's client area.
    raised->Arrange(true, 7);
    EXPECT_EQ(w.At(40, 35), L"cover");
    EXPECT_EQ(w.At(85, 35), L"cover");
    EXPECT_EQ(w.At(120, 35), L"root");
}

TEST(LControlHitTestTest, TransparentPixelsHiddenAndExcludedControlsLetTheOneBeneathBeFound)
{
    Window w;
    const Control below = LPointerControl::Make(w.root, L"below", 0, 0, 100, 100);
    const Control strip = LPointerControl::Make(w.root, L"strip", 20, 20, 50, 50, Paint::LeftStrip);
    PointT<std::int32_t> local;
    EXPECT_EQ(w.At(25, 30, &local), L"strip");
    EXPECT_EQ(local, (PointT<std::int32_t>{5, 10}));
    EXPECT_EQ(w.At(40, 30, &local), L"below") << "a transparent pixel";
    EXPECT_EQ(local, (PointT<std::int32_t>{40, 30}));
    w.window->Press(1, {40, 30});
    EXPECT_EQ(w.window->GetCaptureControl().Get(), below.Get()) << "the press goes through as well";
    w.window->Release(1, {40, 30});

    strip->SetHitTestExcluded(true);
    EXPECT_EQ(w.At(25, 30), L"below");
    strip->SetHitTestExcluded(false);
    strip->SetVisible(false);
    EXPECT_EQ(w.At(25, 30), L"below");
    below->SetVisible(false);
    EXPECT_EQ(w.At(25, 30), L"root");
}

TEST(LControlHitTestTest, ScrolledContentAndLooksDecideWhereChildrenAreSearched)
{
    Window w;
    const Control view = LPointerControl::Make(w.root, L"view", 0, 0, 100, 100);
    const Control item = LPointerControl::Make(view, L"item", 0, 150, 40, 40);
    view->SetScrollOffset({0, 120});
    PointT<std::int32_t> local;
    EXPECT_EQ(w.At(10, 40, &local), L"item");
    EXPECT_EQ(local, (PointT<std::int32_t>{10, 10}));

    // Without a drawn look the children are not searched.
    view->SetLookWeight(0, 0.0f, false);
    EXPECT_EQ(w.At(10, 40), L"root") << "the view itself is transparent without a drawn look";
}
} // namespace
