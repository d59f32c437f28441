#pragma once
// LGlobalHotKeyManager: binds key combinations to commands. A command is a notification name
// ("NID_APP_EXIT_REQ"); a bound key posts that notification to the manager's receiver, so a hot
// key does exactly what the menu item or button of the same name does. The application holds one
// (posting into its default queue), every root window one for its root control, and controls
// with local hot keys one each; string tables fill them through LoadFromSettings.
//
// Keys match by KeyCode::Matches, so a typed character is one hot key whatever its Ctrl and Shift
// bits, and a key release never matches a bound press. A key is bound to one command at most: the
// first binding stays. Bindings are only added, or all removed at once.
//
// User-interface thread only; the manager takes no lock.
#include "Notification/LNotificationReceiver.h"
#include "ObjectBase/RCPtr.h"
#include "System/KeyCode.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <map>

namespace NV
{
class LStringTable;

class LGlobalHotKeyManager : public virtual LRefCountedObject
{
public:
    // receiver may be empty: keys are then handled but nothing is posted.
    explicit LGlobalHotKeyManager(const RCPtr<LNotificationReceiver>& receiver);
    ~LGlobalHotKeyManager() override;

    // S_OK; E_INVALIDARG, table unchanged, for a key that matches a bound one (of any command)
    // or an empty command.
    NVRESULT BindKey(const KeyCode& key, const wchar_t* command);
    // The interned name of the command bound to the key; the shared empty text when none.
    const wchar_t* FindCommandForKey(const KeyCode& key) const;
    // The command's keys in binding order; empty for an empty or unbound name.
    Array<KeyCode> GetKeysForCommand(const wchar_t* command) const;
    bool HasCommand(const wchar_t* command) const;
    // Binds every entry whose id begins with prefix and "." (case-sensitive): the command is the
    // part of the id after its last ".", the key the entry's text read by KeyCode::Parse. Entries
    // are taken in the table's id order, so of two entries with one key the one that sorts first
    // keeps it; refused bindings are skipped. S_OK; E_INVALIDARG without a table.
    NVRESULT LoadFromSettings(const RCPtr<LStringTable>& table, const StringT<wchar_t, char>& prefix);
    // A bound key posts a notification named by its command, with a new key parameter carrying
    // the key code (contained), to the receiver without a sender: 0, also without a receiver.
    // 1 when the key is not bound.
    std::int32_t HandleKey(const KeyCode& key);
    // A bound command posted as its key would post it, but without a payload: a menu entry of
    // the same name reaches the key's subscribers. 0, also without a receiver; 1 when no key is
    // bound to the command.
    std::int32_t PostCommand(const wchar_t* command);
    // Drops every binding (a root window whose root control is replaced).
    void Clear();

    std::uint32_t GetCommandCount() const { return static_cast<std::uint32_t>(mBindings.size()); }

private:
    // Interned command name to its keys; a command has an entry only while it has a key.
    std::map<const wchar_t*, Array<KeyCode>> mBindings;
    RCPtr<LNotificationReceiver> mReceiver;
};
} // namespace NV
