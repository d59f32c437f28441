/*
 * Creates key parameters on the heap and gives the key's display text from its key word.
 */
#include "System/LKeyParam.h"

namespace NV
{
RCPtr<LKeyParam> LKeyParam::Create(const KeyCode& keyCode, bool contained)
{
    return RCPtr<LKeyParam>(new LKeyParam(keyCode, contained));
}

StringT<wchar_t, char> LKeyParam::ToString() const
{
    return KeyCode::ToString(mKeyCode.keyWord);
}
} // namespace NV
