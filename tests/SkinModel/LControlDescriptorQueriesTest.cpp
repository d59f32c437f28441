// Searches over an application's descriptor forest and the registries, the class and skin name
// lists, string-table collection and language choice, application equality and the bulk
// renames, over a small application built in code: the skin "Skin1" (main control, a panel in
// it, a label in the panel) and the skin editor's own skin.
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinTesting.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using NV::AppSkinName;
using NV::ConstRCPtr;
using NV::LApplicationDescriptor;
using NV::LAppSkin;
using NV::LControlDescriptor;
using NV::LControlIdentifier;
using NV::LSkinDescriptor;
using NV::LStringTable;
using NV::RCPtr;
using SkinTesting::Utf8;
using String = NV::StringT<wchar_t, char>;

// NVRESULT forms of the failure codes, so that they compare as the same type with what
// ResolveSkinPath and SetLanguage return.
constexpr NVRESULT kFail = static_cast<NVRESULT>(E_FAIL);
constexpr NVRESULT kInvalid = static_cast<NVRESULT>(E_INVALIDARG);

// Builds a string table holding each id's text under the language key 9; a repeated id would keep
// only its last text, since the map entry is overwritten.
RCPtr<LStringTable> Table(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> entries)
{
    NV::StringEntryMap map;
    for (const auto& [id, text] : entries)
        map[String(id)].texts[9] = String(text);
    return NV::MakeRC<LStringTable>(map);
}

// A descriptor with a control skin "Skin1" of its class and a layout of the given order.
RCPtr<LControlDescriptor> MakeControl(const wchar_t* className, const wchar_t* name,
                                      const wchar_t* containerClass, const wchar_t* containerSkin,
                                      std::int32_t order = 0)
{
    // The control skin always takes the name Skin1 and the control's own class, whatever container
    // skin is given; the layout's lOrder lets a test place a descriptor after its siblings in the
    // walk.
    auto descriptor = LControlDescriptor::Create(className, name, containerClass, containerSkin);
    descriptor->SetSkin(NV::MakeRC<LSkinDescriptor>(L"Skin1", className, nullptr));
    descriptor->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
    descriptor->GetLayout()->lOrder = order;
    return descriptor;
}

// Raw handles to every descriptor and skin, so the tests can compare the pointers the queries
// return with the objects they built.
struct Application
{
    RCPtr<LControlDescriptor> main;
    RCPtr<LControlDescriptor> panel;
    RCPtr<LControlDescriptor> label;
    RCPtr<LControlDescriptor> editor;
    RCPtr<LAppSkin> skin;
    RCPtr<LAppSkin> editorSkin;
    RCPtr<LApplicationDescriptor> descriptor;
};

// Two skins: Skin1 holds main, the panel in main and the label in the panel, with a font and a
// table; Framework.Skinning holds only the editor and has no font. Each control and skin carries a
// one-entry table with an id of its own, which the string-table tests tell apart.
Application BuildApplication()
{
    Application app;
    // A top-level control names no container class; its children name their container's class and
    // Skin1, which gives identifiers such as FirmwareUpdater.MainControl:Skin1:panel.
    app.main = MakeControl(L"FirmwareUpdater.MainControl", L"mainControl", L"", L"Skin1");
    app.main->SetStringTable(Table({{L"TITLE", L"Updater"}}));
    app.panel = MakeControl(L"Framework.Panel", L"panel", L"FirmwareUpdater.MainControl", L"Skin1");
    app.panel->SetStringTable(Table({{L"TOOLTIP", L"Panel"}}));
    app.label = MakeControl(L"Framework.Label", L"label", L"Framework.Panel", L"Skin1");
    app.label->SetStringTable(Table({{L"LABEL", L"Hello"}}));
    app.panel->InsertChild(app.label);
    app.main->InsertChild(app.panel);
    LAppSkin::Controls controls;
    controls.Append(app.main);
    app.skin = LAppSkin::Create(AppSkinName(L"Skin1"), NV::LFontDescriptor::Create(),
                                Table({{L"APP_NAME", L"KRT25 Updater"}}), controls);

    app.editor = MakeControl(L"Framework.Editor", L"editor", L"", L"Framework.Skinning");
    app.editor->SetStringTable(Table({{L"EDITOR_ONLY", L"Edit"}}));
    LAppSkin::Controls editorControls;
    editorControls.Append(app.editor);
    app.editorSkin = LAppSkin::Create(AppSkinName(L"Framework.Skinning"), nullptr,
                                      Table({{L"EDITOR_TITLE", L"Skin editor"}}), editorControls);

    LApplicationDescriptor::Skins skins;
    skins.Append(app.skin);
    skins.Append(app.editorSkin);
    app.descriptor = LApplicationDescriptor::Create(L"Application", skins);
    return app;
}

// Builds a StringArray in the order given, the form that ResolveSkinPath and GetClassNames take.
LControlDescriptor::StringArray Strings(std::initializer_list<const wchar_t*> texts)
{
    LControlDescriptor::StringArray array;
    for (const wchar_t* text : texts)
        array.Append(String(text));
    return array;
}

// Converts to UTF-8 strings so whole arrays compare with EXPECT_EQ and print readably on failure.
std::vector<std::string> Utf8s(const LControlDescriptor::StringArray& array)
{
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < array.GetCount(); ++i)
        texts.push_back(Utf8(*array.GetAt(i)));
    return texts;
}

// The application that the installed getter hands to the global queries. A test assigns it before
// calling FindCurrentInstance or ResolveSkinPath, and sets it back to null to check the case
// without an application.
NV::ConstRCPtr<LApplicationDescriptor> gQueriedApplication;
NV::ConstRCPtr<LApplicationDescriptor> QueriedApplication()
{
    return gQueriedApplication;
}

class LControlDescriptorQueriesTest : public SkinTesting::SkinFixture
{
protected:
    void SetUp() override { NV::SetApplicationDescriptorGetter(&QueriedApplication); }
    // The getter is removed and the global reference dropped before the base fixture's teardown,
    // so no application built by the test is still held when that teardown runs.
    void TearDown() override
    {
        NV::SetApplicationDescriptorGetter(nullptr);
        gQueriedApplication = nullptr;
        SkinFixture::TearDown();
    }
};

TEST_F(LControlDescriptorQueriesTest, SearchesOverTheDescriptorForest)
{
    const Application app = BuildApplication();
    gQueriedApplication = app.descriptor;

    // FindByIdentifier searches the descendants of the descriptor it is called on: the panel
    // cannot find its own container, and a null identifier finds nothing.
    EXPECT_EQ(app.main->FindByIdentifier(app.label->GetIdentifier()).Get(), app.label.Get());
    EXPECT_FALSE(app.panel->FindByIdentifier(app.main->GetIdentifier()));
    EXPECT_FALSE(app.main->FindByIdentifier(nullptr));
    // A child that holds its parent's identifier does not hide the parent.
    const auto twin = MakeControl(L"Framework.Label", L"twin", L"Framework.Label", L"Skin1");
    twin->SetIdentifier(app.label->GetIdentifier());
    app.label->InsertChild(twin);
    EXPECT_EQ(app.main->FindByIdentifier(app.label->GetIdentifier()).Get(), app.label.Get());

    // The class and skin search includes the starting descriptor itself, since main is found from
    // main, and it matches class names with case.
    EXPECT_EQ(LControlDescriptor::FindDescriptorByClassAndSkin(app.main, L"Framework.Label", L"Skin1").Get(),
              app.label.Get());
    EXPECT_EQ(
        LControlDescriptor::FindDescriptorByClassAndSkin(app.main, L"FirmwareUpdater.MainControl", L"Skin1")
            .Get(),
        app.main.Get());
    EXPECT_FALSE(LControlDescriptor::FindDescriptorByClassAndSkin(app.main, L"framework.label", L"Skin1"));
    EXPECT_FALSE(LControlDescriptor::FindDescriptorByClassAndSkin(app.main, L"Framework.Label", L"Skin2"));

    // FindContainerInstance returns the descriptor a control was inserted into.
    EXPECT_EQ(app.label->FindContainerInstance().Get(), app.panel.Get());
    EXPECT_EQ(app.panel->FindContainerInstance().Get(), app.main.Get());
    EXPECT_FALSE(app.main->FindContainerInstance()) << "a top-level control has no container instance";

    // A descriptor of the same place, made anew (as the editor holds one), finds the one in the
    // application; a place that no container has finds nothing.
    const std::pair<RCPtr<LControlDescriptor>, const LControlDescriptor*> current[] = {
        {LControlDescriptor::Create(L"Framework.Label", L"label", L"Framework.Panel", L"Skin1"),
         app.label.Get()},
        {LControlDescriptor::Create(L"X", L"mainControl", L"", L"Skin1"), app.main.Get()},
        {LControlDescriptor::Create(L"X", L"gone", L"Framework.Panel", L"Skin1"), nullptr},
        {LControlDescriptor::Create(L"X", L"label", L"Framework.Nothing", L"Skin1"), nullptr},
        {LControlDescriptor::Create(L"X", L"mainControl", L"", L"Skin9"), nullptr},
    };
    // FindCurrentInstance matches by container class, container skin and name, and ignores the
    // class, so a record of class X still finds main; it searches the application that
    // gQueriedApplication supplies.
    for (const auto& [descriptor, expected] : current)
        EXPECT_EQ(LControlDescriptor::FindCurrentInstance(descriptor).Get(), expected)
            << descriptor->GetIdentifier()->ToString();
}

TEST_F(LControlDescriptorQueriesTest, ResolveSkinPathFollowsNamesAndKeepsWhatItFound)
{
    const Application app = BuildApplication();
    gQueriedApplication = app.descriptor;
    // Each case gives a path, the expected result and the descriptors expected in found
    // afterwards.
    struct Case
    {
        std::initializer_list<const wchar_t*> path;
        NVRESULT result;
        std::vector<const LControlDescriptor*> found;
    };
    // The first entry names the application skin and each later one a child of the previous
    // control. Fewer than two entries gives E_INVALIDARG, and the skin name is matched with case,
    // so skin1 fails.
    const Case cases[] = {
        {{}, kInvalid, {}},
        {{L"Skin1"}, kInvalid, {}},
        {{L"Skin1", L"mainControl"}, S_OK, {app.main.Get()}},
        {{L"Skin1", L"mainControl", L"panel", L"label"},
         S_OK,
         {app.main.Get(), app.panel.Get(), app.label.Get()}},
        {{L"Skin1", L"mainControl", L"missing"}, kFail, {app.main.Get()}},
        {{L"Skin1", L"mainControl", L"panel", L"missing"}, kFail, {app.main.Get(), app.panel.Get()}},
        {{L"Skin1", L"missing"}, kFail, {}},
        {{L"skin1", L"mainControl"}, kFail, {}},
        {{L"Framework.Skinning", L"editor"}, S_OK, {app.editor.Get()}},
    };
    for (const Case& c : cases)
    {
        LControlDescriptor::Descriptors found;
        // A stale entry is placed in found, so the expectations prove that ResolveSkinPath empties
        // it before filling it.
        found.Append(app.editor); // emptied first
        // On a missing name the result is E_FAIL and found keeps the descriptors resolved up to
        // it; for example, mainControl/panel/missing leaves main and panel.
        EXPECT_EQ(LControlDescriptor::ResolveSkinPath(Strings(c.path), found), c.result)
            << ::testing::PrintToString(Utf8s(Strings(c.path)));
        std::vector<const LControlDescriptor*> got;
        for (std::uint32_t i = 0; i < found.GetCount(); ++i)
            got.push_back(found.GetAt(i)->Get());
        EXPECT_EQ(got, c.found) << ::testing::PrintToString(Utf8s(Strings(c.path)));
    }
    // With no application from the getter, the same valid path fails.
    gQueriedApplication = nullptr;
    LControlDescriptor::Descriptors found;
    EXPECT_EQ(LControlDescriptor::ResolveSkinPath(Strings({L"Skin1", L"mainControl"}), found), kFail);
}

TEST_F(LControlDescriptorQueriesTest, FindStringTablePassesOverTheEditorSkin)
{
    const Application app = BuildApplication();
    // The root identifier of an application skin maps to that skin's table, and each control's
    // identifier maps to its own table. The editor skin and its controls give null, as do an
    // identifier no descriptor holds and a null identifier.
    const std::pair<ConstRCPtr<LControlIdentifier>, const LStringTable*> cases[] = {
        {NV::GetRootIdentifier(app.skin), app.skin->GetStringTable().Get()},
        {app.main->GetIdentifier(), app.main->GetStringTable().Get()},
        {app.label->GetIdentifier(), app.label->GetStringTable().Get()},
        {app.editor->GetIdentifier(), nullptr},
        {NV::GetRootIdentifier(app.editorSkin), nullptr},
        {LControlIdentifier::FindOrCreate(L"Framework.Panel", L"Skin1", L"nobody"), nullptr},
        {nullptr, nullptr},
    };
    for (const auto& [identifier, table] : cases)
        EXPECT_EQ(app.descriptor->FindStringTable(identifier).Get(), table)
            << (identifier ? Utf8(identifier->ToString()) : "none");
}

TEST_F(LControlDescriptorQueriesTest, ClassAndSkinNamesAreSortedOnceAndClassNamesNeverEmpty)
{
    const Application app = BuildApplication();
    // None of these descriptors is inserted in the application and the global getter is unset, yet
    // the lower-case class is counted, so the class names come from descriptors outside the forest
    // as well.
    const auto unnamedClass = LControlDescriptor::Create(L"", L"x", L"Framework.Panel", L"Skin1");
    const auto lowerCase = LControlDescriptor::Create(L"framework.aaa", L"y", L"Framework.Panel", L"Skin1");
    const auto sameClass = app.label->Clone(L"second");
    // The stale entry is dropped because the array is refilled; the empty class name is left out,
    // and the label's class, held by two descriptors, appears once.
    LControlDescriptor::StringArray names = Strings({L"left over"});
    // Five names, sorted with upper-case letters before lower-case ones, so framework.aaa comes
    // last and Framework.Editor from the editor skin is included.
    EXPECT_EQ(LControlDescriptor::GetClassNames(names), 5u);
    EXPECT_EQ(Utf8s(names),
              (std::vector<std::string>{"FirmwareUpdater.MainControl", "Framework.Editor", "Framework.Label",
                                        "Framework.Panel", "framework.aaa"}));

    // Skin descriptors made here on their own count under the class they name: the empty and Alt
    // skins of Framework.Panel join the panel's Skin1, while framework.panel, differing in case,
    // does not.
    const auto unnamedSkin = NV::MakeRC<LSkinDescriptor>(L"", L"Framework.Panel", nullptr);
    const auto otherSkin = NV::MakeRC<LSkinDescriptor>(L"Alt", L"Framework.Panel", nullptr);
    const auto otherClass = NV::MakeRC<LSkinDescriptor>(L"Other", L"framework.panel", nullptr);
    // Unlike class names, the empty skin name is kept and sorted first; a class with no skins
    // returns 0 and leaves the array empty.
    EXPECT_EQ(LControlDescriptor::GetSkinNames(L"Framework.Panel", names), 3u);
    EXPECT_EQ(Utf8s(names), (std::vector<std::string>{"", "Alt", "Skin1"}));
    EXPECT_EQ(LControlDescriptor::GetSkinNames(L"Nothing", names), 0u);
    EXPECT_EQ(names.GetCount(), 0u);
}

TEST_F(LControlDescriptorQueriesTest, CollectingStringTablesCountsConflictsAndMergesEqualOnes)
{
    // Each case sets whether the twin's table equals the label's, whether the collection merges,
    // and whether the twin ends up holding the label's table.
    struct Case
    {
        const char* what;
        bool equalTables;
        bool merge;
        bool twinTakesTheFirstTable;
    };
    const Case cases[] = {
        {"equal, without merge", true, false, false},
        {"equal, with merge", true, true, true},
        {"different, with merge", false, true, false},
    };
    for (const Case& c : cases)
    {
        const Application app = BuildApplication();
        // A second descriptor of the label's place, later in the walk than the label.
        const auto twin = MakeControl(L"Framework.Label", L"label", L"Framework.Panel", L"Skin1", 1);
        ASSERT_EQ(twin->GetIdentifier().Get(), app.label->GetIdentifier().Get());
        const auto twinTable = c.equalTables ? Table({{L"LABEL", L"Hello"}}) : Table({{L"LABEL", L"Bye"}});
        twin->SetStringTable(twinTable);
        app.main->InsertChild(twin);
        const auto labelTable = app.label->GetStringTable();

        LApplicationDescriptor::StringTableMap tables;
        // The twin's repeated identifier counts as one conflict even when its table reads the
        // same; the map keeps the first table met, the label's, and has no entry for the editor
        // skin.
        EXPECT_EQ(app.descriptor->CollectFromApplicationSkins(tables, c.merge), 1u) << c.what;
        EXPECT_EQ(tables.size(), 4u) << c.what << ": the skin's, main's, panel's and label's";
        EXPECT_EQ(tables[app.label->GetIdentifier()].Get(), labelTable.Get()) << c.what;
        EXPECT_EQ(tables.count(app.editor->GetIdentifier()), 0u) << c.what;
        EXPECT_EQ(app.label->GetStringTable().Get(), labelTable.Get()) << c.what;
        // Only with merge and equal contents does the twin take the label's table; different
        // contents leave it its own table even with merge.
        EXPECT_EQ(twin->GetStringTable().Get(), c.twinTakesTheFirstTable ? labelTable.Get() : twinTable.Get())
            << c.what;
        std::vector<std::string> order;
        // The identifiers come out of the map in sorted order of their text, which the loop
        // collects to check.
        for (const auto& [identifier, table] : tables)
            order.push_back(Utf8(identifier->ToString()));
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << c.what;
    }

    // A later application skin of the same name takes the earlier one's table however it reads.
    const Application app = BuildApplication();
    // The second Skin1 shares the first one's root identifier, so it is a conflict. Without merge
    // its differing table stays apart; with merge it is replaced by the earlier skin's table
    // anyway.
    const auto again =
        LAppSkin::Create(AppSkinName(L"Skin1"), nullptr, Table({{L"OTHER", L"x"}}), LAppSkin::Controls());
    app.descriptor->GetSkins().Append(again);
    // The same map is reused for both calls, and each call still reports the one conflict.
    LApplicationDescriptor::StringTableMap tables;
    EXPECT_EQ(app.descriptor->CollectFromApplicationSkins(tables, false), 1u);
    EXPECT_NE(again->GetStringTable().Get(), app.skin->GetStringTable().Get());
    EXPECT_EQ(app.descriptor->CollectFromApplicationSkins(tables, true), 1u);
    EXPECT_EQ(again->GetStringTable().Get(), app.skin->GetStringTable().Get());
}

TEST_F(LControlDescriptorQueriesTest, CollectStringIDsIncludesTheEditorSkin)
{
    const Application app = BuildApplication();
    std::vector<std::string> ids;
    // Unlike the table collection, the ids come from both skins, the editor's included, and from
    // every control, in sorted order.
    for (const String& id : app.descriptor->CollectStringIDs())
        ids.push_back(Utf8(id));
    EXPECT_EQ(ids, (std::vector<std::string>{"APP_NAME", "EDITOR_ONLY", "EDITOR_TITLE", "LABEL", "TITLE",
                                             "TOOLTIP"}));
}

TEST_F(LControlDescriptorQueriesTest, AssignChildStringTablesCopiesByOwnerClassAndName)
{
    const Application app = BuildApplication();
    const auto panelTable = Table({{L"TOOLTIP", L"From file"}});
    const auto labelTable = Table({{L"LABEL", L"From file"}});
    // Keys pair an owner class with a child name. The entry with an empty owner class and the name
    // mainControl is not applied, since main is the root of the walk and not a child.
    const LControlDescriptor::OwnedStringTables tables = {
        {{L"FirmwareUpdater.MainControl", L"panel"}, panelTable},
        {{L"Framework.Panel", L"label"}, labelTable},
        {{L"", L"mainControl"}, Table({{L"TITLE", L"not a child"}})},
    };
    const auto mainTable = app.main->GetStringTable();
    // Main is passed as the root, and 0x0407 as the language that each copy takes.
    LControlDescriptor::AssignChildStringTables(tables, app.main, 0x0407);

    EXPECT_EQ(app.main->GetStringTable().Get(), mainTable.Get()) << "only the children";
    for (const auto& [descriptor, source] :
         {std::pair{app.panel, panelTable}, std::pair{app.label, labelTable}})
    {
        // Each child gets a copy that equals the source table but is a separate object; its
        // language is the one passed, and its second language reads 9.
        const RCPtr<LStringTable>& copy = descriptor->GetStringTable();
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.Get(), source.Get()) << "each child has a copy of its own";
        EXPECT_TRUE(LControlDescriptor::StringTablesEqual(copy, source));
        EXPECT_EQ(copy->mLanguage, 0x0407u);
        EXPECT_EQ(copy->mSecondLanguage, 9u);
    }
}

TEST_F(LControlDescriptorQueriesTest, SetLanguageChoosesFromTheLocalesAndSetsEveryTable)
{
    // Each case gives the locale list, the requested language and fallback, then the expected
    // result and the language and fallback that every table ends up with.
    struct Case
    {
        std::vector<std::uint32_t> locales;
        std::uint32_t language;
        std::uint32_t fallback;
        NVRESULT result;
        std::uint32_t inUse;
        std::uint32_t fallbackUsed;
    };
    // Traced cases: 0x0409 with only 9 listed gives 9 and S_OK, while 0x0407 gives E_FAIL and
    // leaves 9. 0x0807 with 9 and 7 listed picks 7. The fallback is stored as 7 for 0x0407 and as
    // 9 for 0x0409, even where 0x0407 is itself listed.
    const Case cases[] = {
        {{9}, 0x0409, 9, S_OK, 9, 9},
        {{9}, 9, 9, S_OK, 9, 9},
        {{9}, 0x0407, 9, kFail, 9, 9},
        {{9}, 9, 0x0407, S_OK, 9, 7},
        {{9, 0x0407}, 0x0407, 0x0409, S_OK, 0x0407, 9},
        {{9, 7}, 0x0807, 0x0409, S_OK, 7, 9},
    };
    for (const Case& c : cases)
    {
        const Application app = BuildApplication();
        // A descriptor without control skin still has its table set.
        const auto bare =
            LControlDescriptor::Create(L"Framework.Label", L"bare", L"Framework.Panel", L"Skin1");
        bare->SetStringTable(Table({{L"LABEL", L"bare"}}));
        app.panel->InsertChild(bare);
        // The default single locale is cleared so that each case starts from exactly its own list.
        app.descriptor->GetLocales().SetCount(0);
        for (const std::uint32_t locale : c.locales)
            app.descriptor->GetLocales().Append(locale);

        EXPECT_EQ(app.descriptor->SetLanguage(c.language, c.fallback), c.result) << c.language;
        EXPECT_EQ(app.descriptor->GetLanguage(), c.inUse) << c.language;
        // Every table is set, including those of both skins, of the editor skin's control and of
        // the descriptor without a control skin, even after a failed request.
        for (const LStringTable* table :
             {app.skin->GetStringTable().Get(), app.editorSkin->GetStringTable().Get(),
              app.main->GetStringTable().Get(), app.panel->GetStringTable().Get(),
              app.label->GetStringTable().Get(), app.editor->GetStringTable().Get(),
              bare->GetStringTable().Get()})
        {
            EXPECT_EQ(table->mLanguage, c.inUse) << c.language;
            EXPECT_EQ(table->mSecondLanguage, c.fallbackUsed) << c.language;
        }
    }
}

TEST_F(LControlDescriptorQueriesTest, ContentEqualsIgnoresTheCaseOfSkinNamesOnly)
{
    // The defaults describe one full application; each case overrides only the fields it varies.
    struct Variant
    {
        const wchar_t* appName = L"Application";
        const wchar_t* skinName = L"Skin1";
        const wchar_t* suffix = L"A";
        bool font = true;
        bool table = true;
        std::uint32_t locale = 7;
        const wchar_t* control = L"mainControl"; // none when null
    };
    // An application of one skin, with at most one control.
    const auto make = [](const Variant& v)
    {
        AppSkinName name(v.skinName);
        name.suffixes.Append(String(v.suffix));
        LAppSkin::Controls controls;
        if (v.control)
            controls.Append(MakeControl(L"FirmwareUpdater.MainControl", v.control, L"", L"Skin1"));
        LApplicationDescriptor::Skins skins;
        skins.Append(LAppSkin::Create(name, v.font ? NV::LFontDescriptor::Create() : nullptr,
                                      v.table ? Table({{L"TITLE", L"x"}}) : nullptr, controls));
        auto application = LApplicationDescriptor::Create(v.appName, skins);
        application->GetLocales().Append(v.locale);
        return application;
    };
    struct Case
    {
        const char* what;
        Variant mine;
        Variant other;
        bool equal;
    };
    // A top-level control's identifier holds its skin's name text exactly, so the skins whose
    // names differ in case only are compared without controls.
    const Case cases[] = {
        {"the same content", {}, {}, true},
        {"skin name in other case", {.control = nullptr}, {.skinName = L"SKIN1", .control = nullptr}, true},
        {"suffix in other case", {.control = nullptr}, {.suffix = L"a", .control = nullptr}, true},
        {"application name in other case", {}, {.appName = L"application"}, false},
        {"another suffix", {}, {.suffix = L"B"}, false},
        {"another control", {}, {.control = L"other"}, false},
        {"one control fewer", {}, {.control = nullptr}, false},
        {"without font", {}, {.font = false}, false},
        {"without table", {}, {.table = false}, false},
        {"another locale", {}, {.locale = 8}, false},
        {"neither has font nor table",
         {.font = false, .table = false},
         {.font = false, .table = false},
         true},
        {"this one lacks the font", {.font = false}, {}, false},
    };
    // Skin and suffix names compare without case, the application name with case. A different or
    // missing control, font, table or locale makes the applications unequal, and a null other
    // gives false.
    for (const Case& c : cases)
        EXPECT_EQ(make(c.mine)->ContentEquals(make(c.other)), c.equal) << c.what;
    EXPECT_FALSE(make({})->ContentEquals(nullptr));
}

TEST_F(LControlDescriptorQueriesTest, CloneGivesEachSkinItsOwnFontAndControlsAndSharesItsTable)
{
    const Application app = BuildApplication();
    app.skin->GetFont()->SetFamily(L"Arial");
    app.descriptor->GetLocales().Append(0x0407);
    app.descriptor->GetLocales().Append(12);
    app.descriptor->SetLanguage(0x0407, 9);

    // Clone gives equal content both ways round, the same language 0x0407, and the locales in the
    // source's order: 9, 0x0407, 12.
    const RCPtr<LApplicationDescriptor> clone = LApplicationDescriptor::Clone(app.descriptor);
    ASSERT_TRUE(clone);
    EXPECT_TRUE(clone->ContentEquals(app.descriptor));
    EXPECT_TRUE(app.descriptor->ContentEquals(clone));
    EXPECT_EQ(clone->GetLanguage(), 0x0407u);
    ASSERT_EQ(clone->GetLocales().GetCount(), 3u);
    EXPECT_EQ(*clone->GetLocales().GetAt(1), 0x0407u) << "in the source's order";
    EXPECT_EQ(*clone->GetLocales().GetAt(2), 12u);

    ASSERT_EQ(clone->GetSkins().GetCount(), 2u);
    for (std::uint32_t s = 0; s < 2; ++s)
    {
        const LAppSkin& mine = **clone->GetSkins().GetAt(s);
        const LAppSkin& source = **app.descriptor->GetSkins().GetAt(s);
        // Each cloned skin is a new object that shares its source's string table; its controls are
        // new objects that keep the source controls' identifier objects.
        EXPECT_NE(&mine, &source);
        EXPECT_EQ(mine.GetStringTable().Get(), source.GetStringTable().Get()) << "shared";
        ASSERT_EQ(mine.GetControls().GetCount(), source.GetControls().GetCount());
        for (std::uint32_t i = 0; i < mine.GetControls().GetCount(); ++i)
        {
            const RCPtr<LControlDescriptor>& control = *mine.GetControls().GetAt(i);
            const RCPtr<LControlDescriptor>& original = *source.GetControls().GetAt(i);
            EXPECT_NE(control.Get(), original.Get());
            EXPECT_EQ(control->GetIdentifier().Get(), original->GetIdentifier().Get())
                << "bound to a skin of the same name";
        }
    }
    const LAppSkin& skin = **clone->GetSkins().GetAt(0);
    ASSERT_TRUE(skin.GetFont());
    // The font is copied, not shared, together with its family; the editor skin, which had no
    // font, gets none.
    EXPECT_NE(skin.GetFont().Get(), app.skin->GetFont().Get()) << "a font of its own";
    EXPECT_EQ(skin.GetFont()->GetFamily(), "Arial");
    EXPECT_FALSE((*clone->GetSkins().GetAt(1))->GetFont()) << "none where the source has none";

    // Edits of the clone stay in it, except inside the shared string table.
    skin.GetFont()->SetFamily(L"Courier New");
    // The clone's font change leaves the source at Arial and makes the applications unequal.
    EXPECT_EQ(app.skin->GetFont()->GetFamily(), "Arial");
    EXPECT_FALSE(clone->ContentEquals(app.descriptor));
    // The family is restored so that the class rename that follows is the only difference in the
    // next comparison.
    skin.GetFont()->SetFamily(L"Arial");
    EXPECT_EQ((*skin.GetControls().GetAt(0))->SetClassName(L"App.Main"), S_OK);
    EXPECT_EQ(app.main->GetClassName(), "FirmwareUpdater.MainControl");
    EXPECT_FALSE(clone->ContentEquals(app.descriptor));
    clone->SetName(L"Renamed");
    EXPECT_EQ(app.descriptor->GetName(), "Application");

    // A null source gives null from both Clone and Copy.
    EXPECT_FALSE(LApplicationDescriptor::Clone(nullptr));
    EXPECT_FALSE(LAppSkin::Copy(nullptr));
}

TEST_F(LControlDescriptorQueriesTest, ARenamedSkinKeysItsTopLevelControlsAnewAndLeavesTheirChildren)
{
    const Application app = BuildApplication();
    // A top-level control without a name has nothing to be keyed by.
    app.skin->GetControls().Append(LControlDescriptor::Create(L"Framework.Panel", L"", L"", L""));
    // The unnamed top-level control was appended to the source before copying, so the copy has it
    // at index 1.
    const RCPtr<LAppSkin> copy = LAppSkin::Copy(ConstRCPtr<LAppSkin>(app.skin));
    AppSkinName name(L"Dark");
    name.suffixes.Append(String(L"Large"));
    name.suffixes.Append(String(L"HiDpi"));
    // Renaming the copy rekeys its top-level controls under "-App-" and the new name text, and
    // moves each one's control skin to the new identifier.
    copy->SetAppSkinName(name);

    EXPECT_EQ(copy->GetName().ToString(), "Dark--Large_HiDpi");
    const LControlDescriptor& main = **copy->GetControls().GetAt(0);
    EXPECT_EQ(main.GetIdentifier()->ToString(), "-App-:Dark--Large_HiDpi:mainControl");
    EXPECT_EQ(main.GetSkin()->GetControlIdentifier().Get(), main.GetIdentifier().Get())
        << "its look list too";
    // The unnamed control has no identifier after the rename.
    EXPECT_FALSE((*copy->GetControls().GetAt(1))->GetIdentifier());
    EXPECT_EQ(app.panel->GetIdentifier()->ToString(), "FirmwareUpdater.MainControl:Skin1:panel")
        << "a child is named in its container's skin";
    // The source skin keeps its name and its controls their keys.
    EXPECT_EQ(app.skin->GetName().ToString(), "Skin1");
    EXPECT_EQ(app.main->GetIdentifier()->ToString(), "-App-:Skin1:mainControl");
    EXPECT_EQ(app.main->GetSkin()->GetControlIdentifier().Get(), app.main->GetIdentifier().Get());

    // Renamed back, the copy's controls take the very identifiers of the source's again.
    copy->SetAppSkinName(app.skin->GetName());
    // Identifiers are shared per text, so renaming back gives the source's very objects; the name
    // is replaced whole, which drops both suffixes.
    EXPECT_EQ(main.GetIdentifier().Get(), app.main->GetIdentifier().Get());
    EXPECT_EQ(copy->GetName().suffixes.GetCount(), 0u);
}

TEST_F(LControlDescriptorQueriesTest, RenameClassInAllInstances)
{
    struct Case
    {
        const char* what;
        const wchar_t* newName;
        bool excludePanel;
        std::uint32_t count;
        const char* panelClass;
        const char* labelIdentifier;
    };
    // A real rename returns 1 and moves the panel's skin and the label's identifier to App.Panel.
    // An empty or unchanged name still returns 1 but leaves both as they were. Excluding the panel
    // returns 0 and keeps its class, yet the label, a child of the panel, is still rekeyed under
    // App.Panel.
    const Case cases[] = {
        {"renamed", L"App.Panel", false, 1, "App.Panel", "App.Panel:Skin1:label"},
        {"empty new name", L"", false, 1, "Framework.Panel", "Framework.Panel:Skin1:label"},
        {"same name", L"Framework.Panel", false, 1, "Framework.Panel", "Framework.Panel:Skin1:label"},
        {"panel excluded", L"App.Panel", true, 0, "Framework.Panel", "App.Panel:Skin1:label"},
    };
    for (const Case& c : cases)
    {
        const Application app = BuildApplication();
        const auto labelIdentifier = app.label->GetIdentifier();
        LControlDescriptor::Descriptors exclusions;
        if (c.excludePanel)
            exclusions.Append(app.panel);
        EXPECT_EQ(LControlDescriptor::RenameClassInAllInstances(L"Framework.Panel", c.newName, exclusions),
                  c.count)
            << c.what;
        EXPECT_EQ(app.panel->GetClassName(), c.panelClass) << c.what;
        EXPECT_EQ(app.panel->GetSkin()->GetSkinIdentifier()->ToString(), std::string(c.panelClass) + ":Skin1")
            << c.what;
        EXPECT_EQ(app.label->GetIdentifier()->ToString(), c.labelIdentifier) << c.what;
        // In every case the label's control skin follows the label's current identifier, and its
        // own class stays Framework.Label.
        EXPECT_EQ(app.label->GetSkin()->GetControlIdentifier().Get(), app.label->GetIdentifier().Get())
            << c.what;
        // Where the label's identifier text is unchanged, it is the same object rather than a new
        // one of equal text.
        if (std::string(c.labelIdentifier) == "Framework.Panel:Skin1:label")
        {
            EXPECT_EQ(app.label->GetIdentifier().Get(), labelIdentifier.Get()) << c.what;
        }
        EXPECT_EQ(app.label->GetClassName(), "Framework.Label") << c.what;
    }
}

TEST_F(LControlDescriptorQueriesTest, BranchToNewSkin)
{
    struct Case
    {
        const char* what;
        bool excludePanel;
        bool excludeLabel;
        std::uint32_t count;
        const char* panelSkin;
        const char* labelIdentifier;
    };
    // Branching the panel's skin identifier to Skin2 moves the panel's skin and the label's
    // identifier, which names its container's skin, and counts 1. Excluding the panel counts 0 but
    // still moves the label; excluding both moves nothing.
    const Case cases[] = {
        {"renames the skin", false, false, 1, "Framework.Panel:Skin2", "Framework.Panel:Skin2:label"},
        {"every affected descriptor excluded", true, true, 0, "Framework.Panel:Skin1",
         "Framework.Panel:Skin1:label"},
        {"the panel stays, its child branches", true, false, 0, "Framework.Panel:Skin1",
         "Framework.Panel:Skin2:label"},
    };
    for (const Case& c : cases)
    {
        const Application app = BuildApplication();
        // The panel's skin identifier as it was before the call, the one whose users are branched.
        const ConstRCPtr<NV::LSkinIdentifier> old = app.panel->GetSkin()->GetSkinIdentifier();
        const auto labelIdentifier = app.label->GetIdentifier();
        LControlDescriptor::Descriptors exclusions;
        if (c.excludePanel)
            exclusions.Append(app.panel);
        if (c.excludeLabel)
            exclusions.Append(app.label);
        EXPECT_EQ(LControlDescriptor::BranchToNewSkin(old, L"Skin2", exclusions), c.count) << c.what;
        EXPECT_EQ(app.panel->GetSkin()->GetSkinIdentifier()->ToString(), c.panelSkin) << c.what;
        EXPECT_EQ(app.label->GetIdentifier()->ToString(), c.labelIdentifier) << c.what;
        EXPECT_EQ(app.label->GetSkin()->GetControlIdentifier().Get(), app.label->GetIdentifier().Get())
            << c.what;
        // The label's own skin, Framework.Label:Skin1, is a different skin identifier and does not
        // branch in any case.
        EXPECT_EQ(app.label->GetSkin()->GetSkinIdentifier()->ToString(), "Framework.Label:Skin1") << c.what;
        if (c.excludeLabel)
        {
            EXPECT_EQ(app.label->GetIdentifier().Get(), labelIdentifier.Get()) << c.what;
        }
    }
    // A null old identifier branches nothing and returns 0.
    EXPECT_EQ(LControlDescriptor::BranchToNewSkin(nullptr, L"Skin2", LControlDescriptor::Descriptors()), 0u);
}
} // namespace
