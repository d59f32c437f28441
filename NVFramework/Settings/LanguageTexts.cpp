#include "Settings/LanguageTexts.h"

#include <algorithm>
#include <stdexcept>

namespace NV
{
namespace
{
bool LanguageBefore(const LanguageTexts::value_type& text, std::uint32_t language)
{
    return text.first < language;
}
} // namespace

LanguageTexts::iterator LanguageTexts::find(std::uint32_t language)
{
    const auto found = std::lower_bound(mTexts.begin(), mTexts.end(), language, LanguageBefore);
    return found != mTexts.end() && found->first == language ? found : mTexts.end();
}

LanguageTexts::const_iterator LanguageTexts::find(std::uint32_t language) const
{
    const auto found = std::lower_bound(mTexts.begin(), mTexts.end(), language, LanguageBefore);
    return found != mTexts.end() && found->first == language ? found : mTexts.end();
}

const LanguageTexts::String& LanguageTexts::at(std::uint32_t language) const
{
    const auto found = find(language);
    if (found == end())
        throw std::out_of_range("LanguageTexts::at: no text in this language");
    return found->second;
}

std::pair<LanguageTexts::iterator, bool> LanguageTexts::emplace(std::uint32_t language, const String& text)
{
    // The common case first: a language after every present one.
    if (mTexts.empty() || mTexts.back().first < language)
    {
        mTexts.emplace_back(language, text);
        return {mTexts.end() - 1, true};
    }
    const auto place = std::lower_bound(mTexts.begin(), mTexts.end(), language, LanguageBefore);
    if (place != mTexts.end() && place->first == language)
        return {place, false};
    return {mTexts.emplace(place, language, text), true};
}

std::size_t LanguageTexts::erase(std::uint32_t language)
{
    const auto found = find(language);
    if (found == mTexts.end())
        return 0;
    mTexts.erase(found);
    return 1;
}

void LanguageTexts::Assign(std::vector<value_type> texts)
{
    const auto byLanguage = [](const value_type& a, const value_type& b)
    {
        return a.first < b.first;
    };
    // Texts that come in order (as every writer gives them) are not sorted again: a sort takes
    // room beside them.
    if (!std::is_sorted(texts.begin(), texts.end(), byLanguage))
        std::stable_sort(texts.begin(), texts.end(), byLanguage);
    // Of equal languages the first one given stays, as emplace keeps it.
    texts.erase(std::unique(texts.begin(), texts.end(),
                            [](const value_type& a, const value_type& b) { return a.first == b.first; }),
                texts.end());
    texts.shrink_to_fit();
    mTexts = std::move(texts);
}
} // namespace NV
