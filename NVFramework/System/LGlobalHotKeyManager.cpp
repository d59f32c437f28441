/*
 * Keeps a map from interned command names to their bound keys, and turns a bound key or a bound
 * command name into a notification for the receiver given at construction. BindKey and
 * LoadFromSettings fill the map; FindCommandForKey and HandleKey search it key by key;
 * PostCommand, GetKeysForCommand and HasCommand intern the name before looking it up. Every change
 * and dispatch first checks that it runs on the user-interface thread.
 */
#include "System/LGlobalHotKeyManager.h"

#include "Notification/LNotificationDistributor.h"
#include "Platform/UserInterfaceThread.h"
#include "Settings/LStringTable.h"
#include "System/LKeyParam.h"
#include "Utilities/Storage/InternString.h"

namespace NV
{
namespace
{
// Scans from the end, so the result is the last occurrence: for "App.Keys.Quit" and '.', i runs
// 12, 11, ... and stops at 8. The result is -1 when c is absent or the text is empty.
std::int32_t LastIndexOf(const StringT<wchar_t, char>& text, wchar_t c)
{
    for (std::int32_t i = text.GetLength(); i-- > 0;)
        if (text.GetBuffer()[i] == c)
            return i;
    return -1;
}
} // namespace

LGlobalHotKeyManager::LGlobalHotKeyManager(const RCPtr<LNotificationReceiver>& receiver) : mReceiver(receiver)
{
}

LGlobalHotKeyManager::~LGlobalHotKeyManager() = default;

NVRESULT LGlobalHotKeyManager::BindKey(const KeyCode& key, const wchar_t* command)
{
    Platform::CheckUserInterfaceThread("LGlobalHotKeyManager::BindKey");
    // FindCommandForKey answers the empty text when no key matches, so a nonzero first character
    // means some command already holds a matching key.
    if (*FindCommandForKey(key) != 0)
        return E_INVALIDARG;
    const wchar_t* id = InternString(command);
    if (id == nullptr)
        return E_INVALIDARG;
    // operator[] creates the entry on first use, so a command enters the map together with its
    // first key, and later keys append in binding order.
    mBindings[id].Append(key);
    return S_OK;
}

const wchar_t* LGlobalHotKeyManager::FindCommandForKey(const KeyCode& key) const
{
    // The first matching key wins; commands are visited in the map's pointer order, and each
    // command's keys from last to first.
    for (const auto& [command, keys] : mBindings)
        for (std::uint32_t i = keys.GetCount(); i-- > 0;)
            if (KeyCode::Matches(keys.GetAt(i)->keyWord, key.keyWord))
                return command;
    // Callers test the first character, not the pointer, to tell that no command was found.
    return StringT<wchar_t, char>::EmptyString().GetBuffer();
}

Array<KeyCode> LGlobalHotKeyManager::GetKeysForCommand(const wchar_t* command) const
{
    // The name is interned first because the map compares its pointer keys, not their text.
    const auto found = mBindings.find(InternString(command));
    return found != mBindings.end() ? found->second : Array<KeyCode>();
}

bool LGlobalHotKeyManager::HasCommand(const wchar_t* command) const
{
    return mBindings.find(InternString(command)) != mBindings.end();
}

NVRESULT LGlobalHotKeyManager::LoadFromSettings(const RCPtr<LStringTable>& table,
                                                const StringT<wchar_t, char>& prefix)
{
    Platform::CheckUserInterfaceThread("LGlobalHotKeyManager::LoadFromSettings");
    if (!table)
        return E_INVALIDARG;
    // The dot is added before the search, so an entry "App.Keys.Quit" under the prefix "App.Keys"
    // yields the command "Quit".
    StringT<wchar_t, char> entryPrefix(prefix);
    entryPrefix.Append(StringT<wchar_t, char>(L"."));
    Array<Pair<StringT<wchar_t, char>, StringT<wchar_t, char>>> entries;
    table->FindKeysWithPrefix(entryPrefix, entries);
    for (std::uint32_t i = 0; i < entries.GetCount(); ++i)
    {
        const auto& [id, text] = *entries.GetAt(i);
        // The prefix ends with a dot, so there is one; an id ending with it names no command.
        const StringT<wchar_t, char> command = id.MidToEnd(LastIndexOf(id, L'.') + 1);
        const KeyCode key = KeyCode::Parse(text);
        // Text that parses with the kNoKey bit set binds nothing. BindKey's refusal of a taken key
        // is ignored, so the entry bound earlier keeps the key.
        if ((key.keyWord & KeyCode::kNoKey) == 0)
            BindKey(key, command.GetBuffer());
    }
    return S_OK;
}

std::int32_t LGlobalHotKeyManager::HandleKey(const KeyCode& key)
{
    Platform::CheckUserInterfaceThread("LGlobalHotKeyManager::HandleKey");
    const wchar_t* command = FindCommandForKey(key);
    // An unbound key returns 1 without creating a notification.
    if (*command == 0)
        return 1;
    // The notification is named by the interned command and carries, as its payload, a new
    // LKeyParam holding the key and marked contained.
    const RCPtr<LNotification> notification = LNotification::Create(command, LKeyParam::Create(key, true));
    if (mReceiver)
        mReceiver->OnNotification(NotificationDistributorRCPtr(), notification);
    return 0;
}

std::int32_t LGlobalHotKeyManager::PostCommand(const wchar_t* command)
{
    Platform::CheckUserInterfaceThread("LGlobalHotKeyManager::PostCommand");
    const auto found = mBindings.find(InternString(command));
    if (found == mBindings.end())
        return 1;
    // found->first is the interned name already in the map, which is the same pointer HandleKey
    // passes for this command; the payload is empty.
    const RCPtr<LNotification> notification = LNotification::Create(found->first, RCPtr<LRefCountedObject>());
    if (mReceiver && notification)
        mReceiver->OnNotification(NotificationDistributorRCPtr(), notification);
    return 0;
}

void LGlobalHotKeyManager::Clear()
{
    Platform::CheckUserInterfaceThread("LGlobalHotKeyManager::Clear");
    // Removes every command together with its keys; the receiver is kept.
    mBindings.clear();
}
} // namespace NV
