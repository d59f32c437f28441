/*
 * Builds each sibling-key parameter through the private constructor, so every offer gets a new
 * one.
 */
#include "ControlBase/LSiblingKeyParam.h"

namespace NV
{
RCPtr<LSiblingKeyParam> LSiblingKeyParam::Create(const KeyCode& keyCode, const ControlRCPtr& originator)
{
    return RCPtr<LSiblingKeyParam>(new LSiblingKeyParam(keyCode, originator));
}
} // namespace NV
