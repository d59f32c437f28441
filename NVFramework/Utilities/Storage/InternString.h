#pragma once
// Interned names: one canonical character pointer per text, so that names (notification
// identifiers, handler keys) compare by address. The registry only ever grows, so a pointer it
// handed out stays valid and unique for the life of the process. Both operations run under the
// framework lock, which the notification code shares.
#include "Utilities/Storage/StringArrayT.h"

namespace NV
{
// The process-wide registry of interned names, created on first use.
StringArrayT<wchar_t, char>& GetInternedStringRegistry();

// The canonical pointer for text; a canonical pointer interns to itself. Null for null or empty
// text.
const wchar_t* InternString(const wchar_t* text);
} // namespace NV
