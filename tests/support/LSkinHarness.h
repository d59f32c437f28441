#pragma once
// Controls built from a JSON skin text, as the program builds them: the text is read by the
// descriptor reader into an application descriptor, a control factory holds it (its first skin
// current), and a named top-level control of that skin is created through the factory under the
// root control of a headless root window (LTestRootWindow). The fake application services are
// installed for the harness's life: their clock (seconds and milliseconds alike) moves only when
// the test advances it, and they answer the harness's factory, so that controls that build
// children from the skin (tool tips) find it. The window's renderer is the application's: the
// recording one, with which texts measure (every character 6 pixels wide) and labels can be cut
// off, unless the test gives another to draw with.
//
// Skin texts are whole application documents. Json::Layout, Json::Strings and Json::Params
// write the verbose records of a sub-control so that a test's skin stays short:
//
//   LSkinHarness harness(R"({"colorizers": [...], "parts": [...], "looks": [...],
//       "controls": [{"class": "Framework.Button", "skin": "Plain", "lookList": [...]}],
//       "skins": [{"name": "S", "subControls": [{"name": "ok", "class": "Framework.Button",
//           "skin": "Plain", "layout": )" + Json::Layout(10, 10, 80, 20) + "}]}]})");
//   harness.Register<NV::LButton>();
//   RCPtr<NV::LButton> ok = harness.Create<NV::LButton>(L"ok");
//
// The root control fills the window (client-area coordinates are the root control's), is marked
// created, passes the keyboard focus on to its children and has one look, fully transparent,
// so that the pointer finds the controls on it.
#include "ControlBase/LControl.h"
#include "ControlBase/LControlFactory.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LDockedPart.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLook.h"
#include "SkinModel/LLookDescriptor.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "SkinModel/LVisualPartDescriptor.h"
#include "SkinStorage/JsonSkinReadContext.h"
#include "Utilities/Graphics/LColorizer.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

namespace ControlTesting
{
namespace Json
{
// A layout record: the position (x, y) relative to the parent's client area, a fixed size, the
// given z-order and Tab stop, visible and clipping.
inline std::string Layout(double x, double y, double width, double height, std::int32_t zOrder = 0,
                          std::int32_t tabStop = 0)
{
    const auto axis = [](double position, double size)
    {
        const nlohmann::json limit = {{"relOffset", 0}, {"absOffset", 0}, {"reference", "self"}};
        return nlohmann::json{{"position",
                               {{"anchor", 0},
                                {"docked", false},
                                {"relOffset", 0},
                                {"absOffset", position},
                                {"reference", "client"}}},
                              {"size", {{"relOffset", 0}, {"absOffset", size}, {"reference", "self"}}},
                              {"minSize", limit},
                              {"maxSize", limit}};
    };
    return nlohmann::json{{"clip", true},
                          {"zOrder", zOrder},
                          {"tabStop", tabStop},
                          {"visible", true},
                          {"lOrder", 0},
                          {"xPlacement", axis(x, width)},
                          {"yPlacement", axis(y, height)}}
        .dump();
}

// One axis of a layout record with the position and size references as the skin writes them
// ("parent", "client", "self", "~POS~name", "~WID~name", "~HGT~name").
inline std::string Axis(double anchor, bool docked, const char* positionReference, double relPosition,
                        double position, const char* sizeReference, double relSize, double size)
{
    const nlohmann::json limit = {{"relOffset", 0}, {"absOffset", 0}, {"reference", "self"}};
    return nlohmann::json{
        {"position",
         {{"anchor", anchor},
          {"docked", docked},
          {"relOffset", relPosition},
          {"absOffset", position},
          {"reference", positionReference}}},
        {"size", {{"relOffset", relSize}, {"absOffset", size}, {"reference", sizeReference}}},
        {"minSize", limit},
        {"maxSize", limit}}
        .dump();
}

// A layout record of two axes made by Axis, visible and clipping.
inline std::string LayoutOf(const std::string& x, const std::string& y)
{
    return R"({"clip": true, "zOrder": 0, "tabStop": 0, "visible": true, "lOrder": 0, "xPlacement": )" + x +
           R"(, "yPlacement": )" + y + "}";
}

// The head of a descriptor whose controls take a plain look "L" (part "P") or a box look
// "BoxLook" (part "BoxFace"): its colorizers, parts and looks, and the opening of "controls".
inline std::string PlainAndBoxLooksHead()
{
    return R"({"colorizers": [{"name": "C", "type": "solid", "color": "#204000FF"},
                              {"name": "B", "type": "solid", "color": "#A0A0A0FF"}],
        "parts": [{"name": "P", "width": 4, "height": 4, "resize": "stretch", "colorizer": "C"},
                  {"name": "BoxFace", "width": 4, "height": 4, "resize": "stretch", "colorizer": "B"}],
        "looks": [{"name": "L", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0,
                   "offsetBottom": 0}},
                  {"name": "BoxLook", "clientPart": {"name": "BoxFace", "offsetLeft": 0, "offsetTop": 0,
                   "offsetRight": 0, "offsetBottom": 0}}],
        "controls": [)";
}

// A string-table record of English texts: [(id, text), ...].
inline std::string Strings(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    nlohmann::json table = nlohmann::json::array();
    for (const auto& [id, text] : entries)
        table.push_back({{"id", id}, {"strings", {{{"lcid", 9}, {"text", text}}}}});
    return table.dump();
}

// A create-parameter record: [(name, value), ...], all of type "string".
inline std::string Params(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    nlohmann::json params = nlohmann::json::array();
    for (const auto& [name, value] : entries)
        params.push_back({{"id", name}, {"value", value}, {"type", "string"}});
    return params.dump();
}
} // namespace Json

class LSkinHarness
{
public:
    // Raises std::runtime_error when the reader refuses the text (its message included). With a
    // renderer the window draws through it (PaintInto) instead of recording.
    explicit LSkinHarness(const std::string& document, std::int32_t width = 300, std::int32_t height = 200,
                          const wchar_t* folder = L"", const NV::RCPtr<NV::LRenderer>& renderer = {})
        : window(renderer ? LTestRootWindow::CreateDrawingWith(renderer, width, height)
                          : LTestRootWindow::Create(width, height))
    {
        try
        {
            const nlohmann::json root = nlohmann::json::parse(document);
            NV::ControlSkinCache cache;
            NV::JsonSkinReadContext context(folder, root, cache);
            application = context.ReadApplication();
        }
        catch (const std::exception& error)
        {
            throw std::runtime_error(std::string("the skin text was refused: ") + error.what());
        }
        factory->SetApplicationDescriptor(application);
        factory->SetCurrentSkinIndex(0);
        services.controlFactory = factory.Get();

        root = NV::ControlRCPtr(new NV::LControl(nullptr, L"root"));
        auto layout = NV::MakeRC<NV::LLayoutDescriptor>();
        layout->xSize = {NV::ReferenceKind::Parent, L"", 1.0f, 0.0};
        layout->ySize = {NV::ReferenceKind::Parent, L"", 1.0f, 0.0};
        root->SetLayout(layout);
        const auto clear =
            NV::LColorizer::FindOrCreateUnnamed(NV::LColorizer::kSolid, NV::LColor{}, {}, 0, 0, 0, 0);
        const auto part = NV::LVisualPartDescriptor::FindOrCreateEx(clear, {1, 1}, 0, 1.0f, {});
        const auto client = NV::LDockedPart::Create(part, NV::LDockPlacement{15, 0, 0, 0, 0});
        NV::RCPtr<NV::LLook> look;
        NV::LLook::Create(
            look,
            NV::LLookDescriptor::Create(NV::LLookDescriptorBase::FindOrCreate(client, nullptr, nullptr)),
            false);
        root->AddLook(look);
        root->SelectLook(0);
        root->SetNotFocusable(false);
        window->SetRootControl(root);
        root->SetCreated(true);
        root->CalculatePlacement();
    }
    LSkinHarness(const LSkinHarness&) = delete;
    LSkinHarness& operator=(const LSkinHarness&) = delete;
    ~LSkinHarness()
    {
        // The tree goes before the services it reaches at its release.
        window->SetRootControl(NV::ControlRCPtr());
        root->GetChildren().RemoveAll();
        root = nullptr;
        services.controlFactory = nullptr;
    }

    // Registers the control class T under its class name (T::kClassName).
    template <class T>
    void Register()
    {
        EXPECT_EQ(factory->RegisterControlClass(T::kClassName, &NV::CreateControl<T>), S_OK);
    }

    // The skin's top-level descriptor of that name; raises when the skin has none.
    NV::RCPtr<NV::LControlDescriptor> Descriptor(const wchar_t* name) const
    {
        const NV::RCPtr<NV::LControlDescriptor>& descriptor = factory->GetSkinDescriptor(name, nullptr);
        if (!descriptor)
            throw std::runtime_error("the skin has no such control");
        return descriptor;
    }

    // The control of the skin's top-level descriptor of that name, created through the factory
    // under the parent (the root control when none is given) and placed; empty when it is not a
    // T. Raises when the skin has no such control or its class is not registered.
    template <class T = NV::LControl>
    NV::RCPtr<T> Create(const wchar_t* name, const NV::ControlRCPtr& parent = NV::ControlRCPtr())
    {
        const NV::ControlRCPtr control = factory->CreateControl(Descriptor(name), parent ? parent : root);
        if (control)
            control->CalculatePlacement();
        return NV::DynamicCast<T>(control);
    }

    // Moves both clocks on.
    void Advance(std::uint32_t ms) { services.Advance(ms); }
    // One idle pass of the window.
    bool Idle() { return window->Idle(); }

    LFakeApplicationServices services;
    CApplicationServicesScope scope{services};
    NV::RCPtr<NV::LControlFactory> factory = NV::LControlFactory::Create(L"SkinHarness");
    NV::RCPtr<NV::LApplicationDescriptor> application;
    NV::RCPtr<LTestRootWindow> window;
    RendererTesting::CApplicationRendererScope rendererScope{window->GetRenderer()};
    NV::ControlRCPtr root;
};
} // namespace ControlTesting
