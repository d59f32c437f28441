// The registry that skin elements share by content, through a small element kind of the tests'
// own (an integer content, named or "*"-named): sharing, adoption, refusal, leaving the registry
// with the last outside holder, the name list with the storage's names, renaming, the two name
// tests of the search, and invariants over random request sequences. The registry closing at
// exit under an element that outlives it runs in a child process.
#include "Utilities/Storage/DescriptorRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using NV::ConstRCPtr;
using NV::DescriptorRegistry;
using NV::DescriptorStore;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;
using Names = NV::StringArrayT<wchar_t, char>;

std::string Utf8(const String& text)
{
    return text.ToCharString().GetBuffer();
}

std::vector<std::string> Utf8(const Names& names)
{
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < names.GetCount(); ++i)
        texts.push_back(Utf8(*names.GetAt(i)));
    return texts;
}

// An element kind: its content is one integer, its content text the decimal number. Tag only
// tells kinds apart, so that each test kind has a registry of its own.
template <bool IgnoreCase, int Tag = 0>
class LTestElement : public virtual NV::LRefCountedObject
{
public:
    using Registry = DescriptorRegistry<LTestElement>;
    static constexpr bool kSearchIgnoresCase = IgnoreCase;
    static inline int sAlive = 0;

    LTestElement(const String& name, int content) : mName(name), mContent(content) { ++sAlive; }
    ~LTestElement() override { --sAlive; }

    static RCPtr<LTestElement> FindOrCreate(const String& name, int content)
    {
        return Registry::FindOrCreateNamed(NV::MakeRC<LTestElement>(name, content));
    }
    static RCPtr<LTestElement> FindOrCreateUnnamed(int content)
    {
        return Registry::FindOrCreateUnnamed(NV::MakeRC<LTestElement>(String(), content));
    }

    bool ContentEquals(const ConstRCPtr<LTestElement>& other) const
    {
        return other && mContent == other->mContent;
    }
    bool IsLess(const ConstRCPtr<LTestElement>& other) const
    {
        if (!other)
            return false;
        if (mContent != other->mContent)
            return mContent < other->mContent;
        return mName < other->mName;
    }
    String ToString() const override { return String::Format(L"%d", mContent); }
    NVRESULT ReleaseSelfReferences() override { return Registry::Unregister(*this); }

    const String& GetName() const { return mName; }
    int GetContent() const { return mContent; }

private:
    friend class DescriptorRegistry<LTestElement>;
    friend DescriptorStore<LTestElement>;
    void SetName(const String& name) { mName = name; }

    String mName;
    int mContent;
};

using LExact = LTestElement<false>;
using LFolded = LTestElement<true>;

// Shared components that the application's storage holds apart from the registry.
template <class T>
class LFakeStorage : public NV::ISharedComponentStorage<T>
{
public:
    RCPtr<T> FindShared(const String& name) const override
    {
        const auto found = mItems.find(Utf8(name));
        return found == mItems.end() ? RCPtr<T>::Null : found->second;
    }
    void GetSharedNames(Names& names) const override
    {
        for (const auto& [name, item] : mItems)
            names.Append(item->GetName());
    }
    void Add(const wchar_t* name, int content) { mItems[Utf8(name)] = NV::MakeRC<T>(name, content); }

private:
    std::map<std::string, RCPtr<T>> mItems;
};

template <class T>
std::vector<std::string> RegistryNames()
{
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < T::Registry::GetCount(); ++i)
        names.push_back(Utf8(T::Registry::GetAt(i)->GetName()));
    return names;
}

// Every test leaves the registries as it found them: empty, no storage, no element alive.
class DescriptorRegistryTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        LExact::Registry::SetSharedStorage(nullptr);
        LFolded::Registry::SetSharedStorage(nullptr);
        EXPECT_EQ(LExact::Registry::GetCount(), 0u);
        EXPECT_EQ(LFolded::Registry::GetCount(), 0u);
        EXPECT_EQ(LExact::sAlive, 0);
        EXPECT_EQ(LFolded::sAlive, 0);
    }
};

TEST_F(DescriptorRegistryTest, EqualContentIsOneObjectUnderItsContentName)
{
    const auto first = LExact::FindOrCreateUnnamed(7);
    const auto second = LExact::FindOrCreateUnnamed(7);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Utf8(first->GetName()), "*7");
    // The registry's reference is the element's one self reference.
    EXPECT_EQ(first->GetSelfRefCount(), 1);
    EXPECT_EQ(first->GetRefCount(), 3);
    EXPECT_EQ(LExact::sAlive, 1);

    // An unnamed request is satisfied by a named element of that content too.
    const auto named = LExact::FindOrCreate(L"Named", 9);
    EXPECT_EQ(LExact::FindOrCreateUnnamed(9), named);
    EXPECT_EQ(RegistryNames<LExact>(), (std::vector<std::string>{"*7", "Named"}));
}

TEST_F(DescriptorRegistryTest, NamedRequestAdoptsTheUnnamedElementOfItsContent)
{
    const auto unnamed = LExact::FindOrCreateUnnamed(3);
    const auto before = LExact::FindOrCreateUnnamed(2);
    const auto after = LExact::FindOrCreateUnnamed(4);
    const auto named = LExact::FindOrCreate(L"Three", 3);
    // Every holder of the unnamed element now sees the name; the element keeps its place.
    EXPECT_EQ(named, unnamed);
    EXPECT_EQ(Utf8(unnamed->GetName()), "Three");
    EXPECT_EQ(RegistryNames<LExact>(), (std::vector<std::string>{"*2", "Three", "*4"}));
    EXPECT_EQ(LExact::FindOrCreateUnnamed(3), named);
    EXPECT_EQ(LExact::FindOrCreate(L"Three", 3), named);
    // A named element is never adopted by another name: a second name is a second element.
    const auto other = LExact::FindOrCreate(L"Drei", 3);
    ASSERT_TRUE(other);
    EXPECT_NE(other, named);
    EXPECT_EQ(RegistryNames<LExact>(), (std::vector<std::string>{"*2", "Drei", "Three", "*4"}));
}

TEST_F(DescriptorRegistryTest, RefusedRequestsAnswerEmptyAndChangeNothing)
{
    const auto held = LExact::FindOrCreate(L"Taken", 1);
    const auto unnamed = LExact::FindOrCreateUnnamed(2);
    const std::vector<std::string> registered{"Taken", "*2"};
    // name, content
    const std::tuple<const wchar_t*, int> refused[] = {
        {L"Taken", 2}, // the name is bound to other content
        {L"", 2},      // no name
        {L"*2", 2},    // content-derived names are not given names
        {L"*x", 5},
    };
    for (const auto& [name, content] : refused)
    {
        EXPECT_FALSE(LExact::FindOrCreate(name, content)) << Utf8(name);
        EXPECT_EQ(RegistryNames<LExact>(), registered) << Utf8(name);
    }
    EXPECT_FALSE(LExact::FindOrCreate(L"", 2)) << "not even the unnamed element of that content";
    // The readers' fall-back rebuilds the content name.
    EXPECT_EQ(LExact::FindOrCreateUnnamed(2), unnamed);
    EXPECT_EQ(LExact::sAlive, 2) << "refused candidates are gone";
}

TEST_F(DescriptorRegistryTest, LastOutsideReleaseTakesTheElementOutOfTheRegistry)
{
    auto first = LExact::FindOrCreateUnnamed(5);
    auto second = first;
    auto kept = LExact::FindOrCreate(L"Kept", 6);
    second = nullptr;
    EXPECT_EQ(LExact::Registry::GetCount(), 2u) << "one outside holder is left";
    first = nullptr;
    EXPECT_EQ(RegistryNames<LExact>(), std::vector<std::string>{"Kept"});
    EXPECT_EQ(LExact::sAlive, 1);

    // The content is built anew, and an adopted name goes with the element.
    const auto again = LExact::FindOrCreateUnnamed(5);
    EXPECT_EQ(LExact::sAlive, 2);
    EXPECT_EQ(Utf8(again->GetName()), "*5");
    EXPECT_EQ(kept->GetSelfRefCount(), 1);
    kept = nullptr;
    EXPECT_FALSE(LExact::Registry::FindByName(L"Kept", false));
}

TEST_F(DescriptorRegistryTest, UnregisterAnswersWhetherOnlyTheReleasingReferenceRemains)
{
    const auto element = LExact::FindOrCreateUnnamed(1);
    // Run directly while another holder exists: it leaves, but the answer tells the caller.
    const RCPtr<LExact> other = element;
    EXPECT_EQ(LExact::Registry::Unregister(*element), E_FAIL);
    EXPECT_EQ(LExact::Registry::GetCount(), 0u);
    EXPECT_EQ(element->GetSelfRefCount(), 0);
    // Not registered any more: nothing to find, still only the holders' answer.
    EXPECT_EQ(LExact::Registry::Unregister(*element), E_FAIL);
}

TEST_F(DescriptorRegistryTest, NameListMergesTheStorageAndSortsByCodeUnit)
{
    const auto storage = NV::MakeRC<LFakeStorage<LExact>>();
    storage->Add(L"a", 100);
    storage->Add(L"Stored", 101);
    storage->Add(L"B", 102); // also registered below: listed once
    LExact::Registry::SetSharedStorage(storage);
    const RCPtr<LExact> held[] = {LExact::FindOrCreate(L"B", 1), LExact::FindOrCreateUnnamed(2),
                                  LExact::FindOrCreate(L"c", 3), LExact::FindOrCreateUnnamed(4)};

    Names names;
    names.Append(String(L"left over"));
    EXPECT_EQ(LExact::Registry::GetNames(names, false), 4);
    EXPECT_EQ(Utf8(names), (std::vector<std::string>{"B", "Stored", "a", "c"}));
    EXPECT_EQ(LExact::Registry::GetNames(names, true), 6);
    EXPECT_EQ(Utf8(names), (std::vector<std::string>{"*2", "*4", "B", "Stored", "a", "c"}));
}

TEST_F(DescriptorRegistryTest, FindByNameAsksTheStorageOnlyWhenTold)
{
    const auto storage = NV::MakeRC<LFakeStorage<LExact>>();
    storage->Add(L"Stored", 50);
    LExact::Registry::SetSharedStorage(storage);
    const auto named = LExact::FindOrCreate(L"Mine", 1);
    const auto unnamed = LExact::FindOrCreateUnnamed(2);

    EXPECT_EQ(LExact::Registry::FindByName(L"Mine", false), named);
    EXPECT_EQ(LExact::Registry::FindByName(L"*2", false), unnamed);
    EXPECT_FALSE(LExact::Registry::FindByName(L"mine", true)) << "names are exact";
    EXPECT_FALSE(LExact::Registry::FindByName(L"Stored", false));
    const auto stored = LExact::Registry::FindByName(L"Stored", true);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetContent(), 50);
    EXPECT_EQ(LExact::Registry::GetCount(), 2u) << "a stored component is not registered by the lookup";
}

TEST_F(DescriptorRegistryTest, RenameChecksTheNewNameAgainstEveryNamedElement)
{
    const auto storage = NV::MakeRC<LFakeStorage<LExact>>();
    storage->Add(L"Stored", 50);
    LExact::Registry::SetSharedStorage(storage);
    const auto first = LExact::FindOrCreate(L"Alpha", 1);
    const auto second = LExact::FindOrCreate(L"Beta", 2);
    const auto unnamed = LExact::FindOrCreateUnnamed(3);

    // old name, new name, result
    const std::tuple<const wchar_t*, const wchar_t*, NVRESULT> cases[] = {
        {L"Alpha", L"Beta", E_INVALIDARG},   // a registered name
        {L"Alpha", L"Stored", E_INVALIDARG}, // a name of the storage
        {L"Alpha", L"Alpha", E_INVALIDARG},  // its own name is taken too
        {L"Alpha", L"", E_INVALIDARG},
        {L"Alpha", L"*1", E_INVALIDARG},
        {L"Gamma", L"Delta", E_FAIL}, // nobody has the old name
        {L"alpha", L"Delta", E_FAIL}, // old names are exact
        {L"Alpha", L"ALPHA", S_OK},   // differing in case only is another name
        {L"*3", L"Three", S_OK},      // an unnamed element takes a given name
    };
    for (const auto& [oldName, newName, result] : cases)
        EXPECT_EQ(LExact::Registry::Rename(oldName, newName), result)
            << Utf8(oldName) << " -> " << Utf8(newName);
    EXPECT_EQ(Utf8(first->GetName()), "ALPHA");
    // Nothing is re-sorted: the renamed elements keep their places.
    EXPECT_EQ(RegistryNames<LExact>(), (std::vector<std::string>{"ALPHA", "Beta", "Three"}));
    EXPECT_EQ(LExact::FindOrCreateUnnamed(3), unnamed);
}

TEST_F(DescriptorRegistryTest, NameTestOfTheSearchDecidesWhereEqualContentGoes)
{
    // "abc" registered, then "ABC" of the same content: the exact kind orders "ABC" first by
    // code unit; the case-folding kind counts the names as equal in the search and places the
    // new element after. Both keep two elements that FindByName tells apart.
    const auto exactLower = LExact::FindOrCreate(L"abc", 1);
    const auto exactUpper = LExact::FindOrCreate(L"ABC", 1);
    const auto foldedLower = LFolded::FindOrCreate(L"abc", 1);
    const auto foldedUpper = LFolded::FindOrCreate(L"ABC", 1);
    EXPECT_EQ(RegistryNames<LExact>(), (std::vector<std::string>{"ABC", "abc"}));
    EXPECT_EQ(RegistryNames<LFolded>(), (std::vector<std::string>{"abc", "ABC"}));
    EXPECT_NE(foldedLower, foldedUpper);
    EXPECT_EQ(LFolded::Registry::FindByName(L"ABC", false), foldedUpper);
    EXPECT_EQ(LFolded::Registry::FindByName(L"abc", false), foldedLower);
}

// Random request sequences against the registry's invariants: contents stay sorted, every
// registered element holds exactly the registry's self reference and has an outside holder, no
// two elements share a name, "*" names are content texts, unnamed elements never duplicate
// content, and the insertion position is the upper bound a linear scan finds.
TEST_F(DescriptorRegistryTest, RandomRequestsKeepTheRegistryConsistent)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> content(0, 11);
    std::uniform_int_distribution<int> nameIndex(0, 7);
    std::uniform_int_distribution<int> action(0, 9);
    const wchar_t* const givenNames[] = {L"A", L"B", L"a", L"b", L"Zed", L"m", L"M", L"k"};
    std::vector<RCPtr<LExact>> holders;

    for (int step = 0; step < 3000; ++step)
    {
        const int c = content(random);
        const int what = action(random);
        if (what < 4)
        {
            const auto answer = LExact::FindOrCreateUnnamed(c);
            ASSERT_TRUE(answer);
            ASSERT_EQ(answer->GetContent(), c);
            holders.push_back(answer);
        }
        else if (what < 8)
        {
            const String name = givenNames[nameIndex(random)];
            const auto existing = LExact::Registry::FindByName(name, false);
            const auto answer = LExact::FindOrCreate(name, c);
            if (existing && existing->GetContent() != c)
            {
                ASSERT_FALSE(answer);
                continue;
            }
            ASSERT_TRUE(answer);
            ASSERT_EQ(answer->GetContent(), c);
            ASSERT_TRUE(answer->GetName() == name);
            holders.push_back(answer);
        }
        else if (!holders.empty())
        {
            std::uniform_int_distribution<std::size_t> pick(0, holders.size() - 1);
            holders.erase(holders.begin() + static_cast<std::ptrdiff_t>(pick(random)));
        }

        const std::uint32_t n = LExact::Registry::GetCount();
        std::map<std::string, int> names;
        std::map<int, int> unnamedPerContent;
        for (std::uint32_t i = 0; i < n; ++i)
        {
            const auto e = LExact::Registry::GetAt(i);
            ASSERT_EQ(e->GetSelfRefCount(), 1);
            ASSERT_GE(e->GetRefCount(), 3) << "registry, this test's pointer and an outside holder";
            ASSERT_EQ(++names[Utf8(e->GetName())], 1) << Utf8(e->GetName());
            if (LExact::Registry::IsContentName(e->GetName()))
            {
                ASSERT_EQ(Utf8(e->GetName()), "*" + std::to_string(e->GetContent()));
                ASSERT_EQ(++unnamedPerContent[e->GetContent()], 1);
            }
            if (i > 0)
            {
                ASSERT_LE(LExact::Registry::GetAt(i - 1)->GetContent(), e->GetContent());
            }
        }

        // The bound for a probe of either name kind against a linear scan.
        const auto probe = NV::MakeRC<LExact>(what % 2 ? String(L"m") : String(), c);
        std::int32_t linear = 0;
        while (static_cast<std::uint32_t>(linear) < n)
        {
            const auto e = LExact::Registry::GetAt(static_cast<std::uint32_t>(linear));
            const bool notAfter =
                (e->ContentEquals(probe) && e->GetName() == probe->GetName()) || e->IsLess(probe);
            if (!notAfter)
                break;
            ++linear;
        }
        ASSERT_EQ(LExact::Registry::FindInsertPosition(probe), linear) << "step " << step;
    }
    EXPECT_GT(LExact::Registry::GetCount(), 5u) << "the sequence built a registry worth checking";
    holders.clear();
    EXPECT_EQ(LExact::Registry::GetCount(), 0u);
}

TEST_F(DescriptorRegistryTest, InsertionPositionOfAnEmptyElementIsTheStart)
{
    const auto held = LExact::FindOrCreateUnnamed(1);
    EXPECT_EQ(LExact::Registry::FindInsertPosition(nullptr), 0);
    EXPECT_FALSE(LExact::Registry::FindOrCreateNamed(nullptr));
    EXPECT_FALSE(LExact::Registry::FindOrCreateUnnamed(nullptr));
}

// An element that another process-wide object holds past the registry's destruction. Its holder
// is built before the kind's registry, so it is destroyed after it.
using LLate = LTestElement<false, 1>;
struct LateHolders
{
    RCPtr<LLate> first;
    RCPtr<LLate> second;
    ~LateHolders()
    {
        std::fprintf(stderr, "self references %d, count %d, registry %u\n", first->GetSelfRefCount(),
                     first->GetRefCount(), LLate::Registry::GetCount());
        first = nullptr;
        second = nullptr;
        std::fprintf(stderr, "alive %d\n", LLate::sAlive);
    }
};

TEST(DescriptorRegistryExit, ElementsOutlivingTheRegistryAreReleasedWithoutIt)
{
    EXPECT_EXIT(
        {
            static LateHolders holders;
            holders.first = LLate::FindOrCreateUnnamed(1);
            holders.second = holders.first;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "self references 0, count 2, registry 0\nalive 0");
}
} // namespace
