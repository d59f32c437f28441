#pragma once
// LSiblingKeyParam: the payload of "NID_SIBLING_KEY", with which a control that received a key
// offers it to its own local hot keys and its siblings'. It names the control the key came to;
// a hot key that takes the key sets the result to 0, which stops the offer. Made new for every
// offer, not pooled.
#include "ControlBase/LControl.h"
#include "ObjectBase/RCPtr.h"
#include "System/KeyCode.h"

#include <cstdint>

namespace NV
{
class LSiblingKeyParam : public virtual LRefCountedObject
{
public:
    // A new parameter with the result -1 (not taken).
    static RCPtr<LSiblingKeyParam> Create(const KeyCode& keyCode, const ControlRCPtr& originator);

    KeyCode keyCode;
    // The control that received the key.
    ControlRCPtr originator;
    std::int32_t result = -1;

private:
    LSiblingKeyParam(const KeyCode& key, const ControlRCPtr& control) : keyCode(key), originator(control) {}
};
} // namespace NV
