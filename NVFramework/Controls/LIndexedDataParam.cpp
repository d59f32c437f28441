/*
 * Factories and text forms of the list payloads; Create makes each object anew with new, since the
 * constructors are protected.
 */
#include "Controls/LIndexedDataParam.h"

namespace NV
{
RCPtr<LIndexedDataParam> LIndexedDataParam::Create(const RCPtr<LRefCountedObject>& data, std::int32_t index)
{
    return RCPtr<LIndexedDataParam>(new LIndexedDataParam(data, index));
}

StringT<wchar_t, char> LIndexedDataParam::ToString() const
{
    StringT<wchar_t, char> text =
        StringT<wchar_t, char>::Format(L"LIndexedDataParam: Index = %d, Data = ", index);
    if (data)
        text.Append(data->ToString());
    return text;
}

RCPtr<LIndexedDataWithValueParam> LIndexedDataWithValueParam::Create(const RCPtr<LRefCountedObject>& data,
                                                                     std::int32_t index, double value)
{
    return RCPtr<LIndexedDataWithValueParam>(new LIndexedDataWithValueParam(data, index, value));
}

StringT<wchar_t, char> LIndexedDataWithValueParam::ToString() const
{
    StringT<wchar_t, char> text = LIndexedDataParam::ToString();
    text.Append(StringT<wchar_t, char>(L" Value = "));
    // For example, a value of 0.5 appends "0.500000".
    text.Append(StringT<wchar_t, char>::Format(L"%lf", value));
    return text;
}
} // namespace NV
