// The framework's start-up: the registration of the framework's control classes in their order,
// the list of the framework's own classes, a registration that throws, the skin it selects, and
// the hot keys it leaves for the application's exit request.
#include "Application/LClipboard.h"
#include "ControlBase/LControlFactory.h"
#include "Controls/LCheckedListBox.h"
#include "Controls/LListBox.h"
#include "Controls/LListBoxItem.h"
#include "Controls/LMultiColumnListBox.h"
#include "Controls/LPopupMenu.h"
#include "Controls/LScrollbar.h"
#include "Controls/LTreeView.h"
#include "Controls/LTreeViewItem.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationCenterManager.h"
#include "Notification/LNotificationClient.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "System/KeyCode.h"
#include "System/LGlobalHotKeyManager.h"
#include "tests/Application/ApplicationTesting.h"
#include "tests/ControlBase/CreationTesting.h"

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
using ApplicationTesting::ApplicationFixture;
using ApplicationTesting::LTestApplication;
using CreateFunction = NV::LControlFactory::CreateFunction;
using WString = NV::StringT<wchar_t, char>;

// A factory that records every registration and can fail one of them.
class LRecordingFactory : public NV::LControlFactory
{
public:
    // Records every registration before passing it to the base factory. Once the count reaches
    // throwAt, it throws std::bad_alloc instead, so the failing name is recorded but never
    // registered. Example: with throwAt 60, entries 1 to 59 reach the base, entry 60 is only
    // recorded, and nothing after it is attempted. With throwAt 0 it never throws, because the
    // size is at least 1 after the emplace.
    LRecordingFactory() : LControlFactory(L"test") {}

    NVRESULT RegisterControlClass(const String& className, CreateFunction creator) override
    {
        registrations.emplace_back(className, creator);
        if (registrations.size() == throwAt)
            throw std::bad_alloc();
        return LControlFactory::RegisterControlClass(className, creator);
    }

    // The creator registered for the name; null when it is not registered.
    CreateFunction CreatorOf(const wchar_t* name)
    {
        // Starts as null so that a lookup which throws std::runtime_error leaves a null creator;
        // other exception types still propagate.
        CreateFunction creator = nullptr;
        try
        {
            GetControlCreateFunction(String(name), creator);
        }
        catch (const std::runtime_error&)
        {
        }
        return creator;
    }

    // Each attempted registration in call order, duplicates included, with the creator passed each
    // time.
    std::vector<std::pair<String, CreateFunction>> registrations;
    // The 1-based position whose registration throws; 0 disables it.
    std::size_t throwAt = 0;
};

// An application whose preferred skin is given and whose skin selections are recorded.
class LStartupApplication : public LTestApplication
{
public:
    using LTestApplication::LTestApplication;
    // Gives the test's preferred index when one is set; otherwise the test application's own
    // choice.
    std::int32_t GetPreferredSkinIndex() override
    {
        return preferred ? *preferred : LTestApplication::GetPreferredSkinIndex();
    }
    // Records the index before delegating, so a selection is counted even if the base call fails.
    NVRESULT SetSkin(std::int32_t index) override
    {
        selected.push_back(index);
        return LTestApplication::SetSkin(index);
    }

    // Unset by default, so start-up uses the base preference.
    std::optional<std::int32_t> preferred;
    // Every index passed to SetSkin, in order; start-up is expected to add exactly one.
    std::vector<std::int32_t> selected;
};

// Replaces the fixture's application with one over a recording factory, so each test can see what
// start-up registers and selects.
class FrameworkStartupTest : public ApplicationFixture
{
protected:
    // A new application over a recording factory with the skins, each with a string table of the
    // entries.
    LStartupApplication&
    Restart(std::int32_t skinCount,
            std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> strings = {})
    {
        // The previous application is shut down and released before its replacement and the new
        // factory are built.
        app->Shutdown();
        app = nullptr;
        factory = NV::MakeRC<LRecordingFactory>();
        NV::StringEntryMap entries;
        for (const auto& [id, text] : strings)
            entries[WString(id)].texts[9] = WString(text);
        NV::LApplicationDescriptor::Skins skins;
        for (std::int32_t i = 0; i < skinCount; ++i)
        {
            // Names follow the index from 'A', so i = 2 gives "SkinC". Each skin gets its own
            // string table built from the shared entries, plus an empty control list.
            skins.Append(NV::LAppSkin::Create(NV::AppSkinName(WString(L"Skin") + WString(wchar_t(L'A' + i))),
                                              nullptr, NV::MakeRC<NV::LStringTable>(entries),
                                              NV::LAppSkin::Controls()));
        }
        factory->SetApplicationDescriptor(NV::LApplicationDescriptor::Create(WString(L"App"), skins));
        // Index 0 when there is at least one skin, -1 when there is none.
        factory->SetCurrentSkinIndex(skinCount > 0 ? 0 : -1);
        // The factory is passed as its base type, together with a null string table.
        startupApp = NV::MakeRC<LStartupApplication>(NV::RCPtr<NV::LControlFactory>(factory),
                                                     NV::RCPtr<NV::LStringTable>());
        // app holds the base pointer the fixture's helpers use; startupApp keeps the derived type
        // for preferred and selected.
        app = startupApp;
        return *startupApp;
    }

    NV::RCPtr<LRecordingFactory> factory;
    NV::RCPtr<LStartupApplication> startupApp;
};

TEST_F(FrameworkStartupTest, RegistersTheFrameworkClassesInOrderAndListsTheFrameworksOwn)
{
    Restart(1);
    ASSERT_EQ(S_OK, app->NV::LFrameworkApp::RunApplicationStartup());
    EXPECT_TRUE(NV::LNotification::IsPoolingEnabled());

    const auto& registrations = factory->registrations;
    // Every one of the 131 registration calls is recorded, including names registered twice.
    ASSERT_EQ(131u, registrations.size());
    // Spot checks along the order, spellings kept as the skins use them.
    const std::map<std::size_t, const wchar_t*> positions = {
        {1, L"Framework.Button"},
        {4, L"Framework.listboxNoScroll"},
        {60, L"Framework.ControlEditorDialog.LayoutEditPanel.MinMaxSizeToControlPanel"},
        {89, L"Framework.ControlEditorDialog.ColorizorEditorPanel.GardientEditPanel"},
        {117, L"Framework.DiaplogAppSkinEditor.SkinsPanel"},
        {131, L"Framework.Skinning.DialogRenameSkin"},
    };
    // Positions are 1-based as written, so position 131 reads index 130.
    for (const auto& [position, name] : positions)
        EXPECT_EQ(WString(name), registrations[position - 1].first) << position;

    // Names registered twice come with the same creator both times; every name resolves to the
    // creator of its first registration.
    std::map<WString, CreateFunction> first;
    for (const auto& [name, creator] : registrations)
    {
        // emplace keeps the first creator for a name. For a repeated name, entry->second is that
        // first creator, compared against the later one.
        const auto [entry, added] = first.emplace(name, creator);
        EXPECT_EQ(entry->second, creator) << name.ToCharString().GetBuffer();
    }
    // 131 calls for 127 names means exactly four registrations repeat a name.
    EXPECT_EQ(127u, first.size());
    for (const auto& [name, creator] : first)
        EXPECT_EQ(creator, factory->CreatorOf(name.GetBuffer())) << name.ToCharString().GetBuffer();
    // No overlay-button class of its own: a list-box item.
    EXPECT_EQ(factory->CreatorOf(L"Framework.ListBoxItem"), factory->CreatorOf(L"Framework.OverlayButton"));
    const NV::ControlRCPtr overlay = factory->CreateControl(
        CreationTesting::Describe(L"Framework.OverlayButton", L"overlay"), NV::ControlRCPtr());
    EXPECT_NE(nullptr, dynamic_cast<NV::LListBoxItem*>(overlay.Get()));

    const NV::StringArrayT<wchar_t, char>& names = app->GetControlClassNames();
    // This list differs from the registrations: 39 entries, which may repeat; "LPanel" appears at
    // 7 and at 35.
    ASSERT_EQ(39u, names.GetCount());
    EXPECT_EQ(WString(L"LButton"), *names.GetAt(0));
    EXPECT_EQ(WString(L"LPanel"), *names.GetAt(7));
    EXPECT_EQ(WString(L"LPanel"), *names.GetAt(35));
    EXPECT_EQ(WString(L"LMultiStateButton"), *names.GetAt(38));
    // Find gives -1 when the name is absent.
    EXPECT_EQ(-1, names.Find(WString(L"LAppEditDlg"), true));

    EXPECT_TRUE(app->GetClipboard()->IsInitialized());
    // Start-up initialises the clipboard and selects a skin exactly once.
    EXPECT_EQ(1u, startupApp->selected.size());
}

TEST_F(FrameworkStartupTest, ARegisteredClassBuildsItsControlAndAMissingOneRaisesNamingIt)
{
    Restart(1);
    ASSERT_EQ(S_OK, app->NV::LFrameworkApp::RunApplicationStartup());

    const NV::ControlRCPtr bar =
        factory->CreateControl(CreationTesting::Describe(L"Framework.ScrollBar", L"bar"), NV::ControlRCPtr());
    // A control is built, not just a creator found: the dynamic_cast checks the concrete type
    // behind the registered name.
    EXPECT_NE(nullptr, dynamic_cast<NV::LScrollbar*>(bar.Get()));
    // The list box under its five names, two of them in lower case.
    for (const wchar_t* name :
         {L"Framework.ListBox", L"Framework.listboxNoScroll", L"Framework.ListBox.NoScrollEditableText",
          L"Framework.listboxNoScrollEditable", L"Framework.ListBox.NoScrollEditableComboBox"})
    {
        const NV::ControlRCPtr list =
            factory->CreateControl(CreationTesting::Describe(name, L"list"), NV::ControlRCPtr());
        EXPECT_NE(nullptr, dynamic_cast<NV::LListBox*>(list.Get()))
            << WString(name).ToCharString().GetBuffer();
    }
    // The checked list box and its row, each under its plain name and its icon list's.
    for (const wchar_t* name : {L"Framework.CheckedListBox", L"Framework.ListBoxWithIcons"})
    {
        const NV::ControlRCPtr list =
            factory->CreateControl(CreationTesting::Describe(name, L"list"), NV::ControlRCPtr());
        EXPECT_NE(nullptr, dynamic_cast<NV::LCheckedListBox*>(list.Get()))
            << WString(name).ToCharString().GetBuffer();
    }
    for (const wchar_t* name : {L"Framework.CheckedListBoxItem", L"Framework.ListBoxItemWithIcons"})
    {
        const NV::ControlRCPtr row =
            factory->CreateControl(CreationTesting::Describe(name, L"row"), NV::ControlRCPtr());
        EXPECT_NE(nullptr, dynamic_cast<NV::LCheckedListBoxItem*>(row.Get()))
            << WString(name).ToCharString().GetBuffer();
    }
    // The popup menu and its row.
    const NV::ControlRCPtr popup = factory->CreateControl(
        CreationTesting::Describe(L"Framework.PopupMenu", L"popup"), NV::ControlRCPtr());
    EXPECT_NE(nullptr, dynamic_cast<NV::LPopupMenu*>(popup.Get()));
    const NV::ControlRCPtr menuRow =
        factory->CreateControl(CreationTesting::Describe(L"Framework.MenuItem", L"row"), NV::ControlRCPtr());
    EXPECT_NE(nullptr, dynamic_cast<NV::LMenuListBoxItem*>(menuRow.Get()));
    // The multi-column list box under its five names.
    for (const wchar_t* name :
         {L"Framework.listbox2ColumnSortable", L"Framework.ListBox2ColumnSortableEditable",
          L"Framework.ControlEditorDialog.ChildViewPanel.ChildViewMultiColumnListBox",
          L"Framework.AppChildrenPanel.MultiColumnListBox2ndColumnTextBoxEditable",
          L"Framework.AppChildrenPanel.MultiColumnListBox2ndColumnComboBoxEditable"})
    {
        const NV::ControlRCPtr table =
            factory->CreateControl(CreationTesting::Describe(name, L"table"), NV::ControlRCPtr());
        EXPECT_NE(nullptr, dynamic_cast<NV::LMultiColumnListBox*>(table.Get()))
            << WString(name).ToCharString().GetBuffer();
    }
    // The tree view and its row.
    const NV::ControlRCPtr tree =
        factory->CreateControl(CreationTesting::Describe(L"Framework.TreeView", L"tree"), NV::ControlRCPtr());
    EXPECT_NE(nullptr, dynamic_cast<NV::LTreeView*>(tree.Get()));
    const NV::ControlRCPtr node = factory->CreateControl(
        CreationTesting::Describe(L"Framework.TreeViewItem", L"node"), NV::ControlRCPtr());
    EXPECT_NE(nullptr, dynamic_cast<NV::LTreeViewItem*>(node.Get()));

    // This name is registered, but building it must throw std::runtime_error. The ADD_FAILURE line
    // runs only if no exception is raised.
    try
    {
        // It raises: no control is made to look at.
        static_cast<void>(factory->CreateControl(
            CreationTesting::Describe(L"Framework.Skinning.DialogRenameSkin", L"rename"),
            NV::ControlRCPtr()));
        ADD_FAILURE() << "a class without its control built one";
    }
    catch (const std::runtime_error& error)
    {
        const std::string text = error.what();
        // The message must start with this prefix, at offset 0, and name the class that could not
        // be built.
        EXPECT_EQ(0u, text.find("Runtime Error : ")) << text;
        EXPECT_NE(std::string::npos, text.find("NV::LRenameSkinDlg")) << text;
    }
}

TEST_F(FrameworkStartupTest, AnExceptionDuringTheRegistrationsEndsTheStartUpThere)
{
    Restart(1, {{L"GHK.NID_TEST_HOTKEY", L"Ctrl+VKEY_A"}});
    // The sixtieth registration throws, so everything start-up would do after it can be checked as
    // not done.
    factory->throwAt = 60;
    EXPECT_EQ(E_FAIL, app->NV::LFrameworkApp::RunApplicationStartup());

    // Registration stops at the throwing call: no further registration is attempted.
    EXPECT_EQ(60u, factory->registrations.size());
    // Registered before the throw, so it resolves.
    EXPECT_NE(nullptr, factory->CreatorOf(L"Framework.Skinning.ControlEditorDialog"));
    // Position 60 was recorded but never reached the base, so it resolves to null, as do all later
    // names.
    EXPECT_EQ(nullptr,
              factory->CreatorOf(L"Framework.ControlEditorDialog.LayoutEditPanel.MinMaxSizeToControlPanel"));
    EXPECT_EQ(nullptr, factory->CreatorOf(L"Framework.ControlEditorDialog.LayoutEditPanel.PositionPanel"));
    EXPECT_EQ(nullptr, factory->CreatorOf(L"Framework.Skinning.DialogRenameSkin"));
    // The class-name list still holds 39 entries, so it is not built by the failed registrations.
    EXPECT_EQ(39u, app->GetControlClassNames().GetCount());
    // The string table has a GHK entry, but no hot key is bound, the clipboard is not initialised,
    // and no skin is selected.
    EXPECT_EQ(0u, app->GetGlobalHotKeyManager()->GetCommandCount());
    EXPECT_FALSE(app->GetClipboard()->IsInitialized());
    EXPECT_EQ(0, app->GetClipboard()->GetRegistrationCount());
    EXPECT_TRUE(startupApp->selected.empty());

    // The application's start-up then binds nothing either.
    factory->throwAt = 0;
    // A fresh application and factory for the second half; throwAt is set on the new factory
    // afterwards.
    Restart(1);
    // Throwing at the first registration ends start-up before anything is registered.
    factory->throwAt = 1;
    // This calls the application's own RunApplicationStartup, not the LFrameworkApp one, and it
    // also returns E_FAIL without binding hot keys.
    EXPECT_EQ(E_FAIL, app->RunApplicationStartup());
    EXPECT_EQ(0u, app->GetGlobalHotKeyManager()->GetCommandCount());
}

// A client of the default center that counts what it hears.
class LCountingClient : public NV::LNotificationClient
{
public:
    // Counts every notification it is delivered, whatever its name or sender, and always accepts
    // it.
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr&) override
    {
        ++heard;
        return S_OK;
    }
    int heard = 0;
};

TEST_F(FrameworkStartupTest, WithoutHotKeysInTheSkinAltF4IsTheOnlyOneAndQueuesTheExitRequest)
{
    const NV::KeyCode altF4 = NV::KeyCode::Parse(WString(L"Alt+VKEY_F4"));

    // The shipped descriptor has no "GHK" entries: the exit key is the only one.
    Restart(1, {{L"LABEL_TEXT", L"text"}});
    startupApp->canExit = false;
    ASSERT_EQ(S_OK, app->RunApplicationStartup());
    const NV::RCPtr<NV::LGlobalHotKeyManager>& hotKeys = app->GetGlobalHotKeyManager();
    // Exactly one command: Alt+F4.
    EXPECT_EQ(1u, hotKeys->GetCommandCount());
    const auto listener = NV::MakeRC<LCountingClient>();
    // A non-null result means the listener is now registered for the exit request on the default
    // distributor.
    EXPECT_NE(listener->RegisterHandler(NV::NotificationDistributorRCPtr(NV::GetNotificationDistributor()),
                                        L"NID_APP_EXIT_REQ"),
              nullptr);
    // The key only queues the notification: heard stays 0 until the queues are processed on the
    // next line.
    EXPECT_EQ(0, hotKeys->HandleKey(altF4));
    NV::LNotificationCenterManager::Instance()->ProcessAllQueues(false);
    // Processing the queues delivers the exit request once.
    EXPECT_EQ(1, listener->heard);
    // Unregisters so the listener does not stay on the default distributor after this test.
    listener->UnregisterFromAll();
}
} // namespace
