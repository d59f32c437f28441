/*
 * Drives LGlobalHotKeyManager, which binds key codes to command names, looks commands up by key
 * and, on HandleKey, hands the bound command as a notification to the receiver it was built with.
 * A key clashes with an existing binding under the same rule as KeyCode::Matches, and then the
 * first holder keeps it. One command can hold several keys, in binding order. LoadFromSettings
 * binds the text of each string-table entry whose id starts with the prefix and a dot to the last
 * dotted part of the id, in id order. HandleKey returns 0 when a bound key was handled and 1
 * otherwise.
 */
#include "System/LGlobalHotKeyManager.h"

#include "Notification/LNotificationDistributor.h"
#include "Notification/LNotificationQueue.h"
#include "Notification/NotificationNames.h"
#include "Settings/LStringTable.h"
#include "System/LKeyParam.h"
#include "Utilities/Storage/InternString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace NV;
using WString = StringT<wchar_t, char>;

// Builds a key with value 0 and, unless given, no sides.
KeyCode Key(std::uint32_t word, std::uint32_t sides = 0)
{
    return KeyCode(word, sides, 0);
}

// Collects the key words in array order so a command's whole key list can be compared at once.
std::vector<std::uint32_t> Words(const Array<KeyCode>& keys)
{
    std::vector<std::uint32_t> words;
    for (std::uint32_t i = 0; i < keys.GetCount(); ++i)
        words.push_back(keys.GetAt(i)->keyWord);
    return words;
}

// A string table of (id, English text) entries.
RCPtr<LStringTable> Table(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> entries)
{
    // Only the English text of each entry is filled in.
    StringEntryMap map;
    for (const auto& [id, text] : entries)
        map[WString(id)].texts[LStringTable::kEnglish] = WString(text);
    return RCPtr<LStringTable>(new LStringTable(map));
}

// Hears what is handed to it, with the sender it came with.
struct Listener : public LNotificationReceiver
{
    NVRESULT OnNotification(const NotificationDistributorRCPtr& distributor,
                            const ConstNotificationRCPtr& notification) override
    {
        // Keeps the raw distributor pointer only to compare it. A manager calling this receiver
        // directly passes no distributor, so it is recorded as null.
        senders.push_back(distributor.Get());
        heard.push_back(notification);
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr&, const wchar_t*) override
    {
        return E_FAIL;
    }
    std::vector<const LNotificationDistributor*> senders;
    std::vector<ConstNotificationRCPtr> heard;
};

TEST(LGlobalHotKeyManager, BindingKeepsTheFirstHolderOfAKey)
{
    LGlobalHotKeyManager manager{RCPtr<LNotificationReceiver>()};
    const KeyCode altF4 = KeyCode::Parse(WString(L"Alt+VKEY_F4"));
    EXPECT_EQ(manager.BindKey(altF4, NID_APP_EXIT_REQ), S_OK);
    // Even the same command cannot bind the same key twice.
    EXPECT_EQ(manager.BindKey(altF4, NID_APP_EXIT_REQ), E_INVALIDARG);
    // The sides differ, but the key word is the same, so the key is taken.
    EXPECT_EQ(manager.BindKey(Key(0x24730000, 0x20), L"OTHER"), E_INVALIDARG); // sides never count
    EXPECT_EQ(Words(manager.GetKeysForCommand(NID_APP_EXIT_REQ)), std::vector<std::uint32_t>{0x24730000});
    // A rejected binding does not create its command.
    EXPECT_FALSE(manager.HasCommand(L"OTHER"));

    // Ctrl+C typed is the same hot key as a plain 0x03, but not as Alt with it.
    EXPECT_EQ(manager.BindKey(Key(0x01000003), L"COPY"), S_OK);
    EXPECT_EQ(manager.BindKey(Key(0x03), L"OTHER"), E_INVALIDARG);
    EXPECT_EQ(manager.BindKey(Key(0x02000003), L"COPY"), E_INVALIDARG);
    EXPECT_EQ(manager.BindKey(Key(0x04000003), L"OTHER"), S_OK);

    // An empty or null command name is refused. That leaves three commands: the exit request, COPY
    // and OTHER.
    EXPECT_EQ(manager.BindKey(Key(0x20410000), L""), E_INVALIDARG);
    EXPECT_EQ(manager.BindKey(Key(0x20410000), nullptr), E_INVALIDARG);
    EXPECT_EQ(manager.GetCommandCount(), 3u);

    // The release of a bound key, and the bound key with other modifiers, are other keys.
    EXPECT_EQ(std::wstring(manager.FindCommandForKey(Key(0x04730000))), L"");
    EXPECT_EQ(std::wstring(manager.FindCommandForKey(Key(0x25730000))), L"");
    // The lookup ignores sides and returns the interned command name.
    EXPECT_EQ(manager.FindCommandForKey(Key(0x24730000, 0x10)), InternString(NID_APP_EXIT_REQ));
    EXPECT_EQ(manager.FindCommandForKey(Key(0x03)), InternString(L"COPY"));

    // A command keeps its keys in binding order.
    EXPECT_EQ(manager.BindKey(Key(0x21430000), L"COPY"), S_OK);
    EXPECT_EQ(Words(manager.GetKeysForCommand(L"COPY")),
              (std::vector<std::uint32_t>{0x01000003, 0x21430000}));
}

TEST(LGlobalHotKeyManager, EmptyAnswers)
{
    LGlobalHotKeyManager manager{RCPtr<LNotificationReceiver>()};
    const wchar_t* none = manager.FindCommandForKey(Key(0x24730000));
    // An unbound key gives the shared empty string's buffer, not null, so the result can be used
    // as text directly.
    EXPECT_EQ(none, WString::EmptyString().GetBuffer());
    EXPECT_FALSE(manager.HasCommand(L""));
    EXPECT_FALSE(manager.HasCommand(nullptr));
    EXPECT_EQ(manager.GetKeysForCommand(L"NOTHING").GetCount(), 0u);
    EXPECT_EQ(manager.GetKeysForCommand(nullptr).GetCount(), 0u);

    EXPECT_EQ(manager.BindKey(Key(0x24730000), NID_APP_EXIT_REQ), S_OK);
    // Clear drops every binding. The key then goes unhandled, and it can be bound again, even to a
    // new command.
    manager.Clear();
    EXPECT_FALSE(manager.HasCommand(NID_APP_EXIT_REQ));
    EXPECT_EQ(manager.HandleKey(Key(0x24730000)), 1);
    EXPECT_EQ(manager.BindKey(Key(0x24730000), L"AGAIN"), S_OK);
}

TEST(LGlobalHotKeyManager, LoadsEntriesUnderThePrefixInIdOrder)
{
    struct Case
    {
        const char* what;
        std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> entries;
        std::vector<std::pair<std::wstring, std::uint32_t>> bound;
    } const cases[] = {
        {"no dot", {{L"GHK", L"Alt+VKEY_F4"}}, {}},
        {"last part", {{L"GHK.A.B", L"Alt+VKEY_F4"}}, {{L"B", 0x24730000}}},
        {"prefix starts the id", {{L"XGHK.A", L"Alt+VKEY_F4"}}, {}},
        {"case counts", {{L"ghk.A", L"Alt+VKEY_F4"}}, {}},
        {"empty command", {{L"GHK.A.", L"Alt+VKEY_F4"}}, {}},
        {"first id keeps a shared key",
         {{L"GHK.B", L"alt+vkey_f4"}, {L"GHK.A", L"Alt+VKEY_F4"}},
         {{L"A", 0x24730000}}},
        {"no key still binds",
         {{L"GHK.C", L"Alt+VKEY_NOPE"}, {L"GHK.D", L"[12"}, {L"GHK.E", L"Ctrl+s"}},
         {{L"C", 0x24000000}, {L"D", 0x20000000}, {L"E", 0x73}}},
    };
    for (const Case& c : cases)
    {
        LGlobalHotKeyManager manager{RCPtr<LNotificationReceiver>()};
        // Each case starts with a fresh manager. An id without a dot, with the prefix not at its
        // start or in another case, or with an empty last part binds nothing. A text that parses
        // to no usable key still binds the word Parse gave, for example Ctrl+s becoming the
        // character 0x73.
        EXPECT_EQ(manager.LoadFromSettings(Table(c.entries), WString(L"GHK")), S_OK) << c.what;
        EXPECT_EQ(manager.GetCommandCount(), c.bound.size()) << c.what;
        for (const auto& [command, word] : c.bound)
            EXPECT_EQ(Words(manager.GetKeysForCommand(command.c_str())), std::vector<std::uint32_t>{word})
                << c.what;
    }

    LGlobalHotKeyManager manager{RCPtr<LNotificationReceiver>()};
    // A null table is refused.
    EXPECT_EQ(manager.LoadFromSettings(RCPtr<LStringTable>(), WString(L"GHK")), E_INVALIDARG);
    // A key taken already stays with its first command.
    EXPECT_EQ(manager.BindKey(Key(0x24730000), NID_APP_EXIT_REQ), S_OK);
    // Loading still returns S_OK when a key is already taken. CLOSE is then simply not created,
    // while SAVE binds Ctrl+S.
    EXPECT_EQ(manager.LoadFromSettings(Table({{L"LHK.CLOSE", L"Alt+VKEY_F4"}, {L"LHK.SAVE", L"Ctrl+VKEY_S"}}),
                                       WString(L"LHK")),
              S_OK);
    EXPECT_FALSE(manager.HasCommand(L"CLOSE"));
    EXPECT_EQ(Words(manager.GetKeysForCommand(L"SAVE")), std::vector<std::uint32_t>{0x21530000});
}

TEST(LGlobalHotKeyManager, HandledKeyPostsItsCommandWithTheKey)
{
    RCPtr<Listener> listener(new Listener());
    LGlobalHotKeyManager manager{listener};
    ASSERT_EQ(manager.BindKey(KeyCode::Parse(WString(L"Alt+VKEY_F4")), NID_APP_EXIT_REQ), S_OK);

    // The release and an unbound key are left unhandled, and no notification goes out.
    EXPECT_EQ(manager.HandleKey(Key(0x04730000)), 1); // the release
    EXPECT_EQ(manager.HandleKey(Key(0x24410000)), 1);
    EXPECT_TRUE(listener->heard.empty());

    // The matching press, with its own sides and value, is handled and reported exactly once.
    EXPECT_EQ(manager.HandleKey(KeyCode(0x24730000, 0x20, 1)), 0);
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_EQ(listener->senders[0], nullptr);
    EXPECT_EQ(listener->heard[0]->GetID(), InternString(NID_APP_EXIT_REQ));
    // The payload is an LKeyParam holding the full handled KeyCode, sides and value included, and
    // its display text.
    const RCPtr<LKeyParam> param = DynamicCast<LKeyParam>(listener->heard[0]->GetPayload());
    ASSERT_TRUE(param);
    EXPECT_EQ(param->GetKeyWord(), 0x24730000u);
    EXPECT_EQ(param->GetKeyCode().sideMask, 0x20u);
    EXPECT_EQ(param->GetKeyCode().value, 1);
    EXPECT_TRUE(param->IsContained());
    EXPECT_EQ(param->GetSeenControlCount(), 0u);
    EXPECT_EQ(std::wstring(param->ToString().GetBuffer()), L"Alt+F4");

    // Without a receiver the key is still handled.
    LGlobalHotKeyManager silent{RCPtr<LNotificationReceiver>()};
    ASSERT_EQ(silent.BindKey(Key(0x24730000), NID_APP_EXIT_REQ), S_OK);
    EXPECT_EQ(silent.HandleKey(Key(0x24730000)), 0);
}

// The application's manager posts into the application queue: the exit request arrives at the
// next drain, with its own key parameter.
TEST(LGlobalHotKeyManager, ApplicationExitKeyIsQueued)
{
    RCPtr<LNotificationDistributor> distributor(new LNotificationDistributor());
    RCPtr<LNotificationQueue> queue(new LNotificationQueue());
    ASSERT_EQ(queue->SetDistributor(distributor), S_OK);
    RCPtr<Listener> listener(new Listener());
    EXPECT_GE(distributor->RegisterForNotification(listener, NID_APP_EXIT_REQ), 0);

    // Handing the manager the queue's posting receiver defers delivery. HandleKey only adds to the
    // queue, and the listener hears nothing until ProcessQueue runs.
    LGlobalHotKeyManager manager{queue->GetPostingReceiver()};
    ASSERT_EQ(manager.BindKey(KeyCode::Parse(WString(L"Alt+VKEY_F4")), NID_APP_EXIT_REQ), S_OK);
    // Right Alt 0x100 and left Alt 0x80 produce the same key word, so both presses match Alt+F4
    // and differ only in sides and value.
    EXPECT_EQ(manager.HandleKey(KeyCode::FromMessage(0x73, true, 0, 0x40 | 0x100)), 0);
    EXPECT_EQ(manager.HandleKey(KeyCode::FromMessage(0x73, true, 1, 0x40 | 0x80)), 0);
    EXPECT_EQ(queue->GetPendingCount(), 2u);
    EXPECT_TRUE(listener->heard.empty());

    queue->ProcessQueue(false);
    ASSERT_EQ(listener->heard.size(), 2u);
    const RCPtr<LKeyParam> first = DynamicCast<LKeyParam>(listener->heard[0]->GetPayload());
    const RCPtr<LKeyParam> second = DynamicCast<LKeyParam>(listener->heard[1]->GetPayload());
    ASSERT_TRUE(first && second);
    // Each handled key gets its own parameter object.
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(first->GetKeyWord(), 0x24730000u);
    EXPECT_EQ(first->GetKeyCode().sideMask, 0x20u);
    EXPECT_EQ(second->GetKeyCode().sideMask, 0x10u);
    EXPECT_EQ(second->GetKeyCode().value, 1);

    // The listener is unregistered and the queue shut down before the test ends.
    distributor->UnregisterClient(listener);
    queue->Shutdown();
}
} // namespace
