// Device names: numbering of equal names, the ordinal suffix, and the choice of a device by a
// wanted name, first as pure functions, then through the service against virtual devices.
#include "MidiServiceTestSupport.h"

#include "Utilities/Storage/Array.h"

namespace
{
using namespace MidiServiceTest;

// Keeps the order given, which the numbering and lookup cases depend on.
StringArrayT<wchar_t, char> Names(std::initializer_list<const wchar_t*> texts)
{
    StringArrayT<wchar_t, char> names;
    for (const wchar_t* text : texts)
        names.Append(String(text));
    return names;
}

std::vector<std::wstring> Texts(const StringArrayT<wchar_t, char>& names)
{
    std::vector<std::wstring> texts;
    for (std::uint32_t i = 0; i < names.GetCount(); ++i)
        texts.emplace_back(names.GetAt(i)->GetBuffer());
    return texts;
}

// Equal names are gathered where their first member stands and numbered from (1) in listing order;
// a name with no twin keeps its text. Example: A,B,A,C,B,A gives A (1), A (2), A (3), B (1), B
// (2), C. Names are equal only when their case matches, and even empty names get numbers.
TEST(MidiDeviceNames, EqualNamesAreNumberedWhereTheGroupBegins)
{
    struct Case
    {
        std::initializer_list<const wchar_t*> listed;
        std::vector<std::wstring> numbered;
    };
    const Case cases[] = {
        {{L"KRT25", L"KRT25", L"Port"}, {L"KRT25 (1)", L"KRT25 (2)", L"Port"}},
        {{L"A", L"B", L"A", L"C", L"B", L"A"}, {L"A (1)", L"A (2)", L"A (3)", L"B (1)", L"B (2)", L"C"}},
        {{L"krt25", L"KRT25"}, {L"krt25", L"KRT25"}}, // equal only when equal with case
        {{L"", L""}, {L" (1)", L" (2)"}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        StringArrayT<wchar_t, char> names = Names(c.listed);
        LWinmmMidiComm::NumberDuplicateNames(names);
        EXPECT_EQ(Texts(names), c.numbered);
    }
}

// The ordinal is the suffix number minus one: (2) gives 1, (12) gives 11, and (1) or no suffix
// gives 0. A parenthesis that holds words, as in MIDIIN2 (KRT25), is no suffix.
TEST(MidiDeviceNames, OrdinalSuffixSplitsOffOneOrTwoDigits)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* base;
        std::int32_t ordinal;
    };
    const Case cases[] = {
        {L"KRT25 (2)", L"KRT25", 1},
        {L"KRT25 (12)", L"KRT25", 11},
        {L"KRT25 (1)", L"KRT25", 0},
        {L"KRT25", L"KRT25", 0},
        {L"N (x)", L"N", -1}, // a non-digit reads as 0
        {L"MIDIIN2 (KRT25)", L"MIDIIN2 (KRT25)", 0},
        {L"(2)", L"(2)", 0}, // too short to carry a suffix
        {L"A(2)", L"", 1},
        {L"", L"", 0},
    };
    for (const Case& c : cases)
    {
        String base;
        // Starting at 99 shows that every path writes the ordinal.
        std::int32_t ordinal = 99;
        LWinmmMidiComm::SplitOrdinalSuffix(c.name, base, ordinal);
        EXPECT_STREQ(base.GetBuffer(), c.base) << c.name;
        EXPECT_EQ(ordinal, c.ordinal) << c.name;
    }
}

// Matching ignores case. An exact match counts as the only candidate; otherwise every name
// containing the wanted one is a candidate, and the shortest wins, the first one on a tie. With no
// candidate the index is -1. Starting at 99 shows the index is always written.
TEST(MidiDeviceNames, WantedNameChoosesExactMatchElseShortestContainingName)
{
    struct Case
    {
        std::initializer_list<const wchar_t*> listed;
        const wchar_t* wanted;
        std::int32_t candidates;
        std::int32_t index;
    };
    const Case cases[] = {
        {{L"KRT25 MIDI 2", L"KRT25"}, L"krt25", 1, 1},         // exact match wins, even when later
        {{L"MIDIIN2 (KRT25)", L"KRT25 Port"}, L"KRT25", 2, 1}, // shortest of two
        {{L"KRT25 Port B", L"KRT25 Port", L"KRT25 Porta"}, L"krt25", 3, 1},
        {{L"KRT25 A", L"KRT25 B"}, L"KRT25", 2, 0},     // equal length: the first
        {{L"KRT25 (1)", L"KRT25 (2)"}, L"KRT25", 2, 0}, // numbered names never equal the base
        {{L"KRT25 (1)", L"KRT25 (2)"}, L"krt25 (2)", 1, 1},
        {{L"Other", L"Port"}, L"KRT25", 0, -1},
        {{L"abc", L""}, L"", 1, 1}, // the empty name is in every name
        {{L"abc", L"ab"}, L"", 2, 1},
        {{}, L"KRT25", 0, -1},
    };
    for (const Case& c : cases)
    {
        std::int32_t index = 99;
        EXPECT_EQ(LWinmmMidiComm::FindPortByName(Names(c.listed), c.wanted, index), c.candidates) << c.wanted;
        EXPECT_EQ(index, c.index) << c.wanted;
    }
}

class MidiDeviceListing : public VirtualDriverTest
{
};

TEST_F(MidiDeviceListing, PortNamesAreNumberedWithOneZeroPerName)
{
    driver->AddInputDevice(L"KRT25");
    driver->AddInputDevice(L"Port");
    driver->AddInputDevice(L"KRT25");
    driver->AddOutputDevice(L"Out");
    const auto service = Service();

    // Starting with stale contents shows that both arrays are replaced, not appended to.
    StringArrayT<wchar_t, char> names = Names({L"stale"});
    Array<std::int32_t> parallel;
    parallel.Append(7);
    EXPECT_EQ(service->GetInputPortNames(names, parallel), S_OK);
    EXPECT_EQ(Texts(names), (std::vector<std::wstring>{L"KRT25 (1)", L"KRT25 (2)", L"Port"}));
    ASSERT_EQ(parallel.GetCount(), 3u);
    // There is one zero per listed name.
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(*parallel.GetAt(i), 0);

    EXPECT_EQ(service->GetOutputPortNames(names, parallel), S_OK);
    EXPECT_EQ(Texts(names), (std::vector<std::wstring>{L"Out"}));
    EXPECT_EQ(parallel.GetCount(), 1u);
}

TEST(MidiDeviceListingFailure, FailedQueryKeepsTheNamesBeforeIt)
{
    auto scripted = std::make_shared<ScriptedMidiDriver>();
    scripted->mNames = {L"A", L"B", L"C"};
    // Names fail from index 2 on, so C cannot be read.
    scripted->mFailNamesFrom = 2;
    SetMidiDriver(scripted);
    StringArrayT<wchar_t, char> names;
    // A failed name query makes the whole call fail, yet the names read before it stay in the
    // array.
    EXPECT_EQ(LWinmmMidiComm::GetDeviceNames(true, names), E_FAIL);
    EXPECT_EQ(Texts(names), (std::vector<std::wstring>{L"A", L"B"}));
    SetMidiDriver(nullptr);
}
} // namespace
