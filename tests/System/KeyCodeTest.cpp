/*
 * Pins down how KeyCode packs a key into a 32-bit key word and reads it back: from message
 * parameters, characters and modifier masks, from and to key text, to display text, and by the
 * hot-key match rule. The cases show this layout: the low 16 bits hold a character, bits 16 to 23
 * a virtual key, 0x01000000 Ctrl, 0x02000000 Shift, 0x04000000 Alt, 0x08000000 the Windows key,
 * 0x20000000 set on a virtual-key press and clear on its release, and 0x80000000 marks a word with
 * no key. sideMask records which left or right modifiers were down, and value holds the third
 * FromMessage argument. Parse always leaves both at zero, and equality ignores them.
 */
#include "System/KeyCode.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace NV;
using WString = StringT<wchar_t, char>;

// Returns a std::wstring so texts can be tested with empty() and find().
std::wstring Text(const WString& s)
{
    return s.GetBuffer();
}

TEST(KeyCode, ConstructorsBuildWordsAndSides)
{
    // The default word carries only the no-key bit 0x80000000.
    const KeyCode none;
    EXPECT_EQ(none.keyWord, 0x80000000u);
    EXPECT_EQ(none.sideMask, 0u);
    EXPECT_EQ(none.value, 0);

    // Tab with Shift and left Shift: the side counts only with its general flag.
    const KeyCode tabDown = KeyCode::FromMessage(0x109, true, 1, 0x18);
    // Only the low byte of 0x109 becomes the key, 0x09 in bits 16 to 23. The press adds 0x20000000
    // and the general Shift flag 0x8 adds 0x02000000, while left Shift 0x10 goes only to sideMask
    // as 0x01.
    EXPECT_EQ(tabDown.keyWord, 0x22090000u);
    EXPECT_EQ(tabDown.sideMask, 0x01u);
    EXPECT_EQ(tabDown.value, 1);
    // The release clears only the 0x20000000 bit. The side is still recorded.
    const KeyCode tabUp = KeyCode::FromMessage(0x09, false, 1, 0x18);
    EXPECT_EQ(tabUp.keyWord, 0x02090000u);
    EXPECT_EQ(tabUp.sideMask, 0x01u);

    // Mask 0x40 is Alt and 0x80 left Alt, giving Alt 0x04000000 on an F4 press with side 0x10.
    // This constructor takes no value, so value stays 0.
    const KeyCode f4(0x73, 0x40 | 0x80);
    EXPECT_EQ(f4.keyWord, 0x24730000u);
    EXPECT_EQ(f4.sideMask, 0x10u);
    EXPECT_EQ(f4.value, 0);
    // Ctrl 0x1, Shift 0x8, Windows key 0x200 and 0x1000 become 0x01, 0x02, 0x08 and 0x10 in the
    // top byte. With the press bit 0x20 they sum to 0x3B.
    EXPECT_EQ(KeyCode(0x41, 0x1 | 0x8 | 0x200 | 0x1000).keyWord, 0x3B410000u);

    // A character keeps Ctrl but gets no press bit. Right Ctrl 0x4 shows up only as side 0x08.
    const KeyCode ctrlC = KeyCode::FromCharacter(0x03, 0x1 | 0x4);
    EXPECT_EQ(ctrlC.keyWord, 0x01000003u);
    EXPECT_EQ(ctrlC.sideMask, 0x08u);

    struct Case
    {
        std::int32_t mask;
        std::uint32_t sides;
    } const sides[] = {
        {0x10, 0},    {0x18, 0x01},  {0x28, 0x02},  {0x38, 0x03},  {0x3, 0x04},   {0x5, 0x08},
        {0xC0, 0x10}, {0x140, 0x20}, {0x600, 0x40}, {0xA00, 0x80}, {0xFFF, 0xFF}, {0xDB6, 0},
    };
    // A side bit needs its general flag. For example 0x18 (Shift 0x8 plus left 0x10) gives 0x01,
    // and 0xFFF gives all eight sides. 0xDB6 holds every side bit but no general flag, so it gives
    // 0.
    for (const Case& c : sides)
        EXPECT_EQ(KeyCode::SidesFromModifiers(c.mask), c.sides) << std::hex << c.mask;
}

TEST(KeyCode, ParseReadsModifierWordsAnywhereAndTheNameToTheEnd)
{
    struct Case
    {
        const wchar_t* text;
        std::uint32_t word;
    } const cases[] = {
        {L"Alt+VKEY_F4", 0x24730000},
        {L"alt+vkey_f4", 0x24730000},
        {L"VKEY_F4+ALT", 0x24000000}, // the name runs to the end and is then unknown
        {L"Ctrl+Shift+VKEY_A", 0x23410000},
        {L"VKEY_SHIFT", 0x22100000}, // the name itself says SHIFT
        {L"COMMAND+VKEY_Q", 0x28510000},
        {L"Cmd+VKEY_Q", 0x20510000}, // only "COMMAND" reads as the Windows key
        {L"altshift VKEY_HANGUL", 0x26150000},
        {L"Ctrl+Alt+VKEY_KANJI", 0x25190000},
        {L"VKEY_OEM_NEC_EQUAL", 0x20920000},
        {L"VKEY_", 0x20000000},
        {L"Ctrl+x", 0x78}, // a character takes only Alt
        {L"Alt+x", 0x04000078},
        {L"Shift+Alt+Q", 0x04000051},
        {L"[65]", 0x41},
        {L"Alt+[13]", 0x0400000D},
        {L"[ +66]x", 0x42},
        {L"[-1]", 0xFFFF},
        {L"[70000]", 70000 & 0xFFFF},
        {L"[]", 0},
        {L"[x]", 0},
        {L"]7[", 0}, // nothing between the first "[" and the first "]"
        {L"[65", 0x20000000},
        {L"Alt+[65", 0x20000000},
        {L"", 0x20000000},
        {L"\U0001F600", 0xDE00}, // the last UTF-16 unit of the text
    };
    // Modifier words are found anywhere and in any case, but the key name runs from VKEY_ to the
    // end of the text. A character keeps only Alt. "[n]" is read as decimal and cut to 16 bits, so
    // 70000 becomes 4464. An unclosed bracket or empty text gives a bare 0x20000000, with any
    // modifiers lost.
    for (const Case& c : cases)
    {
        const KeyCode key = KeyCode::Parse(WString(c.text));
        EXPECT_EQ(key.keyWord, c.word) << WString(c.text);
        EXPECT_EQ(key.sideMask, 0u) << WString(c.text);
        EXPECT_EQ(key.value, 0) << WString(c.text);
    }
}

TEST(KeyCode, TextsOfKeyWords)
{
    struct Case
    {
        std::uint32_t word;
        const wchar_t* keyText;
        const wchar_t* display;
    } const cases[] = {
        {0x24730000, L"Alt+VKEY_F4", L"Alt+F4"},
        {0x04730000, L"Alt+VKEY_F4", L"Alt+F4"}, // a release reads as its press
        {0x23410000, L"Ctrl+Shift+VKEY_A", L"Ctrl+Shift+A"},
        {0x2F410000, L"Ctrl+Alt+Shift+Cmd+VKEY_A", L"Ctrl+Alt+Shift+Cmd+A"},
        {0x30410000, L"VKEY_A", L"A"}, // bit 28 shows nowhere
        {0x41, L"[65]", L"A"},
        {0x20000000, L"[0]", L""},
        {0x20150000, L"VKEY_HANGEUL", L"Kana"},
        {0x20190000, L"VKEY_HANJA", L"Hanja"},
        {0x20920000, L"VKEY_OEM_FJ_JISHO", L"NEC Equal"},
        {0x20BA0000, L"", L""},
        {0x20080000, L"VKEY_BACK", L""},
        {0x20090000, L"VKEY_TAB", L""},
        {0x202E0000, L"VKEY_DELETE", L"Del"},
        {0x206B0000, L"VKEY_ADD", L"+"},
        {0x20690000, L"VKEY_NUMPAD9", L"Numpad 9"},
        {0x20870000, L"VKEY_F24", L"F24"},
        {0x20B70000, L"VKEY_LAUNCH_APP2", L"Launch App 2"},
        {0x01, L"[1]", L"Ctrl+A"},
        {0x01000001, L"Ctrl+[1]", L"Ctrl+Ctrl+A"},
        {0x1A, L"[26]", L"Ctrl+Z"},
        {0x1B, L"[27]", L""},
        {0x20, L"[32]", L""},
        {0x61, L"[97]", L"a"},
        {0x01000061, L"Ctrl+[97]", L"Ctrl+a"},
        {0x7E, L"[126]", L"~"},
        {0x7F, L"[127]", L""},
        {0xE9, L"[233]", L""},
        {0x84000041, L"Alt+", L"Alt+"}, // no key: only the prefixes
        {0x84730000, L"Alt+", L"Alt+"},
        {0x80000000, L"", L""},
    };
    // ToKeyText writes what Parse reads, and ToString a display form. Shared codes are written
    // under one name (HANGEUL, HANJA, OEM_FJ_JISHO). BACK and TAB have a key text but an empty
    // display. Characters 1 to 26 display as Ctrl plus a letter, even when Ctrl is already set. A
    // word with the no-key bit yields only its modifier prefixes.
    for (const Case& c : cases)
    {
        EXPECT_EQ(KeyCode::ToKeyText(c.word), c.keyText) << std::hex << c.word;
        EXPECT_EQ(KeyCode::ToString(c.word), c.display) << std::hex << c.word;
    }
}

// Every named key comes back from its text with any of Ctrl, Alt and Shift; a name that holds
// "SHIFT" gains the Shift bit on the way.
TEST(KeyCode, KeyTextParsesBackForEveryNamedKey)
{
    int named = 0;
    int shown = 0;
    for (std::uint32_t vk = 1; vk < 256; ++vk)
    {
        // Builds a press of the bare virtual key, with no modifiers.
        const std::uint32_t bare = 0x20000000 | vk << 16;
        const std::wstring name = Text(KeyCode::ToKeyText(bare));
        if (!Text(KeyCode::ToString(bare)).empty())
            ++shown;
        if (name.empty())
            continue;
        ++named;
        // A name holding SHIFT, such as VKEY_SHIFT, sets the Shift bit when parsed, so that bit is
        // expected on top of the written word.
        const std::uint32_t gained = name.find(L"SHIFT") != std::wstring::npos ? 0x02000000 : 0;
        // Checks Ctrl, Shift and Alt alone and all three together. The Windows key is left out
        // because it does not survive the round trip.
        for (std::uint32_t modifiers : {0x0u, 0x01000000u, 0x02000000u, 0x04000000u, 0x07000000u})
        {
            const std::uint32_t word = bare | modifiers;
            EXPECT_EQ(KeyCode::Parse(KeyCode::ToKeyText(word)).keyWord, word | gained)
                << KeyCode::ToKeyText(word);
        }
    }
    // Together these counts pin down the name table. Adding, dropping or blanking a name changes
    // them.
    EXPECT_EQ(named, 145);
    EXPECT_EQ(shown, 143);

    // The Windows key is written "Cmd+" but read only from "COMMAND"; characters keep Alt only.
    EXPECT_EQ(KeyCode::Parse(KeyCode::ToKeyText(0x28410000)).keyWord, 0x20410000u);
    EXPECT_EQ(KeyCode::Parse(KeyCode::ToKeyText(0x04000078)).keyWord, 0x04000078u);
    // Ctrl on a character is dropped when parsed, so only the character 0x78 remains.
    EXPECT_EQ(KeyCode::Parse(KeyCode::ToKeyText(0x01000078)).keyWord, 0x78u);
}

TEST(KeyCode, NamesSharingACodeAllParse)
{
    for (const wchar_t* name : {L"VKEY_KANA", L"VKEY_HANGEUL", L"VKEY_HANGUL"})
        EXPECT_EQ(KeyCode::Parse(WString(name)).keyWord, 0x20150000u) << name;
    for (const wchar_t* name : {L"VKEY_HANJA", L"VKEY_KANJI"})
        EXPECT_EQ(KeyCode::Parse(WString(name)).keyWord, 0x20190000u) << name;
    for (const wchar_t* name : {L"VKEY_OEM_NEC_EQUAL", L"VKEY_OEM_FJ_JISHO"})
        EXPECT_EQ(KeyCode::Parse(WString(name)).keyWord, 0x20920000u) << name;
    EXPECT_EQ(KeyCode::Parse(WString(L"VKEY_PAGEUP")).keyWord, 0x20210000u);
    EXPECT_EQ(KeyCode::Parse(WString(L"VKEY_PAGEDN")).keyWord, 0x20220000u);
}

// Virtual-key words must be identical. Character words may differ in Ctrl and Shift only. Words
// with the no-key bit compare exactly, and a bare press never matches the character 0.
TEST(KeyCode, MatchRuleOfHotKeys)
{
    struct Case
    {
        std::uint32_t a;
        std::uint32_t b;
        bool match;
    } const cases[] = {
        {0x24730000, 0x24730000, true},  {0x24730000, 0x04730000, false}, // a release is not the press
        {0x24730000, 0x25730000, false},                                  // virtual keys compare exactly
        {0x01000003, 0x03, true},                                         // characters ignore Ctrl and Shift
        {0x02000061, 0x01000061, true},  {0x04000003, 0x03, false},       // but not Alt
        {0x08000003, 0x03, false},                                        // nor the Windows key
        {0x80000000, 0x80000000, true},  {0x81000041, 0x80000041, false}, // no-key words compare exactly
        {0x20000000, 0x00, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(KeyCode::Matches(c.a, c.b), c.match) << std::hex << c.a << " " << c.b;
        // Each pair is also tried reversed, so Matches must give the same answer in both argument
        // orders.
        EXPECT_EQ(KeyCode::Matches(c.b, c.a), c.match) << std::hex << c.b << " " << c.a;
    }
    // Equality looks only at keyWord: different sides and values still compare equal.
    EXPECT_TRUE(KeyCode(0x24730000, 0x10, 0) == KeyCode(0x24730000, 0x20, 1));
}
} // namespace
