#pragma once
// LWrapperStringable: a value made countable and taggable whose text form is a function of the
// value. The string wrapper LStringWrapper (a counted string that any counted object can carry as
// its tag) is the form text takes as a list item and on the clipboard; MakeWrapperStringable makes
// one, and a type test for LStringWrapper recognises text wherever it came from.
#include "ObjectBase/LHolder.h"
#include "Utilities/Storage/StringT.h"

namespace NV
{
// The text form of a string: the string itself.
inline StringT<wchar_t, char> StringToString(const StringT<wchar_t, char>& text)
{
    return text;
}

template <class T, StringT<wchar_t, char> (*TextOf)(const T&), class B = LTaggableObject>
class LWrapperStringable : public T, public virtual B
{
public:
    using T::T;
    LWrapperStringable() = default;
    explicit LWrapperStringable(const T& value) : T(value) {}

    StringT<wchar_t, char> ToString() const override { return TextOf(*this); }
};

using LStringWrapper = LWrapperStringable<StringT<wchar_t, char>, &StringToString, LTaggableObject>;

// A new string wrapper holding a copy of the text.
inline RCPtr<LTaggableObject> MakeWrapperStringable(const StringT<wchar_t, char>& text)
{
    return RCPtr<LTaggableObject>(MakeRC<LStringWrapper>(text));
}
} // namespace NV
