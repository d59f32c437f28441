/*
 * Stores a control's creation parameters as value and type-text pairs keyed by identifier,
 * converting type codes to and from the names in kTypeNames. Create and SetParam also record each
 * new identifier in a single process-wide list, kept sorted and without duplicates, which
 * GetParamNames exposes. RemoveParam takes entries out of a table but leaves their names in that
 * list.
 */
#include "SkinModel/LCreateParamTable.h"

#include <algorithm>

namespace NV
{
namespace
{
using String = StringT<wchar_t, char>;

// Indexed by type code. TypeFromString's exact match makes the order of its tests irrelevant.
const wchar_t* const kTypeNames[] = {L"Boolean", L"Integer", L"Real", L"String"};

// A function-local static is built on first use and shared by every table.
StringArrayT<wchar_t, char>& ParamNames()
{
    static StringArrayT<wchar_t, char> names;
    return names;
}
} // namespace

LCreateParamTable::LCreateParamTable(const ParamMap& params)
{
    // Entries with an empty identifier are dropped. This constructor does not add names to the
    // shared list; Create does.
    for (const auto& [identifier, param] : params)
        if (!identifier.IsEmpty())
            mParams.emplace_hint(mParams.end(), identifier, param);
}

RCPtr<LCreateParamTable> LCreateParamTable::Create(const ParamMap& params)
{
    for (const auto& entry : params)
        AddParamName(entry.first);
    return MakeRC<LCreateParamTable>(params);
}

NVRESULT LCreateParamTable::SetParam(const String& identifier, const String& value, std::int32_t typeCode)
{
    if (identifier.IsEmpty())
        return E_INVALIDARG;
    String type;
    // An out-of-range code leaves the type text empty, and the entry is stored with that empty
    // type.
    TypeToString(typeCode, type);
    const auto found = mParams.find(identifier);
    if (found != mParams.end())
    {
        found->second = {value, type};
        // Replacing an existing entry answers 1 and skips the name list, which already holds the
        // identifier.
        return 1;
    }
    mParams.emplace(identifier, LCreateParam{value, type});
    AddParamName(identifier);
    return S_OK;
}

NVRESULT LCreateParamTable::RemoveParam(const String& identifier, String& value, std::int32_t& typeCode)
{
    if (identifier.IsEmpty())
        return E_INVALIDARG;
    const auto found = mParams.find(identifier);
    // A missing identifier answers the same E_INVALIDARG as an empty one.
    if (found == mParams.end())
        return E_INVALIDARG;
    value = found->second.value;
    // The result is ignored, so an unknown type text leaves typeCode as the caller passed it.
    TypeFromString(found->second.type, typeCode);
    mParams.erase(found);
    return S_OK;
}

bool LCreateParamTable::GetValueText(const String& identifier, String& value) const
{
    const auto found = mParams.find(identifier);
    if (found == mParams.end())
        return false;
    value = found->second.value;
    return true;
}

bool LCreateParamTable::Equals(const ConstRCPtr<LCreateParamTable>& other) const
{
    // Both maps walk in identifier order, so entry-by-entry equality is the whole test.
    return other && mParams == other->mParams;
}

NVRESULT LCreateParamTable::TypeToString(std::int32_t typeCode, String& name)
{
    // Only codes from kBoolean to kString index kTypeNames.
    if (typeCode < kBoolean || typeCode > kString)
        return E_FAIL;
    name = String(kTypeNames[typeCode]);
    return S_OK;
}

NVRESULT LCreateParamTable::TypeFromString(const String& name, std::int32_t& typeCode)
{
    for (std::int32_t code = kBoolean; code <= kString; ++code)
    {
        if (name.IsEqual(kTypeNames[code]))
        {
            typeCode = code;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

const StringArrayT<wchar_t, char>& LCreateParamTable::GetParamNames()
{
    return ParamNames();
}

void LCreateParamTable::AddParamName(const String& identifier)
{
    if (identifier.IsEmpty())
        return;
    StringArrayT<wchar_t, char>& names = ParamNames();
    // An empty array may give no data pointer. Then begin equals end, lower_bound returns begin,
    // and the name is inserted at 0.
    const String* begin = names.GetData();
    const String* end = begin ? begin + names.GetCount() : begin;
    const String* at = std::lower_bound(begin, end, identifier);
    if (at != end && *at == identifier)
        return;
    // The distance from begin is the insert index that keeps the list sorted.
    names.InsertAt(static_cast<std::uint32_t>(at - begin), identifier);
}
} // namespace NV
