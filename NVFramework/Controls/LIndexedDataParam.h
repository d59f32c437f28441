#pragma once
// LIndexedDataParam and LIndexedDataWithValueParam: the payloads with which list controls name
// one of their items in a notification: the item's index, an optional data object and, for the
// check-box notifications of the checked list box, the check box's normalised value. Unlike the
// pooled event parameters they are plain heap objects, made anew for each notification.
#include "ObjectBase/RCPtr.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LIndexedDataParam : public virtual LRefCountedObject
{
public:
    static RCPtr<LIndexedDataParam> Create(const RCPtr<LRefCountedObject>& data, std::int32_t index);

    // "LIndexedDataParam: Index = <index>, Data = " followed by the data's own text (nothing
    // without data).
    StringT<wchar_t, char> ToString() const override;

    // May be empty.
    RCPtr<LRefCountedObject> data;
    std::int32_t index = -1;

protected:
    LIndexedDataParam(const RCPtr<LRefCountedObject>& itemData, std::int32_t itemIndex)
        : data(itemData), index(itemIndex)
    {
    }
};

class LIndexedDataWithValueParam : public LIndexedDataParam
{
public:
    static RCPtr<LIndexedDataWithValueParam> Create(const RCPtr<LRefCountedObject>& data, std::int32_t index,
                                                    double value);

    // The base's text, then " Value = " and the value with six decimals.
    StringT<wchar_t, char> ToString() const override;

    double value = 0.0;

protected:
    LIndexedDataWithValueParam(const RCPtr<LRefCountedObject>& itemData, std::int32_t itemIndex,
                               double itemValue)
        : LIndexedDataParam(itemData, itemIndex), value(itemValue)
    {
    }
};
} // namespace NV
