/*
 * Converts between key words and their two text forms, and builds the name tables that both forms
 * rely on. Input-event modifier masks become word bits through WordBitsFromModifiers and side bits
 * through SidesFromModifiers. Parse looks names up in codeByName, ToKeyText writes them from
 * keyTextByCode, and ToString writes them from displayNameByCode. All three reach the tables
 * through Tables(), which builds them once and then gives only read access, so the name pointers
 * stay valid for the rest of the process.
 */
#include "System/KeyCode.h"

#include <array>
#include <map>

namespace NV
{
namespace
{
using String = StringT<wchar_t, char>;

// The key names and display names. Both are filled in the order below; a later entry for a code
// or name already present is ignored, so a code shown by several names keeps its first one.
struct KeyNameTables
{
    // Key name to virtual key, in the names' ordinal order.
    std::map<String, std::uint8_t> codeByName;
    // The first name of each code in that order (what ToKeyText writes); null when none.
    std::array<const wchar_t*, 256> keyTextByCode{};
    // The name a user sees for each code; null when none.
    std::array<const wchar_t*, 256> displayNameByCode{};
    // Storage of the names made from ranges ("VKEY_A", "Numpad 0", "F1").
    std::map<String, String> generated;

    KeyNameTables();
    // Returns a pointer into a String stored in the map; map nodes never move, so the pointer
    // stays valid as the map grows. emplace does not replace an existing key, so the same text
    // asked for twice returns the first copy's buffer.
    const wchar_t* Keep(const String& text)
    {
        return generated.emplace(text, text).first->second.GetBuffer();
    }
    // emplace ignores a name that is already present, so the first code registered for a name
    // wins.
    void AddName(const wchar_t* name, std::uint8_t code) { codeByName.emplace(String(name), code); }
    // The first display name of a code wins: 0x15 keeps "Kana", and the later "Hangeul" and
    // "Hangul" are ignored.
    void AddDisplay(std::uint8_t code, const wchar_t* name)
    {
        if (displayNameByCode[code] == nullptr)
            displayNameByCode[code] = name;
    }
    // name + n for n in first..last (decimal), to consecutive codes from code.
    void AddNameRange(const wchar_t* name, int first, int last, std::uint8_t code)
    {
        // VKEY_F with 1..24 from 0x70 gives VKEY_F1 at 0x70 up to VKEY_F24 at 0x87. The name is
        // built from n and the code from n's offset to first.
        for (int n = first; n <= last; ++n)
            AddName(Keep(String(name) + String::Format(L"%d", n)),
                    static_cast<std::uint8_t>(code + n - first));
    }
    void AddDisplayRange(const wchar_t* name, int first, int last, std::uint8_t code)
    {
        for (int n = first; n <= last; ++n)
            AddDisplay(static_cast<std::uint8_t>(code + n - first),
                       Keep(String(name) + String::Format(L"%d", n)));
    }
    // prefix + each character of the range, to consecutive codes from the first character's.
    void AddCharacterRange(const wchar_t* prefix, wchar_t first, wchar_t last, bool display)
    {
        // The code is the character itself, so VKEY_A is 0x41 and VKEY_0 is 0x30. Only characters
        // below 256 keep their own value through the cast.
        for (wchar_t c = first; c <= last; ++c)
        {
            const wchar_t* text = Keep(String(prefix) + String(c));
            const auto code = static_cast<std::uint8_t>(c);
            if (display)
                AddDisplay(code, text);
            else
                AddName(text, code);
        }
    }
};

struct NamedCode
{
    const wchar_t* name;
    std::uint8_t code;
};

KeyNameTables::KeyNameTables()
{
    static constexpr NamedCode kFirstNames[] = {
        {L"VKEY_BACK", 0x08},       {L"VKEY_TAB", 0x09},     {L"VKEY_CLEAR", 0x0C},
        {L"VKEY_RETURN", 0x0D},     {L"VKEY_SHIFT", 0x10},   {L"VKEY_CONTROL", 0x11},
        {L"VKEY_MENU", 0x12},       {L"VKEY_PAUSE", 0x13},   {L"VKEY_CAPITAL", 0x14},
        {L"VKEY_KANA", 0x15},       {L"VKEY_HANGEUL", 0x15}, {L"VKEY_HANGUL", 0x15},
        {L"VKEY_JUNJA", 0x17},      {L"VKEY_FINAL", 0x18},   {L"VKEY_HANJA", 0x19},
        {L"VKEY_KANJI", 0x19},      {L"VKEY_ESCAPE", 0x1B},  {L"VKEY_CONVERT", 0x1C},
        {L"VKEY_NONCONVERT", 0x1D}, {L"VKEY_ACCEPT", 0x1E},  {L"VKEY_MODECHANGE", 0x1F},
        {L"VKEY_SPACE", 0x20},      {L"VKEY_PAGEUP", 0x21},  {L"VKEY_PAGEDN", 0x22},
        {L"VKEY_END", 0x23},        {L"VKEY_HOME", 0x24},    {L"VKEY_LEFT", 0x25},
        {L"VKEY_UP", 0x26},         {L"VKEY_RIGHT", 0x27},   {L"VKEY_DOWN", 0x28},
        {L"VKEY_SELECT", 0x29},     {L"VKEY_PRINT", 0x2A},   {L"VKEY_EXECUTE", 0x2B},
        {L"VKEY_SNAPSHOT", 0x2C},   {L"VKEY_INSERT", 0x2D},  {L"VKEY_DELETE", 0x2E},
        {L"VKEY_HELP", 0x2F},
    };
    static constexpr NamedCode kMiddleNames[] = {
        {L"VKEY_LWIN", 0x5B},
        {L"VKEY_RWIN", 0x5C},
        {L"VKEY_APPS", 0x5D},
        {L"VKEY_SLEEP", 0x5F},
    };
    static constexpr NamedCode kKeypadNames[] = {
        {L"VKEY_MULTIPLY", 0x6A}, {L"VKEY_ADD", 0x6B},     {L"VKEY_SEPARATOR", 0x6C},
        {L"VKEY_SUBTRACT", 0x6D}, {L"VKEY_DECIMAL", 0x6E}, {L"VKEY_DIVIDE", 0x6F},
    };
    static constexpr NamedCode kLastNames[] = {
        {L"VKEY_NUMLOCK", 0x90},
        {L"VKEY_SCROLL", 0x91},
        {L"VKEY_OEM_NEC_EQUAL", 0x92},
        {L"VKEY_OEM_FJ_JISHO", 0x92},
        {L"VKEY_OEM_FJ_MASSHOU", 0x93},
        {L"VKEY_OEM_FJ_TOUROKU", 0x94},
        {L"VKEY_OEM_FJ_LOYA", 0x95},
        {L"VKEY_OEM_FJ_ROYA", 0x96},
        {L"VKEY_LSHIFT", 0xA0},
        {L"VKEY_RSHIFT", 0xA1},
        {L"VKEY_LCONTROL", 0xA2},
        {L"VKEY_RCONTROL", 0xA3},
        {L"VKEY_LMENU", 0xA4},
        {L"VKEY_RMENU", 0xA5},
        {L"VKEY_BROWSER_BACK", 0xA6},
        {L"VKEY_BROWSER_FORWARD", 0xA7},
        {L"VKEY_BROWSER_REFRESH", 0xA8},
        {L"VKEY_BROWSER_STOP", 0xA9},
        {L"VKEY_BROWSER_SEARCH", 0xAA},
        {L"VKEY_BROWSER_FAVORITES", 0xAB},
        {L"VKEY_BROWSER_HOME", 0xAC},
        {L"VKEY_VOLUME_MUTE", 0xAD},
        {L"VKEY_VOLUME_DOWN", 0xAE},
        {L"VKEY_VOLUME_UP", 0xAF},
        {L"VKEY_MEDIA_NEXT_TRACK", 0xB0},
        {L"VKEY_MEDIA_PREV_TRACK", 0xB1},
        {L"VKEY_MEDIA_STOP", 0xB2},
        {L"VKEY_MEDIA_PLAY_PAUSE", 0xB3},
        {L"VKEY_LAUNCH_MAIL", 0xB4},
        {L"VKEY_LAUNCH_MEDIA_SELECT", 0xB5},
        {L"VKEY_LAUNCH_APP1", 0xB6},
        {L"VKEY_LAUNCH_APP2", 0xB7},
    };
    // All names are added before any display name. Within each kind, the order of these calls
    // decides which entry a duplicate code or name keeps.
    for (const NamedCode& entry : kFirstNames)
        AddName(entry.name, entry.code);
    AddCharacterRange(L"VKEY_", L'0', L'9', false);
    AddCharacterRange(L"VKEY_", L'A', L'Z', false);
    for (const NamedCode& entry : kMiddleNames)
        AddName(entry.name, entry.code);
    AddNameRange(L"VKEY_NUMPAD", 0, 9, 0x60);
    for (const NamedCode& entry : kKeypadNames)
        AddName(entry.name, entry.code);
    AddNameRange(L"VKEY_F", 1, 24, 0x70);
    for (const NamedCode& entry : kLastNames)
        AddName(entry.name, entry.code);
    // keyTextByCode follows the map's name order, not the table order: for 0x15 it takes
    // VKEY_HANGEUL over VKEY_KANA, and for 0x92 VKEY_OEM_FJ_JISHO over VKEY_OEM_NEC_EQUAL. The
    // pointers are the buffers of the map's keys, and codeByName is not changed after this point.
    for (const auto& [name, code] : codeByName)
        if (keyTextByCode[code] == nullptr)
            keyTextByCode[code] = name.GetBuffer();

    static constexpr NamedCode kFirstDisplay[] = {
        {L"Clear", 0x0C},       {L"Return", 0x0D},    {L"Shift", 0x10},       {L"Control", 0x11},
        {L"Menu", 0x12},        {L"Pause", 0x13},     {L"Capital", 0x14},     {L"Kana", 0x15},
        {L"Hangeul", 0x15},     {L"Hangul", 0x15},    {L"Junja", 0x17},       {L"Final", 0x18},
        {L"Hanja", 0x19},       {L"Kanji", 0x19},     {L"Escape", 0x1B},      {L"Convert", 0x1C},
        {L"Non-convert", 0x1D}, {L"Accept", 0x1E},    {L"Mode Change", 0x1F}, {L"Space", 0x20},
        {L"Page Up", 0x21},     {L"Page Down", 0x22}, {L"End", 0x23},         {L"Home", 0x24},
        {L"Left Arrow", 0x25},  {L"Up Arrow", 0x26},  {L"Right Arrow", 0x27}, {L"Down Arrow", 0x28},
        {L"Select", 0x29},      {L"Print", 0x2A},     {L"Execute", 0x2B},     {L"Snapshot", 0x2C},
        {L"Insert", 0x2D},      {L"Del", 0x2E},       {L"Help", 0x2F},
    };
    static constexpr NamedCode kMiddleDisplay[] = {
        {L"Left Win", 0x5B},
        {L"Right Win", 0x5C},
        {L"Apps", 0x5D},
        {L"Sleep", 0x5F},
    };
    static constexpr NamedCode kKeypadDisplay[] = {
        {L"*", 0x6A}, {L"+", 0x6B}, {L"Separator", 0x6C}, {L"-", 0x6D}, {L".", 0x6E}, {L"/", 0x6F},
    };
    static constexpr NamedCode kLastDisplay[] = {
        {L"Numlock", 0x90},
        {L"Scroll", 0x91},
        {L"NEC Equal", 0x92},
        {L"Jisho", 0x92},
        {L"Masshou", 0x93},
        {L"Touroku", 0x94},
        {L"Loya", 0x95},
        {L"Roya", 0x96},
        {L"Left Shift", 0xA0},
        {L"Right Shift", 0xA1},
        {L"Left Control", 0xA2},
        {L"Right Control", 0xA3},
        {L"Left Menu", 0xA4},
        {L"Right Menu", 0xA5},
        {L"Browser Back", 0xA6},
        {L"Browser Forward", 0xA7},
        {L"Browser Refresh", 0xA8},
        {L"Browser Stop", 0xA9},
        {L"Browser Search", 0xAA},
        {L"Browser Favorites", 0xAB},
        {L"Browser Home", 0xAC},
        {L"Volume Mute", 0xAD},
        {L"Volume Down", 0xAE},
        {L"Volume Up", 0xAF},
        {L"Media Next Track", 0xB0},
        {L"Media Prev Track", 0xB1},
        {L"Media Stop", 0xB2},
        {L"Media Play Pause", 0xB3},
        {L"Launch Mail", 0xB4},
        {L"Launch Media Select", 0xB5},
        {L"Launch App 1", 0xB6},
        {L"Launch App 2", 0xB7},
    };
    // Display names follow the table order instead, so 0x92 shows "NEC Equal" while its key text
    // is VKEY_OEM_FJ_JISHO.
    for (const NamedCode& entry : kFirstDisplay)
        AddDisplay(entry.code, entry.name);
    // Digits and letters are shown as the character alone, "0" to "9" and "A" to "Z".
    AddCharacterRange(L"", L'0', L'9', true);
    AddCharacterRange(L"", L'A', L'Z', true);
    for (const NamedCode& entry : kMiddleDisplay)
        AddDisplay(entry.code, entry.name);
    AddDisplayRange(L"Numpad ", 0, 9, 0x60);
    for (const NamedCode& entry : kKeypadDisplay)
        AddDisplay(entry.code, entry.name);
    AddDisplayRange(L"F", 1, 24, 0x70);
    for (const NamedCode& entry : kLastDisplay)
        AddDisplay(entry.code, entry.name);
}

// Built on first use; the language guarantees one construction even when threads race to it.
const KeyNameTables& Tables()
{
    static const KeyNameTables tables;
    return tables;
}

std::uint32_t WordBitsFromModifiers(std::int32_t mask)
{
    // Only the five general flags are read, and side bits are left to SidesFromModifiers. Mask
    // 0x48 gives kShift | kAlt, which is 0x06000000.
    std::uint32_t bits = 0;
    if (mask & 0x8)
        bits |= KeyCode::kShift;
    if (mask & 0x1)
        bits |= KeyCode::kCtrl;
    if (mask & 0x40)
        bits |= KeyCode::kAlt;
    if (mask & 0x200)
        bits |= KeyCode::kWindows;
    if (mask & 0x1000)
        bits |= KeyCode::kExtra;
    return bits;
}

// The modifier prefixes of a word, always in this order.
String Prefixes(std::uint32_t word)
{
    // kExtra gets no prefix, so it never appears in either text form.
    String text;
    if (word & KeyCode::kCtrl)
        text.Append(String(L"Ctrl+"));
    if (word & KeyCode::kAlt)
        text.Append(String(L"Alt+"));
    if (word & KeyCode::kShift)
        text.Append(String(L"Shift+"));
    if (word & KeyCode::kWindows)
        text.Append(String(L"Cmd+"));
    return text;
}

std::uint8_t VirtualKeyOf(std::uint32_t word)
{
    return static_cast<std::uint8_t>((word & KeyCode::kVirtualKeyBits) >> 16);
}

// A decimal number as the C library's integer reading takes it: leading blanks, an optional
// sign, then digits up to the first other character; no digits give 0, and a number beyond the
// 32-bit range stops at its end of the range.
std::int32_t ReadDecimal(const wchar_t* text, std::int32_t length)
{
    std::int32_t at = 0;
    // The blanks are space and tab through carriage return, the characters the C library treats as
    // white space in the C locale.
    while (at < length && (text[at] == L' ' || (text[at] >= L'\t' && text[at] <= L'\r')))
        ++at;
    bool negative = false;
    if (at < length && (text[at] == L'+' || text[at] == L'-'))
        negative = text[at++] == L'-';
    std::int64_t number = 0;
    for (; at < length && text[at] >= L'0' && text[at] <= L'9'; ++at)
    {
        number = number * 10 + (text[at] - L'0');
        // Clamping to 0x80000000 while reading keeps the 64-bit value from overflowing on long
        // digit runs and lets the negative side reach the minimum. "-99999999999" gives
        // -2147483648, and "99999999999" gives 2147483647.
        if (number > std::int64_t{0x80000000})
            number = std::int64_t{0x80000000};
    }
    if (negative)
        return static_cast<std::int32_t>(-number);
    return number > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(number);
}

// The UTF-16 unit that ends a text whose last code point is c: c itself inside the basic
// plane, else the low surrogate of its pair.
std::uint16_t LastUnitOf(wchar_t c)
{
    // Only a wchar_t wider than 16 bits can hold 0x10000 or more. U+1F600 gives 0xDC00 + 0x200 =
    // 0xDE00.
    const auto point = static_cast<std::uint32_t>(c);
    if (point < 0x10000)
        return static_cast<std::uint16_t>(point);
    return static_cast<std::uint16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
}
} // namespace

// Always sets kKeyDown and leaves value at 0. Virtual key 0x73 with Alt (0x40) gives 0x20000000 |
// 0x00730000 | 0x04000000 = 0x24730000.
KeyCode::KeyCode(std::uint8_t virtualKey, std::int32_t modifierMask)
    : keyWord(kKeyDown | std::uint32_t{virtualKey} << 16 | WordBitsFromModifiers(modifierMask)),
      sideMask(SidesFromModifiers(modifierMask))
{
}

KeyCode KeyCode::FromMessage(std::uint32_t virtualKey, bool pressed, std::uint8_t value,
                             std::int32_t modifierMask)
{
    // Only the low byte of virtualKey is kept, so 0x173 reads as 0x73. The key-down bit is set
    // only for a press.
    std::uint32_t word = (virtualKey & 0xFF) << 16 | WordBitsFromModifiers(modifierMask);
    if (pressed)
        word |= kKeyDown;
    return KeyCode(word, SidesFromModifiers(modifierMask), value);
}

KeyCode KeyCode::FromCharacter(std::uint16_t character, std::int32_t modifierMask)
{
    // A character word has neither a virtual key nor the key-down bit; the character sits in the
    // low 16 bits.
    return KeyCode(character | WordBitsFromModifiers(modifierMask), SidesFromModifiers(modifierMask), 0);
}

std::uint32_t KeyCode::SidesFromModifiers(std::int32_t modifierMask)
{
    struct Side
    {
        std::int32_t maskBits;
        std::uint32_t side;
    };
    static constexpr Side kSides[] = {
        {0x18, 0x01}, {0x28, 0x02},  {0x3, 0x04},   {0x5, 0x08},
        {0xC0, 0x10}, {0x140, 0x20}, {0x600, 0x40}, {0xA00, 0x80},
    };
    std::uint32_t sides = 0;
    // Each side needs all of its bits: mask 0x18 gives side 0x01, while 0x10 alone gives nothing
    // because the Shift flag 0x8 is missing. Several sides can be set at once.
    for (const Side& s : kSides)
        if ((modifierMask & s.maskBits) == s.maskBits)
            sides |= s.side;
    return sides;
}

KeyCode KeyCode::Parse(const String& text)
{
    // Matching runs on the upper-case copy, so modifier words and key names ignore case. The words
    // are found as substrings, so "COMMAND" inside any longer word still sets the Windows key.
    const String upper = text.ToUpper();
    const bool ctrl = upper.Find(String(L"CTRL")) >= 0;
    const bool alt = upper.Find(String(L"ALT")) >= 0;
    const bool shift = upper.Find(String(L"SHIFT")) >= 0;
    const bool command = upper.Find(String(L"COMMAND")) >= 0;

    const std::int32_t name = upper.Find(String(L"VKEY_"));
    if (name >= 0)
    {
        const KeyNameTables& tables = Tables();
        // The name is everything from "VKEY_" to the end, so trailing text makes it unknown:
        // "VKEY_F4 " with a blank gives virtual key 0, still with kKeyDown and the modifiers.
        const auto found = tables.codeByName.find(upper.MidToEnd(name));
        const std::uint8_t code = found != tables.codeByName.end() ? found->second : 0;
        const std::int32_t mask =
            (ctrl ? 0x1 : 0) | (alt ? 0x40 : 0) | (shift ? 0x8 : 0) | (command ? 0x200 : 0);
        return KeyCode(code, mask);
    }

    // A character: only Alt goes with it.
    const std::int32_t mask = alt ? 0x40 : 0;
    // "[65]" gives 'A' (65), and "[65601]" also gives 'A' because only the low 16 bits of the
    // number are kept.
    const std::int32_t open = upper.IndexOfChar('[');
    if (open >= 0)
    {
        const std::int32_t close = upper.IndexOfChar(']');
        // Without a closing bracket the result is the bare key-down word, with no character.
        if (close < 0)
            return KeyCode(kKeyDown, 0, 0);
        // "]" before "[" leaves nothing between them, which reads as 0.
        const std::int32_t length = close > open ? close - open - 1 : 0;
        const std::int32_t number = ReadDecimal(upper.GetBuffer() + open + 1, length);
        return FromCharacter(static_cast<std::uint16_t>(number & 0xFFFF), mask);
    }
    const std::int32_t length = text.GetLength();
    if (length == 0)
        return KeyCode(kKeyDown, 0, 0);
    // The last character comes from the original text, not the upper-case copy, so "Alt+a" gives
    // 'a' with Alt.
    return FromCharacter(LastUnitOf(text.GetBuffer()[length - 1]), mask);
}

String KeyCode::ToKeyText(std::uint32_t keyWord)
{
    // Writes a virtual key by its first name in ordinal order and a character as "[n]", which
    // Parse reads back: "Alt+[65]" gives Alt with 'A'. Parse does not read back Ctrl or Shift
    // written before a character, and Matches ignores both for characters.
    String text = Prefixes(keyWord);
    if (keyWord & kNoKey)
        return text;
    if (VirtualKeyOf(keyWord) != 0)
    {
        // A virtual key without a name writes only the prefixes.
        if (const wchar_t* name = Tables().keyTextByCode[VirtualKeyOf(keyWord)])
            text.Append(String(name));
        return text;
    }
    text.Append(String::Format(L"[%d]", static_cast<int>(keyWord & kCharacterBits)));
    return text;
}

String KeyCode::ToString(std::uint32_t keyWord)
{
    String text = Prefixes(keyWord);
    if (keyWord & kNoKey)
        return text;
    if (VirtualKeyOf(keyWord) != 0)
    {
        if (const wchar_t* name = Tables().displayNameByCode[VirtualKeyOf(keyWord)])
            text.Append(String(name));
        return text;
    }
    // A character of 0, or 27 to 32, or above 0x7E writes only the prefixes.
    const std::uint32_t c = keyWord & kCharacterBits;
    // Control characters are what Ctrl with a letter types, and are shown so whatever the
    // word's own modifier bits say.
    if (c >= 1 && c <= 26)
    {
        // 1 shows as Ctrl+A and 26 as Ctrl+Z.
        text.Append(String(L"Ctrl+"));
        text.Append(String(static_cast<wchar_t>(c + 64)));
    }
    else if (c >= 0x21 && c <= 0x7E)
        text.Append(String(static_cast<wchar_t>(c)));
    return text;
}

void KeyCode::BuildKeyNameTables()
{
    // Calling Tables() is enough: its static is built on the first call, and later calls return
    // that same object.
    Tables();
}

bool KeyCode::Matches(std::uint32_t a, std::uint32_t b)
{
    // When either word has a virtual key or kNoKey, every bit counts, kKeyDown and kExtra
    // included, so a release never matches the press that Parse builds. Character words are
    // compared with Ctrl and Shift masked out: 'a' with Ctrl matches 'a' without it, but 'a' with
    // Alt does not.
    if (((a | b) & (kVirtualKeyBits | kNoKey)) != 0)
        return a == b;
    return ((a ^ b) & ~(kCtrl | kShift)) == 0;
}
} // namespace NV
