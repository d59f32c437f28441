/*
 * Checks the text form of counted objects. The base ToString falls back to a message naming the
 * object's most derived class, found at run time. LWrapperStringable returns the text of the value
 * it wraps.
 */
#include "ObjectBase/LWrapperStringable.h"
#include "Threads/LEvent.h"
#include "tests/support/StringPrinting.h"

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

TEST(ToString, BaseTextNamesTheMostDerivedClass)
{
    RCPtr<LPlainObject> object(new LPlainObject);
    const LRefCountedObject& base = *object;
    // The call goes through a base reference, yet the text names LPlainObject, so the name comes
    // from the dynamic type.
    EXPECT_EQ(base.ToString(),
              L"LRefCountedObject::ToString() not overridden. Returning TypeName: class NV::LPlainObject");
    RCPtr<LEvent> event(new LEvent);
    EXPECT_EQ(event->ToString(),
              L"LRefCountedObject::ToString() not overridden. Returning TypeName: class NV::LEvent");
}

TEST(ToString, StringWrapperReturnsItsText)
{
    using LStringWrapper = LWrapperStringable<StringT<wchar_t, char>, StringToString>;
    RCPtr<LStringWrapper> wrapper(new LStringWrapper(StringT<wchar_t, char>(L"tagged")));
    const IStringable& stringable = *wrapper;
    EXPECT_EQ(stringable.ToString(), L"tagged");
    // It is a taggable counted object as well.
    wrapper->SetTag(ConstRCPtr<LRefCountedObject>(new LPlainObject));
    // The tag is a counted reference, so the plain object stays alive while the wrapper holds it.
    EXPECT_FALSE(wrapper->GetTag().IsNull());
}
} // namespace
