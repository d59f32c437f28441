// Keys on their way into a control tree, through the headless harness: keys built as the window
// host builds them, the window's hot keys read from its root control's string table, the
// application's hot keys that tests fill, and the key parameters.
#include "ControlBase/LSiblingKeyParam.h"
#include "ControlTreeTesting.h"
#include "Notification/NotificationNames.h"
#include "Settings/LStringTable.h"
#include "System/LKeyParam.h"
#include "tests/support/LTestRootWindow.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace NV;
using ControlTesting::LProbeControl;
using ControlTesting::LTestRootWindow;
using Probe = RCPtr<LProbeControl>;
using WString = StringT<wchar_t, char>;

struct KeyTree
{
    KeyTree()
    {
        root->Place(0, 0, 200, 100);
        left->Place(0, 0, 100, 100);
        right->Place(100, 0, 100, 100);
        window->SetRootControl(root);
    }

    RCPtr<LTestRootWindow> window = LTestRootWindow::Create(200, 100);
    Probe root = LProbeControl::Make(nullptr, L"root");
    Probe left = LProbeControl::Make(root, L"left");
    Probe right = LProbeControl::Make(root, L"right");
};

// The harness builds keys as the window host does: presses, auto-repeats and releases from the
// window's modifier mask, characters with Ctrl, Shift and Alt only; every one comes from the
// window, so it is contained.
TEST(KeyInputTest, HarnessKeysAreBuiltAsTheWindowHostBuildsThem)
{
    KeyTree tree;
    for (const Probe& probe : {tree.root, tree.left, tree.right})
        probe->SetNotFocusable(false);
    tree.right->SetFocus(true);
    tree.window->modifiers = 0x18; // Shift, the left one
    EXPECT_EQ(tree.window->KeyDown(0x09), 0);
    EXPECT_EQ(tree.window->KeyUp(0x09), 0);
    tree.window->modifiers = 0x3; // Ctrl, the left one
    EXPECT_EQ(tree.window->Type(0x61), 0);
    EXPECT_EQ(tree.window->KeyDown(0x41, true), 0);

    struct Expected
    {
        std::uint32_t word;
        std::uint32_t sides;
        std::uint8_t value;
        const wchar_t* text;
    } const expected[] = {
        {0x22090000, 0x01, 0, L"Shift+"},
        {0x02090000, 0x01, 1, L"Shift+"},
        {0x01000061, 0x00, 0, L"Ctrl+a"},
        {0x21410000, 0x04, 1, L"Ctrl+A"},
    };
    ASSERT_EQ(tree.right->keys.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        const RCPtr<LKeyParam>& key = tree.right->keys[i];
        EXPECT_EQ(key->GetKeyWord(), expected[i].word) << i;
        EXPECT_EQ(key->GetKeyCode().sideMask, expected[i].sides) << i;
        EXPECT_EQ(key->GetKeyCode().value, expected[i].value) << i;
        EXPECT_TRUE(key->IsContained()) << i;
        EXPECT_EQ(key->ToString(), expected[i].text) << i;
    }

    // Without a focus control a key reaches nobody.
    tree.window->ReleaseFocus();
    EXPECT_EQ(tree.window->KeyDown(0x41), 1);
    EXPECT_EQ(tree.right->keys.size(), std::size(expected));
    EXPECT_TRUE(tree.left->keys.empty());
    EXPECT_TRUE(tree.root->keys.empty());
}

// The window's hot keys come from its root control's "GHK" entries and go with that control; the
// application's are the services' that the test fills.
TEST(KeyInputTest, WindowAndApplicationHotKeys)
{
    StringEntryMap entries;
    entries[WString(L"GHK.NID_APP_EXIT_REQ")].texts[LStringTable::kEnglish] = WString(L"Alt+VKEY_F4");
    entries[WString(L"LHK.NID_EDIT_COPY_REQ")].texts[LStringTable::kEnglish] = WString(L"Ctrl+VKEY_C");
    KeyTree tree;
    tree.root->SetStringTable(RCPtr<LStringTable>(new LStringTable(entries)));
    tree.window->SetRootControl(tree.root);
    const RCPtr<LGlobalHotKeyManager> hotKeys = tree.window->GetHotKeyManager();
    ASSERT_TRUE(hotKeys);
    EXPECT_EQ(hotKeys->GetCommandCount(), 1u);
    EXPECT_EQ(hotKeys->HandleKey(KeyCode::FromMessage(0x73, true, 0, 0x40)), 0);
    EXPECT_EQ(hotKeys->HandleKey(KeyCode::FromMessage(0x43, true, 0, 0x1)), 1);
    EXPECT_EQ(tree.window->hotKeyPosts->commands, std::vector<std::wstring>{NID_APP_EXIT_REQ});

    tree.window->SetRootControl(LProbeControl::Make(nullptr, L"other"));
    EXPECT_EQ(hotKeys->GetCommandCount(), 0u);

    EXPECT_EQ(GetGlobalHotKeys(), nullptr);
    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope(services);
    ASSERT_EQ(GetGlobalHotKeys(), services.globalHotKeys.Get());
    ASSERT_EQ(GetGlobalHotKeys()->BindKey(KeyCode::Parse(WString(L"Alt+VKEY_F4")), NID_APP_EXIT_REQ), S_OK);
    EXPECT_EQ(GetGlobalHotKeys()->HandleKey(KeyCode::FromMessage(0x73, true, 0, 0x140)), 0);
    ASSERT_EQ(services.globalHotKeyPosts->commands, std::vector<std::wstring>{NID_APP_EXIT_REQ});
    const RCPtr<LKeyParam> posted =
        DynamicCast<LKeyParam>(services.globalHotKeyPosts->notifications[0]->GetPayload());
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->GetKeyCode().sideMask, 0x20u);
}

TEST(KeyInputTest, KeyParametersNameTheirControls)
{
    KeyTree tree;
    const KeyCode altF4 = KeyCode::Parse(WString(L"Alt+VKEY_F4"));
    const RCPtr<LSiblingKeyParam> sibling = LSiblingKeyParam::Create(altF4, tree.left);
    EXPECT_EQ(sibling->keyCode.keyWord, 0x24730000u);
    EXPECT_EQ(sibling->originator.Get(), tree.left.Get());
    EXPECT_EQ(sibling->result, -1);
    EXPECT_EQ(
        sibling->ToString(),
        L"LRefCountedObject::ToString() not overridden. Returning TypeName: class NV::LSiblingKeyParam");

    // The controls that saw a key come back as controls, the last one first to hand.
    const RCPtr<LKeyParam> key = LKeyParam::Create(altF4, false);
    EXPECT_FALSE(key->IsContained());
    EXPECT_FALSE(key->GetLastSeenControl());
    key->AppendSeenControl(ControlRCPtr(tree.left));
    key->AppendSeenControl(ControlRCPtr(tree.root));
    EXPECT_EQ(key->GetSeenControlCount(), 2u);
    EXPECT_EQ(key->GetSeenControl(0).Get(), static_cast<LControl*>(tree.left.Get()));
    EXPECT_EQ(key->GetLastSeenControl().Get(), static_cast<LControl*>(tree.root.Get()));
}
} // namespace
