// Control descriptors: construction and the name, class and identifier setters, the child
// order, attaching control skins (private copies sharing children, and re-homed children),
// clones and equality, string-table equality, the owning application skin, and the font a
// descriptor resolves.
#include "SkinModel/LControlDescriptor.h"
#include "LookTesting.h"
#include "Renderer/LFont.h"
#include "SkinModel/IRootWindowDpi.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using LookTesting::ColourPart;
using LookTesting::Docked;
using LookTesting::Handle;
using NV::LControlDescriptor;
using NV::LSkinDescriptor;
using NV::RCPtr;
using SkinTesting::Utf8;
using String = NV::StringT<wchar_t, char>;

// Builds a label owned by container "Framework.Panel"/"Skin1" with a fresh layout carrying the
// given lOrder. The layout matters: InsertChild places children by lOrder, and a child without a
// layout goes last instead.
RCPtr<LControlDescriptor> LabelChild(const wchar_t* name, std::int32_t lOrder)
{
    auto child = LControlDescriptor::Create(L"Framework.Label", name, L"Framework.Panel", L"Skin1");
    child->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
    child->GetLayout()->lOrder = lOrder;
    return child;
}

// Reads the child names in the order the descriptor's control skin holds them. The descriptor must
// already have a skin, since GetSkin is dereferenced without a check.
std::vector<std::string> ChildNames(const LControlDescriptor& descriptor)
{
    std::vector<std::string> names;
    const auto& children = *descriptor.GetSkin()->GetChildren();
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        names.push_back(Utf8(children.GetAt(i)->Get()->GetName()));
    return names;
}

// Answers the same DPI on both axes, so each CreateFont case can pick its own resolution without a
// real window.
class FakeRootWindow : public NV::IRootWindowDpi
{
public:
    explicit FakeRootWindow(std::uint32_t dpi) : mDpi(dpi) {}
    void GetDpi(std::uint32_t& horizontal, std::uint32_t& vertical) override
    {
        horizontal = mDpi;
        vertical = mDpi;
    }

private:
    std::uint32_t mDpi;
};

// Read through CurrentApplication once that function is registered as the application-descriptor
// getter. TearDown clears both, so a later test never sees a stale application.
NV::ConstRCPtr<NV::LApplicationDescriptor> gApplication;
NV::ConstRCPtr<NV::LApplicationDescriptor> CurrentApplication()
{
    return gApplication;
}

class LControlDescriptorTest : public SkinTesting::SkinFixture
{
protected:
    void TearDown() override
    {
        // The getter is unregistered before the pointer is cleared, so nothing can fetch the
        // application halfway through teardown.
        NV::SetApplicationDescriptorGetter(nullptr);
        gApplication = nullptr;
        SkinFixture::TearDown();
    }

    // A panel skin "Skin1" with one look and the children given.
    static RCPtr<LSkinDescriptor> PanelSkin(const wchar_t* skinName = L"Skin1")
    {
        auto skin = NV::MakeRC<LSkinDescriptor>(skinName, L"Framework.Panel", nullptr);
        // Holds the single look. SetSkin gives each descriptor's private copy handles of its own
        // on this look, which the clone test relies on.
        auto looks = LSkinDescriptor::LookList::Create();
        looks->Append(Handle(Docked(ColourPart(0xFF2B2A2A, 1, 1), 15)));
        skin->SetLookList(looks);
        return skin;
    }
};

TEST_F(LControlDescriptorTest, ConstructionAndSetters)
{
    const auto label = LControlDescriptor::Create(L"Framework.Label", L"label", L"Framework.Panel", L"Skin1");
    EXPECT_EQ(Utf8(label->GetIdentifier()->ToString()), "Framework.Panel:Skin1:label");
    EXPECT_EQ(Utf8(label->GetName()), "label");
    EXPECT_EQ(Utf8(label->GetOwnerClassName()), "Framework.Panel");
    EXPECT_EQ(Utf8(label->GetOwnerSkinName()), "Skin1");
    EXPECT_EQ(Utf8(label->GetFont()->ToString()), ":-1:0:0::0:0") << "both overflows clip, nothing else set";
    EXPECT_FALSE(label->GetSkin() || label->GetLayout() || label->GetCreateParams() ||
                 label->GetStringTable());
    // With an empty owner skin name no identifier is made at all.
    EXPECT_FALSE(
        LControlDescriptor::Create(L"Framework.Label", L"label", L"Framework.Panel", L"")->GetIdentifier());

    label->SetSkin(PanelSkin());
    const auto identifier = label->GetIdentifier();
    // Renaming to the current name answers S_FALSE and keeps the very same identifier object.
    EXPECT_EQ(label->SetName(L"label"), S_FALSE);
    EXPECT_EQ(label->GetIdentifier().Get(), identifier.Get());
    EXPECT_EQ(label->SetName(L""), E_INVALIDARG);
    EXPECT_EQ(label->SetName(L"caption"), S_OK);
    // Identifiers are shared per (class, skin, name): FindOrCreate with the same three parts
    // returns the object the rename produced.
    EXPECT_EQ(label->GetIdentifier().Get(),
              NV::LControlIdentifier::FindOrCreate(L"Framework.Panel", L"Skin1", L"caption").Get());
    // The control skin's identifier follows the rename.
    EXPECT_EQ(label->GetSkin()->GetControlIdentifier().Get(), label->GetIdentifier().Get());

    EXPECT_EQ(label->SetClassName(L""), E_INVALIDARG);
    EXPECT_EQ(label->SetClassName(label->GetClassName()), S_FALSE);
    EXPECT_EQ(label->SetClassName(L"App.Caption"), S_OK);
    // A class rename also rewrites the skin identifier, keeping the skin name "Skin1".
    EXPECT_EQ(Utf8(label->GetSkin()->GetSkinIdentifier()->ToString()), "App.Caption:Skin1");

    EXPECT_EQ(label->SetIdentifier(nullptr), E_INVALIDARG);
    // Has neither owner class nor owner skin. Naming therefore fails with E_FAIL, whereas an empty
    // name fails earlier with E_INVALIDARG.
    const auto loose = LControlDescriptor::Create(L"Framework.Label", L"label", L"", L"");
    EXPECT_EQ(loose->SetName(L"named"), E_FAIL) << "no container to name it in";
    EXPECT_EQ(loose->InsertChild(LabelChild(L"a", 0)), E_FAIL) << "child operations need a control skin";
    EXPECT_EQ(loose->SetChildOrder(L"a", 0, 0, 0), E_FAIL);

    // A font given with its inherit flag is copied: later changes of the caller's object stay out.
    const auto bold = NV::LFontDescriptor::Create();
    bold->SetStyle(1);
    EXPECT_EQ(label->SetFont(NV::ConstRCPtr<NV::LFontDescriptor>(bold), true), S_OK);
    EXPECT_NE(label->GetFont().Get(), bold.Get());
    EXPECT_TRUE(label->GetFont()->Equals(bold));
    EXPECT_TRUE(label->GetFontInheritsFromParent());
    bold->SetStyle(2);
    EXPECT_EQ(label->GetFont()->GetStyle(), 1);
    // A null font with the inherit flag cleared makes a new default. Its last two text fields
    // differ from those of the constructor's default.
    EXPECT_EQ(label->SetFont(NV::ConstRCPtr<NV::LFontDescriptor>(), false), S_OK);
    EXPECT_EQ(Utf8(label->GetFont()->ToString()), ":-1:0:0::-1:-1") << "none given: a new default font";
    EXPECT_FALSE(label->GetFontInheritsFromParent());
}

TEST_F(LControlDescriptorTest, ChildrenKeepTheChildOrder)
{
    const auto panel = LControlDescriptor::Create(L"Framework.Panel", L"panel", L"", L"Skin1");
    panel->SetSkin(PanelSkin());
    // name, layout order -> index answered
    const std::tuple<const wchar_t*, std::int32_t, NVRESULT> inserts[] = {
        {L"one", 1, 0}, {L"zero", 0, 0}, {L"b", 0, 0}, {L"B", 0, 0}, {L"a", 0, 1}};
    // Worked trace of the answered indexes. "one" (order 1) lands at 0 in the empty list, and
    // "zero" (order 0) goes in front of it. "b" goes before "zero" by name, and "B" before "b"
    // because upper case sorts first. "a" lands at 1, between "B" and "b".
    for (const auto& [name, order, index] : inserts)
        EXPECT_EQ(panel->InsertChild(LabelChild(name, order)), index) << Utf8(name);
    EXPECT_EQ(ChildNames(*panel), (std::vector<std::string>{"B", "a", "b", "zero", "one"}))
        << "layout order, then names with upper case first";
    auto free = LControlDescriptor::Create(L"Framework.Label", L"free", L"Framework.Panel", L"Skin1");
    // Five children exist, so the layoutless child goes to index 5.
    EXPECT_EQ(panel->InsertChild(free), 5) << "a child without layout goes last";
    // Order 9 is placed at 5, ahead of the layoutless "free", which stays last.
    EXPECT_EQ(panel->InsertChild(LabelChild(L"last", 9)), 5);

    // Order -1 moves "zero" in front of every order-0 child; the third argument shows up as the
    // layout's tabStop.
    EXPECT_EQ(panel->SetChildOrder(L"zero", -1, 3, 4), S_OK);
    EXPECT_EQ(ChildNames(*panel), (std::vector<std::string>{"zero", "B", "a", "b", "one", "last", "free"}));
    EXPECT_EQ(panel->GetSkin()->GetChildren()->GetAt(0)->Get()->GetLayout()->tabStop, 3);
    EXPECT_EQ(panel->SetChildOrder(L"missing", 0, 0, 0), E_FAIL);

    RCPtr<LControlDescriptor> removed;
    // The removed descriptor is handed back through the out parameter.
    EXPECT_EQ(panel->RemoveChildAt(0, removed), S_OK);
    EXPECT_EQ(Utf8(removed->GetName()), "zero");
    // Six children remain after the removal (indices 0 to 5). Index 6 throws std::out_of_range
    // rather than answering an error code.
    EXPECT_THROW(panel->RemoveChildAt(6, removed), std::out_of_range);
}

TEST_F(LControlDescriptorTest, SetSkinGivesAPrivateCopySharingTheChildren)
{
    const auto shared = PanelSkin();
    shared->GetChildren()->Append(LabelChild(L"label", 0));
    // The class "Old.Class" does not survive: SetSkin takes the skin's class, as the check below
    // shows.
    const auto panel = LControlDescriptor::Create(L"Old.Class", L"panel", L"", L"Skin1");
    EXPECT_EQ(panel->SetSkin(shared), S_OK);
    ASSERT_TRUE(panel->GetSkin());
    EXPECT_NE(panel->GetSkin().Get(), shared.Get());
    EXPECT_EQ(panel->GetSkin()->GetControlIdentifier().Get(), panel->GetIdentifier().Get());
    // The copy shares the children list itself, but its look handles are distinct objects.
    EXPECT_EQ(panel->GetSkin()->GetChildren().Get(), shared->GetChildren().Get());
    EXPECT_NE(panel->GetSkin()->GetLookList()->GetAt(0)->Get(), shared->GetLookList()->GetAt(0)->Get())
        << "handles of its own";
    EXPECT_EQ(Utf8(panel->GetClassName()), "Framework.Panel") << "the skin's class";

    // A skin that already belongs to the descriptor, and a descriptor without identifier, take
    // the skin itself.
    const auto own = panel->GetSkin();
    // A skin already held by this descriptor is taken as it is, without another copy.
    panel->SetSkin(own);
    EXPECT_EQ(panel->GetSkin().Get(), own.Get());
    // With an empty name there is no identifier, so the shared skin itself is stored.
    const auto loose = LControlDescriptor::Create(L"Framework.Panel", L"", L"", L"");
    loose->SetSkin(shared);
    EXPECT_EQ(loose->GetSkin().Get(), shared.Get());

    // Children of another container are re-homed: copies named in this descriptor's class and
    // the new skin's name, the other skin's children untouched.
    const auto other = PanelSkin(L"Skin2");
    auto foreign = LControlDescriptor::Create(L"Framework.Label", L"caption", L"Other.Class", L"SkinX");
    foreign->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
    other->GetChildren()->Append(foreign);
    // Re-homing gives the new skin a children list of its own. The foreign child is copied under
    // "Framework.Panel:Skin2", while the original keeps "Other.Class:SkinX".
    panel->SetSkin(other);
    const auto& children = *panel->GetSkin()->GetChildren();
    ASSERT_EQ(children.GetCount(), 1u);
    EXPECT_NE(children.GetAt(0)->Get(), foreign.Get());
    EXPECT_EQ(Utf8(children.GetAt(0)->Get()->GetIdentifier()->ToString()), "Framework.Panel:Skin2:caption");
    EXPECT_EQ(Utf8(foreign->GetIdentifier()->ToString()), "Other.Class:SkinX:caption");
    EXPECT_NE(panel->GetSkin()->GetChildren().Get(), other->GetChildren().Get());
    EXPECT_EQ(panel->GetSkin()->GetControlIdentifier().Get(), panel->GetIdentifier().Get());
}

TEST_F(LControlDescriptorTest, CloneEqualsItsSourceAndComparesLooksByBase)
{
    const auto panel = LControlDescriptor::Create(L"Framework.Panel", L"panel", L"", L"Skin1");
    panel->SetSkin(PanelSkin());
    panel->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
    panel->GetSkin()->GetChildren()->Append(LabelChild(L"label", 0));
    // The creator pointer is stored only so the clone's copy can be compared; this test never
    // calls it.
    panel->SetCachedCreator(reinterpret_cast<LControlDescriptor::ControlCreator>(&LabelChild));

    // An empty name keeps the identifier. The clone shares the layout, font, creator and children,
    // and its skin's identifier matches the clone's.
    const auto clone = panel->Clone(L"");
    EXPECT_NE(clone.Get(), panel.Get());
    EXPECT_EQ(clone->GetIdentifier().Get(), panel->GetIdentifier().Get());
    EXPECT_EQ(clone->GetLayout().Get(), panel->GetLayout().Get());
    EXPECT_EQ(clone->GetFont().Get(), panel->GetFont().Get());
    EXPECT_EQ(clone->GetCachedCreator(), panel->GetCachedCreator());
    EXPECT_EQ(clone->GetSkin()->GetChildren().Get(), panel->GetSkin()->GetChildren().Get());
    EXPECT_EQ(clone->GetSkin()->GetControlIdentifier().Get(), clone->GetIdentifier().Get());
    EXPECT_TRUE(panel->Equals(clone));
    EXPECT_TRUE(clone->Equals(panel));
    // A renamed clone gets another identifier and so is unequal.
    EXPECT_FALSE(panel->Equals(panel->Clone(L"renamed")));

    // A handle on another base of equal content.
    const auto base = panel->GetSkin()->GetLookList()->GetAt(0)->Get()->GetBase();
    // Named, so that the second name makes a second look instead of adopting this one.
    ASSERT_EQ(NV::LLookDescriptorBase::Rename(base->GetName(), L"Original"), S_OK);
    const auto twin =
        NV::LLookDescriptorBase::FindOrCreateWithName(L"Twin", base->GetClientPart(), nullptr, nullptr);
    ASSERT_NE(twin.Get(), base.Get());
    *clone->GetSkin()->GetLookList()->GetAt(0) = NV::LLookDescriptor::Create(twin);
    EXPECT_FALSE(panel->Equals(clone));

    // Layout fields, string tables and fonts take part.
    const auto other = panel->Clone(L"");
    // A layout of its own (the setter keeps a held layout of equal content): the DPI flag is
    // not compared.
    const auto unscaled = panel->GetLayout()->Copy();
    // dpiScaled is left out of the comparison, so this layout still counts as equal.
    unscaled->dpiScaled = false;
    ASSERT_EQ(other->SetLayout(unscaled), S_OK);
    EXPECT_TRUE(panel->Equals(other));
    other->GetLayout()->xSize.referenceName = L"name";
    EXPECT_FALSE(panel->Equals(other)) << "names compare exactly whatever the kind";
    // Restores the shared layout so that only the string table differs in the next checks.
    other->SetLayout(panel->GetLayout());
    NV::StringEntryMap entries;
    entries[L"LABEL"].texts[9] = L"OK";
    other->SetStringTable(NV::MakeRC<NV::LStringTable>(entries));
    EXPECT_FALSE(panel->Equals(other));
    panel->SetStringTable(NV::MakeRC<NV::LStringTable>(entries));
    EXPECT_TRUE(panel->Equals(other)) << "equal tables";
    // helpText takes part in the table comparison: changing only it makes the tables unequal.
    entries[L"LABEL"].helpText = L"the caption";
    EXPECT_FALSE(LControlDescriptor::StringTablesEqual(panel->GetStringTable(),
                                                       NV::MakeRC<NV::LStringTable>(entries)));
    // The other side has neither skin nor layout, so the two are unequal even with the same
    // identifier parts.
    EXPECT_FALSE(panel->Equals(LControlDescriptor::Create(L"Framework.Panel", L"panel", L"", L"Skin1")))
        << "no skin or layout on the other side";
}

TEST_F(LControlDescriptorTest, TopLevelDescriptorsFindTheirApplicationSkin)
{
    // The skin's root identifier, made first, leaves "-App-" as the owner text of the skin's
    // container; its controls are top-level all the same.
    const auto root = NV::LControlIdentifier::FindOrCreate(L"-App-", L"Skin1", L"-Root-");
    const auto main =
        LControlDescriptor::Create(L"FirmwareUpdater.MainControl", L"mainControl", L"", L"Skin1");
    EXPECT_EQ(Utf8(main->GetOwnerClassName()), "-App-");
    EXPECT_TRUE(main->IsTopLevel());
    // Building the application skin leaves the identifier as it was: "-App-:Skin1:mainControl",
    // matching the owner text seen above.
    NV::LAppSkin::Controls controls;
    controls.Append(main);
    const auto skin = NV::LAppSkin::Create(NV::AppSkinName(L"Skin1"), nullptr, nullptr, controls);
    EXPECT_EQ(Utf8(main->GetIdentifier()->ToString()), "-App-:Skin1:mainControl");
    // With no getter registered, no application can be found and the lookup answers null.
    EXPECT_FALSE(main->FindOwningAppSkin()) << "no application descriptor yet";

    NV::LApplicationDescriptor::Skins skins;
    skins.Append(skin);
    gApplication = NV::LApplicationDescriptor::Create(L"Application", skins);
    NV::SetApplicationDescriptorGetter(&CurrentApplication);
    EXPECT_EQ(main->FindOwningAppSkin().Get(), skin.Get());
    // LabelChild's container is a control skin, so even with an application present there is
    // nothing to find.
    EXPECT_FALSE(LabelChild(L"label", 0)->FindOwningAppSkin()) << "a child has a control skin as container";

    const auto copy = main->Clone(L"second");
    EXPECT_EQ(Utf8(copy->GetIdentifier()->ToString()), "-App-:Skin1:second");
    gApplication = nullptr;
    // The clone is named in the container of its source even when the application is gone.
    EXPECT_EQ(Utf8(main->Clone(L"third")->GetIdentifier()->ToString()), "-App-:Skin1:third")
        << "without its application skin, a clone stays in the container of that name";
}

TEST_F(LControlDescriptorTest, CreateFontResolvesAtTheWindowsDpi)
{
    struct Case
    {
        float size;
        bool relative;
        std::uint32_t dpi;
        float expected;
    };
    // Absolute 18 stays 18 even at 192 DPI. Size 0 at 144 answers 13.5, which is 9 scaled by
    // 144/96. Relative 1.5 at 96 answers 13.5, 1.5 times 9. Relative 0.8 at 96 answers 9.0, not
    // 7.2.
    const Case cases[] = {{1.5f, true, 96, 13.5f},
                          {18.0f, false, 192, 18.0f},
                          {0.8f, true, 96, 9.0f},
                          {0.0f, false, 144, 13.5f}};
    for (const Case& c : cases)
    {
        // A fresh label for each case, so size settings never carry over between cases.
        const auto label =
            LControlDescriptor::Create(L"Framework.Label", L"label", L"Framework.Panel", L"Skin1");
        label->GetFont()->SetSize(c.size);
        label->GetFont()->SetSizeIsRelative(c.relative);
        FakeRootWindow window(c.dpi);
        const NV::ConstRCPtr<NV::LFont> font = label->CreateFont(&window);
        ASSERT_TRUE(font);
        EXPECT_FLOAT_EQ(font->GetSize(), c.expected) << c.size << " at " << c.dpi;
    }
}
} // namespace
