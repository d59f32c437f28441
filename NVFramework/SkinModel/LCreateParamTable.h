#pragma once
// LCreateParamTable: the named creation parameters of one control descriptor. Each parameter
// has an identifier, a value kept as text and a type name ("Boolean", "Integer", "Real",
// "String") that says how readers are meant to take the text. The table never converts or
// checks a value: it hands back exactly the text it was given, so a skin round-trips unchanged
// whatever its values look like.
//
// Tables are shared by reference between a descriptor and its clones; a copy is made with
// Create from a copy of the map. Beside the tables stands the process-wide list of every
// identifier ever put into one, which the skin editor offers as parameter names; removing a
// parameter keeps its name there.
//
// UI thread only: neither the tables nor the name list are locked.
#include "ObjectBase/LRefCountedObject.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <map>

namespace NV
{
// One parameter's value text and type name (empty when it was set from an unknown code).
struct LCreateParam
{
    StringT<wchar_t, char> value;
    StringT<wchar_t, char> type;

    bool operator==(const LCreateParam& other) const { return value == other.value && type == other.type; }
};

class LCreateParamTable : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;
    // Identifiers in ordinal, case-sensitive order.
    using ParamMap = std::map<String, LCreateParam>;

    // The type codes.
    static constexpr std::int32_t kBoolean = 0;
    static constexpr std::int32_t kInteger = 1;
    static constexpr std::int32_t kReal = 2;
    static constexpr std::int32_t kString = 3;

    // A table holding a copy of params. An entry with an empty identifier is left out: no
    // reader could ever ask for it, and the editor could not remove it.
    explicit LCreateParamTable(const ParamMap& params);

    // Adds the identifiers of params to the name list, then answers a new table holding a copy
    // of params (empty identifiers left out of both).
    static RCPtr<LCreateParamTable> Create(const ParamMap& params = {});

    // E_INVALIDARG for an empty identifier. A new identifier gets the value and the type name of
    // the code, joins the name list, and the answer is 0; an identifier already held has its
    // value and type name replaced and the answer is 1.
    NVRESULT SetParam(const String& identifier, const String& value, std::int32_t typeCode);
    // E_INVALIDARG for an empty identifier or one the table does not hold. Otherwise hands back
    // the value and the type code (left as it was when the type name is none of the four),
    // removes the entry and answers S_OK.
    NVRESULT RemoveParam(const String& identifier, String& value, std::int32_t& typeCode);

    // True and the value text of that exact identifier; false and value unchanged when absent.
    bool GetValueText(const String& identifier, String& value) const;
    const ParamMap& GetParams() const { return mParams; }
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(mParams.size()); }

    // True when other exists and holds exactly the same identifiers, values and type names.
    bool Equals(const ConstRCPtr<LCreateParamTable>& other) const;

    // S_OK and the type name of a code 0..3; E_FAIL otherwise, name unchanged.
    static NVRESULT TypeToString(std::int32_t typeCode, String& name);
    // S_OK and the code of a type name (exact, case-sensitive); E_INVALIDARG otherwise, code
    // unchanged.
    static NVRESULT TypeFromString(const String& name, std::int32_t& typeCode);

    // Every identifier ever put into a table, in ordinal order, without duplicates.
    static const StringArrayT<wchar_t, char>& GetParamNames();

private:
    static void AddParamName(const String& identifier);

    ParamMap mParams;
};
} // namespace NV
