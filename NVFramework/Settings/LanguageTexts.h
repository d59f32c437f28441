#pragma once
// LanguageTexts: the texts of one string id, by language identifier, ascending. It offers the
// part of a map's interface that string tables use, over one sorted array of (language, text)
// pairs: a sheet of every language fills millions of texts, and a tree node for each made the
// tables many times the size of the file they came from.
//
// A language added after every present one (the order in which writers and sheets give them)
// is appended; one added before others moves those after it, so a caller with many texts in no
// particular order hands them over at once through Assign. Adding a text may move the others:
// a pointer or iterator into the texts holds until the next insertion or erasure. A pair's
// language must not be changed through an iterator.
#include "Utilities/Storage/StringT.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace NV
{
class LanguageTexts
{
public:
    using String = StringT<wchar_t, char>;
    using value_type = std::pair<std::uint32_t, String>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    iterator begin() { return mTexts.begin(); }
    iterator end() { return mTexts.end(); }
    const_iterator begin() const { return mTexts.begin(); }
    const_iterator end() const { return mTexts.end(); }
    std::size_t size() const { return mTexts.size(); }
    bool empty() const { return mTexts.empty(); }
    void clear() { mTexts.clear(); }

    iterator find(std::uint32_t language);
    const_iterator find(std::uint32_t language) const;
    std::size_t count(std::uint32_t language) const { return find(language) != end() ? 1 : 0; }
    // Throws std::out_of_range when the language has no text.
    const String& at(std::uint32_t language) const;
    // The text of the language, added empty when it has none.
    String& operator[](std::uint32_t language) { return emplace(language, String()).first->second; }
    // Adds the text unless the language has one; the language's text and whether it was added.
    std::pair<iterator, bool> emplace(std::uint32_t language, const String& text);
    // 1 when the language's text was removed, 0 when it had none.
    std::size_t erase(std::uint32_t language);

    // Replaces every text by those given, in any order; of a language given twice the first
    // text is kept, as emplacing each in turn would. The array is sorted once and kept at its
    // size.
    void Assign(std::vector<value_type> texts);

    bool operator==(const LanguageTexts& other) const = default;

private:
    std::vector<value_type> mTexts;
};
} // namespace NV
