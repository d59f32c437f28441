// Collecting what a saved document holds: shared control subtrees and shared elements once, in
// name order; cycles in the control tree end; separately stored subtrees left out unless asked
// for; the control map kept across Clear; and the part a look's overridden text names, without
// which the written document would not read back.
#include "JsonWriteTesting.h"

#include "SkinStorage/SkinRefCollector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using JsonWriteTesting::Child;
using JsonWriteTesting::Json;
using JsonWriteTesting::Model;
using NV::JsonSkinWriteContext;
using NV::RCPtr;
using NV::SkinRefCollector;
using SkinTesting::Utf8;

// Names come out in the map's iteration order, and the expected lists assume that order is by
// name.
template <class Map>
std::vector<std::string> CollectedNames(const Map& map)
{
    std::vector<std::string> names;
    for (const auto& entry : map)
        names.push_back(Utf8(entry.first));
    return names;
}

// A control is keyed by class and skin name, shown as "Class/Skin", e.g. "Button/Plain".
std::vector<std::string> ControlNames(const SkinRefCollector& collector)
{
    std::vector<std::string> names;
    for (const auto& [key, control] : collector.GetControls())
        names.push_back(Utf8(key.className) + "/" + Utf8(key.skinName));
    return names;
}

// Two panels of one shared control skin "Box", each holding a button; a stored "Vault" whose
// only child, "Hidden", is referenced nowhere else.
nlohmann::json SharedSkinDocument()
{
    // The document is the base fixture plus a look "Other", the control skins Panel/Box,
    // Panel/Vault and Panel/Hidden, and a skin "Main" whose panels a and b share Box while vault
    // uses Vault.
    nlohmann::json document = JsonWriteTesting::Document();
    document["looks"].push_back(
        {{"name", "Other"},
         {"clientPart",
          {{"name", "Fill"}, {"offsetLeft", 0}, {"offsetTop", 0}, {"offsetRight", 0}, {"offsetBottom", 0}}}});
    document["controls"].push_back({{"class", "Panel"},
                                    {"skin", "Box"},
                                    {"lookList", {"Other"}},
                                    {"subControls", {Child("ok", "Button", "Plain")}}});
    document["controls"].push_back({{"class", "Panel"},
                                    {"skin", "Vault"},
                                    {"lookList", nlohmann::json::array()},
                                    {"subControls", {Child("inside", "Panel", "Hidden")}}});
    // Hidden is reached only through Vault's child "inside".
    document["controls"].push_back({{"class", "Panel"}, {"skin", "Hidden"}, {"lookList", {"Plain"}}});
    document["skins"] = {
        {{"name", "Main"},
         {"subControls",
          {Child("a", "Panel", "Box"), Child("b", "Panel", "Box"), Child("vault", "Panel", "Vault")}}}};
    return document;
}

class SkinRefCollectorTest : public SkinTesting::SkinFixture
{
};

TEST_F(SkinRefCollectorTest, SharedControlsAndElementsAreCollectedOnceInNameOrder)
{
    Model model(SharedSkinDocument());
    // The second argument is the switch that decides whether separately stored subtrees are
    // collected; see SeparatelyStoredSubtreesNeedTheSwitch.
    JsonSkinWriteContext context(L"::", 1, nullptr);
    // Controls 0 and 1 are a and b, both Panel/Box, so Box is visited twice and must be kept once,
    // along with its child Button/Plain.
    for (std::uint32_t i = 0; i < 2; ++i)
        context.CollectControl(model.Control(i));
    SkinRefCollector& collector = context.GetCollector();
    EXPECT_EQ(ControlNames(collector), (std::vector<std::string>{"Button/Plain", "Panel/Box"}));
    // Box contributes Other, and Button's list ["Normal", null, "Plain"] contributes the other
    // two.
    EXPECT_EQ(CollectedNames(collector.GetLooks()), (std::vector<std::string>{"Normal", "Other", "Plain"}))
        << "the empty slot of Button/Plain adds nothing";

    // CollectAll expands the collected looks into their parts, non-client lists and colorizers.
    // The parts are checked only after this call.
    collector.CollectAll();
    EXPECT_EQ(CollectedNames(collector.GetParts()),
              (std::vector<std::string>{"Edge", "Fill", "Ink", "Sheet"}))
        << "Fill, used by two looks, once; Edge from the non-client list; Ink from the text";
    EXPECT_EQ(CollectedNames(collector.GetNonClientLists()), std::vector<std::string>{"Frame"});
    EXPECT_EQ(CollectedNames(collector.GetColorizers()), (std::vector<std::string>{"Ink", "Linear", "Solid"}))
        << "Solid, used by two parts, once; the colorizers of text and list parts too";

    // Clear keeps the controls; collecting again gives the same elements.
    collector.Clear();
    // Clear empties the element maps but keeps the two controls.
    EXPECT_TRUE(collector.GetParts().empty());
    EXPECT_TRUE(collector.GetLooks().empty());
    EXPECT_EQ(collector.GetControls().size(), 2u);
    // Without a second CollectControl, the looks of Box and then of its child Button/Plain are
    // added again by hand.
    const RCPtr<NV::LSkinDescriptor::LookList> looks = model.Control(0)->GetSkin()->GetLookList();
    collector.AddLooks(*looks);
    collector.AddLooks(*(*model.Control(0)->GetSkin()->GetChildren()->GetAt(0))->GetSkin()->GetLookList());
    // The rebuilt looks yield the same elements as the first collection.
    collector.CollectAll();
    EXPECT_EQ(CollectedNames(collector.GetParts()),
              (std::vector<std::string>{"Edge", "Fill", "Ink", "Sheet"}));
    EXPECT_EQ(CollectedNames(collector.GetColorizers()),
              (std::vector<std::string>{"Ink", "Linear", "Solid"}));
}

TEST_F(SkinRefCollectorTest, ACycleInTheControlTreeEnds)
{
    Model model(SharedSkinDocument());
    // Box holds a panel of Box again: its shared child array now contains its own kind.
    const RCPtr<NV::LSkinDescriptor::Children> children = model.Control(0)->GetSkin()->GetChildren();
    // Control(1) is panel b of kind Panel/Box, so Box's children now include a Box.
    children->Append(model.Control(1));
    JsonSkinWriteContext context(L"::", 1, nullptr);
    context.CollectControl(model.Control(0));
    // The walk stops at the Box already collected and ends with the same two controls.
    EXPECT_EQ(ControlNames(context.GetCollector()), (std::vector<std::string>{"Button/Plain", "Panel/Box"}));
    RCPtr<NV::LControlDescriptor> removed;
    // Removing the appended control makes the tree acyclic again before the model goes out of
    // scope.
    children->RemoveLast(removed);
}

TEST_F(SkinRefCollectorTest, SeparatelyStoredSubtreesNeedTheSwitch)
{
    Model model(SharedSkinDocument());
    // Control(2) is the panel "vault", whose skin is Vault.
    const RCPtr<NV::LControlDescriptor>& vault = model.Control(2);
    vault->GetSkin()->SetExternal(true);

    JsonSkinWriteContext without(L"::", 0, nullptr);
    without.CollectControl(vault);
    // With the switch at 0, an external skin is skipped along with everything below it.
    EXPECT_TRUE(without.GetCollector().GetControls().empty()) << "neither the vault nor what it holds";

    JsonSkinWriteContext with(L"::", 1, nullptr);
    with.CollectControl(vault);
    // With the switch at 1, both the vault and its Hidden child are collected.
    EXPECT_EQ(ControlNames(with.GetCollector()), (std::vector<std::string>{"Panel/Hidden", "Panel/Vault"}));
}

TEST_F(SkinRefCollectorTest, TheOverriddenTextPartIsCollectedSoTheDocumentReadsBack)
{
    Model model(SharedSkinDocument());
    // Control(0) is panel a; its first child is the button "ok" of Button/Plain.
    const RCPtr<NV::LControlDescriptor>& button = *model.Control(0)->GetSkin()->GetChildren()->GetAt(0);
    // The handle of the button's first look draws its text with "Spare", which nothing else uses.
    const RCPtr<NV::LLookDescriptor>& normal = *button->GetSkin()->GetLookList()->GetAt(0);
    // Only the text is overridden; it names "Spare", which no other element uses.
    normal->SetOverrides(
        nullptr, nullptr,
        NV::LLookTextDescriptor::Create(NV::LLookTextPlacement{}, model.Part("Spare"), nullptr));

    JsonSkinWriteContext context(L"::", 1, nullptr);
    context.CollectControl(button);
    context.GetCollector().CollectAll();
    // "Spare" joins the parts only because of the text override.
    EXPECT_EQ(CollectedNames(context.GetCollector().GetParts()),
              (std::vector<std::string>{"Edge", "Fill", "Ink", "Sheet", "Spare"}));

    Json written = Json::object();
    context.WriteBody(written);
    EXPECT_EQ(written["looks"][0]["text"]["part"], "Spare");
    // Reading the written text back resolves the part name "Spare", which works only because that
    // part was written too.
    Model reread(nlohmann::json::parse(written.dump()));
    EXPECT_EQ(Utf8(reread.Look("Normal")->GetBase()->GetText()->GetPart()->GetName()), "Spare");
}
} // namespace
