// The graph built from a skin text under the harness's headless window: a graph of 200 x 100 at
// (10, 10) whose skin gives it a "pointTemplate" of the class Test.Dot (10 x 10 at (0, 0));
// points are added by hand without a descriptor, and their moves are watched through the
// graph's notifications.
#include "Controls/LGraph.h"

#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "Renderer/LRenderer.h"
#include "tests/ControlBase/PointerTesting.h"
#include "tests/support/FixedLayout.h"
#include "tests/support/LRecordingRenderer.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
using ControlTesting::FixedLayout;
using ControlTesting::LSkinHarness;
using NV::ControlRCPtr;
using NV::LGraph;
using NV::RCPtr;
using NV::RectT;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;

std::string GraphSkin()
{
    // Two Plain controls are defined for Framework.Graph. Skin Plain carries a "pointTemplate"
    // sub-control and skin Bare has none. The top-level "square" exists only to supply a
    // descriptor of another class.
    return R"({"colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"}],
        "parts": [{"name": "Face", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Grey"}],
        "looks": [{"name": "Plain", "clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0,
                                                   "offsetRight": 0, "offsetBottom": 0}}],
        "controls": [
            {"class": "Test.Dot", "skin": "Plain", "lookList": ["Plain"]},
            {"class": "Test.Square", "skin": "Plain", "lookList": ["Plain"]},
            {"class": "Framework.Graph", "skin": "Plain", "lookList": ["Plain"], "subControls": [
                {"name": "pointTemplate", "class": "Test.Dot", "skin": "Plain", "layout": )" +
           Json::Layout(0, 0, 10, 10) + R"(}]},
            {"class": "Framework.Graph", "skin": "Bare", "lookList": ["Plain"]}],
        "skins": [{"name": "S", "subControls": [
            {"name": "graph", "class": "Framework.Graph", "skin": "Plain", "layout": )" +
           Json::Layout(10, 10, 200, 100) + R"(},
            {"name": "bare", "class": "Framework.Graph", "skin": "Bare", "layout": )" +
           Json::Layout(10, 120, 200, 50) + R"(},
            {"name": "square", "class": "Test.Square", "skin": "Plain", "layout": )" +
           Json::Layout(0, 0, 6, 6) + "}]}]}";
}

class LGraphTest : public ::testing::Test
{
protected:
    LGraphTest()
    {
        // Test.Dot and Test.Square both make plain LControls; they differ only in their class
        // names.
        harness.Register<LGraph>();
        EXPECT_EQ(harness.factory->RegisterControlClass(L"Test.Dot", &NV::CreateControl<NV::LControl>), S_OK);
        EXPECT_EQ(harness.factory->RegisterControlClass(L"Test.Square", &NV::CreateControl<NV::LControl>),
                  S_OK);
        graph = harness.Create<LGraph>(L"graph");
    }

    // A point added without a descriptor at its own place.
    ControlRCPtr AddPoint(const wchar_t* name, double x, double y, NVRESULT expected = S_OK)
    {
        // Made without a parent. CreateInParent makes the graph the parent and gives the point the
        // template's descriptor. Its placement is computed only on success.
        ControlRCPtr point(new NV::LControl(nullptr, name));
        point->SetLayout(FixedLayout(x, y, 10, 10));
        EXPECT_EQ(graph->CreateInParent(point, {}), expected) << std::wstring(name);
        if (expected == S_OK)
            point->CalculatePlacement();
        return point;
    }

    LSkinHarness harness{GraphSkin()};
    RCPtr<LGraph> graph;
};

TEST_F(LGraphTest, TheTemplateIsKeptAndNeverShown)
{
    ASSERT_TRUE(graph);
    // The template is not kept as a child: the graph has no children at all.
    EXPECT_FALSE(graph->FindChildByName(L"pointTemplate"));
    EXPECT_EQ(graph->GetChildren().Count(), 0u);
    ASSERT_TRUE(graph->GetPointTemplate());
    EXPECT_EQ(std::wstring(graph->GetPointTemplate()->GetClassName().GetBuffer()), L"Test.Dot");
}

TEST_F(LGraphTest, APointTakesTheTemplatesLooksAtItsOwnPlace)
{
    const ControlRCPtr point = AddPoint(L"p1", 40, 30);
    EXPECT_EQ(point->GetParent(), ControlRCPtr(graph));
    // The class comes from the template, not from the point.
    EXPECT_EQ(std::wstring(point->GetDescriptor()->GetClassName().GetBuffer()), L"Test.Dot");
    EXPECT_TRUE(point->GetLook(0));
    EXPECT_EQ(point->GetRect(), (RectT<double>{40, 30, 10, 10}));
    EXPECT_EQ(std::wstring(point->GetName().GetBuffer()), L"p1");

    // Without a template nothing is made.
    graph = harness.Create<LGraph>(L"bare");
    ASSERT_TRUE(graph);
    // Refused, so the point gets no parent and the graph no child.
    const ControlRCPtr stray = AddPoint(L"stray", 0, 0, E_FAIL);
    EXPECT_FALSE(stray->GetParent());
    EXPECT_EQ(graph->GetChildren().Count(), 0u);
}

TEST_F(LGraphTest, MovingAPointPostsItOnceAndRepaintsTheWholeGraph)
{
    const ControlRCPtr point = AddPoint(L"p1", 40, 30);
    // Payloads are kept so the test can check what the move posted.
    RCPtr<PointerTesting::LNotificationLog> log(new PointerTesting::LNotificationLog);
    log->Watch(graph, {NV::NID_GRAPH_POINT_MOVED});
    // Drops the dirty areas left by creation, so only the move's areas remain.
    harness.window->TakeDirty();

    NV::PositionPlacement position;
    NV::PlacementReference size;
    ASSERT_GE(point->GetPlacement(0, position, size), 0);
    // In placement 0 the absolute offset sets x, as the next check shows: 40 becomes 60.
    position.absOffset = 60;
    point->SetPlacement(0, position, size);
    EXPECT_EQ(point->GetRect(), (RectT<double>{60, 30, 10, 10}));
    ASSERT_EQ(log->payloads.size(), 1u);
    // The payload is the point itself.
    EXPECT_EQ(log->payloads[0].Get(), static_cast<NV::LRefCountedObject*>(point.Get()));
    EXPECT_EQ(log->Take(), std::vector<std::wstring>{L"graph:NID_GRAPH_POINT_MOVED"});
    // The graph sits at (10, 10) in the window: its whole area is dirty, not only the point's.
    std::int64_t area = 0;
    // Starts at the graph's own rectangle, so the union below can only grow from 200 × 100.
    RectT<std::int32_t> bounds{10, 10, 200, 100};
    for (const RectT<std::int32_t>& rect : harness.window->TakeDirty())
    {
        // Widened before multiplying.
        area += std::int64_t{rect.width} * rect.height;
        const std::int32_t right = std::max(bounds.x + bounds.width, rect.x + rect.width);
        const std::int32_t bottom = std::max(bounds.y + bounds.height, rect.y + rect.height);
        bounds.x = std::min(bounds.x, rect.x);
        bounds.y = std::min(bounds.y, rect.y);
        bounds.width = right - bounds.x;
        bounds.height = bottom - bounds.y;
    }
    // The summed area equals the union's area, which starts at the graph's 20000.
    EXPECT_EQ(area, std::int64_t{bounds.width} * bounds.height) << "the dirty rectangles fill their bounds";
    // The union may pass the graph by at most 4 in each direction.
    EXPECT_LE(bounds.width, 204);
    EXPECT_LE(bounds.height, 104);
}

TEST_F(LGraphTest, ADescriptorNamedPointTemplateSwapsTheTemplateForLaterPointsOnly)
{
    const ControlRCPtr before = AddPoint(L"p1", 40, 30);
    // The clone's name is what the graph tests for. "PointTemplate" below is refused, so the match
    // is case-sensitive.
    const RCPtr<NV::LControlDescriptor> square =
        harness.Descriptor(L"square")->Clone(String(L"pointTemplate"));
    ControlRCPtr none;
    // S_OK, yet no control is made: the descriptor only replaces the template.
    EXPECT_EQ(graph->CreateInParent(none, square), S_OK);
    EXPECT_FALSE(none);
    // Still only p1.
    EXPECT_EQ(graph->GetChildren().Count(), 1u) << "nothing created";
    const ControlRCPtr after = AddPoint(L"p2", 80, 30);
    EXPECT_EQ(std::wstring(after->GetDescriptor()->GetClassName().GetBuffer()), L"Test.Square");
    // The earlier point keeps the class it was made with.
    EXPECT_EQ(std::wstring(before->GetDescriptor()->GetClassName().GetBuffer()), L"Test.Dot");
    EXPECT_EQ(after->GetRect(), (RectT<double>{80, 30, 10, 10})) << "its own layout";

    // Any other descriptor, or none, is refused and makes nothing.
    for (const RCPtr<NV::LControlDescriptor>& other :
         {harness.Descriptor(L"square"), harness.Descriptor(L"square")->Clone(String(L"PointTemplate")),
          RCPtr<NV::LControlDescriptor>()})
    {
        // An unrenamed descriptor, a wrongly cased name and a null descriptor each fail.
        EXPECT_EQ(graph->CreateInParent(none, other), E_FAIL);
    }
    // p1 and p2 only: the refused calls added nothing.
    EXPECT_EQ(graph->GetChildren().Count(), 2u);
    EXPECT_EQ(std::wstring(graph->GetPointTemplate()->GetClassName().GetBuffer()), L"Test.Square");
}

// Fills the line list, which nothing else does yet.
class LLinedGraph : public LGraph
{
public:
    using LGraph::LGraph;
    // Writes the graph's line list directly.
    void SetLinePoints(std::vector<ControlRCPtr> points) { mLinePoints = std::move(points); }
};

// Records the arguments of every DrawLine call.
class LLineRecorder : public RendererTesting::LRecordingRenderer
{
public:
    NVRESULT DrawLine(const NV::PointT<float>& from, const NV::PointT<float>& to, const NV::LColor& color,
                      float width) override
    {
        lines.push_back({from, to});
        colours.push_back(color.ToDWORD());
        widths.push_back(width);
        return S_OK;
    }
    std::vector<std::pair<NV::PointT<float>, NV::PointT<float>>> lines;
    std::vector<NVDWORD> colours;
    std::vector<float> widths;
};

TEST(LGraphLineTest, ConsecutivePointsAreJoinedAtTheirAnchors)
{
    LSkinHarness harness{R"({"colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"}],
        "parts": [{"name": "Face", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Grey"}],
        "looks": [{"name": "Plain", "clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0,
                                                   "offsetRight": 0, "offsetBottom": 0}}],
        "controls": [{"class": "Test.Dot", "skin": "Plain", "lookList": ["Plain"]},
            {"class": "Framework.Graph", "skin": "Plain", "lookList": ["Plain"], "subControls": [
                {"name": "pointTemplate", "class": "Test.Dot", "skin": "Plain", "layout": )" +
                         Json::Layout(0, 0, 10, 10) + R"(}]}],
        "skins": [{"name": "S", "subControls": [{"name": "graph", "class": "Framework.Graph", "skin": "Plain",
            "layout": )" +
                         Json::Layout(0, 0, 200, 100) + "}]}]}"};
    // Registered after the harness, so Create makes the subclass with SetLinePoints.
    EXPECT_EQ(harness.factory->RegisterControlClass(L"Framework.Graph", &NV::CreateControl<LLinedGraph>),
              S_OK);
    EXPECT_EQ(harness.factory->RegisterControlClass(L"Test.Dot", &NV::CreateControl<NV::LControl>), S_OK);
    const RCPtr<LLinedGraph> graph = harness.Create<LLinedGraph>(L"graph");
    ASSERT_TRUE(graph);
    // The anchor of the template's layout: the middle of each point.
    graph->GetPointTemplate()->GetLayout()->xAnchor = 0.5f;
    graph->GetPointTemplate()->GetLayout()->yAnchor = 0.5f;
    int made = 0;
    const auto point = [&](double x, double y)
    {
        // The graph is given as the parent directly, without CreateInParent. Each point is named
        // p1, p2 and so on by the running count.
        ControlRCPtr control(new NV::LControl(graph, String(L"p") + String(std::to_wstring(++made).c_str())));
        control->SetLayout(FixedLayout(x, y, 10, 20));
        control->CalculatePlacement();
        return control;
    };
    const RCPtr<LLineRecorder> renderer(new LLineRecorder);

    graph->SetLinePoints({point(0, 0)});
    // A single point has nothing to join.
    graph->DrawHookB(renderer);
    EXPECT_TRUE(renderer->lines.empty()) << "one point draws nothing";

    // Three points give two segments, and the middle anchor (55, 40) ends the first and starts the
    // second.
    graph->SetLinePoints({point(0, 0), point(50, 30), point(100, 10)});
    graph->DrawHookB(renderer);
    ASSERT_EQ(renderer->lines.size(), 2u);
    EXPECT_EQ(renderer->lines[0].first, (NV::PointT<float>{5, 10}));
    EXPECT_EQ(renderer->lines[0].second, (NV::PointT<float>{55, 40}));
    EXPECT_EQ(renderer->lines[1].first, (NV::PointT<float>{55, 40}));
    EXPECT_EQ(renderer->lines[1].second, (NV::PointT<float>{105, 20}));
    // The colour and width checked are those of the first segment.
    EXPECT_EQ(renderer->colours[0], 0xFF000000u);
    EXPECT_EQ(renderer->widths[0], 1.0f);
}
} // namespace
