#include "ObjectBase/LWrapperStringable.h"
#include "Threads/LEvent.h"

#include <gtest/gtest.h>

#include <string>

namespace NV
{
// A counted class without a text form of its own.
class LPlainObject : public virtual LRefCountedObject
{
};
} // namespace NV

namespace
{
using namespace NV;

std::wstring Text(const StringT<wchar_t, char>& s)
{
    return std::wstring(s.GetBuffer(), static_cast<std::size_t>(s.GetLength()));
}

TEST(ToString, BaseTextNamesTheMostDerivedClass)
{
    RCPtr<LPlainObject> object(new LPlainObject);
    const LRefCountedObject& base = *object;
    EXPECT_EQ(Text(base.ToString()),
              L"LRefCountedObject::ToString() not overridden. Returning TypeName: class NV::LPlainObject");
    RCPtr<LEvent> event(new LEvent);
    EXPECT_EQ(Text(event->ToString()),
              L"LRefCountedObject::ToString() not overridden. Returning TypeName: class NV::LEvent");
}

TEST(ToString, StringWrapperReturnsItsText)
{
    using LStringWrapper = LWrapperStringable<StringT<wchar_t, char>, StringToString>;
    RCPtr<LStringWrapper> wrapper(new LStringWrapper(StringT<wchar_t, char>(L"tagged")));
    const IStringable& stringable = *wrapper;
    EXPECT_EQ(Text(stringable.ToString()), L"tagged");
    // It is a taggable counted object as well.
    wrapper->SetTag(ConstRCPtr<LRefCountedObject>(new LPlainObject));
    EXPECT_FALSE(wrapper->GetTag().IsNull());
}
} // namespace
