#pragma once
// LTaggableConstWrapper: a counted, taggable holder of one constant counted object, whose text
// form is that object's. It lets an object that is not a list item (the colour selector's swatch
// bitmaps) stand as the data of a list item, named by its own text.
#include "ObjectBase/LHolder.h"
#include "ObjectBase/RCPtr.h"
#include "Utilities/Storage/StringT.h"

namespace NV
{
class LTaggableConstWrapper : public LTaggableObject
{
public:
    // A new wrapper holding a reference to the object (which may be empty), with an empty tag.
    static RCPtr<LTaggableConstWrapper> Create(const ConstRCPtr<LRefCountedObject>& object);

    explicit LTaggableConstWrapper(const ConstRCPtr<LRefCountedObject>& object) : mObject(object) {}

    // The wrapped object's text; empty when nothing is wrapped.
    StringT<wchar_t, char> ToString() const override;

    const ConstRCPtr<LRefCountedObject>& GetObject() const { return mObject; }

private:
    // Released before the tag, as the members of the derived class go first.
    ConstRCPtr<LRefCountedObject> mObject;
};
} // namespace NV
