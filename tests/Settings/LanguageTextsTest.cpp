#include "Settings/LanguageTexts.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
using NV::LanguageTexts;
using String = NV::StringT<wchar_t, char>;
using Model = std::map<std::uint32_t, std::wstring>;

std::wstring Text(const String& s)
{
    return std::wstring(s.GetBuffer());
}

// Everything a caller can see of the texts, against the model: size, the pairs in ascending
// language order, and the lookups of every language that may occur.
void ExpectSame(const LanguageTexts& texts, const Model& model, std::uint32_t languages,
                const std::string& where)
{
    ASSERT_EQ(texts.size(), model.size()) << where;
    EXPECT_EQ(texts.empty(), model.empty()) << where;
    auto expected = model.begin();
    for (const auto& [language, text] : texts)
    {
        ASSERT_EQ(language, expected->first) << where;
        EXPECT_EQ(Text(text), expected->second) << where;
        ++expected;
    }
    for (std::uint32_t language = 0; language < languages; ++language)
    {
        const auto found = texts.find(language);
        const auto modelFound = model.find(language);
        ASSERT_EQ(found != texts.end(), modelFound != model.end()) << where << " language " << language;
        EXPECT_EQ(texts.count(language), model.count(language)) << where;
        if (found == texts.end())
        {
            EXPECT_THROW((void)texts.at(language), std::out_of_range) << where;
            continue;
        }
        EXPECT_EQ(found->first, language) << where;
        EXPECT_EQ(Text(found->second), modelFound->second) << where;
        EXPECT_EQ(Text(texts.at(language)), modelFound->second) << where;
    }
}

// Random steps of every changing operation, in random language order and in the ascending order
// that writers use, each followed by a comparison with a map of the same steps.
TEST(LanguageTextsTest, RandomStepsBehaveAsAMap)
{
    for (std::uint32_t seed = 1; seed <= 300; ++seed)
    {
        std::mt19937 random(seed);
        // Few languages make replacements and erasures of present ones frequent.
        const std::uint32_t languages = 1 + random() % (seed % 3 == 0 ? 8 : 64);
        LanguageTexts texts;
        Model model;
        std::uint32_t ascending = 0;
        for (int step = 0; step < 200; ++step)
        {
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            const std::uint32_t language = seed % 4 == 0 ? ascending++ % languages : random() % languages;
            const std::wstring value = L"t" + std::to_wstring(random() % 1000);
            switch (random() % 7)
            {
            case 0:
            case 1:
                texts[language] = String(value.c_str());
                model[language] = value;
                break;
            case 2:
            {
                const auto [place, added] = texts.emplace(language, String(value.c_str()));
                const auto [modelPlace, modelAdded] = model.emplace(language, value);
                EXPECT_EQ(added, modelAdded) << where;
                EXPECT_EQ(place->first, language) << where;
                EXPECT_EQ(Text(place->second), modelPlace->second) << where;
                break;
            }
            case 3:
                EXPECT_EQ(texts.erase(language), model.erase(language)) << where;
                break;
            case 4:
            {
                // Read without adding: operator[] of a missing language adds an empty text.
                EXPECT_EQ(Text(texts[language]), model[language]) << where;
                break;
            }
            case 5:
            {
                // A whole set at once, in any order, duplicates included: the first of each stays.
                std::vector<LanguageTexts::value_type> given;
                Model replaced;
                const std::uint32_t n = random() % (2 * languages + 1);
                for (std::uint32_t i = 0; i < n; ++i)
                {
                    const std::uint32_t l = random() % languages;
                    const std::wstring v = L"a" + std::to_wstring(i);
                    given.emplace_back(l, String(v.c_str()));
                    replaced.emplace(l, v);
                }
                texts.Assign(std::move(given));
                model = std::move(replaced);
                break;
            }
            default:
                if (random() % 20 == 0)
                {
                    texts.clear();
                    model.clear();
                }
                break;
            }
            ExpectSame(texts, model, languages + 1, where);
            if (HasFatalFailure())
                return;
            // A copy is equal, and stays so only until one of them changes.
            LanguageTexts copy = texts;
            EXPECT_TRUE(copy == texts) << where;
            copy[languages] = String(L"changed");
            EXPECT_FALSE(copy == texts) << where;
        }
    }
}

// The common way of filling: languages in ascending order, many of them, then a few before them.
TEST(LanguageTextsTest, ManyLanguagesInOrderThenSomeBefore)
{
    LanguageTexts texts;
    Model model;
    for (std::uint32_t language = 100; language < 70000; ++language)
    {
        texts[language] = String(L"x");
        model[language] = L"x";
    }
    for (std::uint32_t language : {5u, 0u, 99u, 69999u, 70000u})
    {
        texts[language] = String(L"y");
        model[language] = L"y";
    }
    ExpectSame(texts, model, 70001, "filled");
}
} // namespace
