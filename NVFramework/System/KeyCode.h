#pragma once
// KeyCode: one key combination as the window host reports it and hot-key tables store it.
//
// The key word packs the key and its modifiers:
//   bits 0-15   the character (UTF-16 unit) of a character word; 0 in a key word
//   bits 16-23  the virtual key (Windows VK value) of a key press or release; 0 in a character word
//   0x01000000  Ctrl         0x02000000  Shift        0x04000000  Alt
//   0x08000000  Windows key (written "Cmd+", read from "COMMAND")
//   0x10000000  modifier-mask bit 0x1000, which no text shows
//   0x20000000  key down: set in a press and in every word the virtual-key constructor builds
//   0x80000000  no key: the default key code; texts show only its modifier prefixes
// The side mask says which physical modifier keys were down; the value byte marks an
// auto-repeated press or a release (1) for keys that come from window messages.
//
// The texts: ToKeyText writes the form that string tables use for hot keys ("Alt+VKEY_F4"),
// which Parse reads; ToString writes what a menu shows next to an item ("Alt+F4"). Neither looks
// at the key-down bit, so a release reads as its press. The two name tables behind them are
// built once, on first use from any thread, and never change afterwards.
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
struct KeyCode
{
    static constexpr std::uint32_t kCtrl = 0x01000000;
    static constexpr std::uint32_t kShift = 0x02000000;
    static constexpr std::uint32_t kAlt = 0x04000000;
    static constexpr std::uint32_t kWindows = 0x08000000;
    static constexpr std::uint32_t kExtra = 0x10000000;
    static constexpr std::uint32_t kKeyDown = 0x20000000;
    static constexpr std::uint32_t kNoKey = 0x80000000;
    static constexpr std::uint32_t kVirtualKeyBits = 0x00FF0000;
    static constexpr std::uint32_t kCharacterBits = 0x0000FFFF;

    // The key code for no key.
    KeyCode() = default;
    KeyCode(std::uint32_t word, std::uint32_t sides, std::uint8_t valueByte)
        : keyWord(word), sideMask(sides), value(valueByte)
    {
    }
    // A pressed virtual key with the modifiers of an input-event mask (Ctrl 0x1, Shift 0x8,
    // Alt 0x40, Windows key 0x200, 0x1000, and their side bits).
    KeyCode(std::uint8_t virtualKey, std::int32_t modifierMask);

    // A key message: the low byte of virtualKey, pressed or released, with the message's value.
    static KeyCode FromMessage(std::uint32_t virtualKey, bool pressed, std::uint8_t value,
                               std::int32_t modifierMask);
    // A typed character.
    static KeyCode FromCharacter(std::uint16_t character, std::int32_t modifierMask);
    // The side mask of a modifier mask: 0x01/0x02 left/right Shift, 0x04/0x08 Ctrl, 0x10/0x20 Alt,
    // 0x40/0x80 Windows key; a side counts only together with its general flag.
    static std::uint32_t SidesFromModifiers(std::int32_t modifierMask);

    // The key code of a text form. Never fails: modifier words count wherever they appear
    // ("altshift" is Alt and Shift), the key name runs from the first "VKEY_" to the end, an
    // unknown name gives virtual key 0, and a text without "VKEY_" names a character, for which
    // only Alt counts. The empty text gives the bare key-down word.
    static KeyCode Parse(const StringT<wchar_t, char>& text);
    static StringT<wchar_t, char> ToKeyText(std::uint32_t keyWord);
    static StringT<wchar_t, char> ToString(std::uint32_t keyWord);
    // Makes sure the two name tables exist (the other operations do so themselves).
    static void BuildKeyNameTables();

    // The character of a character word: its low 16 bits when it has no virtual key and is not
    // the no-key word; else 0.
    static wchar_t GetCharacter(std::uint32_t word)
    {
        return (word & (kVirtualKeyBits | kNoKey)) == 0 ? static_cast<wchar_t>(word & kCharacterBits) : L'\0';
    }

    // The hot-key match: a word with a virtual key or the no-key bit matches only itself; two
    // character words match when they differ at most in Ctrl and Shift. Side masks and value
    // bytes never count.
    static bool Matches(std::uint32_t a, std::uint32_t b);
    bool operator==(const KeyCode& other) const { return Matches(keyWord, other.keyWord); }

    std::uint32_t keyWord = kNoKey;
    std::uint32_t sideMask = 0;
    std::uint8_t value = 0;
};
} // namespace NV
