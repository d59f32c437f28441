// The XML form of the descriptor: the attribute and locale conversions, string-table documents
// merged from two sources, a skin document building colorizers, parts, looks, look lists and
// skins with their sub-controls, and the failures (malformed XML, a sub-control without class,
// no bytes, sub-controls nested too deep, image names outside the skin's folders) that keep what
// was built. Documents are written to a temporary folder.
#include "SkinStorage/XmlSkinStorageBackend.h"
#include "SkinModel/PendingLook.h"
#include "SkinUtils/SkinUtils.h"
#include "tests/SkinModel/SkinTesting.h"
#include "tests/support/LTempFolder.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using NV::ConstRCPtr;
using NV::LColorizer;
using NV::LControlDescriptor;
using NV::LLookDescriptor;
using NV::LLookDescriptorBase;
using NV::RCPtr;
using NV::XmlSkinStorageBackend;
using SkinTesting::Utf8;
using SkinTesting::Wide;
using String = NV::StringT<wchar_t, char>;
namespace fs = std::filesystem;

std::string LanguageText(const NV::LStringTable& table, const wchar_t* id, std::uint32_t language)
{
    // GetEntry fills the entry. The count check runs before at(), so at() is only reached for a
    // language the entry holds and cannot throw.
    NV::NamedStringMap entry;
    if (!table.GetEntry(id, entry) || entry.texts.count(language) == 0)
        return "<none>";
    return Utf8(entry.texts.at(language));
}

// Returns the names of the control's skin children in the order the children list stores them. The
// ordering tests compare this order directly with the document order.
std::vector<std::string> XmlChildNames(const LControlDescriptor& control)
{
    std::vector<std::string> names;
    const auto& children = *control.GetSkin()->GetChildren();
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        names.push_back(Utf8((*children.GetAt(i))->GetName()));
    return names;
}

// Returns the first child whose UTF-8 name equals the given name exactly, or an empty pointer when
// none does. Most callers assert on the result before dereferencing it.
RCPtr<LControlDescriptor> FindChild(const LControlDescriptor& control, const char* name)
{
    const auto& children = *control.GetSkin()->GetChildren();
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        if (Utf8((*children.GetAt(i))->GetName()) == name)
            return *children.GetAt(i);
    return RCPtr<LControlDescriptor>();
}

// Each element covers one rule. The outer Application is the root element, so its name goes
// unused. "Clear" has only six hex digits. "HalfRamp" lacks GradientEndY. "Nothing" names an
// unknown colorizer. The look list refers to index 7, beyond NumLooks 3, and to an unknown look.
// One CreateParam holds an entity and another has an unknown Type. "spacer" has an empty Class and
// a hex LayoutOrder.
const char* const kSkins = R"(<?xml version="1.0" encoding="UTF-8"?>
<Application Name="NotTheRoot">
  <Application Name="Updater"/>
  <Colorizers>
    <Colorizer Name="Grey" ColorType="Solid" Color="0x804D4D4D"/>
    <Colorizer Name="Clear" ColorType="Solid" Color="0x336699"/>
    <Colorizer Name="Ramp" ColorType="LinearGradient" Color="0xFF000000" GradientEndColor="0xFFFFFFFF"
               GradientStartX="0" GradientStartY="0" GradientEndX="1" GradientEndY="1"/>
    <Colorizer Name="HalfRamp" ColorType="LinearGradient" Color="0xFF000000" GradientEndColor="0xFFFFFFFF"
               GradientStartX="0" GradientStartY="0" GradientEndX="1"/>
  </Colorizers>
  <Parts>
    <Part Name="Face" Width="10" Height="20" ResizeType="Tile" ColorizerName="Grey" ColorizerAlphaMod="0.5"/>
    <Part Name="Sprite" Width="4" Height="4" ResizeType="Center" ImageFile="Button.PNG" ImageLocX="8" ImageLocY="0"/>
    <Part Name="Nothing" Width="4" Height="4" ResizeType="Stretch" ColorizerName="Unknown"/>
  </Parts>
  <Looks>
    <Look Name="XmlNormal">
      <ClientPart Name="Face" OffsetLeft="1" OffsetTop="2" OffsetRight="-1" OffsetBottom="-2"/>
      <TextProperties TextLeftRel="0" TextLeftAbs="3" TextRightRel="1" TextRightAbs="-3" TextHAlign="0.5"
                      TextTopRel="0" TextTopAbs="1" TextBottomRel="1" TextBottomAbs="-1" TextVAlign="0.5"
                      TextForegroundPart="Face"/>
      <NonClientParts Name="XmlFrame">
        <NonClientPart Name="Sprite" OffsetLeft="0" Width="0" Height="3"/>
      </NonClientParts>
    </Look>
  </Looks>
  <LookLists>
    <LookList Name="ButtonLooks" NumLooks="3">
      <Look Name="XmlNormal" Index="0"/>
      <Look Name="XmlNormal" Index="7"/>
      <Look Name="Missing" Index="1"/>
    </LookList>
  </LookLists>
  <Skins>
    <Skin Name="Skin1" FontName="Arial" FontSize="8.25" FontStyle="0">
      <SubControl Class="Framework.Panel" Name="main" LayoutOrder="0" TabStop="4" IsVisible="False"
                  XPositionToControl="Screen" YPositionToControl="Active Window" XSizeToControl="Self" XSizeAbs="800"
                  YSizeToControl="toolbar" XMinSizeToControl="Self" YMaxSizeToControl="Children"
                  FontName="Arial" FontSize="10" TextOverflowXType="Wrap" TextOverflowYType="Wrap">
        <Skin Name="Plain" LookList="ButtonLooks"/>
        <CreateParamList>
          <CreateParam ID="title" Type="String">a &amp; b</CreateParam>
          <CreateParam ID="note" Type="Text">ignored</CreateParam>
        </CreateParamList>
        <SubControl Class="Framework.Label" Name="b" LayoutOrder="2"><Skin Name="Plain"/></SubControl>
        <SubControl Class="Framework.Label" Name="C" LayoutOrder="1"><Skin Name="Plain"/></SubControl>
        <SubControl Class="Framework.Label" Name="a" LayoutOrder="1"><Skin Name="Plain"/></SubControl>
      </SubControl>
      <SubControl Class="" Name="spacer" TabStop="4" IsVisible="False" LayoutOrder="0x12345"><Skin Name="Plain"/></SubControl>
      <SubControl Class="Framework.Label" Name="first" LayoutOrder="9"><Skin Name="Plain"/></SubControl>
    </Skin>
  </Skins>
</Application>
)";

// A folder of documents, removed afterwards; the skin root stays unset unless a test sets it.
class XmlSkinStorageBackendTest : public SkinTesting::SkinFixture
{
protected:
    // Saves the process-wide skin root and clears it, so each test starts without one. The
    // destructor puts the saved value back, so a test that sets a root cannot affect the tests
    // that follow.
    XmlSkinStorageBackendTest()
    {
        mPreviousRoot = NV::SkinUtils::GetSkinRootFolder();
        NV::SkinUtils::SetSkinRootFolder(String());
    }
    ~XmlSkinStorageBackendTest() override { NV::SkinUtils::SetSkinRootFolder(mPreviousRoot); }

    // Binary mode writes the bytes exactly as given, with no newline translation. The unnamed
    // stream is closed and flushed at the end of its full expression, before the path is returned.
    // The path is returned as a wide string because the back-end takes wide file names.
    String Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(mFolder / name, std::ios::binary) << text;
        return Wide((mFolder / name).string());
    }

    // mTemp must stay declared before mFolder. Members are initialised in declaration order, and
    // mFolder reads mTemp's path.
    TestSupport::LTempFolder mTemp{"nv-xml"};
    const fs::path mFolder = mTemp.GetPath();
    String mPreviousRoot;
};

// Pins the conversions from attribute text to values that every loader in this file relies on.
TEST(XmlSkinStorageConversions, AttributeGettersAndLocaleIds)
{
    struct IntCase
    {
        const wchar_t* text;
        std::int32_t value;
    };
    // Pins several integer cases. "0x12345" gives 4660, which is 0x1234, so only four hex digits
    // are read. A bare or invalid "0x" gives 0, and so does an upper-case "0X". Leading digits
    // before junk count ("12ab" gives 12), and leading spaces are skipped. Overflow clamps to
    // 2147483647.
    for (const IntCase& c : {IntCase{L"0x1f", 31},
                             {L"0x12345", 4660},
                             {L"0x", 0},
                             {L"0xg", 0},
                             {L"0X10", 0},
                             {L"12ab", 12},
                             {L"  -7", -7},
                             {L"", 0},
                             {L"99999999999", 2147483647}})
    {
        // The sentinel -99 proves that each case writes the output. The call returns true for any
        // present attribute, even when its text is not a number.
        std::int32_t value = -99;
        EXPECT_TRUE(XmlSkinStorageBackend::GetIntAttribute({{L"A", c.text}}, L"A", value));
        EXPECT_EQ(value, c.value) << c.text;
    }
    // ParseLocaleId differs from the integer getter. It accepts "0X", it turns both decimal
    // overflow and "0x80000000" into 0 rather than clamping, and it keeps a leading minus sign.
    for (const IntCase& c : {IntCase{L"0x409", 1033},
                             {L"1033", 1033},
                             {L"0x", 0},
                             {L"12ab", 12},
                             {L"99999999999", 0},
                             {L"0XFF", 255},
                             {L"-5", -5},
                             {L"0x80000000", 0},
                             {L"x", 0}})
        EXPECT_EQ(XmlSkinStorageBackend::ParseLocaleId(c.text), c.value) << c.text;

    // Only the exact text "True" reads as true. Any other spelling reads as false, yet the
    // attribute still counts as found.
    for (const auto& [text, expected] :
         {std::pair{L"True", true}, {L"TRUE", false}, {L"true", false}, {L"1", false}})
    {
        // The output starts as the opposite of the expected value, so a call that wrote nothing
        // would fail the check.
        bool value = !expected;
        EXPECT_TRUE(XmlSkinStorageBackend::GetBoolAttribute({{L"B", text}}, L"B", value));
        EXPECT_EQ(value, expected) << text;
    }
    // Floats skip leading spaces and ignore trailing junk (" -1.5e1x" gives -15). A non-number
    // gives 0. A value beyond float range clamps to the largest float, 3.4028235e38.
    for (const auto& [text, expected] :
         {std::pair{L"8.25", 8.25f}, {L" -1.5e1x", -15.0f}, {L"abc", 0.0f}, {L"1e300", 3.4028235e38f}})
    {
        float value = -1;
        EXPECT_TRUE(XmlSkinStorageBackend::GetFloatAttribute({{L"F", text}}, L"F", value));
        EXPECT_FLOAT_EQ(value, expected) << text;
    }

    // Absent attributes leave the output alone; names are exact, also among names that begin
    // alike, whether the attributes are the parser's UTF-8 pairs or wide pairs built by hand. Of
    // two equal names the first counts.
    std::int32_t untouched = 5;
    // The lookup is case-sensitive: "a" does not match "A", and the output keeps its 5.
    EXPECT_FALSE(XmlSkinStorageBackend::GetIntAttribute({{L"a", L"1"}}, L"A", untouched));
    EXPECT_EQ(untouched, 5);
    // A flat, null-terminated array of alternating UTF-8 names and values, the form the parser
    // hands over. It includes names of two, three and four UTF-8 bytes, and repeats "XSize" with a
    // later value of 8.
    const char* const parsed[] = {
        "XSize",        "1", "XSizeAbs",         "2", "XSizeRel", "3", "XSizeToControl", "4", "\xC3\x89", "5",
        "\xE2\x82\xAC", "6", "\xF0\x9F\x98\x80", "7", "XSize",    "8", nullptr};
    // Both forms must give identical results, so the UTF-8 pairs are compared by the decoded
    // character, not by bytes.
    const XmlSkinStorageBackend::Attributes forms[] = {XmlSkinStorageBackend::Attributes(parsed),
                                                       {{L"XSize", L"1"},
                                                        {L"XSizeAbs", L"2"},
                                                        {L"XSizeRel", L"3"},
                                                        {L"XSizeToControl", L"4"},
                                                        {L"\u00C9", L"5"},
                                                        {L"\u20AC", L"6"},
                                                        {L"\U0001F600", L"7"},
                                                        {L"XSize", L"8"}}};
    // An expected value of -1 marks a name that must not match. The call returns false and the
    // output stays at -1. Prefixes, extensions and neighbouring code points are all checked, and
    // "XSize" must yield the first value, 1, not 8.
    for (const XmlSkinStorageBackend::Attributes& attributes : forms)
        for (const auto& [name, expected] : {std::pair{L"XSize", 1},
                                             {L"XSizeAbs", 2},
                                             {L"XSizeRel", 3},
                                             {L"XSizeToControl", 4},
                                             {L"\u00C9", 5},
                                             {L"\u20AC", 6},
                                             {L"\U0001F600", 7},
                                             {L"XSiz", -1},
                                             {L"XSizeAbsX", -1},
                                             {L"XSizeAb", -1},
                                             {L"", -1},
                                             {L"E", -1},
                                             {L"\u00C8", -1},
                                             {L"\u20AB", -1},
                                             {L"\U0001F601", -1}})
        {
            std::int32_t value = -1;
            EXPECT_EQ(XmlSkinStorageBackend::GetIntAttribute(attributes, name, value), expected >= 0) << name;
            EXPECT_EQ(value, expected) << name;
        }
    // An empty attribute set finds nothing.
    EXPECT_FALSE(
        XmlSkinStorageBackend::GetIntAttribute(XmlSkinStorageBackend::Attributes(), L"XSize", untouched));
}

// Each attribute is given a distinct value, so a value routed to the wrong field shows up as a
// mismatch.
TEST_F(XmlSkinStorageBackendTest, EveryLayoutAttributeReachesItsField)
{
    const String skins = Write("Layout.xml", R"(<R><Skins><Skin Name="S">
        <SubControl Class="Framework.Panel" Name="all" ClipToParent="False" Z_Order="3" TabStop="5" LayoutOrder="7"
                    IsVisible="False"
                    XPlacementAnchor="0.25" XIsDocked="True" XPositionToControl="left" XPositionRel="0.5" XPositionAbs="11"
                    XSizeToControl="Parent" XSizeRel="0.75" XSizeAbs="12"
                    YPlacementAnchor="0.125" YIsDocked="False" YPositionToControl="Client" YPositionRel="0.375"
                    YPositionAbs="13" YSizeToControl="right" YSizeRel="0.625" YSizeAbs="14"
                    XMinSizeToControl="minX" XMinSizeRel="0.1" XMinSizeAbs="15"
                    YMinSizeToControl="Self" YMinSizeRel="0.2" YMinSizeAbs="16"
                    XMaxSizeToControl="Children" XMaxSizeRel="0.3" XMaxSizeAbs="17"
                    YMaxSizeToControl="maxY" YMaxSizeRel="0.4" YMaxSizeAbs="18"><Skin Name="Plain"/></SubControl>
      </Skin></Skins></R>)");
    // The constructor argument is the application name kept until a document sets another (see the
    // failed string-table load below).
    XmlSkinStorageBackend storage(L"Factory");
    ASSERT_EQ(storage.LoadSkins(skins), S_OK);
    ASSERT_EQ(storage.GetSkins().GetCount(), 1u);
    const RCPtr<LControlDescriptor> child = FindChild(**storage.GetSkins().GetAt(0), "all");
    ASSERT_TRUE(child);
    const NV::LLayoutDescriptor& layout = *child->GetLayout();
    EXPECT_FALSE(layout.clip);
    EXPECT_EQ(layout.zOrder, 3);
    EXPECT_EQ(layout.tabStop, 5);
    EXPECT_EQ(layout.lOrder, 7);
    EXPECT_FALSE(layout.visible);

    EXPECT_FLOAT_EQ(layout.xAnchor, 0.25f);
    EXPECT_TRUE(layout.dockedX);
    // The test pins that an X position naming "left" becomes kind Self with that reference name.
    // The Y size naming "right" becomes Sibling.
    EXPECT_EQ(layout.xPosition.kind, NV::ReferenceKind::Self);
    EXPECT_EQ(layout.xPosition.referenceName, "left");
    EXPECT_FLOAT_EQ(layout.xPosition.relOffset, 0.5f);
    EXPECT_DOUBLE_EQ(layout.xPosition.absOffset, 11.0);
    EXPECT_EQ(layout.xSize.kind, NV::ReferenceKind::Parent);
    EXPECT_FLOAT_EQ(layout.xSize.relOffset, 0.75f);
    EXPECT_DOUBLE_EQ(layout.xSize.absOffset, 12.0);

    EXPECT_FLOAT_EQ(layout.yAnchor, 0.125f);
    EXPECT_FALSE(layout.dockedY);
    EXPECT_EQ(layout.yPosition.kind, NV::ReferenceKind::Client);
    EXPECT_FLOAT_EQ(layout.yPosition.relOffset, 0.375f);
    EXPECT_DOUBLE_EQ(layout.yPosition.absOffset, 13.0);
    EXPECT_EQ(layout.ySize.kind, NV::ReferenceKind::Sibling);
    EXPECT_EQ(layout.ySize.referenceName, "right");
    EXPECT_FLOAT_EQ(layout.ySize.relOffset, 0.625f);
    EXPECT_DOUBLE_EQ(layout.ySize.absOffset, 14.0);

    // Holds a reference into the layout, which outlives the loop. Each row pairs a limit with the
    // values its attributes gave.
    struct LimitCase
    {
        const char* what;
        const NV::SizeLimit& limit;
        bool useReference;
        const char* reference;
        float rel;
        double abs;
    };
    // A Self reference on the Y minimum leaves useReference false and the name empty. Any other
    // name, "Children" included, sets useReference and keeps the name.
    for (const LimitCase& c : {LimitCase{"x min", layout.xMinSize, true, "minX", 0.1f, 15.0},
                               {"y min", layout.yMinSize, false, "", 0.2f, 16.0},
                               {"x max", layout.xMaxSize, true, "Children", 0.3f, 17.0},
                               {"y max", layout.yMaxSize, true, "maxY", 0.4f, 18.0}})
    {
        EXPECT_EQ(c.limit.useReference, c.useReference) << c.what;
        EXPECT_EQ(c.limit.referenceName, c.reference) << c.what;
        EXPECT_FLOAT_EQ(c.limit.relOffset, c.rel) << c.what;
        EXPECT_DOUBLE_EQ(c.limit.absOffset, c.abs) << c.what;
    }
}

// One object is reused, and each call replaces the stored name. A trailing '/' is added when
// missing. Names already ending in '/' or '\' stay as given, and "::" is kept unchanged.
TEST(XmlSkinStorageConversions, SourceNames)
{
    XmlSkinStorageBackend storage(L"App");
    for (const auto& [given, stored] : {std::pair{L"::", L"::"},
                                        {L"/skins", L"/skins/"},
                                        {L"/skins/", L"/skins/"},
                                        {L"C:\\Skins\\", L"C:\\Skins\\"}})
    {
        storage.SetSourceName(given);
        EXPECT_EQ(storage.GetSourceName(), stored);
    }
}

TEST_F(XmlSkinStorageBackendTest, StringTablesOfBothSourcesMerge)
{
    // The ID "Main|label|extra" is split at '|', and the table is keyed by the first two fields
    // only (see the at() call below). The two TITLE locales 0x409 and 1033 are the same number,
    // 1033, so their texts join.
    const String application = Write("StringTables.xml", R"(<Application Name="Root">
        <StringTable ID="Main|label|extra">
          <String ID="TITLE"><Locale LCID="0x409">Fish &amp; chips</Locale><Locale LCID="1033">!</Locale></String>
          <String><Locale LCID="7">Titel</Locale></String>
          <String ID="EMPTY"><Locale LCID="9"/></String>
          <String ID="LATER"><Locale LCID="9">x</Locale></String>
          <String ID="TITLE"><Locale LCID="9">a<String ID="LATER">b</String>c</Locale></String>
        </StringTable>
        <StringTable><String ID="LONE"><Locale LCID="12ab">x</Locale></String></StringTable>
      </Application>)");
    // The second source uses another root element. Its Application element sets the name that the
    // application reports afterwards.
    const String framework = Write("FrameworkStrings.xml", R"(<Strings>
        <Application Name="Framework"/>
        <StringTable ID="Main|label"><String ID="TITLE"><Locale LCID="1033">?</Locale></String></StringTable>
      </Strings>)");

    XmlSkinStorageBackend storage(L"Factory");
    // Both sources feed one set of tables. Text for the same table, id and language is appended in
    // load order.
    ASSERT_EQ(storage.LoadStringTables(application, framework, L"unused"), S_OK);
    EXPECT_EQ(storage.GetApplicationName(), "Framework") << "the root element is skipped";
    // Two tables result: {Main, label} and the one from the StringTable without ID, keyed by two
    // empty strings.
    ASSERT_EQ(storage.GetStringTables().size(), 2u);
    const NV::LStringTable& main = *storage.GetStringTables().at({L"Main", L"label"});
    // Worked example: "Fish & chips" from 0x409, then "!" from 1033, then "?" from the second
    // source's 1033 gives "Fish & chips!?".
    EXPECT_EQ(LanguageText(main, L"TITLE", 1033), "Fish & chips!?");
    EXPECT_EQ(LanguageText(main, L"TITLE", 7), "Titel") << "a String without ID continues the previous one";
    EXPECT_EQ(LanguageText(main, L"EMPTY", 9), "");
    // Text goes to the string that is current when it comes, and an end tag ends it.
    EXPECT_EQ(LanguageText(main, L"TITLE", 9), "a");
    // LATER already held "x" for locale 9. The nested String makes it current, so "b" is appended
    // to give "xb". The nested end tag leaves no string current, so "c" reaches neither TITLE nor
    // LATER.
    EXPECT_EQ(LanguageText(main, L"LATER", 9), "xb");
    // The locale "12ab" parses to 12 through the leading digits, as in the locale table above.
    EXPECT_EQ(LanguageText(*storage.GetStringTables().at({L"", L""}), L"LONE", 12), "x");

    // A missing first source ends the load before the second.
    XmlSkinStorageBackend second(L"Factory");
    // With the first file missing, the call returns E_FAIL before reading the second. No table is
    // made, and the name stays "Factory".
    EXPECT_EQ(second.LoadStringTables(Wide((mFolder / "missing.xml").string()), framework, L""), E_FAIL);
    EXPECT_TRUE(second.GetStringTables().empty());
    EXPECT_EQ(second.GetApplicationName(), "Factory");
}

TEST_F(XmlSkinStorageBackendTest, ASkinDocumentBuildsTheModel)
{
    // The file on disk is upper-case, while the back-end lower-cases image names. The test thus
    // checks that lookup ignores case and that the stored path keeps the case found on disk.
    std::ofstream(mFolder / "Button.PNG") << "png";
    const String skins = Write("Skins.xml", kSkins);
    {
        XmlSkinStorageBackend storage(L"Factory");
        // Image names in the document are resolved relative to this source folder.
        storage.SetSourceName(Wide(mFolder.string()));
        ASSERT_EQ(storage.LoadSkins(skins), S_OK);
        // The outer Application is the root element and is skipped, so the nested one sets the
        // name.
        EXPECT_EQ(storage.GetApplicationName(), "Updater");

        // Colours are AARRGGBB; six digits leave alpha 0. A gradient needs all five attributes.
        const RCPtr<LColorizer> grey = NV::DescriptorRegistry<LColorizer>::FindByName(L"Grey", false);
        ASSERT_TRUE(grey);
        // All four bytes of an eight-digit value are kept: alpha 0x80, then the red, green and
        // blue bytes.
        EXPECT_EQ(grey->GetColour().ToDWORD(), 0x804D4D4Du);
        EXPECT_EQ(NV::DescriptorRegistry<LColorizer>::FindByName(L"Clear", false)->GetColour().ToDWORD(),
                  0x00336699u);
        EXPECT_EQ(NV::DescriptorRegistry<LColorizer>::FindByName(L"Ramp", false)->GetType(),
                  LColorizer::kLinearGradient);
        // HalfRamp gives only four of the five gradient attributes, so it stays solid.
        EXPECT_EQ(NV::DescriptorRegistry<LColorizer>::FindByName(L"HalfRamp", false)->GetType(),
                  LColorizer::kSolid);

        // Image names are lower-cased, listed so, and found on disk whatever their case.
        const auto sprite = NV::LVisualPartDescriptor::FindByName(L"Sprite", false);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->GetImage().file, (mFolder / "Button.PNG").string());
        EXPECT_EQ(sprite->GetImage().x, 8);
        const NV::StringArrayT<wchar_t, char> images = storage.GetImageNames();
        ASSERT_EQ(images.GetCount(), 1u);
        EXPECT_EQ(*images.GetAt(0), "button.png");
        // A part whose colorizer name is not registered is not registered either.
        EXPECT_FALSE(NV::LVisualPartDescriptor::FindByName(L"Nothing", false));
        EXPECT_FLOAT_EQ(NV::LVisualPartDescriptor::FindByName(L"Face", false)->GetAlphaModifier(), 0.5f);

        // The look, registered at its end tag with its three elements.
        const RCPtr<LLookDescriptorBase> look = LLookDescriptorBase::FindByName(L"XmlNormal", false);
        ASSERT_TRUE(look);
        EXPECT_EQ(look->GetClientPart()->GetPlacement().bottom, -2);
        // Index 1 of the absolute X offsets holds TextRightAbs, -3. Index 0 would hold the left
        // value, 3.
        EXPECT_EQ(look->GetText()->GetPlacement().xAbsOffset[1], -3);
        ASSERT_TRUE(look->GetNonClientList());
        EXPECT_EQ(look->GetNonClientList()->GetName(), "XmlFrame");
        const NV::LDockPlacement& docked =
            look->GetNonClientList()->GetDockedParts().GetAt(0)->Get()->GetPlacement();
        // OffsetLeft alone gives mask 1. The test pins that Width="0" leaves hasWidth false, while
        // Height="3" sets hasHeight.
        EXPECT_EQ(docked.mask, 1);
        EXPECT_FALSE(docked.hasWidth);
        EXPECT_TRUE(docked.hasHeight);
        // Once the look's end tag has been handled, no look is left pending.
        EXPECT_FALSE(NV::GetPendingLook());

        ASSERT_EQ(storage.GetSkins().GetCount(), 1u);
        const LControlDescriptor& skin = **storage.GetSkins().GetAt(0);
        EXPECT_EQ(skin.GetSkin()->GetSkinName(), "Skin1");
        EXPECT_EQ(skin.GetFont()->GetFamily(), "Arial");
        EXPECT_FLOAT_EQ(skin.GetFont()->GetSize(), 8.25f);
        // Top-level controls keep document order, although their LayoutOrder values are 0, 4660
        // and 9.
        EXPECT_EQ(XmlChildNames(skin), std::vector<std::string>({"main", "spacer", "first"}))
            << "document order";

        const RCPtr<LControlDescriptor> main = FindChild(skin, "main");
        ASSERT_TRUE(main);
        // Inside "main", the document order b(2), C(1), a(1) comes back as a, C, b. Children of a
        // sub-control are therefore not kept in document order.
        EXPECT_EQ(XmlChildNames(*main), std::vector<std::string>({"a", "C", "b"}));
        EXPECT_EQ(main->GetClassName(), "Framework.Panel");
        EXPECT_EQ(main->GetSkin()->GetSkinName(), "Plain");
        const NV::LLayoutDescriptor& layout = *main->GetLayout();
        EXPECT_EQ(layout.tabStop, 4);
        EXPECT_FALSE(layout.visible);
        // "Screen" maps to Parent, "Active Window" to Client and "Self" to Self. An unknown name
        // such as "toolbar" maps to Sibling and keeps the name.
        EXPECT_EQ(layout.xPosition.kind, NV::ReferenceKind::Parent);
        EXPECT_EQ(layout.yPosition.kind, NV::ReferenceKind::Client);
        EXPECT_EQ(layout.xSize.kind, NV::ReferenceKind::Self);
        EXPECT_DOUBLE_EQ(layout.xSize.absOffset, 800.0);
        EXPECT_EQ(layout.ySize.kind, NV::ReferenceKind::Sibling);
        EXPECT_EQ(layout.ySize.referenceName, "toolbar");
        // "Self" as the X minimum reference sets no reference. "Children" as the Y maximum
        // reference does.
        EXPECT_FALSE(layout.xMinSize.useReference);
        EXPECT_TRUE(layout.yMaxSize.useReference);
        EXPECT_EQ(main->GetFont()->GetXOverflow(), NV::LFontDescriptor::kWrap);
        // TextOverflowYType="Wrap" leaves the vertical overflow at the value of "first", which set
        // no overflow at all.
        EXPECT_EQ(main->GetFont()->GetYOverflow(), FindChild(skin, "first")->GetFont()->GetYOverflow())
            << "no vertical wrap: as the descriptor was made";
        // The sub-control's FontSize 10 replaces the skin's 8.25 for that control.
        EXPECT_FLOAT_EQ(main->GetFont()->GetSize(), 10.0f);

        // The look list: entry 0 is the look; the out-of-range and unknown references change
        // nothing.
        const auto& looks = *main->GetSkin()->GetLookList();
        // The list has NumLooks entries, three, whatever its Look elements refer to.
        ASSERT_EQ(looks.GetCount(), 3u);
        ASSERT_TRUE(*looks.GetAt(0));
        // Entry 0 wraps the same registered base found by name above, compared by pointer.
        EXPECT_EQ((*looks.GetAt(0))->GetBase().Get(), look.Get());
        // Index 7 is beyond the three entries and "Missing" is not registered, so both are ignored
        // and entry 1 stays empty.
        EXPECT_FALSE(*looks.GetAt(1));

        // A value split at an entity is kept whole; an unknown type stores nothing.
        const auto& params = main->GetCreateParams()->GetParams();
        // Only the String parameter is stored. The "Text" type is not recognised, so "note" is
        // dropped. The stored value is the whole "a & b", not only the part after the entity.
        ASSERT_EQ(params.size(), 1u);
        EXPECT_EQ(params.at(L"title").value, "a & b");

        // A sub-control without class takes no tab stop or visibility.
        const NV::LLayoutDescriptor& spacer = *FindChild(skin, "spacer")->GetLayout();
        // The empty Class drops TabStop="4" and IsVisible="False", so the defaults remain.
        // LayoutOrder "0x12345" still gives 4660, as in the getter table.
        EXPECT_EQ(spacer.tabStop, NV::LLayoutDescriptor().tabStop);
        EXPECT_TRUE(spacer.visible);
        EXPECT_EQ(spacer.lOrder, 4660);
    }
}

TEST_F(XmlSkinStorageBackendTest, FailuresKeepWhatWasBuiltAndLoadsAppend)
{
    XmlSkinStorageBackend storage(L"Factory");
    ASSERT_EQ(storage.LoadSkins(Write("One.xml", R"(<R><Skins><Skin Name="One"/></Skins></R>)")), S_OK);
    // The Skin start tag is handled before the parser meets the mismatched end tag. Skin "Two" is
    // therefore appended although the load returns E_FAIL.
    EXPECT_EQ(storage.LoadSkins(Write("Broken.xml", R"(<R><Skins><Skin Name="Two"></Skins></R>)")), E_FAIL);
    ASSERT_EQ(storage.GetSkins().GetCount(), 2u);
    EXPECT_EQ((*storage.GetSkins().GetAt(1))->GetSkin()->GetSkinName(), "Two");

    // A sub-control without class ends the parse; the skin before it stays.
    EXPECT_EQ(
        storage.LoadSkins(Write("NoClass.xml", R"(<R><Skin Name="Three"><SubControl Name="x"/></Skin></R>)")),
        E_FAIL);
    EXPECT_EQ(storage.GetSkins().GetCount(), 3u);
    try
    {
        // Called directly, the same element throws a std::exception. Through LoadSkins it shows up
        // as E_FAIL.
        storage.XMLStartElement("SubControl", {{L"Name", L"x"}});
        FAIL() << "no exception";
    }
    catch (const std::exception& error)
    {
        EXPECT_STREQ(error.what(),
                     "Runtime Error : Bad Subcontrol Element : NV::XmlSkinStorageBackend::XMLStartElement"
                     " : NVFramework/ControlBase/XMLSkinStorageBackend : Line 654");
    }

    // No bytes, an empty file and a missing file fail without parsing.
    EXPECT_EQ(storage.ParseBuffer(nullptr, 0), E_FAIL);
    // The three bytes lack a terminating zero, but with a length of 0 they are never read. The
    // call fails just as a null buffer does.
    const std::uint8_t noZero[] = {'<', 'a', '>'};
    EXPECT_EQ(storage.ParseBuffer(noZero, 0), E_FAIL);
    EXPECT_EQ(storage.LoadSkins(Write("Empty.xml", "")), E_FAIL);
    EXPECT_EQ(storage.LoadSkins(Wide((mFolder / "missing.xml").string())), E_FAIL);
    // None of the empty, missing or zero-length inputs added a skin.
    EXPECT_EQ(storage.GetSkins().GetCount(), 3u);
}

TEST_F(XmlSkinStorageBackendTest, ALookDefinitionHoldsThePendingSlotUntilItsEnd)
{
    XmlSkinStorageBackend storage(L"Factory");
    // The document closes Looks while Look is still open, so the parse fails inside the
    // definition.
    const String document =
        Write("Looks.xml", R"(<R><Colorizers><Colorizer Name="C" ColorType="Solid" Color="0xFF000000"/>
        </Colorizers><Parts><Part Name="P" Width="1" Height="1" ResizeType="Stretch" ColorizerName="C"/></Parts>
        <Looks><Look Name="Open"><ClientPart Name="P" OffsetLeft="0" OffsetTop="0" OffsetRight="0" OffsetBottom="0"/>
        </Looks></R>)");
    // The document breaks off inside the definition: the slot is freed and the look never
    // registered.
    EXPECT_EQ(storage.LoadSkins(document), E_FAIL);
    EXPECT_FALSE(NV::GetPendingLook());
    EXPECT_FALSE(LLookDescriptorBase::FindByName(L"Open", false));

    // Driving the element handlers by hand shows the state between calls: a Look start tag takes
    // the pending slot until its end tag.
    storage.XMLStartElement("Looks", {});
    storage.XMLStartElement("Look", {{L"Name", L"Later"}});
    ASSERT_TRUE(NV::GetPendingLook());
    // Builds a separate look base from part P, for the Create checks that follow.
    const RCPtr<LLookDescriptorBase> other = LLookDescriptorBase::FindOrCreate(
        NV::LDockedPart::Create(NV::LVisualPartDescriptor::FindByName(L"P", false), {}), {}, {});
    EXPECT_FALSE(LLookDescriptor::Create(other)) << "no handle while a look is being built";
    storage.XMLStartElement("ClientPart", {{L"Name", L"P"},
                                           {L"OffsetLeft", L"1"},
                                           {L"OffsetTop", L"0"},
                                           {L"OffsetRight", L"0"},
                                           {L"OffsetBottom", L"0"}});
    // The end tag registers "Later" with the client part just given and frees the slot, so Create
    // succeeds again.
    storage.XMLEndElement("Look");
    EXPECT_FALSE(NV::GetPendingLook());
    EXPECT_TRUE(LLookDescriptor::Create(other));
    const RCPtr<LLookDescriptorBase> later = LLookDescriptorBase::FindByName(L"Later", false);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->GetClientPart()->GetPlacement().left, 1);

    // A second definition of a registered name makes no look; its elements find none to fill.
    storage.XMLStartElement("Look", {{L"Name", L"Later"}});
    EXPECT_FALSE(NV::GetPendingLook());
    storage.XMLStartElement("ClientPart", {{L"Name", L"P"},
                                           {L"OffsetLeft", L"5"},
                                           {L"OffsetTop", L"0"},
                                           {L"OffsetRight", L"0"},
                                           {L"OffsetBottom", L"0"}});
    storage.XMLEndElement("Look");
    EXPECT_EQ(later->GetClientPart()->GetPlacement().left, 1);
}
// Sub-controls nest at most a hundred deep: a deeper document fails, however deep, and leaves
// the back-end ready for the next one.
TEST_F(XmlSkinStorageBackendTest, SubControlsNestAtMostAHundredLevels)
{
    ASSERT_EQ(XmlSkinStorageBackend::kMaxNesting, 100u);
    // Builds a document with the given number of nested SubControl elements. Each carries its own
    // Skin element, so every level is a complete control.
    const auto nested = [](int levels)
    {
        std::string text = R"(<R><Skins><Skin Name="S">)";
        for (int i = 0; i < levels; ++i)
            text += R"(<SubControl Class="P" Name="c"><Skin Name="s"/>)";
        for (int i = 0; i < levels; ++i)
            text += "</SubControl>";
        return text + "</Skin></Skins></R>";
    };
    XmlSkinStorageBackend storage(L"Factory");
    // Exactly kMaxNesting levels, 100, still load.
    ASSERT_EQ(storage.LoadSkins(Write("Deep.xml", nested(100))), S_OK);
    RCPtr<LControlDescriptor> control = *storage.GetSkins().GetAt(0);
    int depth = 0;
    // Follows the first child down until a control has no children. Each step is one level, so 100
    // sub-controls give a depth of 100.
    for (; control->GetSkin()->GetChildren()->GetCount() > 0; ++depth)
        control = *control->GetSkin()->GetChildren()->GetAt(0);
    EXPECT_EQ(depth, 100);
    // Both one level too many and 50000 levels fail.
    for (const int levels : {101, 50000})
        EXPECT_EQ(storage.LoadSkins(Write("Deeper.xml", nested(levels))), E_FAIL) << levels;
    // Failed loads keep their partly built skins, so the new skin is the last one in the list, not
    // the second. Its single child shows that the failed documents left no sub-controls open.
    ASSERT_EQ(storage.LoadSkins(Write("Flat.xml", nested(1))), S_OK);
    EXPECT_EQ(XmlChildNames(**storage.GetSkins().GetAt(storage.GetSkins().GetCount() - 1)),
              std::vector<std::string>{"c"})
        << "the next document starts outside the sub-controls the failed one left open";

    // A fresh back-end fed by hand accepts 100 SubControl start tags. The 101st throws with the
    // depth in its message.
    XmlSkinStorageBackend direct(L"Factory");
    direct.XMLStartElement("R", {});
    direct.XMLStartElement("Skin", {{L"Name", L"S"}});
    for (int i = 0; i < 100; ++i)
        direct.XMLStartElement("SubControl", {{L"Class", L"P"}, {L"Name", L"c"}});
    try
    {
        direct.XMLStartElement("SubControl", {{L"Class", L"P"}, {L"Name", L"c"}});
        FAIL() << "no exception";
    }
    catch (const std::exception& error)
    {
        EXPECT_STREQ(error.what(), "SubControl elements nest deeper than 100 levels");
    }
}

// Image names are looked for inside the source folder (or the skin root's image folders) only:
// one that is absolute or climbs out with ".." ends the parse, with or without a skin root.
TEST_F(XmlSkinStorageBackendTest, ImageNamesStayInsideTheSkinFolders)
{
    // outside.png lies next to the Skin folder, outside it. inside.png lies within Skin/sub.
    std::ofstream(mFolder / "outside.png") << "x";
    fs::create_directories(mFolder / "Skin" / "sub");
    std::ofstream(mFolder / "Skin" / "sub" / "inside.png") << "x";
    // Builds a document with one part whose image is named through the given attribute.
    const auto part = [](const std::string& attribute, const std::string& name)
    {
        return R"(<R><Colorizers><Colorizer Name="C" ColorType="Solid" Color="0xFF000000"/></Colorizers><Parts>)"
               R"(<Part Name="P" Width="1" Height="1" ResizeType="Stretch" ColorizerName="C" )" +
               attribute + R"(=")" + name +
               R"(" ImageLocX="0" ImageLocY="0" MaskLocX="0" MaskLocY="0"/>)"
               R"(</Parts></R>)";
    };
    // Each pass runs once without a skin root and once with the root set to the same Skin folder.
    // The fixture's destructor restores the root afterwards.
    for (const bool withRoot : {false, true})
    {
        NV::SkinUtils::SetSkinRootFolder(withRoot ? Wide((mFolder / "Skin").string()) : String());
        XmlSkinStorageBackend storage(L"Factory");
        storage.SetSourceName(Wide((mFolder / "Skin").string()));
        // A relative name that stays inside the source folder loads.
        EXPECT_EQ(storage.LoadSkins(Write("Inside.xml", part("ImageFile", "sub/inside.png"))), S_OK)
            << withRoot;
        // The rejected names are a direct "..", a climb out through "sub", the same climb written
        // with a backslash, and an absolute path. Each fails under both image attributes.
        for (const std::string& name : {std::string("../outside.png"), std::string("sub/../../outside.png"),
                                        std::string("..\\outside.png"), (mFolder / "outside.png").string()})
            for (const char* attribute : {"ImageFile", "ColorizerMaskFile"})
                EXPECT_EQ(storage.LoadSkins(Write("Outside.xml", part(attribute, name))), E_FAIL)
                    << attribute << " " << name << (withRoot ? " with a skin root" : "");
    }
}

} // namespace
